/*
 * Gathers the tools' type registrations into one call, so a program that wants them has a single
 * function to run.
 */
#include "tools/ToolTypes.h"

#include "tools/AddMeshDestroyComponentTOChilderen.h"
#include "tools/FillerTrigger.h"
#include "tools/MakeSprite.h"
#include "tools/Paintable.h"
#include "tools/RaycastMeshDetector.h"
#include "tools/Workbench.h"

void RegisterToolTypes(eng::TypeRegistry& r) {
  Paintable::Register(r);
  RaycastMeshDetector::Register(r);
  MakeSprite::Register(r);
  FillerTrigger::Register(r);
  AddMeshDestroyComponentTOChilderen::Register(r);
  // Comes before Workbench, whose `steps` field holds these records.
  WorkbenchStep::Register(r);
  Workbench::Register(r);
}
