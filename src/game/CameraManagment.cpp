/*
 * Three triggers work side by side here: a per-frame pointer check toggles one object, a pair of
 * one-shot methods raises and lowers a virtual camera's priority, and the phase-three event starts
 * a delayed glide of the rig. The two latches behind the one-shot methods are shared state. The
 * glide clears them, so the same pair can run again in the next world.
 */
#include "game/CameraManagment.h"

#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {
constexpr int kFlipCloseUpOn = 50;
constexpr int kOff = 0;
}  // namespace

void CameraManagment::OnEnable() {
  Listen(GameManager::OnPhaseThreeStartedHandler, &CameraManagment::InvokeCameraChange);
}

// Compares before writing, so SetActive runs on the frame where the touch state changes and not on
// the frames between.
void CameraManagment::Update() {
  eng::GameObject* zoom = zoomInCamera.get();
  if (!zoom) return;
  const bool touched = engine().input().GetPointer();
  if (zoom->activeSelf() != touched) zoom->SetActive(touched);
}

void CameraManagment::ChangeCameraPriorityPhase3() {
  if (started1) return;
  started1 = true;
  if (eng::VirtualCamera* c = camPhase3.get()) c->Priority(kFlipCloseUpOn);
}

void CameraManagment::ChangeCameraPriorityPhase2() {
  if (started2) return;
  started2 = true;
  if (eng::VirtualCamera* c = camPhase3.get()) c->Priority(kOff);
}

// StartPhaseThree raises its event before it spawns the stacking world. The 0.1 s wait lets
// GetCurrentWorld return the new world instead of the one being left.
void CameraManagment::InvokeCameraChange() { Invoke("MoveToNextWorld", 0.1f); }

void CameraManagment::MoveToNextWorld() {
  GameManager* gm = GameManager::_Ins();
  eng::GameObject* world = gm ? gm->GetCurrentWorld() : nullptr;
  TheWorld* w = world ? world->GetComponent<TheWorld>() : nullptr;
  eng::GameObject* holder = cameraHolder.get();
  eng::GameObject* target = w ? w->cameraPosition.get() : nullptr;
  if (holder && target)
    engine().tweens().Move(holder, target->transform().position(), 2.0f, eng::EaseType::InOutQuad);
  // Reset even when a missing holder or camera position means that no glide starts.
  started1 = false;
  started2 = false;
  if (eng::VirtualCamera* c = camPhase3.get()) c->Priority(kOff);
}

void CameraManagment::Register(eng::TypeRegistry& r) {
  r.Component<CameraManagment>("CameraManagment")
      .field("camPhase3", &CameraManagment::camPhase3)
      .field("cameraHolder", &CameraManagment::cameraHolder)
      .field("zoomInCamera", &CameraManagment::zoomInCamera)
      .field("started1", &CameraManagment::started1)
      .field("started2", &CameraManagment::started2)
      .method("ChangeCameraPriorityPhase3", &CameraManagment::ChangeCameraPriorityPhase3)
      .method("ChangeCameraPriorityPhase2", &CameraManagment::ChangeCameraPriorityPhase2)
      .method("InvokeCameraChange", &CameraManagment::InvokeCameraChange)
      .method("MoveToNextWorld", &CameraManagment::MoveToNextWorld);
}
