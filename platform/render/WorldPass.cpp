#include "platform/render/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/Gl.h"

namespace render {

namespace {

constexpr const char* kVertexShader = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv;
uniform mat4 viewProjection;
uniform vec3 offset;
uniform vec3 scale;
uniform mat3 rotation;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vNormal = normalize(rotation * (normal / scale));
  vColor = color;
  vUv = uv;
  gl_Position = viewProjection * vec4(rotation * (position * scale) + offset, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 baseColor;
uniform bool textured;
uniform sampler2D image;
out vec4 fragColor;
void main() {
  vec3 light = normalize(vec3(-0.4, 0.6, -0.7));
  float diffuse = max(dot(normalize(vNormal), light), 0.0);
  vec4 albedo = baseColor * vColor;
  // The software rasteriser's texture reads cost more than the rest of the shading.
  if (textured) albedo *= texture(image, vUv);
  fragColor = vec4(albedo.rgb * (0.5 + 0.55 * diffuse), albedo.a);
}
)";

// Indices queued before the pass hands its work to the rasteriser: the software rasteriser's
// threads then draw what was set up while this thread sets up the rest.
constexpr GLsizei kIndicesPerFlush = 12000;

// The same figure in the same place, whatever its blend shape weights.
bool sameFigure(const MeshDraw& a, const MeshDraw& b) {
  return a.mesh == b.mesh && a.position == b.position && a.scale == b.scale &&
         a.rotation == b.rotation && a.tint == b.tint && a.texture == b.texture;
}

}  // namespace

std::array<float, 16> CameraView::viewProjection() const {
  const float t = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  const float n = nearPlane;
  const float f = farPlane;
  const float sx = 1.0f / (t * aspect);
  const float sy = 1.0f / t;
  const float a = (f + n) / (f - n);
  const float b = -2 * f * n / (f - n);
  // clip = (sx (x - ex), sy (y - ey), a (z - ez) + b, z - ez)
  return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, a, 1, -sx * eye.x, -sy * eye.y, -a * eye.z + b, -eye.z};
}

engine::Result<std::unique_ptr<WorldPass>> WorldPass::create() {
  std::unique_ptr<WorldPass> pass(new WorldPass());
  ENGINE_TRY_ASSIGN(pass->program_, buildProgram(kVertexShader, kFragmentShader));
  pass->viewProjection_ = glGetUniformLocation(pass->program_, "viewProjection");
  pass->offset_ = glGetUniformLocation(pass->program_, "offset");
  pass->scale_ = glGetUniformLocation(pass->program_, "scale");
  pass->rotation_ = glGetUniformLocation(pass->program_, "rotation");
  pass->color_ = glGetUniformLocation(pass->program_, "baseColor");
  pass->textured_ = glGetUniformLocation(pass->program_, "textured");
  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &pass->white_);
  glBindTexture(GL_TEXTURE_2D, pass->white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  return pass;
}

WorldPass::~WorldPass() {
  glDeleteTextures(1, &white_);
  glDeleteProgram(program_);
}

void WorldPass::draw(const CameraView& camera, std::vector<MeshDraw>& meshes) {
  if (meshes.empty()) return;
  glUseProgram(program_);
  const auto matrix = camera.viewProjection();
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, matrix.data());
  glEnable(GL_DEPTH_TEST);
  // Strictly nearer only: a copy drawn again at the same place (covers seen at one pose) is
  // rejected by the depth test instead of being shaded and blended once more.
  glDepthFunc(GL_LESS);
  // Closed meshes: the faces turned away are hidden anyway, and the software rasteriser pays
  // for every triangle it sets up.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  std::vector<MeshDraw*> order;
  for (auto it = meshes.begin(); it != meshes.end(); ++it) {
    if (it->mesh && std::find(meshes.begin(), it, *it) == it) order.push_back(&*it);
  }
  // What is opaque first, so that the depth test spares whatever it hides; then what can be
  // seen through, farthest first and without writing depth, so that each shows what lies
  // behind it.
  queued_ = 0;
  for (auto it = order.begin(); it != order.end(); ++it) {
    const bool again = std::any_of(
        order.begin(), it, [it](const MeshDraw* earlier) { return sameFigure(*earlier, **it); });
    drawPrimitives(**it, false, again);
  }
  auto distance = [&camera](const MeshDraw* d) {
    const engine::Vector3 v{d->position.x - camera.eye.x, d->position.y - camera.eye.y,
                            d->position.z - camera.eye.z};
    return v.x * v.x + v.y * v.y + v.z * v.z;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](const MeshDraw* a, const MeshDraw* b) { return distance(a) > distance(b); });
  glDepthMask(GL_FALSE);
  for (MeshDraw* draw : order)
    drawPrimitives(*draw, true, false);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// The draw's primitives that are see-through, or those that are not. An opaque figure drawn
// again where it already stands differs from the first only in the triangles its weights move:
// the others would land on the very same depths, which the strict test rejects.
void WorldPass::drawPrimitives(MeshDraw& draw, bool seeThrough, bool again) {
  glUniform3f(offset_, draw.position.x, draw.position.y, draw.position.z);
  glUniform3f(scale_, draw.scale.x, draw.scale.y, draw.scale.z);
  // GL reads the matrix column by column.
  const engine::Matrix3 columns = draw.rotation.transposed();
  glUniformMatrix3fv(rotation_, 1, GL_FALSE, columns.m.data());
  for (Mesh::Primitive& primitive : draw.mesh->primitives()) {
    const auto& c = primitive.baseColor;
    const float alpha = c[3] * draw.tint.a;
    if ((alpha < 1) != seeThrough) continue;
    if (again && primitive.targets.empty()) continue;
    // Every draw of the mesh shares its position buffer: one without weights is at rest.
    if (!primitive.targets.empty()) draw.mesh->morph(primitive, draw.weights);
    const bool takesPicture = primitive.materialName == "face" || primitive.materialName == "box";
    GLuint texture = takesPicture && draw.texture ? draw.texture
                     : primitive.texture          ? primitive.texture
                                                  : white_;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(textured_, texture != white_);
    if (primitive.doubleSided) glDisable(GL_CULL_FACE);
    glUniform4f(color_, c[0] * draw.tint.r, c[1] * draw.tint.g, c[2] * draw.tint.b, alpha);
    glBindVertexArray(primitive.vertexArray);
    const GLsizei count = again ? primitive.movingIndexCount : primitive.indexCount;
    const std::size_t first = again ? static_cast<std::size_t>(primitive.indexCount) : 0;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
    if (primitive.doubleSided) glEnable(GL_CULL_FACE);
    queued_ += count;
    if (queued_ >= kIndicesPerFlush) {
      glFlush();
      queued_ = 0;
    }
  }
}

}  // namespace render
