/*
 * Drives the game's screens: the HUD, the syrup order panel, the level-finish fill, the bonus
 * award and the star counter. Start hooks three GameManager events, and from then on events,
 * buttons and Update move it along. Awards are written to GameDataClass first; the fill and
 * counter coroutines then bring the display up to them through oldJuice, newJuice and oldStars.
 * falsePipaTruePan tells whether the reward on offer is a pan, which decides where declining it
 * leads. The reward and bonus exits pass through LeaveOnce, so a second press does not leave the
 * same world again.
 */
#include "ui/UIControll.h"

#include <algorithm>

#include "collections/ChestRoom.h"
#include "collections/SelectRewardModel.h"
#include "collections/ShopItemData.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/LevelProgression.h"
#include "game/SessionInfo.h"
#include "game/SetActive.h"
#include "game/StartHelpers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "ui/EmmitStars.h"
#include "ui/FXParticleCanvasLerp.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationUIText.h"

namespace {

constexpr float kIdlePromptAfter = 3.0f;
constexpr float kHideMenuIconsAfter = 0.5f;
constexpr int kShopNotifyAbove = 250;
constexpr float kFillStartDelay = 2.0f;
// Seconds between two steps of either reward fill. FillUpImage adds 1 percent a step and
// DoubleFillUp 0.8, so 16 percent take 16 steps in the first and about 20 in the second.
constexpr float kFillStep = 0.01f;
constexpr float kDoubleFillIncrement = 0.8f;
constexpr float kCounterStepTime = 0.02f;
// Seconds measured from the start of StarsCounter, its one-second wait included, which leaves
// about 1.5 for the count itself.
constexpr float kCounterDeadline = 2.5f;
// The longer label in a smaller size; 25 would be unreadable on a 1080-wide canvas.
constexpr int kBonusLabelFontSize = 46;

bool ActiveSelf(const eng::Ref<eng::GameObject>& g) { return g && g->activeSelf(); }
void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
  if (eng::Text* text = t.get()) text->text = s;
}

// Gives every localized text on and under `holder` the key and its text in
// the current language; without a language manager the English text stands.
void Localize(eng::GameObject* holder, const char* key, const char* english) {
  // Callers pass the result of a reference straight in, so a null holder is accepted and does
  // nothing.
  if (!holder) return;
  for (LocalizationUIText* l : holder->GetComponentsInChildren<LocalizationUIText>(true)) {
    l->key = key;
    l->SetNewText();
  }
  if (!LocalizationManager::Instance())
    for (eng::Text* t : holder->GetComponentsInChildren<eng::Text>(true)) t->text = english;
}

// These lookups go through the manager on each call and give null when the manager or the wanted
// part is absent. Callers test the result and fall back, mostly to zero or to doing nothing.
GameManager* Game() { return GameManager::_Ins(); }
GameDataClass* Data() {
  GameManager* gm = Game();
  return gm ? gm->gameData.get() : nullptr;
}
AnalyticsManager* Analytics() {
  GameManager* gm = Game();
  return gm ? gm->_analyticsManager.get() : nullptr;
}
AdsManager* Ads() {
  GameManager* gm = Game();
  return gm ? gm->_adsManager.get() : nullptr;
}

}  // namespace

// ---- Lifecycle ----

void UIControll::Awake() { IsNewSession(); }

// Called from Awake and also registered by name; the prompt shows only while the session value is
// 0.
void UIControll::IsNewSession() { SetActive(tapToPlay, SessionInfo::IsNewSession == 0); }

void UIControll::Start() {
  // Until a pan is offered, a reward counts as a drawing pen; TriggerTheLastSyrupCheckBox turns
  // this over.
  falsePipaTruePan = false;
  // The level's course reaches this class through three events: the finish refreshes the level
  // number and hides the prompt, phase two asks for the flip, and the flipped pancake opens the
  // finish screen.
  Listen(GameManager::OnLevelFinishedHandler, &UIControll::UpdateLevelText);
  Listen(GameManager::OnPhaseTwoStartedHandler, &UIControll::EnableTapToFlip);
  Listen(GameManager::OnPancakeFlippedHandler, &UIControll::EnableLevelFinishCanvas);
  lvlProgression = GetComponent<LevelProgression>();
  GameDataClass* data = Data();
  const int level = data ? data->Level() : 0;
  const int stars = data ? data->StarsCount() : 0;
  // The local level hides the text field of the same name, so the field needs this-> here.
  SetText(this->level, std::to_string(level));
  SetText(starsCount, std::to_string(stars));
  SetText(shopStarsCount, std::to_string(stars));
  NotifyIfEnoughMoneyForShop(stars);
  // Cleared on each start, since a bonus award sets it and nothing else here takes it back.
  countingStars = false;
  UpdateKeys();
  GameManager* gm = Game();
  SetActive(syrupProgressionCanvas, gm && gm->syrupLevelActive);
  // Begins with the menu objects shown and the level objects hidden; DisableShop later turns this
  // round.
  PlayModeVisibility(false);
}

