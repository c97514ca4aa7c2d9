#include "drawing/SplineRiderControll.h"

void SplineRiderControll::Register(eng::TypeRegistry& r) {
  r.Component<SplineRiderControll>("SplineRiderControll")
      .field("splinePaths", &SplineRiderControll::splinePaths)
      .method("SetStartReferences", &SplineRiderControll::SetStartReferences);
}
