#include "ui/UIControll.h"

#include "ui/EmmitStars.h"
#include "ui/FXParticleCanvasLerp.h"

void UIControll::UpdateCrystalsCountInShop() { ++shopRefreshes; }
void UIControll::UpdateStarsDisplay() { ++starRefreshes; }
void UIControll::FillLevelProgressionImage(float progress, float totalNumber) {
  progressFill = totalNumber > 0 ? progress / totalNumber : 0.0f;
  if (eng::Image* bar = filledImageSlider.get()) bar->fillAmount(progressFill);
  if (FXParticleCanvasLerp* sparkles = particleOnCanvas.get(); sparkles && progress > 0)
    sparkles->MoveProgressionParticles(progressFill);
}

// The reward screens fill these in.
void UIControll::UpdateBestRewardIcon(const ZolvoSauce::ShopItemData*) {}
void UIControll::CountDiamonds() {}
void UIControll::Get5XmoreStars() {}
void UIControll::StartStarsSpawningAndCountint() {}
void UIControll::LevelFinishedGetNewItem() {}
void UIControll::LevelFinishedGetNewPan() {}
void UIControll::LevelFinishedNoThanks() {}
void UIControll::DoubleTheProgress() {}
void UIControll::UpdateKeys() {}

void UIControll::Register(eng::TypeRegistry& r) {
  r.Component<UIControll>("UIControll")
      .field("bonusCanvas", &UIControll::bonusCanvas)
      .field("chestRoomCanvas", &UIControll::chestRoomCanvas)
      .field("levelFinishCanvasOpenChestRoomButton", &UIControll::levelFinishCanvasOpenChestRoomButton)
      .field("levelFInishedNoRewardContinueButton", &UIControll::levelFInishedNoRewardContinueButton)
      .field("rewardItemsCanvas", &UIControll::rewardItemsCanvas)
      .field("bonusCanvasContinueButton", &UIControll::bonusCanvasContinueButton)
      .field("level", &UIControll::level)
      .field("tapToPlay", &UIControll::tapToPlay)
      .field("filledImageSlider", &UIControll::filledImageSlider)
      .field("sliderLevelProgressUi", &UIControll::sliderLevelProgressUi)
      .field("particleOnCanvas", &UIControll::particleOnCanvas)
      .field("starsEmmiter", &UIControll::starsEmmiter)
      .method("UpdateCrystalsCountInShop", &UIControll::UpdateCrystalsCountInShop)
      .method("UpdateStarsDisplay", &UIControll::UpdateStarsDisplay)
      .method("CountDiamonds", &UIControll::CountDiamonds)
      .method("Get5XmoreStars", &UIControll::Get5XmoreStars)
      .method("StartStarsSpawningAndCountint", &UIControll::StartStarsSpawningAndCountint)
      .method("LevelFinishedGetNewItem", &UIControll::LevelFinishedGetNewItem)
      .method("LevelFinishedGetNewPan", &UIControll::LevelFinishedGetNewPan)
      .method("LevelFinishedNoThanks", &UIControll::LevelFinishedNoThanks)
      .method("DoubleTheProgress", &UIControll::DoubleTheProgress)
      .method("UpdateKeys", &UIControll::UpdateKeys);
}