void UIControll::Update() {
  eng::Input& in = engine().input();
  if (in.GetKeyUp(eng::Key::R)) {
    if (GameDataClass* data = Data()) {
      // Level and key count go up before RestartLevel is called, so whatever the restart reads is
      // already the new value.
      data->Level(data->Level() + 1);
      data->ChestKeys(data->ChestKeys() + 1);
    }
    if (GameManager* gm = Game()) gm->RestartLevel();
  }
  if (in.GetKeyUp(eng::Key::M))
    if (GameManager* gm = Game())
      if (ZolvoSauce::ChestRoom* room = gm->chestRoomRef.get()) room->RefillKeys(false);

  GameManager* gm = Game();
  // The timer measures time since the last touch: a held pointer keeps it at zero. After more than
  // three seconds without one, the prompt comes back, but only in phase 0 of the first world
  // (worldCounter 0).
  if (in.GetPointer()) {
    releaseTimer = 0;
  } else {
    releaseTimer += time().deltaTime();
    if (releaseTimer > kIdlePromptAfter && gm && gm->GamePhase() == 0 && gm->worldCounter == 0)
      SetActive(tapToPlay, true);
  }
  // The idle timer above has to run even without a manager, so the early return waits until here.
  if (!gm) return;
  if (gm->syrupLevelActive) DisableShop();
  // Once a bonus award has set countingStars, no further hide is scheduled from here, and the star
  // display stays for the count.
  if (gm->gameStarted && shopNStarsEnabled && !countingStars) Invoke("DisableShop", kHideMenuIconsAfter);
  // The test on the canvas makes this a one-time switch: once the canvas is active, later frames
  // leave both objects alone.
  if (gm->syrupLevelActive && !ActiveSelf(syrupProgressionCanvas)) {
    SetActive(syrupProgressionCanvas, true);
    SetActive(diamondsForceField, false);
  }
}

// ---- In the level ----

void UIControll::PlayModeVisibility(bool playModeMainMenyMode) {
  // The two lists are opposites: true shows the level's objects and hides the menu's, false does
  // the reverse. An object placed in both lists ends up as the second loop leaves it.
  for (auto& g : playModeVisible) SetActive(g, playModeMainMenyMode);
  for (auto& g : mainMenuVisible) SetActive(g, !playModeMainMenyMode);
}

void UIControll::DisableShop() {
  if (eng::Animator* a = shopNStars.get()) a->Play("menuIconsHide");
  // With this flag down, Update schedules no further delayed hide.
  shopNStarsEnabled = false;
  PlayModeVisibility(true);
}

// Strictly above the threshold: 250 stars leave the note off, 251 switch it on. The tagged object
// itself stays as it is; only its image, its animator and its first child are switched, and each
// may be absent.
void UIControll::NotifyIfEnoughMoneyForShop(int stars) {
  eng::Scene* s = scene();
  eng::GameObject* note = s ? s->FindWithTag("ShopNotification") : nullptr;
  if (!note) return;
  const bool on = stars > kShopNotifyAbove;
  if (auto* img = note->GetComponent<eng::Image>()) img->enabled(on);
  if (auto* anim = note->GetComponent<eng::Animator>()) anim->enabled(on);
  if (!note->children().empty()) note->children().front()->SetActive(on);
}

// To be called after the balance changes outside the animated count: it writes the final number at
// once to both labels and renews the shop note.
void UIControll::UpdateStarsDisplay() {
  const int stars = Data() ? Data()->StarsCount() : 0;
  SetText(starsCount, std::to_string(stars));
  SetText(shopStarsCount, std::to_string(stars));
  NotifyIfEnoughMoneyForShop(stars);
}

// What the shop shows as crystals is the star balance itself, not a separate count.
void UIControll::UpdateCrystalsCountInShop() {
  SetText(shopCrystalsCount, std::to_string(Data() ? Data()->StarsCount() : 0));
}

void UIControll::UpdateKeys() {
  eng::GameObject* holder = keyHolderUIIcons.get();
  if (!holder) return;
  const int keys = Data() ? Data()->ChestKeys() : 0;
  const bool pickedUp = Game() && Game()->keyPickedUp;
  const auto& icons = holder->children();
  for (size_t i = 0; i < icons.size(); ++i) {
    const int slot = static_cast<int>(i);
    // Saved keys light the first icons, and a key picked up in this level lights the next one.
    // With 1 saved key and one picked up, icons 0 and 1 are on and icon 2 is off.
    icons[i]->SetActive(keys >= slot + 1 || (slot == keys && pickedUp));
  }
}

void UIControll::UpdateBestRewardIcon() {
  GameManager* gm = Game();
  ZolvoSauce::ChestRoom* room = gm ? gm->chestRoomRef.get() : nullptr;
  // A missing manager or room passes on null, which the other overload takes as no reward and
  // hides the icon for.
  UpdateBestRewardIcon(room ? room->GetBestReward() : nullptr);
}

void UIControll::UpdateBestRewardIcon(const ZolvoSauce::ShopItemData* bestReward) {
  if (bestReward) {
    SetActive(bestRewardText, true);
    if (eng::Image* icon = bestRewardIcon.get()) {
      // The hiding branch switches off only the image, but the object may be inactive too, so
      // showing it needs both switches.
      icon->enabled(true);
      icon->gameObject()->SetActive(true);
      icon->sprite = bestReward->itemIcon;
    }
  } else {
    SetActive(bestRewardText, false);
    if (eng::Image* icon = bestRewardIcon.get()) icon->enabled(false);
  }
}

