#pragma once
// Procedural meshes by kind: "cube", "sphere", "cylinder", "capsule",
// "plane", "quad", "disc", "torus". Unit sized, centred on the origin
// (plane and disc lie in XZ facing +Y; quad in XY facing -Z... see each).
#include <memory>
#include <string_view>

#include "Mesh.h"

namespace eng {

// A new mesh of that kind, or null for an unknown kind.
std::shared_ptr<Mesh> MakePrimitiveMesh(std::string_view kind);

}  // namespace eng
