#pragma once
// Answers the consent screen the way a player would, by pressing its
// buttons: accept everything; switch analytics off and confirm on the
// fourth panel; or read more and save the choices before playing.
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace app {

enum class ConsentPolicy { Accept, AnalyticsOff, Settings };

// "accept", "analytics-off" or "settings"; false for anything else.
bool ParseConsentPolicy(const std::string& s, ConsentPolicy& out);

class ConsentBot {
 public:
  ConsentBot(eng::Engine& engine, ConsentPolicy policy) : engine_(engine), policy_(policy) {}
  // Before each frame; true while the consent screen is up (the game waits).
  bool BeforeFrame();

 private:
  void Press(const std::string& path);
  // The consent screen if it is up; looked up by path again only after the
  // hierarchy changed, not every frame.
  eng::GameObject* Screen();
  eng::Engine& engine_;
  eng::Ref<eng::GameObject> screen_;
  uint64_t screenAt_ = ~0ull;
  ConsentPolicy policy_;
  bool saved_ = false;
  int wait_ = 0;
};

}  // namespace app
