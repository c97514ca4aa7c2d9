// Baking and flipping: the flip start, its animation events, the shipped
// flip clip, the floating pan, browning, the swipe toss, the flip effect and
// the butter.
#include "phases/AnimateMe.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "GameFixture.h"
#include "app/Setup.h"
#include "game/CameraManagment.h"
#include "game/GameManager.h"
#include "phases/BakePancake.h"
#include "phases/ButterSlide.h"
#include "phases/FlipEffect.h"
#include "phases/FlipThePancake.h"
#include "phases/PanLevitate.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/EventLog.h"

using eng::GameObject;
using eng::vec3;

namespace {

// Sums the logged events named LightImpact, each match adding 1. The log is one global list that
// SetUp clears, so the result covers the current test alone, including pulses from before the
// call.
int LightPulses() {
  int n = 0;
  for (auto& l : eng::EventLog::Get().lines()) n += l["event"] == "LightImpact";
  return n;
}

// Counts raises of a static event while alive.
struct Counter {
  // The counter's own address is the key of its subscription, and the callback writes to this
  // object. It must therefore stay where it was built.
  explicit Counter(eng::Event<>& e) : event(e) {
    event.Add(this, [this] { ++count; });
  }
  // The events are static and outlive the test. Without this removal a later raise would call into
  // a destroyed counter.
  ~Counter() { event.Remove(this); }
  eng::Event<>& event;
  int count = 0;
};

// A one-state-plus-flip controller: the trigger "Flip" moves to "Flip".
eng::AnimatorController FlipController() {
  // The smallest controller on which a flip can be seen: Idle loops, Flip plays for 1 s, and no
  // transition leads back. A model that has flipped therefore stays in Flip until a test plays
  // Idle by hand.
  eng::AnimatorController c;
  c.parameters.push_back({"Flip", eng::AnimParamType::Trigger, false});
  eng::AnimatorLayer l;
  eng::AnimatorState idle;
  idle.name = "Idle";
  idle.loop = true;
  idle.clip.length = 1;
  eng::AnimatorState flip;
  flip.name = "Flip";
  flip.clip.length = 1;
  l.states = {idle, flip};
  eng::AnimatorTransition t;
  t.to = "Flip";
  t.conditions.push_back({"Flip", eng::AnimConditionMode::If});
  // The transition leaves from any state, so Idle needs none of its own, and a second trigger
  // fired after a return to Idle would show at once.
  l.anyStateTransitions.push_back(t);
  c.layers.push_back(l);
  return c;
}

// Adds the animation system and the builders to the game fixture. Tests call BuildManagers before
// AddModel, since the model's set-up may look for the managers and the cameras. The raw pointers
// belong to objects owned by the scene and are valid while the engine lives.
class FlipTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    app::RegisterAllTypes();
    anim = std::make_unique<eng::AnimSystem>(*engine);
    // Start each test with an empty log, or pulses left by the test before would be counted by
    // LightPulses.
    eng::EventLog::Get().Clear();
  }
  void TearDown() override {
    // The animation system was built on the engine, so it goes first; the base class then destroys
    // the engine.
    anim.reset();
    GameFixture::TearDown();
  }
  // A game manager without level lists, and a camera switcher.
  void BuildManagers(bool bonus = false) {
    // Puts the camera rig into the scene ahead of the managers, so the switcher is already there
    // when the game manager is created. The close-up camera starts at priority 0, which lets a
    // test tell a switch to 50 from no switch.
    auto managers = std::make_unique<GameObject>("Managers");
    data = managers->AddComponent<GameDataClass>();
    gm = managers->AddComponent<GameManager>();
    gm->gameData = data;
    auto rig = std::make_unique<GameObject>("CameraRig");
    cams = rig->AddComponent<CameraManagment>();
    auto* cam = rig->AddChild(std::make_unique<GameObject>("CM FlipCloseUp"));
    flipCam = cam->AddComponent<eng::VirtualCamera>();
    flipCam->priority = 0;
    cams->camPhase3 = flipCam;
    engine->scene().Add(std::move(rig));
    engine->scene().Add(std::move(managers));
    // Written after the scene has taken the managers, so that the kind the test asked for stands,
    // whatever the manager's own set-up has put there.
    gm->bonusLevel = bonus;
  }
  // A model with an animator and an AnimateMe, set up as a world would.
  AnimateMe* AddModel(bool setUp = true) {
    // With setUp false the model gets no SetStartReferences call, which leaves StartAnimation to
    // find the camera switcher by itself.
    auto g = std::make_unique<GameObject>("Model");
    auto* a = g->AddComponent<eng::Animator>();
    a->controller = FlipController();
    auto* m = g->AddComponent<AnimateMe>();
    m->animator = a;
    m->animTrigger = "Flip";
    engine->scene().Add(std::move(g));
    if (setUp) m->SetStartReferences();
    return m;
  }
  // Only queues the event. The next frame handles it, so a test must call Step before it looks for
  // an effect, and must step between a press and a release to give each its own frame.
  void Pointer(eng::InputEvent::Type type, eng::vec2 at = eng::vec2(0.0f)) {
    eng::InputEvent e;
    e.type = type;
    e.position = at;
    engine->input().Queue(e);
  }

  std::unique_ptr<eng::AnimSystem> anim;
  GameDataClass* data = nullptr;
  GameManager* gm = nullptr;
  CameraManagment* cams = nullptr;
  eng::VirtualCamera* flipCam = nullptr;
};

