#include "app/ScreenBot.h"

#include "collections/ChestRoom.h"
#include "collections/SelectRewardModel.h"
#include "collections/SpinWheelScreen.h"
#include "game/GameManager.h"
#include "phases/DelayAnimationStart.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/AdCard.h"
#include "ui/UIControll.h"

namespace app {

namespace {
std::string PathOf(const eng::GameObject* g) {
  std::string path;
  for (; g; g = g->parent()) path = path.empty() ? g->name : g->name + "/" + path;
  return path;
}
bool Shown(const eng::Ref<eng::GameObject>& g) { return g && g->activeInHierarchy(); }
// The button under a group of an offer (the group itself, or its first button).
eng::GameObject* ButtonIn(eng::GameObject* group) {
  if (!group || !group->activeInHierarchy()) return nullptr;
  if (group->GetComponent<eng::Button>()) return group;
  auto buttons = group->GetComponentsInChildren<eng::Button>();
  return buttons.empty() ? nullptr : buttons.front()->gameObject();
}
}  // namespace

bool ParseVideoPolicy(const std::string& text, VideoPolicy& out) {
  if (text == "take") {
    out = VideoPolicy::Take;
  } else if (text == "decline") {
    out = VideoPolicy::Decline;
  } else {
    return false;
  }
  return true;
}

bool ScreenBot::Press(const eng::GameObject* button) {
  if (!button || !button->activeInHierarchy()) return false;
  eng::InputEvent e;
  e.type = eng::InputEvent::Type::Press;
  e.path = PathOf(button);
  engine_.input().Queue(e);
  lastPressed_ = e.path;
  eng::Log::Info("autoplay: pressed " + e.path);
  seenFrames_ = 0;
  return true;
}

bool ScreenBot::PressIfShown(const eng::Ref<eng::GameObject>& button) {
  return Shown(button) && Press(button.get());
}

bool ScreenBot::RewardItems(UIControll& ui) {
  eng::GameObject* screen = ui.rewardItemsCanvas.get();
  auto* model = screen ? screen->GetComponent<SelectRewardModel>() : nullptr;
  if (!model) return false;
  if (policy_ == VideoPolicy::Take)
    for (size_t offer : {size_t{2}, size_t{3}})
      if (Press(ButtonIn(model->rewardItems[offer].get()))) return true;
  // The welcome gift costs nothing: a person takes it.
  return PressIfShown(model->useItButtonLvl4) || PressIfShown(model->loseButton) ||
         PressIfShown(model->closeCanvasButton);
}

bool ScreenBot::Bonus(UIControll& ui) {
  if (policy_ == VideoPolicy::Take && PressIfShown(ui.levelFinished5XButton)) return true;
  return PressIfShown(ui.bonusCanvasNoThanksButton) || PressIfShown(ui.bonusCanvasContinueButton);
}

bool ScreenBot::LevelFinish(UIControll& ui) {
  // Whoever takes offers watches the bar fill first: the doubling comes after it.
  if (policy_ == VideoPolicy::Take) {
    if (ui.oldJuice < ui.newJuice) barStill_ = 0;
    if (++barStill_ < kReadFrames) return false;
  }
  if (policy_ == VideoPolicy::Take && !doubled_ && PressIfShown(ui.doubleJuiceButton)) {
    doubled_ = true;
    return true;
  }
  // Keys to spend come first: after a doubling the continue button shows beside the chests'.
  return PressIfShown(ui.levelFinishCanvasOpenChestRoomButton) ||
         PressIfShown(ui.levelFInishedNoRewardContinueButton);
}

bool ScreenBot::ChestRoom(UIControll&) {
  GameManager* gm = GameManager::_Ins();
  ZolvoSauce::ChestRoom* room = gm ? gm->chestRoomRef.get() : nullptr;
  if (!room) return false;
  if (room->keys() > 0) {
    const auto& open = room->openChests();
    for (const auto& chest : room->chestButtons())
      if (chest && std::find(open.begin(), open.end(), chest->id) == open.end())
        return Press(chest->gameObject());
  }
  // The offer comes a moment after the last chest opens: read it first.
  if (!Shown(room->getMoreKeysBtn) && !Shown(room->closeBtn)) {
    offerFrames_ = 0;
    return false;
  }
  if (++offerFrames_ < kReadFrames) return false;
  offerFrames_ = 0;
  if (policy_ == VideoPolicy::Take && PressIfShown(room->getMoreKeysBtn)) return true;
  return PressIfShown(room->declineMoreKeysBtn) || PressIfShown(room->closeBtn);
}

bool ScreenBot::Wheel(ZolvoSauce::SpinWheelScreen& screen) {
  if (!screen.gameObject()->activeInHierarchy()) return PressIfShown(screen.openButton);
  return PressIfShown(screen.spinButton) || PressIfShown(screen.closeButton);
}

void ScreenBot::Pointer(bool down) {
  eng::InputEvent e;
  e.type = down ? eng::InputEvent::Type::PointerDown : eng::InputEvent::Type::PointerUp;
  // Mid-screen, clear of the order panel: the pour reads the finger anywhere.
  const eng::vec2 size = engine_.input().screenSize();
  e.position = {size.x * 0.5f, size.y * 0.5f};
  engine_.input().Queue(e);
  pouring_ = down;
  eng::Log::Info(down ? "autoplay: holding to pour" : "autoplay: poured");
}

bool ScreenBot::Stacking(UIControll& ui) {
  // Once the pour is done the continue button comes up, or, with the welcome
  // pan, the gift alone.
  if (!pour_) pour_ = engine_.scene().FindObjectOfType<DelayAnimationStart>(true);
  const DelayAnimationStart* pour = pour_.get();
  if (!Shown(ui.syrupCanvas) && !(pour && pour->finished)) {
    const eng::Text* prompt = ui.syrupHoldTOPourText.get();
    if (!pouring_ && prompt && prompt->gameObject()->activeInHierarchy()) Pointer(true);
    seenFrames_ = 0;
    return true;
  }
  if (pouring_) Pointer(false);
  if (++seenFrames_ < kReadFrames) return true;
  // The gift is free: a person opens it before going on.
  if (PressIfShown(ui.orderProgressionOpenGiftButton)) return true;
  PressIfShown(ui.orderProgressionContinueButton);
  return true;
}

ZolvoSauce::SpinWheelScreen* ScreenBot::WheelScreen(ZolvoSauce::SpinWheel* wheel) {
  if (!wheel) return nullptr;
  if (wheel != wheel_.get() || eng::GameObject::hierarchyChanges() != wheelChanges_) {
    wheel_ = wheel;
    wheelScreen_ = wheel->gameObject()->GetComponentInParent<ZolvoSauce::SpinWheelScreen>();
    wheelChanges_ = eng::GameObject::hierarchyChanges();
  }
  return wheelScreen_.get();
}

bool ScreenBot::BeforeFrame() {
  // An ad on screen: wait for it, and close its card once it may be closed.
  if (const auto& ads = eng::ServiceSet::Get().ads; ads && ads->showing()) {
    if (ads->showing()->canClose() && ++seenFrames_ >= kReadFrames)
      if (AdCard* card = engine_.scene().FindObjectOfType<AdCard>()) {
        eng::Button* close = card->closeButton.get();
        if (close) Press(close->gameObject());
      }
    return true;
  }
  GameManager* gm = GameManager::_Ins();
  UIControll* ui = gm ? gm->uIControll.get() : nullptr;
  if (!ui) return false;
  // The topmost screen first: the reward screen opens over the level-finish screen.
  enum class Screen { None, RewardItems, ChestRoom, Wheel, Bonus, LevelFinish } screen = Screen::None;
  // The wheel is offered on the main menu, before the level starts.
  ZolvoSauce::SpinWheel* wheel = gm->wheelRef.get();
  ZolvoSauce::SpinWheelScreen* wheelScreen = WheelScreen(wheel);
  if (Shown(ui->rewardItemsCanvas))
    screen = Screen::RewardItems;
  else if (Shown(ui->chestRoomCanvas))
    screen = Screen::ChestRoom;
  else if (wheelScreen && !gm->gameStarted &&
           (wheelScreen->gameObject()->activeInHierarchy() || Shown(wheelScreen->openButton)))
    screen = Screen::Wheel;
  else if (Shown(ui->bonusCanvas))
    screen = Screen::Bonus;
  else if (Shown(ui->levelFinishedCanvas))
    screen = Screen::LevelFinish;
  if (screen == Screen::None && gm->syrupLevelActive) return Stacking(*ui);
  if (screen == Screen::None) {
    seenFrames_ = 0;
    return false;
  }
  if (++seenFrames_ < kReadFrames) return true;
  switch (screen) {
    case Screen::RewardItems:
      RewardItems(*ui);
      break;
    case Screen::ChestRoom:
      ChestRoom(*ui);
      break;
    case Screen::Wheel:
      Wheel(*wheelScreen);
      break;
    case Screen::Bonus:
      Bonus(*ui);
      break;
    case Screen::LevelFinish:
      LevelFinish(*ui);
      break;
    case Screen::None:
      break;
  }
  return true;
}

}  // namespace app
