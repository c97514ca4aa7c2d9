/*
 * Places a world, sets up its parts and drives its order papers. The first OnEnable does the
 * placing and setup, guarded by started_; later ones only subscribe again. The manager's
 * straight-camera flag decides both which papers are shown and which list ActivateAnimator works
 * on. That method leaves the chosen paper's texture in activeTexture, where GetActiveTexture reads
 * it.
 */
#include "game/TheWorld.h"

#include "drawing/AddMeToParticleControll.h"
#include "drawing/ParticleMasterControll.h"
#include "drawing/PipicaControll.h"
#include "drawing/ShowPathTrail.h"
#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "game/SetActive.h"
#include "phases/AnimateMe.h"
#include "platform/render/MeshRenderer.h"
#include "ui/EffectsManager.h"

namespace {
// Follows animator, child renderer, shared material and main texture in turn; a gap at any step
// gives null.
std::shared_ptr<eng::Texture> PaperTexture(eng::Animator* paper) {
  if (!paper) return nullptr;
  auto* r = paper->gameObject()->GetComponentInChildren<eng::MeshRenderer>();
  auto m = r ? r->sharedMaterial() : nullptr;
  return m ? m->mainTexture : nullptr;
}
}  // namespace

void TheWorld::OnEnable() {
  if (started_) {
    // Enabled again after a deactivation: listen again.
    if (!syrupLevel) Listen(GameManager::OnPhaseThreeStartedHandler, &TheWorld::DeactivateScriptsForMe);
    return;
  }
  started_ = true;
  GameManager* gm = GameManager::_Ins();
  // Only x comes from the manager, or 0 without one; y and z stay as the level data set them.
  const float x = gm ? gm->GetNextSpawnPosition().x : 0.0f;
  transform().position({x, startPositionSelf.y, startPositionSelf.z});
  if (!syrupLevel) {
    Listen(GameManager::OnPhaseThreeStartedHandler, &TheWorld::DeactivateScriptsForMe);
    SetupTheWorld();
  }
  // On a bonus level, or without a manager, the papers keep the active state they already have.
  if (!gm || gm->bonusLevel) return;
  const bool straight = gm->bool_straightCameraSystem;
  SetActive(bonusPaperStraightCam, straight);
  SetActive(bonusPaperOriginal, !straight);
  for (auto& p : orderPapers_ABTest)
    if (p) p->gameObject()->SetActive(straight);
  for (auto& p : orderPapers)
    if (p) p->gameObject()->SetActive(!straight);
}

void TheWorld::SetupTheWorld() {
  if (auto* p = particleMasterControll.get()) p->SetStartReferences();
  if (auto* r = splineRider.get()) r->SetStartReferences();
  if (auto* p = pipicaControll.get()) p->SetStartReferences();
  // Emptied before refilling, so a repeated setup cannot list a part twice.
  addMeToParticleControll.clear();
  for (auto* a : gameObject()->GetComponentsInChildren<AddMeToParticleControll>()) {
    addMeToParticleControll.emplace_back(a);
    a->SetStartReferences();
  }
  animateMes.clear();
  for (auto* a : gameObject()->GetComponentsInChildren<AnimateMe>()) {
    animateMes.emplace_back(a);
    a->SetStartReferences();
  }
  if (auto* t = pathTrail.get()) t->SetStartReferences();
  if (auto* e = effectsManager.get()) e->SetStartReferences();
}

void TheWorld::DeactivateScriptsForMe() {
  // Only the enabled flag of the behaviours changes; their objects stay active.
  for (eng::Behaviour* b : gameObject()->GetComponentsInChildren<eng::Behaviour>()) b->enabled(false);
}

void TheWorld::ActivateAnimator(int objectIndex) {
  GameManager* gm = GameManager::_Ins();
  if (gm && gm->bool_straightCameraSystem) {
    // With objectIndex 2, papers 0 and 1 become Completed, paper 2 becomes Active and supplies the
    // texture, and later ones only have their animator enabled.
    for (size_t i = 0; i < orderPapers_ABTest.size(); ++i) {
      eng::Animator* a = orderPapers_ABTest[i].get();
      if (!a) continue;
      a->enabled(true);
      const int idx = static_cast<int>(i);
      if (idx < objectIndex) a->SetBool("Completed", true);
      if (idx == objectIndex) {
        a->SetBool("Active", true);
        activeTexture = PaperTexture(a);
      }
    }
  } else if (objectIndex >= 0 && objectIndex <= 3 && orderPapers.size() > 3) {
    // This list needs at least four entries and an index from 0 to 3. Otherwise nothing is
    // switched on and activeTexture keeps its earlier value.
    if (eng::Animator* a = orderPapers[static_cast<size_t>(objectIndex)].get()) {
      a->enabled(true);
      activeTexture = PaperTexture(a);
    }
  }
}

void TheWorld::Register(eng::TypeRegistry& r) {
  r.Component<TheWorld>("TheWorld")
      .field("startPositionSelf", &TheWorld::startPositionSelf)
      .field("cameraPosition", &TheWorld::cameraPosition)
      .field("pathTrail", &TheWorld::pathTrail)
      .field("splineRider", &TheWorld::splineRider)
      .field("pipicaControll", &TheWorld::pipicaControll)
      .field("particleMasterControll", &TheWorld::particleMasterControll)
      .field("effectsManager", &TheWorld::effectsManager)
      .field("orderPapers", &TheWorld::orderPapers)
      .field("orderPapers_ABTest", &TheWorld::orderPapers_ABTest)
      .field("bonusPaperOriginal", &TheWorld::bonusPaperOriginal)
      .field("bonusPaperStraightCam", &TheWorld::bonusPaperStraightCam)
      .field("panAnimated", &TheWorld::panAnimated)
      .field("syrupLevel", &TheWorld::syrupLevel)
      .method("DeactivateScriptsForMe", &TheWorld::DeactivateScriptsForMe)
      .method("ActivateAnimator", &TheWorld::ActivateAnimator);
}
