// The HUD and the screens after a level, on the real scene from content/:
// counters, key icons, the idle prompt, the menu icons, the order-progression
// panel, the level-finish reward bar, the bonus award, the star counter and
// the ways out of a level.
#include <algorithm>
#include <filesystem>

#include "platform/core/FieldType.h"
// (the fixture needs the field types first)
#include "SceneFixture.h"
#include "app/Setup.h"
#include "collections/SelectRewardModel.h"
#include "collections/ShopItemData.h"
#include "game/GameManager.h"
#include "game/LevelProgression.h"
#include "game/SessionInfo.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"
#include "ui/LocalizationUIText.h"
#include "ui/UIControll.h"

namespace {

// Drives the in-game HUD and the after-level screens through a real scene and checks texts,
// visibility, saved values and raised events. A test seeds the store first, then calls Boot, which
// loads the scene and caches pointers to the game manager, the HUD and the game data. From there
// it calls HUD methods directly or queues input events, and steps frames to let timers, fills and
// counters run. Values go in before Boot because the scene reads them while loading. Tables whose
// rows need separate saved state call Restart and then Boot for each row.
class UIControllTest : public game_test::SceneFixture {
 protected:
  // Saved values go in before the scene loads, as a previous run left them.
  void Boot(int frames = 3) {
    // The three pointers below belong to this scene. After a reload or a Restart they point at the
    // old one until Boot runs again or they are fetched anew.
    LoadGameScene(frames);
    gm = GameManager::_Ins();
    ASSERT_NE(gm, nullptr);
    hud = gm->uIControll.get();
    data = gm->gameData.get();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(data, nullptr);
  }
  // A fresh engine and data folder, for one row of a table.
  void Restart() {
    // The old state is torn down before the new engine exists, and SetUp then works on that new
    // engine. Saved values and ad settings meant for the row therefore go in after this call.
    TearDown();
    engine = std::make_unique<eng::Engine>();
    SetUp();
  }
  // Sixty steps make a second. Adding 0.5 rounds to the nearest frame, so a product such as 0.7 *
  // 60 that lands just under 42 in float still gives 42 steps and not 41.
  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  // Needs a live reference as well as an active object with active parents. Tests that care about
  // an object's own flag alone, whatever its parents do, read activeSelf instead.
  static bool Shown(const eng::Ref<eng::GameObject>& g) { return g && g->activeInHierarchy(); }
  // Gives the localization key behind a text, so a check doesn't depend on the language. A null
  // text or one without the component yields an empty string, which fails a comparison with a real
  // key.
  static std::string Key(eng::Text* t) {
    auto* l = t ? t->GetComponent<LocalizationUIText>() : nullptr;
    return l ? l->key : "";
  }
  // The event just waits in the queue until the Step at the end, so the effects of the press can
  // be checked as soon as this returns.
  void Press(const std::string& path) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::Press;
    e.path = path;
    engine->input().Queue(e);
    Step();
  }
  // Opens the level-finish screen with a share of exactly 12 (7 hits).
  void FinishWithTwelve() {
    // Seven hits lie past the random part of the hit table, where the share is fixed at 12, so the
    // sums in the tests need no seed.
    hud->lvlProgression->enemyHitNumber = 7;
    hud->EnableLevelFinishCanvas();
  }

  GameManager* gm = nullptr;
  UIControll* hud = nullptr;
  GameDataClass* data = nullptr;
};

// ---- The HUD ----

TEST_F(UIControllTest, StartShowsTheSavedCountersTheMenuGroupAndThePrompt) {
  // The level and the star count differ, so a counter wired to the wrong saved value would show
  // up.
  store().SetInt("Level", 7);
  store().SetInt("StarsCount", 42);
  Boot();
  EXPECT_EQ(hud->level->text, "7");
  EXPECT_EQ(hud->starsCount->text, "42");
  EXPECT_TRUE(Shown(hud->tapToPlay));
  EXPECT_FALSE(Shown(hud->sliderLevelProgressUi));  // the play group waits for the start
  EXPECT_TRUE(hud->shopNStarsEnabled);
  EXPECT_FALSE(hud->falsePipaTruePan);
}

TEST_F(UIControllTest, APromptStaysHiddenAfterAReloadInTheSameRun) {
  // Set before the scene loads, because the HUD decides about the prompt on loading. The value 1
  // is what keeps the prompt hidden here.
  SessionInfo::IsNewSession = 1;
  Boot();
  EXPECT_FALSE(Shown(hud->tapToPlay));
}

