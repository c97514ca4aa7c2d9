/*
 * Plays a timed list of calls, with `done` as the position in it.
 */
#include "tools/Workbench.h"

#include "platform/core/Time.h"

void Workbench::Update() {
  // Catches up within one frame: steps at 1.0 and 1.1 both run when the clock reads 1.2. A step
  // listed too early holds up those behind it.
  while (done < static_cast<int>(steps.size()) && steps[static_cast<size_t>(done)].at <= time().time()) {
    // Copied: the call may reach back into this list.
    const eng::UiBinding call = steps[static_cast<size_t>(done++)].call;
    // `done` has already moved on, so the call finds this step counted.
    call.Invoke();
  }
}

void WorkbenchStep::Register(eng::TypeRegistry& r) {
  r.Record<WorkbenchStep>("WorkbenchStep")
      .field("at", &WorkbenchStep::at)
      .field("call", &WorkbenchStep::call);
}

void Workbench::Register(eng::TypeRegistry& r) {
  r.Component<Workbench>("Workbench").field("steps", &Workbench::steps).field("done", &Workbench::done);
}
