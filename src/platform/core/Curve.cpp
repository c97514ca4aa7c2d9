/*
 * Evaluates a keyframed curve: a time outside the keys is first folded back into their span, then
 * the two keys around it are found and blended. Keys must be sorted by time, since the search is
 * binary and the span comes from the first and last key.
 */
#include "platform/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

static float Wrap(float t, float start, float end, CurveWrap mode) {
  const float len = end - start;
  if (len <= 0) return start;
  switch (mode) {
    case CurveWrap::Hold:
      return std::clamp(t, start, end);
    case CurveWrap::Repeat: {
      float u = std::fmod(t - start, len);
      // fmod keeps the sign of its dividend: with len 2, -0.5 stays -0.5 and becomes 1.5 here.
      if (u < 0) u += len;
      return start + u;
    }
    case CurveWrap::PingPong: {
      float u = std::fmod(t - start, 2 * len);
      if (u < 0) u += 2 * len;
      // The second half runs backwards: for keys spanning 0 to 2, t = 3 gives u = 3 and returns 1.
      return start + (u <= len ? u : 2 * len - u);
    }
  }
  return t;
}

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1) return keys[0].value;
  const float start = keys.front().time, end = keys.back().time;
  if (t < start) t = Wrap(t, start, end, preWrap);
  if (t > end) t = Wrap(t, start, end, postWrap);
  auto it =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
  if (it == keys.begin()) return keys.front().value;
  if (it == keys.end()) return keys.back().value;
  const CurveKey& a = *(it - 1);
  const CurveKey& b = *it;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt rescales them to the segment's 0..1 parameter.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  Curve c;
  c.keys = {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
  return c;
}

}  // namespace eng
