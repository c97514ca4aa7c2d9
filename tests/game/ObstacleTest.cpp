// Obstacle movement patterns: the modular piece, the two marker selectors and
// how each breaks up at the last line.
#include <cmath>
#include <set>

#include "GameFixture.h"
#include "drawing/SplineRiderControll.h"
#include "obstacles/EnemiesSelector.h"
#include "obstacles/ModularEnemyController.h"
#include "obstacles/RotatingEnemySelector.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace {

using eng::GameObject;
using eng::vec3;

// Yaw in degrees, 0 to 360, read from where the object's forward points.
float Yaw(const GameObject& g) {
  const vec3 f = g.transform().rotation() * vec3(0, 0, 1);
  // With x given before z, +Z reads as 0 and +X as 90. A forward along -X gives -90, which the
  // next line lifts to 270.
  const float y = glm::degrees(std::atan2(f.x, f.z));
  return y < 0 ? y + 360 : y;
}

// The shorter way round between two yaws.
float YawGap(float a, float b) {
  // The remainder allows yaws past a full turn, such as a sum of a yaw and 180. For 359 and 1 the
  // difference is 358, and the smaller of 358 and 2 is the gap.
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360 - d);
}

// Shared clock and engine handling for the obstacle tests. RunUntil stops within 1e-4 of its
// target, so rounding in the summed frame times does not cost an extra frame, and it does nothing
// if the clock is already there.
class ObstacleTest : public game_test::GameFixture {
 protected:
  GameObject* Add(std::unique_ptr<GameObject> g) { return engine->scene().Add(std::move(g)); }
  // A new engine for the next case of a table.
  void Fresh() {
    // This destroys the scene's objects too, so a Modular or Selector from the previous case must
    // be made anew.
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    OpenStore();
  }
  // Frames of 1/60 s until the game clock passes `t`.
  void RunUntil(float t) {
    while (engine->time().time() < t - 1e-4f) Step();
  }
};

// ---- ModularEnemyController ----

struct Modular {
  // Plain pointers into objects the scene owns; they last until Fresh or the end of the test.
  ModularEnemyController* c;
  GameObject* part;
  eng::BoxCollider* box;
};

class ModularTest : public ObstacleTest {
 protected:
  // Builds Obstacle, Part and Hitbox as a chain, with the controller on the top one. The settings
  // are filled in before the object joins the scene, so the controller starts with them. A test
  // that gives just a type leaves speed, distance and offset at zero, which shows that its pattern
  // does not need them.
  Modular Make(EnemyType type, float speed = 0, float distance = 0, float offset = 0) {
    auto root = std::make_unique<GameObject>("Obstacle");
    GameObject* part = root->AddChild(std::make_unique<GameObject>("Part"));
    // The hitbox sits two levels below the controller, so switching its collider off takes a
    // search deeper than the direct children.
    GameObject* hit = part->AddChild(std::make_unique<GameObject>("Hitbox"));
    hit->tag = "Enemy";
    auto* box = hit->AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    auto* c = root->AddComponent<ModularEnemyController>();
    c->thisEnemyType = type;
    c->movablePart = part;
    c->speed = speed;
    c->movementDistance = distance;
    c->offset = offset;
    Add(std::move(root));
    return {c, part, box};
  }
};