void UIControll::CheckIfRewardAdForCrystalsExist() {
  const bool video = RewardedVideoAvailable();
  SetActive(watchAdForCrystalsButton, video);
  // The offer is reported only when its button is really shown.
  if (AnalyticsManager* a = Analytics(); a && video) a->RewardRVOffered("Crystals", "bonusCrystals");
}

// Maps a percentage onto a straight line between two positions: with 10 and 30 as the ends, 25
// gives 15. The percentage is not clamped, so 150 gives 40, beyond the far end.
float UIControll::TransposePercentageToDistance(float percent0, float percent100, float lerpingNumber) {
  const float t = lerpingNumber * 0.01f;
  return percent0 + (percent100 - percent0) * t;
}

// Bar and particles get the same fraction, so they move together: 30 of 40 gives 0.75, and
// anything past the total stays at 1. Zero progress or a finished level leaves the bar as it
// stands.
void UIControll::FillLevelProgressionImage(float progress, float totalNumber) {
  eng::Image* bar = filledImageSlider.get();
  GameManager* gm = Game();
  if (progress > 0 && !(gm && gm->levelFinished)) {
    // An empty level has nothing to fill; it must not count as full.
    const float fill = totalNumber > 0 ? std::min(progress / totalNumber, 1.0f) : 0.0f;
    if (bar) bar->fillAmount(fill);
    if (FXParticleCanvasLerp* p = particleOnCanvas.get()) p->MoveProgressionParticles(fill);
  }
  GameDataClass* data = Data();
  // Tested on every call, also when the bar was not moved above. StartBonusAward sets BonusLevel
  // to 1, and that is what keeps a bar that stays full from paying out again.
  if (bar && bar->fillAmount() >= 1.0f && data && data->BonusLevel() == 0) StartBonusAward();
}

void UIControll::UpdateLevelText() {
  SetText(level, std::to_string(Data() ? Data()->Level() : 0));
  SetActive(tapToPlay, false);
}

void UIControll::EnableTapToFlip() {
  // The flip prompt must not appear over an open bonus screen. The object used is the same
  // tapToPlay, given a new text.
  if (ActiveSelf(bonusCanvas)) return;
  SetActive(tapToPlay, true);
  Localize(tapToPlay.get(), "TAP_TO_FLIP", "TAP TO FLIP");
}

// The number is emptied because the label alone now names the level; the label's font size changes
// before its text does.
void UIControll::BonusLevelActive() {
  SetText(level, "");
  if (eng::Text* label = levelLabel.get()) {
    label->fontSize = kBonusLabelFontSize;
    Localize(label->gameObject(), "BONUS_LEVEL", "BONUS LEVEL");
  }
}

// A syrup level has no fill progress to show; EnableSyrupInstruction or Update brings up its own
// panel instead.
void UIControll::SyrupLevelActive() {
  if (eng::Image* bar = filledImageSlider.get()) bar->enabled(false);
  SetActive(sliderLevelProgressUi, false);
}

// ---- The order-progression panel ----

void UIControll::EnableSyrupInstruction() {
  SetActive(syrupProgressionCanvas, true);
  GameDataClass* data = Data();
  // Wraps the order count before it is used: 9 becomes 1, while 8 stays. The wrap has to come
  // first, or a count of 9 would still pass the test below and show the gift button.
  if (data && data->OrderProgression() > 8) data->OrderProgression(1);
  // From the third order on, the panel leads to a gift, so the button to open it takes the place
  // of the continue button. TriggerTheLastSyrupCheckBox hands out the pan at the same count.
  if (data && data->OrderProgression() > 2) {
    SetActive(orderProgressionContinueButton, false);
    SetActive(orderProgressionOpenGiftButton, true);
  }
  if (eng::Text* t = syrupHoldTOPourText.get()) {
    Localize(t->gameObject(), "HOLD_TO_POUR_SYRUP", "HOLD TO POUR SYRUP");
    t->gameObject()->SetActive(true);
  }
  SetActive(syrupHoldToPourImage, true);
  // The found hint is kept so that TriggerTheLastSyrupCheckBox can switch it off later without
  // another search.
  if (eng::Scene* s = scene()) syrupHoldToPourInstructions = s->FindObjectOfType<OnOfInstructions>();
  if (OnOfInstructions* hint = syrupHoldToPourInstructions.get()) hint->enableInstruction = true;
}

void UIControll::EnableSyrupContinueButton() {
  // Once a pan is on offer, a repeated call stops here. Running the sequence again could reach the
  // offer a second time and raise PanLevel once more.
  if (falsePipaTruePan) return;
  StartCoroutine("SyrupTurnOnCheckmarksSequence");
  SetActive(syrupCanvas, true);
  // The panel's second child is addressed by position, so its place in the content matters; the
  // size test covers a panel with fewer children.
  if (eng::GameObject* panel = syrupProgressionCanvas.get(); panel && panel->children().size() > 1)
    panel->children()[1]->SetActive(true);
  if (eng::Scene* s = scene())
    if (auto* hint = s->FindObjectOfType<OnOfInstructions>()) hint->enableInstruction = false;
  if (eng::Text* t = syrupHoldTOPourText.get()) t->gameObject()->SetActive(false);
  SetActive(syrupHoldToPourImage, false);
}

