#pragma once
// The player's progress between launches, and the authored level lists.
// Every saved property writes through to the store in its setter, so there
// is no save step and a killed game loses nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/PancakeItem.h"
#include "game/SavedValue.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class GameDataClass : public eng::Behaviour {
 public:
  // Level data.
  std::vector<PancakeItem> SplinePancakeItems;
  std::vector<PancakeItem> SplinePancakeItemsFood;
  std::vector<PancakeItem> SplinePancakeItemsFruits;
  std::vector<PancakeItem> SplinePancakeItemsEmoticons;
  std::vector<PancakeItem> SplinePancakeItemsPokemons;
  std::vector<PancakeItem> SplinePancakeItemsColorPickAB_Test;
  std::vector<PancakeItem> SplineSyrupItems;
  std::vector<std::shared_ptr<eng::Material>> PancakeMaterials;
  // Run-time state.
  float rewardJuiceOld = 0;
  std::vector<int> int_individualMeshRenderers;
  std::vector<eng::Ref<eng::MeshRenderer>> mshRnd_individualMeshRenderers;
  std::vector<int> int_multipleMatMeshRenderers;
  std::vector<eng::Ref<eng::MeshRenderer>> mshRnd_multipleMatMeshRenderers;
  std::array<PancakeItem, 4> current4Pancakes;
  eng::Event<> OnChosenItemChanged;

  // A colour's name everywhere: its index in PancakeMaterials, -1 when not there.
  int PancakeMaterialIndex(const std::shared_ptr<eng::Material>& m) const;

  // Saved properties: getters read memory, setters store at once.
  int Level() const { return level.value; }
  void Level(int v);
  int CurrentKitchen() const { return currentKitchen.value; }
  void CurrentKitchen(int v);
  int BonusLevel() const { return bonusLevel.value; }
  void BonusLevel(int v);
  int StackingLevel() const { return stackingLevel.value; }
  void StackingLevel(int v);
  int StarsCount() const { return starsCount.value; }
  void StarsCount(int v);
  int OrderProgression() const { return orderProgression.value; }
  void OrderProgression(int v);
  int PanLevel() const { return panLevel.value; }
  void PanLevel(int v);
  int ChestKeys() const { return chestKeys.value; }
  void ChestKeys(int v);
  float RewardJuice() const { return rewardJuice.value; }
  void RewardJuice(float v);
  int RewardUnlocked() const { return rewardUnlocked.value; }
  void RewardUnlocked(int v);
  std::string ChosenItem();
  void ChosenItem(const std::string& v);
  std::string ChosenPan();
  void ChosenPan(const std::string& v);
  int HAPTIC_1ON_0OFF() const { return haptic.value; }
  void HAPTIC_1ON_0OFF(int v);
  int WorldCount() const { return worldCount.value; }
  void WorldCount(int v);

  void Awake() override;
  void LoadGame();
  void SaveGame();

  static void Register(eng::TypeRegistry& r);

  // Backing values with their keys; the game manager raises `level`
  // directly, then SaveGame.
  SavedValue<int> level{"Level"};

 private:
  SavedValue<int> currentKitchen{"CurrentKitchen"};
  SavedValue<int> bonusLevel{"BonusLevel"};
  SavedValue<int> stackingLevel{"StackingLevel"};
  SavedValue<int> starsCount{"StarsCount"};
  SavedValue<int> orderProgression{"OrderProgression"};
  SavedValue<int> panLevel{"PanLevel"};
  SavedValue<int> chestKeys{"ChestKeys"};
  SavedValue<float> rewardJuice{"RewardJuice"};
  SavedValue<int> rewardUnlocked{"RewardUnlocked"};
  SavedValue<std::string> chosenItem{"ChosenItem", "00"};
  SavedValue<std::string> chosenPan{"ChosenPan"};
  SavedValue<int> haptic{"HAPTIC_1ON_0OFF"};
  SavedValue<int> worldCount{"WorldCount"};
};
