#pragma once
// The chest room. For now: its records, its two events and the entry the
// game manager calls; the screen comes with the chest room itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

namespace ZolvoSauce {

struct ChestReward {
  std::string name;
  int minAmount = 0;
  int maxAmount = 0;
  int spawnCount = 0;
  int maxSpawns = 0;
  int tickets = 0;
  std::shared_ptr<eng::Sprite> icon;
};

struct ChestRewardInstance {
  std::string name;
  int amount = 0;
  std::shared_ptr<eng::Sprite> icon;
};

class ChestRoom : public eng::Behaviour {
 public:
  std::vector<ChestReward> rewards;
  eng::Event<ChestRewardInstance> OnChestOpened;
  // Handlers may remove entries from this visit's pool.
  eng::Event<std::vector<ChestReward*>&> FilterRewardsCallback;
  // This visit's pool: the entries of `rewards` themselves, so counters show in both.
  std::vector<ChestReward*> _rewardPool;

  void StartChestRoom();
  // The "bonusChest" video's pay-out; the room's keys come with the chest room screen.
  void RefillKeys(bool fromVideo);
  static void Register(eng::TypeRegistry& r);
};

}  // namespace ZolvoSauce
