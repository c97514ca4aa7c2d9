#pragma once
// The HUD and the screens. For now: the screen objects and the refresh
// operations that the game's spine calls; the HUD itself comes with its screens.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ZolvoSauce {
struct ShopItemData;
}
class EmmitStars;
class FXParticleCanvasLerp;

class UIControll : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> bonusCanvas;
  eng::Ref<eng::GameObject> chestRoomCanvas;
  eng::Ref<eng::GameObject> levelFinishCanvasOpenChestRoomButton;
  eng::Ref<eng::GameObject> levelFInishedNoRewardContinueButton;
  eng::Ref<eng::GameObject> rewardItemsCanvas;
  eng::Ref<eng::Text> level;
  eng::Ref<eng::GameObject> tapToPlay;
  eng::Ref<eng::Image> filledImageSlider;
  eng::Ref<eng::GameObject> sliderLevelProgressUi;
  eng::Ref<FXParticleCanvasLerp> particleOnCanvas;
  eng::Ref<EmmitStars> starsEmmiter;  // the bonus award's star burst
  // Raised when an awarded star count starts.
  eng::Event<> OnCollectDiamondsHandler;

  eng::Ref<eng::GameObject> bonusCanvasContinueButton;

  // Called by the ads manager's pay-outs and fallbacks.
  void CountDiamonds();
  void Get5XmoreStars();
  void StartStarsSpawningAndCountint();
  void LevelFinishedGetNewItem();
  void LevelFinishedGetNewPan();
  void LevelFinishedNoThanks();
  void DoubleTheProgress();
  void UpdateKeys();
  // Shows the chest room's best reward, or hides it when there is none.
  void UpdateBestRewardIcon(const ZolvoSauce::ShopItemData* bestReward);

  void UpdateCrystalsCountInShop();
  void UpdateStarsDisplay();
  // The level-progress bar shows progress / totalNumber.
  void FillLevelProgressionImage(float progress, float totalNumber);
  float progressFill = 0;
  static void Register(eng::TypeRegistry& r);

  int shopRefreshes = 0;  // how often the shop's count was refreshed
  int starRefreshes = 0;  // how often the star counter was refreshed
};
