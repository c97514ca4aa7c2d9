#pragma once
// The automatic player. Called once a frame before Engine::Frame, it queues
// pointer events as a person would: presses the tap-to-play panel, touches
// the pan, holds the finger in hold-to-draw mode, and in finger-drawing mode
// drags along the screen projection of the current line just ahead of the
// rider, lifting the finger between lines; after baking it taps to flip.
// Like a person it lifts the finger while an obstacle is about to cross the
// dispenser's way (unless careless) and after every hit, which blocks the
// rider until the finger is lifted.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class SplineRiderControll;

namespace app {

class Bot {
 public:
  explicit Bot(eng::Engine& engine, bool careless = false);
  void BeforeFrame();

  // Painting finished: the level reached phase 1 (baking) at least once.
  bool reachedPhaseOne() const { return phaseOneFrame_ >= 0; }
  int phaseOneFrame() const { return phaseOneFrame_; }
  // No progress for a long while.
  bool stuck() const { return stuckFrames_ > kStuckFrames; }
  int frames() const { return frames_; }

  static constexpr int kStuckFrames = 900;
  // A careful bot that has waited this long paints on anyway (a chaser may
  // never leave the way).
  static constexpr int kMaxWaitFrames = 150;

 private:
  void Down(eng::vec2 at);
  void Move(eng::vec2 at);
  void Up();
  SplineRiderControll* Rider() const;
  // An "Enemy" collider on the current line just behind or ahead of the rider.
  bool ObstacleAhead(const SplineRiderControll& rider) const;
  std::string PathOf(const eng::GameObject* g) const;

  eng::Engine& engine_;
  bool held_ = false;
  eng::vec2 at_{0.0f};
  int frames_ = 0;
  int phaseOneFrame_ = -1;
  int stuckFrames_ = 0;
  float lastProgress_ = -1;
  int lastPress_ = -1000;
  bool flipTapped_ = false;
  float fingerAt_ = 0;  // the finger's distance along the current line
  bool careless_;
  int waitFrames_ = 0;     // frames spent waiting for the way to clear
  int stalledFrames_ = 0;  // frames the finger has stood at its greatest lead
  static constexpr int kStalledFrames = 20;
};

}  // namespace app
