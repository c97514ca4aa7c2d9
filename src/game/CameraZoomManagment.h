#pragma once
// In finger-drawing mode: zooms onto each line as the rider reaches it,
// widens the view for the last line, and hands the view back to the other
// cameras once the painting is over.
//
// Each view frames the whole current line with the dispenser around it
// inside a safe area of the screen, clear of the HUD at the top: the zoom
// target goes to the centre of the line's bounds and each camera stands as
// far back along its own direction as the line's size asks.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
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

 private:
  // Aims the target at the current line and sets both cameras' distances.
  void FrameCurrentLine(bool widen);
  bool subscribed_ = false;
  eng::vec3 closeOffset_{0.0f}, wideOffset_{0.0f};  // the content's directions
};
