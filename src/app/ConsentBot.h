#pragma once
// Answers the consent screen the way a player would, by pressing its
// buttons: accept everything; switch analytics off and confirm on the
// fourth panel; or read more and save the choices before playing.
#include <string>

#include "platform/core/Engine.h"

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
  eng::Engine& engine_;
  ConsentPolicy policy_;
  bool saved_ = false;
  int wait_ = 0;
};

}  // namespace app
