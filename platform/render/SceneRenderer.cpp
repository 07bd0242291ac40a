/*
 * Turns the engine's scene into a frame in two steps: prepare fills one quad batch and a list of
 * 3D draws and builds a digest, then submit replays them to GL. A mark splits the batch: quads
 * before it lie behind the 3D pass, quads after it (captions, the hint, widgets, open dropdown
 * lists) lie over it. Submit relies on the draws, view, mark and flags left by the last prepare,
 * so prepare must run first. Meshes, textures and video pictures are kept between frames, while
 * the counts and the draw list start afresh.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Card.h"
#include "platform/engine/Chart.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Dropdown.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layout.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/SkinnedMesh.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Theme.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/WidgetInput.h"
#include "platform/render/ChartPainter.h"

namespace render {

namespace {

using engine::Color;
using engine::SceneObject;

// The hint over the camera view while there is no camera picture, and the gradient behind it.
// The hint sits below the middle: the instructions cover the top, a found page's models the middle.
constexpr const char* kCameraHint = "Sem câmera conectada";
constexpr Color kGradientTop{0.80f, 0.86f, 0.85f, 1};
constexpr Color kGradientBottom{0.62f, 0.70f, 0.69f, 1};
// Band i takes the mix at i / 15, so the first band has the top colour and the last the bottom
// one. With a single band that divisor would be zero.
constexpr int kGradientBands = 16;

// Changes the type only: no scaling to the surface happens here.
Rect toRect(const engine::Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

// Linear in each channel, alpha included, and t is not clamped. A channel of 0.8 mixed towards 0
// with t = 0.25 gives 0.6.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

TextAlign textAlign(engine::Label::Align align) {
  switch (align) {
    case engine::Label::Align::Centre:
      return TextAlign::Center;
    case engine::Label::Align::End:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

// The fallback here is the middle, unlike the horizontal case where it is the start, so Start has
// to be named.
VerticalAlign verticalAlign(engine::Label::Align align) {
  switch (align) {
    case engine::Label::Align::Start:
      return VerticalAlign::Top;
    case engine::Label::Align::End:
      return VerticalAlign::Bottom;
    default:
      return VerticalAlign::Middle;
  }
}

// Widens packed RGB to RGBA with full alpha: pixel 2 reads bytes 6 to 8 and writes bytes 8 to 11.
// Width and height must be positive, which both callers check, because a negative side would turn
// into a huge pixel count.
Image rgbToImage(int width, int height, const std::vector<std::uint8_t>& rgb) {
  Image image(width, height);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A 4 by 2 picture needs 24 bytes. With fewer, the copy would read past the end of the buffer,
  // so the image goes back without it; surplus bytes at the end are ignored.
  if (rgb.size() < pixels * 3) return image;
  std::uint8_t* out = image.data();
  for (std::size_t i = 0; i < pixels; ++i) {
    out[i * 4] = rgb[i * 3];
    out[i * 4 + 1] = rgb[i * 3 + 1];
    out[i * 4 + 2] = rgb[i * 3 + 2];
    out[i * 4 + 3] = 255;
  }
  return image;
}

// Both walks in collectWorld filter with this, so an object waiting to be destroyed is no longer
// drawn there. Widgets come from the layout's draw order instead.
bool shown(const SceneObject& object) {
  return object.activeInHierarchy() && !object.pendingDestroy();
}

// The input field whose placeholder this label is, if it is one.
const engine::InputField* placeholderOf(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  if (!parent) return nullptr;
  const auto* field = parent->getComponent<engine::InputField>();
  // Any direct child of a field other than the field's own text label counts as its placeholder.
  // Grandchildren do not, since only the immediate parent is looked at.
  if (!field || field->textLabel == &object) return nullptr;
  return field;
}

}  // namespace

SceneRenderer::SceneRenderer(engine::Engine& engine) : engine_(engine) {}

// The constructor only stores the engine. The parts that can fail are made here, so a caller gets
// either a renderer with all its parts or an error.
engine::Result<std::unique_ptr<SceneRenderer>> SceneRenderer::create(engine::Engine& engine) {
  std::unique_ptr<SceneRenderer> renderer(new SceneRenderer(engine));
  ENGINE_TRY_ASSIGN(renderer->painter_, Painter::create(engine.resources().root() / "fonts",
                                                        engine.theme().fontFamily));
  ENGINE_TRY_ASSIGN(renderer->world_, WorldPass::create());
  // The warning callback holds the engine by reference, as the renderer itself does, so the engine
  // must outlive the renderer.
  renderer->textures_ = std::make_unique<TextureCache>(
      engine.resources().root(),
      [&engine](const std::string& line) { engine.log().warning(line); });
  // One box is shared by the objects that name no mesh and by those whose mesh could not be
  // loaded.
  renderer->box_ = Mesh::box();
  return renderer;
}

FrameStats SceneRenderer::draw(Surface& surface) {
  // Preparing can upload textures, which needs a current GL context, so the surface is bound
  // before it and not just in submit.
  surface.bind();
  prepare(surface.width(), surface.height());
  submit(surface);
  // Copied after submit, because the number of draw calls is only filled in there.
  return stats_;
}

// The order of the steps is the order on the screen: background, then captions or the hint, then
// widgets. The flags are set on the way, and later steps read them, so the background must come
// before the world.
const FrameStats& SceneRenderer::prepare(int width, int height) {
  stats_ = {};
  textures_->resetCounts();
  draws_.clear();
  world3d_ = engine::mainCamera(engine_) != nullptr;
  cameraShown_ = false;
  painter_->begin(width, height);
  drawBackground(width, height, world3d_);
  // In a scene without a main camera, or one without a camera picture, nothing has been added
  // before this mark.
  backgroundEnd_ = painter_->batch().mark();
  if (world3d_) {
    collectWorld(width, height);
    // The hint goes as soon as there is content, so that it never covers any.
    if (!cameraShown_ && draws_.empty()) drawCameraHint(width, height);
  }
  drawWidgets();
  // The batch brings a digest of its own quads, which is folded into the one built from the noted
  // 3D values.
  stats_.digest ^= painter_->batch().digest();
  // Width fills the upper half and height the lower, so 1080 by 1920 and 1920 by 1080 give
  // different values. The cast of the height to 32 unsigned bits keeps a sign from spilling into
  // the width.
  const std::uint64_t size =
      (static_cast<std::uint64_t>(width) << 32) | static_cast<std::uint32_t>(height);
  note(&size, sizeof size);
  stats_.missingTextures = textures_->missing();
  return stats_;
}

void SceneRenderer::submit(Surface& surface) {
  surface.bind();
  // The gradient clear touches colour only, so depth is cleared on its own first. It has to be
  // cleared in both branches, or the 3D pass would be tested against the depths of the frame
  // before.
  if (world3d_ && !cameraShown_) {
    glClear(GL_DEPTH_BUFFER_BIT);
    clearToGradient(surface.width(), surface.height());
  } else {
    const Color page = engine_.theme().background;
    glClearColor(page.r, page.g, page.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  QuadBatch& batch = painter_->batch();
  batch.draw(0, backgroundEnd_);
  if (world3d_) {
    // The background is rasterised while the 3D pass is set up.
    glFlush();
    world_->draw(view_, draws_);
  }
  batch.draw(backgroundEnd_);
  // This count is known only once the batch has been drawn, so after prepare alone it is still 0.
  stats_.drawCalls = batch.drawCalls() + static_cast<int>(draws_.size());
  surface.present();
}

// Folds raw memory into the digest, and the multiply after each byte makes the order count. Pass
// plain values only: a pointer or padding inside one could make equal pictures differ. A size of 0
// does nothing, so the data pointer of an empty vector is fine.
void SceneRenderer::note(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i)
    stats_.digest = (stats_.digest ^ bytes[i]) * 1099511628211ull;
}

// Sets cameraShown_, which decides later whether the hint may appear and how submit clears the
// surface. No camera service, no frame yet and a frame with a side of zero are treated alike, as
// no picture.
void SceneRenderer::drawBackground(int width, int height, bool cameraScene) {
  if (!cameraScene) return;
  const auto* source = engine_.service<camera::CameraSource>();
  camera::CameraFramePtr frame = source ? source->latestFrame() : nullptr;
  cameraShown_ = frame && frame->width > 0 && frame->height > 0;
  if (cameraShown_) {
    drawCameraFrame(*frame, width, height);
    return;
  }
  // No camera picture: a calm gradient (cleared in submit), so the 3D content stands out.
  note(&kGradientTop, sizeof kGradientTop);
}

void SceneRenderer::clearToGradient(int width, int height) {
  // Band by band with the scissor: the software rasteriser clears far faster than it shades
  // a screen of quads.
  glEnable(GL_SCISSOR_TEST);
  for (int i = 0; i < kGradientBands; ++i) {
    // Both edges come from the same integer formula, so a band ends exactly where the next begins
    // and no row is left out. A height of 100 gives edges at 0, 6, 12, 18 and so on, with the last
    // at 100.
    const int y0 = height * i / kGradientBands;
    const int y1 = height * (i + 1) / kGradientBands;
    const Color c =
        mix(kGradientTop, kGradientBottom, static_cast<float>(i) / (kGradientBands - 1));
    // GL counts rows from the bottom.
    glScissor(0, height - y1, width, y1 - y0);
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Left on, the scissor would cut what is drawn next down to the last band.
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawCameraFrame(const camera::CameraFrame& frame, int width, int height) {
  // Conversion and upload are skipped while the index stays the same. The check for a texture
  // covers the first frame, whose index may equal the initial 0.
  if (frame.index != cameraFrameIndex_ || !cameraTexture_) {
    cameraTexture_ = textures_->update("camera:", rgbToImage(frame.width, frame.height, frame.rgb));
    cameraFrameIndex_ = frame.index;
  }
  // The index stands in for the pixels, so a new picture changes the digest without hashing the
  // whole frame.
  note(&cameraFrameIndex_, sizeof cameraFrameIndex_);
  // The picture covers the screen, cut at the sides or at the top and bottom, never stretched.
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // The larger scale makes the picture cover both sides. For 640 by 480 on 1080 by 1920 the scales
  // are 1.69 and 4, so cover is 4, u is 1080 / 2560 = 0.42 and v is 1: the middle 42 percent of
  // the width is shown, starting at 0.29.
  const float cover =
      std::max(w / static_cast<float>(frame.width), h / static_cast<float>(frame.height));
  const float u = w / (static_cast<float>(frame.width) * cover);
  const float v = h / (static_cast<float>(frame.height) * cover);
  painter_->batch().add({.rect = {0, 0, w, h},
                         .uv = {(1 - u) / 2, (1 - v) / 2, u, v},
                         .color = {},
                         .texture = cameraTexture_});
}

void SceneRenderer::drawCameraHint(int width, int height) {
  const engine::Theme& theme = engine_.theme();
  // Sizes follow the surface width: at 540 pixels the scale is 0.5 and the padding is halved.
  const float scale = static_cast<float>(width) / 1080.0f;
  const float pixel = std::round(12 * theme.textScale(scale));
  const TextStyle style{.fontSize = pixel, .color = theme.text, .align = TextAlign::Center};
  // The text is shaped before anything is drawn because the pill is sized around it. The same
  // shaped text is then drawn, on top of the pill.
  const ShapedText& shaped = painter_->shaper().shape(kCameraHint, style);
  const float padX = theme.textInset * scale;
  const float padY = padX / 2;
  const Rect pill{(static_cast<float>(width) - shaped.width) / 2 - padX,
                  static_cast<float>(height) * 0.6f, shaped.width + 2 * padX,
                  shaped.height + 2 * padY};
  // A radius of half the height turns the ends into half circles.
  painter_->batch().fill(pill, {theme.surface.r, theme.surface.g, theme.surface.b, 0.92f},
                         pill.height / 2);
  stats_.missingGlyphs += shaped.missingGlyphs;
  painter_->drawShaped(shaped, pill.x + padX, pill.y + padY);
}

// Returns a borrowed pointer. The map owns the mesh and nothing is erased from it, so the pointer
// in a prepared draw stays valid until submit. A failed path is remembered too, so the disk is
// searched and the warning logged once rather than every frame; a file added later is not noticed
// by this renderer.
Mesh* SceneRenderer::mesh(const std::string& path) {
  auto it = meshes_.find(path);
  if (it != meshes_.end()) return it->second.get();
  if (missingMeshes_.contains(path)) return nullptr;
  auto file = engine_.resources().locate(path, {".glb", ".gltf"});
  // A file that is not found becomes an error of the same type as a failed load, so one branch
  // below handles both.
  auto loaded = file ? Mesh::load(*file)
                     : engine::Result<std::unique_ptr<Mesh>>(engine::Error{"no such file"});
  if (!loaded) {
    engine_.log().warning("mesh missing, drawn as a placeholder: " + path + " (" +
                          loaded.error().message + ")");
    missingMeshes_.insert(path);
    return nullptr;
  }
  return meshes_.emplace(path, std::move(*loaded)).first->second.get();
}

GLuint SceneRenderer::texture(const std::string& name) {
  return textures_->texture(name);
}

namespace {

// The largest rectangle of the picture's shape inside the area, in its middle.
Rect keepingShape(const Rect& area, const engine::VideoFrame& picture) {
  // The smaller scale keeps the whole picture visible, where the camera background takes the
  // larger. A 1920 by 1080 picture in a 400 by 400 area becomes 400 by 225, placed 87.5 from the
  // top. The picture's sides must not be zero.
  const float scale = std::min(area.width / static_cast<float>(picture.width),
                               area.height / static_cast<float>(picture.height));
  const float width = static_cast<float>(picture.width) * scale;
  const float height = static_cast<float>(picture.height) * scale;
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

}  // namespace

// Results are kept under the object's path, so two objects with the same path would share an
// entry. drawWidget builds the same key to read the frame back, so the two must change together.
GLuint SceneRenderer::videoTexture(const SceneObject& object) {
  const auto* player = object.getComponent<engine::VideoPlayer>();
  if (!player) return 0;
  engine::VideoFramePtr frame = player->frame();
  if (!frame || frame->width <= 0 || frame->height <= 0) return 0;
  const std::string name = "video:" + object.path();
  auto& shown = videoFrames_[name];
  // Frames are told apart by pointer, not by content. While the player hands out the same one,
  // nothing is converted or uploaded.
  if (shown.frame != frame) {
    shown.frame = frame;
    shown.texture = textures_->update(name, rgbToImage(frame->width, frame->height, frame->rgb));
    ++shown.version;
  }
  // Updating a texture may leave its id unchanged, so the id alone would not show a new picture in
  // the digest. The version grows with each one.
  note(&shown.version, sizeof shown.version);
  return shown.texture;
}

// Runs only when prepare has found a main camera, so the pointer is not checked. The first walk
// gathers draws, captions and covers; captions wait until it is over, because an object visited
// later may hide one found earlier. World canvases follow last.
void SceneRenderer::collectWorld(int width, int height) {
  const engine::Camera* camera = engine::mainCamera(engine_);
  const engine::Theme& theme = engine_.theme();
  // The camera projects into the engine's screen size, while quads are placed in surface pixels.
  // With a screen 1080 wide and a surface 540 wide, x is halved.
  const float toSurfaceX = static_cast<float>(width) / static_cast<float>(engine_.screenWidth());
  const float toSurfaceY = static_cast<float>(height) / static_cast<float>(engine_.screenHeight());
  view_ = {.eye = engine::worldPosition(camera->object()),
           .fieldOfView = camera->fieldOfView,
           .aspect = static_cast<float>(engine_.screenWidth()) /
                     static_cast<float>(engine_.screenHeight())};
  struct Caption {
    Rect rect;
    std::string text;
    float depth;
    // How far in front of the caption something must be to hide it: 0.2 of the units its
    // button is laid out in (a page's units under a page).
    float margin;
  };
  std::vector<Caption> captions;
  // What each drawn thing covers on the screen and how near its front is, so that a caption
  // behind a panel or a model is not drawn over it.
  struct Cover {
    Rect rect;
    float depth;
  };
  std::vector<Cover> covers;
  // A box in an object's own axes, on the surface.
  auto screenBox = [&](const SceneObject& object, engine::Vector3 low,
                       engine::Vector3 high) -> std::optional<Rect> {
    // When the camera gives no rectangle, the object neither gets a caption nor hides one, but its
    // mesh is still added to the draws.
    auto r = camera->screenRect(object, low, high);
    if (!r) return std::nullopt;
    return Rect{r->x * toSurfaceX, r->y * toSurfaceY, r->width * toSurfaceX,
                r->height * toSurfaceY};
  };
  engine_.forEachObject([&](SceneObject& object) {
    if (!shown(object)) return;
    const auto* renderer = object.getComponent<engine::Renderer>();
    if (!renderer || !renderer->enabled()) return;
    MeshDraw draw;
    draw.position = engine::worldPosition(object);
    draw.scale = engine::worldScale(object);
    draw.rotation = engine::worldRotation(object);
    bool textured = renderer->material && renderer->material->mainTexture;
    if (textured) draw.texture = texture(renderer->material->mainTexture->name);
    // A video picture replaces the material's texture. Until the player has one, the result is 0
    // and the material's texture stays.
    if (GLuint frame = videoTexture(object)) {
      draw.texture = frame;
      textured = true;
    }
    // No mesh name means the box is wanted. A name that fails to load also ends up as the box, but
    // with the placeholder texture and counted as missing.
    Mesh* shape = renderer->mesh.empty() ? nullptr : mesh(renderer->mesh);
    if (!renderer->mesh.empty() && !shape) {
      ++stats_.missingMeshes;
      draw.texture = textures_->placeholder();
    }
    const bool isBox = shape == nullptr;
    draw.mesh = shape ? shape : box_.get();
    if (isBox && !textured) {
      // A 3D button carries its caption on the theme's main colour; other boxes are panels.
      const bool button = object.getComponent<engine::Collider>() != nullptr;
      draw.tint = button ? theme.primary : Color{1, 1, 1, 0.9f};
      // A 3D button has no label of its own: its text is the name of its material.
      const std::string& caption = renderer->material ? renderer->material->name : std::string();
      if (button && !caption.empty()) {
        // The face at z = -0.5 is the one towards the viewer, as a smaller z counts as nearer
        // below. The caption is fitted to this face, not to the outline of the whole box.
        auto face = screenBox(object, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f});
        // The parent's scale turns the margin into world units: under a parent scaled to 0.1 it is
        // 0.02. The absolute value matters for a mirrored parent, whose negative scale would turn
        // the margin round.
        const float units =
            object.parent() ? std::fabs(engine::worldScale(*object.parent()).z) : 1.0f;
        if (face)
          captions.push_back(
              {*face, caption, engine::worldPoint(object, {0, 0, -0.5f}).z, 0.2f * units});
      }
    }
    {
      // The bounds hold the low corner in the first three numbers and the high corner in the last
      // three.
      auto b = draw.mesh->bounds();
      const engine::Vector3 low{b[0], b[1], b[2]};
      const engine::Vector3 high{b[3], b[4], b[5]};
      // One depth stands for the whole object: the world z at the middle of its low z side,
      // measured in the same way as a caption's depth so that the two can be compared.
      const float front =
          engine::worldPoint(object, {(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, b[2]}).z;
      if (auto area = screenBox(object, low, high)) covers.push_back({*area, front});
    }
    if (const auto* skinned = object.getComponent<engine::SkinnedMesh>()) {
      // The component and the mesh may disagree on how many shapes there are. The smaller count
      // keeps the index within both.
      const int count = std::min(skinned->blendShapeCount, draw.mesh->targetCount());
      for (int i = 0; i < count; ++i)
        draw.weights.push_back(skinned->blendShapeWeight(i));
    }
    // The values must be noted before the draw is moved into the list, since the move takes its
    // weights away.
    note(&draw.position, sizeof draw.position);
    note(&draw.scale, sizeof draw.scale);
    note(&draw.rotation, sizeof draw.rotation);
    note(&draw.texture, sizeof draw.texture);
    note(draw.weights.data(), draw.weights.size() * sizeof(float));
    draws_.push_back(std::move(draw));
  });
  stats_.meshes = static_cast<int>(draws_.size());

  for (const Caption& caption : captions) {
    const float cx = caption.rect.x + caption.rect.width / 2;
    const float cy = caption.rect.y + caption.rect.height / 2;
    // Only the caption's centre is tested. At depth 2.0 with margin 0.2, a front at 1.7 hides it
    // and one at 1.9 does not. The button's own cover is in the list as well, and the margin keeps
    // it from hiding its own caption.
    const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Cover& cover) {
      return cover.depth < caption.depth - caption.margin && cover.rect.contains(cx, cy);
    });
    if (hidden) continue;
    Rect box = caption.rect.inset(caption.rect.height * 0.08f);
    // As large as the box allows, no word broken: the widest word sets the size.
    float pixel = std::round(box.height * 0.34f);
    // Wrapping cannot help a single word wider than the box, so the words are measured one by one
    // at the starting size.
    float widest = 0;
    std::string_view rest = caption.text;
    while (!rest.empty()) {
      auto space = rest.find(' ');
      // With no space left, find returns npos and substr takes the whole rest, so the last word is
      // measured too before the loop ends.
      const auto word = rest.substr(0, space);
      widest =
          std::max(widest, painter_->shaper().shape(word, {.fontSize = pixel, .bold = true}).width);
      if (space == std::string_view::npos) break;
      rest.remove_prefix(space + 1);
    }
    // Width grows roughly with font size, so the size is cut by the same ratio: 30 pixels with a
    // word 200 wide in a box of 150 gives 22.5, floored to 22. Rounding up could make the word too
    // wide again.
    if (widest > box.width) pixel = std::floor(pixel * box.width / widest);
    // The lower limit of 6 wins over the fit, so in a very small box a word can still be wider
    // than its line.
    const TextStyle style{.fontSize = std::max(6.0f, pixel),
                          .color = theme.onPrimary,
                          .bold = true,
                          .align = TextAlign::Center,
                          .wrapWidth = box.width};
    stats_.missingGlyphs +=
        painter_->text(box, caption.text, style, VerticalAlign::Middle).missingGlyphs;
  }
  // Canvases in the world (a panel of text over a page): their labels at their place.
  engine_.forEachObject([&](SceneObject& object) {
    if (!shown(object)) return;
    const auto* canvas = object.getComponent<engine::Canvas>();
    // Canvases with a RectTransform are passed over here; drawWidget is the path that works from
    // such a rectangle.
    if (!canvas || !canvas->enabled() || object.getComponent<engine::RectTransform>()) return;
    const engine::Vector3 at = engine::worldPosition(object);
    // Three projected points give the text its size: 0.18 units up becomes the font size and 1.6
    // units to the right half the line width. The text therefore shrinks as the canvas moves away.
    // If one point cannot be projected, the whole canvas is skipped.
    auto centre = camera->worldToScreen(at);
    auto above = camera->worldToScreen(engine::worldPoint(object, {0, 0.18f, 0}));
    auto right = camera->worldToScreen(engine::worldPoint(object, {1.6f, 0, 0}));
    if (!centre || !above || !right) return;
    for (const auto* label : object.getComponentsInChildren<engine::Label>()) {
      // Screen y grows downwards, so the upper point has the smaller value: 600 and 576 give 24
      // pixels. A canvas far away, or turned upside down, still gets 8.
      const float pixel = std::max(8.0f, std::round((centre->y - above->y) * toSurfaceY));
      const float halfWidth = (right->x - centre->x) * toSurfaceX;
      const TextStyle style{.fontSize = pixel,
                            .color = theme.text,
                            .rich = label->richText(),
                            .align = TextAlign::Center,
                            .wrapWidth = 2 * halfWidth};
      const ShapedText& shaped = painter_->shaper().shape(label->text(), style);
      const Rect box{centre->x * toSurfaceX - halfWidth, centre->y * toSurfaceY - shaped.height / 2,
                     2 * halfWidth, shaped.height};
      const float pad = pixel * 0.5f;
      painter_->batch().fill({box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad},
                             {theme.surface.r, theme.surface.g, theme.surface.b, 0.9f}, pad * 1.5f);
      painter_->drawShaped(shaped, box.x, box.y);
      stats_.missingGlyphs += shaped.missingGlyphs;
    }
  });
}

// The layout is brought up to date before its rectangles are read. Open dropdowns are only
// collected during the walk and their lists drawn at the end, so that no later widget covers them.
void SceneRenderer::drawWidgets() {
  auto& layout = engine_.layout();
  layout.update();
  openDropdowns_.clear();
  for (const engine::Widget& widget : layout.drawOrder())
    drawWidget(widget);
  // The clip of the last widget is still set here, and would cut the dropdown lists and the
  // dimming behind them.
  painter_->batch().setClip(std::nullopt);
  for (const engine::Dropdown* dropdown : openDropdowns_)
    drawDropdownList(*dropdown);
}

// A widget can have several parts, and they are added from back to front: shadow and face first,
// then the control, picture, chart and focus ring, and the label on top.
void SceneRenderer::drawWidget(const engine::Widget& widget) {
  SceneObject& object = *widget.object;
  const auto* rect = widget.rect;
  // Without a finished layout there is no rectangle to draw into, so the widget is skipped and not
  // counted.
  if (!rect || !rect->laidOut()) return;
  const engine::Theme& theme = engine_.theme();
  QuadBatch& batch = painter_->batch();
  const Rect r = toRect(rect->screenRect());
  // The clip holds until the next widget sets its own, so drawBars and drawLabel draw under it
  // without setting one.
  batch.setClip(toRect(rect->clipRect()));
  const float scale = rect->pixelScale().y;
  const float radius = theme.cornerRadius * scale;
  // Decides whether the widget is counted in the stats. A dimmed background, a card, scroll bars
  // or a focus ring alone do not count.
  bool drew = false;

  if (engine::isOverlay(object)) {
    // Nothing behind a popup takes a press: it is dimmed.
    batch.fill({0, 0, static_cast<float>(engine_.screenWidth()),
                static_cast<float>(engine_.screenHeight())},
               theme.scrim);
  }
  // The shadow is the same rectangle moved down by 4 units, and goes in first so that the face
  // leaves just its soft edge visible.
  if (widget.card) {
    batch.add({.rect = {r.x, r.y + 4 * scale, r.width, r.height},
               .color = {0, 0, 0, 0.14f},
               .radius = radius,
               .softness = 12 * scale});
    batch.fill(r, theme.surface, radius);
  }
  if (const auto* scroll = widget.scroll) drawBars(*scroll, r, scale);
  if (const auto* button = widget.button) {
    Color fill = button->primary ? theme.primary : theme.button;
    // Disabled is tested before pressed, so a disabled button does not change its look while it is
    // held down.
    if (!button->interactable) {
      fill = theme.buttonDisabled;
    } else if (engine_.widgetInput().pressed() == &object) {
      fill = button->primary ? mix(theme.primary, {0, 0, 0, 1}, 0.25f) : theme.buttonPressed;
    }
    // A button with an image gets neither face nor shadow. The image branch further down draws it,
    // and darkens it while it is pressed.
    if (!widget.image) {
      // A soft shadow under the button lifts it off the page.
      batch.add({.rect = {r.x, r.y + 3 * scale, r.width, r.height},
                 .color = {0, 0, 0, 0.10f},
                 .radius = radius,
                 .softness = 8 * scale});
      batch.fill(r, fill, radius);
    }
    drew = true;
  }
  if (const auto* slider = widget.slider) {
    // Only the left edge and width of the track are used; the bar and the knob are centred on the
    // widget's own height.
    const Rect track = toRect(engine::Theme::sliderTrack(rect->screenRect()));
    const float range = slider->maxValue() - slider->minValue();
    // A value of 30 between 20 and 40 gives 0.5. An empty or reversed range puts the knob at the
    // start instead of dividing by zero.
    const float t = range > 0 ? (slider->value() - slider->minValue()) / range : 0;
    const float bar = std::max(4.0f, r.height * 0.16f);
    const float cy = r.y + r.height / 2;
    batch.fill({track.x, cy - bar / 2, track.width, bar}, theme.track, bar / 2);
    batch.fill({track.x, cy - bar / 2, track.width * t, bar}, theme.primary, bar / 2);
    const float knob = r.height * 0.3f;
    const float kx = track.x + track.width * t;
    batch.fill({kx - knob, cy - knob, 2 * knob, 2 * knob}, theme.primary, knob);
    batch.fill({kx - knob * 0.55f, cy - knob * 0.55f, 1.1f * knob, 1.1f * knob}, theme.surface,
               knob);
    drew = true;
  }
  const auto* field = widget.field;
  const auto* dropdown = widget.dropdown;
  if (field || dropdown) {
    const bool focused = engine_.selected() == &object || (dropdown && dropdown->expanded());
    // The frame is made of two fills, the border colour and then the surface colour inset by this
    // much. At scale 1 it is 4.5 pixels when focused and 2.25 otherwise; at small scales the
    // factor stops at 1, so the line does not fade away.
    const float border = (focused ? 3.0f : 1.5f) * std::max(1.0f, scale * 1.5f);
    batch.fill(r, focused ? theme.focus : theme.fieldBorder, radius * 0.6f);
    // The inner radius is smaller by the border, which keeps the frame equally wide round the
    // corners, and stops at zero when the border is the larger.
    batch.fill(r.inset(border), theme.surface, std::max(0.0f, radius * 0.6f - border));
    drew = true;
  }
  if (dropdown) {
    const float inset = theme.textInset * scale;
    const float pixel = std::round(14 * theme.textScale(scale));
    // A value outside the options, such as -1 or one left over from a longer list, shows an empty
    // field instead of reading past the end.
    const std::string text =
        dropdown->value() >= 0 && dropdown->value() < static_cast<int>(dropdown->options.size())
            ? dropdown->options[static_cast<std::size_t>(dropdown->value())]
            : std::string();
    const float arrow = r.height * 0.32f;
    const TextStyle style{.fontSize = pixel, .color = theme.text};
    // The text gives up one and a half arrow widths on the right, besides both insets, so that it
    // stays clear of the chevron.
    Rect box{r.x + inset, r.y, r.width - 2 * inset - arrow * 1.5f, r.height};
    stats_.missingGlyphs += painter_->text(box, text, style, VerticalAlign::Middle).missingGlyphs;
    // A chevron of two short bars.
    const float ax = r.right() - inset - arrow / 2;
    const float ay = r.y + r.height / 2;
    const float thick = std::max(2.0f, arrow * 0.16f);
    // The two bars sit left and right of the centre and are turned by 40 in opposite directions.
    // Expanding flips both signs, which turns the chevron the other way up.
    for (float side : {-1.0f, 1.0f}) {
      batch.add({.rect = {ax + side * arrow * 0.25f - arrow * 0.34f, ay - thick / 2, arrow * 0.68f,
                          thick},
                 .color = theme.mutedText,
                 .radius = thick / 2,
                 .rotation = (dropdown->expanded() ? -1 : 1) * side * 40.0f});
    }
    if (dropdown->expanded()) openDropdowns_.push_back(dropdown);
  }
  // A video picture wins over the widget's image. A texture other than 0 means that videoTexture
  // has just stored a frame with positive sides under this path, so the lookup and the division in
  // keepingShape hold.
  if (GLuint frame = videoTexture(object)) {
    batch.image(keepingShape(r, *videoFrames_["video:" + object.path()].frame), frame);
    drew = true;
  } else if (const auto* image = widget.image) {
    if (image->texture()) {
      // The engine's pivot counts upwards and the batch's downwards, so y is flipped: 0.25 becomes
      // 0.75. Otherwise a rotated picture would turn about the wrong point.
      const engine::Vector2 pivot = rect->pivot();
      batch.add({.rect = r,
                 .color = engine_.widgetInput().pressed() == &object ? Color{0.85f, 0.85f, 0.85f, 1}
                                                                     : Color{},
                 .texture = texture(image->texture()->name),
                 .rotation = object.localEuler.z,
                 .pivot = {pivot.x, 1 - pivot.y}});
      drew = true;
    }
  }
  if (const auto* chart = widget.chart) {
    stats_.missingGlyphs += ChartPainter::paint(*painter_, *chart, r, scale);
    drew = true;
  }
  // The four bars lie inside the rectangle's edges, over the control but under the label that
  // follows.
  if (engine_.widgetInput().keyboardFocus() == &object) {
    // Where Tab put the focus: a ring along the control's edge.
    const float w = 3 * std::max(1.0f, scale * 1.5f);
    batch.fill({r.x, r.y, r.width, w}, theme.focus);
    batch.fill({r.x, r.y + r.height - w, r.width, w}, theme.focus);
    batch.fill({r.x, r.y, w, r.height}, theme.focus);
    batch.fill({r.x + r.width - w, r.y, w, r.height}, theme.focus);
  }
  if (widget.label) {
    drawLabel(widget);
    drew = true;
  }
  if (drew) ++stats_.widgets;
}

// The bands that a scroll view keeps clear of its content, as bars with a soft edge towards it.
void SceneRenderer::drawBars(const engine::ScrollView& scroll, const Rect& r, float scale) {
  const engine::Theme& theme = engine_.theme();
  QuadBatch& batch = painter_->batch();
  const float top = scroll.barTop() * scale;
  const float bottom = scroll.barBottom() * scale;
  const Color edge{0, 0, 0, 0.12f};
  // The shadow reaches 2 units past the bar, and the solid fill then covers the rest of it, so
  // only the soft edge shows over the content. A bar of height zero leaves no shadow either.
  if (top > 0) {
    batch.add({.rect = {r.x, r.y, r.width, top + 2 * scale}, .color = edge, .softness = 6 * scale});
    batch.fill({r.x, r.y, r.width, top}, theme.surface);
  }
  if (bottom > 0) {
    // Measured up from the lower edge, with the shadow moved 2 units upwards so that it falls
    // towards the content as well.
    const float y = r.bottom() - bottom;
    batch.add(
        {.rect = {r.x, y - 2 * scale, r.width, bottom}, .color = edge, .softness = 6 * scale});
    batch.fill({r.x, y, r.width, bottom}, theme.surface);
  }
}

void SceneRenderer::drawLabel(const engine::Widget& widget) {
  SceneObject& object = *widget.object;
  const auto& label = *widget.label;
  const engine::Theme& theme = engine_.theme();
  const auto* rect = widget.rect;
  const auto& layout = engine_.layout();
  Color color = label.color;
  // The placeholder lies in the same field as the typed text, so it gives way as soon as there is
  // any.
  if (const auto* field = placeholderOf(object)) {
    if (!field->text().empty()) return;
    color = theme.mutedText;
  }
  const SceneObject* parent = object.parent();
  const auto* button = parent ? parent->getComponent<engine::Button>() : nullptr;
  // Disabled is tested before primary, so a disabled primary button gets the disabled colour. A
  // label in an ordinary enabled button matches no branch and keeps its own colour. Only the
  // direct parent counts as the button.
  if (button && !button->interactable) {
    color = theme.onButtonDisabled;
  } else if (button && button->primary) {
    color = theme.onPrimary;
  } else if (!button) {
    // A scene's pure green or yellow is unreadable on the light page and its cards.
    color = engine::legible(engine::legible(color, theme.background), theme.surface);
  }
  const Rect box = toRect(rect->screenRect());
  // The font size stays in the label's units and the scale is passed beside it. A label that does
  // not wrap passes a wrap width of 0.
  const TextStyle style{.fontSize = static_cast<float>(label.fontSize()),
                        .scale = layout.textScale(label),
                        .color = color,
                        .rich = label.richText(),
                        .align = textAlign(label.alignX),
                        .wrapWidth = label.wrap() ? std::max(box.width, 0.0f) : 0};
  const ShapedText& shaped = painter_->text(box, label.text(), style, verticalAlign(label.alignY));
  stats_.missingGlyphs += shaped.missingGlyphs;

  // The caret of the field that holds the selection blinks after its text.
  const auto* field = parent ? parent->getComponent<engine::InputField>() : nullptr;
  // The placeholder has the same parent, so the check against the text label keeps it from getting
  // a caret too.
  if (field && field->textLabel == &object && engine_.selected() == parent) {
    // On for the first half of each second of the engine's clock: at 12.3 it shows, at 12.7 it
    // does not.
    const bool on = std::fmod(engine_.clock().now(), 1.0) < 0.5;
    if (on) {
      // The caret follows the last line as it is aligned. In a box 200 wide, a centred line of 60
      // runs from 70 to 130, and (200 + 60) / 2 puts the caret at 130. A right-aligned line ends
      // at the box's edge.
      float x = box.x + shaped.lastLineWidth;
      if (style.align == TextAlign::Center) x = box.x + (box.width + shaped.lastLineWidth) / 2;
      if (style.align == TextAlign::Right) x = box.right();
      const float h = style.fontSize * 1.2f;
      painter_->batch().fill({x + 1, box.y + (box.height - h) / 2, std::max(2.0f, h / 12), h},
                             theme.focus);
    }
  }
}

void SceneRenderer::drawDropdownList(const engine::Dropdown& dropdown) {
  const engine::Theme& theme = engine_.theme();
  const auto& layout = engine_.layout();
  std::vector<engine::Rect> options = layout.dropdownOptionRects(dropdown);
  // Leaving before the dimming matters: otherwise a dropdown without options would darken the
  // screen with no list on it.
  if (options.empty()) return;
  QuadBatch& batch = painter_->batch();
  batch.fill(
      {0, 0, static_cast<float>(engine_.screenWidth()), static_cast<float>(engine_.screenHeight())},
      theme.scrim);
  // Starts from the first option and grows only downwards, so the options are taken to share its
  // left edge and width. Three options 40 high at y 100, 140 and 180 give a height of 120.
  Rect all = toRect(options.front());
  for (const auto& o : options) {
    const float bottom = std::max(all.bottom(), o.y + o.height);
    all.height = bottom - all.y;
  }
  // The scale comes from the dropdown itself, so that the list matches the closed field; without a
  // RectTransform it is 1.
  const auto* rect = dropdown.object().getComponent<engine::RectTransform>();
  const float scale = rect ? rect->pixelScale().y : 1;
  const float radius = theme.cornerRadius * scale * 0.6f;
  batch.add({.rect = {all.x, all.y + 6 * scale, all.width, all.height},
             .color = {0, 0, 0, 0.25f},
             .radius = radius,
             .softness = 16 * scale});
  batch.fill(all, theme.surface, radius);
  const float inset = theme.textInset * scale;
  const TextStyle style{.fontSize = 14, .scale = theme.textScale(scale), .color = theme.text};
  // Rectangles and texts are walked together and the shorter list ends the loop, so neither is
  // read past its end. The chosen option's highlight goes in before its text, which stays on top.
  for (std::size_t i = 0; i < options.size() && i < dropdown.options.size(); ++i) {
    const Rect o = toRect(options[i]);
    if (static_cast<int>(i) == dropdown.value())
      batch.fill(o.inset(4 * scale), theme.button, radius);
    stats_.missingGlyphs += painter_
                                ->text({o.x + inset, o.y, o.width - 2 * inset, o.height},
                                       dropdown.options[i], style, VerticalAlign::Middle)
                                .missingGlyphs;
  }
}

}  // namespace render
