#pragma once
// Records of the shop: an item as authored, and what a selection tells.
#include <memory>
#include <string>

#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

namespace ZolvoSauce {

struct ShopItemData {
  std::string itemName;  // group digit + model number: "00" first pen, "30" first pan
  int itemPrice = 0;
  std::shared_ptr<eng::Sprite> itemIcon;
  static void Register(eng::TypeRegistry& r);
};

struct ShopSelectionEventData {
  ShopItemData ItemData;
  bool IsUnlocked = false;
};

}  // namespace ZolvoSauce
