#pragma once
// Zooms the camera onto the current line. For now a placeholder the game
// manager switches off outside finger-drawing mode.
#include "core/Component.h"
#include "core/TypeRegistry.h"

class CameraZoomManagment : public eng::Behaviour {
 public:
  static void Register(eng::TypeRegistry& r) { r.Component<CameraZoomManagment>("CameraZoomManagment"); }
};
