#include "collections/ChestRoom.h"

namespace ZolvoSauce {

void ChestRoom::StartChestRoom() {
  // The pool shares its entries with the authored table.
  _rewardPool.clear();
  for (auto& r : rewards) _rewardPool.push_back(&r);
  FilterRewardsCallback.Invoke(_rewardPool);
}

void ChestRoom::RefillKeys(bool) {}

void ChestRoom::Register(eng::TypeRegistry& r) {
  r.Record<ChestReward>("ChestReward")
      .field("name", &ChestReward::name)
      .field("minAmount", &ChestReward::minAmount)
      .field("maxAmount", &ChestReward::maxAmount)
      .field("spawnCount", &ChestReward::spawnCount)
      .field("maxSpawns", &ChestReward::maxSpawns)
      .field("tickets", &ChestReward::tickets)
      .field("icon", &ChestReward::icon);
  r.Component<ChestRoom>("ChestRoom")
      .field("rewards", &ChestRoom::rewards)
      .method("StartChestRoom", &ChestRoom::StartChestRoom)
      .method("RefillKeys", &ChestRoom::RefillKeys);
}

}  // namespace ZolvoSauce
