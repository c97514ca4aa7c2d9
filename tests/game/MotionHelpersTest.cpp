// The small motion helpers level content puts on obstacles: curve animators,
// the sine slider, the chaser, the random pick and the last-line wrapper.
#include <set>

#include "GameFixture.h"
#include "drawing/SplineRiderControll.h"
#include "obstacles/DestroyEnemy.h"
#include "obstacles/EnemyMovementLogic.h"
#include "obstacles/PositionOverTime.h"
#include "obstacles/RotationOverTime.h"
#include "obstacles/ScaleOverTime.h"
#include "obstacles/SelectRandomEnemy.h"
#include "obstacles/SinMovement.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using eng::GameObject;
using eng::vec3;

// Builds a curve from time and value pairs, giving both ends the same wrap. With the default Hold,
// a single key makes a constant curve, which lets a test fix the curve's value without caring when
// it is read.
eng::Curve Keys(std::vector<std::pair<float, float>> keys, eng::CurveWrap wrap = eng::CurveWrap::Hold) {
  eng::Curve c;
  for (auto [t, v] : keys) c.keys.push_back({t, v, 0, 0});
  c.preWrap = c.postWrap = wrap;
  return c;
}

class MotionHelpersTest : public game_test::GameFixture {
 protected:
  GameObject* Add(std::unique_ptr<GameObject> g) { return engine->scene().Add(std::move(g)); }
  // The old engine goes before the new one is made, so two engines are not alive together, as they
  // would be with a plain assignment. Object pointers taken before this call are dead after it.
  void Fresh() {
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    OpenStore();
  }
  // The tolerance is on the distance between the two points, not on separate axes, and a failure
  // prints the actual vector.
  void Near(vec3 a, vec3 b, const char* what) {
    EXPECT_LT(glm::distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
  }
};

// One curve value drives three animators on one object. At 1.7 the position and rotation stop at
// their second ends, but the scale runs past: 1 + 1.7 × (2 - 1) = 2.7. At -0.5 the first two stay
// at their first ends, while the scale is worked out from 0.5 and then negated: -(1 + 0.5) = -1.5,
// not the 0.5 of a plain extrapolation.
TEST_F(MotionHelpersTest, CurveAnimatorsClampPositionAndRotationButMirrorNegativeScales) {
  // A constant curve gives the same value at every time.
  struct Case {
    float value;
    vec3 position, euler, scale;
  };
  for (Case k : {Case{0.5f, {1, 0, 2}, {0, 45, 0}, {1.5f, 1.5f, 1.5f}},
                 Case{1.7f, {2, 0, 4}, {0, 90, 0}, {2.7f, 2.7f, 2.7f}},
                 Case{-0.5f, {0, 0, 0}, {0, 0, 0}, {-1.5f, -1.5f, -1.5f}}}) {
    SCOPED_TRACE(testing::Message() << "curve value " << k.value);
    Fresh();
    auto g = std::make_unique<GameObject>("Helper");
    auto* p = g->AddComponent<PositionOverTime>();
    p->p1 = {0, 0, 0};
    p->p2 = {2, 0, 4};
    p->positionCurve = Keys({{0, k.value}});
    auto* r = g->AddComponent<RotationOverTime>();
    r->r1 = {0, 0, 0};
    r->r2 = {0, 90, 0};
    r->rotationCurve = Keys({{0, k.value}});
    auto* s = g->AddComponent<ScaleOverTime>();
    s->s1 = {1, 1, 1};
    s->s2 = {2, 2, 2};
    s->scaleCurve = Keys({{0, k.value}});
    GameObject* obj = Add(std::move(g));
    Step();
    Near(obj->transform().position(), k.position, "position");
    // Rotations are compared by where they send the forward axis, since a quaternion and its
    // negative stand for the same turn. A roll about that axis would go unnoticed, but the cases
    // here use yaw alone.
    Near(obj->transform().rotation() * vec3(0, 0, 1), eng::EulerDegrees(k.euler) * vec3(0, 0, 1), "rotation");
    Near(obj->transform().localScale(), k.scale, "scale");
  }
}

TEST_F(MotionHelpersTest, ACurveEndingAtOneWithHoldLeavesThePositionAtTheEndForGood) {
  auto g = std::make_unique<GameObject>("Mover");
  auto* p = g->AddComponent<PositionOverTime>();
  p->p1 = {-1, 0, 0};
  p->p2 = {3, 1, 0};
  p->positionCurve = Keys({{0, 0}, {1, 1}});
  GameObject* obj = Add(std::move(g));
  Step(30);
  // Thirty frames are half a second, the middle of the curve, so x is half-way from -1 to 3, which
  // is 1.
  EXPECT_NEAR(obj->transform().position().x, 1, 0.01f);
  // Five more seconds run far past the last key, so a timer that wrapped round would have moved
  // the object away from its end.
  Step(300);
  Near(obj->transform().position(), {3, 1, 0}, "held at the end");
}

TEST_F(MotionHelpersTest, SpeedZeroFreezesAnAnimatorAtItsCurvesStart) {
  auto g = std::make_unique<GameObject>("Scaler");
  auto* s = g->AddComponent<ScaleOverTime>();
  s->s1 = {1, 1, 1};
  s->s2 = {3, 3, 3};
  s->speed = 0;
  // PingPong keeps the value changing after the last key, so a timer that still ran would show in
  // the scale. At time 0 the curve gives 0.25, hence 1 + 0.25 × 2 = 1.5.
  s->scaleCurve = Keys({{0, 0.25f}, {1, 1}}, eng::CurveWrap::PingPong);
  GameObject* obj = Add(std::move(g));
  Step(90);
  EXPECT_FLOAT_EQ(s->timer, 0);
  Near(obj->transform().localScale(), {1.5f, 1.5f, 1.5f}, "scale at time 0");
}

TEST_F(MotionHelpersTest, TheSineSliderRunsAlongWorldXWhereverItWasPlaced) {
  auto parent = std::make_unique<GameObject>("Drawing");
  // The parent stands well away from the origin, so a slider that wrote its local position would
  // miss the expected world position by this offset.
  parent->transform().position({30, 2, 5});
  GameObject* slider = parent->AddChild(std::make_unique<GameObject>("Slider"));
  slider->AddComponent<SinMovement>()->Rate = 2;
  Add(std::move(parent));
  for (int i = 0; i < 5; ++i) {
    // Thirteen frames at Rate 2 advance the angle by about 0.43, so the five samples reach about
    // 2.17 and see the cosine on both sides of zero.
    Step(13);
    const float t = engine->time().time();
    Near(slider->transform().position(), {std::cos(2 * t), 0, 0}, "on the world x axis");
  }
}

TEST_F(MotionHelpersTest, TheChaserAimsAtThePlayerAtEachIntervalAndCoastsInBetween) {
  auto player = std::make_unique<GameObject>("Dispenser");
  player->tag = "Player";
  player->transform().position({4, 0, 3});
  Add(std::move(player));
  auto chaser = std::make_unique<GameObject>("Cherry");
  auto* body = chaser->AddComponent<eng::Rigidbody>();
  // Without gravity, and with a trigger for a collider, neither falling nor contact alters the
  // velocity, so the checks below see just what the chaser set.
  body->useGravity = false;
  chaser->AddComponent<eng::SphereCollider>()->isTrigger = true;
  auto* logic = chaser->AddComponent<EnemyMovementLogic>();
  logic->enemySpeed = 60;
  logic->speedChangeInterval = 1;
  Add(std::move(chaser));
  Step();
  // Aimed on the first frame: along (4, 0, 3) / 5 at 60 × 1/60 units a second.
  Near(body->velocity(), vec3(0.8f, 0, 0.6f), "first aim");
  EXPECT_NEAR(logic->speedChangeFrequency, engine->time().time() + 1, 1e-4f);
  GameObject* p = engine->scene().FindWithTag("Player");
  p->transform().position({-4, 0, 3});
  // Half of the one-second interval: the player has already moved, but the velocity must still be
  // the first one.
  Step(30);
  Near(body->velocity(), vec3(0.8f, 0, 0.6f), "coasting until the next aim");
  // That makes 62 frames since the first aim, just past the interval. The chaser has drifted by
  // then, so the new direction is checked by its sign and its length rather than by exact numbers.
  Step(32);
  const vec3 v = body->velocity();
  EXPECT_LT(v.x, 0) << "turned towards the player's new place";
  EXPECT_NEAR(glm::length(v), 1, 1e-3f);
}

TEST_F(MotionHelpersTest, TheRandomPickActivatesExactlyOneChildAndEveryChildCanBeIt) {
  struct Case {
    int children;
  };
  for (Case k : {Case{1}, Case{3}}) {
    std::set<int> picked;
    // The seeds are fixed, so the outcome repeats from run to run. With even odds, a given child
    // of three would be missed by 30 picks about five times in a million, (2/3)^30.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      Fresh();
      // Seeded before the object joins the scene, so the pick draws from this seed whether it
      // happens on joining or in the first frame.
      engine->random().Seed(seed);
      auto root = std::make_unique<GameObject>("Pick");
      root->AddComponent<SelectRandomEnemy>();
      // The children start inactive, so one found active below was switched on by the component.
      for (int i = 0; i < k.children; ++i)
        root->AddChild(std::make_unique<GameObject>("Alt"))->SetActive(false);
      GameObject* pick = Add(std::move(root));
      Step();
      int active = 0;
      for (size_t i = 0; i < pick->children().size(); ++i)
        if (pick->children()[i]->activeSelf()) {
          ++active;
          picked.insert(static_cast<int>(i));
        }
      ASSERT_EQ(active, 1) << k.children << " children, seed " << seed;
    }
    EXPECT_EQ(static_cast<int>(picked.size()), k.children);
  }
}

