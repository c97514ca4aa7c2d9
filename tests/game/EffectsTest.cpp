// The feedback effects: praise, progress sparkles, the baking spiral, confetti and star bursts.
#include <cmath>
#include <set>

#include "GameFixture.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "ui/ActivateFinishingParticles.h"
#include "ui/EffectsManager.h"
#include "ui/EmmitStars.h"
#include "ui/FXParticleCanvasLerp.h"
#include "ui/FinishingParticleMovement.h"
#include "ui/GradingText.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationUIText.h"
#include "ui/UIControll.h"

namespace {

// Shared helpers for the effect tests. StepSeconds turns seconds into whole frames at 60 a second,
// so 1.9 s is 114 frames; it rounds, since a product just under a whole number would otherwise
// lose a frame.
class EffectsTest : public game_test::GameFixture {
 protected:
  // The scene takes ownership. The raw pointers the fixtures keep are borrowed from it and must
  // not be deleted.
  eng::GameObject* Add(std::unique_ptr<eng::GameObject> g) { return engine->scene().Add(std::move(g)); }
  // Frames covering `seconds` of game time.
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.0f))); }
};

// Sets up a localization with two known sentences and a hidden praise object below the
// GradingText. The component sits on the parent, so it stays active while the praise itself is
// switched on and off.
class GradingTextTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The keys and the shown texts differ by the exclamation mark, so a test can tell a translated
    // sentence from a bare key.
    auto english = std::make_shared<eng::TextAsset>();
    english->text =
        R"(<Language ID="0" LANG="English"><T key="GREAT">GREAT!</T><T key="WOW">WOW!</T></Language>)";
    auto lm = std::make_unique<eng::GameObject>("LocalizationManager");
    lm->AddComponent<LocalizationManager>()->languageFiles = {english};
    store().SetInt("userSetsLanguage", 1);  // English, whatever the machine says
    Add(std::move(lm));

    auto root = std::make_unique<eng::GameObject>("Grading");
    grading = root->AddComponent<GradingText>();
    eng::GameObject* praise = root->AddChild(std::make_unique<eng::GameObject>("Praise"));
    // Hidden at first, so that Shown() turning true is the work of SetGradingText.
    praise->SetActive(false);
    text = praise->AddComponent<eng::Text>();
    grading->localizationUiText = praise->AddComponent<LocalizationUIText>();
    grading->gradingText = praise;
    grading->gradingSentences = {"GREAT", "WOW"};
    praiseObject = praise;
    // Moving the unique_ptr leaves the objects where they are, so the pointers saved above stay
    // valid.
    Add(std::move(root));
  }
  bool Shown() const { return praiseObject->activeSelf(); }

  GradingText* grading = nullptr;
  eng::Text* text = nullptr;
  eng::GameObject* praiseObject = nullptr;
};

TEST_F(GradingTextTest, APraiseShowsARandomKeyForTwoSeconds) {
  std::set<std::string> seen;
  // With two keys drawn evenly and independently, 20 draws miss one of them about once in 500,000
  // runs. No frame passes in the loop, so the two seconds below count from the last call.
  for (int i = 0; i < 20; ++i) {
    grading->SetGradingText("You Rock");
    EXPECT_TRUE(Shown());
    seen.insert(text->text);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"GREAT!", "WOW!"})) << "the argument is not shown";
  StepSeconds(1.9f);
  EXPECT_TRUE(Shown());
  StepSeconds(0.2f);
  EXPECT_FALSE(Shown());
}

// Seen from the first praise, the checks fall at 2.5 s, 3.4 s and 3.6 s. The first hiding would
// have come at 2.0 s; the second praise, given at 1.5 s, ends at 3.5 s.
TEST_F(GradingTextTest, ASecondPraiseWithinTwoSecondsReplacesTheFirst) {
  grading->SetGradingText("You Rock");
  StepSeconds(1.5f);
  grading->SetGradingText("You Rock");
  StepSeconds(1.0f);
  EXPECT_TRUE(Shown()) << "the first praise's hiding was cancelled";
  StepSeconds(0.9f);
  EXPECT_TRUE(Shown());
  StepSeconds(0.2f);
  EXPECT_FALSE(Shown());
}

