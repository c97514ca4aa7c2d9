#pragma once
// The surface painting tools, registered together: none of the game needs
// them, so they stay out of the game's own list.
#include "platform/core/TypeRegistry.h"

void RegisterToolTypes(eng::TypeRegistry& r);
