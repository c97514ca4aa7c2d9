#pragma once
// The reward screen's model of the offered pen or pan. For now: whether the
// reward came from the chest room.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SelectRewardModel : public eng::Behaviour {
 public:
  bool isChestRoomReward = false;
  static void Register(eng::TypeRegistry& r) {
    r.Component<SelectRewardModel>("SelectRewardModel")
        .field("isChestRoomReward", &SelectRewardModel::isChestRoomReward);
  }
};