TEST_F(GradingTextTest, TheAppearanceAnimationStartsAgainWithEachPraise) {
  auto* pop = praiseObject->AddComponent<eng::Animator>();
  eng::AnimatorLayer layer;
  layer.defaultState = "Pop";
  eng::AnimatorState state;
  state.name = "Pop";
  state.clip.length = 0.5f;
  // push_back stores a copy, so the state has to be complete before it goes into the layer, and
  // the layer before it goes into the controller.
  layer.states.push_back(state);
  pop->controller.layers.push_back(layer);
  grading->SetGradingText("");
  pop->Evaluate(0);  // the frame that shows the jump
  pop->Evaluate(0.4f);
  // 0.4 s of a 0.5 s clip is 0.8, well past the middle, so the drop below 0.1 after the next
  // praise can only be a restart.
  EXPECT_GT(pop->normalizedTime(0), 0.5f);
  grading->SetGradingText("");
  EXPECT_LT(pop->normalizedTime(0), 0.1f);
}

class ProgressSparklesTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    auto g = std::make_unique<eng::GameObject>("BarSparkles");
    ps = g->AddComponent<eng::ParticleSystem>();
    ps->playOnAwake = true;  // playing when the scene starts: the first start stops it
    fx = g->AddComponent<FXParticleCanvasLerp>();
    // The two ends differ in y and z as well as x, so a test can see that the sparkles move along
    // x alone.
    fx->startPosition = {-2, 4, 1};
    fx->finishPosition = {2, 5, 3};
    Add(std::move(g));
    // One frame lets the components start, which the tests below rely on: by then the system is
    // stopped and sits at the start position.
    Step();
  }
  eng::ParticleSystem* ps = nullptr;
  FXParticleCanvasLerp* fx = nullptr;
};

TEST_F(ProgressSparklesTest, TheySitAtTheBarsEmptyEndUntilTheBarFills) {
  EXPECT_EQ(fx->transform().position(), eng::vec3(-2, 4, 1));
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ProgressSparklesTest, TheyRideAlongTheBarClampedToItsEnds) {
  // Between the ends x is -2 + 4p, so 0.25 gives -1. Values below 0 or above 1 stay at the nearer
  // end.
  const struct { float p, x; } cases[] = {{-0.5f, -2}, {0, -2}, {0.25f, -1}, {0.5f, 0}, {1, 2}, {1.7f, 2}};
  for (const auto& c : cases) {
    fx->MoveProgressionParticles(c.p);
    const eng::vec3 at = fx->transform().position();
    EXPECT_FLOAT_EQ(at.x, c.x) << c.p;
    EXPECT_FLOAT_EQ(at.y, 4) << "y and z stay those of the empty end";
    EXPECT_FLOAT_EQ(at.z, 1);
    // The slider keeps the value as passed in, even where the position was clamped: 1.7 stays 1.7.
    EXPECT_FLOAT_EQ(fx->lerpSlider, c.p);
    EXPECT_TRUE(ps->isPlaying());
  }
}

// Each change starts the fifth of a second again. The second check comes 0.3 s after the first
// change but 0.15 s after the last, so the sparkles still play; 0.1 s later they have stopped.
TEST_F(ProgressSparklesTest, TheyStopAFifthOfASecondAfterTheLastChange) {
  fx->MoveProgressionParticles(0.1f);
  StepSeconds(0.15f);
  fx->MoveProgressionParticles(0.2f);
  StepSeconds(0.15f);
  EXPECT_TRUE(ps->isPlaying());
  StepSeconds(0.1f);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ProgressSparklesTest, TheHudsProgressCallDrivesThem) {
  auto hud = std::make_unique<eng::GameObject>("HUD");
  auto* ui = hud->AddComponent<UIControll>();
  ui->particleOnCanvas = fx;
  Add(std::move(hud));
  ui->FillLevelProgressionImage(0, 10);
  EXPECT_FALSE(ps->isPlaying()) << "an empty bar has nothing to ride along";
  // 5 of 10 arrives at the sparkles as 0.5, so the HUD passes on a fraction and not the raw count.
  ui->FillLevelProgressionImage(5, 10);
  EXPECT_FLOAT_EQ(fx->lerpSlider, 0.5f);
  EXPECT_TRUE(ps->isPlaying());
}