// The first call must show in the animator, the camera, the haptics, the event and the done flag.
// The second must change none of them.
TEST_F(FlipTest, StartAnimationPlaysTheFlipOnce) {
  BuildManagers();
  AnimateMe* m = AddModel();
  Counter flipping(AnimateMe::OnPancakeFlippingHandler);
  Step();
  m->StartAnimation();
  Step();
  EXPECT_TRUE(m->animator->IsInState("Flip"));
  EXPECT_EQ(flipCam->priority, 50) << "the flip close-up takes over";
  EXPECT_EQ(LightPulses(), 1);
  EXPECT_EQ(flipping.count, 1);
  EXPECT_TRUE(m->done);

  // Animator, switcher flag and priority go back by hand while done stays set. A second flip would
  // then show in the checks below, and cannot be hidden by the state the first one left.
  m->animator->Play("Idle", 0, 0.0f);
  cams->started1 = false;
  flipCam->Priority(0);
  m->StartAnimation();
  Step();
  EXPECT_TRUE(m->animator->IsInState("Idle")) << "no second trigger";
  EXPECT_EQ(flipCam->priority, 0);
  EXPECT_EQ(LightPulses(), 1);
  EXPECT_EQ(flipping.count, 1);
}

// The same steps as for a normal level, but done must stay false too: the refused call does not
// use up the model's one flip.
TEST_F(FlipTest, NoFlipInABonusLevel) {
  BuildManagers(true);
  AnimateMe* m = AddModel();
  Counter flipping(AnimateMe::OnPancakeFlippingHandler);
  Step();
  m->StartAnimation();
  Step();
  EXPECT_TRUE(m->animator->IsInState("Idle"));
  EXPECT_FALSE(m->done);
  EXPECT_EQ(flipCam->priority, 0);
  EXPECT_EQ(LightPulses(), 0);
  EXPECT_EQ(flipping.count, 0);
}

// StartAnimation stores the switcher it finds, yet leaves the priority at 0 for this call. The
// flip itself still counts as done.
TEST_F(FlipTest, AModelMadeAfterSetUpFindsTheCamerasWithoutSwitching) {
  BuildManagers();
  AnimateMe* m = AddModel(false);
  Step();
  m->StartAnimation();
  EXPECT_EQ(m->cameraManagment.get(), cams);
  EXPECT_EQ(flipCam->priority, 0);
  EXPECT_TRUE(m->done);
  // Raise the close-up by hand, since StartAnimation did not. Otherwise the priority would be 0
  // already and the check after StartPhase3 would prove nothing.
  cams->ChangeCameraPriorityPhase3();
  m->StartPhase3();
  EXPECT_EQ(flipCam->priority, 0) << "its StartPhase3 still hands the view back";
}

