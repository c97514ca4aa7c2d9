#pragma once
// Ease curves for tweens, and easing towards a target: X + (Y - X) * t with
// t = frame time * rate, clipped to 0..1.
#include <algorithm>

#include "platform/core/Math.h"

namespace eng {

enum class EaseType : int { Linear = 0, InBounce = 1, InOutQuad = 2, OutSine = 3 };

float EaseValue(EaseType type, float t);  // t in 0..1, result 0 at 0 and 1 at 1

namespace towards {
inline float Clip(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline float Step(float x, float y, float t) { return x + (y - x) * Clip(t); }
inline vec2 Step(const vec2& x, const vec2& y, float t) { return x + (y - x) * Clip(t); }
inline vec3 Step(const vec3& x, const vec3& y, float t) { return x + (y - x) * Clip(t); }
inline vec4 Step(const vec4& x, const vec4& y, float t) { return x + (y - x) * Clip(t); }
inline Color Step(const Color& x, const Color& y, float t) { return Lerp(x, y, Clip(t)); }
inline quat Step(const quat& x, const quat& y, float t) { return Nlerp(x, y, Clip(t)); }
}  // namespace towards

// One frame of easing `x` towards `y` at `rate` per second.
template <class T>
T EaseTowards(const T& x, const T& y, float deltaTime, float rate) {
  return towards::Step(x, y, deltaTime * rate);
}

}  // namespace eng
