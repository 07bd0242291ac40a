#pragma once

#include <array>

#include "platform/engine/AudioSource.h"
#include "platform/engine/SkinnedMesh.h"

// The face step that every speaking avatar runs once a frame: three spectrum bands of what its
// audio source plays drive three mouth blend shapes, and a frame counter closes the eyelids for
// 10 frames out of every 110.
//
//   LipSync::step(*audioSource, *mesh, countBlink);
struct LipSync {
  static constexpr int kBandLow = 10;
  static constexpr int kBandMid = 20;
  static constexpr int kBandHigh = 30;
  // A magnitude of 0.05 gives the full shape; louder bands go past 100 unclamped.
  static constexpr float kGain = 2000;
  static constexpr int kShapeLow = 0;
  static constexpr int kShapeMid = 8;
  static constexpr int kShapeHigh = 2;
  static constexpr int kShapeBlink = 15;
  static constexpr int kOpenFrames = 100;
  static constexpr int kBlinkCycle = 110;

  static void step(const engine::AudioSource& source, engine::SkinnedMesh& mesh, int& countBlink);
  // The low, middle and high bands, in that order.
  static const engine::FrequencyBands& bands();
  // The speech shapes only, from the magnitudes of the low, middle and high bands.
  static void speak(const std::array<float, 3>& magnitudes, engine::SkinnedMesh& mesh);
  static void blink(engine::SkinnedMesh& mesh, int& countBlink);
};
