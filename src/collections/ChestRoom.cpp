/*
 * Runs one visit to the chest room, from full keys to the close button. StartChestRoom resets the
 * visit and builds the reward pool; a click on a ChestButton goes to UnlockChest, which spends a
 * key, draws from the pool, shows the result and publishes it through OnChestOpened. When the last
 * key is gone, the room offers a video or shows the way out. The pool points into `rewards`, so
 * that vector must not grow or be reordered during a visit.
 */
#include "collections/ChestRoom.h"

#include <algorithm>

#include "collections/Shop.h"
#include "game/GameManager.h"
#include "game/SetActive.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "ui/GameSounds.h"
#include "ui/UIControll.h"

namespace ZolvoSauce {

namespace {
// Gives null for a null parent or an index past the end, so calls can be nested as in ShowKeyIcon.
eng::GameObject* Child(const eng::GameObject* g, size_t i) {
  return g && i < g->children().size() ? g->children()[i].get() : nullptr;
}
bool VideoAvailable() { return eng::ServiceSet::Get().ads->IsRewardedVideoAvailable(); }
}  // namespace

// The way out: the close button, and no refusal of an offer that is gone.
void ChestRoom::ShowClose() {
  SetActive(getMoreKeysBtn, false);
  SetActive(declineMoreKeysBtn, false);
  SetActive(closeBtn, true);
}

// ---- ChestButton ----

void ChestButton::Init(int chestId, ChestRoom* room) {
  id = chestId;
  chestRoomRef = room;
}

void ChestButton::SetRewardVisibility(bool showReward) {
  if (eng::GameObject* reward = Child(gameObject(), 0)) reward->SetActive(showReward);
  if (eng::GameObject* closed = Child(gameObject(), 1)) closed->SetActive(!showReward);
}

void ChestButton::UpdateRewardInfo(const std::shared_ptr<eng::Sprite>& icon, int amount) {
  if (eng::Image* i = rewardIcon.get()) i->sprite = icon;
  if (eng::Text* t = rewardAmountText.get()) {
    // An amount of 0, as in an empty reward, hides the label; 25 shows as "x25".
    t->gameObject()->SetActive(amount > 0);
    if (amount > 0) t->text = "x" + std::to_string(amount);
  }
}

void ChestButton::OnPointerClick(const eng::PointerEventData&) {
  if (ChestRoom* room = chestRoomRef.get()) room->UnlockChest(id);
}

void ChestButton::Register(eng::TypeRegistry& r) {
  r.Component<ChestButton>("ChestButton")
      .field("rewardIcon", &ChestButton::rewardIcon)
      .field("rewardAmountText", &ChestButton::rewardAmountText);
}

// ---- ChestRoom ----

void ChestRoom::Start() {
  if (!_init) Init();
}

void ChestRoom::Init() {
  // A chest's id is its child index. A child without a ChestButton still gets a null entry, so
  // that ids and positions in _chestButtons stay equal.
  eng::GameObject* parent = chests ? chests.get() : gameObject();
  _chestButtons.clear();
  for (size_t i = 0; i < parent->children().size(); ++i) {
    ChestButton* b = parent->children()[i]->GetComponent<ChestButton>();
    if (b) b->Init(static_cast<int>(i), this);
    _chestButtons.emplace_back(b);
  }
  _init = true;
}

void ChestRoom::ShowKeyIcon(int slot, bool on) {
  if (eng::GameObject* icon = Child(Child(keysPanel.get(), static_cast<size_t>(slot)), 0))
    icon->SetActive(on);
}

void ChestRoom::StartChestRoom() {
  if (!_init) Init();
  for (auto& b : _chestButtons)
    if (ChestButton* c = b.get()) c->SetRewardVisibility(false);
  // GetRandomReward counts up to maxSpawns in these entries, so the counts go back to zero before
  // the pool is filled again.
  for (auto& r : rewards) r.spawnCount = 0;
  _keys = STARTING_KEYS;
  _refills = MAX_REFILLS;
  // Passing false refills the keys and their icons without using up the video refill or touching
  // the pool, which still holds the last visit's entries here.
  RefillKeys(false);
  _openChestIds.clear();
  // The pool shares its entries with the authored table.
  _rewardPool.clear();
  for (auto& r : rewards) _rewardPool.push_back(&r);
  // The filter runs on the full pool, before the pen entry is checked against the pen chosen for
  // this visit.
  FilterRewardsCallback.Invoke(_rewardPool);
  DetermineBestReward();
  if (!bestReward) {
    // No pen of the visit to give: a pen entry would pay nothing.
    std::erase_if(_rewardPool, [](const ChestReward* r) { return r->name == "Pen"; });
  }
  GameManager* gm = GameManager::_Ins();
  if (UIControll* ui = gm ? gm->uIControll.get() : nullptr) ui->UpdateBestRewardIcon(GetBestReward());
}

void ChestRoom::DetermineBestReward() {
  bestReward.reset();
  GameManager* gm = GameManager::_Ins();
  Shop* shop = gm ? gm->shopRef.get() : nullptr;
  if (!shop) return;
  // Candidates are the locked items among the first nine on shop page 1; a shop without that page
  // gives none. The chosen record is kept as a copy, and stays empty when there is no shop or
  // nothing is locked.
  std::vector<ShopItemData> locked;
  for (int i = 0; i < 9; ++i)
    if (i < static_cast<int>(shop->shopPages.size() > 1 ? shop->shopPages[1].pageItems.size() : 0) &&
        !shop->IsItemUnlocked(i, 1))
      locked.push_back(shop->GetItemData(i, 1));
  if (!locked.empty())
    bestReward = locked[static_cast<size_t>(engine().random().Range(0, static_cast<int>(locked.size())))];
}

ChestRewardInstance ChestRoom::GetRandomReward() {
  int sum = 0;
  // Draws by weight. Tickets of 5, 0 and 15 make a sum of 20: rolls 0 to 4 take the first entry, 5
  // to 19 the third, and the second has an empty range. Negative tickets count as 0 here and in
  // the loop below, which must agree or the ranges would not add up to the sum.
  for (const ChestReward* r : _rewardPool) sum += std::max(0, r->tickets);
  if (sum <= 0 || _rewardPool.empty()) return {};
  const int roll = engine().random().Range(0, sum);
  ChestReward* chosen = _rewardPool.back();
  int t = 0;
  for (ChestReward* r : _rewardPool) {
    const int tickets = std::max(0, r->tickets);
    if (roll >= t && roll < t + tickets) {
      chosen = r;
      break;
    }
    t += tickets;
  }
  // The upper bound is exclusive: 10 and 20 give 10 to 19. A maximum not above the minimum gives
  // the minimum.
  const int amount = chosen->maxAmount > chosen->minAmount
                         ? engine().random().Range(chosen->minAmount, chosen->maxAmount)
                         : chosen->minAmount;
  // An entry that reaches its limit leaves the pool for the rest of the visit. `chosen` can still
  // be read afterwards, since the entry itself lives in `rewards`.
  if (chosen->maxSpawns > 0 && ++chosen->spawnCount >= chosen->maxSpawns)
    _rewardPool.erase(std::find(_rewardPool.begin(), _rewardPool.end(), chosen));
  // A pen is paid as one piece whatever amount was drawn, and its name carries the shop item's
  // name after "Pen".
  if (chosen->name == "Pen" && bestReward) return {"Pen" + bestReward->itemName, 1, bestReward->itemIcon};
  return {chosen->name, amount, chosen->icon};
}

void ChestRoom::UnlockChest(int id) {
  if (_keys <= 0) {
    if (VideoAvailable()) {
      SetActive(getMoreKeysBtn, true);
      SetActive(declineMoreKeysBtn, true);
      eng::Log::Info("#chest imam reklame a nemam  kljuceva gornja");
      GameManager* gm = GameManager::_Ins();
      if (AnalyticsManager* a = gm ? gm->_analyticsManager.get() : nullptr)
        a->RewardRVOffered("BonusChest", "bonusChest");
    } else {
      eng::Log::Info("#chest nemam kljuceva gornja");
      ShowClose();
    }
    return;
  }
  // A chest already open costs no key and gives no second reward.
  if (std::find(_openChestIds.begin(), _openChestIds.end(), id) != _openChestIds.end()) return;
  // Icons go out from the last slot: with three keys left, slot 2 is switched off first. This uses
  // the count before it drops.
  ShowKeyIcon(_keys - 1, false);
  --_keys;
  const ChestRewardInstance reward = GetRandomReward();
  GameSounds::Play(engine(), GameSounds::kChestOpen);
  if (id >= 0 && id < static_cast<int>(_chestButtons.size()))
    if (ChestButton* b = _chestButtons[static_cast<size_t>(id)].get()) {
      b->UpdateRewardInfo(reward.icon, reward.amount);
      b->SetRewardVisibility(true);
    }
  if (!OnChestOpened.Empty()) OnChestOpened.Invoke(reward);
  _openChestIds.push_back(id);
  eng::Log::Info("#chest skidam kljuc i dajem reward");
  if (_keys > 0) return;
  // Reached when this chest took the last key. With the refill used, or no video to show, the
  // close button is the way on; otherwise the offer buttons follow from ShowMoreKeys after a
  // second. Three keys and one refill allow six chests at most.
  if (_refills <= 0) {
    eng::Log::Info("#chest nemam kljuceva");
    ShowClose();
  } else if (VideoAvailable()) {
    eng::Log::Info("#chest nemam kljuceva imam reklamu");
    StartCoroutine(ShowMoreKeys(), "ShowMoreKeys");
  } else {
    ShowClose();
    eng::Log::Info("#chest nemam kljuceva else");
  }
}

eng::Sequence ChestRoom::ShowMoreKeys() {
  co_await eng::WaitSeconds{1.0f};
  SetActive(getMoreKeysBtn, true);
  SetActive(declineMoreKeysBtn, true);
}

void ChestRoom::RefillKeys(bool decrementRefills) {
  _keys = STARTING_KEYS;
  if (decrementRefills) {
    --_refills;
    // The boost goes to whichever entry is first in the pool now, so the order of `rewards` and
    // the entries already used up decide what becomes more likely.
    if (!_rewardPool.empty()) _rewardPool.front()->tickets = ticketBoostAfterAd;
  }
  for (int i = 0; i < STARTING_KEYS; ++i) ShowKeyIcon(i, true);
}

void ChestRoom::Register(eng::TypeRegistry& r) {
  r.Record<ChestReward>("ChestReward")
      .field("name", &ChestReward::name)
      .field("minAmount", &ChestReward::minAmount)
      .field("maxAmount", &ChestReward::maxAmount)
      .field("spawnCount", &ChestReward::spawnCount)
      .field("maxSpawns", &ChestReward::maxSpawns)
      .field("tickets", &ChestReward::tickets)
      .field("icon", &ChestReward::icon);
  ChestButton::Register(r);
  r.Component<ChestRoom>("ChestRoom")
      .field("rewards", &ChestRoom::rewards)
      .field("ticketBoostAfterAd", &ChestRoom::ticketBoostAfterAd)
      .field("keysPanel", &ChestRoom::keysPanel)
      .field("getMoreKeysBtn", &ChestRoom::getMoreKeysBtn)
      .field("declineMoreKeysBtn", &ChestRoom::declineMoreKeysBtn)
      .field("closeBtn", &ChestRoom::closeBtn)
      .field("chests", &ChestRoom::chests)
      .method("StartChestRoom", &ChestRoom::StartChestRoom)
      .method("UnlockChest", &ChestRoom::UnlockChest)
      .method("RefillKeys", &ChestRoom::RefillKeys);
}

}  // namespace ZolvoSauce
