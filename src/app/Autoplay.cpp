#include "app/Autoplay.h"

#include "game/GameManager.h"
#include "game/TheWorld.h"
#include "platform/core/Log.h"

namespace app {

namespace {
// The flip lands and the camera pulls back before the level is left.
constexpr int kSettleFrames = 90;
}  // namespace

Autoplay::Autoplay(eng::Engine& engine, int levels, bool careless, ConsentPolicy consent)
    : engine_(engine), levels_(levels), careless_(careless), consent_(engine, consent) {
  GameManager::OnLevelFinishedHandler.Add(this, [this] { OnLevelFinished(); });
}

Autoplay::~Autoplay() { GameManager::OnLevelFinishedHandler.Remove(this); }

void Autoplay::OnLevelFinished() {
  ++completed_;
  eng::Log::Info("autoplay: level " + std::to_string(completed_) + " of " + std::to_string(levels_) +
                 " completed");
  settleFrames_ = 0;
}

namespace {
bool InStackingWorld(GameManager& gm) {
  eng::GameObject* w = gm.GetCurrentWorld();
  TheWorld* world = w ? w->GetComponent<TheWorld>() : nullptr;
  return gm.syrupLevelActive || (world && world->syrupLevel);
}
}  // namespace

void Autoplay::LeaveLevel() {
  GameManager* gm = GameManager::_Ins();
  if (!gm) return;
  if (InStackingWorld(*gm)) {
    gm->RestartLevel();  // the stacking level ends with a reload
  } else {
    // A painted bonus level has filled its bar: its stars are due.
    if (gm->bonusLevel)
      if (GameDataClass* data = gm->gameData.get()) data->BonusLevel(1);
    gm->StartPhaseThree();
  }
  bot_.reset();
}

void Autoplay::BeforeFrame() {
  if (stuck_ || engine_.quitRequested()) return;
  if (consent_.BeforeFrame()) return;  // the consent screen comes first
  GameManager* gm = GameManager::_Ins();
  if (!gm) return;
  if (gm != level_ || !bot_) {  // a new scene or world: a fresh bot
    bot_ = std::make_unique<Bot>(engine_, careless_);
    level_ = gm;
    settleFrames_ = -1;
    world_ = gm->GetCurrentWorld();
  }
  if (gm->GetCurrentWorld() != world_) {
    world_ = gm->GetCurrentWorld();
    bot_ = std::make_unique<Bot>(engine_, careless_);
  }
  // Levels without a flip end on their own screens once there is nothing to paint.
  if (settleFrames_ < 0 && (InStackingWorld(*gm) || (gm->bonusLevel && gm->GamePhase() >= 1)))
    settleFrames_ = 0;
  if (settleFrames_ >= 0 && ++settleFrames_ > kSettleFrames) {
    settleFrames_ = -1;
    if (done()) {
      engine_.Quit();
      return;
    }
    LeaveLevel();
    return;
  }
  if (settleFrames_ >= 0) return;
  bot_->BeforeFrame();
  if (bot_->stuck()) {
    stuck_ = true;
    eng::Log::Error("autoplay: stuck after " + std::to_string(bot_->frames()) +
                    " frames without progress in level " + std::to_string(completed_ + 1));
    engine_.Quit();
  }
}

}  // namespace app
