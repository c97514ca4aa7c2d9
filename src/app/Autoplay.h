#pragma once
// Plays whole levels with the bot: paints, flips, then takes the way on to
// the next level that the level-finish screens will offer (until they exist,
// it leaves the level itself), through bonus and stacking levels too.
#include <memory>

#include "app/Bot.h"
#include "app/ConsentBot.h"
#include "platform/core/Engine.h"

namespace app {

class Autoplay {
 public:
  // A careless bot never waits for obstacles (to exercise the hits).
  Autoplay(eng::Engine& engine, int levels, bool careless = false, ConsentPolicy consent = ConsentPolicy::Accept);
  ~Autoplay();
  // Before each frame: drives the bot, and ends the run when done or stuck.
  void BeforeFrame();

  int completed() const { return completed_; }
  bool done() const { return completed_ >= levels_; }
  bool stuck() const { return stuck_; }

 private:
  void OnLevelFinished();
  void LeaveLevel();

  eng::Engine& engine_;
  int levels_;
  bool careless_;
  std::unique_ptr<Bot> bot_;
  ConsentBot consent_;
  const void* level_ = nullptr;  // the game manager the bot plays for
  const void* world_ = nullptr;  // and its current world
  int completed_ = 0;
  int settleFrames_ = -1;  // frames since the level ended, while it settles
  bool stuck_ = false;
};

}  // namespace app
