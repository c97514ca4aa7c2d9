#include "game/PhaseTwoPrefa.h"

#include "game/GameManager.h"
#include "platform/core/Template.h"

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
  eng::Instantiate(*model.get(), p, transform().rotation(), gameObject());
}

void PhaseTwoPrefa::Register(eng::TypeRegistry& r) {
  r.Component<PhaseTwoPrefa>("PhaseTwoPrefa")
      .field("pancakeBaked", &PhaseTwoPrefa::pancakeBaked)
      .method("ActivateBakedModel", &PhaseTwoPrefa::ActivateBakedModel);
}
