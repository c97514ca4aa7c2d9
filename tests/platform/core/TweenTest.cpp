// Tweens: end values, eased midpoints, completion once, killed with the target.
#include <gtest/gtest.h>

#include "platform/core/Ease.h"
#include "support/Recorder.h"

using eng::EaseType;
using eng::vec3;
using testing_support::EngineTest;

namespace {

// Checks the easing functions on their own, then the tweens an engine drives with them. A tween
// test starts a tween on an object, advances the engine with Step at 60 frames to the second, and
// reads back the transform and a counter raised by the completion callback. A Count of 0 shows
// that the engine has dropped a tween that is over.
TEST(EaseTest, MidpointsAndEnds) {
  struct Row {
    EaseType type;
    float mid;
  };
  for (Row r : {Row{EaseType::Linear, 0.5f}, Row{EaseType::InOutQuad, 0.5f},
                Row{EaseType::OutSine, 0.70710678f}, Row{EaseType::InBounce, 0.234375f}}) {
    EXPECT_FLOAT_EQ(eng::EaseValue(r.type, 0), 0) << static_cast<int>(r.type);
    EXPECT_FLOAT_EQ(eng::EaseValue(r.type, 1), 1) << static_cast<int>(r.type);
    EXPECT_NEAR(eng::EaseValue(r.type, 0.5f), r.mid, 1e-5f) << static_cast<int>(r.type);
  }
  // Linear and InOutQuad share the midpoint 0.5, so the quarter point tells them apart: 2 * 0.25 *
  // 0.25 = 0.125.
  EXPECT_NEAR(eng::EaseValue(EaseType::InOutQuad, 0.25f), 0.125f, 1e-6f);
}

TEST(EaseTest, EasingTowardsATargetClipsAndNormalises) {
  // The last two arguments multiply to the fraction covered: 0.1 * 2 = 0.2, and 0.2 of the way
  // from 0 to 10 is 2.
  EXPECT_FLOAT_EQ(eng::EaseTowards(0.0f, 10.0f, 0.1f, 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(eng::EaseTowards(0.0f, 10.0f, 1.0f, 5.0f), 10.0f);  // t clipped to 1
  EXPECT_FLOAT_EQ(eng::EaseTowards(4.0f, 10.0f, -1.0f, 5.0f), 4.0f);  // and to 0
  const vec3 v = eng::EaseTowards(vec3(0), vec3(2, 4, 6), 0.25f, 2.0f);
  EXPECT_FLOAT_EQ(v.y, 2.0f);
  const eng::Color c = eng::EaseTowards(eng::Color(0, 0, 0, 0), eng::Color(1, 1, 1, 1), 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  const eng::quat q = eng::EaseTowards(eng::Identity(), eng::EulerDegrees({0, 90, 0}), 0.5f, 1.0f);
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 0.5f);
}

class TweenTest : public EngineTest {};

TEST_F(TweenTest, MoveReachesItsTargetWithTheEaseOnTheWayAndCompletesOnce) {
  eng::GameObject* g = Make("G");
  int done = 0;
  engine.tweens().Move(g, {10, 0, 0}, 1.0f, EaseType::InOutQuad, [&] { ++done; });
  Step(15);  // a quarter of the way in time
  // The eased fraction is 0.125 here, and 0.125 of 10 is 1.25; a linear move would stand at 2.5.
  EXPECT_NEAR(g->transform().position().x, 1.25f, 1e-3f);
  Step(45);
  EXPECT_NEAR(g->transform().position().x, 10.0f, 1e-5f);
  EXPECT_EQ(done, 1);
  Step(10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine.tweens().Count(), 0u);
}

TEST_F(TweenTest, EachPropertyEndsExactly) {
  eng::GameObject* p = Make("P");
  // The offset parent makes local and world positions differ, so MoveLocal and Move can't pass for
  // one another.
  p->transform().position({5, 0, 0});
  eng::GameObject* g = Make("G", p);
  const eng::quat r = eng::EulerDegrees({0, 90, 0});
  engine.tweens().MoveLocal(g, {1, 2, 3}, 0.5f);
  engine.tweens().RotateLocal(g, r, 0.5f, EaseType::OutSine);
  engine.tweens().Scale(g, {2, 2, 2}, 0.5f, EaseType::InBounce);
  // Half a second is 30 frames; one more keeps rounding in the summed frame times from leaving a
  // tween just short of its end.
  Step(31);
  EXPECT_EQ(g->transform().localPosition(), vec3(1, 2, 3));
  // A quaternion and its negation are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(g->transform().localRotation(), r)), 1.0f, 1e-6f);
  EXPECT_EQ(g->transform().localScale(), vec3(2, 2, 2));
  engine.tweens().Move(g, {0, 0, 0}, 0.5f);
  Step(31);
  EXPECT_NEAR(glm::length(g->transform().position()), 0.0f, 1e-5f);
}

TEST_F(TweenTest, TweensDieWithTheirTargetWithoutCompleting) {
  eng::GameObject* g = Make("G");
  int done = 0;
  float last = -1;
  engine.tweens().Move(g, {10, 0, 0}, 1.0f, EaseType::Linear, [&] { ++done; });
  engine.tweens().Value(
      g, 0, 1, 1.0f, [&](float v) { last = v; }, EaseType::Linear, [&] { ++done; });
  Step(10);
  engine.scene().Destroy(g);
  // Long enough for both tweens to have completed had they outlived their target.
  Step(60);
  EXPECT_EQ(done, 0);
  EXPECT_LT(last, 0.5f);
  EXPECT_EQ(engine.tweens().Count(), 0u);
}

TEST_F(TweenTest, KillStopsOrCompletes) {
  eng::GameObject* g = Make("G");
  int done = 0;
  auto a = engine.tweens().Move(g, {10, 0, 0}, 1.0f, EaseType::Linear, [&] { ++done; });
  engine.tweens().Kill(a);
  auto b = engine.tweens().Scale(g, {3, 3, 3}, 1.0f, EaseType::Linear, [&] { ++done; });
  // With true, the tween jumps to its end value and calls its callback inside Kill, before another
  // frame runs.
  engine.tweens().Kill(b, true);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(g->transform().localScale(), vec3(3, 3, 3));
  Step(60);
  EXPECT_EQ(g->transform().position(), vec3(0));
}

}  // namespace
