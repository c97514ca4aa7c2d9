// The fill's outline: the grid must give the answers of a look at every edge.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/BatterFill.h"

namespace {

using eng::vec2;

// FillOutline's Inside is compared with a plain crossing count over all edges, and its NearEdge
// with its own EdgeDistance, on generated and degenerate outlines. The count follows a ray from q
// towards larger x and flips at each edge it crosses, the first edge joining the last point to the
// first. Comparing y with > on both ends counts a shared corner once and rules out a division by
// zero on level edges. An empty outline gives false, and EdgeDistance is checked separately
// against known distances.
bool PlainInside(const std::vector<vec2>& p, vec2 q) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].y > q.y) != (p[j].y > q.y) &&
        q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  return in;
}

// The wobble makes five lobes: r 1.2 with wobble 0.4 runs between 0.72 and 1.68. The angle stops
// one step short of a full turn, so the first point is not repeated.
std::vector<vec2> Ring(int n, float r, float wobble = 0, vec2 at = vec2(0)) {
  std::vector<vec2> p;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    const float k = r * (1 + wobble * std::sin(5 * a));
    p.push_back(at + vec2(k * std::cos(a), k * std::sin(a)));
  }
  return p;
}

// A "U" sampled like a line (points 0.05 apart), its hollow outside the shape.
std::vector<vec2> U() {
  const std::vector<vec2> corners = {{-2, -1},      {2, -1},        {2, 1},     {1.4f, 1},
                                     {1.4f, -0.4f}, {-1.4f, -0.4f}, {-1.4f, 1}, {-2, 1}};
  std::vector<vec2> p;
  for (size_t c = 0; c < corners.size(); ++c) {
    const vec2 a = corners[c], b = corners[(c + 1) % corners.size()];
    // At least one step, so a short side still gives its corner and the division below is valid.
    // Each side leaves out its end, which the next side adds.
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.05f));
    for (int s = 0; s < steps; ++s)
      p.push_back(glm::mix(a, b, static_cast<float>(s) / static_cast<float>(steps)));
  }
  return p;
}

TEST(FillOutline, AnswersAsEveryEdgeWouldOnManyOutlines) {
  const struct Case {
    const char* name;
    std::vector<vec2> points;
    float minCell;
  } cases[] = {
      {"circle of a thousand points", Ring(1000, 1.5f), 0.144f},
      {"wobbly star, off the origin", Ring(400, 1.2f, 0.4f, vec2(3, -7)), 0.144f},
      {"U with its hollow", U(), 0.144f},
      {"wider than 128 cells", Ring(300, 40.0f, 0.2f), 0.144f},
      {"smaller than a cell", Ring(12, 0.05f), 0.144f},
      {"long thin sliver", {{0, 0}, {6, 0.02f}, {6, 0.05f}, {0, 0.03f}}, 0.144f},
      {"one long edge and short ones", {{-3, 0}, {3, 0}, {3, 0.1f}, {2.9f, 0.2f}, {-3, 0.2f}}, 0.144f},
      {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, 0.144f},
      {"repeated points", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}, 0.144f},
      {"a single point", {{0.5f, 0.5f}}, 0.144f},
  };
  for (const Case& c : cases) {
    const FillOutline outline(c.points, c.minCell);
    vec2 lo = c.points.front(), hi = lo;
    for (const vec2& p : c.points) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // Points over the outline's box and a margin round it, on and off the
    // points themselves, at limits below and beyond a cell.
    const vec2 margin = (hi - lo) * 0.2f + vec2(0.3f);
    int inside = 0, near = 0, probes = 0;
    for (int y = 0; y <= 60; ++y)
      for (int x = 0; x <= 60; ++x) {
        // 61 by 61 probes, both borders included. The fixed 0.3 in the margin spreads them even
        // round a single point, whose box has no size.
        const vec2 q = glm::mix(lo - margin, hi + margin, vec2(x, y) / 60.0f);
        const bool in = PlainInside(c.points, q);
        ASSERT_EQ(outline.Inside(q), in) << c.name << " at " << q.x << ", " << q.y;
        inside += in;
        const float d = outline.EdgeDistance(q);
        for (const float limit : {0.01f, 0.144f, 0.5f}) {
          ASSERT_EQ(outline.NearEdge(q, limit), d < limit)
              << c.name << " at " << q.x << ", " << q.y << " within " << limit;
          near += d < limit;
          ++probes;
        }
      }
    // The points lie on the outline itself, where either answer to Inside could be right, so the
    // plain count decides. Their distance is 0, so even the smallest limit must find them near.
    for (const vec2& p : c.points) {
      EXPECT_EQ(outline.Inside(p), PlainInside(c.points, p)) << c.name;
      EXPECT_TRUE(outline.NearEdge(p, 0.01f)) << c.name;
    }
    // The probes must see both answers of each question on a real shape.
    if (c.points.size() > 8) {
      // Only outlines with more than 8 points, since a line or a sliver may have no probe inside.
      // The ring of radius 0.05 still has some: its probes are about 0.012 apart.
      EXPECT_GT(inside, 0) << c.name;
      EXPECT_GT(near, 0) << c.name;
      EXPECT_LT(near, probes) << c.name;
    }
  }
}

TEST(FillOutline, DistanceToTheNearestEdge) {
  const FillOutline square({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0.144f);
  const struct {
    vec2 q;
    // The distance has no sign: (1, 1) inside and (3, 1) outside both give 1. (3, 3) is nearest to
    // a corner, hence the root of 2.
    float distance;
  } cases[] = {{{1, 1}, 1}, {{0.5f, 1}, 0.5f}, {{3, 1}, 1}, {{3, 3}, std::sqrt(2.0f)}, {{2, 0.5f}, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(square.EdgeDistance(c.q), c.distance, 1e-5f) << c.q.x << ", " << c.q.y;
}

}  // namespace
