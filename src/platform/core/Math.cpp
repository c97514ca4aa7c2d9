/*
 * Converts between Euler degrees and quaternions, blends rotations and builds one from a
 * direction. Both Euler functions must keep to the same Y * X * Z order to undo each other.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace eng {

quat EulerDegrees(const vec3& d) {
  const vec3 r = glm::radians(d);
  const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
  const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
  const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

vec3 ToEulerDegrees(const quat& qin) {
  const quat q = glm::normalize(qin);
  // Inverse of Y * X * Z.
  const mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[2][1] is row 1 column 2 = -sin(x).
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis; roll is set to
    // 0 and yaw carries both.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  vec3 deg = glm::degrees(vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0) deg[i] += 360.0f;
  return deg;
}

quat Nlerp(const quat& a, const quat& b, float t) {
  // q and -q are the same rotation; flipping b on a negative dot product takes the shorter arc.
  quat bb = glm::dot(a, b) < 0 ? -b : b;
  quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  const float len = glm::length(r);
  return len > 1e-8f ? r / len : a;
}

quat LookRotation(const vec3& forward, const vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-8f) return Identity();
  vec3 f = forward / len;
  vec3 r = glm::cross(up, f);
  // An `up` parallel to forward gives no right axis, so another is used: Y, or X when forward is
  // itself nearly vertical.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? vec3(0, 1, 0) : vec3(1, 0, 0), f);
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace eng
