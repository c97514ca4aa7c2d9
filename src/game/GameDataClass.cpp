/*
 * Holds the saved progress in memory, each value paired with its store key. Awake seeds a first
 * run, LoadGame then fills the values and brings the numeric ones it checks into range, and from
 * there on getters read memory while setters write both. Some setters do more: they refresh the
 * shop, mark an item as owned or raise an event, which is why loading fills the fields without
 * going through them.
 */
#include "game/GameDataClass.h"

#include <algorithm>

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DateTime.h"
#include "platform/store/KeyValueStore.h"
#include "ui/UIControll.h"

// Compares pointers, not contents: an equal-looking copy of a material gives -1. A null material
// gives -1 too, even if the list holds a null entry, and a duplicate resolves to its first index.
int GameDataClass::PancakeMaterialIndex(const std::shared_ptr<eng::Material>& m) const {
  const auto at = std::find(PancakeMaterials.begin(), PancakeMaterials.end(), m);
  return m && at != PancakeMaterials.end() ? static_cast<int>(at - PancakeMaterials.begin()) : -1;
}

namespace {
// Far beyond any real play, and far enough below the int limit that adding
// a level or a reward never overflows.
constexpr int kMostCounted = 1000000000;
}  // namespace

// GameManager::GetCurrent4Pancakes overwrites pancakeIndex with the entry's list position in its
// working copy, so an authored value does not last there.
void PancakeItem::Register(eng::TypeRegistry& r) {
  r.Record<PancakeItem>("PancakeItem")
      .field("Name", &PancakeItem::Name)
      .field("pancakeIndex", &PancakeItem::pancakeIndex)
      .field("splinePancake", &PancakeItem::splinePancake)
      .field("finalPancake", &PancakeItem::finalPancake);
}

// These setters pass the value on as given; the range limits are stated where LoadGame reads the
// store.
void GameDataClass::Level(int v) { level.Set(engine().store(), v); }
void GameDataClass::CurrentKitchen(int v) { currentKitchen.Set(engine().store(), v); }
void GameDataClass::BonusLevel(int v) { bonusLevel.Set(engine().store(), v); }
void GameDataClass::StackingLevel(int v) { stackingLevel.Set(engine().store(), v); }
// Stores first, so the shop refresh finds the new count. Without a game manager or UI the value is
// still stored.
void GameDataClass::StarsCount(int v) {
  starsCount.Set(engine().store(), v);
  if (GameManager* gm = GameManager::_Ins())
    if (UIControll* ui = gm->uIControll.get()) ui->UpdateCrystalsCountInShop();
}
void GameDataClass::OrderProgression(int v) { orderProgression.Set(engine().store(), v); }
void GameDataClass::PanLevel(int v) { panLevel.Set(engine().store(), v); }
void GameDataClass::ChestKeys(int v) { chestKeys.Set(engine().store(), v); }
// The old fill has to be taken before Set replaces it: going from 40 to 60 leaves rewardJuiceOld
// at 40 and rewardJuice at 60.
void GameDataClass::RewardJuice(float v) {
  rewardJuiceOld = rewardJuice.value;
  rewardJuice.Set(engine().store(), v);
}
void GameDataClass::RewardUnlocked(int v) {
  rewardUnlocked.Set(engine().store(), v);
  rewardJuice.value = 0;  // in memory only: the stored fill stays until the next load
}
// Not const, because an empty id is replaced by "00" in memory. The replacement is not written to
// the store here.
std::string GameDataClass::ChosenItem() {
  if (chosenItem.value.empty()) chosenItem.value = "00";
  return chosenItem.value;
}
// The event comes last, so a listener that calls ChosenItem gets the new id and finds it marked as
// owned.
void GameDataClass::ChosenItem(const std::string& v) {
  chosenItem.Set(engine().store(), v);
  engine().store().SetInt("shopItem_" + v, 1);
  OnChosenItemChanged.Invoke();
}
std::string GameDataClass::ChosenPan() {
  if (chosenPan.value.empty()) chosenPan.value = "00";
  return chosenPan.value;
}
// Choosing "02" or "32" marks "shopItem_32" as owned, since just the second character is used.
// Unlike ChosenItem, this raises no event.
void GameDataClass::ChosenPan(const std::string& v) {
  chosenPan.Set(engine().store(), v);
  // "0N" (earned) and "3N" (from the shop) name the same pan. A shorter id
  // names no pan: nothing to mark as owned.
  if (v.size() >= 2) engine().store().SetInt(std::string("shopItem_3") + v[1], 1);
}
void GameDataClass::HAPTIC_1ON_0OFF(int v) { haptic.Set(engine().store(), v); }
void GameDataClass::WorldCount(int v) { worldCount.Set(engine().store(), v); }

