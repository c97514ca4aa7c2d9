#pragma once
// Records of the shop: an item and a page as authored, and what a selection
// tells.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace ZolvoSauce {

enum class ShopPageType : int { Pipicas = 0, Pans = 1 };

struct ShopItemData {
  std::string itemName;  // group digit + model number: "00" first pen, "30" first pan
  int itemPrice = 0;
  std::shared_ptr<eng::Sprite> itemIcon;
  static void Register(eng::TypeRegistry& r);
};

struct ShopPageData {
  std::vector<ShopItemData> pageItems;
  // Every item shown with its lock and price, selectable while locked; otherwise
  // only owned items are shown and locked slots stay empty.
  bool buyOnSelect = false;
  int unlockRandomPrice = 500;
  eng::Ref<eng::GameObject> itemsContainer;  // one slot a child, in item order
  eng::Ref<eng::Button> buySelectedBtn;
  eng::Ref<eng::GameObject> unlockWithAdBtn;
  eng::Ref<eng::GameObject> unlockWithCoinsBtn;
  ShopPageType pageType = ShopPageType::Pipicas;
  static void Register(eng::TypeRegistry& r);
};

struct ShopSelectionEventData {
  ShopItemData ItemData;
  bool IsUnlocked = false;
};

}  // namespace ZolvoSauce
