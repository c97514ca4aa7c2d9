#pragma once
// Coordinates: Y is up, the pan's drawing surface lies in the XZ plane, worlds
// stand side by side along X. glm's right-handed conventions; the forward of an
// object is its local +Z. Euler angles are degrees, applied Z, then X, then Y
// (roll, pitch, yaw), so a rotation read from content matches the editor's.
#ifndef GLM_FORCE_SILENT_WARNINGS
#define GLM_FORCE_SILENT_WARNINGS
#endif
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

using glm::mat3;
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  explicit Color(const vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Euler degrees (x pitch, y yaw, z roll) to a rotation, and back.
quat EulerDegrees(const vec3& degrees);
vec3 ToEulerDegrees(const quat& q);

inline quat Identity() { return quat(1, 0, 0, 0); }

// Equal bit for bit (0 and -0 differ, a NaN equals itself): a value written
// again with the same bits leaves everything computed from it as it was.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Normalised lerp along the shorter arc.
quat Nlerp(const quat& a, const quat& b, float t);

// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
quat LookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));

}  // namespace eng