// Calls the methods that the animation events name directly, in clip order, so the test does not
// depend on the timing of a clip.
TEST_F(FlipTest, AnimationEventsMoveTheGameOn) {
  BuildManagers();
  AnimateMe* m = AddModel();
  Counter flipped(GameManager::OnPancakeFlippedHandler);
  Counter leaving(GameManager::OnPhaseThreeStartedHandler);
  m->StartAnimation();
  m->StartPhase3();
  EXPECT_EQ(flipCam->priority, 0);

  // Read before the flip, because Flipped raises the level through the game manager both in memory
  // and in the store.
  const int level = data->Level();
  m->Flipped();
  EXPECT_EQ(flipped.count, 1);
  EXPECT_EQ(data->Level(), level + 1);
  EXPECT_EQ(store().GetInt("Level"), level + 1);
  // One pulse came from StartAnimation and one from Flipped.
  EXPECT_EQ(LightPulses(), 2);

  m->Phase3Begin();
  EXPECT_EQ(gm->GamePhase(), 2);
  // 55 frames are about 0.92 s, still short of the delay; the 10 that follow bring it to 65
  // frames, about 1.08 s.
  Step(55);
  EXPECT_EQ(leaving.count, 0);
  Step(10);
  EXPECT_EQ(leaving.count, 1) << "Phase3Begin leaves the level 1 s later";
}

// The finished model of a small drawing fitted with the shipped rig.
class ShippedFlipTest : public FlipTest {
 protected:
  void SetUp() override {
    FlipTest::SetUp();
    // Copies the one shipped template into the test's own folder and loads that folder as the
    // content root, so nothing but the finished pancake rig is read.
    const std::filesystem::path src = std::filesystem::path(PANCAKE_SOURCE_DIR) / "content/templates";
    std::filesystem::create_directories(dir / "content/templates");
    std::filesystem::copy_file(src / "FinishedPancake.json", dir / "content/templates/FinishedPancake.json");
    eng::ContentErrors errs;
    content.Load((dir / "content").string(), errs);
    rig = content.FindTemplate("FinishedPancake");
    // A fatal failure in SetUp keeps the test body from running. MakeModel dereferences rig, so it
    // must not be reached without one.
    ASSERT_NE(rig, nullptr);
  }
  // A model as the drawing import makes it: a base disc and one line part.
  GameObject* MakeModel() {
    auto model = std::make_unique<GameObject>("Apple");
    for (const char* part : {"Exclude", "Line0"}) {
      auto* g = model->AddChild(std::make_unique<GameObject>(part));
      // Each part gets a material of its own, so a colour change on one cannot show on the other
      // through a shared object.
      g->AddComponent<eng::MeshRenderer>()->sharedMaterials = {std::make_shared<eng::Material>()};
    }
    model->transform().localPosition({0, 1, 0});
    // Fitted before the scene takes the model, so the components and the new Pancake level of the
    // tree are complete when they are created. From then on the parts are found under Pancake, as
    // in Pancake/Line0.
    AnimateMe::FitFinishedModel(*model, *rig);
    return engine->scene().Add(std::move(model));
  }
  eng::Content content;
  const eng::Template* rig = nullptr;
};

// Checks the wiring that the fitting makes: the animator reference points at the root's own
// animator, and browning works on the base disc, not on a line part.
TEST_F(ShippedFlipTest, FittingPutsTheFlipOnTheModelsRootAndItsPartsUnderThePancake) {
  BuildManagers();
  GameObject* model = MakeModel();
  auto* m = model->GetComponent<AnimateMe>();
  auto* bake = model->GetComponent<BakePancake>();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(bake, nullptr);
  EXPECT_EQ(m->animator.get(), model->GetComponent<eng::Animator>());
  EXPECT_EQ(bake->oldMaterial.get(), model->FindChild("Pancake/Exclude")->GetComponent<eng::MeshRenderer>());
  EXPECT_NE(model->FindChild("Pancake/Line0"), nullptr);
  // The model was placed at height 1. Half a second of idling must bring the pancake down to 0.
  Step(30);
  EXPECT_NEAR(model->FindChild("Pancake")->transform().position().y, 0.0f, 1e-3f) << "settled in the pan";
}

