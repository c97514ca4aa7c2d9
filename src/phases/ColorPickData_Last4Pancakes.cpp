/*
 * SavePancakeMaterials turns a model's materials into palette indices and stores them as JSON
 * under the drawing's name; SyncModelToSavedCustomPancake loads that record by a model's name and
 * puts the palette materials back. Awake publishes the instance and hooks the restore into
 * SpawnLast4Pancakes. Save and restore must split parts by the same rule and walk them in the same
 * order, because the record holds bare lists with no part names.
 */
#include "phases/ColorPickData_Last4Pancakes.h"

#include <nlohmann/json.hpp>

#include "drawing/DrawingModel.h"
#include "game/GameManager.h"
#include "phases/SpawnLast4Pancakes.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace {
constexpr std::string_view kDrawingSuffix = "_Spline(Clone)";
constexpr size_t kCloneSuffixLength = 7;  // "(Clone)"

GameDataClass* Data() {
  GameManager* gm = GameManager::_Ins();
  return gm ? gm->gameData.get() : nullptr;
}

// The one inner array of `member`; anything but an integer reads as -1,
// which leaves its part alone.
std::optional<std::vector<int>> InnerList(const nlohmann::json& record, const char* member) {
  const auto it = record.find(member);
  // A member that is missing, empty or not a nested array rejects the whole record, while a bad
  // single entry costs only its own part.
  if (it == record.end() || !it->is_array() || it->empty() || !(*it)[0].is_array()) return std::nullopt;
  std::vector<int> out;
  for (const auto& v : (*it)[0]) out.push_back(v.is_number_integer() ? v.get<int>() : -1);
  return out;
}
}  // namespace

void ColorPickData_Last4Pancakes::Awake() {
  _Ins(this);
  // The callback looks up the instance when it is called instead of capturing this, so it does
  // nothing once no instance is set.
  SpawnLast4Pancakes::SyncModelToSavedCustomPancake = [](eng::GameObject& model) {
    if (ColorPickData_Last4Pancakes* c = _Ins()) c->SyncModelToSavedCustomPancake(model);
  };
}

void ColorPickData_Last4Pancakes::SavePancakeMaterials(const std::vector<eng::MeshRenderer*>& meshRenderers) {
  const GameDataClass* data = Data();
  if (meshRenderers.empty() || !meshRenderers[0] || !data) return;
  nlohmann::json individuals = nlohmann::json::array(), multi = nlohmann::json::array();
  for (const eng::MeshRenderer* r : meshRenderers) {
    if (!r) continue;
    // A part without materials also counts as single; the restore uses the same limit of 2, which
    // keeps the lists aligned.
    if (r->sharedMaterials.size() < 2)
      individuals.push_back(data->PancakeMaterialIndex(r->sharedMaterial()));
    else
      for (const auto& m : r->sharedMaterials) multi.push_back(data->PancakeMaterialIndex(m));
  }
  // The key comes from the topmost object's name, so the first renderer must already sit in the
  // model's hierarchy.
  const eng::GameObject* root = meshRenderers[0]->gameObject();
  while (root->parent()) root = root->parent();
  std::string key = root->name;
  // "Star_Spline(Clone)" becomes "Star".
  for (size_t at; (at = key.find(kDrawingSuffix)) != std::string::npos;) key.erase(at, kDrawingSuffix.size());

  nlohmann::ordered_json record;
  // The extra array level gives the nested form, such as [[3, 0]], that InnerList expects.
  record[key]["Individuals"] = nlohmann::json::array({individuals});
  record[key]["Multi"] = nlohmann::json::array({multi});
  engine().store().SetString(key, record.dump(2));
}

std::optional<ColorPickData_Last4Pancakes::Record> ColorPickData_Last4Pancakes::LoadPancakeMaterials(
    const std::string& name) {
  // A name of seven characters or fewer would leave an empty key.
  if (name.size() <= kCloneSuffixLength) return std::nullopt;
  // Cuts the last seven characters without checking them: "Star(Clone)" gives "Star", the key used
  // when saving.
  const std::string key = name.substr(0, name.size() - kCloneSuffixLength);
  // With exceptions turned off, text that is not JSON gives a discarded value, which the next line
  // turns into an empty result.
  const nlohmann::json doc = nlohmann::json::parse(engine().store().GetString(key), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  const auto member = doc.find(key);
  if (member == doc.end() || !member->is_object()) return std::nullopt;
  auto individuals = InnerList(*member, "Individuals");
  auto multi = InnerList(*member, "Multi");
  if (!individuals || !multi) return std::nullopt;
  return Record{std::move(*individuals), std::move(*multi)};
}

void ColorPickData_Last4Pancakes::SyncModelToSavedCustomPancake(eng::GameObject& pancake) {
  const GameDataClass* data = Data();
  const auto* palette = data ? &data->PancakeMaterials : nullptr;
  const auto record = LoadPancakeMaterials(pancake.name);
  if (!palette || !record) return;
  // The next entry of `list` as a palette material; null for a missing,
  // -1 or out-of-range entry, which leaves the part as it is.
  auto next = [&](const std::vector<int>& list, size_t& at) -> std::shared_ptr<eng::Material> {
    if (at >= list.size()) return nullptr;
    // The position moves on even for -1 or an index beyond the palette, so the following parts
    // still get their own entries.
    const int e = list[at++];
    return e >= 0 && static_cast<size_t>(e) < palette->size() ? (*palette)[static_cast<size_t>(e)] : nullptr;
  };
  size_t i = 0, m = 0;
  for (eng::MeshRenderer* r : pancake.GetComponentsInChildren<eng::MeshRenderer>(true)) {
    // The base part keeps its material but still uses up its entries, since saving does not leave
    // it out.
    const bool keep = r->gameObject()->name == kBasePartName;
    if (r->sharedMaterials.size() < 2) {
      if (auto mat = next(record->individuals, i); mat && !keep) r->material(mat);
      continue;
    }
    for (auto& slot : r->sharedMaterials)
      if (auto mat = next(record->multi, m); mat && !keep) slot = mat;
  }
}

void ColorPickData_Last4Pancakes::Register(eng::TypeRegistry& r) {
  r.Component<ColorPickData_Last4Pancakes>("ColorPickData_Last4Pancakes");
}
