// Easing towards a target: X + (Y - X) * t, t = frame time * rate clipped to
// 0..1; rotations stay unit quaternions.
#include "game/GameMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

TEST(GameMathTest, ClipAndEaseTowards) {
  struct Case {
    const char* what;
    float dt, rate, expected;  // easing 0 towards 10
  };
  // The clipped factor decides each result: 0.01 * 10 = 0.1 gives 1, 1 * 50 is cut to 1 and gives
  // 10, and 0.1 * -5 is raised to 0, so the value stays at 0.
  for (const Case& c :
       {Case{"a tenth of the way", 0.01f, 10.0f, 1.0f}, Case{"no time, no step", 0.0f, 10.0f, 0.0f},
        Case{"a long frame lands on the target", 1.0f, 50.0f, 10.0f},
        Case{"a negative rate does not move away", 0.1f, -5.0f, 0.0f}}) {
    EXPECT_FLOAT_EQ(EaseTowards(0.0f, 10.0f, c.dt, c.rate), c.expected) << c.what;
  }
  EXPECT_EQ(Clip01(-0.5f), 0.0f);
  EXPECT_EQ(Clip01(0.25f), 0.25f);
  EXPECT_EQ(Clip01(7.0f), 1.0f);

  // The factor is 0.1 * 5 = 0.5, so each component goes half way, the negative one too.
  const eng::vec3 v = EaseTowards(eng::vec3(0, 0, 0), eng::vec3(2, 4, -6), 0.1f, 5.0f);
  EXPECT_FLOAT_EQ(v.x, 1.0f);
  EXPECT_FLOAT_EQ(v.y, 2.0f);
  EXPECT_FLOAT_EQ(v.z, -3.0f);

  const eng::Color c = EaseTowards(eng::Color{0, 0, 0, 1}, eng::Color{1, 0.5f, 0, 1}, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(GameMathTest, RotationsEaseAsUnitQuaternions) {
  const eng::quat from(1, 0, 0, 0);
  const eng::quat to = glm::angleAxis(glm::radians(90.0f), eng::vec3(0, 1, 0));
  const eng::quat half = EaseTowards(from, to, 0.5f, 1.0f);
  // A plain average of the two quaternions would have length cos(22.5°), about 0.92, and fail
  // here.
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1.0f);
  const eng::quat all = EaseTowards(from, to, 1.0f, 3.0f);  // clipped: the target itself
  // q and -q are the same rotation, so the sign of the dot product must not matter.
  EXPECT_NEAR(std::abs(glm::dot(all, to)), 1.0f, 1e-5f);
}

TEST(GameMathTest, ColoursThisCloseCountAsTheSame) {
  const eng::Color a{0.2f, 0.4f, 0.6f, 1.0f};
  EXPECT_TRUE(SameColor(a, a));
  // The sum differs from 0.6f by a couple of float steps, so an exact comparison would fail.
  EXPECT_TRUE(SameColor(a, eng::Color{0.2f, 0.4f, 0.6f + 1e-7f, 1.0f}));
  EXPECT_FALSE(SameColor(a, eng::Color{0.2f, 0.4f, 0.61f, 1.0f}));
  EXPECT_FALSE(SameColor(a, eng::Color{0.2f, 0.4f, 0.6f, 0.9f}));  // alpha counts
}

}  // namespace
