// The bonus and stacking levels and the order papers, on the real content:
// the stack of the group just played, the pour that follows the finger, the
// one completion with its fruit rain, the welcome pan of the first stacking
// level, the squash on landing and the papers' done / current / to-come look.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Setup.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "phases/DelayAnimationStart.h"
#include "phases/PancakeTriggerStack.h"
#include "phases/RenderProgressionSystem.h"
#include "phases/SpawnLast4Pancakes.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/ConsentRecord.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIControll.h"

namespace {

// Plays the stacking levels and the order papers on the booted game and checks what the scene
// holds after a set number of frames. In tests on this fixture Boot comes first, because it loads
// the level and sets gm; Step then runs frames, 60 to the second, and Find fetches the component
// to look at. Some tests drive the game with queued touches, others call a component directly to
// reach one moment without playing up to it. The last fixture leaves the level content out and
// drops one disc onto another.
class StackingLevelTest : public game_test::SceneFixture {
 protected:
  // The base set-up runs first because the AnimSystem is built on its engine. Consented() belongs
  // here so that it has run before a test calls Boot.
  void SetUp() override {
    SceneFixture::SetUp();
    anim = std::make_unique<eng::AnimSystem>(*engine);
    Consented();
  }
  // Reads gm only after the level has been booted. A fatal assertion returns from the function it
  // stands in, so this helper has to stay void.
  void Boot(int level, bool stacking) {
    BootAfterBonus(level, stacking);
    gm = GameManager::_Ins();
    ASSERT_NE(gm, nullptr);
  }
  template <class T>
  T* Find() const {
    return engine->scene().FindObjectOfType<T>(true);
  }
  // Only queues the event; the game sees it in a later Step. One press counts as held until a
  // release is queued, so a test calls this once and then steps for as long as the finger should
  // stay down.
  void Hold(bool down) {
    eng::InputEvent e;
    e.type = down ? eng::InputEvent::Type::PointerDown : eng::InputEvent::Type::PointerUp;
    e.position = {270, 600};
    engine->input().Queue(e);
  }

  // Null until Boot has run, and not owned by the fixture.
  GameManager* gm = nullptr;
};

TEST_F(StackingLevelTest, SpawnLevelEightStacksTheEntriesFourToSevenBottomToTop) {
  Boot(8, true);
  SpawnLast4Pancakes* stack = Find<SpawnLast4Pancakes>();
  ASSERT_NE(stack, nullptr);
  EXPECT_TRUE(gm->syrupLevelActive);
  Step(60 * 3);
  ASSERT_EQ(stack->pancakes.size(), 4u);
  const auto& list = gm->currentPancakeDataList;
  // Starts far below the scene so that the first pancake passes; after that each one must be
  // higher than the one before.
  float lastY = -1e9f;
  for (size_t i = 0; i < 4; ++i) {
    eng::GameObject* p = stack->pancakes[i].get();
    ASSERT_NE(p, nullptr);
    // Level 8 stacks the second four of the list: i = 0 is entry 4 and i = 3 is entry 7. A spawned
    // copy carries its template's name plus "(Clone)".
    EXPECT_EQ(p->name, list[4 + i].finalPancake.get()->name() + "(Clone)") << i;
    EXPECT_GT(p->transform().position().y, lastY) << i;
    lastY = p->transform().position().y;
    EXPECT_NE(p->GetComponent<PancakeTriggerStack>(), nullptr);
  }
  // Five seconds in all, which gives the last pancake time to land and to finish its squash, so
  // that the scale reads 1 again.
  Step(60 * 2);
  for (size_t i = 0; i < 4; ++i) {
    eng::GameObject* p = stack->pancakes[i].get();
    EXPECT_TRUE(p->GetComponent<PancakeTriggerStack>()->usedUp) << i;
    EXPECT_TRUE(p->GetComponent<eng::Rigidbody>()->isKinematic) << i;
    EXPECT_NEAR(p->transform().localScale().x, 1.0f, 1e-4f) << "one squash, then back: " << i;
  }
  EXPECT_TRUE(stack->honeySpoon->activeSelf());
}

TEST_F(StackingLevelTest, OrderPapersShowDoneCurrentAndToComeForSavedLevelFive) {
  Boot(5, false);
  RenderProgressionSystem* papers = Find<RenderProgressionSystem>();
  ASSERT_NE(papers, nullptr);
  // The papers object is looked at twice: half a second in it must still be active, and after a
  // full second it must have switched itself off.
  Step(30);
  EXPECT_TRUE(papers->gameObject()->activeSelf()) << "the cameras draw for a moment first";
  Step(30);
  const auto& bg = papers->backgroundColors;
  ASSERT_EQ(bg.size(), 3u);
  // Paper 0 is done, paper 1 is current, and papers 2 and 3 are to come, so they share the third
  // colour. Those last two are also the masked ones.
  const eng::Color expected[4] = {bg[0], bg[1], bg[2], bg[2]};
  const bool masked[4] = {false, false, true, true};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(papers->rewardCams[i]->backgroundColor, expected[i]) << i;
    EXPECT_EQ(papers->stencilCubes[i]->activeSelf(), masked[i]) << i;
    ASSERT_EQ(papers->positions[i]->children().size(), 3u) << "camera, mask and the model: " << i;
  }
  TheWorld* world = gm->GetCurrentWorld()->GetComponent<TheWorld>();
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(world->orderPapers[i]->enabled(), i == 1) << "only the current paper is marked: " << i;
  EXPECT_FALSE(papers->gameObject()->activeSelf());
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StackingLevelTest, PourFollowsTheFingerAndStopsAtOnceWhenLifted) {
  Boot(8, true);
  Step(60 * 3);
  DelayAnimationStart* pour = Find<DelayAnimationStart>();
  ASSERT_NE(pour, nullptr);
  ASSERT_TRUE(pour->gameObject()->activeInHierarchy()) << "the spoon shows once all four are down";
  eng::ParticleSystem* syrup = pour->mainParticle.get();
  ASSERT_NE(syrup, nullptr);
  EXPECT_EQ(syrup->maxParticles, 0) << "no syrup before the finger";
  Hold(true);
  Step(30);
  EXPECT_EQ(syrup->maxParticles, DelayAnimationStart::kFlowingParticles);
  // 30 frames are 0.5 s, and half an animation a second makes that 0.25. One frame adds about
  // 0.008, so the tolerance leaves room for two frames.
  EXPECT_NEAR(pour->animationPlayer, 0.25f, 0.02f) << "half an animation a second";
  Hold(false);
  Step(1);
  EXPECT_EQ(syrup->maxParticles, 0) << "lifting stops the syrup at once";
  // Keeps both the pour's own progress and the time the animator shows, since one could run on
  // while the other stands still.
  const float held = pour->animationPlayer;
  const float shown = pour->animator->normalizedTime(0);
  Step(60);
  EXPECT_FLOAT_EQ(pour->animationPlayer, held);
  EXPECT_FLOAT_EQ(pour->animator->normalizedTime(0), shown) << "the animation waits where it is";
  EXPECT_FALSE(pour->finished);
}

