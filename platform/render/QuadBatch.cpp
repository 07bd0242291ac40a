/*
 * Collects quads in paint order and turns them into one vertex and index buffer when something
 * first asks for the result. Building walks the quads from last to first, cuts away what later
 * opaque quads hide, then groups the remaining pieces into runs that share a texture and clip and
 * do not cross a mark. Drawing issues one call per run in the requested range and uploads the
 * buffers only if they changed. Adding a quad invalidates both the build and the upload, while
 * begin empties the frame but keeps the GL objects.
 */
#include "platform/render/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/Gl.h"

namespace render {

namespace {

// highp throughout: the software rasteriser is markedly slower with mediump.
constexpr const char* kVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 shape;
layout(location = 4) in vec3 edge;
uniform vec2 screenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec3 vEdge;
void main() {
  vUv = uv;
  vColor = color;
  vShape = shape;
  vEdge = edge;
  vec2 ndc = position / screenSize * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

// shape: the fragment's offset from the quad's centre and the quad's half size; edge: corner
// radius, edge softness, and whether the texture is an alpha mask.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec3 vEdge;
uniform sampler2D image;
out vec4 fragColor;
void main() {
  vec4 color = vColor;
  if (vEdge.z < 1.5) {
    vec4 texel = texture(image, vUv);
    color = vEdge.z > 0.5 ? vec4(vColor.rgb, vColor.a * texel.r) : vColor * texel;
  }
  if (vEdge.y > 0.0) {
    vec2 q = abs(vShape.xy) - vShape.zw + vEdge.x;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vEdge.x;
    color.a *= clamp(0.5 - d / vEdge.y, 0.0, 1.0);
  }
  fragColor = color;
}
)";

// Clamping comes first so that out-of-range colours cannot wrap around in a byte; 0.5 gives 127.5,
// rounded to 128.
std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The radius is held to half the shorter side, so a 200 by 80 quad asking for 60 gets 40.
float cornerRadius(const QuadBatch::Quad& quad) {
  return std::min({quad.radius, quad.rect.width / 2, quad.rect.height / 2});
}

// Round corners and soft edges need the distance to the edge; plain quads skip it.
float edgeSoftness(const QuadBatch::Quad& quad) {
  return cornerRadius(quad) > 0 || quad.softness > 1 ? quad.softness : 0;
}

// Where the quad hides whatever is under it: an opaque colour, no picture, not turned, and
// inside its edge (the shader blends the outer half of the edge's width) and its corners.
std::optional<Rect> cover(const QuadBatch::Quad& quad, const std::optional<Rect>& clip) {
  if (quad.color.a < 1 || quad.texture != 0 || quad.rotation != 0) return std::nullopt;
  const float softness = edgeSoftness(quad);
  // A wide fade, such as a shadow's, lets what lies below show through, so it hides nothing.
  if (softness > 1) return std::nullopt;
  const Rect& r = quad.rect;
  const float edge = softness / 2;
  const float corner = std::max(cornerRadius(quad), edge);
  // A rounded quad is not a full rectangle, so two inner ones are tried and the larger is kept.
  // For 200 by 80 with radius 16 and softness 1, the edge is 0.5: wide is 199 by 48 (9552) and
  // tall is 168 by 79 (13272), so tall wins.
  const Rect wide{r.x + edge, r.y + corner, r.width - 2 * edge, r.height - 2 * corner};
  const Rect tall{r.x + corner, r.y + edge, r.width - 2 * corner, r.height - 2 * edge};
  Rect hidden = wide.width * wide.height >= tall.width * tall.height ? wide : tall;
  // A clipped quad hides nothing outside its clip, because it is not drawn there.
  if (clip) hidden = hidden.intersect(*clip);
  if (hidden.empty()) return std::nullopt;
  return hidden;
}

}  // namespace

engine::Result<std::unique_ptr<QuadBatch>> QuadBatch::create() {
  std::unique_ptr<QuadBatch> batch(new QuadBatch());
  ENGINE_TRY(batch->setUp());
  return batch;
}

engine::Result<void> QuadBatch::setUp() {
  // The program comes first: if it fails, the other GL names are still 0, which the destructor's
  // delete calls ignore.
  ENGINE_TRY_ASSIGN(program_, buildProgram(kVertexShader, kFragmentShader));
  screenSize_ = glGetUniformLocation(program_, "screenSize");

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records this binding, so draw only has to bind the vertex array to get the
  // indices too.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, localX)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, radius)));
  glBindVertexArray(0);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  // A single white pixel stands in for quads without a picture, so their runs still have a texture
  // to bind.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return {};
}

QuadBatch::~QuadBatch() {
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteProgram(program_);
}

void QuadBatch::begin(int width, int height) {
  width_ = width;
  height_ = height;
  clip_.reset();
  items_.clear();
  marks_.clear();
  built_ = false;
  uploaded_ = false;
  drawCalls_ = 0;
}

// Marks are item counts and can only grow within a frame, which build relies on when it walks them
// once. No rebuild is needed here: a new mark sits after the last item and matters only once add
// supplies another, and add resets built_.
std::size_t QuadBatch::mark() {
  marks_.push_back(items_.size());
  return items_.size();
}

void QuadBatch::setClip(std::optional<Rect> clip) {
  clip_ = clip;
}

void QuadBatch::add(const Quad& quad) {
  // Quads dropped here or by the clip test below take no place in the item count that marks use.
  if (quad.rect.empty() || quad.color.a <= 0) return;
  if (clip_ && clip_->intersect(quad.rect).empty()) return;
  // The clip is stored with the item, so a later setClip does not affect it.
  items_.push_back({quad, clip_});
  built_ = false;
  uploaded_ = false;
}

void QuadBatch::build() {
  if (built_) return;
  built_ = true;
  pieces_.clear();
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  std::vector<Rect> covers;
  for (std::size_t i = items_.size(); i-- > 0;) {
    // cut runs before this item's own cover is added, so covers holds only quads painted later and
    // an item never cuts itself.
    cut(i, covers);
    if (auto hidden = cover(items_[i].quad, items_[i].clip)) covers.push_back(*hidden);
  }
  // Pieces were gathered last item first; reversing restores paint order, which blending depends
  // on.
  std::reverse(pieces_.begin(), pieces_.end());
  std::size_t nextMark = 0;
  for (const Piece& piece : pieces_) {
    const Item& item = items_[piece.item];
    const GLuint texture = item.quad.texture ? item.quad.texture : white_;
    bool afterMark = false;
    // Passes all marks up to this item, so several marks in one place, or marks before fully
    // hidden items, cause a single split. With a mark at 3 and pieces from items 2 and 5, item 5
    // starts a new run, and draw(0, 3) leaves it out.
    for (; nextMark < marks_.size() && marks_[nextMark] <= piece.item; ++nextMark)
      afterMark = true;
    if (runs_.empty() || afterMark || runs_.back().texture != texture ||
        runs_.back().clip != item.clip)
      runs_.push_back({texture, item.clip, indices_.size(), 0, piece.item});
    // addPart adds its indices to the last run, so that run must already be in place.
    addPart(piece.item, piece.part);
  }
}

// The parts of the item's quad outside every cover, as pieces (in reverse order).
void QuadBatch::cut(std::size_t item, const std::vector<Rect>& covers) {
  const Quad& quad = items_[item].quad;
  auto overlaps = [&quad](const Rect& cover) { return !quad.rect.intersect(cover).empty(); };
  // A turned quad's parts would be cut in the wrong frame; it is drawn whole.
  if (quad.rotation != 0 || std::none_of(covers.begin(), covers.end(), overlaps)) {
    pieces_.push_back({item, quad.rect});
    return;
  }
  std::vector<Rect> parts{quad.rect};
  // Each cover is subtracted from what the earlier ones left. If nothing remains, the item yields
  // no pieces and costs no drawing.
  for (std::size_t c = 0; c < covers.size() && !parts.empty(); ++c) {
    std::vector<Rect> left;
    for (const Rect& part : parts) {
      const Rect h = part.intersect(covers[c]);
      if (h.empty()) {
        left.push_back(part);
        continue;
      }
      // What surrounds the overlap splits into strips above and below at full width, then left and
      // right at the overlap's height. They do not overlap each other, so translucent pixels are
      // not blended twice. A 100 by 100 part at the origin with an overlap at (20, 30) of 50 by 40
      // leaves 100 by 30 twice, 20 by 40 and 30 by 40: 8000 of 10000 pixels.
      for (const Rect& around : {Rect{part.x, part.y, part.width, h.y - part.y},
                                 Rect{part.x, h.bottom(), part.width, part.bottom() - h.bottom()},
                                 Rect{part.x, h.y, h.x - part.x, h.height},
                                 Rect{h.right(), h.y, part.right() - h.right(), h.height}}) {
        if (!around.empty()) left.push_back(around);
      }
    }
    parts = std::move(left);
  }
  for (const Rect& part : parts)
    pieces_.push_back({item, part});
}

void QuadBatch::addPart(std::size_t item, const Rect& part) {
  const Quad& quad = items_[item].quad;
  const Rect& r = quad.rect;
  const GLuint texture = quad.texture ? quad.texture : white_;
  const float halfW = r.width / 2;
  const float halfH = r.height / 2;
  const float centreX = r.x + halfW;
  const float centreY = r.y + halfH;
  const float radius = std::min({quad.radius, halfW, halfH});
  const float softness = edgeSoftness(quad);
  // 0: colours times the texture, 1: the texture's red channel is coverage, 2: no texture.
  const float alphaMode = quad.alphaTexture ? 1.0f : texture == white_ ? 2.0f : 0.0f;
  // Indices count from the start of the shared vertex buffer, so this part's four corners are
  // offset by the vertices already there.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const float xs[2] = {part.x, part.right()};
  const float ys[2] = {part.y, part.bottom()};
  const float pivotX = r.x + quad.pivot.x * r.width;
  const float pivotY = r.y + quad.pivot.y * r.height;
  const float angle = -quad.rotation * 3.14159265f / 180.0f;  // y grows down on the screen
  const float cosA = std::cos(angle);
  const float sinA = std::sin(angle);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      float x = xs[i];
      float y = ys[j];
      // Texture coordinates come from the position within the whole quad, so a cut part shows its
      // own share of the picture. With x 10, width 200 and the full texture, a part starting at 60
      // gets u 0.25.
      const float u = quad.uv.x + quad.uv.width * (x - r.x) / r.width;
      const float v = quad.uv.y + quad.uv.height * (y - r.y) / r.height;
      // The offset from the centre is taken before turning, because the shader measures rounded
      // corners in the quad's own upright frame.
      const float localX = x - centreX;
      const float localY = y - centreY;
      if (quad.rotation != 0) {
        const float dx = x - pivotX;
        const float dy = y - pivotY;
        // At 90 degrees the cosine is 0 and the sine -1, so a corner 10 to the right of the pivot
        // ends up 10 above it: counter-clockwise on the screen.
        x = pivotX + dx * cosA - dy * sinA;
        y = pivotY + dx * sinA + dy * cosA;
      }
      vertices_.push_back({x, y, u, v, channel(quad.color.r), channel(quad.color.g),
                           channel(quad.color.b), channel(quad.color.a), localX, localY, halfW,
                           halfH, radius, softness, alphaMode});
    }
  }
  // Corners are stored as top left, top right, bottom left, bottom right; the two triangles share
  // the diagonal from 1 to 2.
  for (std::uint32_t index : {0u, 1u, 2u, 1u, 3u, 2u})
    indices_.push_back(base + index);
  runs_.back().indexCount += 6;
}

