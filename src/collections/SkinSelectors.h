#pragma once
// Show the chosen skins: the pen (dispenser) model among groups of models,
// and the pan model, following the shop's selections. On the reward screen a
// selector marked as the model shows the next reward instead.
#include <string>

#include "collections/ShopItemData.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class GameDataClass;

// An item name read as a group digit and a model number: "05" is group 0, model 5.
struct SkinNumber {
  int group = 0;
  int model = 0;
};
SkinNumber ParseSkinName(const std::string& name);

// Its children are the groups; each group's children are the models.
class PipicaModelSelector : public eng::Behaviour {
 public:
  bool iAmModel = false;
  std::string currentPipica;
  bool isChestRoomReward = false;

  void Start() override;

  SkinNumber ParseTheNumber(const std::string& chosenItem);
  void PipicaTypeSelector(const std::string& name);
  void PipicaTypeDEselector(const std::string& name);
  void ShopPipicaSelection(ZolvoSauce::ShopSelectionEventData shopData);
  void UpdateChosenItem();
  void ModelSelector(int modelIndex);

  static void Register(eng::TypeRegistry& r);

 private:
  eng::GameObject* Model(const SkinNumber& n) const;
};

// Its children are the pans, by model number.
class PanSelector : public eng::Behaviour {
 public:
  bool iAmModel = false;
  std::string currentPan;

  void Start() override;
  void OnEnable() override;

  SkinNumber ParseTheNumber(const std::string& chosenItem) { return ParseSkinName(chosenItem); }
  void SelectPan();
  void DeselectCurrentPan();
  void ShopSelectEvent(ZolvoSauce::ShopSelectionEventData eventData);

  static void Register(eng::TypeRegistry& r);
};
