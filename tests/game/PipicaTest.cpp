// The dispenser: up and down with the finger, the release nod, "Bling" and
// colour flash, the flash at each new line, the move to the basket after
// painting, the drop and the settling of the dropped bottle.
#include <cmath>

#include "PaintingFixture.h"
#include "drawing/FixPipicaOnCollision.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

using game_test::Line;
using game_test::LinesDrawing;

namespace {

float Degrees(const eng::quat& a, const eng::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class PipicaTest : public game_test::PaintingFixture {
 protected:
  void BuildPipica(std::vector<Line> lines) {
    Build(LinesDrawing(std::move(lines)));
    pipica = gm->currentWorld->GetComponentInChildren<PipicaControll>();
    ASSERT_NE(pipica, nullptr);
    bottle = pipica->transform().GetChild(0)->gameObject();
    animator = pipica->GetComponent<eng::Animator>();
    SplineRiderControll::OnSplineChangedHandler.Remove(this);  // a table of cases builds again
    SplineRiderControll::OnSplineChangedHandler.Add(this, [this] { ++changes; });
  }
  void TearDown() override {
    SplineRiderControll::OnSplineChangedHandler.Remove(this);
    game_test::PaintingFixture::TearDown();
  }
  eng::Color Cap() const {
    return pipica->pipicaColor->GetComponent<eng::MeshRenderer>()->sharedMaterial()->color;
  }
  static eng::Color Of(const char* material) {
    return game_test::GameContent().GetAsset<eng::Material>(material)->color;
  }
  // How far the cap's colour is from `c`, as the largest channel difference.
  float CapOff(const eng::Color& c) const {
    const eng::vec4 d = glm::abs(Cap().ToVec4() - c.ToVec4());
    return std::max({d.x, d.y, d.z, d.w});
  }
  float Nod() const { return Degrees(bottle->transform().localRotation(), pipica->startROtation); }
  // Holds the finger until the rider reaches the end of painting.
  void PaintToTheEnd() {
    for (int f = 0; f < 4000 && gm->GamePhase() == 0; ++f) {
      if (!engine->input().GetPointer()) Press();
      Step();
    }
    ASSERT_EQ(gm->GamePhase(), 1);
    Release();
  }

  PipicaControll* pipica = nullptr;
  eng::GameObject* bottle = nullptr;
  eng::Animator* animator = nullptr;
  int changes = 0;
};

TEST_F(PipicaTest, SetUpStartsUpAndFlashesFromWhiteToTheFirstLinesColour) {
  BuildPipica({{4, false, "Mint"}});
  EXPECT_EQ(pipica->transform().localPosition(), pipica->pipicaUpPosition);
  EXPECT_LT(CapOff(eng::Color::White()), 0.1f);
  ASSERT_NE(pipica->finalPlace, nullptr);
  Step(120);
  EXPECT_LT(CapOff(Of("Mint")), 1e-3f);
}

TEST_F(PipicaTest, ReleaseAfterAnyHoldPlaysTheNodBlingAndFlash) {
  struct Row {
    int frames;      // held
    float minShare;  // of the way down reached at release
    float maxShare;
  };
  // 14 per second of the remaining way: a quick tap gets only part of the way down.
  for (Row r : {Row{1, 0.2f, 0.26f}, Row{3, 0.5f, 0.6f}, Row{60, 0.99f, 1.0f}}) {
    engine->scene().Unload();
    BuildPipica({{8, false, "Lemon"}});
    Start();
    Step(120);  // the set-up flash is over
    ASSERT_LT(CapOff(Of("Lemon")), 1e-3f);
    Press();
    Step(r.frames);
    const float up = pipica->pipicaUpPosition.y, down = pipica->pipicaDownPosition.y;
    const float share = (up - pipica->transform().localPosition().y) / (up - down);
    EXPECT_GE(share, r.minShare) << r.frames << " frames";
    EXPECT_LE(share, r.maxShare) << r.frames << " frames";
    EXPECT_TRUE(pipica->ableToTrigger);
    EXPECT_FALSE(animator->IsInState("Bling"));
    EXPECT_LT(Nod(), 0.01f);

    Release();
    Step();
    EXPECT_FALSE(pipica->ableToTrigger) << r.frames << " frames";
    EXPECT_LT(CapOff(eng::Color::White()), 0.1f) << r.frames << " frames";
    EXPECT_TRUE(pipica->IsInvoking("RotateBack"));
    Step(6);
    EXPECT_TRUE(animator->IsInState("Bling")) << r.frames << " frames";
    EXPECT_GT(Nod(), 2.0f) << r.frames << " frames";
    EXPECT_LE(Nod(), 5.01f);
    // Back up, back to rest and back to the line's colour.
    Step(120);
    EXPECT_NEAR(pipica->transform().localPosition().y, up, 1e-3f);
    EXPECT_LT(Nod(), 0.05f) << r.frames << " frames";
    EXPECT_LT(CapOff(Of("Lemon")), 1e-3f) << r.frames << " frames";
    EXPECT_FALSE(animator->IsInState("Bling"));
  }
}

TEST_F(PipicaTest, HeldAcrossALineChangeNoReleaseEffectsButTheFlashRestartsInTheNewColour) {
  BuildPipica({{10, false, "Strawberry"}, {10, false, "Blueberry"}, {10}});
  Start();
  Press();
  Step(100);
  ASSERT_EQ(changes, 0);
  EXPECT_LT(CapOff(Of("Strawberry")), 1e-3f);
  bool bling = false;
  float nod = 0;
  for (int f = 0; f < 200 && changes == 0; ++f) {
    Step();
    bling = bling || animator->IsInState("Bling");
    nod = std::max(nod, Nod());
  }
  ASSERT_EQ(changes, 1);
  EXPECT_LT(CapOff(eng::Color::White()), 0.1f);
  for (int f = 0; f < 100; ++f) {
    Step();
    bling = bling || animator->IsInState("Bling");
    nod = std::max(nod, Nod());
  }
  EXPECT_LT(CapOff(Of("Blueberry")), 1e-3f);
  EXPECT_FALSE(bling);
  EXPECT_LT(nod, 0.01f);
  EXPECT_FALSE(pipica->IsInvoking("RotateBack"));
  EXPECT_NEAR(pipica->transform().localPosition().y, pipica->pipicaDownPosition.y, 1e-3f);
}

TEST_F(PipicaTest, TheFlashOfTheColourPickerEffectRestartsFromWhite) {
  BuildPipica({{4, false, "Mint"}});
  Step(120);
  ASSERT_LT(CapOff(Of("Mint")), 1e-3f);
  pipica->TriggerPipicaBlipOnSplineChange();
  EXPECT_LT(CapOff(eng::Color::White()), 0.1f);
  Step(120);
  EXPECT_LT(CapOff(Of("Mint")), 1e-3f);
}

TEST_F(PipicaTest, NothingHappensBeforeTheGameStartsOrOnASyrupLevel) {
  struct Row {
    bool started, syrup;
  };
  for (Row r : {Row{false, false}, Row{true, true}}) {
    engine->scene().Unload();
    BuildPipica({{4}});
    if (r.started) Start();
    gm->syrupLevelActive = r.syrup;
    Press();
    Step(20);
    EXPECT_EQ(pipica->transform().localPosition(), pipica->pipicaUpPosition);
    EXPECT_FALSE(pipica->ableToTrigger);
    Release();
    Step();
  }
}

TEST_F(PipicaTest, AfterPaintingItGoesToTheBasketDropsTheBottleAndTheBottleSettles) {
  BuildPipica({{3}});
  pipica->finalRotation = {0, 90, 0};
  eng::GameObject* place = engine->scene().FindWithTag("PipicaFinalLocation");
  ASSERT_NE(place, nullptr);
  const eng::vec3 target = place->transform().position();
  Start();
  PaintToTheEnd();
  Step();
  EXPECT_TRUE(pipica->finalStarted);
  EXPECT_EQ(place->tag, "Untagged");
  EXPECT_TRUE(animator->GetBool("Final"));
  EXPECT_FALSE(pipica->arrived);
  EXPECT_EQ(bottle->transform().parent(), &pipica->transform());
  // It rises off the pan first: the baked pancake appears right under it.
  const float startY = pipica->transform().position().y;
  const eng::vec3 startXZ(pipica->transform().position().x, 0, pipica->transform().position().z);
  Step(11);
  EXPECT_GT(pipica->transform().position().y, startY + 1.0f);
  EXPECT_LT(glm::distance(startXZ,
                          eng::vec3(pipica->transform().position().x, 0, pipica->transform().position().z)),
            0.3f);

  // Within a unit of the place, the bottle comes off and falls under physics.
  int frames = 0;
  while (!pipica->arrived && frames < 60) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(pipica->arrived);
  EXPECT_LE(frames, 48);  // the move takes 0.8 s
  EXPECT_NE(bottle->transform().parent(), &pipica->transform());
  EXPECT_EQ(pipica->transform().childCount(), 0);
  auto* capsule = bottle->GetComponent<eng::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->height, 4.82f);
  EXPECT_EQ(capsule->center, eng::vec3(0, -1.66f, 0));
  EXPECT_FLOAT_EQ(capsule->radius, 0.8f);
  auto* body = bottle->GetComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->useGravity);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FLOAT_EQ(body->mass, 100);
  const float dropY = bottle->transform().position().y;
  auto* fix = bottle->GetComponent<FixPipicaOnCollision>();
  ASSERT_NE(fix, nullptr);
  int fallFrames = 0;
  for (; fallFrames < 60 && !fix->IsInvoking("InvokedRigidBody"); ++fallFrames) Step();
  // It lands on the basket's floor, a little below where it came off.
  ASSERT_TRUE(fix->IsInvoking("InvokedRigidBody"));
  EXPECT_GT(fallFrames, 3);
  EXPECT_LT(bottle->transform().position().y, dropY - 0.05f);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(bottle->GetComponents<eng::Rigidbody>().size(), 1u);  // dropped once

