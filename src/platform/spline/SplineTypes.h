#pragma once
// Registers the spline module's components (SplinePath, RoadMeshBuilder) and
// the EndOfPathInstruction enumeration with the type registry.
namespace eng {
void RegisterSplineTypes();
}
