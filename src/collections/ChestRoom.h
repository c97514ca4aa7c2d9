#pragma once
// The chest room: a screen of closed chests opened with keys. Each visit
// starts with three keys; each key opens one chest, which shows a reward
// drawn by weight from the visit's pool. When the keys run out, one video
// per visit gives three more. The room publishes each reward; the game
// manager pays it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collections/ShopItemData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/ui/Pointer.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace ZolvoSauce {

struct ChestReward {
  std::string name;  // "Pen" or "Stars"
  int minAmount = 0;
  int maxAmount = 0;  // exclusive
  int spawnCount = 0;
  int maxSpawns = 0;  // 0 or less: unlimited
  int tickets = 0;
  std::shared_ptr<eng::Sprite> icon;
};

struct ChestRewardInstance {
  std::string name;
  int amount = 0;
  std::shared_ptr<eng::Sprite> icon;
};

class ChestRoom;

// One chest: its first child shows the reward, its second the closed chest.
class ChestButton : public eng::Behaviour, public eng::PointerHandler {
 public:
  int id = 0;
  eng::Ref<ChestRoom> chestRoomRef;
  eng::Ref<eng::Image> rewardIcon;
  eng::Ref<eng::Text> rewardAmountText;

  void Init(int chestId, ChestRoom* room);
  void SetRewardVisibility(bool showReward);
  void UpdateRewardInfo(const std::shared_ptr<eng::Sprite>& icon, int amount);
  void OnPointerClick(const eng::PointerEventData&) override;
  static void Register(eng::TypeRegistry& r);
};

class ChestRoom : public eng::Behaviour {
 public:
  static constexpr int STARTING_KEYS = 3;
  static constexpr int MAX_REFILLS = 1;

  std::vector<ChestReward> rewards;
  eng::Event<ChestRewardInstance> OnChestOpened;
  // Handlers may remove entries from this visit's pool.
  eng::Event<std::vector<ChestReward*>&> FilterRewardsCallback;
  // This visit's pool: the entries of `rewards` themselves, so counters show in both.
  std::vector<ChestReward*> _rewardPool;
  int ticketBoostAfterAd = 10;
  eng::Ref<eng::GameObject> keysPanel;  // three key slots, each with its key icon first
  eng::Ref<eng::GameObject> getMoreKeysBtn;
  eng::Ref<eng::GameObject> declineMoreKeysBtn;
  eng::Ref<eng::GameObject> closeBtn;
  eng::Ref<eng::GameObject> chests;  // null: the chests are this object's children

  void Start() override;
  void StartChestRoom();
  void UnlockChest(int id);
  void RefillKeys(bool decrementRefills);
  const ShopItemData* GetBestReward() const { return bestReward ? &*bestReward : nullptr; }
  ChestRewardInstance GetRandomReward();

  int keys() const { return _keys; }
  int refills() const { return _refills; }
  const std::vector<int>& openChests() const { return _openChestIds; }
  const std::vector<eng::Ref<ChestButton>>& chestButtons() const { return _chestButtons; }

  static void Register(eng::TypeRegistry& r);

 private:
  void Init();
  void DetermineBestReward();
  eng::Sequence ShowMoreKeys();
  void ShowKeyIcon(int slot, bool on);
  void ShowClose();

  std::vector<eng::Ref<ChestButton>> _chestButtons;
  std::vector<int> _openChestIds;
  std::optional<ShopItemData> bestReward;
  bool _init = false;
  int _keys = STARTING_KEYS;
  int _refills = MAX_REFILLS;
};

}  // namespace ZolvoSauce