TEST_F(ShippedFlipTest, TheFlipFiresFlippedOnceAndLeavesTheLevelToTheScreens) {
  BuildManagers();
  GameObject* model = MakeModel();
  auto* m = model->GetComponent<AnimateMe>();
  Counter flipped(GameManager::OnPancakeFlippedHandler);
  Counter leaving(GameManager::OnPhaseThreeStartedHandler);
  // One second lets the pancake settle before the throw, so the peak measured below belongs to the
  // flip.
  Step(60);
  // Switch to the close-up by hand, so that a priority of 0 at the end can only mean that the
  // clip's StartPhase3 event has handed the view back.
  cams->ChangeCameraPriorityPhase3();
  m->StartAnimation();
  GameObject* pancake = model->FindChild("Pancake");
  float highest = 0;
  // Samples the height on each of 240 frames, 4 s in all. That covers the whole clip and also the
  // 1 s delay that a Phase3Begin event would start, so leaving at 0 is a real result.
  for (int i = 0; i < 60 * 4; ++i) {
    Step();
    highest = std::max(highest, pancake->transform().position().y);
  }
  EXPECT_GT(highest, 2.0f) << "thrown up";
  EXPECT_NEAR(pancake->transform().position().y, 0.0f, 1e-3f) << "landed";
  // The dot product is 1 when the pancake's up axis points straight up. A pancake left upside down
  // would give -1.
  EXPECT_NEAR(glm::dot(pancake->transform().up(), vec3(0, 1, 0)), 1.0f, 1e-3f) << "face up again";
  EXPECT_EQ(flipped.count, 1);
  EXPECT_EQ(flipCam->priority, 0) << "StartPhase3 fired";
  EXPECT_EQ(gm->GamePhase(), 0) << "the shipped clip does not fire Phase3Begin";
  EXPECT_EQ(leaving.count, 0);
}

// The pancake turns over only once it is high enough: a pancake nearly as
// wide as the pan never dips its edge into the pan on the way up or down.
TEST_F(ShippedFlipTest, TheTurningPancakeKeepsItsEdgeAboveThePan) {
  constexpr float kRadius = 2.6f;
  BuildManagers();
  GameObject* model = MakeModel();
  Step(60);
  model->GetComponent<AnimateMe>()->StartAnimation();
  GameObject* pancake = model->FindChild("Pancake");
  // Starts far above any real height, so the first sample replaces it.
  float lowest = 1e9f;
  for (int i = 0; i < 60; ++i) {  // from the throw to the landing
    Step();
    const eng::mat4& m = pancake->transform().localToWorldMatrix();
    // Follows 16 points on the rim, 22.5 degrees apart, into world space. For k = 4 the angle is a
    // quarter turn and the point is (0, 0, 2.6). The last component is 1 so that the pancake's
    // position counts as well as its rotation.
    for (int k = 0; k < 16; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
      lowest = std::min(lowest, (m * eng::vec4(kRadius * std::cos(a), 0, kRadius * std::sin(a), 1)).y);
    }
  }
  EXPECT_GT(lowest, -0.15f) << "the edge went this far into the pan";
}