void GameDataClass::Awake() {
  eng::KeyValueStore& s = engine().store();
  if (s.GetInt("FirstPlay") == 0) {
    // Together: a kill between them would leave haptics off for good.
    s.Batch([&] {
      s.SetInt("FirstPlay", 1);
      haptic.Set(s, 1);
      worldCount.Set(s, 0);
      s.SetString("lastSpinWheel", eng::DateTime::Now().ToText());
    });
  }
  LoadGame();
  // Derived again at each start, replacing what LoadGame read. Integer division gives one world
  // per four levels: level 9 gives 2.
  WorldCount(level.value / 4);
  rewardJuiceOld = rewardJuice.value;
}

// Fields only: loading runs no setter's side effects.
void GameDataClass::LoadGame() {
  eng::KeyValueStore& s = engine().store();
  level.LoadInRange(s, 0, kMostCounted);
  SaveGame();
  rewardJuice.Load(s);
  if (!(rewardJuice.value >= 0.0f && rewardJuice.value <= 100.0f)) {  // also NaN
    // A value of 130 becomes 100, while -5 becomes 0. NaN also becomes 0, because NaN > 100 is
    // false.
    const float fixed = rewardJuice.value > 100.0f ? 100.0f : 0.0f;
    eng::Log::Warning("saved game: \"RewardJuice\" was " + std::to_string(rewardJuice.value) +
                      ", out of range 0 to 100; using " + std::to_string(fixed));
    rewardJuice.Set(s, fixed);
  }
  rewardUnlocked.LoadInRange(s, 0, kMostCounted);
  chosenItem.Load(s);
  // The kitchens are the game manager's; it checks this one at set-up.
  currentKitchen.Load(s);
  stackingLevel.LoadInRange(s, 0, 1);
  bonusLevel.LoadInRange(s, 0, 1);
  starsCount.LoadInRange(s, 0, kMostCounted);
  orderProgression.LoadInRange(s, 0, kMostCounted);
  panLevel.LoadInRange(s, 0, kMostCounted);
  chosenPan.Load(s);
  chestKeys.LoadInRange(s, 0, kMostCounted);
  haptic.LoadInRange(s, 0, 1);
  worldCount.Load(s);
}

// Writes the level alone. It is needed after level.value has been changed directly, and does not
// save the other values.
void GameDataClass::SaveGame() { level.Store(engine().store()); }

// The saved values are not registered as fields: they come from the store, not from level data.
void GameDataClass::Register(eng::TypeRegistry& r) {
  r.Component<GameDataClass>("GameDataClass")
      .field("SplinePancakeItems", &GameDataClass::SplinePancakeItems)
      .field("SplinePancakeItemsFood", &GameDataClass::SplinePancakeItemsFood)
      .field("SplinePancakeItemsFruits", &GameDataClass::SplinePancakeItemsFruits)
      .field("SplinePancakeItemsEmoticons", &GameDataClass::SplinePancakeItemsEmoticons)
      .field("SplinePancakeItemsPokemons", &GameDataClass::SplinePancakeItemsPokemons)
      .field("SplinePancakeItemsColorPickAB_Test", &GameDataClass::SplinePancakeItemsColorPickAB_Test)
      .field("SplineSyrupItems", &GameDataClass::SplineSyrupItems)
      .field("PancakeMaterials", &GameDataClass::PancakeMaterials)
      .field("int_individualMeshRenderers", &GameDataClass::int_individualMeshRenderers)
      .field("mshRnd_individualMeshRenderers", &GameDataClass::mshRnd_individualMeshRenderers)
      .field("int_multipleMatMeshRenderers", &GameDataClass::int_multipleMatMeshRenderers)
      .field("mshRnd_multipleMatMeshRenderers", &GameDataClass::mshRnd_multipleMatMeshRenderers)
      .method("LoadGame", &GameDataClass::LoadGame)
      .method("SaveGame", &GameDataClass::SaveGame);
}
