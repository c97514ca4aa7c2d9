#pragma once
// The daily wheel's screen: opened from its menu button, closed by its close
// button once the prize is in. A spin takes the day's turn, so the menu
// button goes away with it; the cooldown brings it back after the next 20:00.
#include "collections/SpinWheel.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace ZolvoSauce {

class SpinWheelScreen : public eng::Behaviour {
 public:
  eng::Ref<SpinWheel> wheel;
  eng::Ref<eng::GameObject> openButton;  // on the main menu
  eng::Ref<eng::GameObject> spinButton;
  eng::Ref<eng::GameObject> closeButton;

  void Awake() override;
  void OnDestroy() override;
  void Open();
  void Close();
  // Bound to the spin button beside the wheel's own Spin.
  void Spun();

  static void Register(eng::TypeRegistry& r);

 private:
  void PrizeIn(SpinWheelReward);
  SpinWheel* subscribed_ = nullptr;
};

}  // namespace ZolvoSauce
