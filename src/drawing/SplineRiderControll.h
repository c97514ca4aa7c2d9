#pragma once
// The rider that carries the dispenser along the drawing's lines. For now:
// the lines it is given, its four events and its set-up; riding comes with
// the painting work.
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/TypeRegistry.h"
#include "game/ISetStartReferences.h"
#include "spline/SplinePath.h"

using OnSplineChanged = eng::Event<>;
using OnLast = eng::Event<>;
using OnDistanceChanged = eng::Event<float, bool>;
using OnNotify = eng::Event<int>;

class SplineRiderControll : public eng::Behaviour, public ISetStartReferences {
 public:
  std::vector<eng::Ref<eng::SplinePath>> splinePaths;

  static inline OnSplineChanged OnSplineChangedHandler;
  static inline OnLast OnLastHandler;
  static inline OnDistanceChanged OnDistanceChangedHandler;
  static inline OnNotify OnNotifyHandler;

  void SetStartReferences() override {}
  static void Register(eng::TypeRegistry& r);
};