TEST_F(ModularTest, SideToSideFollowsTheClampedSineAndAZeroDistanceStaysInTheMiddle) {
  struct Case {
    float speed, distance, offset;
  };
  // The first case swings by 1.5 inside a limit of 2 and is not cut; the second would swing by 3
  // and flattens at 1. The third shifts the phase, and the last has limits of 0 and 0, which pin x
  // to the middle.
  for (Case k : {Case{1.5f, 2, 0}, Case{3, 1, 0}, Case{1.5f, 2, -1.2f}, Case{2, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "speed " << k.speed << " distance " << k.distance << " offset "
                                    << k.offset);
    Fresh();
    Modular m = Make(EnemyType::ForwardBackward, k.speed, k.distance, k.offset);
    // The height and depth are set away from zero, so a pattern that wrote the whole position
    // instead of x would be caught.
    m.part->transform().localPosition({0, 0.3f, 0.7f});
    // The 200 frames last about 3.3 seconds, just past half a period of the sine, so with no
    // offset both signs of x come up.
    for (int i = 0; i < 200; ++i) {
      Step();
      const float t = engine->time().time();
      const float want = std::clamp(std::sin(t + k.offset) * k.speed, -k.distance, k.distance);
      ASSERT_NEAR(m.part->transform().localPosition().x, want, 1e-4f) << "at " << t;
      ASSERT_FLOAT_EQ(m.part->transform().localPosition().y, 0.3f);
      ASSERT_FLOAT_EQ(m.part->transform().localPosition().z, 0.7f);
    }
  }
}

TEST_F(ModularTest, FullCircleTurnsTheNegativeWayAtSpeedDegreesASecond) {
  Modular m = Make(EnemyType::RotateFullCircle, 90);
  RunUntil(1);
  // One second at 90 degrees in the negative sense ends at -90, read as 270. A frame turns the
  // piece by 1.5 degrees, so a frame too many would break the tolerance.
  EXPECT_NEAR(Yaw(*m.part), 270, 0.5f);
}

TEST_F(ModularTest, QuarterTurnsReach180AtOneSecondThenOneTurnEveryTwoSeconds) {
  Modular m = Make(EnemyType::RotateQuarterCircle);
  // The first tick already counts a quarter, so the first turn heads for 180.
  Step();
  EXPECT_FLOAT_EQ(m.c->angleCounter, 90);
  struct Rest {
    float from, to, yaw;
  };
  // The piece is checked at both ends of each rest. It rests from about 1 to 2 seconds and turns
  // from 2 to about 3, and so on, a quarter further each time: 180, 270, 0, 90.
  for (Rest r :
       {Rest{1.05f, 2.0f, 180}, Rest{3.05f, 4.0f, 270}, Rest{5.05f, 6.0f, 0}, Rest{7.05f, 8.0f, 90}}) {
    RunUntil(r.from);
    EXPECT_LT(YawGap(Yaw(*m.part), r.yaw), 0.5f) << "at " << r.from;
    RunUntil(r.to);
    EXPECT_LT(YawGap(Yaw(*m.part), r.yaw), 0.5f) << "still at rest at " << r.to;
  }
}

TEST_F(ModularTest, HalfTurnsSweep179DegreesSoTheRestCreepsBackADegreeEachCycle) {
  Modular m = Make(EnemyType::RotateHalfCircle);
  float last = Yaw(*m.part);
  // Each rest lies 179 degrees past the one before: 359 + 179 = 538, which is 178, then 357, then
  // 176. Against clean half turns the piece therefore loses two degrees over two turns.
  for (auto [at, yaw] : {std::pair{1.05f, 359.0f}, {3.05f, 178.0f}, {5.05f, 357.0f}, {7.05f, 176.0f}}) {
    // Half-way through each turn the piece has moved on in the same sense.
    RunUntil(at - 1.0f + 0.3f);
    const float mid = Yaw(*m.part);
    // Adding 360 before the remainder keeps the difference positive across the zero mark: from 359
    // to 20 it gives 21.
    EXPECT_GT(std::fmod(mid - last + 360.0f, 360.0f), 5.0f) << "turning forwards before " << at;
    RunUntil(at);
    EXPECT_LT(YawGap(Yaw(*m.part), yaw), 0.6f) << "at " << at;
    last = Yaw(*m.part);
  }
}

// Each frame adds the sine of the current time in degrees, not scaled by the frame's length, so
// the angle after one second depends on how many frames it took.
TEST_F(ModularTest, SwingStepsBySineOfTimeEachFrameSoItFollowsTheFrameRate) {
  auto swingAfterOneSecond = [this](float frameTime) {
    Fresh();
    Modular m = Make(EnemyType::Swing, 500, 500, 500);  // speed and offset play no part
    float sum = 0;
    while (engine->time().time() < 1 - 1e-4f) {
      engine->Frame(frameTime);
      // The clock is read after the frame has run, so the sum uses the same time the controller
      // saw in that frame.
      sum += std::sin(engine->time().time());
    }
    EXPECT_NEAR(Yaw(*m.part), std::fmod(sum, 360.0f), 0.05f);
    return sum;
  };
  const float at60 = swingAfterOneSecond(1.0f / 60), at30 = swingAfterOneSecond(1.0f / 30);
  // The sums come to about 14.2 and 28.0 degrees, a ratio of 0.507. It is not exactly a half
  // because the sums overshoot the smooth integral by a similar amount at both rates, hence the
  // tolerance.
  EXPECT_NEAR(at30 / at60, 0.5f, 0.03f);
}

TEST_F(ModularTest, TypesWithoutAPatternStandStillButStillBreakUp) {
  for (EnemyType t : {EnemyType::RotateEnemy, EnemyType::ScalingEnemy}) {
    Fresh();
    Modular m = Make(t, 90, 2, 1);
    // A place away from the origin shows that the controller leaves the part alone rather than
    // putting it back to zero.
    m.part->transform().localPosition({0.4f, 0, 0});
    Step(30);
    EXPECT_FALSE(m.c->cpm);
    EXPECT_EQ(m.part->transform().localPosition(), vec3(0.4f, 0, 0));
    EXPECT_FLOAT_EQ(Yaw(*m.part), 0);
    // Listening for the last line does not depend on having a pattern: the collider and the
    // controller are switched off here as well.
    SplineRiderControll::OnLastHandler.Invoke();
    EXPECT_FALSE(m.box->enabled());
    EXPECT_FALSE(m.c->enabled());
  }
}

TEST_F(ModularTest, AtTheLastLineThePieceShrinksWithABounceAndCanNoLongerHit) {
  Modular m = Make(EnemyType::RotateFullCircle, 90);
  Step(10);
  // Taken just before the last line, to compare with the yaw during the shrink.
  const float yaw = Yaw(*m.part);
  SplineRiderControll::OnLastHandler.Invoke();
  EXPECT_FALSE(m.box->enabled()) << "no hit possible while shrinking";
  EXPECT_FALSE(m.c->enabled());
  Step(24);  // 0.4 s: in-bounce is still near full size here
  EXPECT_GT(m.part->transform().localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(Yaw(*m.part), yaw) << "the pattern froze";
  Step(30);
  // The part ends at zero scale but stays in the scene, unlike the obstacle a DestroyEnemy wrapper
  // releases.
  EXPECT_EQ(m.part->transform().localScale(), vec3(0.0f));
}

TEST_F(ModularTest, DeactivatedAndActivatedAgainItNoLongerListensForTheLastLine) {
  Modular m = Make(EnemyType::RotateFullCircle, 90);
  Step();
  // Turning the object off ends its listening, and turning it on again does not bring that back,
  // so the last line leaves both the collider and the controller enabled. A change that listens on
  // each activation would break this test.
  m.c->gameObject()->SetActive(false);
  m.c->gameObject()->SetActive(true);
  SplineRiderControll::OnLastHandler.Invoke();
  EXPECT_TRUE(m.box->enabled());
  EXPECT_TRUE(m.c->enabled());
}

// ---- EnemiesSelector and RotatingEnemySelector ----

struct Selector {
  // Held as the base type, so one struct serves both selectors. The mover carries the bar and the
  // bar carries the tip; the markers are separate children of the root.
  EnemiesSelector* c;
  GameObject *from, *to, *mover, *bar, *tip;
};

class SelectorTest : public ObstacleTest {
 protected:
  // C has to derive from EnemiesSelector, because the result keeps it through a pointer to that
  // base.
  template <class C = EnemiesSelector>
  Selector Make(ObstacleTypes type, float speed, float pause, vec3 from, vec3 to) {
    auto root = std::make_unique<GameObject>("Obstacle");
    GameObject* f = root->AddChild(std::make_unique<GameObject>("From"));
    GameObject* t = root->AddChild(std::make_unique<GameObject>("To"));
    f->transform().localPosition(from);
    t->transform().localPosition(to);
    GameObject* mover = root->AddChild(std::make_unique<GameObject>("Mover"));
    // The mover begins at the first marker and faces the second. The root is at the origin,
    // unturned and unscaled, so the markers' local places are also their world places.
    mover->transform().localPosition(from);
    mover->transform().LookAt(to);
    GameObject* bar = mover->AddChild(std::make_unique<GameObject>("Bar"));
    // A zero z scale gives the bar no length at the start. The tip is at local z = 1, so its
    // distance from the bar equals the bar's z scale, which is what TipLength measures.
    bar->transform().localScale({0.3f, 0.2f, 0.0f});
    GameObject* tip = bar->AddChild(std::make_unique<GameObject>("Tip"));
    tip->transform().localPosition({0, 0, 1});
    auto* c = root->AddComponent<C>();
    c->thisObstacleTypes = type;
    c->speed = speed;
    c->pause = pause;
    c->fromObject = f;
    c->toObject = t;
    c->forwardBackwardPart = mover;
    c->movablePart = bar;
    c->tip = tip;
    Add(std::move(root));
    return {c, f, t, mover, bar, tip};
  }
  float TipLength(const Selector& s) const {
    return glm::distance(s.tip->transform().position(), s.bar->transform().position());
  }
};

// The markers are needed for their positions alone: hidden, they still give 2 - (-1) = 3 as the
// distance, and the second one is the first target.
TEST_F(SelectorTest, AtStartTheMarkersHideButKeepTheirPlacesAndGiveTheDistance) {
  Selector s = Make(ObstacleTypes::ScalingEnemy, 1, 0, {-1, 0, 0}, {2, 0, 0});
  Step();
  EXPECT_FALSE(s.from->activeSelf());
  EXPECT_FALSE(s.to->activeSelf());
  EXPECT_EQ(s.to->transform().localPosition(), vec3(2, 0, 0));
  EXPECT_FLOAT_EQ(s.c->totalDistance, 3);
  EXPECT_EQ(s.c->targetToGO, vec3(2, 0, 0));
}

TEST_F(SelectorTest, ForwardBackwardPutsTheBarAheadTurnedOverAndLonger) {
  Selector s = Make(ObstacleTypes::ForwardBackward, 1, 0, {0, 0, 0}, {0, 0, 4});
  // Replaces the zero length Make gives the bar, so the lengthening from 1 to 1.5 can be seen
  // while x and y stay as they were.
  s.bar->transform().localScale({0.3f, 0.2f, 1});
  Step();
  EXPECT_NEAR(glm::distance(s.bar->transform().localPosition(), vec3(0, 0, 1.6f)), 0, 1e-5f);
  EXPECT_EQ(s.bar->transform().localScale(), vec3(0.3f, 0.2f, 1.5f));
  // Half a turn about its right axis: forward and up both point the other way.
  EXPECT_NEAR(glm::distance(s.bar->transform().localRotation() * vec3(0, 0, 1), vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(s.bar->transform().localRotation() * vec3(0, 1, 0), vec3(0, -1, 0)), 0, 1e-5f);
}

TEST_F(SelectorTest, TravellingRestsPauseSecondsAtEveryArrivalIncludingTheFirst) {
  struct Case {
    float pause, at, x;
  };
  // From x = 0 to x = 2 at 2 units a second: the first arrival comes at 1 s.
  for (Case k : {Case{0, 1.5f, 1.0f}, Case{0, 2.5f, 1.0f}, Case{2, 1.5f, 2.0f}, Case{2, 2.9f, 2.0f},
                 Case{2, 3.5f, 1.0f}, Case{2, 4.4f, 0.0f}, Case{2, 6.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "pause " << k.pause << " at " << k.at);
    Fresh();
    Selector s = Make(ObstacleTypes::ForwardBackward, 2, k.pause, {0, 0, 0}, {2, 0, 0});
    RunUntil(k.at);
    // A frame moves the mover by 2/60, about 0.033, so the tolerance allows it to be one frame
    // early or late.
    EXPECT_NEAR(s.mover->transform().localPosition().x, k.x, 0.04f);
  }
}

TEST_F(SelectorTest, ATravellerAlwaysFacesTheFarMarkerSoItComesBackBackwards) {
  Selector s = Make(ObstacleTypes::ForwardBackward, 2, 0, {0, 0, 0}, {2, 0, 0});
  RunUntil(1.5f);  // on the way back
  EXPECT_NEAR(s.mover->transform().localPosition().x, 1.0f, 0.04f);
  // The mover is travelling towards -X at this moment, yet its forward still points along +X.
  const vec3 forward = s.mover->transform().rotation() * vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(forward, vec3(1, 0, 0)), 0, 1e-4f);
}

TEST_F(SelectorTest, ChangingTheTargetSwapsBetweenTheMarkersAndIgnoresAnythingElse) {
  Selector s = Make(ObstacleTypes::ScalingEnemy, 1, 0, {-1, 0, 0}, {2, 0, 0});
  Step();
  // The argument is the place just reached, and the target becomes the opposite marker. A point
  // that matches neither marker leaves the target as it was.
  s.c->ChangeTargetTOGO({5, 5, 5});
  EXPECT_EQ(s.c->targetToGO, vec3(2, 0, 0));
  s.c->ChangeTargetTOGO({2, 0, 0});
  EXPECT_EQ(s.c->targetToGO, vec3(-1, 0, 0));
  s.c->ChangeTargetTOGO({-1, 0, 0});
  EXPECT_EQ(s.c->targetToGO, vec3(2, 0, 0));
}

TEST_F(SelectorTest, ASlidingBarSweepsFromMarkerToMarker) {
  Selector s = Make(ObstacleTypes::ScaleNSlide, 2, 0, {0, 0, 0}, {4, 0, 0});
  float reachedFar = 0;
  bool turned = false;
  for (int i = 0; i < 240; ++i) {
    Step();
    // The first frame with grow false marks the turnover: the bar's own origin has jumped to the
    // far marker, and it shrinks from there. Later turnovers are not checked, hence the flag.
    if (!s.c->grow && !turned) {
      turned = true;
      EXPECT_NEAR(s.bar->transform().position().x, 4, 0.2f) << "the bar now starts at the far marker";
    }
    // Tracks the furthest x of the tip, showing that the bar really stretched to the far marker
    // before it turned.
    reachedFar = std::max(reachedFar, s.tip->transform().position().x);
  }
  EXPECT_TRUE(turned);
  EXPECT_GE(reachedFar, 4 - 0.01f);
}

// With a distance of zero the bar is at its full length at once, so it turns by 180 degrees in
// each tick. The check adds 180 to the earlier yaw and may pass 360, which YawGap allows for.
TEST_F(SelectorTest, MarkersAtOnePlaceTurnASlidingBarOverOnEveryTick) {
  Selector s = Make(ObstacleTypes::ScaleNSlide, 1, 0, {1, 0, 0}, {1, 0, 0});
  Step();
  EXPECT_FLOAT_EQ(s.c->totalDistance, 0);
  for (int i = 0; i < 4; ++i) {
    const float before = Yaw(*s.bar);
    Step();
    EXPECT_LT(YawGap(Yaw(*s.bar), before + 180), 0.01f);
  }
}

TEST_F(SelectorTest, APulsingBarSwingsBetweenItsThresholdAndTheFullDistance) {
  struct Case {
    bool rotating;
    float regrow;
  };
  for (Case k : {Case{false, 0.2f}, Case{true, 0.1f}}) {
    SCOPED_TRACE(k.rotating ? "rotating selector" : "selector");
    Fresh();
    Selector s = k.rotating
                     ? Make<RotatingEnemySelector>(ObstacleTypes::ScalingEnemy, 1.5f, 0, {0, 0, 0}, {3, 0, 0})
                     : Make(ObstacleTypes::ScalingEnemy, 1.5f, 0, {0, 0, 0}, {3, 0, 0});
    Step();
    s.c->thisObstacleTypes = ObstacleTypes::ScalingEnemy;  // whatever the rotating one drew
    // The rotating selector draws a pattern of its own in the first frame, so both the type and
    // the running movement are set back to scaling before measuring.
    s.c->AssignProperMovement(ObstacleTypes::ScalingEnemy);
    // The bar's change of length in one frame, 0.0375 here. The limits below allow two such steps,
    // as the bar turns round only after it has passed its limit.
    const float step = 1.5f * 1.5f / 60;
    float lo = 1e9f, hi = 0;
    int regrown = 0;
    bool wasGrowing = true;
    for (int i = 0; i < 60 * 12; ++i) {
      Step();
      const float l = TipLength(s);
      // The first second is left out, because the bar starts from zero length and that would count
      // as its shortest.
      if (i > 60) lo = std::min(lo, l);
      hi = std::max(hi, l);
      // Counts the changes from shrinking to growing, so a bar that stopped after one swing would
      // fail.
      if (s.c->grow && !wasGrowing) ++regrown;
      wasGrowing = s.c->grow;
    }
    EXPECT_GE(regrown, 2) << "the bar keeps pulsing";
    EXPECT_GE(hi, 3 - 1e-4f);
    EXPECT_LT(hi, 3 + 2 * step);
    EXPECT_LE(lo, k.regrow + 1e-4f);
    EXPECT_GT(lo, k.regrow - 2 * step);
  }
}

TEST_F(SelectorTest, TheRotatingSelectorDrawsEachPatternAndOverwritesTheLevelData) {
  std::set<ObstacleTypes> drawn;
  // Stops as soon as the three patterns have turned up; the 40 seeds are just an upper limit. The
  // level data asks for ScaleNSlide each time, so another type can come only from the draw.
  for (uint64_t seed = 1; seed <= 40 && drawn.size() < 3; ++seed) {
    Fresh();
    engine->random().Seed(seed);
    Selector s = Make<RotatingEnemySelector>(ObstacleTypes::ScaleNSlide, 1, 0, {0, 0, 0}, {2, 0, 0});
    Step();
    drawn.insert(s.c->thisObstacleTypes);
    ASSERT_TRUE(s.c->cpm);
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(SelectorTest, AtTheLastLineTheRotatingSelectorVanishesAtOnceAndThePlainOneMovesOn) {
  Selector rotating = Make<RotatingEnemySelector>(ObstacleTypes::ScalingEnemy, 1, 0, {0, 0, 0}, {2, 0, 0});
  Selector plain = Make(ObstacleTypes::ForwardBackward, 1, 0, {0, 0, 3}, {2, 0, 3});
  Step();
  SplineRiderControll::OnLastHandler.Invoke();
  // The object is switched off, not destroyed, so the pointer can still be read.
  EXPECT_FALSE(rotating.c->gameObject()->activeSelf());
  const vec3 before = plain.mover->transform().localPosition();
  Step(10);
  EXPECT_TRUE(plain.c->gameObject()->activeSelf());
  EXPECT_NE(plain.mover->transform().localPosition(), before);
}

TEST_F(SelectorTest, BreakingASelectorUpShrinksItsFirstChildAndStopsIt) {
  Selector s = Make(ObstacleTypes::ForwardBackward, 1, 0, {0, 0, 0}, {2, 0, 0});
  GameObject* hit = s.bar->AddChild(std::make_unique<GameObject>("Hitbox"));
  auto* box = hit->AddComponent<eng::BoxCollider>();
  Step();
  // Called directly, because a plain selector does not break up at the last line.
  s.c->BreakEnemies();
  // The hitbox is under the bar, not under the child that shrinks, so the colliders are looked for
  // below the whole selector.
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(s.c->enabled());
  Step(60);
  EXPECT_EQ(s.from->transform().localScale(), vec3(0.0f));  // From is the first child
}

}  // namespace
