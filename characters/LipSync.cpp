#include "characters/LipSync.h"

void LipSync::step(const engine::AudioSource& source, engine::SkinnedMesh& mesh, int& countBlink) {
  engine::AudioSource::Spectrum bands;
  source.spectrum(bands);
  speak(bands, mesh);
  blink(mesh, countBlink);
}

void LipSync::speak(const engine::AudioSource::Spectrum& bands, engine::SkinnedMesh& mesh) {
  mesh.setBlendShapeWeight(kShapeLow, bands[kBandLow] * kGain);
  mesh.setBlendShapeWeight(kShapeMid, bands[kBandMid] * kGain);
  mesh.setBlendShapeWeight(kShapeHigh, bands[kBandHigh] * kGain);
}

void LipSync::blink(engine::SkinnedMesh& mesh, int& countBlink) {
  int counted = countBlink++;
  if (counted < kOpenFrames) {
    mesh.setBlendShapeWeight(kShapeBlink, 0);
    return;
  }
  mesh.setBlendShapeWeight(kShapeBlink, 100);
  if (countBlink >= kBlinkCycle)
    countBlink = 0;
}