TEST_F(FlipTest, TouchingTheFloatingPanStartsPaintingOnce) {
  BuildManagers();
  auto holder = std::make_unique<GameObject>("PanRig");
  // The parent starts at 0.5, a height that differs from where the pan's component moves it. The
  // next checks need both values.
  holder->transform().localPosition({0, 0.5f, 0});
  auto* pan = holder->AddChild(std::make_unique<GameObject>("Pan"));
  auto* lev = pan->AddComponent<PanLevitate>();
  lev->RadiusY = 0.2f;
  lev->RateY = 3;
  lev->basePosition = {0, 2, 0};
  auto* panAnim = pan->AddComponent<eng::Animator>();
  panAnim->enabled(false);
  // Adding the rig already runs the component's set-up: without a single frame, the parent has
  // moved to -2.13 and its old height is kept in startParentPosition.
  GameObject* rigObject = engine->scene().Add(std::move(holder));
  EXPECT_FLOAT_EQ(rigObject->transform().localPosition().y, -2.13f);
  EXPECT_FLOAT_EQ(lev->startParentPosition.y, 0.5f);
  Counter painting(GameManager::OnPaintingStartedHandler);
  // Half a second of floating with no touch must not start the painting.
  Step(30);
  EXPECT_EQ(painting.count, 0);
  Pointer(eng::InputEvent::Type::PointerDown);
  Step();
  EXPECT_EQ(painting.count, 1);
  EXPECT_TRUE(lev->stopLevitation);
  // The stop came in the frame of the touch. Five frames later is about 0.083 s, too early for the
  // animator; three more make 0.133 s, past the 0.12 s delay.
  Step(5);
  EXPECT_FALSE(panAnim->enabled());
  Step(3);
  EXPECT_TRUE(panAnim->enabled()) << "0.12 s after the stop";
  EXPECT_NEAR(glm::distance(pan->transform().position(), lev->leanToPosition), 0.0f, 1e-4f);
  // Release and touch again half a second later. The count must stay at 1, so the pan reacts to
  // its first touch alone.
  Step(30);
  Pointer(eng::InputEvent::Type::PointerUp);
  Step();
  Pointer(eng::InputEvent::Type::PointerDown);
  Step(3);
  EXPECT_EQ(painting.count, 1);
}

// Rates and an offset are set but no radius is, so the wave has nothing to scale it and neither
// position nor rotation may drift.
TEST_F(FlipTest, WithZeroRadiiThePanStaysPut) {
  auto holder = std::make_unique<GameObject>("PanRig");
  auto* pan = holder->AddChild(std::make_unique<GameObject>("Pan"));
  pan->transform().localEulerAngles({0, 30, 0});
  auto* lev = pan->AddComponent<PanLevitate>();
  lev->RateX = lev->RateY = lev->RateZ = 2;
  lev->OffsetY = 1;
  lev->basePosition = {0.5f, 2, -1};
  engine->scene().Add(std::move(holder));
  // Looks every 3 frames for one second. A single look could fall on a moment when a moving pan
  // happens to pass its base position.
  for (int i = 0; i < 20; ++i) {
    Step(3);
    EXPECT_EQ(pan->transform().localPosition(), lev->basePosition);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(pan->transform().rotation(), lev->baseRotation), 1.0f, 1e-5f);
  }
}

TEST_F(FlipTest, BakingBrownsAfterADelayAndTheFlipFlashesBack) {
  auto g = std::make_unique<GameObject>("Model");
  auto* r = g->AddComponent<eng::MeshRenderer>();
  auto batter = std::make_shared<eng::Material>();
  batter->color = eng::Color(1.0f, 0.8f, 0.4f);
  r->sharedMaterials = {batter};
  auto* bake = g->AddComponent<BakePancake>();
  bake->oldMaterial = r;
  bake->lerpToColor = eng::Color(0.5f, 0.3f, 0.1f);
  bake->speedColorChange = 2;
  engine->scene().Add(std::move(g));
  // Reads the renderer's material anew on each call, because browning may give the renderer a
  // different material object from the batter set above.
  auto colour = [&] { return r->sharedMaterial()->color; };

  bake->StartBaking();
  Step(45);  // 0.75 s
  EXPECT_EQ(colour(), batter->color);
  // 75 frames in all, 1.25 s. Browning had not begun at 0.75 s, so its delay ends between the two
  // looks.
  Step(30);
  const float browned = colour().r;
  EXPECT_LT(browned, 0.99f);
  EXPECT_EQ(batter->color.r, 1.0f) << "the shared batter stays as it was";
  EXPECT_EQ(bake->oldBackupMat, batter->color);

  // Blue shows the flash best: it is 0.4 in the batter and 0.1 in the baked colour, so neither can
  // reach 0.9.
  bake->RevertColorOnFlip();
  EXPECT_GT(colour().b, 0.9f) << "flashes near white";
  // Two seconds later the colour must be the batter's own. Had browning gone on, red would have
  // moved towards 0.5 instead.
  Step(120);
  EXPECT_NEAR(colour().r, 1.0f, 2e-3f);
  EXPECT_NEAR(colour().g, 0.8f, 2e-3f);
  EXPECT_NEAR(colour().b, 0.4f, 2e-3f) << "back at the unbaked colour, browning stopped";
}