  // At the place exactly, the dispenser turns to its final rotation.
  Step(60);
  EXPECT_TRUE(pipica->rotationDOne);
  EXPECT_LT(glm::distance(pipica->transform().position(), target), 1e-4f);
  EXPECT_LT(Degrees(pipica->transform().rotation(), eng::EulerDegrees({0, 90, 0})), 0.5f);

  // Two seconds after landing the bottle is frozen where it lies.
  Step(62);
  EXPECT_TRUE(body->isKinematic);
  const eng::vec3 rest = bottle->transform().position();
  Step(60);
  EXPECT_EQ(bottle->transform().position(), rest);
}

TEST_F(PipicaTest, WithoutAFinalPlaceItStaysAfterPaintingAndNeverDrops) {
  BuildPipica({{3}});
  engine->scene().FindWithTag("PipicaFinalLocation")->tag = "Untagged";
  pipica->SetStartReferences();  // as in a world without that place
  EXPECT_EQ(pipica->finalPlace, nullptr);
  Start();
  PaintToTheEnd();
  Step();
  EXPECT_TRUE(pipica->finalStarted);
  const eng::vec3 at = pipica->transform().position();
  Step(240);
  EXPECT_LT(glm::distance(pipica->transform().position(), at), 1e-4f);
  EXPECT_FALSE(pipica->arrived);
  EXPECT_FALSE(pipica->rotationDOne);
  EXPECT_EQ(bottle->transform().parent(), &pipica->transform());
  EXPECT_EQ(bottle->GetComponent<eng::Rigidbody>(), nullptr);
  EXPECT_FALSE(animator->GetBool("Final"));
}

