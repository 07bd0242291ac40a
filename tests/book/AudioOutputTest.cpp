#include <gtest/gtest.h>

#include "platform/audio/SilentAudioOutput.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60;

engine::AudioClipPtr tone(double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "tom";
  clip->sampleRate = 8000;
  clip->channels = 1;
  clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0.25f);
  return clip;
}

struct Heard {
  audio::SilentAudioOutput output;
  engine::Engine engine;
  engine::AudioSource& source = engine.createObject("Fala").addComponent<engine::AudioSource>();
  Heard() {
    engine.provide<engine::AudioOutput>(output);
    source.clip = tone(1);
    engine.frame(kFrame);
  }
};

TEST(AudioOutput, HearsWhatASourcePlaysUntilItStopsOrIsHidden) {
  Heard h;
  h.source.loop = true;
  h.source.play();
  ASSERT_EQ(h.output.sounds().size(), 1u);
  EXPECT_EQ(h.output.sounds().begin()->second.clip, h.source.clip);
  EXPECT_TRUE(h.output.sounds().begin()->second.loop);
  h.source.play();
  EXPECT_EQ(h.output.sounds().size(), 1u) << "playing again replaces the sound";
  h.source.stop();
  EXPECT_TRUE(h.output.sounds().empty());
  h.source.play();
  h.source.object().setActive(false);
  EXPECT_TRUE(h.output.sounds().empty());
}

TEST(AudioOutput, ACopyIsNotHeardAndDestroyingTheSourceSilencesIt) {
  Heard h;
  h.source.play();
  auto& copy = h.engine.instantiate(h.source.object());
  h.engine.frame(kFrame);
  copy.getComponent<engine::AudioSource>()->stop();
  EXPECT_EQ(h.output.sounds().size(), 1u) << "the copy's stop leaves the original's sound";
  h.engine.destroy(h.source.object());
  h.engine.frame(kFrame);
  EXPECT_TRUE(h.output.sounds().empty());
}

}  // namespace
