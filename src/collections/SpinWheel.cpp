#include "collections/SpinWheel.h"

namespace ZolvoSauce {

void SpinWheelReward::Register(eng::TypeRegistry& r) {
  r.Record<SpinWheelReward>("SpinWheelReward")
      .field("name", &SpinWheelReward::name)
      .field("amount", &SpinWheelReward::amount)
      .field("icon", &SpinWheelReward::icon);
}

void SpinWheel::Register(eng::TypeRegistry& r) { r.Component<SpinWheel>("SpinWheel"); }

}  // namespace ZolvoSauce