TEST_F(PipicaTest, DeactivatedItNoLongerFlashesOnANewLine) {
  BuildPipica({{2, false, "Strawberry"}, {2, false, "Blueberry"}});
  Start();
  Step(120);
  pipica->gameObject()->SetActive(false);
  pipica->gameObject()->SetActive(true);
  Press();
  for (int f = 0; f < 200 && changes == 0; ++f) Step();
  ASSERT_EQ(changes, 1);
  Step();
  EXPECT_LT(CapOff(Of("Strawberry")), 1e-3f);
}

// ---- The dropped bottle ----

class FixPipicaTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto obj = std::make_unique<eng::GameObject>("Bottle");
    obj->transform().rotation(eng::EulerDegrees({0, 0, 0}));
    fix = obj->AddComponent<FixPipicaOnCollision>();
    obj->AddComponent<eng::SphereCollider>();
    body = obj->AddComponent<eng::Rigidbody>();
    body->useGravity = false;
    bottle = engine->scene().Add(std::move(obj));
    Step();
  }
  float FromRest() const { return Degrees(bottle->transform().rotation(), rest); }

  const eng::quat rest = eng::EulerDegrees({8.8f, -6.308f, 88.604f});
  FixPipicaOnCollision* fix = nullptr;
  eng::Rigidbody* body = nullptr;
  eng::GameObject* bottle = nullptr;
};

TEST_F(FixPipicaTest, ALandingTurnsItToRestAndFreezesItTwoSecondsLater) {
  fix->OnCollisionEnter(eng::Collision{});
  Step(60);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_GT(FromRest(), 1.0f);  // turning for 1.5 s
  Step(31);
  EXPECT_LT(FromRest(), 0.01f);
  EXPECT_FALSE(body->isKinematic);
  Step(30);
  EXPECT_TRUE(body->isKinematic);
}

TEST_F(FixPipicaTest, EachLandingRestartsTheTurnAndSchedulesAnotherFreeze) {
  fix->OnCollisionEnter(eng::Collision{});
  Step(60);
  // Knocked over by the bounce, then landing again.
  bottle->transform().rotation(eng::EulerDegrees({0, 0, -60}));
  const eng::quat knocked = bottle->transform().rotation();
  fix->OnCollisionEnter(eng::Collision{});
  Step(45);  // half of the new turn
  EXPECT_LT(Degrees(bottle->transform().rotation(), glm::slerp(knocked, rest, 0.5f)), 1.0f);
  Step(16);  // 2 s after the first landing
  EXPECT_TRUE(body->isKinematic);
  body->isKinematic = false;  // woken by the second bounce
  Step(60);                   // 2 s after the second landing
  EXPECT_TRUE(body->isKinematic);
  EXPECT_LT(FromRest(), 0.01f);
}

TEST_F(FixPipicaTest, WithoutABodyTheFreezeDoesNothing) {
  auto obj = std::make_unique<eng::GameObject>("Loose");
  auto* loose = obj->AddComponent<FixPipicaOnCollision>();
  eng::GameObject* g = engine->scene().Add(std::move(obj));
  loose->OnCollisionEnter(eng::Collision{});
  Step(130);
  EXPECT_LT(Degrees(g->transform().rotation(), rest), 0.01f);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
