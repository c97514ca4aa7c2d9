#pragma once
// A horizontal scroll view that shows one page at a time. The active
// children of `content` are its pages, laid side by side at the view's
// width; a swipe past `swipeThreshold` of a page (or a quick flick) moves one
// page, and the content then snaps to the page. Its children are clipped to
// the view's rectangle.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Pointer.h"

namespace eng {

class TypeRegistry;

class PagedScrollView : public Component, public DragHandler {
 public:
  Ref<GameObject> content;  // null: this object's first child
  int startingPage = 0;
  bool swipeEnabled = true;
  float swipeThreshold = 0.2f;           // fraction of the page width
  float snapSpeed = 12;                  // per second, of the remaining distance
  std::vector<UiBinding> onPageChanged;  // int: the new page
  Event<int> pageChanged;

  int CurrentPage() const { return page_; }
  int PageCount() const;
  // Moves to a page (clamped), snapping there unless `instant`.
  void GoToScreen(int page, bool instant = false);
  void GoToPage(int page) { GoToScreen(page); }
  void NextScreen() { GoToScreen(page_ + 1); }
  void PreviousScreen() { GoToScreen(page_ - 1); }
  void SetSwipeEnabled(bool on) { swipeEnabled = on; }
  bool IsSnapping() const { return snapping_; }
  // Content offset in canvas units (page * width when at rest).
  float scrollPosition() const { return pos_; }

  void Start() override;
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&, vec2 deltaPixels) override;
  void OnEndDrag(const PointerEventData&) override;

  // The interface system lays out the pages before it lays out the children.
  void Arrange(float pageWidth, float pixelsPerUnit, float dt);
  static void Register(TypeRegistry& r);

 private:
  GameObject* Content() const;
  int page_ = 0;
  bool placed_ = false;
  bool dragging_ = false;
  bool snapping_ = false;
  float pos_ = 0;
  float width_ = 0;
  float ppu_ = 1;
  float dragStart_ = 0;
  float dragTime_ = 0;
  double dragBegan_ = 0;
};

}  // namespace eng
