#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Result.h"
#include "platform/engine/VideoDecoder.h"
#include "platform/render/Mesh.h"
#include "platform/render/Painter.h"
#include "platform/render/Surface.h"
#include "platform/render/TextureCache.h"
#include "platform/render/WorldPass.h"

namespace camera {
struct CameraFrame;
}

namespace engine {
class Chart;
class Dropdown;
class ScrollView;
class SceneObject;
}  // namespace engine

namespace render {

// What the last frame drew, and what it could not: the tests' way of seeing that every scene
// finds its pictures, glyphs and meshes.
struct FrameStats {
  int missingTextures = 0;
  int missingGlyphs = 0;
  int missingMeshes = 0;
  int widgets = 0;
  int meshes = 0;
  int drawCalls = 0;
  // A digest of everything drawn: equal digests are equal pictures.
  std::uint64_t digest = 0;
};

// Draws the engine's current screen: the camera background and the 3D content of a camera
// scene, then every widget of the screen canvases at the rectangle the layout gave it, with the
// theme's look. It reads the engine's state and changes none of it (the layout's cache aside).
// Needs a current GL context.
//
// A frame is prepared (what to draw, on the CPU, with its digest) and then submitted to GL,
// so that a window can skip frames that would draw the same picture again.
//
//   auto renderer = SceneRenderer::create(engine);
//   FrameStats stats = (*renderer)->draw(surface);
class SceneRenderer {
 public:
  // Fails with one line when the font is missing or GL is unusable.
  static engine::Result<std::unique_ptr<SceneRenderer>> create(engine::Engine& engine);

  // Prepares and submits a frame into the surface.
  FrameStats draw(Surface& surface);
  // Works out the frame for a surface of this size; the GL context must be current.
  const FrameStats& prepare(int width, int height);
  // Draws the prepared frame into the surface (and shows it).
  void submit(Surface& surface);
  const FrameStats& lastFrame() const { return stats_; }
  // How many times a text was shaped since the start (a cached text is not shaped again).
  std::uint64_t textsShaped() const { return painter_->shaper().shapedCount(); }

 private:
  explicit SceneRenderer(engine::Engine& engine);
  void drawBackground(int width, int height, bool cameraScene);
  void clearToGradient(int width, int height);
  void collectWorld(int width, int height);
  void drawCameraHint(int width, int height);
  void drawCameraFrame(const camera::CameraFrame& frame, int width, int height);
  // The object's video player's current picture as a texture; 0 when it shows none.
  GLuint videoTexture(const engine::SceneObject& object);
  void drawWidgets();
  void drawWidget(const engine::Widget& widget);
  void drawLabel(const engine::Widget& widget);
  void drawBars(const engine::ScrollView& scroll, const Rect& r, float scale);
  void drawDropdownList(const engine::Dropdown& dropdown);
  Mesh* mesh(const std::string& path);
  GLuint texture(const std::string& name);
  void note(const void* data, std::size_t size);

  engine::Engine& engine_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<WorldPass> world_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Mesh> box_;
  std::unordered_map<std::string, std::unique_ptr<Mesh>> meshes_;
  std::unordered_set<std::string> missingMeshes_;
  struct VideoTexture {
    engine::VideoFramePtr frame;
    GLuint texture = 0;
    std::uint64_t version = 0;
  };
  std::unordered_map<std::string, VideoTexture> videoFrames_;
  GLuint cameraTexture_ = 0;
  std::uint64_t cameraFrameIndex_ = 0;
  bool cameraShown_ = false;
  std::vector<MeshDraw> draws_;
  CameraView view_;
  bool world3d_ = false;
  std::size_t backgroundEnd_ = 0;
  std::vector<const engine::Dropdown*> openDropdowns_;
  FrameStats stats_;
};

}  // namespace render
