#include "collections/Shop.h"

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace ZolvoSauce {

void ShopItemData::Register(eng::TypeRegistry& r) {
  r.Record<ShopItemData>("ShopItemData")
      .field("itemName", &ShopItemData::itemName)
      .field("itemPrice", &ShopItemData::itemPrice)
      .field("itemIcon", &ShopItemData::itemIcon);
}

bool Shop::IsUnlocked(int itemId, int pageId) const {
  if (pageId < 0 || pageId >= static_cast<int>(pages.size())) return false;
  const auto& items = pages[static_cast<size_t>(pageId)].pageItems;
  if (itemId < 0 || itemId >= static_cast<int>(items.size())) return false;
  return eng::Engine::Current().store().HasKey("shopItem_" + items[static_cast<size_t>(itemId)].itemName);
}

int Shop::LockedItemsCount(int pageId) const {
  if (pageId < 0 || pageId >= static_cast<int>(pages.size())) return 0;
  int locked = 0;
  const int n = static_cast<int>(pages[static_cast<size_t>(pageId)].pageItems.size());
  for (int i = 0; i < n; ++i)
    if (!IsUnlocked(i, pageId)) ++locked;
  return locked;
}

bool Shop::GetIdsByName(const std::string& itemName, int& itemId, int& pageId) const {
  for (size_t p = 0; p < pages.size(); ++p)
    for (size_t i = 0; i < pages[p].pageItems.size(); ++i)
      if (pages[p].pageItems[i].itemName == itemName) {
        itemId = static_cast<int>(i);
        pageId = static_cast<int>(p);
        return true;
      }
  itemId = pageId = -1;
  return false;
}

void Shop::UnlockItem(int itemId, int pageId) {
  if (pageId < 0 || pageId >= static_cast<int>(pages.size())) return;
  const auto& items = pages[static_cast<size_t>(pageId)].pageItems;
  if (itemId < 0 || itemId >= static_cast<int>(items.size())) return;
  eng::Engine::Current().store().SetInt("shopItem_" + items[static_cast<size_t>(itemId)].itemName, 1);
}

bool Shop::InstaUnlockRandomItem(int pageId) {
  if (pageId < 0 || pageId >= static_cast<int>(pages.size())) return false;
  std::vector<int> locked;
  const int n = static_cast<int>(pages[static_cast<size_t>(pageId)].pageItems.size());
  for (int i = 0; i < n; ++i)
    if (!IsUnlocked(i, pageId)) locked.push_back(i);
  if (locked.empty()) return false;
  UnlockItem(
      locked[static_cast<size_t>(eng::Engine::Current().random().Range(0, static_cast<int>(locked.size())))],
      pageId);
  return true;
}

void Shop::Register(eng::TypeRegistry& r) {
  r.Record<Page>("ShopPage").field("pageItems", &Page::pageItems);
  r.Component<Shop>("Shop").field("pages", &Shop::pages);
}

}  // namespace ZolvoSauce
