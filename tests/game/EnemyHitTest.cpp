// Obstacle hits on the rider, with the game's real rider rig: the follower's
// trigger, the push-back, the blocked rider and the splatter on the pan.
#include "PaintingFixture.h"
#include "drawing/DestroyParticlesOnEnemyHit.h"
#include "drawing/FolowSpline.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/EventLog.h"

namespace {

using eng::GameObject;
using eng::vec3;

// Counts what a hit sets off: progress calls in `resets`, heavy pulses through the event log and
// splatters below the pan. Level() must run first in a test, since it fills the pointers that
// Obstacle, Splatters, Eraser and HitEffect work with.
class EnemyHitTest : public game_test::PaintingFixture {
 protected:
  void SetUp() override {
    PaintingFixture::SetUp();
    // The handler belongs to the class and not to one rider, and the lambda holds `this`, so
    // TearDown has to remove it before the fixture goes away. Calls whose flag is false are the
    // ones counted.
    SplineRiderControll::OnDistanceChangedHandler.Add(this, [this](float, bool reset) {
      if (!reset) ++resets;
    });
    // The log is shared by the whole process; clearing it keeps earlier pulses out of
    // HeavyPulses().
    eng::EventLog::Get().Clear();
  }
  void TearDown() override {
    SplineRiderControll::OnDistanceChangedHandler.Remove(this);
    PaintingFixture::TearDown();
  }
  // One 8-unit line along x; the world gets a pan for the splatters.
  void Level() {
    Build(game_test::LinesDrawing({{8}, {4}}));
    TheWorld* world = gm->currentWorld->GetComponent<TheWorld>();
    pan = gm->currentWorld->AddChild(std::make_unique<GameObject>("Pan"));
    pan->transform().position({0, -0.1f, 0});
    // The pan is handed to the world before Start(), so it is in place when the level begins.
    world->panAnimated = pan;
    follower = rider->followSpline->GetComponent<FolowSpline>();
    effects = gm->currentWorld->GetComponentInChildren<DestroyParticlesOnEnemyHit>();
    Start();
  }
  // An "Enemy" trigger standing on the current line at `distance`.
  eng::BoxCollider* Obstacle(float distance, std::string tag = "Enemy") {
    auto g = std::make_unique<GameObject>("Obstacle");
    g->tag = tag;
    // Measured on the line the rider is on at the time of the call, so an obstacle for a later
    // line has to be made after the change.
    g->transform().position(rider->CurrentPath()->GetPointAtDistance(distance) + vec3(0, 0.15f, 0));
    auto* box = g->AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.3f, 0.5f, 0.6f};
    engine->scene().Add(std::move(g));
    return box;
  }
  // Holds the finger until the rider is blocked by a hit (or gives up).
  bool HoldUntilHit(int frames = 200) {
    // Presses only if the finger is not down yet. Returns true in the frame the rider becomes
    // blocked, and false after `frames` frames without a hit, so a missed obstacle cannot hang the
    // test.
    if (!engine->input().GetPointer()) Press();
    for (int i = 0; i < frames; ++i) {
      Step();
      if (rider->resetByLettingGo) return true;
    }
    return false;
  }
  int HeavyPulses() const {
    int n = 0;
    for (auto& l : eng::EventLog::Get().lines()) n += l["event"] == "HeavyImpact";
    return n;
  }
  std::vector<GameObject*> Splatters() const {
    std::vector<GameObject*> out;
    for (auto& c : pan->children())
      if (c->name.rfind("EnemySplatter", 0) == 0) out.push_back(c.get());
    return out;
  }
  eng::Collider& Eraser() const { return *effects->particleDestroyer.get(); }
  GameObject& HitEffect() const { return *effects->enemyHitParticles.get(); }

  int resets = 0;
  GameObject* pan = nullptr;
  FolowSpline* follower = nullptr;
  DestroyParticlesOnEnemyHit* effects = nullptr;
};

