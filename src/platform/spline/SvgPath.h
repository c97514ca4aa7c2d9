#pragma once
// The pieces of SVG that drawings use: path data (every command, turned into
// cubic Bezier segments), transform lists and colours.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// A 2D affine map [a c e; b d f], as SVG writes matrix(a b c d e f).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  vec2 Apply(const vec2& p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // (this * o)(p) = this(o(p)).
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
};

// One subpath as cubic segments: p0 c c p1 c c p2 ... (3n+1 points).
struct SvgSubpath {
  std::vector<vec2> points;
  bool closed = false;  // ended by Z (the closing segment is included)
};

// Parses path data. On failure `error` says what and where (character offset).
bool ParseSvgPathData(std::string_view d, std::vector<SvgSubpath>& out, std::string& error);
// Parses a transform list (translate, scale, rotate, matrix, skewX, skewY).
bool ParseSvgTransform(std::string_view s, Affine2& out, std::string& error);
// Parses "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages) and a few
// names; "none" sets isNone.
bool ParseSvgColor(std::string_view s, Color& out, bool& isNone, std::string& error);

}  // namespace eng
