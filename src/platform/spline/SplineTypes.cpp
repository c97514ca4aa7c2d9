/*
 * Hands the type registry both components and the EndOfPathInstruction names, whose numbers must
 * match the enum in SplinePath.h.
 */
#include "platform/spline/SplineTypes.h"

#include "platform/spline/RoadMeshBuilder.h"
#include "platform/spline/SplinePath.h"

namespace eng {

void RegisterSplineTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  r.Enum<EndOfPathInstruction>("EndOfPathInstruction", {{"Loop", 0}, {"Reverse", 1}, {"Stop", 2}});
  SplinePath::Register(r);
  RoadMeshBuilder::Register(r);
}

}  // namespace eng
