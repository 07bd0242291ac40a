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
  // Parts of a quad that an opaque quad added later covers are never drawn: the software
  // rasteriser pays for every pixel it shades, and a card under its buttons or a shadow under
  // its card would be shaded for nothing.
  void add(const Quad& quad);
  void fill(const Rect& rect, engine::Color color, float radius = 0);
  void image(const Rect& rect, GLuint texture, engine::Color tint = {}, float radius = 0);
  // Quads after this are cut to the rectangle (a scroll view); nothing: no cut.
  void setClip(std::optional<Rect> clip);
  // Where the quads added so far end: the quads after it are drawn by a later draw() call.
  std::size_t mark();
  // Issues the draw calls of the quads between two marks (the first is 0; npos: the end).
  // Quads after the second mark still cover those before it: they are drawn over them later.
  void draw(std::size_t from, std::size_t to = static_cast<std::size_t>(-1));
  // Draws everything added since begin().
  void end() { draw(0); }

  // A digest of what was added since begin(): equal digests, equal pictures.
  std::uint64_t digest() const;
  // Draw calls issued since begin(), for benchmarks and tests.
  int drawCalls() const { return drawCalls_; }
  // The area in pixels of what is drawn, covered parts left out.
  double shadedArea();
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
    // The first quad of the run, as mark() counts them.
    std::size_t firstQuad;
  };
  struct Item {
    Quad quad;
    std::optional<Rect> clip;
  };
  // A part of the quad of items_[item] that is left to draw.
  struct Piece {
    std::size_t item;
    Rect part;
  };
  QuadBatch() = default;
  engine::Result<void> setUp();
  // Cuts what later opaque quads cover, then makes the vertices and runs; once per frame.
  void build();
  void cut(std::size_t item, const std::vector<Rect>& covers);
  // The part of the quad inside `part`, shaded as the whole quad would be there.
  void addPart(std::size_t item, const Rect& part);

  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint white_ = 0;
  GLint screenSize_ = -1;
  int width_ = 0;
  int height_ = 0;
  std::optional<Rect> clip_;
  std::vector<Item> items_;
  std::vector<std::size_t> marks_;
  std::vector<Piece> pieces_;
  bool built_ = false;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Run> runs_;
  bool uploaded_ = false;
  int drawCalls_ = 0;
};

}  // namespace render
