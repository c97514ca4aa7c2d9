/*
 * Repaints one finished model from the link tables in the game data. SyncRendererMatsWithSplines
 * turns each stored code into a material of the current drawing's lines or of the palette. The
 * tables point at renderers of a template copy, so ModelRenderer finds this model's own part by
 * object name before anything is written.
 */
#include "phases/SyncSplineMatControll.h"

#include "drawing/DrawingModel.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "phases/ColorPickerSPlines.h"
#include "platform/core/Log.h"

void SyncSplineMatControll::Awake() { _Ins(this); }

void SyncSplineMatControll::SyncRendererMatsWithSplines() {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (!data) return;
  allPaths.clear();
  // The stored codes are positions in the path list, so the current drawing must give its paths in
  // the same order as the copy the link was made from.
  if (eng::GameObject* drawing = gm->currentSpline.get())
    if (auto* paths = drawing->GetComponent<GetPathsFromTemplate>()) allPaths = paths->GetPaths();
  // Null means there is no such line or it has no material; both callers then leave the part's
  // material alone.
  auto lineMat = [&](int v) -> std::shared_ptr<eng::Material> {
    if (v < 0 || static_cast<size_t>(v) >= allPaths.size()) return nullptr;
    eng::SplinePath* p = allPaths[static_cast<size_t>(v)].get();
    auto* c = p ? p->gameObject()->GetComponent<ColorPickerSPlines>() : nullptr;
    return c ? c->splineMat : nullptr;
  };

  for (size_t k = 0; k < data->mshRnd_individualMeshRenderers.size(); ++k) {
    eng::MeshRenderer* t = data->mshRnd_individualMeshRenderers[k].get();
    // The active test looks at the template's part, not at this model's.
    if (!t || t->gameObject()->name == kBasePartName || !t->gameObject()->activeInHierarchy()) continue;
    eng::MeshRenderer* r = ModelRenderer(t->gameObject()->name);
    if (!r || k >= data->int_individualMeshRenderers.size()) continue;
    if (auto m = lineMat(data->int_individualMeshRenderers[k])) r->material(m);
  }

  const std::vector<int>& slots = data->int_multipleMatMeshRenderers;
  for (const auto& ref : data->mshRnd_multipleMatMeshRenderers) {
    eng::MeshRenderer* t = ref.get();
    if (!t) continue;
    eng::MeshRenderer* r = ModelRenderer(t->gameObject()->name);
    if (!r) continue;
    // The template's part sets the number of slots the model's part ends up with.
    std::vector<std::shared_ptr<eng::Material>> mats(t->sharedMaterials.size());
    for (size_t j = 0; j < mats.size(); ++j) {
      // A slot the model's part lacks starts from the template's material.
      const auto own = j < r->sharedMaterials.size() ? r->sharedMaterials[j] : t->sharedMaterials[j];
      // A slot beyond the table gets kKeepCode, which passes neither test below and so keeps
      // `own`.
      const int v = j < slots.size() ? slots[j] : kKeepCode;
      mats[j] = own;
      if (v < kKeepCode) {
        if (auto m = lineMat(v)) mats[j] = m;
      } else if (v > kPaletteCode && static_cast<size_t>(v - kPaletteCode) < data->PancakeMaterials.size()) {
        // Code 1103, for example, takes palette entry 3.
        mats[j] = data->PancakeMaterials[static_cast<size_t>(v - kPaletteCode)];
        eng::Log::Error("Entered 1000 - above zero " + (mats[j] ? mats[j]->name : std::string()));
      }
    }
    r->sharedMaterials = std::move(mats);
  }
}

void SyncSplineMatControll::GetCorrectMeshRenderer(const std::string& name) {
  // The loop does not stop at a match, so of several parts with one name the last one found
  // counts.
  for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true))
    if (r->gameObject()->name == name) currentMeshrenderer = r;
}

// A failed lookup keeps the last renderer found; the sync must not paint
// that one in another part's colour.
eng::MeshRenderer* SyncSplineMatControll::ModelRenderer(const std::string& name) {
  GetCorrectMeshRenderer(name);
  eng::MeshRenderer* r = currentMeshrenderer.get();
  return r && r->gameObject()->name == name ? r : nullptr;
}

void SyncSplineMatControll::Register(eng::TypeRegistry& r) {
  r.Component<SyncSplineMatControll>("SyncSplineMatControll")
      .field("allPaths", &SyncSplineMatControll::allPaths)
      .field("currentMeshrenderer", &SyncSplineMatControll::currentMeshrenderer)
      .method("SyncRendererMatsWithSplines", &SyncSplineMatControll::SyncRendererMatsWithSplines);
}
