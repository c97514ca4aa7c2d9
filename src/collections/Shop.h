#pragma once
// The shop of pens and pans. For now: the selection event and the unlock
// operations the game manager calls; the screens come with the shop itself.
#include <string>
#include <vector>

#include "collections/ShopItemData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ZolvoSauce {

class Shop : public eng::Behaviour {
 public:
  struct Page {
    std::vector<ShopItemData> pageItems;
  };
  std::vector<Page> pages;
  eng::Event<ShopSelectionEventData> OnSelectedItemChanged;

  // Unlocks one random locked item of the page; false when none is locked.
  bool InstaUnlockRandomItem(int pageId);
  bool GetIdsByName(const std::string& itemName, int& itemId, int& pageId) const;
  void UnlockItem(int itemId, int pageId);
  int LockedItemsCount(int pageId) const;
  bool IsUnlocked(int itemId, int pageId) const;

  static void Register(eng::TypeRegistry& r);
};

}  // namespace ZolvoSauce
