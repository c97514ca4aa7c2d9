/*
 * Shows the shop's pages, tracks the selected item and unlocks items for stars or a video. Awake
 * fills the slots from the store, OnEnable restores the chosen pen and pan, and from then on taps
 * and random rolls alike go through SelectItem. Ownership is kept in the key-value store, not in
 * the objects, so unlocking writes there first and the display is then brought into line. An item
 * id is an index into its page's items and also into the children of the page's container, so both
 * must be in the same order.
 */
#include "collections/Shop.h"

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/SetActive.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "ui/UIControll.h"

namespace ZolvoSauce {

namespace {
// Followed by the item's name to form its unlock key. Renaming an item therefore loses its unlock,
// and two items with one name share it.
const char* kItemKey = "shopItem_";

// Puts a UI object over its parent: anchors at the corners, no offsets.
void StretchInto(eng::GameObject& g, eng::GameObject& parent) {
  g.SetParent(&parent, false);
  g.transform().localPosition({0, 0, 0});
  g.transform().localScale({1, 1, 1});
  // Stretch works on a RectTransform, so an object without one gets it here.
  eng::RectTransform* r = g.GetComponent<eng::RectTransform>();
  if (!r) r = g.AddComponent<eng::RectTransform>();
  r->Stretch();
}

}  // namespace

// ---- Records ----

void ShopItemData::Register(eng::TypeRegistry& r) {
  r.Record<ShopItemData>("ShopItemData")
      .field("itemName", &ShopItemData::itemName)
      .field("itemPrice", &ShopItemData::itemPrice)
      .field("itemIcon", &ShopItemData::itemIcon);
}

void ShopPageData::Register(eng::TypeRegistry& r) {
  // The type's number also picks the frame in selectionOverlays, so pages of one type share a
  // selection frame.
  r.Enum<ShopPageType>("ShopPageType", {{"Pipicas", 0}, {"Pans", 1}});
  r.Record<ShopPageData>("ShopPageData")
      .field("pageItems", &ShopPageData::pageItems)
      .field("buyOnSelect", &ShopPageData::buyOnSelect)
      .field("unlockRandomPrice", &ShopPageData::unlockRandomPrice)
      .field("itemsContainer", &ShopPageData::itemsContainer)
      .field("buySelectedBtn", &ShopPageData::buySelectedBtn)
      .field("unlockWithAdBtn", &ShopPageData::unlockWithAdBtn)
      .field("unlockWithCoinsBtn", &ShopPageData::unlockWithCoinsBtn)
      .field("pageType", &ShopPageData::pageType);
}

// ---- ShopButton ----

void ShopButton::Init(int itemId, int pageId, Shop* shopRef) {
  // Ties the button to its place in the shop; until ShopRef is set, a click does nothing.
  ID = itemId;
  PageID = pageId;
  ShopRef = shopRef;
}

void ShopButton::SetLocked(bool locked, int price) {
  // The lock and the price show and hide together. The price is ignored when unlocking, so callers
  // may then pass 0.
  if (eng::Image* i = lockImg.get()) i->enabled(locked);
  if (eng::Text* t = priceText.get()) {
    t->enabled(locked);
    if (locked) t->text = std::to_string(price);
  }
}

void ShopButton::OnPointerClick(const eng::PointerEventData&) {
  // A tap just selects; stars are spent in BuySelectedItem or UnlockRandomItem.
  if (Shop* s = ShopRef.get()) s->SelectItem(ID, PageID, true);
}

void ShopButton::Register(eng::TypeRegistry& r) {
  r.Component<ShopButton>("ShopButton")
      .field("ID", &ShopButton::ID)
      .field("PageID", &ShopButton::PageID)
      .field("lockImg", &ShopButton::lockImg)
      .field("priceText", &ShopButton::priceText);
}

void ShopButtonInteractableControll::EnableShopButton() {
  if (eng::Button* b = shopButton.get()) b->interactable = true;
}
void ShopButtonInteractableControll::DisableShopButton() {
  if (eng::Button* b = shopButton.get()) b->interactable = false;
}

void ShopButtonInteractableControll::Register(eng::TypeRegistry& r) {
  r.Component<ShopButtonInteractableControll>("ShopButtonInteractableControll")
      .field("shopButton", &ShopButtonInteractableControll::shopButton)
      .method("EnableShopButton", &ShopButtonInteractableControll::EnableShopButton)
      .method("DisableShopButton", &ShopButtonInteractableControll::DisableShopButton);
}

// ---- Shop: lookups ----

const ShopPageData* Shop::Page(int pageId) const {
  // Null for an id out of range; Item and Slot build on this, so callers test the pointer rather
  // than the ids. It points into shopPages and lasts only as long as that vector is not resized.
  if (pageId < 0 || pageId >= static_cast<int>(shopPages.size())) return nullptr;
  return &shopPages[static_cast<size_t>(pageId)];
}

const ShopItemData* Shop::Item(int itemId, int pageId) const {
  const ShopPageData* p = Page(pageId);
  if (!p || itemId < 0 || itemId >= static_cast<int>(p->pageItems.size())) return nullptr;
  return &p->pageItems[static_cast<size_t>(itemId)];
}

eng::GameObject* Shop::Slot(int itemId, int pageId) const {
  const ShopPageData* p = Page(pageId);
  eng::GameObject* container = p ? p->itemsContainer.get() : nullptr;
  // Checked against the container's children rather than the items, as a page can have more items
  // than slots.
  if (!container || itemId < 0 || itemId >= static_cast<int>(container->children().size())) return nullptr;
  return container->children()[static_cast<size_t>(itemId)].get();
}

int Shop::VisiblePage() const {
  const eng::PagedScrollView* s = scrollRect.get();
  return s ? s->CurrentPage() : 0;
}

int Shop::Stars() const {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  return data ? data->StarsCount() : 0;
}

bool Shop::IsItemUnlocked(int itemId, int pageId) const {
  const ShopItemData* i = Item(itemId, pageId);
  // The key's presence alone means unlocked; its value is not read. An invalid id counts as not
  // unlocked.
  return i && engine().store().HasKey(kItemKey + i->itemName);
}

ShopItemData Shop::GetItemData(int itemId, int pageId) const {
  const ShopItemData* i = Item(itemId, pageId);
  // Returns a copy that the caller can keep, or an empty record for an invalid id.
  return i ? *i : ShopItemData{};
}

void Shop::GetIdsByName(const std::string& itemName, int& itemId, int& pageId) const {
  // Searches page by page, so the first match wins when a name occurs twice. Both ids become -1
  // when the name is not found.
  for (size_t p = 0; p < shopPages.size(); ++p)
    for (size_t i = 0; i < shopPages[p].pageItems.size(); ++i)
      if (shopPages[p].pageItems[i].itemName == itemName) {
        itemId = static_cast<int>(i);
        pageId = static_cast<int>(p);
        return;
      }
  itemId = pageId = -1;
}

std::string Shop::GetNameByIds(int itemId, int pageId) const {
  const ShopItemData* i = Item(itemId, pageId);
  return i ? i->itemName : "INVALID_ITEM";
}

std::vector<int> Shop::GetLockedItemsOnPage(int pageId) const {
  std::vector<int> locked;
  // Collects item ids, not records. An unknown page gives an empty list, the same as a page where
  // all is owned.
  if (const ShopPageData* p = Page(pageId))
    for (int i = 0; i < static_cast<int>(p->pageItems.size()); ++i)
      if (!IsItemUnlocked(i, pageId)) locked.push_back(i);
  return locked;
}

int Shop::LockedItemsCount(int pageId) const { return static_cast<int>(GetLockedItemsOnPage(pageId).size()); }

bool Shop::CanAffordItem(int itemId, int pageId) const {
  const ShopItemData* i = Item(itemId, pageId);
  // Having exactly the price is enough. Ownership is not considered here.
  return i && Stars() >= i->itemPrice;
}

// ---- Shop: unlocking ----

void Shop::SaveItemUnlocked(const ShopItemData& itemData) {
  engine().store().SetInt(kItemKey + itemData.itemName, 1);
}

void Shop::UnlockItem(int itemId, int pageId) {
  const ShopItemData* i = Item(itemId, pageId);
  if (!i) return;
  // Saved before the slot is redrawn, because AddItemImageToFrame asks IsItemUnlocked whether to
  // show the lock. No stars are taken here; that is the caller's part. Calling it again for an
  // owned item is harmless, and Awake does so to fill the slots.
  SaveItemUnlocked(*i);
  AddItemImageToFrame(itemId, pageId);
}

int Shop::InstaUnlockRandomItem(int pageId) {
  const std::vector<int> locked = GetLockedItemsOnPage(pageId);
  // With nothing left to unlock the answer is -1. Otherwise the draw is a position in the list,
  // not an id: for locked items 2, 5 and 7, position 1 unlocks item 5.
  if (locked.empty()) return -1;
  const int pick = locked[static_cast<size_t>(engine().random().Range(0, static_cast<int>(locked.size())))];
  UnlockItem(pick, pageId);
  return pick;
}

void Shop::AddItemImageToFrame(int itemId, int pageId) {
  const ShopPageData* page = Page(pageId);
  const ShopItemData* item = Item(itemId, pageId);
  eng::GameObject* slot = Slot(itemId, pageId);
  if (!page || !item || !slot) return;
  if (eng::Image* frame = slot->GetComponent<eng::Image>()) frame->sprite = unlockedItemFrame;
  // On these pages every slot can be tapped, owned or not, through a button on an overlay that
  // shows the lock and price.
  if (page->buyOnSelect) {
    ShopButton* button = nullptr;
    // An overlay from an earlier call is reused; otherwise each call would stack another one on
    // the slot.
    for (auto& c : slot->children())
      if ((button = c->GetComponent<ShopButton>())) break;
    if (!button && lockedItemOverlay) {
      eng::GameObject* overlay = eng::Instantiate(*lockedItemOverlay.get(), slot);
      StretchInto(*overlay, *slot);
      button = overlay->GetComponent<ShopButton>();
    }
    if (button) {
      button->Init(itemId, pageId, this);
      button->SetLocked(!IsItemUnlocked(itemId, pageId), item->itemPrice);
    }
    return;
  }
  // A slot unlocked again keeps its one icon.
  eng::GameObject* icon = slot->FindChild("ItemIcon_IMG");
  if (!icon) {
    icon = slot->AddChild(std::make_unique<eng::GameObject>("ItemIcon_IMG"));
    icon->AddComponent<eng::RectTransform>();
    // The icon covers the whole slot, so it must let taps through to the ShopButton on the slot
    // below it.
    icon->AddComponent<eng::Image>()->raycastTarget = false;
    StretchInto(*icon, *slot);
  }
  if (eng::Image* image = icon->GetComponent<eng::Image>()) image->sprite = item->itemIcon;
  // On pages without buyOnSelect the slot gets its button here, once the item is unlocked.
  ShopButton* button = slot->GetComponent<ShopButton>();
  if (!button) button = slot->AddComponent<ShopButton>();
  button->Init(itemId, pageId, this);
}

void Shop::HidePageButtons(int pageId) {
  const ShopPageData* p = Page(pageId);
  if (!p) return;
  // Used when a page has nothing left to sell. The buy button is held as a component, so its
  // object is what gets hidden.
  if (eng::Button* b = p->buySelectedBtn.get()) b->gameObject()->SetActive(false);
  SetActive(p->unlockWithAdBtn, false);
  SetActive(p->unlockWithCoinsBtn, false);
}

// ---- Shop: life ----

void Shop::Awake() {
  for (int p = 0; p < static_cast<int>(shopPages.size()); ++p) {
    const ShopPageData& page = shopPages[static_cast<size_t>(p)];
    eng::GameObject* container = page.itemsContainer.get();
    const int slots = container ? static_cast<int>(container->children().size()) : 0;
    const int items = static_cast<int>(page.pageItems.size());
    int owned = 0;
    // Slots and items are paired by index, and extras on either side are left alone. On a
    // buyOnSelect page every pair is drawn; on the others only owned items are, and locked slots
    // keep their authored look.
    for (int i = 0; i < slots && i < items; ++i) {
      if (page.buyOnSelect) {
        AddItemImageToFrame(i, p);
        if (IsItemUnlocked(i, p)) ++owned;
      } else if (IsItemUnlocked(i, p)) {
        UnlockItem(i, p);
        ++owned;
      }
    }
    // Compared with all items, not just those that have a slot: nine items over six slots leave
    // the buttons in place. A page with no items hides them at once.
    if (owned == items) HidePageButtons(p);
  }
  // SelectItem moves these frames from slot to slot, so they are made once, before the first
  // selection. The first one being set shows that this was done.
  if (!selectionOverlays[0] && selectedItemOverlay) {
    for (auto& frame : selectionOverlays) {
      frame = eng::Instantiate(*selectedItemOverlay.get(), gameObject());
      if (!frame->GetComponent<eng::RectTransform>()) frame->AddComponent<eng::RectTransform>();
    }
  }
}

void Shop::OnEnable() {
  auto& store = engine().store();
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  // The game data decides what is chosen, and its values overwrite the stored ones each time the
  // shop opens.
  const std::string pen = data ? data->ChosenItem() : "00";
  const std::string pan = data ? data->ChosenPan() : "00";
  store.SetString(SELECTED_ITEM_PREFS_KEY, pen);
  // The two characters swap places around an underscore: "31" is stored as "1_3". Anything shorter
  // than two characters becomes "0_0".
  store.SetString(SELECTED_PAN_PREFS_KEY, pan.size() >= 2 ? std::string(1, pan[1]) + "_" + pan[0] : "0_0");

  const std::string first = GetNameByIds(0, 0);
  int id = -1, page = -1;
  // The first item of the first page is given for free. This comes before the selection below, so
  // that the event already reports it as unlocked.
  if (Item(0, 0) && !IsItemUnlocked(0, 0)) {
    GetIdsByName(first, id, page);
    UnlockItem(id, page);
  }
  if (!store.HasKey(std::string(kItemKey) + "30")) UnlockItem(0, 2);

  if (store.HasKey(SELECTED_ITEM_PREFS_KEY)) {
    const std::string name = store.GetString(SELECTED_ITEM_PREFS_KEY);
    GetIdsByName(name, id, page);
    if (id < 0) {
      // A chosen pen the shop does not sell: show the first pen rather than nothing.
      eng::Log::Warning("shop: the chosen pen \"" + name + "\" is not in the shop; selecting the first pen");
      id = page = 0;
    }
    SelectItem(id, page, true);
  } else {
    SelectItem(0, 0, false);
  }
  if (!store.HasKey(SELECTED_PAN_PREFS_KEY)) {
    SelectItem(0, 2, false);
  } else {
    const std::string saved = store.GetString(SELECTED_PAN_PREFS_KEY);
    int index = 0;
    try {
      // Reads the part before the underscore, so "1_3" gives 1; without an underscore the whole
      // string is read. Text that is no number, or one too large for an int, throws and leaves the
      // index at 0.
      index = std::stoi(saved.substr(0, saved.find('_')));
    } catch (const std::exception&) {
      eng::Log::Warning("shop: the stored pan \"" + saved + "\" is not a number; selecting the first pan");
    }
    // The shop has one current selection for all pages, so selecting the pan after the pen makes
    // the pan current, while the pen's own frame stays where it was.
    SelectItem(index, 2, true);
  }
}

// ---- Shop: selecting and buying ----

void Shop::SelectItem(int itemId, int pageId, bool invokeEvent) {
  const ShopPageData* page = Page(pageId);
  const ShopItemData* item = Item(itemId, pageId);
  if (!page || !item) return;
  // Selecting the current item again stops here, so it is neither stored nor announced a second
  // time. An invalid id has already returned above and leaves the selection as it was.
  if (itemId == _selectedItemId && pageId == _selectedItemPageId) return;
  _selectedItemId = itemId;
  _selectedItemPageId = pageId;

  // The frame becomes a child of the slot and its offsets are cleared, since they would otherwise
  // carry over from the previous slot.
  if (eng::GameObject* frame = selectionOverlays[static_cast<size_t>(page->pageType)].get())
    if (eng::GameObject* slot = Slot(itemId, pageId)) {
      frame->SetParent(slot, false);
      frame->transform().localPosition({0, 0, 0});
      frame->transform().localScale({1, 1, 1});
      if (eng::RectTransform* r = frame->GetComponent<eng::RectTransform>()) {
        r->anchoredPosition({0, 0});
        r->sizeDelta = {0, 0};
      }
    }

  // Every selection refreshes the buy buttons of all buyOnSelect pages, and a button on a page out
  // of view is always turned off.
  const int visible = VisiblePage();
  for (int p = 0; p < static_cast<int>(shopPages.size()); ++p) {
    const ShopPageData& other = shopPages[static_cast<size_t>(p)];
    if (!other.buyOnSelect) continue;
    if (eng::Button* buy = other.buySelectedBtn.get())
      buy->interactable = p == visible && !IsItemUnlocked(_selectedItemId, p) &&
                          CanAffordItem(_selectedItemId, _selectedItemPageId);
  }

  // On a buyOnSelect page the selected item may still have to be bought, so selecting it stores
  // nothing. Elsewhere a pan is stored as index and page, item 4 of page 2 as "4_2", and other
  // items by name.
  if (!page->buyOnSelect) {
    auto& store = engine().store();
    if (page->pageType == ShopPageType::Pans)
      store.SetString(SELECTED_PAN_PREFS_KEY, std::to_string(itemId) + "_" + std::to_string(pageId));
    else
      store.SetString(SELECTED_ITEM_PREFS_KEY, item->itemName);
  }
  // Listeners also learn whether the item is owned, so they can tell a preview from a usable
  // choice. Callers pass false to move the selection silently.
  if (invokeEvent && !OnSelectedItemChanged.Empty())
    OnSelectedItemChanged.Invoke(ShopSelectionEventData{*item, IsItemUnlocked(itemId, pageId)});
}

void Shop::UnlockRandomItem(bool throughAd) {
  // One roll at a time: a second would pay again and move the selection under the first.
  if (_inRandomBuyProcess) return;
  const int page = VisiblePage();
  std::vector<int> locked = GetLockedItemsOnPage(page);
  // Returns before any video or payment when the page is sold out. It also covers an unknown page,
  // whose list is empty, so Page(page) below is not null.
  if (locked.empty()) return;
  GameManager* gm = GameManager::_Ins();
  if (throughAd) {
    AdsManager* ads = gm ? gm->_adsManager.get() : nullptr;
    // Pages count from 0 and the video panels from 1, so page 2 uses panel 3. A page without a
    // panel of its own uses the first.
    switch (page) {
      case 1:
        if (ads) ads->ShowRewardVideoShopPanel2();
        break;
      case 2:
        if (ads) ads->ShowRewardVideoShopPanel3();
        break;
      case 3:
        if (ads) ads->ShowRewardVideoShopPanel4();
        break;
      default:
        if (page != 0)
          eng::Log::Warning("ShowRewardVideo for panel" + std::to_string(page) +
                            "does not exists. Calling function for panel 0 instad.");
        if (ads) ads->ShowRewardVideoShopPanel1();
        break;
    }
    StartCoroutine(BuyRandomSequence(std::move(locked)), "BuyRandomSequence");
    return;
  }
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  const int price = Page(page)->unlockRandomPrice;
  if (!data || data->StarsCount() < price) return;
  // The price is taken before the roll starts, and the sequence itself never touches the stars.
  data->StarsCount(data->StarsCount() - price);
  if (UIControll* ui = gm->uIControll.get()) ui->UpdateStarsDisplay();
  StartCoroutine(BuyRandomSequence(std::move(locked)), "BuyRandomSequence");
}

eng::Sequence Shop::BuyRandomSequence(std::vector<int> locked) {
  // `locked` is taken by value because the sequence lives on after its caller returns. It must
  // hold at least one item, which UnlockRandomItem ensures.
  _inRandomBuyProcess = true;
  // Swiping is off during the roll, because the page is read once here while SelectItem keeps
  // asking which page is visible.
  if (eng::PagedScrollView* s = scrollRect.get()) s->SetSwipeEnabled(false);
  const int page = VisiblePage();
  // With a single item left there is nothing to roll: it is selected at once, and the emptied list
  // makes the page's buttons go away below.
  if (locked.size() < 2) {
    SelectItem(locked.front(), page, true);
    locked.clear();
  } else {
    int previous = -1;
    for (int i = 0; i < RANDOM_PICK_ITERATIONS; ++i) {
      const size_t at = static_cast<size_t>(engine().random().Range(0, static_cast<int>(locked.size())));
      const int pick = locked[at];
      // The previous pick returns to the list only after the new one is drawn, so no item comes up
      // twice in a row. From 2, 5 and 7, picking 5 leaves 2 and 7; picking 7 next brings 5 back
      // and leaves 2 and 5. A repeat would also be ignored by SelectItem, and the last step could
      // then pass without its event.
      if (previous >= 0) locked.push_back(previous);
      SelectItem(pick, page, i == RANDOM_PICK_ITERATIONS - 1);
      locked.erase(std::find(locked.begin(), locked.end(), pick));
      previous = pick;
      co_await eng::WaitSeconds{RANDOM_PICK_SPEED};
    }
  }
  UnlockItem(_selectedItemId, page);
  // Empty only after the single-item case; a roll over two or more items leaves at least one
  // locked.
  if (locked.empty()) HidePageButtons(page);
  _inRandomBuyProcess = false;
  if (eng::PagedScrollView* s = scrollRect.get()) s->SetSwipeEnabled(true);
}

void Shop::BuySelectedItem() {
  const ShopPageData* page = Page(_selectedItemPageId);
  const ShopItemData* item = Item(_selectedItemId, _selectedItemPageId);
  // Pages without buyOnSelect sell through the random roll, and an owned item must not be paid for
  // twice.
  if (!page || !item || !page->buyOnSelect || IsItemUnlocked(_selectedItemId, _selectedItemPageId)) return;
  // The buy button buys: an affordable locked item costs its price.
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  // Checked again here because the button's state dates from the last selection, and the stars may
  // have changed since.
  if (!data || data->StarsCount() < item->itemPrice) return;
  data->StarsCount(data->StarsCount() - item->itemPrice);
  if (UIControll* ui = gm->uIControll.get()) ui->UpdateStarsDisplay();
  BuyItemInternal(*item);
}

void Shop::BuyItemInternal(const ShopItemData& data) {
  // Comes first because the locked count and the event below both read the unlock back from the
  // store.
  SaveItemUnlocked(data);
  const ShopPageData* page = Page(_selectedItemPageId);
  if (page)
    if (eng::Button* b = page->buySelectedBtn.get()) b->interactable = false;
  // Here the ShopButton sits on a child of the slot, the overlay, so the children are searched to
  // take off the lock and price.
  if (eng::GameObject* slot = Slot(_selectedItemId, _selectedItemPageId))
    for (auto& c : slot->children())
      if (ShopButton* button = c->GetComponent<ShopButton>()) button->SetLocked(false, 0);
  const int visible = VisiblePage();
  if (LockedItemsCount(visible) == 0) HidePageButtons(visible);
  engine().store().SetString(SELECTED_ITEM_PREFS_KEY,
                             std::to_string(_selectedItemId) + "_" + std::to_string(_selectedItemPageId));
  if (!OnSelectedItemChanged.Empty())
    OnSelectedItemChanged.Invoke(
        ShopSelectionEventData{data, IsItemUnlocked(_selectedItemId, _selectedItemPageId)});
}

void Shop::Register(eng::TypeRegistry& r) {
  // Registering Shop brings the page record and both button components along.
  ShopPageData::Register(r);
  ShopButton::Register(r);
  ShopButtonInteractableControll::Register(r);
  r.Component<Shop>("Shop")
      .field("scrollRect", &Shop::scrollRect)
      .field("shopPages", &Shop::shopPages)
      .field("lockedItemOverlay", &Shop::lockedItemOverlay)
      .field("selectedItemOverlay", &Shop::selectedItemOverlay)
      .field("unlockedItemFrame", &Shop::unlockedItemFrame)
      .method("UnlockRandomItem", &Shop::UnlockRandomItem)
      .method("BuySelectedItem", &Shop::BuySelectedItem);
}

}  // namespace ZolvoSauce