// Ticks the boxes of earlier orders one per frame with their animators off, then waits half a
// second before the current one. With an order count of 3, boxes 1 and 2 appear first and box 3
// follows. Box 0 is not touched, and a missing data object ends the loop.
eng::Sequence UIControll::SyrupTurnOnCheckmarksSequence() {
  for (int slot = 1; Data() && slot < Data()->OrderProgression(); ++slot) {
    if (static_cast<size_t>(slot) < orderProgressionCheckBoxes.size())
      if (eng::GameObject* box = orderProgressionCheckBoxes[static_cast<size_t>(slot)].get()) {
        box->SetActive(true);
        if (auto* anim = box->GetComponent<eng::Animator>()) anim->enabled(false);
      }
    co_await eng::NextFrame{};
  }
  co_await eng::WaitSeconds{0.5f};
  TriggerTheLastSyrupCheckBox();
}

void UIControll::TriggerTheLastSyrupCheckBox() {
  if (OnOfInstructions* hint = syrupHoldToPourInstructions.get()) hint->enableInstruction = false;
  GameDataClass* data = Data();
  if (!data) return;
  const int boxes = static_cast<int>(orderProgressionCheckBoxes.size());
  // Read before the count is set back to 0 further down, so the box ticked is the one for the
  // order just finished.
  const int order = data->OrderProgression();
  if (order > 0 && order <= boxes - 1)
    SetActive(orderProgressionCheckBoxes[static_cast<size_t>(order)], true);

  auto popGiftBox = [this] {
    // The gift is the fifth entry of the list, so a shorter list has none. It swells to 1.8 in
    // half a second and settles at 1.2 in one more.
    if (orderProgressionCheckBoxes.size() < 5) return;
    eng::GameObject* gift = orderProgressionCheckBoxes[4].get();
    if (!gift) return;
    eng::Ref<eng::GameObject> ref = gift;
    // The callback runs half a second later, when the box may be gone, so it asks the reference
    // again instead of keeping the raw pointer.
    engine().tweens().Scale(gift, eng::vec3(1.8f), 0.5f, eng::EaseType::Linear, [this, ref] {
      if (eng::GameObject* g = ref.get()) engine().tweens().Scale(g, eng::vec3(1.2f), 1.0f);
    });
  };
  auto panOnOffer = [this, data](const std::string& text) {
    // Raising PanLevel here is what gives LevelFinishedGetNewPan its id. The flag set below makes
    // LevelFinishedNoThanks restart the level and stops EnableSyrupContinueButton from running
    // again.
    data->PanLevel(data->PanLevel() + 1);
    eng::Log::Info("pan canvas ON");
    falsePipaTruePan = true;
    SetText(rewardedItemText, text);
  };

  // Level 4 gives its pan whatever the order count is, so everything the gift needs is switched on
  // here, the first tick box included.
  if (data->Level() == 4) {
    if (eng::GameObject* panel = syrupProgressionCanvas.get(); panel && panel->children().size() > 1)
      panel->children()[1]->SetActive(true);
    SetActive(orderProgressionContinueButton, false);
    SetActive(orderProgressionOpenGiftButton, true);
    SetActive(img_OrderProgressionReadyGift, true);
    SetActive(img_OrderProgressionNotReadyGift, false);
    SetActive(img_OrderProgressionFreeLvl4CheckBoxImg, true);
    if (boxes > 1) SetActive(orderProgressionCheckBoxes[1], true);
    SetActive(orderProgressionGodRays, true);
    panOnOffer(rewardWelcomeGift);
    popGiftBox();
  }
  if (data->OrderProgression() < 3) return;
  SetActive(orderProgressionGodRays, true);
  SetActive(img_OrderProgressionReadyGift, true);
  SetActive(img_OrderProgressionNotReadyGift, false);
  // The finished set of orders starts over from 0; StartBonusAward adds one with each bonus award.
  data->OrderProgression(0);
  panOnOffer(rewardedPANString);
  if (eng::Text* t = rewardedItemText.get())
    Localize(t->gameObject(), "NEW_PEN_UNLOCKED", "NEW PAN UNLOCKED!");
  popGiftBox();
}

void UIControll::OpenGift() {
  eng::GameObject* screen = rewardItemsCanvas.get();
  if (!screen) return;
  // Set before the screen becomes active, so anything that runs on activation already finds the
  // right kind of reward.
  if (auto* model = screen->GetComponent<SelectRewardModel>()) model->isChestRoomReward = false;
  screen->SetActive(true);
}

// ---- The level-finish screen ----

int UIControll::AwardedJuiceFor(int hits, eng::Random& random) {
  // Seven or more hits skip the roll and give a flat 12. Below that each hit takes 2 off the roll,
  // so a roll of 20 with 3 hits gives 14; a negative count is treated as no hits.
  if (hits >= 7) return 12;
  return random.Range(12, 24) - 2 * std::max(hits, 0);
}