// Five seconds at speed 6 are enough to reach the target. The repeating call must then have
// cancelled itself, or it would go on running for a finished pancake.
TEST_F(FlipTest, BrowningEndsAtTheBakedColour) {
  auto g = std::make_unique<GameObject>("Model");
  auto* r = g->AddComponent<eng::MeshRenderer>();
  r->sharedMaterials = {std::make_shared<eng::Material>()};
  auto* bake = g->AddComponent<BakePancake>();
  bake->oldMaterial = r;
  bake->lerpToColor = eng::Color(0.5f, 0.3f, 0.1f);
  bake->speedColorChange = 6;
  engine->scene().Add(std::move(g));
  bake->StartBaking();
  Step(60 * 5);
  EXPECT_NEAR(r->sharedMaterial()->color.g, 0.3f, 2e-3f);
  EXPECT_EQ(bake->IsInvoking("InvokedBaking"), false);
}

class SwipeTest : public FlipTest {
 protected:
  // A sphere pancake of mass 1 and radius 0.5 at height `y`, gravity off.
  FlipThePancake* Make(float y) {
    // A solid sphere has an inertia of 2/5 times mass times radius squared, here 0.4 * 1 * 0.25 =
    // 0.1, which the spin check relies on. With gravity and angular drag off, the velocities after
    // a swipe come from the toss alone.
    auto g = std::make_unique<GameObject>("TossPancake");
    g->transform().position({0, y, 0});
    g->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    body = g->AddComponent<eng::Rigidbody>();
    body->useGravity = false;
    body->angularDrag = 0;
    auto* f = g->AddComponent<FlipThePancake>();
    engine->scene().Add(std::move(g));
    return f;
  }
  // Press and release fall into separate frames, so the pancake sees a start and an end point. The
  // body may still be without its new velocity on return, as physics runs in steps of its own.
  void Swipe(eng::vec2 from, eng::vec2 to) {
    Pointer(eng::InputEvent::Type::PointerDown, from);
    Step();
    Pointer(eng::InputEvent::Type::PointerUp, to);
    Step();
  }
  eng::Rigidbody* body = nullptr;
};

// The swipe's screen x becomes world x and its screen y becomes world z, each scaled by force 10,
// while the upward part is 5 in any direction. The row (0.6, 0.8) swipes from (300, 400) to (420,
// 560) and must give (6, 5, 8).
TEST_F(SwipeTest, ASwipeGivesAnImpulseAlongItAndASpinAboutX) {
  struct Row {
    eng::vec2 unit;
  };
  for (Row row : {Row{{1, 0}}, Row{{0.6f, 0.8f}}, Row{{0, -1}}}) {
    SCOPED_TRACE(testing::Message() << row.unit.x << "," << row.unit.y);
    anim.reset();  // it belongs to the old engine
    engine = std::make_unique<eng::Engine>();
    anim = std::make_unique<eng::AnimSystem>(*engine);
    FlipThePancake* f = Make(0);
    // 130 frames, about 2.2 s, get past the opening time in which swipes are ignored.
    Step(130);
    const eng::vec2 from(300, 400);
    Swipe(from, from + row.unit * 200.0f);
    EXPECT_FLOAT_EQ(f->force, 10.0f);
    EXPECT_TRUE(f->pancake);
    Step(2);  // at least one physics step
    const vec3 v = body->velocity();
    EXPECT_NEAR(v.x, row.unit.x * 10, 0.05f);
    EXPECT_NEAR(v.y, 5.0f, 0.05f);
    EXPECT_NEAR(v.z, row.unit.y * 10, 0.05f);
    // A torque of (100, 0, 0) over one 0.02 s step on an inertia of 0.1.
    const vec3 w = body->angularVelocity();
    EXPECT_NEAR(w.x, 20.0f, 1.0f);
    EXPECT_NEAR(w.y, 0.0f, 1e-3f);
    EXPECT_NEAR(w.z, 0.0f, 1e-3f);
  }
}

