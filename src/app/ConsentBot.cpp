/*
 * Walks through the consent panels by queueing one button press at a time. Every frame it looks at
 * which panel is showing and picks the button from that, the policy and whether the choices were
 * saved, so it keeps no record of the panel it came from.
 */
#include "app/ConsentBot.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace app {

namespace {
constexpr const char* kScreen = "ConsentScreen/GDPR";
// Frames between presses: a player reads before tapping.
constexpr int kPressGap = 20;
}  // namespace

bool ParseConsentPolicy(const std::string& s, ConsentPolicy& out) {
  if (s == "accept")
    out = ConsentPolicy::Accept;
  else if (s == "analytics-off")
    out = ConsentPolicy::AnalyticsOff;
  else if (s == "settings")
    out = ConsentPolicy::Settings;
  else
    return false;
  return true;
}

void ConsentBot::Press(const std::string& path) {
  eng::InputEvent e;
  e.type = eng::InputEvent::Type::Press;
  e.path = std::string(kScreen) + "/" + path;
  engine_.input().Queue(e);
  // The next 20 calls with the screen up only count down, so the following press comes on the
  // 21st.
  wait_ = kPressGap;
}

eng::GameObject* ConsentBot::Screen() {
  // A failed lookup is remembered too, until the hierarchy changes again.
  if (eng::GameObject::hierarchyChanges() != screenAt_) {
    screenAt_ = eng::GameObject::hierarchyChanges();
    screen_ = eng::Ref<eng::GameObject>(engine_.scene().Find(kScreen));
  }
  return screen_.get();
}

bool ConsentBot::BeforeFrame() {
  eng::Scene& scene = engine_.scene();
  eng::GameObject* screen = Screen();
  if (!screen || !screen->activeInHierarchy()) return false;
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  auto shown = [&](const char* panel) {
    eng::GameObject* g = scene.Find(std::string(kScreen) + "/" + panel);
    return g && g->activeInHierarchy();
  };
  // Once saved, this turns false for every policy, so the first two panels lead out instead of
  // back into the settings.
  const bool choose = policy_ != ConsentPolicy::Accept && !saved_;
  if (shown("Fourth")) {
    Press("Fourth/UnderstandButton");
  } else if (shown("Third")) {
    eng::GameObject* t = scene.Find(std::string(kScreen) + "/Third/Analytics");
    eng::Toggle* analytics = t ? t->GetComponent<eng::Toggle>() : nullptr;
    // The toggle is pressed only while on; after the gap the panel is looked at again, and if it
    // is now off, Save follows.
    if (policy_ == ConsentPolicy::AnalyticsOff && analytics && analytics->isOn()) {
      Press("Third/Analytics");
    } else {
      saved_ = true;
      Press("Third/SaveButton");
    }
  } else if (shown("Second")) {
    Press(choose ? "Second/MoreInfoButton" : "Second/BackButton");
  } else if (shown("First")) {
    Press(choose ? "First/MoreInfoButton" : "First/PlayButton");
  }
  return true;
}

}  // namespace app
