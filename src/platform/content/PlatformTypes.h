#pragma once
// Registers every engine type with the type registry: content's enumerations,
// renderers, cameras and particles, colliders and bodies, the interface
// toolkit, animators and splines, and wires particles to physics. The game
// registers its own types after these (app::RegisterAllTypes); every test
// fixture calls the same entry point as the app does. Calling it again
// simply registers everything again.
namespace eng {
void RegisterPlatformTypes();
}
