/*
 * Works out which drawn line gives each part of the finished model its colour. OnEnable picks the
 * level's item, and MapMySplines builds copies of its drawing and model, lists the material of
 * each line, and looks up each part's materials in that list. The results fill four tables in the
 * shared game data: two of renderers and two of codes.
 */
#include "phases/SplinesToModelMatMaper_Editor.h"

#include "drawing/DrawingModel.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "phases/ColorPickerSPlines.h"
#include "phases/SyncSplineMatControll.h"
#include "platform/core/Template.h"
#include "platform/render/MeshRenderer.h"

namespace {

bool Excluded(const eng::MeshRenderer* r) { return r->gameObject()->name == kBasePartName; }
}  // namespace

void SplinesToModelMatMaper_Editor::OnEnable() {
  if (started_) return;
  // Set before the checks below, so an enabling that stops at one of them is not tried again.
  started_ = true;
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (!gm || !data || !gm->pickPancakeColors_AB) return;
  const auto& list = data->SplinePancakeItemsColorPickAB_Test;
  // Both tests guard the index below: an empty list would mean a modulo by zero, and a negative
  // level would turn into a huge unsigned number.
  if (list.empty() || gm->spawnlevel < 0) return;
  // The level index counts along the main list; the shorter colour-pick list
  // repeats itself over it, as the game manager's level list does.
  MapMySplines(list[static_cast<size_t>(gm->spawnlevel) % list.size()]);
}

void SplinesToModelMatMaper_Editor::MapMySplines(const PancakeItem& item) {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (!data) return;
  drawing_ = item.splinePancake ? item.splinePancake.get()->Build() : nullptr;
  model_ = item.finalPancake ? item.finalPancake.get()->Build() : nullptr;

  pancakeSplinePaths.clear();
  if (drawing_)
    if (auto* g = drawing_->GetComponent<GetPathsFromTemplate>()) pancakeSplinePaths = g->GetPaths();
  std::vector<std::shared_ptr<eng::Material>> lineMats;
  for (const auto& ref : pancakeSplinePaths) {
    eng::SplinePath* p = ref.get();
    auto* c = p ? p->gameObject()->GetComponent<ColorPickerSPlines>() : nullptr;
    // A path without a picker still takes an entry, a null one, so that positions here stay equal
    // to path indices.
    lineMats.push_back(c ? c->splineMat : nullptr);
  }
  // The first line at or after `from` with material `m`, or -1.
  auto findLine = [&](const std::shared_ptr<eng::Material>& m, size_t from) {
    // Materials match by identity, not by name or colour, and a null entry matches nothing.
    for (size_t i = from; i < lineMats.size(); ++i)
      if (lineMats[i] && lineMats[i] == m) return static_cast<int>(i);
    return -1;
  };

  std::vector<eng::MeshRenderer*> renderers;
  if (model_) renderers = model_->GetComponentsInChildren<eng::MeshRenderer>(true);
  std::erase_if(renderers, Excluded);
  // The first pass only counts, so that the tables have their final size before the second pass
  // fills them by index.
  size_t singles = 0, multis = 0, slots = 0;
  for (eng::MeshRenderer* r : renderers) {
    // A renderer with no material at all counts as single too; the same test in the second pass
    // keeps the counts right.
    if (r->sharedMaterials.size() < 2)
      ++singles;
    else {
      ++multis;
      slots += r->sharedMaterials.size();
    }
  }
  data->mshRnd_individualMeshRenderers.assign(singles, {});
  data->int_individualMeshRenderers.assign(singles, 0);
  data->mshRnd_multipleMatMeshRenderers.assign(multis, {});
  // The sum of all slots is at least the slot count of the largest part, so index j below stays in
  // range: parts with 2 and 3 slots give 5 entries, and j reaches 2.
  data->int_multipleMatMeshRenderers.assign(slots, 0);

  size_t k = 0, m = 0;
  for (eng::MeshRenderer* r : renderers) {
    if (r->sharedMaterials.size() < 2) {
      data->mshRnd_individualMeshRenderers[k] = r;
      const int line = findLine(r->sharedMaterial(), 0);
      meshRendererMapped = line >= 0;
      if (meshRendererMapped) data->int_individualMeshRenderers[k] = line;
      ++k;
      continue;
    }
    data->mshRnd_multipleMatMeshRenderers[m++] = r;
    size_t matched = 0;
    for (size_t j = 0; j < r->sharedMaterials.size(); ++j) {
      const auto& mat = r->sharedMaterials[j];
      // The search starts at the number of slots matched so far, so a repeated material can reach
      // a later line: with lines A, B, A the slots A, B, A link to 0, 1 and 2.
      const int line = findLine(mat, matched);
      meshRendererMapped = line >= 0;
      if (meshRendererMapped) {
        data->int_multipleMatMeshRenderers[j] = line;
        ++matched;
        continue;
      }
      data->int_multipleMatMeshRenderers[j] =
          SyncSplineMatControll::kPaletteCode + data->PancakeMaterialIndex(mat);
    }
  }
}

void SplinesToModelMatMaper_Editor::Register(eng::TypeRegistry& r) {
  // After the game manager's enabling, which chooses the level's drawing.
  r.Component<SplinesToModelMatMaper_Editor>("SplinesToModelMatMaper_Editor")
      .executionOrder(100)
      .field("pancakeSplinePaths", &SplinesToModelMatMaper_Editor::pancakeSplinePaths)
      .field("meshRendererMapped", &SplinesToModelMatMaper_Editor::meshRendererMapped);
}