TEST_F(UIControllTest, TheShopNotifiesFromTwoHundredFiftyOneStars) {
  Boot();
  eng::GameObject* note = engine->scene().FindWithTag("ShopNotification");
  ASSERT_NE(note, nullptr);
  // 250 and 251 sit on both sides of the limit. The final 0 follows a lit state, so it also proves
  // that the notification is switched off again.
  for (int stars : {250, 251, 0}) {
    data->StarsCount(stars);
    hud->UpdateStarsDisplay();
    const bool on = stars > 250;
    EXPECT_EQ(note->GetComponent<eng::Image>()->enabled(), on) << stars;
    EXPECT_EQ(note->GetComponent<eng::Animator>()->enabled(), on) << stars;
    EXPECT_EQ(note->children().front()->activeSelf(), on) << stars;
    EXPECT_EQ(hud->starsCount->text, std::to_string(stars));
  }
}

TEST_F(UIControllTest, KeyIconsShowTheSavedKeysAndTheOnePickedUp) {
  struct Case {
    int keys;
    bool pickedUp;
    std::vector<bool> shown;
  };
  Boot();
  const auto& icons = hud->keyHolderUIIcons->children();
  ASSERT_EQ(icons.size(), 3u);
  // A key picked up in the level counts on top of the saved ones: 2 saved plus 1 lights three
  // icons. With 3 saved plus 1 the sum is four, and the row must stop at its three icons. The
  // fourth row comes after a full one, so icons must also go dark again.
  for (const Case& c : {Case{0, false, {false, false, false}}, Case{0, true, {true, false, false}},
                        Case{2, true, {true, true, true}}, Case{1, false, {true, false, false}},
                        Case{3, true, {true, true, true}}}) {
    data->ChestKeys(c.keys);
    gm->keyPickedUp = c.pickedUp;
    hud->UpdateKeys();
    for (size_t i = 0; i < icons.size(); ++i)
      EXPECT_EQ(icons[i]->activeSelf(), c.shown[i]) << c.keys << " keys, icon " << i;
  }
  // A holder without icons: nothing to do.
  hud->keyHolderUIIcons = engine->scene().CreateGameObject("EmptyHolder");
  hud->UpdateKeys();
}

TEST_F(UIControllTest, TheIdlePromptReturnsAfterThreeSecondsOnlyWhileDrawingTheFirstWorld) {
  struct Case {
    const char* what;
    int phase, world;
    bool prompt;
  };
  // The prompt needs phase 0 and world 0 together. Rows two and three break one condition at a
  // time, so dropping either check makes a row fail.
  for (const Case& c : {Case{"drawing, first world", 0, 0, true}, Case{"baking", 1, 0, false},
                        Case{"a later world", 0, 1, false}}) {
    SCOPED_TRACE(c.what);
    Restart();
    Boot();
    Press("HUD/TapToPlay");
    ASSERT_FALSE(Shown(hud->tapToPlay));
    gm->gamePhase = c.phase;
    gm->worldCounter = c.world;
    // 2.9 s is 174 frames and the 0.2 s below adds 12, which brackets the limit of 180 frames for
    // three seconds.
    Seconds(2.9f);
    EXPECT_FALSE(Shown(hud->tapToPlay));
    Seconds(0.2f);
    EXPECT_EQ(Shown(hud->tapToPlay), c.prompt);
  }
}

TEST_F(UIControllTest, AHeldFingerKeepsThePromptAway) {
  Boot();
  Press("HUD/TapToPlay");
  eng::InputEvent down;
  // No pointer-up follows, so the finger counts as held for the full four seconds, longer than the
  // idle limit.
  down.type = eng::InputEvent::Type::PointerDown;
  down.position = {270, 480};
  engine->input().Queue(down);
  Seconds(4);
  EXPECT_FALSE(Shown(hud->tapToPlay));
  // The timer itself must stay at zero. A hidden prompt alone would not show whether idle time had
  // been building up under the finger.
  EXPECT_EQ(hud->releaseTimer, 0);
}

TEST_F(UIControllTest, MenuIconsSlideAwayHalfASecondAfterTheStartAndThePlayGroupComes) {
  Boot();
  Press("HUD/TapToPlay");
  ASSERT_TRUE(gm->gameStarted);
  // 0.4 s and then 0.6 s in total bracket the half second. The icons and the play group are
  // checked on both sides, since they change over together.
  Seconds(0.4f);
  EXPECT_TRUE(hud->shopNStarsEnabled);
  EXPECT_FALSE(Shown(hud->sliderLevelProgressUi));
  Seconds(0.2f);
  EXPECT_FALSE(hud->shopNStarsEnabled);
  EXPECT_TRUE(hud->shopNStars->IsInState("menuIconsHide"));
  EXPECT_TRUE(Shown(hud->sliderLevelProgressUi));
}