// Takes a percentage: 45.8 fills the bar to 0.458 and reads as 45, since the text drops the
// fraction.
void UIControll::ShowJuice(float value) {
  if (eng::Image* bar = rewardProgressionSlider.get()) bar->fillAmount(value * 0.01f);
  SetText(filledPercentageText, std::to_string(static_cast<int>(value)) + " % ");
}

void UIControll::EnableLevelFinishCanvas() {
  SetActive(levelFinishedCanvas, true);
  SetActive(doubleJuiceButton, false);
  GameDataClass* data = Data();
  oldJuice = data ? data->RewardJuice() : 0;
  // Emptying the level bar also means it no longer passes the full-bar test in
  // FillLevelProgressionImage.
  if (eng::Image* bar = filledImageSlider.get()) bar->fillAmount(0);
  LevelProgression* progress = lvlProgression.get();
  // Without a progression component the hits count as zero and the roll is paid in full.
  awardedJuice =
      static_cast<float>(AwardedJuiceFor(progress ? progress->enemyHitNumber : 0, engine().random()));
  newJuice = oldJuice + awardedJuice;
  SetText(levelCompletedValue, std::to_string(data ? data->Level() : 0));
  // The outcome is saved now, before the fill runs, so cutting the animation short does not change
  // it. At 100 or more a reward is unlocked and the store returns to 0: 95 plus 15 keeps nothing
  // of the extra 10.
  if (newJuice >= 100) {
    if (data) {
      data->RewardUnlocked(data->RewardUnlocked() + 1);
      data->RewardJuice(0);
    }
  } else {
    if (data) data->RewardJuice(newJuice);
    // Only a fill that stays below 100 gets the timed continue button; a full one leads to the
    // reward screen instead.
    StartCoroutine("ShowNoThanksButton");
  }
  StartCoroutine("FillUpImage");
}

// Moves oldJuice itself upwards, so after a full run it stands at the new total, and the doubling
// starts from there. Reaching 100 opens the reward screen and ends the sequence without showing a
// continue button.
eng::Sequence UIControll::FillUpImage() {
  ShowJuice(oldJuice);
  co_await eng::WaitSeconds{kFillStartDelay};
  while (oldJuice < newJuice) {
    ShowJuice(oldJuice);
    oldJuice += 1;
    if (oldJuice >= 100) {
      SetText(filledPercentageText, std::to_string(static_cast<int>(oldJuice)) + " % ");
      SetText(rewardedItemText, rewardedPipicaString);
      // The reward from this fill is a pen, so declining it has to go on to phase three rather
      // than restart the level.
      falsePipaTruePan = false;
      if (eng::Text* t = rewardedItemText.get())
        Localize(t->gameObject(), "NEW_DRAWING_PEN", "NEW DRAWING PEN!");
      SetActive(rewardItemsCanvas, true);
      StartCoroutine("HideNoThanksButton");
      SetActive(levelFInishedNoRewardContinueButton, false);
      co_return;  // the sequence ends here, as stopping it by name would
    }
    co_await eng::WaitSeconds{kFillStep};
  }
  // oldJuice already holds the first award here, so this asks whether a second one would still
  // stay below 100. At 45 with an award of 15 the video is offered, at 90 it is not.
  if (oldJuice + awardedJuice < 100 && RewardedVideoAvailable()) {
    SetActive(doubleJuiceButton, true);
    if (AnalyticsManager* a = Analytics()) a->RewardRVOffered("DoubleProgress", "doubleProgress");
  }
  ShowLevelFinishContinue();
}

// Three or more chest keys lead to the chest room; the plain continue button shows otherwise,
// never both.
void UIControll::ShowLevelFinishContinue() {
  const bool chestRoom = Data() && Data()->ChestKeys() > 2;
  SetActive(levelFinishCanvasOpenChestRoomButton, chestRoom);
  SetActive(levelFInishedNoRewardContinueButton, !chestRoom);
}

// Comes a tenth of a second after FillUpImage starts to move, so the player can go on without
// waiting for the fill to end.
eng::Sequence UIControll::ShowNoThanksButton() {
  co_await eng::WaitSeconds{2.1f};
  ShowLevelFinishContinue();
}

// The short wait lets this hide win over code that shows the button in the same moment as the
// reward screen.
eng::Sequence UIControll::HideNoThanksButton() {
  co_await eng::WaitSeconds{0.1f};
  SetActive(levelFInishedNoRewardContinueButton, false);
}

void UIControll::DoubleTheProgress() {
  GameDataClass* data = Data();
  // Relies on FillUpImage having finished, as it has when the button appears: oldJuice then
  // includes the first award, and adding the award again doubles it. From 30 with 15, the fill
  // ends at 45 and this aims for 60.
  newJuice = oldJuice + awardedJuice;
  if (data) {
    if (newJuice >= 100) {
      data->RewardUnlocked(data->RewardUnlocked() + 1);
      data->RewardJuice(0);
    } else {
      data->RewardJuice(newJuice);
    }
  }
  // As in the first fill, the new total is saved before the animation starts.
  StartCoroutine("DoubleFillUp");
}

