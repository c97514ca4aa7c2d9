/*
 * Shows and hides the shop by switching one canvas object on and off, so the canvas's active state
 * is the only record of whether the shop is open.
 */
#include "collections/ShopScreen.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "ui/UIControll.h"

namespace ZolvoSauce {

void ShopScreen::OpenShop() {
  eng::GameObject* canvas = shopCanvas.get();
  if (!canvas) return;
  canvas->SetActive(true);
  GameManager* gm = GameManager::_Ins();
  if (UIControll* ui = gm ? gm->uIControll.get() : nullptr) ui->UpdateStarsDisplay();
}

void ShopScreen::CloseShop() {
  if (eng::GameObject* canvas = shopCanvas.get()) canvas->SetActive(false);
}

// False as well when the canvas itself is on but a parent of it is off.
bool ShopScreen::IsOpen() const {
  const eng::GameObject* canvas = shopCanvas.get();
  return canvas && canvas->activeInHierarchy();
}

void ShopScreen::Register(eng::TypeRegistry& r) {
  r.Component<ShopScreen>("ShopScreen")
      .field("shopCanvas", &ShopScreen::shopCanvas)
      .method("OpenShop", &ShopScreen::OpenShop)
      .method("CloseShop", &ShopScreen::CloseShop);
}

}  // namespace ZolvoSauce
