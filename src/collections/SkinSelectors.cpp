/*
 * Turns a stored item name into a child index and switches that child object on, for the pen model
 * and for the pan model. Both selectors read the chosen name from the game data at start; on a
 * shop selection they hide the model named by their current field, show the new one and then
 * update the field. That order matters, since the field is the only record of which model to hide.
 */
#include "collections/SkinSelectors.h"

#include "collections/Shop.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"

namespace {

GameDataClass* Data() {
  GameManager* gm = GameManager::_Ins();
  return gm ? gm->gameData.get() : nullptr;
}

ZolvoSauce::Shop* TheShop() {
  GameManager* gm = GameManager::_Ins();
  return gm ? gm->shopRef.get() : nullptr;
}

// Null for a null parent or an index out of range, so lookups can be nested and checked once at
// the end.
eng::GameObject* Child(const eng::GameObject* g, int i) {
  if (!g || i < 0 || i >= static_cast<int>(g->children().size())) return nullptr;
  return g->children()[static_cast<size_t>(i)].get();
}

int ChildCount(const eng::GameObject* g) { return g ? static_cast<int>(g->children().size()) : 0; }

}  // namespace

// "312" gives group 3, model 12. A rest that is empty, holds a non-digit or has nine or more
// digits leaves model 0; the length limit keeps std::stoi within int.
SkinNumber ParseSkinName(const std::string& name) {
  SkinNumber n;
  if (name.empty()) return n;
  if (name[0] >= '0' && name[0] <= '9') n.group = name[0] - '0';
  const std::string rest = name.substr(1);
  if (!rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos && rest.size() < 9)
    n.model = std::stoi(rest);
  return n;
}

// ---- PipicaModelSelector ----

SkinNumber PipicaModelSelector::ParseTheNumber(const std::string& chosenItem) {
  // With 10 models in group 0, "312" has model 12, above 9, so it becomes group 3, model 1, and
  // RewardUnlocked is called with 0.
  SkinNumber n = ParseSkinName(chosenItem);
  // The bound is group 0's, whatever the group.
  if (n.model > ChildCount(Child(gameObject(), 0)) - 1) {
    if (GameDataClass* d = Data()) d->RewardUnlocked(0);
    n.model = 1;
  }
  return n;
}

eng::GameObject* PipicaModelSelector::Model(const SkinNumber& n) const {
  return Child(Child(gameObject(), n.group), n.model);
}

void PipicaModelSelector::PipicaTypeSelector(const std::string& name) {
  const SkinNumber n = ParseTheNumber(name);
  if (eng::GameObject* m = Model(n)) {
    m->SetActive(true);
  } else if (GameDataClass* d = Data()) {
    d->RewardUnlocked(0);
  }
}

void PipicaModelSelector::PipicaTypeDEselector(const std::string& name) {
  if (eng::GameObject* m = Model(ParseTheNumber(name))) m->SetActive(false);
}

void PipicaModelSelector::Start() {
  GameDataClass* d = Data();
  currentPipica = d ? d->ChosenItem() : "00";
  // The shop's selections are heard until the selector is disabled; the
  // chosen-pen notification for its whole life.
  if (ZolvoSauce::Shop* shop = TheShop())
    Listen(shop->OnSelectedItemChanged, &PipicaModelSelector::ShopPipicaSelection);
  if (d) d->OnChosenItemChanged.Add(this, &PipicaModelSelector::UpdateChosenItem);
  // A reward model shows group 0 at the reward's number: 7 gives "07". In the chest room it shows
  // the chosen item.
  if (iAmModel && !isChestRoomReward)
    PipicaTypeSelector("0" + std::to_string(d ? d->RewardUnlocked() : 0));
  else
    PipicaTypeSelector(currentPipica);
}

void PipicaModelSelector::ShopPipicaSelection(ZolvoSauce::ShopSelectionEventData shopData) {
  const std::string& name = shopData.ItemData.itemName;
  if (!name.empty() && name[0] == '3') return;  // a pan
  PipicaTypeDEselector(currentPipica);
  PipicaTypeSelector(name);
  if (GameDataClass* d = Data()) currentPipica = d->ChosenItem();
}

void PipicaModelSelector::UpdateChosenItem() {
  PipicaTypeDEselector(currentPipica);
  GameDataClass* d = Data();
  const std::string chosen = d ? d->ChosenItem() : "00";
  PipicaTypeSelector(chosen);
  currentPipica = chosen;
}

// Indexes the direct children, with no group level. Too high an index calls RewardUnlocked with 0
// and shows nothing; a negative one is ignored.
void PipicaModelSelector::ModelSelector(int modelIndex) {
  if (modelIndex >= ChildCount(gameObject())) {
    if (GameDataClass* d = Data()) d->RewardUnlocked(0);
    return;
  }
  if (eng::GameObject* c = Child(gameObject(), modelIndex)) c->SetActive(true);
}

void PipicaModelSelector::Register(eng::TypeRegistry& r) {
  r.Component<PipicaModelSelector>("PipicaModelSelector")
      .field("iAmModel", &PipicaModelSelector::iAmModel)
      .field("currentPipica", &PipicaModelSelector::currentPipica)
      .field("isChestRoomReward", &PipicaModelSelector::isChestRoomReward)
      .method("ModelSelector", &PipicaModelSelector::ModelSelector);
}

// ---- PanSelector ----

void PanSelector::SelectPan() {
  GameDataClass* d = Data();
  const int count = ChildCount(gameObject());
  int model = ParseTheNumber(d ? d->ChosenPan() : "00").model;
  if (iAmModel) {
    // With 6 pans, level 5 shows pan 5 and level 6 falls back to pan 0.
    const int level = d ? d->PanLevel() : 0;
    model = level < count ? level : 0;
  } else if (model >= count) {
    model = 0;
  }
  if (eng::GameObject* c = Child(gameObject(), model)) c->SetActive(true);
}

void PanSelector::DeselectCurrentPan() {
  if (eng::GameObject* c = Child(gameObject(), ParseTheNumber(currentPan).model)) c->SetActive(false);
}

void PanSelector::Start() {
  GameDataClass* d = Data();
  currentPan = d ? d->ChosenPan() : "00";
  SelectPan();
}

// Subscribes here because Listen lasts only until the selector is disabled, so each enabling has
// to subscribe again.
void PanSelector::OnEnable() {
  if (ZolvoSauce::Shop* shop = TheShop()) Listen(shop->OnSelectedItemChanged, &PanSelector::ShopSelectEvent);
}

// The event serves only as a signal: the pan is read from the game data, whatever item was
// selected.
void PanSelector::ShopSelectEvent(ZolvoSauce::ShopSelectionEventData) {
  DeselectCurrentPan();
  SelectPan();
  if (GameDataClass* d = Data()) currentPan = d->ChosenPan();
}

void PanSelector::Register(eng::TypeRegistry& r) {
  r.Component<PanSelector>("PanSelector")
      .field("iAmModel", &PanSelector::iAmModel)
      .field("currentPan", &PanSelector::currentPan)
      .method("SelectPan", &PanSelector::SelectPan)
      .method("DeselectCurrentPan", &PanSelector::DeselectCurrentPan);
}