eng::Sequence UIControll::DoubleFillUp() {
  ShowJuice(oldJuice);
  while (oldJuice < newJuice) {
    ShowJuice(oldJuice);
    oldJuice += kDoubleFillIncrement;
    if (oldJuice >= 100) {
      SetActive(rewardItemsCanvas, true);
      StopCoroutine("FillUpImage");
      StartCoroutine("HideNoThanksButton");
    }
    co_await eng::WaitSeconds{kFillStep};
  }
  SetActive(doubleJuiceButton, false);
  SetActive(levelFInishedNoRewardContinueButton, true);
}

// ---- The bonus screen and the star counter ----

void UIControll::StartBonusAward() {
  GameDataClass* data = Data();
  if (!data) return;
  // Keeps Update from scheduling the hiding of the star display while the award is shown.
  countingStars = true;
  // Marks the bonus as paid, which closes the test in FillLevelProgressionImage for the calls that
  // follow.
  data->BonusLevel(1);
  data->OrderProgression(data->OrderProgression() + 1);
  // The emitter's object is switched on before it is asked to emit.
  if (EmmitStars* e = starsEmmiter.get()) e->gameObject()->SetActive(true);
  awardedStars = engine().random().Range(20, 36);
  SetText(bonusCrystalsCount, std::to_string(awardedStars));
  if (EmmitStars* e = starsEmmiter.get()) e->EmmitThisManyStars(awardedStars);
  // The old balance is noted before the award is added, because StarsCounter counts from it: 200
  // with an award of 30 counts from 200 to 230.
  oldStars = data->StarsCount();
  data->StarsCount(data->StarsCount() + awardedStars);
  SetActive(bonusCanvas, true);
  const bool video = RewardedVideoAvailable();
  // With a video ready the player chooses between five times and no thanks; without one only
  // continue is left. The two sets are never shown together.
  SetActive(levelFinished5XButton, video);
  SetActive(bonusCanvasNoThanksButton, video);
  SetActive(bonusCanvasContinueButton, !video);
  if (AnalyticsManager* a = Analytics(); a && video) a->RewardVideoOffered("5xReward");
}

void UIControll::Get5XmoreStars() {
  eng::Log::Info("#ads pozvana funkcija 5x najzad nakon reklame");
  // Adds five times the award on top of the single one StartBonusAward already saved: an award of
  // 30 raises the balance by 150 here and by 180 in all.
  if (GameDataClass* data = Data()) data->StarsCount(data->StarsCount() + awardedStars * 5);
  SetActive(shopButton_btn, false);
  SetActive(shopButtonVisuals, false);
  SetActive(bonusCanvasContinueButton, true);
  SetActive(levelFinished5XButton, false);
  SetActive(bonusCanvasNoThanksButton, false);
  SetText(bonusCrystalsCount, std::to_string(awardedStars * 5));
  // From here BonusFinishedNoThanks does nothing, even though the continue button has just been
  // shown.
  fiveTimesVideo_ = true;
}

void UIControll::StartStarsSpawningAndCountint() {
  // The five-times video has closed: the ads manager moves on from here.
  fiveTimesVideo_ = true;
  SetActive(levelFinished5XButton, false);
  SetActive(bonusCanvasNoThanksButton, false);
  SetActive(bonusCanvasContinueButton, false);
  const int a = awardedStars;
  // Get5XmoreStars reads the award before it is multiplied, so it has to run ahead of this; the
  // other way round it would pay twenty-five times.
  awardedStars = a * 5;
  if (EmmitStars* e = starsEmmiter.get()) e->EmmitThisManyStars(a * 10);
  CountDiamonds();
}

// Listeners hear of the collection before the counter starts.
void UIControll::CountDiamonds() {
  OnCollectDiamondsHandler.Invoke();
  StartCoroutine("StarsCounter");
}

// Larger gaps take larger steps to keep the count short: a gap of 180 goes by 5 in 36 steps, 80 by
// 2 in 40, and 50 by 1 in 50.
int UIControll::StarsCounterStep(int from, int to) {
  const int gap = to - from;
  return gap > 100 ? 5 : gap > 50 ? 2 : 1;
}

eng::Sequence UIControll::StarsCounter() {
  // The count ends at the balance; the deadline only cuts short a count
  // that would still be running then.
  const float deadline = time().time() + kCounterDeadline;
  SetActive(shopButtonVisuals, false);
  SetActive(shopButton_btn, false);
  if (eng::Animator* a = shopNStars.get()) a->Play("menuIconsAppear");
  co_await eng::WaitSeconds{1.0f};
  SetActive(shopButtonVisuals, false);
  SetActive(shopButton_btn, false);
  GameDataClass* data = Data();
  if (!data) co_return;
  // The step is fixed once from the first gap, while the loop reads the balance anew each time and
  // so follows a change made during the count.
  const int step = StarsCounterStep(oldStars, data->StarsCount());
  while (oldStars < data->StarsCount()) {
    // Past the deadline the count jumps to the balance; the clamp below holds it there, the label
    // gets the final number and the loop ends.
    if (time().time() > deadline) oldStars = data->StarsCount();
    if (eng::GameObject* star = starImage.get())
      engine().tweens().Scale(star, oldStars % 2 == 0 ? eng::vec3(1.3f, 1.3f, 1) : eng::vec3(1),
                              kCounterStepTime);
    // Clamped so that a step of 2 or 5 cannot show more than the balance: from 228 by 5 towards
    // 230 it stops at 230.
    oldStars = std::min(oldStars + step, data->StarsCount());
    SetText(starsCount, std::to_string(oldStars));
    co_await eng::WaitSeconds{kCounterStepTime};
  }
  SetText(starsCount, std::to_string(oldStars));
}