class SpiralTest : public EffectsTest {
 protected:
  // Baking particles: the holder, its hidden first child (the spiral's centre) and one sparkle on it.
  void Build(float rate, float radiusEnd, float growth) {
    auto holder = std::make_unique<eng::GameObject>("FinishingParticles");
    activate = holder->AddComponent<ActivateFinishingParticles>();
    centreObject = holder->AddChild(std::make_unique<eng::GameObject>("Spiral"));
    centreObject->SetActive(false);
    sparkleObject = centreObject->AddChild(std::make_unique<eng::GameObject>("Sparkle"));
    // A mark that the spiral would overwrite: a sparkle still at (7, 7, 7) has not been moved.
    sparkleObject->transform().localPosition({7, 7, 7});
    spiral = sparkleObject->AddComponent<FinishingParticleMovement>();
    spiral->rate = rate;
    spiral->radiusEndValue = radiusEnd;
    spiral->growthSpeed = growth;
    holderObject = Add(std::move(holder));
    Step();
  }
  ActivateFinishingParticles* activate = nullptr;
  FinishingParticleMovement* spiral = nullptr;
  eng::GameObject *holderObject = nullptr, *centreObject = nullptr, *sparkleObject = nullptr;
};

TEST_F(SpiralTest, BakingShowsTheSpiralWhichWidensAndThenHides) {
  Build(3, 1.5f, 2);
  GameManager::OnPhaseTwoStartedHandler.Invoke();
  ASSERT_TRUE(centreObject->activeSelf());
  EXPECT_LT(spiral->radius, 0.1f) << "from the centre";
  StepSeconds(0.25f);
  EXPECT_GT(spiral->radius, 0.5f);
  EXPECT_LT(spiral->radius, 1.0f);
  const eng::vec3 p = sparkleObject->transform().localPosition();
  EXPECT_FLOAT_EQ(p.z, 0);
  // The position was set from the radius before its latest growth, hence the wide tolerance.
  EXPECT_NEAR(std::hypot(p.x, p.y), spiral->radius, 0.1f) << "one frame behind its radius";
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(spiral->radius, 1.5f);
  StepSeconds(1.9f);
  EXPECT_TRUE(sparkleObject->activeSelf());
  StepSeconds(0.2f);
  EXPECT_FALSE(sparkleObject->activeSelf());
}

TEST_F(SpiralTest, WithoutAPositiveFinalRadiusItHidesWithoutMoving) {
  for (float end : {0.0f, -1.0f}) {
    // Build points the members at a new set of objects, so the second round does not see the
    // sparkle hidden in the first.
    Build(3, end, 2);
    activate->ActivateParticles();
    // The hiding is already scheduled when the activation returns, since there is no widening to
    // wait for.
    EXPECT_TRUE(spiral->IsInvoking("DeactivateMe")) << end;
    Step(3);
    EXPECT_EQ(sparkleObject->transform().localPosition(), eng::vec3(7, 7, 7));
    StepSeconds(2.0f);
    EXPECT_FALSE(sparkleObject->activeSelf());
  }
}

TEST_F(SpiralTest, ADeactivatedHolderNoLongerListensForBaking) {
  Build(3, 1, 1);
  holderObject->SetActive(false);
  // Active again before the event, so a spiral that stays hidden shows that the subscription is
  // gone and not merely that the holder was off.
  holderObject->SetActive(true);
  GameManager::OnPhaseTwoStartedHandler.Invoke();
  EXPECT_FALSE(centreObject->activeSelf());
}

