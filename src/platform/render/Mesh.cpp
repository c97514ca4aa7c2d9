/*
 * Rebuilds smooth vertex normals from the index lists and measures the mesh, scanning its arrays
 * on each call.
 */
#include "platform/render/Mesh.h"

#include <limits>

namespace eng {

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), vec3(0.0f));
  for (auto& sm : submeshes)
    for (size_t i = 0; i + 2 < sm.size(); i += 3) {
      const uint32_t a = sm[i], b = sm[i + 1], c = sm[i + 2];
      if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
      // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more at
      // shared vertices.
      const vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  for (auto& n : normals) {
    const float l = glm::length(n);
    // Unused vertices and cancelled sums point up instead of dividing by zero.
    n = l > 1e-12f ? n / l : vec3(0, 1, 0);
  }
  MarkChanged();
}

vec3 Mesh::boundsMin() const {
  vec3 m(std::numeric_limits<float>::max());
  for (auto& p : positions) m = glm::min(m, p);
  // An empty mesh would otherwise return the huge starting value.
  return positions.empty() ? vec3(0.0f) : m;
}

vec3 Mesh::boundsMax() const {
  vec3 m(std::numeric_limits<float>::lowest());
  for (auto& p : positions) m = glm::max(m, p);
  return positions.empty() ? vec3(0.0f) : m;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (auto& sm : submeshes) n += sm.size() / 3;
  return n;
}

}  // namespace eng