// ---- Taking or declining a reward ----

void UIControll::LevelFinishedGetNewItem() {
  // The choice is saved before the level is left. The id is a zero in front of the unlock count,
  // so the third unlock is stored as 03.
  if (GameDataClass* data = Data()) {
    data->ChosenItem("0" + std::to_string(data->RewardUnlocked()));
    if (AnalyticsManager* a = Analytics()) a->UnlockPipa(data->ChosenItem());
  }
  PhaseThreeInvoker();
}

void UIControll::LevelFinishedGetNewPan() {
  if (GameDataClass* data = Data()) {
    // The id is built like the pen's, from the PanLevel that the offer raised. Taking a pan
    // restarts the level, where a pen goes on to phase three.
    data->ChosenPan("0" + std::to_string(data->PanLevel()));
    if (AnalyticsManager* a = Analytics()) a->UnlockPan(data->ChosenPan());
  }
  if (!LeaveOnce()) return;
  if (GameManager* gm = Game()) gm->RestartLevel();
}

void UIControll::LevelFinishedNoThanks() {
  // Checked ahead of the ad, so a second press brings neither another ad nor another exit.
  if (!LeaveOnce()) return;
  if (AdsManager* ads = Ads()) ads->Showintertistial();
  GameManager* gm = Game();
  if (!gm) return;
  // A pan offer belongs to the syrup panel and ends in a restart, a pen offer to the finish screen
  // and ends in phase three.
  if (falsePipaTruePan)
    gm->RestartLevel();
  else
    gm->StartPhaseThree();
}

// A reward that could not be given must not hold the player up, so the level goes on as usual.
void UIControll::LevelFinishedRewardFailed() { PhaseThreeInvoker(); }

void UIControll::BonusFinishedNoThanks() {
  // After a five-times video the ads manager counts and moves on.
  if (fiveTimesVideo_ || !LeaveOnce()) return;
  // The buttons go before the count starts, so the screen offers nothing more to press.
  SetActive(bonusCanvasNoThanksButton, false);
  SetActive(bonusCanvasContinueButton, false);
  CountDiamonds();
  if (GameManager* gm = Game()) gm->InitiateStartPhase3();
}

void UIControll::PhaseThreeInvoker() {
  // A second press of a button on the way out must not leave the level twice.
  if (!LeaveOnce()) return;
  if (GameManager* gm = Game()) gm->StartPhaseThree();
}

// Gives true for the first exit from a world and false for later ones, so callers must ask it
// before they act. A new world lets the next exit through again.
bool UIControll::LeaveOnce() {
  GameManager* gm = Game();
  eng::GameObject* world = gm ? gm->GetCurrentWorld() : nullptr;
  // left_ is needed beside the world: with no current world both sides are null, and the
  // comparison alone would refuse even the first exit.
  if (left_ && leftWorld_.get() == world) return false;
  left_ = true;
  leftWorld_ = world;
  return true;
}

// Asks the ad service itself; without one the answer is false, and the offers that depend on it
// stay hidden.
bool UIControll::RewardedVideoAvailable() const {
  const auto& ads = eng::ServiceSet::Get().ads;
  return ads && ads->IsRewardedVideoAvailable();
}

