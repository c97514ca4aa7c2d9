#pragma once
// The one screen controller of the game scene. In the level: the tap-to-play
// and tap-to-flip prompt, the level number, the star and key counters, the
// shop notification, the level-progress bar, the bonus label and the
// order-progression panel of syrup levels. After the flip: the level-finish
// screen with its reward bar, the reward-items screen (a new pen or pan for a
// video), the bonus screen with its star award and the star counter.
//
// Saved values are written the moment a screen opens, before any animation,
// so leaving a screen early loses nothing. The animations are timed
// sequences started by name, so each can be stopped by name.
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class EmmitStars;
class FXParticleCanvasLerp;
class LevelProgression;
namespace eng {
class Random;
}
class OnOfInstructions;
namespace ZolvoSauce {
struct ShopItemData;
}

using OnCollectDiamonds = eng::Event<>;

class UIControll : public eng::Behaviour {
 public:
  // ---- Level data: the HUD ----
  eng::Ref<eng::Text> level;
  eng::Ref<eng::Text> levelLabel;
  eng::Ref<eng::Text> starsCount;
  eng::Ref<eng::Text> shopStarsCount;
  eng::Ref<eng::Text> shopCrystalsCount;
  eng::Ref<eng::Text> syrupHoldTOPourText;
  eng::Ref<eng::Text> rewardedItemText;
  eng::Ref<eng::GameObject> tapToPlay;
  std::vector<eng::Ref<eng::GameObject>> playModeVisible;
  std::vector<eng::Ref<eng::GameObject>> mainMenuVisible;
  eng::Ref<eng::GameObject> keyHolderUIIcons;
  eng::Ref<eng::Animator> shopNStars;
  eng::Ref<eng::GameObject> shopButtonVisuals;
  eng::Ref<eng::GameObject> shopButton_btn;
  eng::Ref<eng::Image> filledImageSlider;
  eng::Ref<eng::GameObject> sliderLevelProgressUi;
  eng::Ref<FXParticleCanvasLerp> particleOnCanvas;
  // ---- Level data: the order-progression panel of syrup levels ----
  eng::Ref<eng::GameObject> syrupProgressionCanvas;  // child 1: its reward area
  eng::Ref<eng::GameObject> syrupCanvas;
  eng::Ref<eng::GameObject> syrupHoldToPourImage;
  eng::Ref<eng::GameObject> diamondsForceField;
  // Slots 1 to 3 mark finished syrup levels, slot 4 is the gift box.
  std::vector<eng::Ref<eng::GameObject>> orderProgressionCheckBoxes;
  eng::Ref<eng::GameObject> orderProgressionContinueButton;
  eng::Ref<eng::GameObject> orderProgressionOpenGiftButton;
  eng::Ref<eng::GameObject> img_OrderProgressionReadyGift;
  eng::Ref<eng::GameObject> img_OrderProgressionNotReadyGift;
  eng::Ref<eng::GameObject> img_OrderProgressionFreeLvl4CheckBoxImg;
  eng::Ref<eng::GameObject> orderProgressionGodRays;
  std::string rewardedPANString;
  std::string rewardWelcomeGift;
  eng::Ref<eng::Image> bestRewardIcon;
  eng::Ref<eng::GameObject> bestRewardText;
  eng::Ref<eng::GameObject> watchAdForCrystalsButton;
  // ---- Level data: the level-finish, reward-items and bonus screens ----
  eng::Ref<eng::GameObject> levelFinishedCanvas;
  eng::Ref<eng::Text> levelCompletedValue;
  eng::Ref<eng::Image> rewardProgressionSlider;
  eng::Ref<eng::Text> filledPercentageText;
  eng::Ref<eng::GameObject> doubleJuiceButton;
  eng::Ref<eng::GameObject> levelFInishedNoRewardContinueButton;
  eng::Ref<eng::GameObject> levelFinishCanvasOpenChestRoomButton;
  eng::Ref<eng::GameObject> rewardItemsCanvas;
  std::string rewardedPipicaString;
  eng::Ref<eng::GameObject> bonusCanvas;
  eng::Ref<eng::Text> bonusCrystalsCount;
  eng::Ref<eng::GameObject> levelFinished5XButton;
  eng::Ref<eng::GameObject> bonusCanvasContinueButton;
  eng::Ref<eng::GameObject> bonusCanvasNoThanksButton;
  eng::Ref<EmmitStars> starsEmmiter;
  eng::Ref<eng::GameObject> starImage;
  eng::Ref<eng::GameObject> chestRoomCanvas;

  // ---- Run-time state ----
  eng::Ref<LevelProgression> lvlProgression;
  float releaseTimer = 0;
  bool shopNStarsEnabled = true;
  bool countingStars = false;
  bool falsePipaTruePan = false;
  eng::Ref<OnOfInstructions> syrupHoldToPourInstructions;
  float oldJuice = 0;
  float newJuice = 0;
  float awardedJuice = 0;
  int awardedStars = 0;
  int oldStars = 0;

  OnCollectDiamonds OnCollectDiamondsHandler;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- In the level ----
  void IsNewSession();
  void PlayModeVisibility(bool playModeMainMenyMode);
  void DisableShop();
  void NotifyIfEnoughMoneyForShop(int starsCount);
  void UpdateStarsDisplay();
  void UpdateCrystalsCountInShop();
  void UpdateKeys();
  void UpdateBestRewardIcon();
  // The same with the chest room's best reward given; null hides the hint.
  void UpdateBestRewardIcon(const ZolvoSauce::ShopItemData* bestReward);
  void CheckIfRewardAdForCrystalsExist();
  void FillLevelProgressionImage(float progress, float totalNumber);
  void UpdateLevelText();
  void EnableTapToFlip();
  void BonusLevelActive();
  void SyrupLevelActive();
  void EnableSyrupInstruction();
  void EnableSyrupContinueButton();
  eng::Sequence SyrupTurnOnCheckmarksSequence();
  void TriggerTheLastSyrupCheckBox();
  void OpenGift();
  static float TransposePercentageToDistance(float percent0, float percent100, float lerpingNumber);

  // ---- After the flip ----
  // The reward bar's share for a level with `hits` obstacle hits.
  static int AwardedJuiceFor(int hits, eng::Random& random);
  void EnableLevelFinishCanvas();
  eng::Sequence FillUpImage();
  eng::Sequence ShowNoThanksButton();
  eng::Sequence HideNoThanksButton();
  void DoubleTheProgress();
  eng::Sequence DoubleFillUp();
  void StartBonusAward();
  void Get5XmoreStars();
  void StartStarsSpawningAndCountint();
  void CountDiamonds();
  eng::Sequence StarsCounter();
  // The counter's step for a count from `from` to `to`.
  static int StarsCounterStep(int from, int to);
  void LevelFinishedGetNewItem();
  void LevelFinishedGetNewPan();
  void LevelFinishedNoThanks();
  void LevelFinishedRewardFailed();
  // The bonus screen's continue and no-thanks: count the stars, then move on.
  void BonusFinishedNoThanks();
  void PhaseThreeInvoker();

  static void Register(eng::TypeRegistry& r);

 private:
  void ShowJuice(float value);
  void ShowLevelFinishContinue();
  bool RewardedVideoAvailable() const;
  // A way out of the level is taken once per world: a second press on the
  // way out must not leave twice (two reloads, or two stacking worlds).
  bool LeaveOnce();
  bool left_ = false;
  eng::Ref<eng::GameObject> leftWorld_;
  bool fiveTimesVideo_ = false;  // a five-times video paid out or closed
};
