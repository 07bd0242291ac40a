/*
 * Steps an engine by hand, frame by frame, to check the full-screen video panel, tap-to-focus and
 * a video player that has no decoder. The panel tests fetch from a small local HTTP server, wait
 * with runUntil for work that takes an unknown number of frames, and then run exact frames to see
 * the reaction. The tap tests queue pointer events, which take effect only when frames run, and
 * count the focus requests that result.
 */
#include <gtest/gtest.h>

#include "core/FullScreenVideo.h"
#include "core/TapHandler.h"
#include "platform/camera/ScriptedCamera.h"
#include "platform/engine/CurlHttpClient.h"
#include "platform/engine/Engine.h"
#include "platform/tracking/CameraFocus.h"
#include "platform/video/ProbeVideoDecoder.h"
#include "tests/online/OnlineTestKit.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A camera scene's video panel: the source player, the panel with its two players.
struct Painel {
  // The order of these three matters: the client is built on the engine and the decoder on the
  // client, and destruction runs the other way round, so neither outlives what it was given.
  engine::Engine engine;
  engine::CurlHttpClient http{engine};
  video::ProbeVideoDecoder decoder{&http};
  FullScreenVideo* video = nullptr;
  engine::VideoPlayer* fonte = nullptr;
  engine::VideoPlayer* player = nullptr;
  engine::VideoPlayer* carregando = nullptr;
  engine::SceneObject* painel = nullptr;

  explicit Painel(const std::string& url) {
    engine.provide<engine::HttpClient>(http);
    engine.provide<engine::VideoDecoder>(decoder);
    auto& root = engine.createObject("Camera");
    fonte = &root.createChild("Alvo").addComponent<engine::VideoPlayer>();
    fonte->setUrl(url);
    painel = &root.createChild("painelVideoCamera");
    player = &painel->createChild("videoPlayer").addComponent<engine::VideoPlayer>();
    carregando = &painel->createChild("videoPlayerLoad").addComponent<engine::VideoPlayer>();
    // The loading player gets a local file, so it can start while the main video is still being
    // fetched or has failed.
    carregando->setUrl(
        (std::filesystem::path(SAUDE_SOURCE_DIR) / "assets/Sons/Click.wav").string());
    painel->setActive(false);
    video = &root.addComponent<FullScreenVideo>();
    video->urlVideo = fonte;
    video->painelVideoCamera = painel;
    video->videoPlayer = player;
    video->videoPlayerLoad = carregando;
  }
};

TEST(FullScreenVideo, TheLoadingAnimationPlaysUntilTheVideoIsPrepared) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content("video", "video/mp4");
  });
  Painel p(server.base() + "/video.mp4");
  p.video->HabilitaPainel();
  EXPECT_TRUE(p.painel->activeSelf());
  EXPECT_EQ(p.player->url(), server.base() + "/video.mp4");
  ASSERT_TRUE(runUntil(p.engine, [&] { return p.carregando->isPlaying(); }));
  ASSERT_TRUE(runUntil(p.engine, [&] { return p.player->isPlaying(); }));
  // The panel gets one more frame to notice that the video is playing and to stop the animation.
  p.engine.frame(kFrame);
  EXPECT_TRUE(p.player->isPrepared());
  EXPECT_FALSE(p.carregando->isPlaying());
  // Opening again restarts the animation although the video is already prepared; the next frame
  // stops it.
  p.video->HabilitaPainel();
  EXPECT_TRUE(p.carregando->isPlaying());
  p.engine.frame(kFrame);
  EXPECT_FALSE(p.carregando->isPlaying());
  p.video->DesabilitaPainel();
  EXPECT_FALSE(p.painel->activeSelf());
  // Closing hides the panel object but doesn't stop the player.
  EXPECT_TRUE(p.player->isPlaying());
}

TEST(FullScreenVideo, AVideoThatFailsLeavesTheAnimationPlaying) {
  TestServer server([](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  // One address the server answers with 404 and one local path that doesn't exist; each gets a
  // fresh engine and panel.
  for (std::string url : {server.base() + "/nada.mp4", std::string("/nao/existe.mp4")}) {
    Painel p(url);
    p.video->HabilitaPainel();
    ASSERT_TRUE(runUntil(p.engine, [&] { return p.player->failed(); })) << url;
    // Five frames past the failure show that the animation isn't stopped late either.
    p.engine.runFrames(5, kFrame);
    EXPECT_FALSE(p.player->isPrepared()) << url;
    EXPECT_TRUE(p.carregando->isPlaying()) << url;
  }
}

TEST(TapHandler, EachReleaseTriggersOneAutofocus) {
  engine::Engine e;
  auto& camera = e.createObject("ARCamera");
  camera.addComponent<TapHandler>();
  auto& focus = camera.createChild("Foco").addComponent<tracking::CameraFocus>();
  using Kind = engine::Input::EventKind;
  e.input().queue({Kind::PointerDown, {10, 10}});
  // A press held for three frames asks for nothing; the release does.
  e.runFrames(3, kFrame);
  EXPECT_EQ(focus.autofocusCount(), 0);
  e.input().queue({Kind::PointerUp, {10, 10}});
  e.frame(kFrame);
  EXPECT_EQ(focus.autofocusCount(), 1);
  // Two whole taps are queued before any frame runs, and neither may be lost or merged: the count
  // goes from 1 to 3.
  for (int i = 0; i < 2; ++i) {
    e.input().queue({Kind::PointerDown, {10, 10}});
    e.input().queue({Kind::PointerUp, {10, 10}});
  }
  e.runFrames(6, 0.05);
  EXPECT_EQ(focus.autofocusCount(), 3);
  // With the focus object inactive, a further tap must leave the count at 3.
  focus.object().setActive(false);
  e.input().queue({Kind::PointerDown, {10, 10}});
  e.input().queue({Kind::PointerUp, {10, 10}});
  e.runFrames(3, kFrame);
  EXPECT_EQ(focus.autofocusCount(), 3);
}

TEST(TapHandler, TheFocusReachesTheCamera) {
  engine::Engine e;
  camera::ScriptedCamera source;
  e.provide<camera::CameraSource>(source);
  auto& camera = e.createObject("ARCamera");
  camera.addComponent<TapHandler>();
  camera.createChild("Foco").addComponent<tracking::CameraFocus>();
  e.input().queue({engine::Input::EventKind::PointerDown, {10, 10}});
  e.input().queue({engine::Input::EventKind::PointerUp, {10, 10}});
  e.runFrames(3, kFrame);
  ASSERT_EQ(source.focusRequests().size(), 1u);
  // The request is empty although the tap was at (10, 10): the position isn't passed on.
  EXPECT_FALSE(source.focusRequests()[0]) << "the whole picture";
}

TEST(VideoPlayer, WithoutADecoderNothingPrepares) {
  engine::Engine e;
  auto& player = e.createObject("v").addComponent<engine::VideoPlayer>();
  // The same clip serves as the loading animation above, where a decoder is provided, so the
  // failure here comes from the absent decoder and not from the path.
  player.setUrl((std::filesystem::path(SAUDE_SOURCE_DIR) / "assets/Sons/Click.wav").string());
  player.play();
  e.runFrames(3, kFrame);
  EXPECT_TRUE(player.failed());
  EXPECT_FALSE(player.frame());
}

}  // namespace