void QuadBatch::fill(const Rect& rect, engine::Color color, float radius) {
  add({.rect = rect, .color = color, .radius = radius});
}

void QuadBatch::image(const Rect& rect, GLuint texture, engine::Color tint, float radius) {
  add({.rect = rect, .color = tint, .radius = radius, .texture = texture});
}

double QuadBatch::shadedArea() {
  build();
  const Rect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  double area = 0;
  for (const Piece& piece : pieces_) {
    // Pixels off the screen or outside the clip are not counted, but places where translucent
    // quads overlap count once per quad. A turned quad is measured by its upright rectangle.
    Rect shaded = piece.part.intersect(screen);
    if (const auto& clip = items_[piece.item].clip) shaded = shaded.intersect(*clip);
    area += static_cast<double>(shaded.width) * shaded.height;
  }
  return area;
}

std::uint64_t QuadBatch::digest() const {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const auto& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    // Each byte is xored in and the hash then multiplied, in the manner of FNV-1a, so the order of
    // fields and quads matters too.
    for (std::size_t i = 0; i < sizeof value; ++i)
      hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  // Field by field: the quad's padding holds no value.
  for (const Item& item : items_) {
    const Quad& q = item.quad;
    mix(q.rect);
    mix(q.uv);
    mix(q.color);
    mix(q.radius);
    mix(q.softness);
    mix(q.texture);
    mix(q.alphaTexture);
    mix(q.rotation);
    mix(q.pivot);
    // Whether a clip exists is mixed in as well, which tells an unclipped quad from a clipped one
    // before the rectangle's bytes follow.
    mix(item.clip.has_value());
    if (item.clip) mix(*item.clip);
  }
  for (std::size_t mark : marks_)
    mix(mark);
  return hash;
}

