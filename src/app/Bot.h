#pragma once
// The automatic player. Called once a frame before Engine::Frame, it queues
// pointer events as a person would: presses the tap-to-play panel, touches
// the pan, holds the finger in hold-to-draw mode, and in finger-drawing mode
// drags along the screen projection of the current line just ahead of the
// rider, lifting the finger between lines; after baking it taps to flip.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class SplineRiderControll;

namespace app {

class Bot {
 public:
  explicit Bot(eng::Engine& engine);
  void BeforeFrame();

  // Painting finished: the level reached phase 1 (baking) at least once.
  bool reachedPhaseOne() const { return phaseOneFrame_ >= 0; }
  int phaseOneFrame() const { return phaseOneFrame_; }
  // No progress for a long while.
  bool stuck() const { return stuckFrames_ > kStuckFrames; }
  int frames() const { return frames_; }

  static constexpr int kStuckFrames = 900;

 private:
  void Down(eng::vec2 at);
  void Move(eng::vec2 at);
  void Up();
  SplineRiderControll* Rider() const;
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
};

}  // namespace app
