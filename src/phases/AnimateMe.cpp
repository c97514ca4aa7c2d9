/*
 * StartAnimation fires the flip's animator trigger once; the clip's events then come back through
 * StartPhase3, Phase3Begin and Flipped, which switch the camera, set the game phase and report the
 * flip to the game manager. FitFinishedModel equips a bare model for this by building a temporary
 * template, copying its component settings and taking over its children.
 */
#include "phases/AnimateMe.h"

#include <memory>
#include <vector>

#include "drawing/DrawingModel.h"
#include "game/CameraManagment.h"
#include "game/GameManager.h"
#include "phases/BakePancake.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Services.h"

void AnimateMe::SetStartReferences() {
  if (!cameraManagment) cameraManagment = scene()->FindObjectOfType<CameraManagment>();
}

void AnimateMe::StartAnimation() {
  GameManager* gm = GameManager::_Ins();
  // A missing game manager does not block the flip; only an earlier flip or a bonus level does.
  if (done || (gm && gm->bonusLevel)) return;
  if (CameraManagment* c = cameraManagment.get())
    c->ChangeCameraPriorityPhase3();
  else
    // A model made after the world's set-up finds the camera switcher now and
    // leaves the close-up to the models that were set up.
    cameraManagment = scene()->FindObjectOfType<CameraManagment>();
  // Without an animator the haptic and the event still go out, and the flip counts as done.
  if (eng::Animator* a = animator.get()) a->SetTrigger(animTrigger);
  eng::ServiceSet::Get().haptics->Play(eng::HapticKind::LightImpact);
  OnPancakeFlippingHandler.Invoke();
  done = true;
}

void AnimateMe::StartPhase3() {
  if (!cameraManagment) cameraManagment = scene()->FindObjectOfType<CameraManagment>();
  if (CameraManagment* c = cameraManagment.get()) c->ChangeCameraPriorityPhase2();
}

void AnimateMe::Phase3Begin() {
  if (GameManager* gm = GameManager::_Ins()) gm->GamePhase(2);
}

void AnimateMe::Flipped() {
  if (GameManager* gm = GameManager::_Ins()) gm->OnPankakeFlippedInvoker();
  eng::ServiceSet::Get().haptics->Play(eng::HapticKind::LightImpact);
}

void AnimateMe::FitFinishedModel(eng::GameObject& model) {
  if (const eng::Template* t = eng::Content::Main().FindTemplate("FinishedPancake"))
    FitFinishedModel(model, *t);
}

void AnimateMe::FitFinishedModel(eng::GameObject& model, const eng::Template& t) {
  // The built template lives only for this call, so anything still needed must be copied or
  // reparented before it returns.
  std::unique_ptr<eng::GameObject> rig = t.Build();
  if (!rig) return;
  std::vector<eng::GameObject*> parts;
  // Listed before the template's children join the model, so the last loop moves the model's own
  // parts and not the holder into itself.
  for (auto& c : model.children()) parts.push_back(c.get());
  if (auto* src = rig->GetComponent<eng::Animator>()) {
    auto* a = model.AddComponent<eng::Animator>();
    a->controller = src->controller;
    a->speed = src->speed;
    a->enabled(src->enabled());
  }
  if (auto* src = rig->GetComponent<AnimateMe>()) {
    auto* m = model.AddComponent<AnimateMe>();
    // Refers to the model's animator, because the template's goes away with rig.
    m->animator = model.GetComponent<eng::Animator>();
    m->animTrigger = src->animTrigger;
  }
  eng::MeshRenderer* base = nullptr;
  if (eng::GameObject* disc = model.FindChild(kBasePartName)) base = disc->GetComponent<eng::MeshRenderer>();
  if (auto* src = rig->GetComponent<BakePancake>()) {
    auto* b = model.AddComponent<BakePancake>();
    b->oldMaterial = base;
    b->lerpToColor = src->lerpToColor;
    b->speedColorChange = src->speedColorChange;
  }
  std::vector<eng::GameObject*> extras;
  // Reparenting changes the child list, so the children are collected first and moved afterwards.
  for (auto& c : rig->children()) extras.push_back(c.get());
  for (eng::GameObject* e : extras) e->SetParent(&model, false);
  // The holder arrives with the template's children, so this search must follow their move;
  // without a holder the parts stay under the root.
  if (eng::GameObject* holder = model.FindChild("Pancake"))
    for (eng::GameObject* p : parts) p->SetParent(holder, false);
}

void AnimateMe::Register(eng::TypeRegistry& r) {
  r.Component<AnimateMe>("AnimateMe")
      .field("animator", &AnimateMe::animator)
      .field("animTrigger", &AnimateMe::animTrigger)
      .field("cameraManagment", &AnimateMe::cameraManagment)
      .field("done", &AnimateMe::done)
      .method("SetStartReferences", &AnimateMe::SetStartReferences)
      .method("StartAnimation", &AnimateMe::StartAnimation)
      .method("StartPhase3", &AnimateMe::StartPhase3)
      .method("Phase3Begin", &AnimateMe::Phase3Begin)
      .method("Flipped", &AnimateMe::Flipped);
}
