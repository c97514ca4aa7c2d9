/*
 * Walks through one shop visit as a state machine that takes at most one step per frame. Presses
 * only queue input events, so each later step reads the shop's own state to learn what came of
 * them. The game objects are looked up again on every call, and the visit ends if one is missing
 * or the level has started. Done is final: another visit needs a new ShopBot.
 */
#include "app/ShopBot.h"

#include "collections/Shop.h"
#include "collections/ShopScreen.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/PagedScrollView.h"

namespace app {

namespace {
// These paths must match the object names in the scene. Without the screen the visit ends at once;
// without the menu button it waits until the frame limit.
constexpr const char* kMenuButton = "HUD/MenuIcons/ShopButton";
constexpr const char* kScreen = "HUD/ShopScreen";
constexpr const char* kFirstPage = "HUD/ShopScreen/ShopCanvas/Panel/Pages/Content/Page0";
constexpr const char* kClose = "HUD/ShopScreen/ShopCanvas/Panel/CloseButton";
// A visit that takes longer than this has gone wrong; the level goes on.
constexpr int kGiveUpFrames = 1200;
}  // namespace

void ShopBot::Press(const std::string& path) {
  eng::InputEvent e;
  e.type = eng::InputEvent::Type::Press;
  e.path = path;
  engine_.input().Queue(e);
  eng::Log::Info("autoplay: pressed " + path);
  // The next 20 calls only count down; the one after them acts.
  wait_ = kPressGap;
}

void ShopBot::Finish(const std::string& why) {
  eng::Log::Info("autoplay: shop visit ends: " + why);
  step_ = Step::Done;
}

bool ShopBot::BeforeFrame() {
  if (step_ == Step::Done) return false;
  GameManager* gm = GameManager::_Ins();
  ZolvoSauce::Shop* shop = gm ? gm->shopRef.get() : nullptr;
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  eng::GameObject* screenObject = engine_.scene().Find(kScreen);
  auto* screen = screenObject ? screenObject->GetComponent<ZolvoSauce::ShopScreen>() : nullptr;
  if (!gm || !shop || !data || !screen || gm->gameStarted) {
    step_ = Step::Done;
    return false;
  }
  // Counted before the pause check, so pauses use up the limit too. The shop is closed directly,
  // without relying on a button press.
  if (++frames_ > kGiveUpFrames) {
    screen->CloseShop();
    Finish("it took too long");
    return false;
  }
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  switch (step_) {
    case Step::Open: {
      eng::GameObject* button = engine_.scene().Find(kMenuButton);
      if (!button || !button->activeInHierarchy()) return true;  // the menu is still coming in
      Press(kMenuButton);
      step_ = Step::Unlock;
      return true;
    }
    case Step::Unlock: {
      if (!screen->IsOpen()) return true;
      eng::PagedScrollView* pages = shop->scrollRect.get();
      // The press below names a button on Page0, so that page is brought up first.
      if (pages && pages->CurrentPage() != 0) {
        pages->GoToScreen(0, true);
        return true;
      }
      const int price = shop->shopPages.empty() ? 0 : shop->shopPages[0].unlockRandomPrice;
      // Stars equal to the price are enough. With nothing locked or too few stars, the visit goes
      // straight to closing.
      if (shop->LockedItemsCount(0) == 0 || data->StarsCount() < price) {
        step_ = Step::Close;
        return true;
      }
      Press(std::string(kFirstPage) + "/UnlockCoinsButton");
      step_ = Step::Unlocking;
      return true;
    }
    case Step::Unlocking:
      if (shop->inRandomBuyProcess()) return true;
      // The random choice shows up as the shop's selection; its slot is pressed only if it is on
      // the first page and really unlocked.
      step_ = shop->selectedItemPageId() == 0 && shop->IsItemUnlocked(shop->selectedItemId(), 0)
                  ? Step::Select
                  : Step::Close;
      return true;
    case Step::Select:
      Press(std::string(kFirstPage) + "/Slots/Slot" + std::to_string(shop->selectedItemId()));
      step_ = Step::Close;
      return true;
    case Step::Close:
      Press(kClose);
      // This frame still counts as in the shop; the next call returns false.
      step_ = Step::Done;
      eng::Log::Info("autoplay: leaves the shop with the pen " + data->ChosenItem());
      return true;
    case Step::Done:
      break;
  }
  return false;
}

}  // namespace app