// SetStartReferences is what subscribes to the flip. The test goes through a flip before it, after
// it, after a deactivation and after subscribing again with one effect missing.
TEST_F(EffectsTest, ConfettiBurstsOnTheFlipOnceTheWorldHasSetUp) {
  auto g = std::make_unique<eng::GameObject>("Effects");
  auto* effects = g->AddComponent<EffectsManager>();
  eng::GameObject* confetti[2];
  for (int i = 0; i < 2; ++i) {
    confetti[i] = g->AddChild(std::make_unique<eng::GameObject>("Confetti"));
    confetti[i]->SetActive(false);
  }
  effects->confetti01 = confetti[0];
  effects->confetti02 = confetti[1];
  eng::GameObject* root = Add(std::move(g));

  GameManager::OnPancakeFlippedHandler.Invoke();
  EXPECT_FALSE(confetti[0]->activeSelf()) << "not before the world's set-up";
  effects->SetStartReferences();
  // Called twice on purpose: after the deactivation below no second subscription may be left to
  // show the confetti.
  effects->SetStartReferences();
  GameManager::OnPancakeFlippedHandler.Invoke();
  EXPECT_TRUE(confetti[0]->activeSelf());
  EXPECT_TRUE(confetti[1]->activeSelf());

  // Hidden by hand, so that the next check sees what the next flip does and not what the last one
  // left.
  for (eng::GameObject* c : confetti) c->SetActive(false);
  root->SetActive(false);
  root->SetActive(true);
  GameManager::OnPancakeFlippedHandler.Invoke();
  EXPECT_FALSE(confetti[0]->activeSelf()) << "deactivation ends the subscription";

  effects->confetti02 = nullptr;  // a missing effect is skipped
  effects->SetStartReferences();
  GameManager::OnPancakeFlippedHandler.Invoke();
  EXPECT_TRUE(confetti[0]->activeSelf());
}

class StarBurstTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    auto hud = std::make_unique<eng::GameObject>("HUD");
    ui = hud->AddComponent<UIControll>();
    Add(std::move(hud));
    auto g = std::make_unique<eng::GameObject>("StarBurst");
    ps = g->AddComponent<eng::ParticleSystem>();
    ps->playOnAwake = false;
    // Longer than the 1.1 s these tests step through, so no star dies of age meanwhile.
    ps->startLifetime = 10;
    animator = g->AddComponent<eng::Animator>();
    // The animator and the attractor start switched off, so a test can see the moment the counting
    // switches them on.
    animator->enabled(false);
    stars = g->AddComponent<EmmitStars>();
    stars->starsEmmitter = ps;
    attractor = g->AddChild(std::make_unique<eng::GameObject>("Attractor"));
    attractor->SetActive(false);
    stars->starsAttractor = attractor;
    Add(std::move(g));
    Step();
  }
  UIControll* ui = nullptr;
  eng::ParticleSystem* ps = nullptr;
  eng::Animator* animator = nullptr;
  EmmitStars* stars = nullptr;
  eng::GameObject* attractor = nullptr;
};

// No frame passes between the calls, so a total of 12 also shows that 0 and -3 added nothing.
TEST_F(StarBurstTest, AnAwardEmitsThatManyStarsAndNoneForNothing) {
  for (int n : {0, -3}) {
    stars->EmmitThisManyStars(n);
    EXPECT_EQ(ps->particleCount(), 0) << n;
  }
  stars->EmmitThisManyStars(12);
  EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(StarBurstTest, TheCountingPullsTheStarsToTheCounterAfterASecond) {
  // The fixture does not assign this field; the component found the animator on its own object
  // during the first frame.
  EXPECT_EQ(stars->animator.get(), animator) << "taken at start";
  stars->EmmitThisManyStars(5);
  ui->OnCollectDiamondsHandler.Invoke();
  StepSeconds(0.9f);
  EXPECT_FALSE(attractor->activeSelf());
  EXPECT_FALSE(animator->enabled());
  StepSeconds(0.2f);
  EXPECT_TRUE(attractor->activeSelf());
  EXPECT_TRUE(animator->enabled());
}

}  // namespace