TEST_F(UIControllTest, TapToFlipRelabelsThePromptUnlessTheBonusScreenIsUp) {
  Boot();
  Press("HUD/TapToPlay");
  // Raising the event, and not calling the HUD, also tests that the HUD is subscribed to it.
  GameManager::OnPhaseTwoStartedHandler.Invoke();
  EXPECT_TRUE(Shown(hud->tapToPlay));
  for (eng::Text* t : hud->tapToPlay->GetComponentsInChildren<eng::Text>()) {
    EXPECT_EQ(Key(t), "TAP_TO_FLIP");
    EXPECT_EQ(t->text, "TAP TO FLIP");
  }
  // The prompt is hidden by hand first. Otherwise it would still be up from the event above, and
  // the check could not tell whether the bonus screen blocked the call.
  hud->tapToPlay->SetActive(false);
  hud->bonusCanvas->SetActive(true);
  hud->EnableTapToFlip();
  EXPECT_FALSE(Shown(hud->tapToPlay));
}

TEST_F(UIControllTest, BonusAndSyrupLevelsRelabelAndHideTheBar) {
  Boot();
  hud->BonusLevelActive();
  EXPECT_EQ(hud->level->text, "");
  EXPECT_EQ(Key(hud->levelLabel.get()), "BONUS_LEVEL");
  hud->SyrupLevelActive();
  EXPECT_FALSE(hud->filledImageSlider->enabled());
  EXPECT_FALSE(hud->sliderLevelProgressUi->activeSelf());
}

TEST_F(UIControllTest, TransposesAPercentageLinearly) {
  // The percentage picks a point between the two bounds: 10 + (20 - 10) * 0.5 = 15. Zero gives the
  // lower bound, and values over 100 are not clamped: 125 percent of 0 to 8 is 10.
  EXPECT_FLOAT_EQ(UIControll::TransposePercentageToDistance(10, 20, 50), 15);
  EXPECT_FLOAT_EQ(UIControll::TransposePercentageToDistance(-2, 2, 0), -2);
  EXPECT_FLOAT_EQ(UIControll::TransposePercentageToDistance(0, 8, 125), 10);
}

// ---- The level-progress bar and the bonus award ----

TEST_F(UIControllTest, AFullProgressBarStartsTheBonusAwardOnce) {
  store().SetInt("StarsCount", 10);
  Boot();
  // The award depends on this saved flag being 0 and sets it to 1. That is what makes the second
  // full bar at the end of the test pay nothing.
  data->BonusLevel(0);
  const int order = data->OrderProgression();
  hud->FillLevelProgressionImage(0, 0);  // a level start leaves the bar alone
  hud->FillLevelProgressionImage(5, 10);
  EXPECT_FLOAT_EQ(hud->filledImageSlider->fillAmount(), 0.5f);
  EXPECT_FALSE(Shown(hud->bonusCanvas));
  hud->FillLevelProgressionImage(10, 10);
  EXPECT_EQ(data->BonusLevel(), 1);
  EXPECT_EQ(data->OrderProgression(), order + 1);
  EXPECT_TRUE(hud->countingStars);
  // The award is random, so the test checks its bounds here and uses the drawn value for the sums
  // below.
  EXPECT_GE(hud->awardedStars, 20);
  EXPECT_LE(hud->awardedStars, 35);
  EXPECT_EQ(store().GetInt("StarsCount"), 10 + hud->awardedStars);  // saved at once
  EXPECT_EQ(hud->starsCount->text, "10");                           // shown later by the counter
  EXPECT_EQ(hud->bonusCrystalsCount->text, std::to_string(hud->awardedStars));
  EXPECT_TRUE(Shown(hud->bonusCanvas));
  const int stars = data->StarsCount();
  // The bar is full again, but the flag is now 1, so neither the stars nor the order count may
  // move.
  hud->FillLevelProgressionImage(10, 10);
  EXPECT_EQ(data->StarsCount(), stars);
  EXPECT_EQ(data->OrderProgression(), order + 1);
}

