/*
 * Steps a speaking avatar at 60 frames per second and checks when its voice starts, which mouth
 * shapes move and when it blinks. Each test builds its own Avatar, changes the component's
 * references or its startAudio flag, runs frames, then reads the animator, audio source and mesh.
 * The flag ties these together: false means the clip still has to be started, and the component
 * raises it once the avatar is waving.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/FalaBlendshapes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/book/BookTestKit.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// An avatar that enters for 0.5 s, then waves; it speaks a sine on band 20.
struct Avatar {
  // Must stay the first member, because the initialisers below it all draw on the engine and
  // members are built in declaration order.
  engine::Engine engine;
  engine::MemoryLog log{engine.log()};
  engine::SceneObject& object = engine.createObject("drsaude");
  engine::Animator& anim = object.addComponent<engine::Animator>();
  engine::SkinnedMesh& mesh = object.addComponent<engine::SkinnedMesh>();
  engine::AudioSource& source = engine.createObject("voz").addComponent<engine::AudioSource>();
  FalaBlendshapes* fala = nullptr;

  // With wire false the component keeps its references unset, for the test of missing ones.
  explicit Avatar(bool wire = true) {
    anim.addState("Entrada");
    anim.addState("Waving");
    anim.addTransition("Entrada", "Waving", 0.5);
    fala = &object.addComponent<FalaBlendshapes>();
    if (!wire) return;
    fala->anim = &anim;
    fala->audioSource = &source;
    fala->audio = book_test::sineClip(20 * 48000.0 / 512, 0.1f, 2.0);
  }
  void frames(int n) { engine.runFrames(n, kFrame); }
};

TEST(FalaBlendshapes, SpeaksFromTheStartWhenItFirstWaves) {
  Avatar avatar;
  // 29 frames are 0.483 s, just short of the 0.5 s entrance; two more make 0.517 s and cross it.
  avatar.frames(29);
  EXPECT_EQ(avatar.anim.currentState(), "Entrada");
  EXPECT_FALSE(avatar.fala->startAudio);
  EXPECT_FALSE(avatar.source.isPlaying());
  avatar.frames(2);
  EXPECT_EQ(avatar.anim.currentState(), "Waving");
  EXPECT_TRUE(avatar.fala->startAudio);
  EXPECT_TRUE(avatar.source.isPlaying());
  EXPECT_EQ(avatar.source.clip, avatar.fala->audio);
  avatar.frames(1);
  EXPECT_NEAR(avatar.mesh.blendShapeWeight(8), 100, 1);
  EXPECT_NEAR(avatar.mesh.blendShapeWeight(0), 0, 1);
}

TEST(FalaBlendshapes, HeldBackSpeechDoesNotStartButTheFaceFollowsTheSource) {
  Avatar avatar;
  // An already raised flag means the wave must not swap in the component's own clip, so this band
  // 10 tone stays and drives shape 0.
  avatar.fala->startAudio = true;
  avatar.source.clip = book_test::sineClip(10 * 48000.0 / 512, 0.1f, 2.0);
  avatar.source.play();
  avatar.frames(40);
  EXPECT_NE(avatar.source.clip, avatar.fala->audio);
  EXPECT_NEAR(avatar.mesh.blendShapeWeight(0), 100, 1);
}

TEST(FalaBlendshapes, ReArmingWhileWavingRestartsTheClipNextFrame) {
  Avatar avatar;
  // One second less the 0.5 s entrance leaves about 0.5 s of speech played, hence the bound of
  // 0.4.
  avatar.frames(60);
  double before = avatar.source.time();
  EXPECT_GT(before, 0.4);
  avatar.fala->startAudio = false;
  avatar.frames(1);
  EXPECT_TRUE(avatar.fala->startAudio);
  EXPECT_LT(avatar.source.time(), before);
  EXPECT_NEAR(avatar.source.time(), 0, 1e-9);
}

TEST(FalaBlendshapes, BlinksEveryFrameAlsoInSilence) {
  Avatar avatar;
  avatar.fala->audio = nullptr;
  // Frames 1 to 100 keep the eyes open, so frame 101 is the first closed one.
  avatar.frames(101);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(15), 100);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(8), 0);
  EXPECT_FALSE(avatar.source.isPlaying()) << "without a clip nothing plays";
  // Frame 110 ends the cycle and resets the counter, and frame 111 opens the eyes with the count
  // at 1.
  avatar.frames(10);
  EXPECT_EQ(avatar.fala->countBlink, 1);
  EXPECT_EQ(avatar.mesh.blendShapeWeight(15), 0);
  engine::Json dump;
  avatar.fala->dump(dump);
  EXPECT_EQ(dump, (engine::Json{{"startAudio", true}, {"countBlink", 1}}));
}

TEST(FalaBlendshapes, MissingReferencesAreReportedOnceAndStopTheFrame) {
  Avatar avatar(false);
  avatar.frames(5);
  // A count of zero shows that the frame stops before the blink when a reference is missing.
  EXPECT_EQ(avatar.fala->countBlink, 0);
  EXPECT_EQ(
      avatar.log.count(engine::LogLevel::Error, "FalaBlendshapes on drsaude: anim is not set"), 1);
  avatar.fala->anim = &avatar.anim;
  // With anim set, the wave raises the flag, and audioSource becomes the next reference reported.
  avatar.frames(40);
  EXPECT_TRUE(avatar.fala->startAudio);
  EXPECT_EQ(avatar.fala->countBlink, 0);
  EXPECT_EQ(avatar.log.count(engine::LogLevel::Error,
                             "FalaBlendshapes on drsaude: audioSource is not set"),
            1);
}

}  // namespace
