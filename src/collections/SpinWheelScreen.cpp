/*
 * Keeps the wheel's buttons in step with a spin: Spun hides them when it starts, and the wheel's
 * OnSpinFinished brings back the close button. While the wheel turns, Close does nothing.
 */
#include "collections/SpinWheelScreen.h"

#include "game/SetActive.h"

namespace ZolvoSauce {

void SpinWheelScreen::Awake() {
  if ((subscribed_ = wheel.get())) subscribed_->OnSpinFinished.Add(this, &SpinWheelScreen::PrizeIn);
}

// Unsubscribes only if the reference still gives the wheel subscribed to in Awake; the stored
// pointer is compared, not followed.
void SpinWheelScreen::OnDestroy() {
  if (SpinWheel* w = wheel.get(); w && w == subscribed_)
    w->OnSpinFinished.Remove(this, &SpinWheelScreen::PrizeIn);
}

void SpinWheelScreen::Open() {
  gameObject()->SetActive(true);
  // The wheel may still be turning when the screen is opened, so both buttons stay hidden then.
  const bool turning = wheel && wheel->spinning();
  SetActive(spinButton, !turning);
  SetActive(closeButton, !turning);
}

void SpinWheelScreen::Close() {
  if (wheel && wheel->spinning()) return;
  gameObject()->SetActive(false);
}

void SpinWheelScreen::Spun() {
  SetActive(openButton, false);
  SetActive(spinButton, false);
  SetActive(closeButton, false);
}

void SpinWheelScreen::PrizeIn(SpinWheelReward) { SetActive(closeButton, true); }

void SpinWheelScreen::Register(eng::TypeRegistry& r) {
  r.Component<SpinWheelScreen>("SpinWheelScreen")
      .field("wheel", &SpinWheelScreen::wheel)
      .field("openButton", &SpinWheelScreen::openButton)
      .field("spinButton", &SpinWheelScreen::spinButton)
      .field("closeButton", &SpinWheelScreen::closeButton)
      .method("Open", &SpinWheelScreen::Open)
      .method("Close", &SpinWheelScreen::Close)
      .method("Spun", &SpinWheelScreen::Spun);
}

}  // namespace ZolvoSauce