TEST_F(UIControllTest, TheBonusScreenOffersFiveTimesOnlyWithAVideo) {
  for (bool video : {true, false}) {
    SCOPED_TRACE(video ? "video" : "no video");
    Restart();
    eng::AdNetwork::Settings s;
    s.rewardedAvailable = video;
    // Configured after Restart and before Boot, so the video's availability is settled by the time
    // the full bar opens the bonus screen.
    eng::ServiceSet::Get().ads->Configure(s);
    Boot();
    data->BonusLevel(0);
    hud->FillLevelProgressionImage(1, 1);
    EXPECT_EQ(Shown(hud->levelFinished5XButton), video);
    EXPECT_EQ(Shown(hud->bonusCanvasNoThanksButton), video);
    EXPECT_EQ(Shown(hud->bonusCanvasContinueButton), !video);
  }
}

TEST_F(UIControllTest, FiveTimesTheStarsThenTheCounterRunsToTheBalance) {
  store().SetInt("StarsCount", 100);
  Boot();
  data->BonusLevel(0);
  hud->FillLevelProgressionImage(1, 1);
  const int a = hud->awardedStars;
  hud->Get5XmoreStars();
  // The fivefold award comes on top of the one already saved. With a = 20 the balance is 100 + 20
  // + 100 = 220, which is the 100 + 6 * a the counter must reach below.
  EXPECT_EQ(data->StarsCount(), 100 + a + 5 * a);
  EXPECT_EQ(hud->bonusCrystalsCount->text, std::to_string(5 * a));
  EXPECT_FALSE(Shown(hud->levelFinished5XButton));
  EXPECT_FALSE(Shown(hud->shopButton_btn));
  int raised = 0;
  // The address of this static serves as the subscriber's identity; its value is not used.
  static int key;
  hud->OnCollectDiamondsHandler.Add(&key, [&] { ++raised; });
  hud->StartStarsSpawningAndCountint();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(hud->awardedStars, 5 * a);
  Seconds(3);
  EXPECT_EQ(hud->starsCount->text, std::to_string(100 + 6 * a));
  EXPECT_TRUE(hud->shopNStars->IsInState("menuIconsAppear"));
}

TEST_F(UIControllTest, TheStarCounterStepsByTheGapAndStopsAtTheBalance) {
  struct Case {
    int from, to, step;
  };
  // The step depends on the gap: 50 gives 1, while 60 and 100 give 2, and 103 gives 5. A gap of
  // exactly 100 thus still belongs to the middle step.
  for (const Case& c : {Case{100, 150, 1}, Case{100, 160, 2}, Case{100, 200, 2}, Case{100, 203, 5}}) {
    EXPECT_EQ(UIControll::StarsCounterStep(c.from, c.to), c.step) << c.from << " to " << c.to;
  }
  store().SetInt("StarsCount", 203);
  Boot();
  // The counter runs from oldStars to the saved balance, so setting it to 100 creates a gap of 103
  // without an award.
  hud->oldStars = 100;
  hud->CountDiamonds();
  Seconds(1.0f);
  std::vector<int> shown;
  for (int f = 0; f < 120; ++f) {
    Step();
    const int v = std::stoi(hud->starsCount->text);
    // Records a value just when it changes, since the text can stay the same over several frames.
    if (shown.empty() || shown.back() != v) shown.push_back(v);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 203);
  // The last difference is left out: 103 is twenty steps of 5 and a rest of 3, so the counter goes
  // from 200 straight to 203. The step stays 5 even when little is left, so it follows the
  // starting gap and not the remaining one.
  for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i] - shown[i - 1], 5) << i;
  EXPECT_EQ(hud->oldStars, 203);
}

// ---- The level-finish screen ----

TEST_F(UIControllTest, TheBarShareFollowsTheHitTable) {
  Boot();
  eng::Random& r = engine->random();
  struct Case {
    int hits, low, high;
  };
  // From 0 to 6 hits, each hit lowers both ends by 2 while the range stays twelve values wide: 12
  // to 23, then 10 to 21, down to 0 to 11. From 7 hits on, the result is a flat 12.
  for (const Case& c : {Case{0, 12, 23}, Case{1, 10, 21}, Case{5, 2, 13}, Case{6, 0, 11}, Case{7, 12, 12},
                        Case{20, 12, 12}}) {
    int lo = 1000, hi = -1000;
    // With twelve possible values, 400 draws make it practically impossible to miss either end, so
    // the lowest and highest draws can be compared exactly.
    for (int i = 0; i < 400; ++i) {
      const int v = UIControll::AwardedJuiceFor(c.hits, r);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, c.low) << c.hits << " hits";
    EXPECT_EQ(hi, c.high) << c.hits << " hits";
  }
}

