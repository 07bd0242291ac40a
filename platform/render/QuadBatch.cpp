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

std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

engine::Result<std::unique_ptr<QuadBatch>> QuadBatch::create() {
  std::unique_ptr<QuadBatch> batch(new QuadBatch());
  ENGINE_TRY(batch->setUp());
  return batch;
}

engine::Result<void> QuadBatch::setUp() {
  ENGINE_TRY_ASSIGN(program_, buildProgram(kVertexShader, kFragmentShader));
  screenSize_ = glGetUniformLocation(program_, "screenSize");

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, localX)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, radius)));
  glBindVertexArray(0);

  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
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
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  uploaded_ = false;
  split_ = false;
  drawCalls_ = 0;
}

std::size_t QuadBatch::mark() {
  split_ = true;
  return runs_.size();
}

void QuadBatch::setClip(std::optional<Rect> clip) {
  clip_ = clip;
}

void QuadBatch::add(const Quad& quad) {
  addPart(quad, quad.rect);
}

void QuadBatch::addAround(const Quad& quad, const Rect& hole) {
  const Rect& r = quad.rect;
  const Rect h = r.intersect(hole);
  if (quad.rotation != 0 || h.width <= 0 || h.height <= 0) {
    add(quad);
    return;
  }
  addPart(quad, {r.x, r.y, r.width, h.y - r.y});
  addPart(quad, {r.x, h.bottom(), r.width, r.bottom() - h.bottom()});
  addPart(quad, {r.x, h.y, h.x - r.x, h.height});
  addPart(quad, {h.right(), h.y, r.right() - h.right(), h.height});
}

void QuadBatch::addPart(const Quad& quad, const Rect& part) {
  const Rect& r = quad.rect;
  if (part.width <= 0 || part.height <= 0 || quad.color.a <= 0) return;
  if (clip_ && (clip_->intersect(part).width <= 0 || clip_->intersect(part).height <= 0)) return;
  GLuint texture = quad.texture ? quad.texture : white_;
  if (runs_.empty() || split_ || runs_.back().texture != texture || runs_.back().clip != clip_) {
    runs_.push_back({texture, clip_, indices_.size(), 0});
    split_ = false;
  }
  const float halfW = r.width / 2;
  const float halfH = r.height / 2;
  const float centreX = r.x + halfW;
  const float centreY = r.y + halfH;
  const float radius = std::min({quad.radius, halfW, halfH});
  // Round corners and soft edges need the distance to the edge; plain quads skip it.
  const float softness = (radius > 0 || quad.softness > 1) ? quad.softness : 0;
  // 0: colours times the texture, 1: the texture's red channel is coverage, 2: no texture.
  const float alphaMode = quad.alphaTexture ? 1.0f : texture == white_ ? 2.0f : 0.0f;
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
      const float u = quad.uv.x + quad.uv.width * (x - r.x) / r.width;
      const float v = quad.uv.y + quad.uv.height * (y - r.y) / r.height;
      const float localX = x - centreX;
      const float localY = y - centreY;
      if (quad.rotation != 0) {
        const float dx = x - pivotX;
        const float dy = y - pivotY;
        x = pivotX + dx * cosA - dy * sinA;
        y = pivotY + dx * sinA + dy * cosA;
      }
      vertices_.push_back({x, y, u, v, channel(quad.color.r), channel(quad.color.g),
                           channel(quad.color.b), channel(quad.color.a), localX, localY, halfW,
                           halfH, radius, softness, alphaMode});
    }
  }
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

std::uint64_t QuadBatch::digest() const {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
      hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  mix(vertices_.data(), vertices_.size() * sizeof(Vertex));
  for (const Run& run : runs_)
    mix(&run.texture, sizeof run.texture);
  return hash;
}

void QuadBatch::draw(std::size_t from, std::size_t to) {
  to = std::min(to, runs_.size());
  if (from >= to) return;
  glUseProgram(program_);
  glUniform2f(screenSize_, static_cast<float>(width_), static_cast<float>(height_));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);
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
  for (std::size_t i = from; i < to; ++i) {
    const Run& run = runs_[i];
    if (run.clip) {
      glEnable(GL_SCISSOR_TEST);
      const Rect& c = *run.clip;
      glScissor(static_cast<GLint>(std::floor(c.x)),
                static_cast<GLint>(std::floor(static_cast<float>(height_) - c.bottom())),
                static_cast<GLsizei>(std::ceil(c.width)),
                static_cast<GLsizei>(std::ceil(c.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstIndex * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace render
