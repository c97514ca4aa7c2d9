/*
 * Checks the questions a spline path answers by distance: its length, the point, direction and
 * rotation at a distance, and the distance nearest to a given point. Expected values come from
 * lines and circles, whose answers are known, or from a slow scan of the path's segments. Control
 * points are given in the object's local space, while distances and answers are in world space,
 * after its transform. Edited control points count once the path is baked again, not before.
 */
#include "platform/spline/SplinePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/spline/SplineTypes.h"

namespace {

using eng::EndOfPathInstruction;
using eng::SplinePath;
using eng::vec3;

constexpr float kPi = 3.14159265358979f;

// Straight cubic from a to b.
std::vector<vec3> Line(vec3 a, vec3 b) { return {a, a + (b - a) / 3.0f, a + (b - a) * (2.0f / 3.0f), b}; }

// A circle in XZ from (r, 0, 0), four quarter arcs, closed.
std::vector<vec3> Circle(float r) {
  // With handles of this share of the radius, the middle of each cubic lies on the circle. For r =
  // 2 they are about 1.105 long.
  const float k = 0.5522847f * r;
  // Four segments share their end points, which makes 4 * 3 + 1 = 13 points, the last equal to the
  // first.
  return {{r, 0, 0},   {r, 0, k},   {k, 0, r},  {0, 0, r},  {-k, 0, r}, {-r, 0, k}, {-r, 0, 0},
          {-r, 0, -k}, {-k, 0, -r}, {0, 0, -r}, {k, 0, -r}, {r, 0, -k}, {r, 0, 0}};
}

struct SplinePathTest : ::testing::Test {
  eng::Engine engine;
  void SetUp() override { eng::RegisterPlatformTypes(); }
  // Puts each path on an object of its own, so a test can hold several at once. The scene keeps
  // them; the pointer is good while the fixture's engine lives.
  SplinePath* Make(std::vector<vec3> pts, bool closed = false) {
    auto* g = engine.scene().CreateGameObject("Path");
    auto* p = g->AddComponent<SplinePath>();
    p->SetBezierPoints(std::move(pts), closed);
    return p;
  }
};

TEST_F(SplinePathTest, LengthsOfLinesAndCirclesMatchTheExactValues) {
  struct Case {
    const char* name;
    std::vector<vec3> points;
    bool closed;
    float exact;
  } cases[] = {
      {"line", Line({0, 0, 0}, {3, 0, 4}), false, 5.0f},
      {"two lines",
       [] {
         auto a = Line({0, 0, 0}, {2, 0, 0});
         auto b = Line({2, 0, 0}, {2, 0, 3});
         // Skips the first point of b, which is already the last of a. The seven points left make
         // two segments; a doubled joint would shift the handles of the second.
         a.insert(a.end(), b.begin() + 1, b.end());
         return a;
       }(),
       false, 5.0f},
      {"circle r=2.5", Circle(2.5f), true, 2 * kPi * 2.5f},
      {"circle r=0.3", Circle(0.3f), true, 2 * kPi * 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplinePath* p = Make(c.points, c.closed);
    // Straight pieces between vertices cut the bends a little short, so the limit is a share of
    // the length: about 0.009 on the small circle of length 1.885.
    EXPECT_NEAR(p->length(), c.exact, c.exact * 0.005f);
    const auto& cum = p->cumulativeLengths();
    // One running length for each vertex, from 0 at the first to the whole length at the last.
    ASSERT_EQ(static_cast<int>(cum.size()), p->vertexCount());
    EXPECT_EQ(cum.front(), 0.0f);
    EXPECT_FLOAT_EQ(cum.back(), p->length());
    // Even spacing near the asked 0.05.
    for (size_t i = 1; i < cum.size(); ++i) {
      // A length is seldom a whole number of 0.05 steps. The small circle needs 37.7 of them; 38
      // even pieces would be 0.0496 each, well inside the limit.
      EXPECT_NEAR(cum[i] - cum[i - 1], 0.05f, 0.01f) << "at vertex " << i;
    }
    // Half way along a circle is the point opposite its start.
    if (c.closed) {
      const vec3 half = p->GetPointAtDistance(p->length() / 2);
      EXPECT_NEAR(half.x, -c.points[0].x, 1e-3f);
      EXPECT_NEAR(half.z, 0, 1e-3f);
    }
  }
}

TEST_F(SplinePathTest, EndOfPathInstructionsMapDistancesOutsideThePath) {
  SplinePath* p = Make(Line({0, 0, 0}, {10, 0, 0}));
  // On a path of length 10, Loop wraps round, so -1 gives 9 and 25 gives 5, yet exactly 10 stays
  // at the end and doesn't jump to 0. Reverse goes there and back every 20: 11 gives 20 - 11 = 9,
  // and 25 is 5 into the second round. Stop holds at the nearer end.
  struct Case {
    EndOfPathInstruction end;
    float distance;
    float expectedX;
  } cases[] = {
      {EndOfPathInstruction::Loop, -1, 9},     {EndOfPathInstruction::Loop, 0, 0},
      {EndOfPathInstruction::Loop, 4, 4},      {EndOfPathInstruction::Loop, 10, 10},
      {EndOfPathInstruction::Loop, 11, 1},     {EndOfPathInstruction::Loop, 25, 5},
      {EndOfPathInstruction::Reverse, -1, 1},  {EndOfPathInstruction::Reverse, 0, 0},
      {EndOfPathInstruction::Reverse, 10, 10}, {EndOfPathInstruction::Reverse, 11, 9},
      {EndOfPathInstruction::Reverse, 25, 5},  {EndOfPathInstruction::Reverse, 21, 1},
      {EndOfPathInstruction::Stop, -1, 0},     {EndOfPathInstruction::Stop, 0, 0},
      {EndOfPathInstruction::Stop, 10, 10},    {EndOfPathInstruction::Stop, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "instruction " << static_cast<int>(c.end) << " at " << c.distance);
    const vec3 pt = p->GetPointAtDistance(c.distance, c.end);
    EXPECT_NEAR(pt.x, c.expectedX, 1e-4f);
    EXPECT_NEAR(pt.z, 0, 1e-5f);
    // Rotation: forward along the path, up along the surface normal.
    const eng::quat r = p->GetRotationAtDistance(c.distance, c.end);
    const vec3 f = r * vec3(0, 0, 1), u = r * vec3(0, 1, 0);
    // +X is expected in every case, also for Reverse at 11, where the point is on its way back:
    // the rotation follows the path's own direction, not the travel.
    EXPECT_NEAR(f.x, 1, 1e-4f);
    EXPECT_NEAR(u.y, 1, 1e-4f);
  }
}

TEST_F(SplinePathTest, RotationFollowsTheCurve) {
  SplinePath* p = Make(Circle(2), true);
  // A quarter of the way round, the circle heads towards -X.
  const vec3 f = p->GetRotationAtDistance(p->length() / 4) * vec3(0, 0, 1);
  EXPECT_NEAR(f.x, -1, 1e-2f);
  EXPECT_NEAR(f.z, 0, 1e-2f);
  // A closed path has one direction where it meets itself.
  const vec3 a = p->GetDirectionAtDistance(0), b = p->GetDirectionAtDistance(p->length());
  EXPECT_NEAR(glm::length(a - b), 0, 1e-3f);
  // Opened with the same points, its ends head as an open path's do.
  p->SetBezierPoints(Circle(2), false);
  const SplinePath* open = Make(Circle(2), false);
  // Compared exactly, since the same points take the same way through the code on both paths.
  EXPECT_EQ(p->GetDirectionAtDistance(0), open->GetDirectionAtDistance(0));
  // Makes sure the open and closed directions really differ here; otherwise the check before it
  // would prove nothing.
  EXPECT_NE(p->GetDirectionAtDistance(0), a);
}

TEST_F(SplinePathTest, QueriesFollowTheObjectsTransform) {
  SplinePath* p = Make(Line({0, 0, 0}, {4, 0, 0}));
  EXPECT_NEAR(p->GetPointAtDistance(2).x, 2, 1e-4f);  // cached in the first placement
  auto& t = p->gameObject()->transform();
  t.position(vec3(30, 1, 0));
  t.localEulerAngles(vec3(0, 90, 0));  // +X turns to -Z
  t.localScale(vec3(2));
  // Length is measured in world units: 4 at scale 2 is 8.
  EXPECT_NEAR(p->length(), 8, 1e-3f);
  // Half of 8 is the local point (2, 0, 0). Scaled it is (4, 0, 0), turned (0, 0, -4), and moved
  // (30, 1, -4).
  const vec3 mid = p->GetPointAtDistance(4);
  EXPECT_NEAR(mid.x, 30, 1e-3f);
  EXPECT_NEAR(mid.y, 1, 1e-3f);
  EXPECT_NEAR(mid.z, -4, 1e-3f);
  // The given point lies 1 beside the path and 6 along it, again in world units.
  EXPECT_NEAR(p->GetClosestDistanceAlongPath(vec3(31, 1, -6)), 6, 1e-3f);
  const vec3 f = p->GetRotationAtDistance(1) * vec3(0, 0, 1);
  EXPECT_NEAR(f.z, -1, 1e-4f);
  // The vertex list follows too, as one vertex at a time does.
  t.position(vec3(-5, 0, 2));
  const std::vector<vec3>& all = p->worldVertices();
  ASSERT_EQ(static_cast<int>(all.size()), p->vertexCount());
  // Compared exactly: the list and the single vertex must agree to the last bit, and both must
  // have noticed the move.
  for (int i = 0; i < p->vertexCount(); ++i) EXPECT_EQ(all[static_cast<size_t>(i)], p->GetVertex(i)) << i;
  EXPECT_NEAR(all.front().x, -5, 1e-4f);
}

TEST_F(SplinePathTest, ClosestDistanceOnLinesCirclesAndNearSelfPassingPaths) {
  SplinePath* line = Make(Line({0, 0, 0}, {10, 0, 0}));
  // Beside the path the answer is the foot of the perpendicular. Before the start and past the end
  // it stays at 0 and at 10.
  EXPECT_NEAR(line->GetClosestDistanceAlongPath(vec3(4, 2, 1)), 4, 1e-3f);
  EXPECT_NEAR(line->GetClosestDistanceAlongPath(vec3(-3, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(line->GetClosestDistanceAlongPath(vec3(14, 0, 3)), 10, 1e-4f);

  SplinePath* circle = Make(Circle(2), true);
  for (float angle : {0.3f, 1.7f, 3.0f, 4.5f}) {
    // The circle runs from +X towards +Z.
    const vec3 q(3 * std::cos(angle), 0, 3 * std::sin(angle));
    // The points lie outside, at radius 3, but the distance is measured on the circle of radius 2,
    // so it is the angle times 2.
    EXPECT_NEAR(circle->GetClosestDistanceAlongPath(q), angle * 2, 0.02f) << angle;
  }

  // A hairpin: out along z = 0, round, back along z = 0.3.
  std::vector<vec3> hp = Line({0, 0, 0}, {10, 0, 0});
  const float k = 0.5522847f * 0.15f;
  // Two quarter arcs of radius 0.15. The list goes on from the last point already in hp, so it
  // begins with a handle.
  const std::vector<vec3> turn = {{10 + k, 0, 0},         {10.15f, 0, 0.15f - k}, {10.15f, 0, 0.15f},
                                  {10.15f, 0, 0.15f + k}, {10 + k, 0, 0.3f},      {10, 0, 0.3f}};
  hp.insert(hp.end(), turn.begin(), turn.end());
  auto back = Line({10, 0, 0.3f}, {0, 0, 0.3f});
  hp.insert(hp.end(), back.begin() + 1, back.end());
  SplinePath* hairpin = Make(hp);
  const float turnLength = kPi * 0.15f;
  // The two straights are only 0.3 apart. At z = 0.1 the outgoing one is nearer, at z = 0.2 the
  // returning one, which reaches x = 3 after 10, the turn of about 0.471 and 7 more: 17.471.
  EXPECT_NEAR(hairpin->GetClosestDistanceAlongPath(vec3(3, 0, 0.1f)), 3, 0.01f);
  EXPECT_NEAR(hairpin->GetClosestDistanceAlongPath(vec3(3, 0, 0.2f)), 10 + turnLength + 7, 0.02f);
}

// The box pruning must find what a scan of every segment finds.
TEST_F(SplinePathTest, ClosestDistanceAgreesWithAFullScan) {
  // A fixed seed, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3, 3);
  std::vector<vec3> pts{{0, 0, 0}};
  for (int s = 0; s < 12; ++s) {
    const vec3 a = pts.back();
    const vec3 b(u(rng), 0, u(rng));
    // Two handles and an end point for each segment, 37 points in all. Random handles make the
    // path cross itself and bend sharply.
    pts.insert(pts.end(), {a + vec3(u(rng), 0, u(rng)), b + vec3(u(rng), 0, u(rng)), b});
  }
  SplinePath* p = Make(pts);
  for (int q = 0; q < 300; ++q) {
    // Reaches 3.9 outwards and 0.6 above or below the flat path, so points off to the side are
    // tried as well.
    const vec3 x(u(rng) * 1.3f, u(rng) * 0.2f, u(rng) * 1.3f);
    float best = 1e30f;
    for (int i = 0; i + 1 < p->vertexCount(); ++i) {
      const vec3 a = p->GetVertex(i), b = p->GetVertex(i + 1);
      // Foot of the perpendicular as a share of the segment, held between its ends. Two equal
      // neighbours would divide by zero, so the scan needs vertices that lie apart.
      const float t = glm::clamp(glm::dot(x - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
      const float d = glm::length(a + (b - a) * t - x);
      best = std::min(best, d);
    }
    const float got = p->GetClosestDistanceAlongPath(x);
    // Compares how near the found point is, not where on the path it lies: where the path crosses
    // itself, two distances can be equally right. Stop keeps an answer at the very end from
    // wrapping.
    EXPECT_NEAR(glm::length(p->GetPointAtDistance(got, EndOfPathInstruction::Stop) - x), best, 1e-4f);
  }
}

TEST_F(SplinePathTest, PathUpdateRebuildsAndNotifies) {
  SplinePath* p = Make(Line({0, 0, 0}, {1, 0, 0}));
  int raised = 0;
  p->pathUpdated.Add(&raised, [&] { ++raised; });
  p->bezierPoints = Line({0, 0, 0}, {2, 0, 0});
  EXPECT_NEAR(p->length(), 1, 1e-4f);  // points alone change nothing
  // Bakes the new points but stays silent, unlike TriggerPathUpdate below, which bakes and then
  // raises the event once.
  p->InitializeEditorData();
  EXPECT_NEAR(p->length(), 2, 1e-4f);
  EXPECT_EQ(raised, 0);
  p->bezierPoints = Line({0, 0, 0}, {3, 0, 0});
  p->TriggerPathUpdate();
  EXPECT_EQ(raised, 1);
  EXPECT_NEAR(p->length(), 3, 1e-4f);
}

TEST_F(SplinePathTest, DegeneratePathsAnswerWithTheirOnlyPoint) {
  SplinePath* single = Make({vec3(1, 2, 3)});
  EXPECT_EQ(single->length(), 0.0f);
  EXPECT_EQ(single->GetPointAtDistance(5), vec3(1, 2, 3));
  EXPECT_EQ(single->GetClosestDistanceAlongPath(vec3(0)), 0.0f);
  SplinePath* empty = Make({});
  EXPECT_EQ(empty->length(), 0.0f);
  // With a length of 0 there is nothing to fold the distance by, and no point to return, so the
  // answer is the origin.
  EXPECT_EQ(empty->GetPointAtDistance(1, EndOfPathInstruction::Reverse), vec3(0));
}

TEST_F(SplinePathTest, RegisteredForContent) {
  const eng::TypeInfo* t = eng::TypeRegistry::Get().Find("SplinePath");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("bezierPoints"), nullptr);
  EXPECT_NE(t->FindMethod("TriggerPathUpdate"), nullptr);
  EXPECT_NE(t->FindMethod("InitializeEditorData"), nullptr);
  const eng::FieldType* e = eng::TypeRegistry::Get().FindEnum("EndOfPathInstruction");
  ASSERT_NE(e, nullptr);
  // Loop, Reverse and Stop.
  EXPECT_EQ(e->enumValues.size(), 3u);
}

}  // namespace