TEST_F(UIControllTest, AFullBarSavesTheNewPenAtOnceAndOpensTheRewardScreen) {
  // 95 + 12 = 107 passes 100. The unlock count rises from 2 to 3 and the saved juice becomes 0;
  // the surplus 7 is not carried over.
  store().SetFloat("RewardJuice", 95);
  store().SetInt("RewardUnlocked", 2);
  Boot();
  FinishWithTwelve();
  EXPECT_EQ(store().GetInt("RewardUnlocked"), 3);
  EXPECT_FLOAT_EQ(store().GetFloat("RewardJuice"), 0);
  EXPECT_TRUE(Shown(hud->levelFinishedCanvas));
  // The store is already reset, but the bar still starts from the old 95 so that the player sees
  // it fill.
  EXPECT_FLOAT_EQ(hud->rewardProgressionSlider->fillAmount(), 0.95f);
  EXPECT_EQ(hud->filledPercentageText->text, "95 % ");
  std::vector<float> fills;
  // Stops as soon as the reward screen opens, and gives up after 200 frames so that a screen that
  // fails to open can't hang the test.
  for (int f = 0; f < 200 && !Shown(hud->rewardItemsCanvas); ++f) {
    Step();
    if (fills.empty() || fills.back() != hud->rewardProgressionSlider->fillAmount())
      fills.push_back(hud->rewardProgressionSlider->fillAmount());
  }
  ASSERT_TRUE(Shown(hud->rewardItemsCanvas));
  // The drawn bar ends one step short at 0.99 when the screen opens, although the text already
  // reads 100.
  EXPECT_NEAR(fills.back(), 0.99f, 1e-5f);
  EXPECT_EQ(hud->filledPercentageText->text, "100 % ");
  EXPECT_EQ(Key(hud->rewardedItemText.get()), "NEW_DRAWING_PEN");
  // False marks the offer as a pen; a pan offer sets this to true.
  EXPECT_FALSE(hud->falsePipaTruePan);
  Seconds(3);  // no timed continue button follows
  EXPECT_FALSE(Shown(hud->levelFInishedNoRewardContinueButton));
  // The pen offer's take button stands on the screen, with a way to decline.
  EXPECT_TRUE(Shown(engine->scene().FindObjectOfType<SelectRewardModel>()->rewardItems[2]));
  EXPECT_TRUE(Shown(engine->scene().FindObjectOfType<SelectRewardModel>()->loseButton));
}

TEST_F(UIControllTest, TheBarComesToRestOneStepBelowTheSavedValue) {
  store().SetFloat("RewardJuice", 30);
  Boot();
  // A level without hits, with the draw that gives 15.
  eng::Random& r = engine->random();
  uint64_t seed = 0;
  // Tries seeds until the first draw from 12 up to, but not including, 24 gives 15.
  for (;; ++seed) {
    r.Seed(seed);
    if (r.Range(12, 24) == 15) break;
  }
  // The search has used up that draw, so seeding again puts the generator back in front of it.
  // Nothing else may draw before the finish screen does, so no frame is stepped in between.
  r.Seed(seed);
  hud->lvlProgression->enemyHitNumber = 0;
  hud->EnableLevelFinishCanvas();
  ASSERT_FLOAT_EQ(hud->awardedJuice, 15);
  EXPECT_FLOAT_EQ(store().GetFloat("RewardJuice"), 45);
  Seconds(3);
  // 30 + 15 = 45 is saved, while the bar and its text rest at 44.
  EXPECT_FLOAT_EQ(hud->rewardProgressionSlider->fillAmount(), 0.44f);
  EXPECT_EQ(hud->filledPercentageText->text, "44 % ");
  EXPECT_FALSE(Shown(hud->rewardItemsCanvas));
}

TEST_F(UIControllTest, ThreeKeysPutTheChestRoomButtonInPlaceOfContinue) {
  for (int keys : {2, 3}) {
    SCOPED_TRACE(std::to_string(keys) + " keys");
    Restart();
    store().SetInt("ChestKeys", keys);
    Boot();
    FinishWithTwelve();
    // Checked twice because the buttons are touched at two moments, by the timer and after the
    // fill. The second pass must not bring back the button that the first one replaced.
    Seconds(2.2f);  // the timed button
    EXPECT_EQ(Shown(hud->levelFinishCanvasOpenChestRoomButton), keys > 2);
    EXPECT_EQ(Shown(hud->levelFInishedNoRewardContinueButton), keys <= 2);
    Seconds(1);  // and after the fill
    EXPECT_EQ(Shown(hud->levelFinishCanvasOpenChestRoomButton), keys > 2);
    EXPECT_EQ(Shown(hud->levelFInishedNoRewardContinueButton), keys <= 2);
  }
}

