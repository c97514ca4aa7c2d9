/*
 * Checks the readers for SVG path data, transform lists and colours on short texts with known
 * results, and what they say about bad ones. Lines, quadratics and arcs come out as cubic curves
 * too, so the two helpers can walk a subpath's points in threes. Each reader returns false and
 * fills an error text when it can't read its input; otherwise the result is in the output
 * arguments.
 */
#include "platform/spline/SvgPath.h"

#include <gtest/gtest.h>

namespace {

using eng::vec2;

// Point t of cubic segment `seg` of a subpath.
vec2 At(const eng::SvgSubpath& s, size_t seg, float t) {
  // Neighbouring segments share a point: segment 0 uses points 0 to 3, segment 1 points 3 to 6.
  // The caller must keep 3 * seg + 3 inside the list.
  const vec2 &a = s.points[3 * seg], &b = s.points[3 * seg + 1], &c = s.points[3 * seg + 2],
             &d = s.points[3 * seg + 3];
  const float u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Picks the points the curve passes through and leaves out the handles: of seven points it takes
// 0, 3 and 6.
std::vector<vec2> Anchors(const eng::SvgSubpath& s) {
  std::vector<vec2> out;
  for (size_t i = 0; i < s.points.size(); i += 3) out.push_back(s.points[i]);
  return out;
}

TEST(SvgPathData, CommandsGiveTheirPoints) {
  // More pairs after a moveto draw lines, relative ones after a small m: "m1 1 2 0 0 2" goes to
  // (3, 1) and (3, 3). Numbers may touch, so "1.5.5" is 1.5 and 0.5. An arc flag is a single
  // digit, so "1020" in the last case reads as flags 1 and 0, then 20. Closing adds the start as a
  // last anchor unless the path is already there.
  struct Case {
    const char* d;
    std::vector<vec2> anchors;
    bool closed = false;
  } cases[] = {
      {"M 10 20 L 30 40", {{10, 20}, {30, 40}}},
      {"m 10 20 l 5 5 5 5", {{10, 20}, {15, 25}, {20, 30}}},
      {"M0,0 10,0 10,10", {{0, 0}, {10, 0}, {10, 10}}},
      {"m1 1 2 0 0 2", {{1, 1}, {3, 1}, {3, 3}}},
      {"M 0 0 H 10 V 10 h -5 v -5", {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 5}}},
      {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", {{0, 0}, {10, 0}, {20, 0}}},
      {"M 0 0 c 0 10 10 10 10 0 s 10 -10 10 0", {{0, 0}, {10, 0}, {20, 0}}},
      {"M 0 0 Q 5 10 10 0 T 20 0", {{0, 0}, {10, 0}, {20, 0}}},
      {"M 0 0 L 10 0 L 10 10 Z", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true},
      {"M 0 0 L 10 0 L 0 0 z", {{0, 0}, {10, 0}, {0, 0}}, true},
      {"M1.5.5L-2-3", {{1.5f, 0.5f}, {-2, -3}}},
      {"M1e1 2E-1 L+3 4", {{10, 0.2f}, {3, 4}}},
      {"M0 0a5 5 0 1020 0", {{0, 0}, {10, 10}, {20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    std::vector<eng::SvgSubpath> out;
    std::string err;
    ASSERT_TRUE(eng::ParseSvgPathData(c.d, out, err)) << err;
    // Must stop the case when it fails, since out[0] is read next.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].closed, c.closed);
    const auto a = Anchors(out[0]);
    ASSERT_EQ(a.size(), c.anchors.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, c.anchors[i].x, 1e-3f) << "anchor " << i;
      EXPECT_NEAR(a[i].y, c.anchors[i].y, 1e-3f) << "anchor " << i;
    }
  }
}

TEST(SvgPathData, SmoothCurvesReflectTheLastControlPoint) {
  std::vector<eng::SvgSubpath> out;
  std::string err;
  // Point 4 is the first handle of the second segment, the one S leaves out of the text.
  ASSERT_TRUE(eng::ParseSvgPathData("M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", out, err));
  EXPECT_EQ(out[0].points[4], vec2(10, -10));  // reflection of (10, 10) about (10, 0)
  out.clear();
  // T after Q: control (15, -10); the quadratic's middle is half way to it.
  ASSERT_TRUE(eng::ParseSvgPathData("M 0 0 Q 5 10 10 0 T 20 0", out, err));
  // The middle of a quadratic weighs its start, control and end as 1, 2, 1: y = (0 + 2 * -10 + 0)
  // / 4 = -5 and x = (10 + 30 + 20) / 4 = 15.
  const vec2 mid = At(out[0], 1, 0.5f);
  EXPECT_NEAR(mid.x, 15, 1e-4f);
  EXPECT_NEAR(mid.y, -5, 1e-4f);
  out.clear();
  // S without a curve before it uses the current point.
  ASSERT_TRUE(eng::ParseSvgPathData("M 0 0 L 5 0 S 10 5 10 0", out, err));
  EXPECT_EQ(out[0].points[4], vec2(5, 0));
}

TEST(SvgPathData, ArcsBecomeCubicsOnTheRightCircle) {
  // Two ends and a radius fit more than one arc, so the centre and radius alone can't show that
  // the flags were obeyed. In the third case the ends are 20 apart, which needs a radius of at
  // least 10, so 5 grows to 10.
  struct Case {
    const char* d;
    vec2 centre;
    float radius;
    vec2 through;  // a point the arc passes, telling the side
  } cases[] = {
      {"M 0 0 A 10 10 0 0 1 20 0", {10, 0}, 10, {10, -10}},
      {"M 0 0 A 10 10 0 0 0 20 0", {10, 0}, 10, {10, 10}},
      {"M 0 0 a 5 5 0 0 0 20 0", {10, 0}, 10, {10, 10}},      // radius too small: scaled up
      {"M 0 0 A 10 10 0 1 0 10 10", {0, 10}, 10, {-10, 10}},  // large arc: three quarters
      {"M 0 0 A 10 10 0 0 1 10 10", {0, 10}, 10, {7.0710678f, 2.9289322f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    std::vector<eng::SvgSubpath> out;
    std::string err;
    ASSERT_TRUE(eng::ParseSvgPathData(c.d, out, err)) << err;
    float closest = 1e9f;
    // Adding 3 to s, not taking 3 from the size, keeps a short list from wrapping the unsigned
    // number.
    for (size_t s = 0; s + 3 < out[0].points.size(); s += 3)
      for (int k = 0; k <= 32; ++k) {
        const vec2 p = At(out[0], s / 3, k / 32.0f);
        EXPECT_NEAR(glm::length(p - c.centre), c.radius, c.radius * 0.002f);
        closest = std::min(closest, glm::length(p - c.through));
      }
    // Samples on a quarter arc of radius 10 are about 0.5 apart, so this limit is met only by a
    // point that falls almost on a sample, such as an end or the middle of a cubic. Keep that in
    // mind when adding cases.
    EXPECT_LT(closest, 0.05f);
  }
}

TEST(SvgPathData, SeveralSubpathsAndZeroRadiusArcs) {
  std::vector<eng::SvgSubpath> out;
  std::string err;
  ASSERT_TRUE(eng::ParseSvgPathData("M0 0 L1 0 Z L 0 5 M 9 9 A 0 3 0 0 1 12 9", out, err)) << err;
  // The second subpath has no moveto of its own; the L after Z opens it.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].closed);
  EXPECT_EQ(out[1].points.front(), vec2(0, 0));  // drawing on after Z starts at the subpath's start
  EXPECT_EQ(out[2].points.back(), vec2(12, 9));  // a zero radius arc is a line
}

TEST(SvgPathData, MalformedDataSaysWhatAndWhere) {
  // Offsets count from 0: the X in "M 1 2 X 3 4" is at 6, and the lone minus in "M 1 2 L 3 -" at
  // 10.
  struct Case {
    const char* d;
    const char* message;
  } cases[] = {
      {"L 1 2", "must start with a moveto"},
      {"M 1 2 X 3 4", "unknown command 'X' at offset 6"},
      {"M 1 2 L 3", "missing numbers for command 'L'"},
      {"M 1 2 L 3 -", "bad number at offset 10"},
      {"M 0 0 A 1 1 0 2 0 3 3", "bad arc flag"},
      {"M 0 0 Z 3", "numbers after a closepath"},
      {"M 0 0 L 1 1 #", "unexpected character '#'"},
      {"", "empty path data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    std::vector<eng::SvgSubpath> out;
    std::string err;
    EXPECT_FALSE(eng::ParseSvgPathData(c.d, out, err));
    // Looks for a part of the message, so the wording round it may change.
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(SvgTransform, ListsComposeLeftToRight) {
  // The rightmost entry acts on the point first. In the first case (1, 1) is scaled to (2, 2) and
  // then moved to (12, 22); the other way round it is moved to (11, 21) and then scaled to (22,
  // 42). Rotating about (10, 10) turns the offset (10, 0) into (0, 10), which gives (10, 20).
  struct Case {
    const char* t;
    vec2 in, out;
  } cases[] = {
      {"translate(10 20) scale(2)", {1, 1}, {12, 22}},
      {"scale(2) translate(10 20)", {1, 1}, {22, 42}},
      {"translate(5)", {1, 1}, {6, 1}},
      {"scale(2, 3)", {1, 1}, {2, 3}},
      {"rotate(90)", {1, 0}, {0, 1}},
      {"rotate(90 10 10)", {20, 10}, {10, 20}},
      {"matrix(1 0 0 1 5 6)", {1, 1}, {6, 7}},
      {"matrix(0,1,-1,0,0,0)", {1, 0}, {0, 1}},
      {"skewX(45)", {0, 1}, {1, 1}},
      {"skewY(45)", {1, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    eng::Affine2 m;
    std::string err;
    ASSERT_TRUE(eng::ParseSvgTransform(c.t, m, err)) << err;
    const vec2 p = m.Apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-4f);
    EXPECT_NEAR(p.y, c.out.y, 1e-4f);
  }
  // An unknown name, a missing bracket, a rotation with two numbers where one or three are read,
  // and a word in place of a number.
  for (const char* bad : {"spin(3)", "translate(1 2", "rotate(1 2)", "scale(x)"}) {
    eng::Affine2 m;
    std::string err;
    EXPECT_FALSE(eng::ParseSvgTransform(bad, m, err)) << bad;
    EXPECT_FALSE(err.empty());
  }
}

TEST(SvgColor, FormatsAndErrors) {
  // A short hex digit counts twice, so "#fff" is full white. Spaces round the text are allowed,
  // and 51 of 255 is 0.2.
  struct Case {
    const char* text;
    eng::Color colour;
    bool none = false;
  } cases[] = {
      {"#fff", {1, 1, 1}},
      {"#E8434F", {0xE8 / 255.0f, 0x43 / 255.0f, 0x4F / 255.0f}},
      {" rgb(255, 0, 51) ", {1, 0, 0.2f}},
      {"rgb(100%,50%,0%)", {1, 0.5f, 0}},
      {"orange", {1, 165 / 255.0f, 0}},
      {"none", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::Color got;
    bool none = false;
    std::string err;
    ASSERT_TRUE(eng::ParseSvgColor(c.text, got, none, err)) << err;
    EXPECT_EQ(none, c.none);
    // "none" is reported by its flag, so the colour is not looked at.
    if (!c.none) {
      EXPECT_NEAR(got.r, c.colour.r, 1e-3f);
      EXPECT_NEAR(got.g, c.colour.g, 1e-3f);
      EXPECT_NEAR(got.b, c.colour.b, 1e-3f);
    }
  }
  // Wrong number or kind of hex digits, forms that aren't read, an unknown name and a missing
  // channel all end in the same message.
  for (const char* bad : {"#12", "#GGGGGG", "hsl(0, 0%, 0%)", "blurple", "rgb(1,2)", "url(#g)"}) {
    eng::Color got;
    bool none;
    std::string err;
    EXPECT_FALSE(eng::ParseSvgColor(bad, got, none, err)) << bad;
    EXPECT_NE(err.find("unknown colour format"), std::string::npos) << err;
  }
}

}  // namespace
