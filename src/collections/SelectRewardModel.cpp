/*
 * Lays out the reward screen each time it is enabled. OnEnable first puts everything back to a
 * neutral state, then switches on one of four layouts, chosen by the UI's pan flag, the level and
 * isChestRoomReward. That flag has to be set before the object is enabled, because it is read just
 * once, at that moment.
 */
#include "collections/SelectRewardModel.h"

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/SetActive.h"
#include "platform/core/GameObject.h"
#include "services/AnalyticsManager.h"
#include "ui/UIControll.h"

void SelectRewardModel::OnEnable() {
  GameManager* gm = GameManager::_Ins();
  UIControll* ui = gm ? gm->uIControll.get() : nullptr;
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  // Without a game manager or UI this is false, and the screen falls back to a pen offer.
  const bool pan = ui && ui->falsePipaTruePan;
  AnalyticsManager* analytics = gm ? gm->_analyticsManager.get() : nullptr;
  // Only one offer's objects show, whatever the screen showed last time.
  for (auto& item : rewardItems) SetActive(item, false);
  SetActive(useItButtonLvl4, false);
  SetActive(closeCanvasButton, false);
  SetActive(loseButton, true);
  // On level 4 the pan comes with a use button and no way to decline, and no video offer is
  // reported.
  if (pan && data && data->Level() == 4) {
    SetActive(useItButtonLvl4, true);
    SetActive(rewardItems[1], true);
    SetActive(loseButton, false);
  } else if (pan) {
    SetActive(rewardItems[1], true);
    SetActive(rewardItems[3], true);
    if (AnalyticsManager* a = analytics) a->RewardRVOffered("PanReward", "panReward");
  } else {
    SetActive(rewardItems[0], true);
    // A pen from the chest room is already won, so it gets a close button in place of the lose
    // button and reports no video offer.
    if (isChestRoomReward) {
      SetActive(loseButton, false);
      SetActive(closeCanvasButton, true);
    } else {
      SetActive(rewardItems[2], true);
      if (AnalyticsManager* a = analytics) a->RewardRVOffered("PipaReward", "pipaReward");
    }
  }
}

void SelectRewardModel::CloseCanvas() {
  // Cleared so that the next opening is an ordinary offer again.
  isChestRoomReward = false;
  gameObject()->SetActive(false);
}

void SelectRewardModel::Register(eng::TypeRegistry& r) {
  r.Component<SelectRewardModel>("SelectRewardModel")
      .field("rewardItems", &SelectRewardModel::rewardItems)
      .field("useItButtonLvl4", &SelectRewardModel::useItButtonLvl4)
      .field("loseButton", &SelectRewardModel::loseButton)
      .field("closeCanvasButton", &SelectRewardModel::closeCanvasButton)
      .field("modelSelector", &SelectRewardModel::modelSelector)
      .field("isChestRoomReward", &SelectRewardModel::isChestRoomReward)
      .method("CloseCanvas", &SelectRewardModel::CloseCanvas);
}
