#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Result.h"
#include "platform/render/Rect.h"

namespace render {

// Draws the 2D part of a frame: textured quads with rounded corners and soft edges, and glyphs
// from an alpha atlas. Quads are gathered into one vertex buffer and drawn in as few calls as
// the texture and clip changes allow.
//
//   batch.begin(width, height);
//   batch.fill({10, 10, 200, 80}, {0.2f, 0.4f, 0.9f, 1}, 16);
//   batch.image({10, 100, 64, 64}, textureId);
//   batch.end();  // issues the draw calls
class QuadBatch {
 public:
  struct Quad {
    Rect rect;
    Rect uv{0, 0, 1, 1};
    engine::Color color;
    float radius = 0;
    // Width of the fading edge in pixels (a shadow's blur); 1 gives a crisp edge.
    float softness = 1;
    GLuint texture = 0;
    // The texture holds coverage in its red channel (a glyph atlas), not colours.
    bool alphaTexture = false;
    // Degrees counter-clockwise on the screen about the pivot (fractions of the rectangle from
    // its top left).
    float rotation = 0;
    engine::Vector2 pivot{0.5f, 0.5f};
  };

  static engine::Result<std::unique_ptr<QuadBatch>> create();
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  void begin(int width, int height);
  void add(const Quad& quad);
  // The quad without the hole, which an opaque quad added next covers: a shadow under a card
  // is shaded only where it shows (the software rasteriser pays for every covered pixel).
  void addAround(const Quad& quad, const Rect& hole);
  void fill(const Rect& rect, engine::Color color, float radius = 0);
  void image(const Rect& rect, GLuint texture, engine::Color tint = {}, float radius = 0);
  // Quads after this are cut to the rectangle (a scroll view); nothing: no cut.
  void setClip(std::optional<Rect> clip);
  // Where the quads added so far end: the quads after it are drawn by a later draw() call.
  std::size_t mark();
  // Issues the draw calls of the quads between two marks (the first is 0; npos: the end).
  void draw(std::size_t from, std::size_t to = static_cast<std::size_t>(-1));
  // Draws everything added since begin().
  void end() { draw(0); }

  // A digest of what was added since begin(): equal digests, equal pictures.
  std::uint64_t digest() const;
  // Draw calls issued since begin(), for benchmarks and tests.
  int drawCalls() const { return drawCalls_; }
  GLuint whiteTexture() const { return white_; }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    float localX, localY, halfWidth, halfHeight;
    float radius, softness, alphaMode;
  };
  struct Run {
    GLuint texture;
    std::optional<Rect> clip;
    std::size_t firstIndex;
    std::size_t indexCount;
  };
  QuadBatch() = default;
  engine::Result<void> setUp();
  // The part of the quad inside `part`, shaded as the whole quad would be there.
  void addPart(const Quad& quad, const Rect& part);

  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint white_ = 0;
  GLint screenSize_ = -1;
  int width_ = 0;
  int height_ = 0;
  std::optional<Rect> clip_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Run> runs_;
  bool uploaded_ = false;
  bool split_ = false;
  int drawCalls_ = 0;
};

}  // namespace render
