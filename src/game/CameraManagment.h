#pragma once
// Switches the flip close-up on and off once per world, keeps the touch
// close-up active exactly while the screen is touched, and carries the camera
// rig to the current world when the level is left.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/VirtualCamera.h"

class CameraManagment : public eng::Behaviour {
 public:
  // Level data.
  eng::Ref<eng::VirtualCamera> camPhase3;
  eng::Ref<eng::GameObject> cameraHolder;
  eng::Ref<eng::GameObject> zoomInCamera;
  // Run-time state.
  bool started1 = false;
  bool started2 = false;

  void OnEnable() override;
  void Update() override;

  void ChangeCameraPriorityPhase3();
  void ChangeCameraPriorityPhase2();
  void InvokeCameraChange();
  void MoveToNextWorld();

  static void Register(eng::TypeRegistry& r);
};