TEST_F(UIControllTest, TheDoublingIsOfferedOnlyWhileTheDoubledBarStaysBelowAHundred) {
  struct Case {
    float juice;
    bool video, offered;
  };
  // 75 + 24 = 99 is still offered, and 76 + 24 = 100 is not. The last row has plenty of room on
  // the bar but no video.
  for (const Case& c :
       {Case{30, true, true}, Case{76, true, false}, Case{75, true, true}, Case{30, false, false}}) {
    SCOPED_TRACE(std::to_string(c.juice) + (c.video ? " with video" : " without"));
    Restart();
    eng::AdNetwork::Settings s;
    s.rewardedAvailable = c.video;
    eng::ServiceSet::Get().ads->Configure(s);
    store().SetFloat("RewardJuice", c.juice);
    Boot();
    FinishWithTwelve();  // the bar rests at juice + 12; doubled that is juice + 24
    Seconds(3);
    EXPECT_EQ(Shown(hud->doubleJuiceButton), c.offered);
  }
}

TEST_F(UIControllTest, DoublingSavesAtOnceAndRefillsAtEightTenthsAStep) {
  store().SetFloat("RewardJuice", 30);
  Boot();
  FinishWithTwelve();
  Seconds(3);
  // The running value does reach the full 30 + 12, even though the drawn bar rests a step lower.
  ASSERT_FLOAT_EQ(hud->oldJuice, 42);
  hud->DoubleTheProgress();
  // Doubling adds the same share of 12 once more: 42 + 12 = 54.
  EXPECT_FLOAT_EQ(store().GetFloat("RewardJuice"), 54);
  const float before = hud->oldJuice;
  Step();
  EXPECT_NEAR(hud->oldJuice - before, 0.8f, 1e-4f);
  Seconds(1);
  // At 0.8 a step the remaining 12 takes about 15 frames, well within the second. Steps of that
  // size may land slightly above 54, hence a lower bound and not an exact value.
  EXPECT_GE(hud->oldJuice, 54);
  EXPECT_FALSE(Shown(hud->doubleJuiceButton));
  EXPECT_TRUE(Shown(hud->levelFInishedNoRewardContinueButton));
}

// ---- Ways out ----

TEST_F(UIControllTest, ContinueLeavesTheLevelOnceHoweverOftenItIsPressed) {
  Boot();
  FinishWithTwelve();
  Seconds(3);
  int starts = 0;
  static int key;
  GameManager::OnPhaseThreeStartedHandler.Add(&key, [&] { ++starts; });
  const std::string path = "HUD/LevelFinishCanvas/Card/NoRewardContinueButton";
  eng::InputEvent e;
  e.type = eng::InputEvent::Type::Press;
  e.path = path;
  // Both presses wait in the queue for the same Step, so the second arrives before the level has
  // had time to leave.
  engine->input().Queue(e);
  engine->input().Queue(e);
  Step();
  // The handler is static and outlives this test, while the callback refers to the local counter.
  // It must be removed before the function returns.
  GameManager::OnPhaseThreeStartedHandler.Remove(&key);
  EXPECT_EQ(starts, 1);
}

TEST_F(UIControllTest, TakingThePenChoosesItAndDecliningAPanReloads) {
  store().SetInt("RewardUnlocked", 3);
  store().SetInt("PanLevel", 2);
  Boot();
  hud->LevelFinishedGetNewItem();
  // The choice is stored as two digits with a leading zero: unlock count 3 becomes "03", and pan
  // level 2 below becomes "02".
  EXPECT_EQ(store().GetString("ChosenItem"), "03");
  Step();
  Boot();  // a fresh scene
  // Marks the offer as a pan, the case in which declining reloads the scene.
  hud->falsePipaTruePan = true;
  // This reference turns empty once its object is destroyed, which is how the test sees the
  // reload. The raw gm pointer can't tell, so it is fetched again before its next use.
  eng::Ref<GameManager> old = gm;
  hud->LevelFinishedNoThanks();
  Step();
  EXPECT_FALSE(old);  // reloaded, not moved on
  gm = GameManager::_Ins();
  gm->uIControll->LevelFinishedGetNewPan();
  EXPECT_EQ(store().GetString("ChosenPan"), "02");
}

