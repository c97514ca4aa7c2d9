#pragma once
// On the root of every drawing template: the drawing's lines in painting order.
#include <memory>
#include <vector>

#include "drawing/DrawingModel.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/spline/SplinePath.h"

class GetPathsFromTemplate : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SplinePath>> splinePaths;

  const std::vector<eng::Ref<eng::SplinePath>>& GetPaths() const { return splinePaths; }

  static void Register(eng::TypeRegistry& r);
};

// Puts GetPathsFromTemplate on drawing roots and ColorPickerSPlines (with the
// line's material as splineMat) on every path object of a drawing template,
// and the flip rig and SyncSplineMatControll on every finished model.
DrawingHooks DrawingGameHooks();

// Registers GetPathsFromTemplate, ColorPickerSPlines and SyncSplineMatControll.
void RegisterDrawingGameTypes();