TEST_F(StackingLevelTest, PourCompletesOnceWithOneFruitRain) {
  Boot(8, true);
  Step(60 * 3);
  DelayAnimationStart* pour = Find<DelayAnimationStart>();
  ASSERT_NE(pour, nullptr);
  int rains = 0;
  // The handler refers to a local counter, so it is registered under this and has to be removed
  // before the test returns.
  pour->OnSpawnFruitHandler.Add(this, [&rains] { ++rains; });
  Hold(true);
  // 130 frames at half an animation a second are about 1.08 animations: the event has fired, but
  // the wait that follows it is not over.
  Step(60 * 2 + 10);  // the animation's event comes near its end
  EXPECT_FALSE(pour->finished) << "the button waits a second after the event";
  Step(60);
  EXPECT_TRUE(pour->finished);
  EXPECT_EQ(rains, 1);
  EXPECT_TRUE(gm->uIControll->syrupCanvas->activeInHierarchy()) << "the continue button shows";
  EXPECT_EQ(pour->mainParticle->maxParticles, 0) << "a finished pour flows no more, held or not";
  // Counted after the rain, so a second rain would show as extra bodies.
  const size_t fruit = engine->scene().FindObjectsOfType<eng::Rigidbody>().size();
  pour->DelayContinueButton();
  pour->EnableContinueButton();
  // A second and a half outlasts the one-second wait, so a completion started again by the two
  // calls above would show by now.
  Step(90);
  EXPECT_EQ(rains, 1) << "a late call after completion does nothing";
  EXPECT_EQ(engine->scene().FindObjectsOfType<eng::Rigidbody>().size(), fruit);
  pour->OnSpawnFruitHandler.Remove(this);
}

TEST_F(StackingLevelTest, FruitRainsFifteenPiecesAboveTheSpawner) {
  Boot(8, true);
  SpawnLast4Pancakes* stack = Find<SpawnLast4Pancakes>();
  ASSERT_NE(stack, nullptr);
  const size_t before = engine->scene().FindObjectsOfType<eng::Rigidbody>().size();
  // No Step follows, so the pieces are measured where they were spawned, before gravity moves
  // them. That is why their height can be compared exactly.
  stack->SpawnFruit();
  const auto bodies = engine->scene().FindObjectsOfType<eng::Rigidbody>();
  EXPECT_EQ(bodies.size(), before + SpawnLast4Pancakes::kFruitPieces);
  const eng::vec3 c = stack->cutFruitSpawner->transform().position();
  int pieces = 0;
  for (eng::Rigidbody* b : bodies) {
    // rfind with a start of 0 matches only at the front of the name, which leaves out the bodies
    // that are not fruit.
    if (b->gameObject()->name.rfind("Fruit", 0) != 0) continue;
    ++pieces;
    const eng::vec3 p = b->transform().position();
    EXPECT_LE(std::abs(p.x - c.x), 2.0f);
    EXPECT_LE(std::abs(p.z - c.z), 2.0f);
    EXPECT_FLOAT_EQ(p.y, c.y + 2);
  }
  EXPECT_EQ(pieces, SpawnLast4Pancakes::kFruitPieces);
}

