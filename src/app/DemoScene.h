#pragma once
// A small kitchen to show the renderer working before the real scene comes
// from content: a table, a dark pan with painted batter, a few coloured
// things, a soft light, and a camera rig driven by a virtual camera.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"

namespace app {

// Roots of the kitchen, detached (for Engine::RegisterScene). `batter`
// particles of batter lie on the pan.
std::vector<std::unique_ptr<eng::GameObject>> BuildDemoKitchen(int batter = 3000);

}  // namespace app