// Follows a hit while the finger stays down: the state in the frame of the hit, the way back 15
// frames later, and the end after 35 frames, when the half second is over but the rider is still
// blocked.
TEST_F(EnemyHitTest, AnObstacleOnTheLinePushesTheRiderBackForHalfASecondAndBlocksIt) {
  Level();
  Obstacle(4);
  Step(5);
  EXPECT_FALSE(rider->enemyHit) << "neither the follower nor the pan is a contact";
  ASSERT_TRUE(HoldUntilHit());
  EXPECT_TRUE(rider->enemyHit) << "the obstacle entered the rider's own trigger too";
  const float atHit = rider->distanceTravelled;
  EXPECT_GT(atHit, 3);
  EXPECT_EQ(resets, 1) << "the level's progress counts one reset";
  EXPECT_EQ(HeavyPulses(), 1);
  EXPECT_TRUE(follower->disableTemporary);
  EXPECT_TRUE(Eraser().enabled());
  EXPECT_TRUE(HitEffect().activeSelf());
  eng::ParticleSystem* paint = rider->drawParticleInUse.get();
  EXPECT_TRUE(paint->collision.enabled);
  EXPECT_FALSE(paint->isEmitting());
  Step(15);
  // 15 frames are 0.25 s, so at 5 units a second the rider has to be more than 1.25 units back.
  EXPECT_LT(rider->distanceTravelled, atHit - 5 * 0.25f) << "pushed back while the finger stays down";
  Step(20);
  EXPECT_FALSE(Eraser().enabled());
  EXPECT_FALSE(HitEffect().activeSelf());
  EXPECT_FALSE(paint->collision.enabled);
  EXPECT_FALSE(follower->disableTemporary);
  EXPECT_TRUE(rider->resetByLettingGo) << "blocked until the finger is lifted";
  EXPECT_EQ(resets, 1);
}

TEST_F(EnemyHitTest, TheSplatterTakesTheDispensersColourAndStaysOnThePan) {
  Level();
  Step(200);  // the dispenser settles on the line's colour
  Obstacle(4);
  ASSERT_TRUE(HoldUntilHit());
  const auto splatters = Splatters();
  ASSERT_EQ(splatters.size(), 1u);
  const GameObject* cap = effects->pControll->pipicaColor.get();
  // Read from the dispenser's own material, so the test does not depend on which colour the line
  // has.
  const eng::Color colour = cap->GetComponent<eng::MeshRenderer>()->sharedMaterial()->color;
  const GameObject* s = splatters[0];
  EXPECT_EQ(s->GetComponent<eng::ParticleSystem>()->startColor, colour);
  ASSERT_FALSE(s->children().empty());
  EXPECT_EQ(s->children()[0]->GetComponent<eng::ParticleSystem>()->startColor, colour);
  const float y = s->transform().position().y;
  EXPECT_NEAR(y, effects->transform().position().y + 2, 1e-4f);
  // Lifts the pan by 1 and expects the splatter to rise as much, which shows that it hangs below
  // the pan and was not left in the world.
  pan->transform().position(pan->transform().position() + vec3(0, 1, 0));
  EXPECT_NEAR(s->transform().position().y, y + 1, 1e-4f) << "moves with the pan";
}

TEST_F(EnemyHitTest, TheTapThatStartsTheLevelIsNoHit) {
  Level();
  gm->gameStarted = false;
  eng::BoxCollider* box = Obstacle(0);
  Press();
  Step();
  // The contact is made by hand, so it happens for certain and the checks below cannot pass
  // because the colliders missed each other.
  follower->OnTriggerEnter(*box);
  Step();
  EXPECT_FALSE(rider->resetByLettingGo);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(HeavyPulses(), 0);
  EXPECT_TRUE(Splatters().empty());
}

TEST_F(EnemyHitTest, AHitWithTheFingerUpOnlyMakesTheFollowerDeafForHalfASecond) {
  Level();
  eng::BoxCollider* box = Obstacle(2);
  follower->OnTriggerEnter(*box);
  Step();
  EXPECT_TRUE(follower->disableTemporary);
  EXPECT_FALSE(rider->resetByLettingGo);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(HeavyPulses(), 0);
  EXPECT_TRUE(Splatters().empty());
  EXPECT_FALSE(Eraser().enabled());
  // With the frame above this makes 31 frames, just over half a second.
  Step(30);
  EXPECT_FALSE(follower->disableTemporary);
}