// Coroutines and delayed calls above are started by name, and each of those names is registered
// here with the same spelling. Renaming such a method means changing the string in both places.
void UIControll::Register(eng::TypeRegistry& r) {
  r.Component<UIControll>("UIControll")
      .field("level", &UIControll::level)
      .field("levelLabel", &UIControll::levelLabel)
      .field("starsCount", &UIControll::starsCount)
      .field("shopStarsCount", &UIControll::shopStarsCount)
      .field("shopCrystalsCount", &UIControll::shopCrystalsCount)
      .field("syrupHoldTOPourText", &UIControll::syrupHoldTOPourText)
      .field("rewardedItemText", &UIControll::rewardedItemText)
      .field("tapToPlay", &UIControll::tapToPlay)
      .field("playModeVisible", &UIControll::playModeVisible)
      .field("mainMenuVisible", &UIControll::mainMenuVisible)
      .field("keyHolderUIIcons", &UIControll::keyHolderUIIcons)
      .field("shopNStars", &UIControll::shopNStars)
      .field("shopButtonVisuals", &UIControll::shopButtonVisuals)
      .field("shopButton_btn", &UIControll::shopButton_btn)
      .field("filledImageSlider", &UIControll::filledImageSlider)
      .field("sliderLevelProgressUi", &UIControll::sliderLevelProgressUi)
      .field("particleOnCanvas", &UIControll::particleOnCanvas)
      .field("syrupProgressionCanvas", &UIControll::syrupProgressionCanvas)
      .field("syrupCanvas", &UIControll::syrupCanvas)
      .field("syrupHoldToPourImage", &UIControll::syrupHoldToPourImage)
      .field("diamondsForceField", &UIControll::diamondsForceField)
      .field("orderProgressionCheckBoxes", &UIControll::orderProgressionCheckBoxes)
      .field("orderProgressionContinueButton", &UIControll::orderProgressionContinueButton)
      .field("orderProgressionOpenGiftButton", &UIControll::orderProgressionOpenGiftButton)
      .field("img_OrderProgressionReadyGift", &UIControll::img_OrderProgressionReadyGift)
      .field("img_OrderProgressionNotReadyGift", &UIControll::img_OrderProgressionNotReadyGift)
      .field("img_OrderProgressionFreeLvl4CheckBoxImg", &UIControll::img_OrderProgressionFreeLvl4CheckBoxImg)
      .field("orderProgressionGodRays", &UIControll::orderProgressionGodRays)
      .field("rewardedPANString", &UIControll::rewardedPANString)
      .field("rewardWelcomeGift", &UIControll::rewardWelcomeGift)
      .field("bestRewardIcon", &UIControll::bestRewardIcon)
      .field("bestRewardText", &UIControll::bestRewardText)
      .field("watchAdForCrystalsButton", &UIControll::watchAdForCrystalsButton)
      .field("levelFinishedCanvas", &UIControll::levelFinishedCanvas)
      .field("levelCompletedValue", &UIControll::levelCompletedValue)
      .field("rewardProgressionSlider", &UIControll::rewardProgressionSlider)
      .field("filledPercentageText", &UIControll::filledPercentageText)
      .field("doubleJuiceButton", &UIControll::doubleJuiceButton)
      .field("levelFInishedNoRewardContinueButton", &UIControll::levelFInishedNoRewardContinueButton)
      .field("levelFinishCanvasOpenChestRoomButton", &UIControll::levelFinishCanvasOpenChestRoomButton)
      .field("rewardItemsCanvas", &UIControll::rewardItemsCanvas)
      .field("rewardedPipicaString", &UIControll::rewardedPipicaString)
      .field("bonusCanvas", &UIControll::bonusCanvas)
      .field("bonusCrystalsCount", &UIControll::bonusCrystalsCount)
      .field("levelFinished5XButton", &UIControll::levelFinished5XButton)
      .field("bonusCanvasContinueButton", &UIControll::bonusCanvasContinueButton)
      .field("bonusCanvasNoThanksButton", &UIControll::bonusCanvasNoThanksButton)
      .field("starsEmmiter", &UIControll::starsEmmiter)
      .field("starImage", &UIControll::starImage)
      .field("chestRoomCanvas", &UIControll::chestRoomCanvas)
      .method("IsNewSession", &UIControll::IsNewSession)
      .method("PlayModeVisibility", &UIControll::PlayModeVisibility)
      .method("DisableShop", &UIControll::DisableShop)
      .method("NotifyIfEnoughMoneyForShop", &UIControll::NotifyIfEnoughMoneyForShop)
      .method("UpdateStarsDisplay", &UIControll::UpdateStarsDisplay)
      .method("UpdateCrystalsCountInShop", &UIControll::UpdateCrystalsCountInShop)
      .method("UpdateKeys", &UIControll::UpdateKeys)
      .method("CheckIfRewardAdForCrystalsExist", &UIControll::CheckIfRewardAdForCrystalsExist)
      .method("UpdateLevelText", &UIControll::UpdateLevelText)
      .method("EnableTapToFlip", &UIControll::EnableTapToFlip)
      .method("BonusLevelActive", &UIControll::BonusLevelActive)
      .method("SyrupLevelActive", &UIControll::SyrupLevelActive)
      .method("EnableSyrupInstruction", &UIControll::EnableSyrupInstruction)
      .method("EnableSyrupContinueButton", &UIControll::EnableSyrupContinueButton)
      .method("SyrupTurnOnCheckmarksSequence", &UIControll::SyrupTurnOnCheckmarksSequence)
      .method("TriggerTheLastSyrupCheckBox", &UIControll::TriggerTheLastSyrupCheckBox)
      .method("OpenGift", &UIControll::OpenGift)
      .method("EnableLevelFinishCanvas", &UIControll::EnableLevelFinishCanvas)
      .method("FillUpImage", &UIControll::FillUpImage)
      .method("ShowNoThanksButton", &UIControll::ShowNoThanksButton)
      .method("HideNoThanksButton", &UIControll::HideNoThanksButton)
      .method("DoubleTheProgress", &UIControll::DoubleTheProgress)
      .method("DoubleFillUp", &UIControll::DoubleFillUp)
      .method("Get5XmoreStars", &UIControll::Get5XmoreStars)
      .method("StartStarsSpawningAndCountint", &UIControll::StartStarsSpawningAndCountint)
      .method("CountDiamonds", &UIControll::CountDiamonds)
      .method("StarsCounter", &UIControll::StarsCounter)
      .method("LevelFinishedGetNewItem", &UIControll::LevelFinishedGetNewItem)
      .method("LevelFinishedGetNewPan", &UIControll::LevelFinishedGetNewPan)
      .method("LevelFinishedNoThanks", &UIControll::LevelFinishedNoThanks)
      .method("LevelFinishedRewardFailed", &UIControll::LevelFinishedRewardFailed)
      .method("BonusFinishedNoThanks", &UIControll::BonusFinishedNoThanks)
      .method("PhaseThreeInvoker", &UIControll::PhaseThreeInvoker);
}
