#include "characters/LipSync.h"

#include <array>

// Only three bands of the spectrum are used: they are computed on their own, which costs a
// fraction of the whole transform for every avatar and frame.
void LipSync::step(const engine::AudioSource& source, engine::SkinnedMesh& mesh, int& countBlink) {
  std::array<float, 3> magnitudes{};
  source.bandMagnitudes(bands(), magnitudes);
  speak(magnitudes, mesh);
  blink(mesh, countBlink);
}

const engine::FrequencyBands& LipSync::bands() {
  static constexpr std::array<int, 3> kBands{kBandLow, kBandMid, kBandHigh};
  static const engine::FrequencyBands set(kBands);
  return set;
}

void LipSync::speak(const std::array<float, 3>& magnitudes, engine::SkinnedMesh& mesh) {
  mesh.setBlendShapeWeight(kShapeLow, magnitudes[0] * kGain);
  mesh.setBlendShapeWeight(kShapeMid, magnitudes[1] * kGain);
  mesh.setBlendShapeWeight(kShapeHigh, magnitudes[2] * kGain);
}

void LipSync::blink(engine::SkinnedMesh& mesh, int& countBlink) {
  int counted = countBlink++;
  if (counted < kOpenFrames) {
    mesh.setBlendShapeWeight(kShapeBlink, 0);
    return;
  }
  mesh.setBlendShapeWeight(kShapeBlink, 100);
  if (countBlink >= kBlinkCycle) countBlink = 0;
}
