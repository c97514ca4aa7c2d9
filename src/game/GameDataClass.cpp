#include "game/GameDataClass.h"

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DateTime.h"
#include "platform/store/KeyValueStore.h"
#include "ui/UIControll.h"

namespace {
eng::KeyValueStore& Store() { return eng::Engine::Current().store(); }

// Far beyond any real play, and far enough below the int limit that adding
// a level or a reward never overflows.
constexpr int kMostCounted = 1000000000;

// A saved value the game could never have written (an edited or foreign
// store) comes back into range, with a warning, and the fix is stored.
int InRange(eng::KeyValueStore& s, const char* key, int lo, int hi) {
  const int v = s.GetInt(key);
  if (v >= lo && v <= hi) return v;
  const int fixed = v < lo ? lo : hi;
  eng::Log::Warning(std::string("saved game: \"") + key + "\" was " + std::to_string(v) + ", out of range " +
                    std::to_string(lo) + " to " + std::to_string(hi) + "; using " + std::to_string(fixed));
  s.SetInt(key, fixed);
  return fixed;
}
}  // namespace

void PancakeItem::Register(eng::TypeRegistry& r) {
  r.Record<PancakeItem>("PancakeItem")
      .field("Name", &PancakeItem::Name)
      .field("pancakeIndex", &PancakeItem::pancakeIndex)
      .field("splinePancake", &PancakeItem::splinePancake)
      .field("finalPancake", &PancakeItem::finalPancake);
}

void GameDataClass::Level(int v) {
  level = v;
  Store().SetInt("Level", v);
}
void GameDataClass::CurrentKitchen(int v) {
  currentKitchen = v;
  Store().SetInt("CurrentKitchen", v);
}
void GameDataClass::BonusLevel(int v) {
  bonusLevel = v;
  Store().SetInt("BonusLevel", v);
}
void GameDataClass::StackingLevel(int v) {
  stackingLevel = v;
  Store().SetInt("StackingLevel", v);
}
void GameDataClass::StarsCount(int v) {
  starsCount = v;
  Store().SetInt("StarsCount", v);
  if (GameManager* gm = GameManager::_Ins())
    if (UIControll* ui = gm->uIControll.get()) ui->UpdateCrystalsCountInShop();
}
void GameDataClass::OrderProgression(int v) {
  orderProgression = v;
  Store().SetInt("OrderProgression", v);
}
void GameDataClass::PanLevel(int v) {
  panLevel = v;
  Store().SetInt("PanLevel", v);
}
void GameDataClass::ChestKeys(int v) {
  chestKeys = v;
  Store().SetInt("ChestKeys", v);
}
void GameDataClass::RewardJuice(float v) {
  rewardJuiceOld = rewardJuice;
  rewardJuice = v;
  Store().SetFloat("RewardJuice", v);
}
void GameDataClass::RewardUnlocked(int v) {
  rewardUnlocked = v;
  Store().SetInt("RewardUnlocked", v);
  rewardJuice = 0;  // in memory only: the stored fill stays until the next load
}
std::string GameDataClass::ChosenItem() {
  if (chosenItem.empty()) chosenItem = "00";
  return chosenItem;
}
void GameDataClass::ChosenItem(const std::string& v) {
  chosenItem = v;
  Store().SetString("ChosenItem", v);
  Store().SetInt("shopItem_" + v, 1);
  OnChosenItemChanged.Invoke();
}
std::string GameDataClass::ChosenPan() {
  if (chosenPan.empty()) chosenPan = "00";
  return chosenPan;
}
void GameDataClass::ChosenPan(const std::string& v) {
  chosenPan = v;
  Store().SetString("ChosenPan", v);
  // "0N" (earned) and "3N" (from the shop) name the same pan. A shorter id
  // names no pan: nothing to mark as owned.
  if (v.size() >= 2) Store().SetInt(std::string("shopItem_3") + v[1], 1);
}
void GameDataClass::HAPTIC_1ON_0OFF(int v) {
  haptic = v;
  Store().SetInt("HAPTIC_1ON_0OFF", v);
}
void GameDataClass::WorldCount(int v) {
  worldCount = v;
  Store().SetInt("WorldCount", v);
}

void GameDataClass::Awake() {
  eng::KeyValueStore& s = Store();
  if (s.GetInt("FirstPlay") == 0) {
    // Together: a kill between them would leave haptics off for good.
    s.Batch([&] {
      s.SetInt("FirstPlay", 1);
      s.SetInt("HAPTIC_1ON_0OFF", 1);
      s.SetInt("WorldCount", 0);
      s.SetString("lastSpinWheel", eng::DateTime::Now().ToText());
    });
  }
  LoadGame();
  WorldCount(level / 4);
  rewardJuiceOld = rewardJuice;
}

void GameDataClass::LoadGame() {
  eng::KeyValueStore& s = Store();
  level = InRange(s, "Level", 0, kMostCounted);
  SaveGame();
  rewardJuice = s.GetFloat("RewardJuice");
  if (!(rewardJuice >= 0.0f && rewardJuice <= 100.0f)) {  // also NaN
    const float fixed = rewardJuice > 100.0f ? 100.0f : 0.0f;
    eng::Log::Warning("saved game: \"RewardJuice\" was " + std::to_string(rewardJuice) +
                      ", out of range 0 to 100; using " + std::to_string(fixed));
    rewardJuice = fixed;
    s.SetFloat("RewardJuice", fixed);
  }
  rewardUnlocked = InRange(s, "RewardUnlocked", 0, kMostCounted);
  chosenItem = s.GetString("ChosenItem");
  // The kitchens are the game manager's; it checks this one at set-up.
  currentKitchen = s.GetInt("CurrentKitchen");
  stackingLevel = InRange(s, "StackingLevel", 0, 1);
  bonusLevel = InRange(s, "BonusLevel", 0, 1);
  starsCount = InRange(s, "StarsCount", 0, kMostCounted);
  orderProgression = InRange(s, "OrderProgression", 0, kMostCounted);
  panLevel = InRange(s, "PanLevel", 0, kMostCounted);
  chosenPan = s.GetString("ChosenPan");
  chestKeys = InRange(s, "ChestKeys", 0, kMostCounted);
  haptic = InRange(s, "HAPTIC_1ON_0OFF", 0, 1);
  worldCount = s.GetInt("WorldCount");
}

void GameDataClass::SaveGame() { Store().SetInt("Level", level); }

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
