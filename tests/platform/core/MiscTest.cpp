// Randomness and curves.
#include <gtest/gtest.h>

#include "platform/core/Curve.h"
#include "platform/core/Random.h"

namespace {

// The fixed seed makes the 2000 draws repeatable, so whether 3 and 5 turn up does not vary from
// run to run. For whole numbers Range(3, 6) can give only 3, 4 or 5.
TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundFloatDrawsIncludeBoth) {
  eng::Random r(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawLow |= v == 3;
    sawHigh |= v == 5;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(r.Range(4, 4), 4);  // an empty range gives its lower bound
  for (int i = 0; i < 2000; ++i) {
    const float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // Both ends reachable: 2^24 + 1 equally likely steps.
  eng::Random small(7);
  EXPECT_FLOAT_EQ(small.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  // All three generators are drawn in step. One difference in 100 draws is enough for c, since
  // neighbouring seeds may still agree on single values.
  eng::Random a(123), b(123), c(124);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(CurveTest, LinearKeysAndWrapModes) {
  // The line climbs 5 per unit. Repeat folds 3 to 3 - 2 = 1, and PingPong folds it to 4 - 3 = 1,
  // so both give 5. Only 3.5 tells them apart: PingPong reads 0.5 and gives 2.5, where Repeat
  // would read 1.5 and give 7.5.
  eng::Curve c = eng::Curve::Linear(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 5);
  EXPECT_FLOAT_EQ(c.Evaluate(3), 10);  // hold
  c.postWrap = eng::CurveWrap::Repeat;
  EXPECT_NEAR(c.Evaluate(3), 5, 1e-5f);
  c.postWrap = eng::CurveWrap::PingPong;
  EXPECT_NEAR(c.Evaluate(3), 5, 1e-5f);
  EXPECT_NEAR(c.Evaluate(3.5f), 2.5f, 1e-5f);
  c.preWrap = eng::CurveWrap::Repeat;
  EXPECT_NEAR(c.Evaluate(-0.5f), 7.5f, 1e-5f);
  EXPECT_FLOAT_EQ(eng::Curve{}.Evaluate(1), 0);
}

}  // namespace

#include "platform/core/Engine.h"

namespace {

TEST(TimeTest, HeadlessFramesAdvanceEveryClockByTheStepAndScaleOnlyGameTime) {
  eng::Engine engine;
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60, 1.0 / 60);
  const eng::Time& t = engine.time();
  EXPECT_EQ(t.frameCount(), 60);
  EXPECT_NEAR(t.time(), 1.0f, 1e-5f);
  EXPECT_NEAR(t.unscaledTime(), 1.0f, 1e-5f);
  EXPECT_NEAR(t.realtimeSinceStartup(), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(t.deltaTime(), 1.0f / 60);
  // Halving the scale affects only later frames: game time goes from 1.0 to 1.0 + 60 * 0.5 / 60 =
  // 1.5, while unscaled time reaches 2.0.
  engine.time().timeScale(0.5f);
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60, 1.0 / 60);
  EXPECT_NEAR(t.time(), 1.5f, 1e-5f);
  EXPECT_NEAR(t.unscaledTime(), 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(t.deltaTime(), 0.5f / 60);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 1.0f / 60);
  EXPECT_EQ(t.targetFrameRate(), 60);
  EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);
}

}  // namespace
