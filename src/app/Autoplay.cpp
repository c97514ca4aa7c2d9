/*
 * Plays a set number of levels by offering each frame to its helpers in turn: consent, screens,
 * the shop if asked for, then the painting bot. A helper that reports true takes the frame and the
 * later ones wait. Helpers other than consent are rebuilt when the game manager or its world
 * changes. Game events count finished levels and note when one is left; the engine is told to quit
 * once the last is left or a helper is stuck.
 */
#include "app/Autoplay.h"

#include "game/GameManager.h"
#include "platform/core/Log.h"

namespace app {

Autoplay::Autoplay(eng::Engine& engine, int levels, VideoPolicy policy, ConsentPolicy consent, bool careless,
                   bool shopVisits, ColourPolicy colours)
    : engine_(engine),
      levels_(levels),
      policy_(policy),
      careless_(careless),
      shopVisits_(shopVisits),
      colours_(colours),
      consent_(engine, consent) {
  GameManager::OnLevelFinishedHandler.Add(this, [this] { OnLevelFinished(); });
  GameManager::OnPhaseThreeStartedHandler.Add(this, [this] { OnPhaseThreeStarted(); });
}

Autoplay::~Autoplay() {
  // The handlers belong to the class GameManager, not to one instance, and their callbacks hold
  // this object's pointer, so they must go before it does.
  GameManager::OnLevelFinishedHandler.Remove(this);
  GameManager::OnPhaseThreeStartedHandler.Remove(this);
}

void Autoplay::OnLevelFinished() {
  ++completed_;
  // Finishing is not enough for done(): the level must also be left, by a phase-three start or a
  // scene change.
  left_ = false;
  eng::Log::Info("autoplay: level " + std::to_string(completed_) + " of " + std::to_string(levels_) +
                 " completed");
}

void Autoplay::OnPhaseThreeStarted() { left_ = true; }

void Autoplay::Stuck(const std::string& why) {
  stuck_ = true;
  eng::Log::Error("autoplay: stuck " + why + " in level " + std::to_string(completed_ + 1));
  engine_.Quit();
}

void Autoplay::BeforeFrame() {
  if (stuck_ || engine_.quitRequested()) return;
  if (consent_.BeforeFrame()) return;  // the consent screen comes first
  GameManager* gm = GameManager::_Ins();
  if (!gm) return;
  const bool newScene = gm != level_;
  if (newScene || gm->GetCurrentWorld() != world_ || !bot_) {
    // A scene reload leaves a level as well as a phase-three start does.
    if (newScene && level_) left_ = true;
    level_ = gm;
    world_ = gm->GetCurrentWorld();
    bot_ = std::make_unique<Bot>(engine_, careless_, colours_);
    screens_ = std::make_unique<ScreenBot>(engine_, policy_);
    if (shopVisits_) shop_ = std::make_unique<ShopBot>(engine_);
    screenFrames_ = 0;
  }
  // Checked after the scene test above, so a reload that leaves the last level ends the run in the
  // same frame.
  if (done()) {
    engine_.Quit();
    return;
  }
  if (screens_->BeforeFrame()) {
    // Adds up all screen frames in this world, not just consecutive ones; frame 3601 is the one
    // that gives up.
    if (++screenFrames_ > kScreenStuckFrames)
      Stuck("on a screen after " + std::to_string(screenFrames_) + " frames (last press: " +
            (screens_->lastPressed().empty() ? std::string("none") : screens_->lastPressed()) + ")");
    return;
  }
  if (shop_ && shop_->BeforeFrame()) return;
  bot_->BeforeFrame();
  if (bot_->stuck()) Stuck("after " + std::to_string(bot_->frames()) + " frames without progress");
}

}  // namespace app
