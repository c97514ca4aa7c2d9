/*
 * Every physics tick pulls this object onto its target, and a trigger contact passes from here to
 * the rider's OnEnemyHit. The flag disableTemporary closes that path: OnTriggerEnter raises it and
 * starts DisableHit, which lowers it after the wait.
 */
#include "drawing/FolowSpline.h"

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "platform/physics/Collider.h"

// A stopped DisableHit would otherwise leave hits ignored for good.
void FolowSpline::OnDisable() { disableTemporary = false; }

void FolowSpline::FixedUpdate() {
  // The target is resolved afresh each tick; when it is gone, the follower stays where it last
  // stood.
  eng::GameObject* target = splineToFollow.get();
  if (!target) return;
  transform().position(target->transform().position());
  if (eng::GameObject* c = colloringObject.get()) c->transform().rotation(target->transform().rotation());
}

void FolowSpline::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject()->CompareTag("Enemy")) return;
  GameManager* gm = GameManager::_Ins();
  // A speed run drops hits here, before the rider hears of them. Without a GameManager they still
  // count.
  if ((gm && gm->speedRun) || disableTemporary) return;
  if (SplineRiderControll* rider = splineRiderControll.get()) rider->OnEnemyHit();
  disableTemporary = true;
  StartCoroutine("DisableHit");
}

eng::Sequence FolowSpline::DisableHit() {
  co_await eng::WaitSeconds{0.5f};
  disableTemporary = false;
}

void FolowSpline::Register(eng::TypeRegistry& r) {
  r.Component<FolowSpline>("FolowSpline")
      .field("splineToFollow", &FolowSpline::splineToFollow)
      .field("colloringObject", &FolowSpline::colloringObject)
      .field("splineRiderControll", &FolowSpline::splineRiderControll)
      .field("disableTemporary", &FolowSpline::disableTemporary)
      .method("DisableHit", &FolowSpline::DisableHit);
}
