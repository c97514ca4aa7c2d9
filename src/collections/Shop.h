#pragma once
// The shop of pens and pans: pages of items in a paged scroll view. The
// player selects an owned item to use it, or unlocks a locked item of the
// visible page at random, for stars or through a video. Ownership is one
// store key per item; every selection is published through
// OnSelectedItemChanged.
#include <array>
#include <string>
#include <vector>

#include "collections/ShopItemData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"
#include "platform/ui/Pointer.h"

namespace eng {
class Image;
class PagedScrollView;
class Text;
}  // namespace eng

namespace ZolvoSauce {

class Shop;

// On an item's slot or on its lock overlay: a click selects the item.
class ShopButton : public eng::Behaviour, public eng::PointerHandler {
 public:
  int ID = 0;
  int PageID = 0;
  eng::Ref<Shop> ShopRef;
  eng::Ref<eng::Image> lockImg;
  eng::Ref<eng::Text> priceText;

  void Init(int itemId, int pageId, Shop* shopRef);
  void SetLocked(bool locked, int price);
  void OnPointerClick(const eng::PointerEventData&) override;
  static void Register(eng::TypeRegistry& r);
};

class ShopButtonInteractableControll : public eng::Behaviour {
 public:
  eng::Ref<eng::Button> shopButton;
  void EnableShopButton();
  void DisableShopButton();
  static void Register(eng::TypeRegistry& r);
};

class Shop : public eng::Behaviour {
 public:
  static constexpr const char* SELECTED_ITEM_PREFS_KEY = "selectedShopItem";
  static constexpr const char* SELECTED_PAN_PREFS_KEY = "selectedShopPan";
  static constexpr int RANDOM_PICK_ITERATIONS = 15;
  static constexpr float RANDOM_PICK_SPEED = 0.1f;

  eng::Ref<eng::PagedScrollView> scrollRect;
  std::vector<ShopPageData> shopPages;
  eng::TemplateRef lockedItemOverlay;  // a lock overlay with a ShopButton, for buy-on-select pages
  eng::TemplateRef selectedItemOverlay;
  std::shared_ptr<eng::Sprite> unlockedItemFrame;
  eng::Event<ShopSelectionEventData> OnSelectedItemChanged;
  std::array<eng::Ref<eng::GameObject>, 2> selectionOverlays;  // by ShopPageType

  void Awake() override;
  void OnEnable() override;

  bool IsItemUnlocked(int itemId, int pageId) const;
  ShopItemData GetItemData(int itemId, int pageId) const;
  void GetIdsByName(const std::string& itemName, int& itemId, int& pageId) const;
  std::string GetNameByIds(int itemId, int pageId) const;
  std::vector<int> GetLockedItemsOnPage(int pageId) const;
  int LockedItemsCount(int pageId) const;
  bool CanAffordItem(int itemId, int pageId) const;
  void SaveItemUnlocked(const ShopItemData& itemData);
  void UnlockItem(int itemId, int pageId);
  // Unlocks a random locked item of the page at once; its index, or -1.
  int InstaUnlockRandomItem(int pageId);
  void SelectItem(int itemId, int pageId, bool invokeEvent);
  void UnlockRandomItem(bool throughAd);
  void BuySelectedItem();
  void BuyItemInternal(const ShopItemData& data);
  void HidePageButtons(int pageId);
  void AddItemImageToFrame(int itemId, int pageId);

  int selectedItemId() const { return _selectedItemId; }
  int selectedItemPageId() const { return _selectedItemPageId; }
  bool inRandomBuyProcess() const { return _inRandomBuyProcess; }

  static void Register(eng::TypeRegistry& r);

 private:
  eng::Sequence BuyRandomSequence(std::vector<int> lockedItemsOnCurrentPage);
  const ShopPageData* Page(int pageId) const;
  const ShopItemData* Item(int itemId, int pageId) const;
  eng::GameObject* Slot(int itemId, int pageId) const;
  int VisiblePage() const;
  int Stars() const;

  int _selectedItemId = -1;
  int _selectedItemPageId = 0;
  bool _inRandomBuyProcess = false;
};

}  // namespace ZolvoSauce
