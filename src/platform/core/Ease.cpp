/*
 * Turns progress, clamped to 0..1, into an eased fraction with one closed formula per curve type.
 */
#include "platform/core/Ease.h"

#include <cmath>
#include <numbers>

namespace eng {

static float OutBounce(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    // Centres the parabola on this bounce, which dips to 0.75 and ends at 1: at t = 2/d, 7.5625 *
    // (0.5/2.75)^2 + 0.75 = 1.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float EaseValue(EaseType type, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::InBounce:
      return 1 - OutBounce(1 - t);
    case EaseType::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case EaseType::OutSine:
      return std::sin(t * std::numbers::pi_v<float> / 2);
  }
  return t;
}

}  // namespace eng
