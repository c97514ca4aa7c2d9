#pragma once
// What the player sees of the ad network: a full-screen card while an ad is
// on screen (the game stands still behind it, a countdown, then a close
// button) and the banner strip at the bottom once it is displayed. It also
// advances the ad on screen with real time, so an ad ends even while the
// game time is frozen.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class AdCard : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> card;
  eng::Ref<eng::Text> countdown;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::GameObject> banner;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The close button: ends the ad once its time is up.
  void CloseAd();

  static void Register(eng::TypeRegistry& r);

 private:
  void Show(bool on);
  bool shown_ = false;
  float timeScaleBefore_ = 1;
};
