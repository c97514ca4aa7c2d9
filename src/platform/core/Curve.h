#pragma once
// A keyframed curve of one value, evaluated with cubic Hermite segments.
#include <vector>

namespace eng {

enum class CurveWrap : int { Hold = 0, Repeat = 1, PingPong = 2 };

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

struct Curve {
  std::vector<CurveKey> keys;
  CurveWrap preWrap = CurveWrap::Hold;
  CurveWrap postWrap = CurveWrap::Hold;

  float Evaluate(float t) const;
  float Duration() const { return keys.empty() ? 0.0f : keys.back().time - keys.front().time; }
  static Curve Linear(float t0, float v0, float t1, float v1);
};

}  // namespace eng
