/*
 * Sets up the row of finished pancakes that shows the player's progress. Half a second after the
 * first enable, it places a model at each position, compares the entry's pancakeIndex with the
 * level to choose mask and background, and stops the model's moving parts. Shortly afterwards it
 * switches its own object off.
 */
#include "phases/RenderProgressionSystem.h"

#include <algorithm>

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "phases/AnimateMe.h"
#include "phases/BakePancake.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/render/ParticleSystem.h"

void RenderProgressionSystem::OnEnable() {
  // Since the object switches itself off, it may be enabled again; without this check a second set
  // of models would be created.
  if (started_) return;
  started_ = true;
  Invoke("InstantiatePancakesToTheirRenderPositions", 0.5f);
}

void RenderProgressionSystem::InstantiatePancakesToTheirRenderPositions() {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (!data) return;
  const int level = data->Level();
  // The enclosing world is preferred; the scene search serves only when no parent has a TheWorld.
  TheWorld* world = gameObject()->GetComponentInParent<TheWorld>();
  if (!world && scene()) world = scene()->FindObjectOfType<TheWorld>();
  // Bounded by the child count as well as kPapers, so a row with fewer children fills fewer
  // places.
  const size_t count = std::min<size_t>(gameObject()->children().size(), kPapers);
  for (size_t i = 0; i < count; ++i) {
    const PancakeItem& entry = data->current4Pancakes[i];
    eng::GameObject* at = positions[i].get();
    if (!at || !entry.finalPancake) continue;
    eng::GameObject* model = eng::Instantiate(*entry.finalPancake.get(), at->transform().position(),
                                              at->transform().rotation(), at);
    if (!model) continue;
    // The model is for display only, so baking is disabled here, and its animator, AnimateMe and
    // particles are stopped below.
    if (auto* bake = model->GetComponent<BakePancake>()) bake->enabled(false);
    // The order matters: the current entry passes this test too, and the next one then replaces
    // its background. At level 6, entry 5 is unmasked and done, entry 6 is unmasked and current,
    // and entry 7 keeps its mask and is still to come.
    if (level >= entry.pancakeIndex) {
      if (eng::GameObject* mask = stencilCubes[i].get()) mask->SetActive(false);
      Background(i, kDone);
    }
    if (level == entry.pancakeIndex) {
      Background(i, kCurrent);
      if (world) world->ActivateAnimator(static_cast<int>(i));
    }
    if (level < entry.pancakeIndex) Background(i, kToCome);
    if (auto* a = model->GetComponent<eng::Animator>()) a->enabled(false);
    if (auto* m = model->GetComponent<AnimateMe>()) m->enabled(false);
    if (auto* ps = model->GetComponentInChildren<eng::ParticleSystem>()) ps->gameObject()->SetActive(false);
  }
  // The models hang below their positions, so the hiding waits 0.2 s instead of following in the
  // same call.
  Invoke("DisableThisObject", 0.2f);
}

void RenderProgressionSystem::DisableThisObject() { gameObject()->SetActive(false); }

// An index beyond either list, or an unset camera, leaves the background as it was.
void RenderProgressionSystem::Background(size_t camera, int which) {
  if (camera >= rewardCams.size() || static_cast<size_t>(which) >= backgroundColors.size()) return;
  if (eng::Camera* c = rewardCams[camera].get())
    c->backgroundColor = backgroundColors[static_cast<size_t>(which)];
}

void RenderProgressionSystem::Register(eng::TypeRegistry& r) {
  r.Component<RenderProgressionSystem>("RenderProgressionSystem")
      .field("positions", &RenderProgressionSystem::positions)
      .field("stencilCubes", &RenderProgressionSystem::stencilCubes)
      .field("rewardCams", &RenderProgressionSystem::rewardCams)
      .field("backgroundColors", &RenderProgressionSystem::backgroundColors)
      .method("InstantiatePancakesToTheirRenderPositions",
              &RenderProgressionSystem::InstantiatePancakesToTheirRenderPositions)
      .method("DisableThisObject", &RenderProgressionSystem::DisableThisObject);
}
