/*
 * Polls the ad network every frame and mirrors its state in the card, countdown, close button and
 * banner. Update and CloseAd both go through Show, which freezes game time while an ad is up and
 * then restores the earlier scale. OnDestroy restores it too if the ad is still showing.
 */
#include "services/AdCard.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {
eng::AdNetwork& Network() { return *eng::ServiceSet::Get().ads; }
}  // namespace

void AdCard::Start() {
  if (eng::Button* b = closeButton.get()) Listen(b->clicked, &AdCard::CloseAd);
  if (eng::GameObject* c = card.get()) c->SetActive(false);
  if (eng::GameObject* b = banner.get()) b->SetActive(false);
}

void AdCard::Update() {
  eng::AdNetwork& n = Network();
  // Unscaled time, because the card sets the time scale to zero and the ad must still run down.
  n.Tick(time().unscaledDeltaTime());
  const auto& ad = n.showing();
  Show(ad.has_value());
  if (eng::GameObject* b = banner.get())
    if (b->activeSelf() != n.bannerShown()) b->SetActive(n.bannerShown());
  if (!ad) return;
  const float left = ad->duration - ad->elapsed;
  // Rounded up, so 2.3 seconds left reads 3.
  if (eng::Text* t = countdown.get())
    t->text = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
  if (eng::Button* b = closeButton.get())
    if (b->gameObject()->activeSelf() != ad->canClose()) b->gameObject()->SetActive(ad->canClose());
}

void AdCard::CloseAd() {
  // The card goes before the outcome: a reward may load the next scene.
  if (!Network().showing() || !Network().showing()->canClose()) return;
  Show(false);
  Network().Close();
}

void AdCard::OnDestroy() {
  // A scene load during an ad must not leave the game frozen.
  if (shown_) time().timeScale(timeScaleBefore_);
}

void AdCard::Show(bool on) {
  // Update calls this every frame; without the check, a second call would save the zero scale as
  // the one to restore.
  if (on == shown_) return;
  shown_ = on;
  if (on) {
    timeScaleBefore_ = time().timeScale();
    time().timeScale(0);
  } else {
    time().timeScale(timeScaleBefore_);
  }
  if (eng::GameObject* c = card.get()) c->SetActive(on);
}

void AdCard::Register(eng::TypeRegistry& r) {
  r.Component<AdCard>("AdCard")
      .field("card", &AdCard::card)
      .field("countdown", &AdCard::countdown)
      .field("closeButton", &AdCard::closeButton)
      .field("banner", &AdCard::banner)
      .method("CloseAd", &AdCard::CloseAd);
}
