#pragma once
// Procedural meshes by kind, centred on the origin, with normals and uvs,
// counter-clockwise seen from outside:
//   "cube"      1 x 1 x 1
//   "sphere"    diameter 1
//   "cylinder"  diameter 1, height 1 along Y, capped
//   "capsule"   diameter 1, height 2 along Y (hemispheres included)
//   "plane"     1 x 1 in XZ, facing +Y
//   "quad"      1 x 1 in XY, facing -Z (towards a camera that looks along +Z)
//   "disc"      diameter 1 in XZ, facing +Y
//   "torus"     outer diameter 1, tube diameter 0.25, lying in XZ
//   "bowl"      the lower half of a coarse sphere of diameter 1, rim at y 0, facing inside
#include <memory>
#include <string_view>

#include "platform/render/Mesh.h"

namespace eng {

// A new mesh of that kind, or null for an unknown kind.
std::shared_ptr<Mesh> MakePrimitiveMesh(std::string_view kind);

}  // namespace eng