TEST_F(SwipeTest, SwipesAreIgnoredAtFirstAndWhileThePancakeIsHigh) {
  FlipThePancake* early = Make(0);
  // One second is still inside the opening time, so the same swipe that tosses the pancake later
  // does nothing here.
  Step(60);
  Swipe({300, 400}, {500, 400});
  EXPECT_FALSE(early->pancake);
  EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-4f);

  anim.reset();  // it belongs to the old engine
  engine = std::make_unique<eng::Engine>();
  anim = std::make_unique<eng::AnimSystem>(*engine);
  FlipThePancake* high = Make(1.5f);
  // Waits out the opening time, which leaves the height of 1.5 as the one reason for the swipe to
  // be ignored.
  Step(130);
  Swipe({300, 400}, {500, 400});
  EXPECT_FALSE(high->pancake);
  EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-4f);
}

TEST_F(FlipTest, TheFlipEffectShowsOnTheFlip) {
  auto g = std::make_unique<GameObject>("PanRig");
  auto* fx = g->AddComponent<FlipEffect>();
  auto* sparkles = g->AddChild(std::make_unique<GameObject>("FlipSparkles"));
  sparkles->SetActive(false);
  fx->flipEffect = sparkles;
  engine->scene().Add(std::move(g));
  // The phase event comes first to show that it does not reveal the sparkles. No frame runs in
  // between: the effect listens from the moment the scene takes it and reacts inside the raise.
  GameManager::OnPhaseChangedHandler.Invoke();
  EXPECT_FALSE(sparkles->activeSelf());
  GameManager::OnPancakeFlippedHandler.Invoke();
  EXPECT_TRUE(sparkles->activeSelf());
}

class ButterTest : public FlipTest {
 protected:
  // The pan enters the scene first, so the butter has a collider beneath it from its first frame.
  // The piece that shrinks is a child, while the object that gets switched off is its parent, kept
  // in butter.
  ButterSlide* Make(const vec3& panTilt) {
    auto pan = std::make_unique<GameObject>("Pan");
    pan->transform().localEulerAngles(panTilt);
    pan->transform().localScale({6, 0.2f, 6});
    pan->AddComponent<eng::BoxCollider>();
    engine->scene().Add(std::move(pan));
    auto g = std::make_unique<GameObject>("Butter");
    g->transform().position({0, 1, 0});
    auto* b = g->AddComponent<ButterSlide>();
    b->theButter = g->AddChild(std::make_unique<GameObject>("ButterPiece"));
    butter = engine->scene().Add(std::move(g));
    return b;
  }
  GameObject* butter = nullptr;
};

TEST_F(ButterTest, LiesFlatOnThePanAndMeltsAwayOverTwentySeconds) {
  ButterSlide* b = Make({20, 0, 0});
  Step(3);
  // The pan's surface normal: straight up turned by the pan's 20 degrees. Butter that ignored the
  // tilt would give a dot product of cos 20, about 0.94, and fail.
  const vec3 normal = eng::EulerDegrees({20, 0, 0}) * vec3(0, 1, 0);
  EXPECT_NEAR(glm::dot(butter->transform().up(), normal), 1.0f, 1e-3f);
  // About 10 s of the 20, so the piece should be near half its size. The wide range leaves the
  // exact melting curve open.
  Step(60 * 10);
  const float s = b->theButter->transform().localScale().x;
  EXPECT_GT(s, 0.3f);
  EXPECT_LT(s, 0.7f);
  EXPECT_TRUE(butter->activeSelf());
  // Brings the total to 1208 frames, about 20.1 s, just past the end of the melt.
  Step(60 * 10 + 5);
  EXPECT_FALSE(butter->activeSelf()) << "gone once melted";
}

TEST_F(ButterTest, GoesAtTheFirstTouch) {
  Make({0, 0, 0});
  Step(10);
  EXPECT_TRUE(butter->activeSelf());
  Pointer(eng::InputEvent::Type::PointerDown);
  Step();
  EXPECT_FALSE(butter->activeSelf());
}

}  // namespace
