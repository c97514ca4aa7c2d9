#include "game/PhaseTwoPrefa.h"

#include "game/GameManager.h"
#include "phases/ColorPickData_Last4Pancakes.h"
#include "phases/SyncSplineMatControll.h"
#include "platform/core/Template.h"
#include "platform/render/MeshRenderer.h"

void PhaseTwoPrefa::OnEnable() {
  Listen(GameManager::OnPhaseChangedHandler, &PhaseTwoPrefa::ActivateBakedModel);
}

void PhaseTwoPrefa::ActivateBakedModel() {
  GameManager* gm = GameManager::_Ins();
  if (pancakeBaked || !gm || gm->bonusLevel) return;
  pancakeBaked = true;
  const int i = gm->spawnlevel;
  if (i < 0 || static_cast<size_t>(i) >= gm->currentPancakeDataList.size()) return;
  const eng::TemplateRef& model = gm->currentPancakeDataList[static_cast<size_t>(i)].finalPancake;
  if (!model) return;
  const eng::vec3 p = gm->GetNextSpawnPosition() + eng::vec3(0, 1, 0);
  // Under the drawing, so that the model's root names the drawing its
  // colours are saved for; the pan stands in when there is none.
  eng::GameObject* drawing = gm->currentSpline.get();
  eng::GameObject* made =
      eng::Instantiate(*model.get(), p, transform().rotation(), drawing ? drawing : gameObject());
  if (!made || !gm->pickPancakeColors_AB) return;
  // Only the new model's own: a model without one leaves an older model's
  // in `_Ins`, which must keep its colours.
  if (SyncSplineMatControll* sync = SyncSplineMatControll::_Ins(); sync && sync->gameObject() == made)
    sync->SyncRendererMatsWithSplines();
  if (ColorPickData_Last4Pancakes* saved = ColorPickData_Last4Pancakes::_Ins())
    saved->SavePancakeMaterials(made->GetComponentsInChildren<eng::MeshRenderer>(true));
}

void PhaseTwoPrefa::Register(eng::TypeRegistry& r) {
  r.Component<PhaseTwoPrefa>("PhaseTwoPrefa")
      .field("pancakeBaked", &PhaseTwoPrefa::pancakeBaked)
      .method("ActivateBakedModel", &PhaseTwoPrefa::ActivateBakedModel);
}
