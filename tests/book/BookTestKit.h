#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"

// Helpers of the book tests: real sound made in memory, and small scenes.
namespace book_test {

// A mono 16-bit PCM WAV file of the given samples (-1..1).
std::string wavBytes(const std::vector<float>& samples, int sampleRate);
// seconds of a sine at frequency with the given amplitude, decoded from a WAV made in memory.
engine::AudioClipPtr sineClip(double frequency, float amplitude, double seconds,
                              int sampleRate = 48000);

}  // namespace book_test
