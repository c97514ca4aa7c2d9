#pragma once
// In finger-drawing mode: zooms onto each line as the rider reaches it,
// widens the view for the last line, and hands the view back to the other
// cameras once the painting is over.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/VirtualCamera.h"

class SplineRiderControll;

class CameraZoomManagment : public eng::Behaviour {
 public:
  // Level data.
  eng::Ref<eng::VirtualCamera> zoomCameraHighZoom;
  eng::Ref<eng::VirtualCamera> zoomCameraLowZoom;
  eng::Ref<eng::GameObject> cameraZOomTarget;
  // Found at start.
  eng::Ref<SplineRiderControll> splineRider;

  void OnEnable() override;
  void Start() override;

  void ChangeCameraTargets();
  void ZoomFocusCamera();
  void LastSpline();
  void ZoomOutOnLastSpline();
  void NoZoomLastSpline();

  static void Register(eng::TypeRegistry& r);
};