// One row of the contact test. `what` becomes part of the test's name, so it must be unique and
// hold nothing but letters, digits and underscores.
struct Contacts {
  const char* what;
  float wait;  // seconds between the first and the second contact
  bool speedRun;
  const char* tag;
  int hits;
};

class EnemyContactsTest : public EnemyHitTest, public testing::WithParamInterface<Contacts> {};

// Makes two contacts by hand with `wait` between them and compares both pulses and resets with
// `hits`. Lifting and pressing adds two frames: 0.3 s becomes 20 frames, inside the half second,
// and 0.6 s becomes 38, outside it.
TEST_P(EnemyContactsTest, OnlyObstacleContactsHalfASecondApartCount) {
  const Contacts k = GetParam();
  Level();
  gm->speedRun = k.speedRun;
  eng::BoxCollider* box = Obstacle(6, k.tag);
  Press();
  Step(10);
  follower->OnTriggerEnter(*box);
  Step(static_cast<int>(k.wait * 60));
  // The first hit blocks the rider until the finger is lifted, and a contact with the finger up
  // does not count, so the test lets go and presses again.
  Release();
  Step();
  Press();
  Step();
  follower->OnTriggerEnter(*box);
  Step();
  EXPECT_EQ(HeavyPulses(), k.hits);
  EXPECT_EQ(resets, k.hits);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyContactsTest,
                         testing::Values(Contacts{"TwoWithinHalfASecond", 0.3f, false, "Enemy", 1},
                                         Contacts{"TwoFurtherApart", 0.6f, false, "Enemy", 2},
                                         Contacts{"SpeedRun", 0.6f, true, "Enemy", 0},
                                         Contacts{"NotAnObstacle", 0.6f, false, "Untagged", 0}),
                         [](const testing::TestParamInfo<Contacts>& i) { return std::string(i.param.what); });

TEST_F(EnemyHitTest, AHitNearTheLineStartStopsAtTheStartNotOnThePreviousLine) {
  Level();
  eng::BoxCollider* box = Obstacle(7);
  rider->OnTriggerEnter(*box);  // any collider in the rider's own trigger
  EXPECT_TRUE(rider->enemyHit);
  // Switched off again, so that it cannot stop the rider at 7 while the first line is painted.
  box->enabled(false);
  // Paint the first line, then hit early on the second.
  Press();
  // The limit of 400 frames makes a rider that does not finish the line fail at the check below
  // instead of looping on.
  for (int i = 0; i < 400 && rider->splineCounter == 0; ++i) Step();
  while (rider->changeLanes) Step();
  Step(2);  // the last line runs at twice the speed
  ASSERT_EQ(rider->splineCounter, 1);
  const float early = rider->distanceTravelled;
  // Half a second of push-back at 5 units a second is 2.5 units, far more than 0.6, so the rider
  // is sure to reach the line's start.
  ASSERT_LT(early, 0.6f);
  rider->OnEnemyHit();
  const vec3 start = rider->CurrentPath()->GetPointAtDistance(0);
  for (int i = 0; i < 40; ++i) {
    Step();
    ASSERT_GE(rider->distanceTravelled, 0.0f);
    ASSERT_EQ(rider->splineCounter, 1);
  }
  EXPECT_FLOAT_EQ(rider->distanceTravelled, 0);
  EXPECT_LT(glm::distance(rider->transform().position(), start), 1e-4f);
}

// Lifting ends the block but not the push-back. The rider is still moving back 16 frames after the
// hit, and after 36 frames, past the half second, the eraser is off.
TEST_F(EnemyHitTest, LiftingTheFingerDuringThePushBackUnblocksAtOnce) {
  Level();
  Obstacle(4);
  ASSERT_TRUE(HoldUntilHit());
  Step(10);
  Release();
  Step();
  EXPECT_FALSE(rider->resetByLettingGo);
  const float lifted = rider->distanceTravelled;
  Step(5);
  EXPECT_LT(rider->distanceTravelled, lifted) << "the push-back runs on";
  EXPECT_TRUE(Eraser().enabled());
  Step(20);
  EXPECT_FALSE(Eraser().enabled());
}

}  // namespace
