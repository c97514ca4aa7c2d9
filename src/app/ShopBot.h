#pragma once
// The bot's visit to the shop before a level starts, as a player would make
// it: press the menu's shop button, unlock a random pen of the first page for
// stars when it can pay for one, press the new pen's slot and close the shop.
// The next level then paints with that pen. One visit per level.
#include <string>

#include "platform/core/Engine.h"

namespace ZolvoSauce {
class Shop;
}

namespace app {

class ShopBot {
 public:
  explicit ShopBot(eng::Engine& engine) : engine_(engine) {}
  // Before each frame; true while the bot is in the shop (the painter waits).
  bool BeforeFrame();

  // Frames between presses: a player looks before tapping.
  static constexpr int kPressGap = 20;

 private:
  enum class Step { Open, Unlock, Unlocking, Select, Close, Done };
  void Press(const std::string& path);
  void Finish(const std::string& why);

  eng::Engine& engine_;
  Step step_ = Step::Open;
  int wait_ = 0;
  int frames_ = 0;
};

}  // namespace app
