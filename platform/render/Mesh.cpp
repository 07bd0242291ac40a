/*
 * Reads glTF triangles into world space on the CPU, uploads them to GL and later blends morph
 * targets into them. read() walks the node trees and yields a part for each primitive it keeps;
 * load() sends these to upload(), and box() sends its own hand-made one. Positions and targets
 * also stay in CPU memory, because morph() and bounds() work from them. The accessor readers
 * answer bad references and ranges with an empty result, which read() treats as missing data.
 * Loading, morphing and destroying need a current GL context.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// tinygltf decodes embedded pictures with the stb functions of StbImplementation.cpp.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include "platform/engine/JpegTables.h"
#include "platform/render/TextureCache.h"

namespace render {

namespace {

constexpr int kAttributeFloats = 9;  // normal 3, colour 4, uv 2

using Matrix = std::array<double, 16>;  // column-major

// Row r of column c sits at c * 4 + r. The product applies b first and then a, so a parent's
// matrix goes on the left.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = sum;
    }
  }
  return m;
}

// A full matrix wins; otherwise translation, rotation and scale are combined so that scale applies
// first and translation last. Missing parts fall back to no move, no turn and scale 1.
Matrix nodeMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Matrix m{};
    std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
    return m;
  }
  const double t[3] = {node.translation.size() == 3 ? node.translation[0] : 0,
                       node.translation.size() == 3 ? node.translation[1] : 0,
                       node.translation.size() == 3 ? node.translation[2] : 0};
  const double s[3] = {node.scale.size() == 3 ? node.scale[0] : 1,
                       node.scale.size() == 3 ? node.scale[1] : 1,
                       node.scale.size() == 3 ? node.scale[2] : 1};
  double x = 0, y = 0, z = 0, w = 1;
  if (node.rotation.size() == 4) {
    x = node.rotation[0];
    y = node.rotation[1];
    z = node.rotation[2];
    w = node.rotation[3];
  }
  // Written column by column: the rotated x, y and z axes, each times its scale, then the
  // translation. The quaternion is taken as unit length. A quarter turn about z (z = w = 0.7071)
  // gives the first column (0, 1, 0), so x turns onto y.
  return {(1 - 2 * (y * y + z * z)) * s[0],
          (2 * (x * y + z * w)) * s[0],
          (2 * (x * z - y * w)) * s[0],
          0,
          (2 * (x * y - z * w)) * s[1],
          (1 - 2 * (x * x + z * z)) * s[1],
          (2 * (y * z + x * w)) * s[1],
          0,
          (2 * (x * z + y * w)) * s[2],
          (2 * (y * z - x * w)) * s[2],
          (1 - 2 * (x * x + y * y)) * s[2],
          0,
          t[0],
          t[1],
          t[2],
          1};
}

// Null for an index outside the list, including the -1 that tinygltf uses for an absent reference,
// so callers can test one pointer instead of a range.
template <class T>
const T* item(const std::vector<T>& items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

// The bytes of an accessor's buffer view and where the accessor starts in them: none when the
// file names a view or a buffer that it does not have. An accessor without a view (zeros, or
// sparse values that this reader does not apply) reads as none too, so that a count alone never
// sizes anything.
struct AccessorBytes {
  // Points into the model's buffer, so it is valid only while the model lives and its buffers are
  // unchanged.
  const std::vector<unsigned char>* data = nullptr;
  std::size_t start = 0;
  std::size_t stride = 0;  // 0: tightly packed
};

AccessorBytes accessorBytes(const tinygltf::Model& model, const tinygltf::Accessor& accessor) {
  const auto* view = item(model.bufferViews, accessor.bufferView);
  if (!view) return {};
  const auto* buffer = item(model.buffers, view->buffer);
  if (!buffer) return {};
  return {&buffer->data, view->byteOffset + accessor.byteOffset, view->byteStride};
}

// Whether `count` elements of `bytes` each, `stride` apart from `start`, lie within `size`.
bool fits(std::size_t start, std::size_t count, std::size_t stride, std::size_t bytes,
          std::size_t size) {
  // Testing start first keeps the unsigned subtraction from wrapping below zero.
  if (count == 0 || stride == 0 || start > size || bytes > size - start) return false;
  // Dividing instead of multiplying means a huge count cannot overflow. The last element needs
  // only its own bytes, not a whole stride: with size 100, start 4, stride 12 and bytes 12, 84 /
  // 12 = 7, so 8 elements fit and 9 do not.
  return count - 1 <= (size - start - bytes) / stride;
}

// Reads an accessor as floats, `components` per element (normalised integers become 0..1).
std::vector<float> readFloats(const tinygltf::Model& model, int index, int components) {
  // Stays empty on any failure; a caller compares the size with what it expects.
  std::vector<float> out;
  const auto* accessor = item(model.accessors, index);
  if (!accessor) return out;
  const AccessorBytes bytes = accessorBytes(model, *accessor);
  const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor->type));
  const int size =
      tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor->componentType));
  if (!bytes.data || have <= 0 || size <= 0) return out;
  const auto element = static_cast<std::size_t>(have * size);
  const std::size_t stride = bytes.stride ? bytes.stride : element;
  // Must pass before the reserve below, so that a count from the file cannot ask for more memory
  // than its data justifies.
  if (!fits(bytes.start, accessor->count, stride, element, bytes.data->size())) return out;
  out.reserve(accessor->count * static_cast<std::size_t>(components));
  for (std::size_t i = 0; i < accessor->count; ++i) {
    const unsigned char* first = bytes.data->data() + bytes.start + i * stride;
    for (int c = 0; c < components; ++c) {
      // Components the file lacks read as 0, except the fourth, which reads as 1: an RGB colour
      // becomes opaque RGBA.
      float value = c == 3 ? 1.0f : 0.0f;
      if (c < have) {
        const unsigned char* p = first + c * size;
        switch (accessor->componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT:
            // Copied rather than cast, because the offsets come from the file and need not be
            // aligned for a float.
            std::memcpy(&value, p, 4);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            value = *p / 255.0f;
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            value = v / 65535.0f;
            break;
          }
          default:
            break;
        }
      }
      out.push_back(value);
    }
  }
  return out;
}

// Indices are unsigned integers of 1, 2 or 4 bytes, packed; none when any is not a vertex.
std::vector<std::uint32_t> readIndices(const tinygltf::Model& model, int index,
                                       std::size_t vertices) {
  std::vector<std::uint32_t> out;
  if (index < 0) {
    // A primitive without indices uses its vertices in order, so three vertices give 0, 1, 2.
    for (std::uint32_t i = 0; i < vertices; ++i)
      out.push_back(i);
    return out;
  }
  const auto* accessor = item(model.accessors, index);
  if (!accessor) return out;
  const AccessorBytes bytes = accessorBytes(model, *accessor);
  if (!bytes.data) return out;
  std::size_t size = 0;
  switch (accessor->componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      size = 1;
      break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      size = 2;
      break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      size = 4;
      break;
    default:
      return out;
  }
  if (!fits(bytes.start, accessor->count, size, size, bytes.data->size())) return out;
  for (std::size_t i = 0; i < accessor->count; ++i) {
    const unsigned char* p = bytes.data->data() + bytes.start + i * size;
    std::uint32_t value = 0;
    // Fills the low bytes of a zeroed value, which widens glTF's little-endian indices on a
    // little-endian machine: bytes 05 01 become 261.
    std::memcpy(&value, p, size);
    // One bad index drops the whole list. movingTriangles() looks vertices up without a range
    // check and relies on this.
    if (value >= vertices) return {};
    out.push_back(value);
  }
  return out;
}

// tinygltf 2.7 hands the picture decoder a buffer view's bytes without checking that the view
// lies within its buffer, and stb cannot decode every JPEG safely; this decoder checks both
// first. `model` is the one being read.
bool loadPicture(tinygltf::Image* picture, int index, std::string* error, std::string* warning,
                 int width, int height, const unsigned char* bytes, int size, void* model) {
  const auto& read = *static_cast<const tinygltf::Model*>(model);
  // Pictures that do not come from a buffer view skip this test; their bytes were not cut out of a
  // buffer.
  if (const auto* view = item(read.bufferViews, picture->bufferView)) {
    const auto* buffer = item(read.buffers, view->buffer);
    // The offset is compared first, so that the subtraction in the length test cannot wrap.
    if (!buffer || view->byteOffset > buffer->data.size() ||
        view->byteLength > buffer->data.size() - view->byteOffset) {
      *error += "image " + std::to_string(index) + " lies past the end of its buffer";
      return false;
    }
  }
  if (size < 0 || !engine::jpegTablesFit(
                      {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)})) {
    *error += "image " + std::to_string(index) + " is a JPEG with a broken Huffman table";
    return false;
  }
  // The last argument is null because tinygltf's own decoder would read a pointer there as its
  // options, not as the model.
  return tinygltf::LoadImageData(picture, index, error, warning, width, height, bytes, size,
                                 nullptr);
}

// The triangles with a corner that some morph target moves.
std::vector<std::uint32_t> movingTriangles(const Mesh::Primitive& primitive,
                                           const std::vector<std::uint32_t>& indices) {
  // One flag per vertex, set if any target has a nonzero offset on any axis.
  std::vector<bool> moves(primitive.positions.size() / 3, false);
  for (const std::vector<float>& delta : primitive.targets) {
    for (std::size_t i = 0; i < delta.size() && i / 3 < moves.size(); ++i) {
      // Three floats belong to one vertex: offset 7 is the y of vertex 2.
      if (delta[i] != 0) moves[i / 3] = true;
    }
  }
  std::vector<std::uint32_t> moving;
  // Steps through whole triangles and ignores one or two indices left over at the end. The
  // triangles found keep their order.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const auto first = indices.begin() + static_cast<std::ptrdiff_t>(t);
    if (std::any_of(first, first + 3, [&moves](std::uint32_t v) { return moves[v]; }))
      moving.insert(moving.end(), first, first + 3);
  }
  return moving;
}

}  // namespace

engine::Result<std::unique_ptr<Mesh>> Mesh::load(const std::filesystem::path& file) {
  // The whole file is read before any GL object exists, so a failed read has nothing to release.
  ENGINE_TRY_ASSIGN(std::vector<Part> parts, read(file));
  std::unique_ptr<Mesh> mesh(new Mesh());
  for (Part& part : parts) {
    // Upload comes before the move, because it writes the GL names and index counts into the
    // primitive that the mesh then keeps.
    mesh->upload(part.primitive, part.attributes, part.indices);
    mesh->primitives_.push_back(std::move(part.primitive));
  }
  return mesh;
}

engine::Result<std::vector<Mesh::Part>> Mesh::read(const std::filesystem::path& file) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  // The loader runs during the load below and gets the model while it is being filled; the model
  // has to outlive that call.
  loader.SetImageLoader(loadPicture, &model);
  std::string error;
  std::string warning;
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, file.string())
                         : loader.LoadASCIIFromFile(&model, &error, &warning, file.string());
  if (!ok) {
    for (char& c : error) {
      if (c == '\n') c = ' ';
    }
    return engine::Error{"mesh cannot be read: " + file.string() + ": " + error};
  }
  std::vector<Part> parts;
  // Each node once: glTF's nodes form trees, and a file whose children lead back to a node
  // would otherwise be walked for ever.
  std::vector<bool> visited(model.nodes.size(), false);
  // A std::function, because the lambda calls itself for the children. Each call receives the
  // parent's world matrix and passes on its own.
  std::function<void(int, const Matrix&)> visit = [&](int nodeIndex, const Matrix& parent) {
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(model.nodes.size())) return;
    if (visited[static_cast<std::size_t>(nodeIndex)]) return;
    // Marked before the children are visited, so a child list that leads back here ends at once. A
    // node reachable by two paths keeps the place of the first.
    visited[static_cast<std::size_t>(nodeIndex)] = true;
    const auto& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
    const Matrix world = multiply(parent, nodeMatrix(node));
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size())) {
      for (const auto& source : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
        if (source.mode != TINYGLTF_MODE_TRIANGLES) continue;
        auto position = source.attributes.find("POSITION");
        if (position == source.attributes.end()) continue;
        Primitive primitive;
        std::vector<float> positions = readFloats(model, position->second, 3);
        const std::size_t count = positions.size() / 3;
        // An optional attribute counts only if it has a value for every vertex; otherwise it is
        // treated as absent, so the copies further down can index it by vertex.
        auto attribute = [&](const char* name, int components) {
          auto it = source.attributes.find(name);
          std::vector<float> values = it == source.attributes.end()
                                          ? std::vector<float>()
                                          : readFloats(model, it->second, components);
          if (values.size() != count * static_cast<std::size_t>(components)) values.clear();
          return values;
        };
        std::vector<float> normals = attribute("NORMAL", 3);
        std::vector<float> colors = attribute("COLOR_0", 4);
        std::vector<float> uvs = attribute("TEXCOORD_0", 2);
        std::vector<std::uint32_t> indices = readIndices(model, source.indices, count);
        if (count == 0 || indices.empty()) continue;
        // Baked into world space, then z flipped: glTF's right-handed frame into ours.
        enum class Kind { Point, Normal, Offset };
        // Points take the translation. Offsets do not, since they are differences between points,
        // and normals are also brought back to unit length. Under a translation of (1, 2, 3), the
        // point (0, 0, 1) becomes (1, 2, -4), but the offset (0, 0, 1) becomes (0, 0, -1).
        auto transform = [&](std::vector<float>& xyz, Kind kind) {
          for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
            double out[3];
            for (std::size_t r = 0; r < 3; ++r) {
              out[r] = world[r] * xyz[i] + world[4 + r] * xyz[i + 1] + world[8 + r] * xyz[i + 2] +
                       (kind == Kind::Point ? world[12 + r] : 0);
            }
            double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
            // A zero normal is divided by 1, which avoids NaN.
            const double divisor = kind == Kind::Normal && length > 0 ? length : 1;
            xyz[i] = static_cast<float>(out[0] / divisor);
            xyz[i + 1] = static_cast<float>(out[1] / divisor);
            xyz[i + 2] = static_cast<float>(-out[2] / divisor);
          }
        };
        transform(positions, Kind::Point);
        if (!normals.empty()) transform(normals, Kind::Normal);
        for (const auto& target : source.targets) {
          auto delta = target.find("POSITION");
          std::vector<float> offsets =
              delta == target.end() ? std::vector<float>() : readFloats(model, delta->second, 3);
          // A target without usable positions becomes all zeros instead of being left out. That
          // keeps target numbers in step with the weights, and gives morph() an offset for every
          // coordinate.
          if (offsets.size() != positions.size()) offsets.assign(positions.size(), 0.0f);
          transform(offsets, Kind::Offset);
          primitive.targets.push_back(std::move(offsets));
        }
        // Starts as zeros, so the x and y of a default normal and the uv of a vertex without one
        // need no writing.
        std::vector<float> attributes(count * kAttributeFloats);
        for (std::size_t i = 0; i < count; ++i) {
          float* a = &attributes[i * kAttributeFloats];
          if (!normals.empty()) {
            std::copy_n(&normals[i * 3], 3, a);
          } else {
            // The default normal is (0, 0, -1), towards a camera that looks along +z.
            a[2] = -1;
          }
          if (!colors.empty()) {
            std::copy_n(&colors[i * 4], 4, a + 3);
          } else {
            std::fill_n(a + 3, 4, 1.0f);
          }
          if (!uvs.empty()) std::copy_n(&uvs[i * 2], 2, a + 7);
        }
        // The indices stay as they are: the flip of z mirrors the triangles as our camera
        // mirrors the picture (x to the right, looking along +z), so a face turned to the
        // camera keeps glTF's counter-clockwise winding on the screen.
        if (source.material >= 0 && source.material < static_cast<int>(model.materials.size())) {
          const auto& material = model.materials[static_cast<std::size_t>(source.material)];
          primitive.materialName = material.name;
          primitive.doubleSided = material.doubleSided;
          const auto& factor = material.pbrMetallicRoughness.baseColorFactor;
          for (std::size_t c = 0; c < 4 && c < factor.size(); ++c)
            primitive.baseColor[c] = static_cast<float>(factor[c]);
          int textureIndex = material.pbrMetallicRoughness.baseColorTexture.index;
          if (textureIndex >= 0 && textureIndex < static_cast<int>(model.textures.size())) {
            int imageIndex = model.textures[static_cast<std::size_t>(textureIndex)].source;
            if (imageIndex >= 0 && imageIndex < static_cast<int>(model.images.size())) {
              const auto& picture = model.images[static_cast<std::size_t>(imageIndex)];
              // Image holds four 8-bit channels per pixel, so a picture in another layout, such as
              // 16 bits per channel, is not copied.
              if (picture.component == 4 && picture.bits == 8 && !picture.image.empty()) {
                primitive.baseTexture = Image(picture.width, picture.height);
                std::copy(picture.image.begin(), picture.image.end(), primitive.baseTexture.data());
              }
            }
          }
        }
        // Moved only now: the transforms and the size check of the targets above still needed
        // them.
        primitive.positions = std::move(positions);
        parts.push_back({std::move(primitive), std::move(attributes), std::move(indices)});
      }
    }
    // Children are visited even if this node has no mesh, since a node may serve only to place
    // others.
    for (int child : node.children)
      visit(child, world);
  };
  const Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (!model.scenes.empty()) {
    const auto* scene = item(model.scenes, model.defaultScene);
    // An invalid or absent default scene falls back to the first one in the file.
    for (int node : (scene ? *scene : model.scenes.front()).nodes)
      visit(node, identity);
  } else {
    // Without a scene, every tree from its root, so that a child keeps its parent's place.
    std::vector<bool> child(model.nodes.size(), false);
    for (const auto& node : model.nodes) {
      for (int c : node.children) {
        // Child indices come from the file, so each is checked before it marks a flag.
        if (item(model.nodes, c)) child[static_cast<std::size_t>(c)] = true;
      }
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
      if (!child[i]) visit(static_cast<int>(i), identity);
    }
  }
  if (parts.empty()) return engine::Error{"mesh has no triangles: " + file.string()};
  return parts;
}

// Builds a cube with side 1 centred on the origin. Its faces share no vertices, because each needs
// its own normal and uv: 6 faces with 4 vertices make 24 vertices and 36 indices.
std::unique_ptr<Mesh> Mesh::box() {
  std::unique_ptr<Mesh> mesh(new Mesh());
  Primitive primitive;
  primitive.materialName = "box";
  std::vector<float> attributes;
  std::vector<std::uint32_t> indices;
  // Faces by their outward normal; the one facing the camera (-z) carries the picture upright.
  const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (const auto& n : normals) {
    // Seen from outside the face, u points right and v points up. For the normal (0, 0, -1), u is
    // (1, 0, 0); for (1, 0, 0) it is (0, 0, 1).
    float u[3] = {n[2] != 0 ? -n[2] : 0, 0, n[0] != 0 ? n[0] : 0};
    float v[3] = {0, 1, 0};
    // On the top and bottom faces v cannot be the y axis, which is their normal, so u becomes x
    // and v runs along z.
    if (n[1] != 0) {
      u[0] = 1;
      u[2] = 0;
      v[1] = 0;
      v[2] = n[1];
    }
    const auto base = static_cast<std::uint32_t>(primitive.positions.size() / 3);
    // Counter-clockwise from the lower left, matching the winding of loaded meshes. On the front
    // face the first corner lands at (-0.5, -0.5, -0.5) with uv (0, 1), the bottom of a picture
    // whose rows start at the top.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      for (int k = 0; k < 3; ++k)
        primitive.positions.push_back(0.5f * (n[k] + c[0] * u[k] + c[1] * v[k]));
      attributes.insert(attributes.end(),
                        {n[0], n[1], n[2], 1, 1, 1, 1, (c[0] + 1) / 2, (1 - c[1]) / 2});
    }
    // Two triangles share the diagonal from base to base + 2; the second face has base 4 and uses
    // 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->upload(primitive, attributes, indices);
  mesh->primitives_.push_back(std::move(primitive));
  return mesh;
}

// Creates the GL objects and stores their names in the primitive. Positions get a buffer of their
// own so that morph() can rewrite them without touching normals, colours and uvs.
void Mesh::upload(Primitive& primitive, const std::vector<float>& attributes,
                  const std::vector<std::uint32_t>& indices) {
  glGenVertexArrays(1, &primitive.vertexArray);
  glGenBuffers(1, &primitive.positionBuffer);
  glGenBuffers(1, &primitive.attributeBuffer);
  glGenBuffers(1, &primitive.indexBuffer);
  // Bound first, because the vertex array records the attribute layout and the index buffer set
  // while it is bound.
  glBindVertexArray(primitive.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, primitive.positionBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(primitive.positions.size() * sizeof(float)),
               primitive.positions.data(),
               primitive.targets.empty() ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, primitive.attributeBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(attributes.size() * sizeof(float)),
               attributes.data(), GL_STATIC_DRAW);
  // 36 bytes per vertex: the normal at byte 0, the colour at 12 and the uv at 28.
  const auto stride = static_cast<GLsizei>(kAttributeFloats * sizeof(float));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(7 * sizeof(float)));
  // The index buffer holds every triangle and then a second copy of the moving ones, so either set
  // can be drawn as one range. With 300 indices in full, the moving ones start at byte 1200.
  std::vector<std::uint32_t> all = indices;
  const std::vector<std::uint32_t> moving = movingTriangles(primitive, indices);
  all.insert(all.end(), moving.begin(), moving.end());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, primitive.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)),
               all.data(), GL_STATIC_DRAW);
  // Unbound only after the index buffer is attached, so that later index buffer bindings do not
  // change this vertex array.
  glBindVertexArray(0);
  primitive.indexCount = static_cast<GLsizei>(indices.size());
  primitive.movingIndexCount = static_cast<GLsizei>(moving.size());
  // The texture is made only if the file supplied a picture that read() accepted.
  if (!primitive.baseTexture.empty()) primitive.texture = uploadTexture(primitive.baseTexture);
}

// The mesh owns the GL objects of its primitives; a Primitive copied elsewhere would hold dead
// names after this.
Mesh::~Mesh() {
  for (Primitive& p : primitives_) {
    glDeleteVertexArrays(1, &p.vertexArray);
    glDeleteBuffers(1, &p.positionBuffer);
    glDeleteBuffers(1, &p.attributeBuffer);
    glDeleteBuffers(1, &p.indexBuffer);
    if (p.texture) glDeleteTextures(1, &p.texture);
  }
}

// Primitives may differ in their number of targets, so this is the largest; morph() ignores
// weights beyond a primitive's own count.
int Mesh::targetCount() const {
  std::size_t count = 0;
  for (const Primitive& p : primitives_)
    count = std::max(count, p.targets.size());
  return static_cast<int>(count);
}

void Mesh::morph(Primitive& primitive, const std::vector<float>& weights) {
  if (primitive.targets.empty()) return;
  // Starts from the rest positions on each call, so weights do not add up from one call to the
  // next, and all-zero weights restore the original shape.
  scratch_ = primitive.positions;
  for (std::size_t t = 0; t < primitive.targets.size() && t < weights.size(); ++t) {
    // Weights are percentages: 50 applies half of each offset, so an offset of 0.2 moves the
    // coordinate by 0.1.
    const float w = weights[t] / 100.0f;
    if (w == 0) continue;
    const std::vector<float>& delta = primitive.targets[t];
    for (std::size_t i = 0; i < scratch_.size(); ++i)
      scratch_[i] += w * delta[i];
  }
  glBindBuffer(GL_ARRAY_BUFFER, primitive.positionBuffer);
  // Overwrites the buffer at the size upload() gave it; the number of positions must not change
  // after that.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                  scratch_.data());
}

std::array<float, 6> Mesh::bounds() const {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Least x, y, z and then greatest x, y, z. The infinities lose to the first finite coordinate;
  // with no positions they remain, leaving each minimum above its maximum. Only rest positions
  // count, so a morphed shape can reach outside.
  std::array<float, 6> b{inf, inf, inf, -inf, -inf, -inf};
  for (const Primitive& p : primitives_) {
    for (std::size_t i = 0; i + 2 < p.positions.size(); i += 3) {
      for (int k = 0; k < 3; ++k) {
        b[static_cast<std::size_t>(k)] =
            std::min(b[static_cast<std::size_t>(k)], p.positions[i + static_cast<std::size_t>(k)]);
        b[static_cast<std::size_t>(k + 3)] = std::max(b[static_cast<std::size_t>(k + 3)],
                                                      p.positions[i + static_cast<std::size_t>(k)]);
      }
    }
  }
  return b;
}

}  // namespace render
