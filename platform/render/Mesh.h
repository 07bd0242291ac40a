#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/render/Image.h"

namespace render {

// Geometry ready to draw: primitives with their materials, and the position offsets of each
// morph target (blend shape), applied on the CPU before drawing. Loaded from glTF 2.0 (binary
// or text) with tinygltf; z is flipped so that a model facing glTF's +z faces our camera.
// Needs a current GL context.
//
//   auto mesh = Mesh::load("assets/Modelos/Avatar.glb");
//   (*mesh)->morph(0, weights);  // positions of primitive 0 with the weights applied
class Mesh {
 public:
  struct Primitive {
    std::string materialName;
    std::array<float, 4> baseColor{1, 1, 1, 1};
    // Drawn from behind too; other primitives show only the faces turned to the camera.
    bool doubleSided = false;
    Image baseTexture;
    GLuint texture = 0;
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<std::vector<float>> targets;
    GLuint positionBuffer = 0;
    GLuint attributeBuffer = 0;  // normal, colour, uv
    GLuint indexBuffer = 0;
    GLuint vertexArray = 0;
    GLsizei indexCount = 0;
    // The triangles that some morph target moves, listed again after all the triangles in the
    // index buffer: the same figure drawn again in the same place with other weights differs
    // from the first only there.
    GLsizei movingIndexCount = 0;
  };

  // A primitive as read from the file, with what goes to the GL beside its positions.
  struct Part {
    Primitive primitive;
    std::vector<float> attributes;  // normal 3, colour 4, uv 2 per vertex
    std::vector<std::uint32_t> indices;
  };

  static engine::Result<std::unique_ptr<Mesh>> load(const std::filesystem::path& file);
  // What load reads, without a GL context (the fuzz target reads files through it).
  static engine::Result<std::vector<Part>> read(const std::filesystem::path& file);
  // A cube of side 1 about its centre, its front face (towards the camera) mapped with the
  // whole texture: panels, buttons and placeholders.
  static std::unique_ptr<Mesh> box();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<Primitive>& primitives() { return primitives_; }
  int targetCount() const;
  // Writes the primitive's positions with the weights (0 to 100 each) into its position
  // buffer; weights of zero cost nothing.
  void morph(Primitive& primitive, const std::vector<float>& weights);
  // The smallest box holding the mesh, as min and max corners.
  std::array<float, 6> bounds() const;

 private:
  Mesh() = default;
  void upload(Primitive& primitive, const std::vector<float>& attributes,
              const std::vector<std::uint32_t>& indices);
  std::vector<Primitive> primitives_;
  std::vector<float> scratch_;
};

}  // namespace render
