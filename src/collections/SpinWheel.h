#pragma once
// The prize wheel. For now: its record and the event that publishes a prize.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

namespace ZolvoSauce {

struct SpinWheelReward {
  std::string name;
  int amount = 0;
  std::shared_ptr<eng::Sprite> icon;
  static void Register(eng::TypeRegistry& r);
};

class SpinWheel : public eng::Behaviour {
 public:
  eng::Event<SpinWheelReward> OnSpinFinished;
  static void Register(eng::TypeRegistry& r);
};

}  // namespace ZolvoSauce