// ---- The order-progression panel ----

TEST_F(UIControllTest, TheOrderCountWrapsAtNineAndThreeOffersTheGiftAtOnce) {
  struct Case {
    int order, after;
    bool gift;
  };
  // A count of 9 wraps to 1 and shows the plain continue button. At 3 the count stays as it is and
  // the gift button takes the place of continue.
  for (const Case& c : {Case{9, 1, false}, Case{3, 3, true}, Case{2, 2, false}}) {
    SCOPED_TRACE(c.order);
    Restart();
    store().SetInt("OrderProgression", c.order);
    Boot();
    hud->EnableSyrupInstruction();
    EXPECT_TRUE(Shown(hud->syrupProgressionCanvas));
    EXPECT_EQ(data->OrderProgression(), c.after);
    EXPECT_EQ(hud->orderProgressionOpenGiftButton->activeSelf(), c.gift);
    EXPECT_EQ(hud->orderProgressionContinueButton->activeSelf(), !c.gift);
    EXPECT_EQ(Key(hud->syrupHoldTOPourText.get()), "HOLD_TO_POUR_SYRUP");
    EXPECT_TRUE(Shown(hud->syrupHoldToPourImage));
  }
}

TEST_F(UIControllTest, ThirdOrderTicksTheBoxesAndGrantsThePan) {
  store().SetInt("OrderProgression", 3);
  store().SetInt("PanLevel", 1);
  Boot();
  hud->EnableSyrupInstruction();
  hud->EnableSyrupContinueButton();
  EXPECT_TRUE(Shown(hud->syrupCanvas));
  EXPECT_FALSE(Shown(hud->syrupHoldToPourImage));
  Seconds(0.7f);
  const auto& boxes = hud->orderProgressionCheckBoxes;
  // Earlier orders appear ticked already; the newest ticks with its animation.
  for (size_t i : {size_t{1}, size_t{2}}) {
    EXPECT_TRUE(boxes[i]->activeSelf()) << i;
    EXPECT_FALSE(boxes[i]->GetComponent<eng::Animator>()->enabled()) << i;
  }
  EXPECT_TRUE(boxes[3]->activeSelf());
  EXPECT_TRUE(boxes[3]->GetComponent<eng::Animator>()->enabled());
  // The grant is saved during the panel, before the gift is opened: the pan level goes from 1 to 2
  // and the order count starts over at 0.
  EXPECT_EQ(store().GetInt("PanLevel"), 2);
  EXPECT_EQ(store().GetInt("OrderProgression"), 0);
  EXPECT_TRUE(hud->falsePipaTruePan);
  EXPECT_EQ(Key(hud->rewardedItemText.get()), "NEW_PEN_UNLOCKED");
  EXPECT_TRUE(Shown(hud->orderProgressionGodRays));
  EXPECT_TRUE(Shown(hud->img_OrderProgressionReadyGift));
  EXPECT_FALSE(hud->img_OrderProgressionNotReadyGift->activeSelf());
  EXPECT_TRUE(std::count(lines.begin(), lines.end(), "pan canvas ON") == 1);
  // The gift box grows, then settles.
  Seconds(0.2f);
  // Taken in the middle of the growth, where the scale must be above 1.5. The check below waits
  // until it has come back to 1.2.
  EXPECT_GT(boxes[4]->transform().localScale().x, 1.5f);
  Seconds(1.5f);
  EXPECT_NEAR(boxes[4]->transform().localScale().x, 1.2f, 1e-3f);
  // While a pan is on offer, a second pour finish does nothing.
  hud->EnableSyrupContinueButton();
  Seconds(1);
  EXPECT_EQ(store().GetInt("PanLevel"), 2);
  // The open-gift button leads to the pan offer.
  hud->OpenGift();
  auto* model = hud->rewardItemsCanvas->GetComponent<SelectRewardModel>();
  // The pan offer shows entries 1 and 3 of the reward items, and entry 0 stays hidden. The pen
  // offer uses entry 2.
  EXPECT_TRUE(Shown(model->rewardItems[1]));
  EXPECT_TRUE(Shown(model->rewardItems[3]));
  EXPECT_FALSE(Shown(model->rewardItems[0]));
}

