#pragma once
// The automatic player on the screens after a level: it waits for each
// screen of the HUD, and presses its buttons by path, as the pointer's
// press would reach them, after a moment to read. Its policy decides the
// offers: take every offered video, or decline every offer and continue.
// In the chest room it opens chests while it has keys; on the main menu it
// spins the daily wheel whenever the wheel is offered.
// In the stacking level it holds to pour once the prompt shows, lets go
// when the pour is done, and continues (or opens the gift first).
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"

class DelayAnimationStart;
class UIControll;
namespace ZolvoSauce {
class SpinWheel;
class SpinWheelScreen;
}  // namespace ZolvoSauce

namespace app {

enum class VideoPolicy { Decline, Take };

class ScreenBot {
 public:
  ScreenBot(eng::Engine& engine, VideoPolicy policy) : engine_(engine), policy_(policy) {}
  // Before each frame; true when a screen is up (the painter should rest).
  bool BeforeFrame();
  // The last button pressed, by path (for the log and tests).
  const std::string& lastPressed() const { return lastPressed_; }

  // How long a person looks at a screen before pressing.
  static constexpr int kReadFrames = 30;

 private:
  bool Press(const eng::GameObject* button);
  bool PressIfShown(const eng::Ref<eng::GameObject>& button);
  bool RewardItems(UIControll& ui);
  bool Bonus(UIControll& ui);
  bool LevelFinish(UIControll& ui);
  bool ChestRoom(UIControll& ui);
  bool Wheel(ZolvoSauce::SpinWheelScreen& screen);
  bool Stacking(UIControll& ui);
  void Pointer(bool down);
  // The screen that holds the wheel, looked up again only when the wheel or
  // a hierarchy changes.
  ZolvoSauce::SpinWheelScreen* WheelScreen(ZolvoSauce::SpinWheel* wheel);

  eng::Engine& engine_;
  VideoPolicy policy_;
  int seenFrames_ = 0;  // frames the current screen has been up
  bool doubled_ = false;
  int barStill_ = 0;                    // frames the reward bar has stood still
  int offerFrames_ = 0;                 // frames the chest room's way on has been up
  bool pouring_ = false;                // the finger is down on the stacking level
  eng::Ref<DelayAnimationStart> pour_;  // the stacking level's pour, found once a scene
  std::string lastPressed_;
  eng::Ref<ZolvoSauce::SpinWheel> wheel_;
  eng::Ref<ZolvoSauce::SpinWheelScreen> wheelScreen_;
  uint64_t wheelChanges_ = 0;
};

// "take" or "decline"; false for anything else.
bool ParseVideoPolicy(const std::string& text, VideoPolicy& out);

}  // namespace app
