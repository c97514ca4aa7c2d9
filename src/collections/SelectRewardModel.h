#pragma once
// Sets up the reward-items screen each time it opens, for a pen offer or a
// pan offer: which model shows, and which buttons. The pen and pan models
// are placeholders until the shop's model selectors stand on the screen.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SelectRewardModel : public eng::Behaviour {
 public:
  // 0 the pen model, 1 the pan model, 2 shown with a pen offer, 3 shown with a pan offer.
  std::array<eng::Ref<eng::GameObject>, 4> rewardItems;
  eng::Ref<eng::GameObject> useItButtonLvl4;
  eng::Ref<eng::GameObject> loseButton;
  eng::Ref<eng::GameObject> closeCanvasButton;
  eng::Ref<eng::GameObject> modelSelector;
  bool isChestRoomReward = false;

  void OnEnable() override;
  // The close button of a chest-room pen: back to the chest room.
  void CloseCanvas();
  static void Register(eng::TypeRegistry& r);
};
