#include "game/CameraZoomManagment.h"

#include <algorithm>

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"

namespace {
constexpr int kOff = 0;
constexpr int kWideLineView = 80;
constexpr int kTightLineView = 150;
constexpr float kLastLineFieldOfView = 80.0f;

void SetPriority(const eng::Ref<eng::VirtualCamera>& c, int p) {
  if (eng::VirtualCamera* v = c.get()) v->Priority(p);
}
}  // namespace

void CameraZoomManagment::OnEnable() {
  Listen(SplineRiderControll::OnSplineChangedHandler, &CameraZoomManagment::ChangeCameraTargets);
  Listen(SplineRiderControll::OnLastHandler, &CameraZoomManagment::LastSpline);
  Listen(GameManager::OnPhaseChangedHandler, &CameraZoomManagment::NoZoomLastSpline);
}

void CameraZoomManagment::Start() {
  GameManager* gm = GameManager::_Ins();
  if (eng::GameObject* world = gm ? gm->GetCurrentWorld() : nullptr)
    splineRider = world->GetComponentInChildren<SplineRiderControll>();
}

void CameraZoomManagment::ChangeCameraTargets() {
  SetPriority(zoomCameraHighZoom, kOff);
  SetPriority(zoomCameraLowZoom, kWideLineView);
  // The rider frames its current line; its counter has already moved on.
  SplineRiderControll* rider = splineRider.get();
  eng::Transform* frame = rider ? rider->GetCurrentSpline() : nullptr;
  if (eng::GameObject* target = cameraZOomTarget.get(); target && frame)
    engine().tweens().Move(target, frame->position(), 1.0f);
  Invoke("ZoomFocusCamera", 0.2f);
}

void CameraZoomManagment::ZoomFocusCamera() { SetPriority(zoomCameraHighZoom, kTightLineView); }

void CameraZoomManagment::LastSpline() { Invoke("ZoomOutOnLastSpline", 0.5f); }

void CameraZoomManagment::ZoomOutOnLastSpline() {
  if (eng::GameObject* target = cameraZOomTarget.get()) engine().tweens().Move(target, eng::vec3(0.0f), 1.0f);
  if (eng::VirtualCamera* low = zoomCameraLowZoom.get()) low->fieldOfView = kLastLineFieldOfView;
  SetPriority(zoomCameraHighZoom, kOff);
}

void CameraZoomManagment::NoZoomLastSpline() {
  GameManager* gm = GameManager::_Ins();
  if (!gm || gm->GamePhase() == 0) return;
  SetPriority(zoomCameraHighZoom, kOff);
  SetPriority(zoomCameraLowZoom, kOff);
}

void CameraZoomManagment::Register(eng::TypeRegistry& r) {
  r.Component<CameraZoomManagment>("CameraZoomManagment")
      .field("zoomCameraHighZoom", &CameraZoomManagment::zoomCameraHighZoom)
      .field("zoomCameraLowZoom", &CameraZoomManagment::zoomCameraLowZoom)
      .field("cameraZOomTarget", &CameraZoomManagment::cameraZOomTarget)
      .field("splineRider", &CameraZoomManagment::splineRider)
      .method("ChangeCameraTargets", &CameraZoomManagment::ChangeCameraTargets)
      .method("ZoomFocusCamera", &CameraZoomManagment::ZoomFocusCamera)
      .method("LastSpline", &CameraZoomManagment::LastSpline)
      .method("ZoomOutOnLastSpline", &CameraZoomManagment::ZoomOutOnLastSpline)
      .method("NoZoomLastSpline", &CameraZoomManagment::NoZoomLastSpline);
}
