#include "game/GameDataClass.h"

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/device/DateTime.h"
#include "platform/store/KeyValueStore.h"
#include "ui/UIControll.h"

namespace {
eng::KeyValueStore& Store() { return eng::Engine::Current().store(); }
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
  level = s.GetInt("Level");
  SaveGame();
  rewardJuice = s.GetFloat("RewardJuice");
  rewardUnlocked = s.GetInt("RewardUnlocked");
  chosenItem = s.GetString("ChosenItem");
  currentKitchen = s.GetInt("CurrentKitchen");
  stackingLevel = s.GetInt("StackingLevel");
  bonusLevel = s.GetInt("BonusLevel");
  starsCount = s.GetInt("StarsCount");
  orderProgression = s.GetInt("OrderProgression");
  panLevel = s.GetInt("PanLevel");
  chosenPan = s.GetString("ChosenPan");
  chestKeys = s.GetInt("ChestKeys");
  haptic = s.GetInt("HAPTIC_1ON_0OFF");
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
