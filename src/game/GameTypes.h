#pragma once
// Registers every game component, record and enumeration with the type registry.
namespace game {
void RegisterGameTypes();
}