TEST_F(UIControllTest, LevelFourBringsTheWelcomeGift) {
  struct Case {
    int order, panLevel;
    const char* key;  // of the offer's text; empty: the level-data text stands
  };
  // The level-4 gift comes at either order count. With order 1 the pan level stays at 1 and the
  // welcome text is used; with order 3 the normal third-order grant applies too, raising the level
  // to 2 and replacing the text.
  for (const Case& c : {Case{1, 1, ""}, Case{3, 2, "NEW_PEN_UNLOCKED"}}) {
    SCOPED_TRACE(c.order);
    Restart();
    store().SetInt("Level", 4);
    store().SetInt("OrderProgression", c.order);
    Boot();
    hud->TriggerTheLastSyrupCheckBox();
    EXPECT_EQ(store().GetInt("PanLevel"), c.panLevel);
    EXPECT_TRUE(hud->falsePipaTruePan);
    EXPECT_TRUE(hud->orderProgressionOpenGiftButton->activeSelf());
    EXPECT_TRUE(hud->img_OrderProgressionFreeLvl4CheckBoxImg->activeSelf());
    if (*c.key)
      EXPECT_EQ(Key(hud->rewardedItemText.get()), c.key);
    else
      EXPECT_EQ(hud->rewardedItemText->text, hud->rewardWelcomeGift);
    // On level 4 the pan is free: the screen offers it without a video.
    hud->OpenGift();
    auto* model = hud->rewardItemsCanvas->GetComponent<SelectRewardModel>();
    EXPECT_TRUE(Shown(model->useItButtonLvl4));
    EXPECT_FALSE(Shown(model->loseButton));
  }
}

// ---- Developer keys ----

TEST_F(UIControllTest, KeyRSkipsALevelWithAKeyAndRestarts) {
  store().SetInt("Level", 2);
  store().SetInt("ChestKeys", 1);
  Boot();
  eng::Ref<GameManager> old = gm;
  // A full key press, down and then up with a frame for each. The level and the keys must rise by
  // one for the pair, not once per event.
  for (auto type : {eng::InputEvent::Type::KeyDown, eng::InputEvent::Type::KeyUp}) {
    eng::InputEvent e;
    e.type = type;
    e.key = eng::Key::R;
    engine->input().Queue(e);
    Step();
  }
  EXPECT_EQ(store().GetInt("Level"), 3);
  EXPECT_EQ(store().GetInt("ChestKeys"), 2);
  EXPECT_FALSE(old);  // the scene reloaded
}

}  // namespace

namespace {

TEST_F(UIControllTest, TheChestRoomHintShowsTheBestRewardOrNothing) {
  Boot();
  eng::GameObject* text = engine->scene().CreateGameObject("BestText");
  eng::GameObject* icon = engine->scene().CreateGameObject("BestIcon");
  // Fresh objects replace the scene's own, so the result doesn't depend on how the scene was set
  // up.
  hud->bestRewardText = text;
  hud->bestRewardIcon = icon->AddComponent<eng::Image>();
  ZolvoSauce::ShopItemData best;
  best.itemName = "05";
  best.itemIcon = std::make_shared<eng::Sprite>();
  hud->UpdateBestRewardIcon(&best);
  EXPECT_TRUE(text->activeSelf());
  EXPECT_TRUE(hud->bestRewardIcon->enabled());
  EXPECT_EQ(hud->bestRewardIcon->sprite, best.itemIcon);
  // A null item means that there is nothing to show: the text object is switched off and the icon
  // component disabled, both having been on just before.
  hud->UpdateBestRewardIcon(nullptr);
  EXPECT_FALSE(text->activeSelf());
  EXPECT_FALSE(hud->bestRewardIcon->enabled());
}

}  // namespace

namespace {

TEST_F(UIControllTest, AfterAFiveTimesVideoTheBonusScreenLeavesOnlyThroughTheAdsManager) {
  Boot();
  data->BonusLevel(0);
  hud->FillLevelProgressionImage(1, 1);
  int starts = 0;
  static int key;
  GameManager::OnPhaseThreeStartedHandler.Add(&key, [&] { ++starts; });
  // The video closed: the ads manager counts the stars and moves on in 3 s.
  hud->StartStarsSpawningAndCountint();
  // Starts the delayed move to the next phase, which is the single exit the test expects.
  gm->InitiateStartPhase3();
  EXPECT_FALSE(Shown(hud->bonusCanvasNoThanksButton));
  // Called directly because the button is hidden by now. It must not start the phase a second
  // time.
  hud->BonusFinishedNoThanks();  // a late press
  // Four seconds outlast the three-second delay, so an extra start from the late press would be
  // counted as well.
  Seconds(4);
  GameManager::OnPhaseThreeStartedHandler.Remove(&key);
  EXPECT_EQ(starts, 1);
}

}  // namespace