void QuadBatch::draw(std::size_t from, std::size_t to) {
  build();
  // A run is chosen by its first quad alone. That is exact when from and to are marks, since build
  // starts a new run at each mark that has quads after it.
  auto inRange = [from, to](const Run& run) { return run.firstQuad >= from && run.firstQuad < to; };
  // An empty range returns before any GL state is touched.
  if (std::none_of(runs_.begin(), runs_.end(), inRange)) return;
  glUseProgram(program_);
  glUniform2f(screenSize_, static_cast<float>(width_), static_cast<float>(height_));
  // Paint order decides what is on top, so depth testing would only get in the way. This state is
  // set on each call because other drawing may happen between two ranges.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);
  // The buffers hold the whole frame, so later ranges reuse the upload until add changes
  // something.
  if (!uploaded_) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    uploaded_ = true;
  }
  for (const Run& run : runs_) {
    if (!inRange(run)) continue;
    if (run.clip) {
      glEnable(GL_SCISSOR_TEST);
      const Rect& c = *run.clip;
      // GL counts scissor rows from the bottom: on a 960-high target, a clip at y 100 with height
      // 200 has its bottom at 300 and starts at row 660.
      glScissor(static_cast<GLint>(std::floor(c.x)),
                static_cast<GLint>(std::floor(static_cast<float>(height_) - c.bottom())),
                static_cast<GLsizei>(std::ceil(c.width)),
                static_cast<GLsizei>(std::ceil(c.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, run.texture);
    // With an index buffer bound, the last argument is a byte offset into it, hence the
    // multiplication by the index size.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstIndex * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  // A scissor left on would also limit later clears and drawing by others.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace render
