#include "game/CameraZoomManagment.h"

#include <algorithm>
#include <cmath>

#include "drawing/SplineRiderControll.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplinePath.h"

namespace {
constexpr int kOff = 0;
constexpr int kWideLineView = 80;
constexpr int kTightLineView = 150;
constexpr float kLastLineFieldOfView = 80.0f;
// The share of the screen's height and width that the framed line may use,
// centred: the top fifth holds the level text and the progress bar.
constexpr float kSafeHeight = 0.6f;
constexpr float kSafeWidth = 0.86f;
// Room around the line for the dispenser standing over it.
constexpr float kDispenserMargin = 0.9f;
constexpr float kMinDistance = 4.0f;
constexpr float kMaxDistance = 17.0f;
constexpr int kLineSamples = 48;

// Distance at which a sphere of `radius` fits the safe area of a camera
// with vertical field of view `fov` (degrees) and the screen's aspect.
float FramingDistance(float radius, float fov, float aspect) {
  const float t = std::tan(glm::radians(fov) * 0.5f);
  const float half = std::min(std::atan(t * kSafeHeight), std::atan(t * aspect * kSafeWidth));
  return std::clamp(radius / std::sin(half), kMinDistance, kMaxDistance);
}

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
  if (eng::VirtualCamera* c = zoomCameraHighZoom.get()) closeOffset_ = c->followOffset;
  if (eng::VirtualCamera* c = zoomCameraLowZoom.get()) wideOffset_ = c->followOffset;
}

void CameraZoomManagment::FrameCurrentLine(bool widen) {
  SplineRiderControll* rider = splineRider.get();
  eng::SplinePath* path = rider ? rider->CurrentPath() : nullptr;
  eng::GameObject* target = cameraZOomTarget.get();
  if (!path || !target) return;
  const float length = path->length();
  eng::vec3 lo = rider->transform().position(), hi = lo;
  for (int i = 0; i <= kLineSamples; ++i) {
    const eng::vec3 p = path->GetPointAtDistance(length * static_cast<float>(i) / kLineSamples,
                                                 eng::EndOfPathInstruction::Stop);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const eng::vec3 centre = (lo + hi) * 0.5f;
  const float radius = glm::length(eng::vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f + kDispenserMargin;
  engine().tweens().Move(target, centre, 1.0f);
  GameManager* gm = GameManager::_Ins();
  eng::Camera* main = gm ? gm->mainCam.get() : nullptr;
  const float aspect = main ? main->aspect() : 9.0f / 16.0f;
  auto place = [&](eng::VirtualCamera* c, const eng::vec3& direction, float scale) {
    if (!c || glm::length(direction) <= 0) return;
    const float d = std::min(FramingDistance(radius, c->fieldOfView, aspect) * scale, kMaxDistance);
    c->followOffset = glm::normalize(direction) * d;
  };
  place(zoomCameraHighZoom.get(), closeOffset_, 1.0f);
  place(zoomCameraLowZoom.get(), wideOffset_, widen ? 1.0f : 1.3f);
}

void CameraZoomManagment::ChangeCameraTargets() {
  SetPriority(zoomCameraHighZoom, kOff);
  SetPriority(zoomCameraLowZoom, kWideLineView);
  // The rider's counter has already moved on to the line it glides to.
  FrameCurrentLine(false);
  Invoke("ZoomFocusCamera", 0.2f);
}

void CameraZoomManagment::ZoomFocusCamera() { SetPriority(zoomCameraHighZoom, kTightLineView); }

void CameraZoomManagment::LastSpline() { Invoke("ZoomOutOnLastSpline", 0.5f); }

// The last line, usually the largest fill, is framed whole like the others
// (a fixed point would miss drawings of worlds away from the origin).
void CameraZoomManagment::ZoomOutOnLastSpline() {
  if (eng::VirtualCamera* low = zoomCameraLowZoom.get()) low->fieldOfView = kLastLineFieldOfView;
  FrameCurrentLine(true);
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