TEST_F(MotionHelpersTest, AtTheLastLineTheWrapperLetsItsObstacleShrinkAwayOutsideIt) {
  for (bool withCollider : {true, false}) {
    SCOPED_TRACE(withCollider ? "with a collider" : "without a collider");
    Fresh();
    auto drawing = std::make_unique<GameObject>("Drawing");
    GameObject* wrapper = drawing->AddChild(std::make_unique<GameObject>("Wrapper"));
    wrapper->transform().localPosition({1, 0, 0});
    wrapper->AddComponent<DestroyEnemy>();
    GameObject* obstacle = wrapper->AddChild(std::make_unique<GameObject>("Obstacle"));
    obstacle->transform().localPosition({0, 0, 2});
    // The second case leaves the obstacle without a collider, as the shrinking must not depend on
    // finding one to disable.
    eng::Collider* box = withCollider ? obstacle->AddComponent<eng::BoxCollider>() : nullptr;
    GameObject* root = Add(std::move(drawing));
    Step();
    SplineRiderControll::OnLastHandler.Invoke();
    EXPECT_FALSE(wrapper->activeSelf());
    // The obstacle moves up to the wrapper's own parent; left below the inactive wrapper it would
    // be inactive in the hierarchy and vanish at once. Its world place stays (1, 0, 0) + (0, 0, 2)
    // = (1, 0, 2).
    EXPECT_EQ(obstacle->parent(), root);
    Near(obstacle->transform().position(), {1, 0, 2}, "kept its place");
    EXPECT_TRUE(obstacle->activeInHierarchy()) << "still seen while shrinking";
    if (box) {
      EXPECT_FALSE(box->enabled());
    }
    // A raw pointer could not tell that the obstacle is gone. The Ref turns false once it is
    // destroyed, which happens between 0.4 and 0.9 seconds after the last line.
    const eng::Ref<GameObject> ref(obstacle);
    Step(24);
    ASSERT_TRUE(ref);
    Step(30);
    EXPECT_FALSE(ref) << "destroyed once shrunk";
  }
}

TEST_F(MotionHelpersTest, AWrapperListensOnlyWhileActive) {
  auto wrapper = std::make_unique<GameObject>("Wrapper");
  wrapper->AddComponent<DestroyEnemy>();
  GameObject* obstacle = wrapper->AddChild(std::make_unique<GameObject>("Obstacle"));
  GameObject* w = Add(std::move(wrapper));
  Step();
  w->SetActive(false);
  SplineRiderControll::OnLastHandler.Invoke();
  EXPECT_EQ(obstacle->parent(), w);
  // Activating the wrapper makes it listen again, unlike ModularEnemyController. No frame runs
  // after the second Invoke, so the obstacle still exists when its parent is read.
  w->SetActive(true);
  SplineRiderControll::OnLastHandler.Invoke();
  EXPECT_NE(obstacle->parent(), w);
}

}  // namespace
