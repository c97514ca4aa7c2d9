#pragma once
// Small maths the game's behaviours share.
#include <algorithm>

#include "platform/core/Math.h"

// t clipped to 0..1, as every "ease towards a target" step uses it.
inline float Clip01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// One step of easing `from` towards `to`: from + (to - from) * clip(dt * rate).
template <class T>
T EaseTowards(const T& from, const T& to, float dt, float rate) {
  return from + (to - from) * Clip01(dt * rate);
}

// Rotations ease as unit quaternions, normalised.
inline eng::quat EaseTowards(const eng::quat& from, const eng::quat& to, float dt, float rate) {
  return eng::Nlerp(from, to, Clip01(dt * rate));
}
inline eng::Color EaseTowards(const eng::Color& from, const eng::Color& to, float dt, float rate) {
  return eng::Lerp(from, to, Clip01(dt * rate));
}

// Colours this close count as equal, so an eased approach of a colour ends.
inline bool SameColor(const eng::Color& a, const eng::Color& b) {
  const eng::vec4 d = a.ToVec4() - b.ToVec4();
  return glm::dot(d, d) < 0.00001f * 0.00001f;
}
