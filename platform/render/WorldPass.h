#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Result.h"
#include "platform/render/Mesh.h"

namespace render {

// The view of the 3D scene: the same perspective as the engine's camera (at eye, looking along
// +z with +y up, vertical field of view in degrees), so that what is drawn under a point is
// what a ray through that point hits.
struct CameraView {
  engine::Vector3 eye;
  float fieldOfView = 60;
  float aspect = 9.0f / 16.0f;
  float nearPlane = 0.1f;
  float farPlane = 200;
  // Column-major matrix from world to clip space.
  std::array<float, 16> viewProjection() const;
};

// One mesh to draw: where, how big, turned how, tinted how, with which picture and blend shape
// weights. The mesh is scaled in its own axes, then turned, then moved to position.
struct MeshDraw {
  Mesh* mesh = nullptr;
  engine::Vector3 position;
  engine::Vector3 scale{1, 1, 1};
  engine::Matrix3 rotation;
  engine::Color tint;
  // Put on the box's faces and on primitives whose material is named "face"; 0: none.
  GLuint texture = 0;
  std::vector<float> weights;
  bool operator==(const MeshDraw&) const = default;
};

// Draws meshes with depth, lit by one light from the upper left and a soft ambient term. Only
// the faces turned to the camera are drawn (double-sided materials aside), and a draw that
// repeats an earlier one exactly is left out: the strict depth test would hide all of it; one
// that differs only in its weights is drawn only where they move it.
// Opaque parts are drawn first, then the see-through ones from the farthest to the nearest.
class WorldPass {
 public:
  static engine::Result<std::unique_ptr<WorldPass>> create();
  ~WorldPass();
  WorldPass(const WorldPass&) = delete;
  WorldPass& operator=(const WorldPass&) = delete;

  void draw(const CameraView& camera, std::vector<MeshDraw>& meshes);

 private:
  WorldPass() = default;
  void drawPrimitives(MeshDraw& draw, bool seeThrough, bool again);
  GLuint program_ = 0;
  GLuint white_ = 0;
  GLint viewProjection_ = -1;
  GLint offset_ = -1;
  GLint scale_ = -1;
  GLint rotation_ = -1;
  GLint color_ = -1;
  GLint textured_ = -1;
  GLsizei queued_ = 0;
};

}  // namespace render