// One stacking level, and whether completing its pour should give a pan.
struct PanRewardCase {
  int level;
  bool pan;
};

class StackingPanReward : public StackingLevelTest, public ::testing::WithParamInterface<PanRewardCase> {};

// Calls the completion directly instead of playing the pour, so the reward has to be given inside
// that call. The pan level is read after OrderProgression, which keeps that call's own effect out
// of the comparison.
TEST_P(StackingPanReward, OnlyTheFirstStackingLevelGivesTheWelcomePan) {
  Boot(GetParam().level, true);
  DelayAnimationStart* pour = Find<DelayAnimationStart>();
  ASSERT_NE(pour, nullptr);
  GameDataClass* data = gm->gameData.get();
  data->OrderProgression(1);
  const int pans = data->PanLevel();
  pour->DelayContinueButton();
  EXPECT_EQ(data->PanLevel(), pans + (GetParam().pan ? 1 : 0));
  EXPECT_EQ(gm->uIControll->falsePipaTruePan, GetParam().pan);
}

// Level 4 is the one case that gives a pan. Levels 3 and 5 check either side of it, and 8 a later
// level.
INSTANTIATE_TEST_SUITE_P(Levels, StackingPanReward,
                         ::testing::Values(PanRewardCase{3, false}, PanRewardCase{4, true},
                                           PanRewardCase{5, false}, PanRewardCase{8, false}));

TEST_F(StackingLevelTest, PancakeLandingOnAnotherTurnsKinematicOnThatContact) {
  Boot(8, true);
  SpawnLast4Pancakes* stack = Find<SpawnLast4Pancakes>();
  ASSERT_NE(stack, nullptr);
  Step(60 * 4);
  ASSERT_EQ(stack->pancakes.size(), 4u);
  // Each lands on the one below, not on the pan: it rests higher than it.
  for (size_t i = 1; i < 4; ++i) {
    eng::GameObject* p = stack->pancakes[i].get();
    EXPECT_TRUE(p->GetComponent<eng::Rigidbody>()->isKinematic) << i;
    // The margin rules out two pancakes that have sunk to nearly the same height.
    EXPECT_GT(p->transform().position().y, stack->pancakes[i - 1]->transform().position().y + 0.02f) << i;
  }
}

// A small scene: a kinematic pancake resting on a pan, a second one dropped
// onto it. The second must stop on the first, not fall through to the pan.
class PancakeLandingTest : public game_test::GameFixture {
 protected:
  // Puts a flat box, 0.1 thick, at height y. Without a Rigidbody it stays where it is, as
  // something to land on; a falling one gets the body and the landing script. All parts are added
  // before the scene takes ownership, and the returned pointer remains the scene's.
  eng::GameObject* Disc(const std::string& name, float y, bool falling) {
    auto g = std::make_unique<eng::GameObject>(name);
    g->transform().position({0, y, 0});
    g->AddComponent<eng::BoxCollider>()->size = {5.6f, 0.1f, 5.6f};
    if (falling) {
      g->AddComponent<eng::Rigidbody>();
      g->AddComponent<PancakeTriggerStack>();
    }
    return engine->scene().Add(std::move(g));
  }
};

TEST_F(PancakeLandingTest, APancakeLandingOnAnotherStopsThereAndSquashesOnce) {
  Disc("Pan", -1.0f, false);
  eng::GameObject* below = Disc("Below", 0.0f, false);
  eng::GameObject* top = Disc("Top", 1.5f, true);
  auto* stack = top->GetComponent<PancakeTriggerStack>();
  float widest = 1.0f;
  // Ends on the landing frame, so that the next loop sees the squash from its start.
  for (int i = 0; i < 90 && !stack->usedUp; ++i) Step();
  ASSERT_TRUE(stack->usedUp) << "it lands within 1.5 s";
  EXPECT_TRUE(top->GetComponent<eng::Rigidbody>()->isKinematic);
  for (int i = 0; i < 30; ++i) {
    Step();
    // The scale is back at 1 when the loop ends, so the widest moment has to be caught frame by
    // frame.
    widest = std::max(widest, top->transform().localScale().x);
  }
  EXPECT_GT(widest, 1.05f) << "squashed on landing";
  EXPECT_NEAR(top->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(top->transform().localScale().y, 1.0f, 1e-4f);
  EXPECT_GT(top->transform().position().y, below->transform().position().y) << "rests on the pancake below";
  // A later touch finds it used up: no second squash.
  eng::Collision again;
  stack->OnCollisionEnter(again);
  Step(3);
  EXPECT_NEAR(top->transform().localScale().x, 1.0f, 1e-4f);
}

}  // namespace
