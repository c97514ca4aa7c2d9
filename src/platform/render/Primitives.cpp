#include "Primitives.h"

namespace eng {

namespace {
std::shared_ptr<Mesh> Cube() {
  auto m = std::make_shared<Mesh>();
  m->name = "cube";
  const vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<uint32_t> idx;
  for (const vec3& f : n) {
    const vec3 u = std::abs(f.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    const vec3 v = glm::cross(f, u);
    const uint32_t base = static_cast<uint32_t>(m->positions.size());
    const vec2 c[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const vec2& k : c) {
      m->positions.push_back(0.5f * (f + k.x * u + k.y * v));
      m->normals.push_back(f);
      m->uvs.push_back((k + 1.0f) * 0.5f);
    }
    // Counter-clockwise seen from outside.
    if (glm::dot(glm::cross(u, v), f) > 0)
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  m->submeshes.push_back(std::move(idx));
  return m;
}
}  // namespace

std::shared_ptr<Mesh> MakePrimitiveMesh(std::string_view kind) {
  if (kind == "cube") return Cube();
  return nullptr;
}

}  // namespace eng
