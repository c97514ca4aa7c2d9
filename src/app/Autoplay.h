#pragma once
// Plays whole levels as a person would: the consent screen is answered
// first, the painter paints and flips, then
// the screen player takes the way on that the screens offer, under its
// video policy, through bonus and stacking levels too. With shop visits, the
// bot looks into the shop before each level starts.
#include <memory>

#include "app/Bot.h"
#include "app/ConsentBot.h"
#include "app/ScreenBot.h"
#include "app/ShopBot.h"
#include "platform/core/Engine.h"

namespace app {

class Autoplay {
 public:
  // A careless bot never waits for obstacles (to exercise the hits).
  Autoplay(eng::Engine& engine, int levels, VideoPolicy policy = VideoPolicy::Decline,
           ConsentPolicy consent = ConsentPolicy::Accept, bool careless = false, bool shopVisits = false,
           ColourPolicy colours = ColourPolicy::Design);
  ~Autoplay();
  // Before each frame: drives the bot, and ends the run when done or stuck.
  void BeforeFrame();

  int completed() const { return completed_; }
  bool done() const { return completed_ >= levels_ && left_; }
  bool stuck() const { return stuck_; }

  // Frames a screen may stay up without the level moving on.
  static constexpr int kScreenStuckFrames = 3600;

 private:
  void OnLevelFinished();
  void OnPhaseThreeStarted();
  void Stuck(const std::string& why);

  eng::Engine& engine_;
  int levels_;
  VideoPolicy policy_;
  bool careless_;
  bool shopVisits_;
  ColourPolicy colours_;
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<ScreenBot> screens_;
  std::unique_ptr<ShopBot> shop_;  // with shop visits: the visit before the level starts
  ConsentBot consent_;
  const void* level_ = nullptr;  // the game manager the bot plays for
  const void* world_ = nullptr;  // and its current world
  int completed_ = 0;
  bool left_ = false;     // the last completed level has been left
  int screenFrames_ = 0;  // frames spent on the screens of this world
  bool stuck_ = false;
};

}  // namespace app
