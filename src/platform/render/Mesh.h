#pragma once
// A triangle mesh in memory, with one index list per material slot
// (submesh). The renderer uploads it again whenever version() moves on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FieldType.h"
#include "platform/core/Math.h"

namespace eng {

class Mesh {
 public:
  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;                     // empty: computed on upload
  std::vector<vec2> uvs;                         // optional
  std::vector<std::vector<uint32_t>> submeshes;  // triangles, three indices each

  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  void RecalculateNormals();
  // Axis-aligned bounds in the mesh's own space.
  vec3 boundsMin() const;
  vec3 boundsMax() const;
  size_t triangleCount() const;

  // Renderer-owned GPU state.
  uint32_t gpuId = 0;
  uint64_t gpuVersion = 0;

 private:
  uint64_t version_ = 1;
};

template <>
struct AssetTraits<Mesh> {
  static constexpr const char* kind = "Mesh";
};

}  // namespace eng
