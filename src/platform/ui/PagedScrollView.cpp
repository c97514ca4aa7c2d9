/*
 * Keeps a current page and a content offset, and lays the pages out from them. Drags move the
 * offset directly; releasing picks a page through GoToScreen, which only marks the snap. Arrange
 * then moves the offset towards the page a step per call and writes the positions, so it has to be
 * called regularly. It also supplies the width and the pixel scale that the drag code relies on.
 */
#include "platform/ui/PagedScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace eng {

namespace {
constexpr float kFlickSeconds = 0.25f;  // a short swipe counts when it is quick
constexpr float kFlickFraction = 0.05f;
}  // namespace

GameObject* PagedScrollView::Content() const {
  if (GameObject* c = content.get()) return c;
  auto& ch = gameObject()->children();
  return ch.empty() ? nullptr : ch.front().get();
}

// Counts by the same test that Arrange uses to place pages, so a page index means the same in
// both.
int PagedScrollView::PageCount() const {
  GameObject* c = Content();
  if (!c) return 0;
  int n = 0;
  for (auto& p : c->children())
    if (p->activeSelf() && !p->IsDestroyed()) ++n;
  return n;
}

void PagedScrollView::Start() {
  // A GoToScreen call made before Start has already set placed_, and its page is then kept over
  // startingPage.
  if (!placed_) {
    placed_ = true;
    GoToScreen(startingPage, true);
  }
}

void PagedScrollView::GoToScreen(int page, bool instant) {
  const int n = PageCount();
  // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  const int target = n == 0 ? 0 : std::clamp(page, 0, n - 1);
  const bool changed = target != page_;
  page_ = target;
  placed_ = true;
  if (instant) {
    // Before the first Arrange width_ is 0 and so is this offset; Arrange sets it again once the
    // width is known.
    pos_ = static_cast<float>(page_) * width_;
    snapping_ = false;
  } else {
    snapping_ = true;
  }
  // Listeners hear of the change when the move starts, not when the snap ends, and page_ is
  // already the new page. Going to the current page notifies no one.
  if (changed) {
    InvokeBindings(onPageChanged, page_);
    pageChanged.Invoke(page_);
  }
}

void PagedScrollView::OnBeginDrag(const PointerEventData&) {
  if (!swipeEnabled) return;
  dragging_ = true;
  snapping_ = false;
  dragStart_ = pos_;
  dragBegan_ = Engine::Current().time().realtimeAsDouble();
}

void PagedScrollView::OnDrag(const PointerEventData&, vec2 delta) {
  if (!dragging_) return;
  if (!swipeEnabled) {  // switched off mid-drag: go back to the page
    dragging_ = false;
    snapping_ = true;
    return;
  }
  // The content follows the finger, at most half a page past either end.
  const float maxPos = static_cast<float>(std::max(PageCount() - 1, 0)) * width_;
  // Pixels become canvas units, and moving left raises the offset: -30 pixels at 1.5 per unit add
  // 20. Three pages of 1080 allow -540 to 2700.
  pos_ = std::clamp(pos_ - delta.x / std::max(ppu_, 1e-6f), -0.5f * width_, maxPos + 0.5f * width_);
}

void PagedScrollView::OnEndDrag(const PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  const float moved = pos_ - dragStart_;
  const float secs = static_cast<float>(Engine::Current().time().realtimeAsDouble() - dragBegan_);
  // On a 1080 wide page a slow swipe must pass 216 units at the default threshold, a quick one
  // only 54.
  const float need = (secs < kFlickSeconds ? kFlickFraction : swipeThreshold) * width_;
  int target = page_;
  if (moved > need) target = page_ + 1;
  if (moved < -need) target = page_ - 1;
  // Past the first or last page, or after too short a swipe, the target ends up as the current
  // page and the content snaps back without an event.
  GoToScreen(target);
  snapping_ = true;
}

void PagedScrollView::Arrange(float width, float ppu, float dt) {
  // After a resize the old offset no longer matches the page, so it is set again, except under a
  // finger.
  if (width_ != width) {
    width_ = width;
    if (!dragging_) pos_ = static_cast<float>(page_) * width_;
  }
  ppu_ = ppu;
  if (snapping_) {
    const float target = static_cast<float>(page_) * width_;
    // At 60 calls a second and a speed of 12, each step covers a fifth of what is left. The cap at
    // 1 keeps a long frame from overshooting.
    pos_ += (target - pos_) * std::min(1.0f, dt * snapSpeed);
    if (std::abs(target - pos_) < 0.5f) {
      pos_ = target;
      snapping_ = false;
    }
  }
  GameObject* c = Content();
  if (!c) return;
  if (auto* rt = c->GetComponent<RectTransform>()) {
    // Stretches the content over the view with its pivot on the left edge, so -pos_ alone shifts
    // it.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition({-pos_, 0});
  }
  int i = 0;
  for (auto& p : c->children()) {
    if (!p->activeSelf() || p->IsDestroyed()) continue;
    if (auto* rt = p->GetComponent<RectTransform>()) {
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->pivot = {0, 0.5f};
      rt->sizeDelta = {0, 0};
      rt->anchoredPosition({width * static_cast<float>(i), 0});
    }
    // Advances for real pages only, so hidden children leave no gap.
    ++i;
  }
}

void PagedScrollView::Register(TypeRegistry& r) {
  // Content calls "GoToScreen" with a page alone; it is bound to GoToPage, which snaps rather than
  // jumps.
  r.Component<PagedScrollView>("PagedScrollView")
      .field("content", &PagedScrollView::content)
      .field("startingPage", &PagedScrollView::startingPage)
      .field("swipeEnabled", &PagedScrollView::swipeEnabled)
      .field("swipeThreshold", &PagedScrollView::swipeThreshold)
      .field("snapSpeed", &PagedScrollView::snapSpeed)
      .field("onPageChanged", &PagedScrollView::onPageChanged)
      .method("GoToScreen", &PagedScrollView::GoToPage)
      .method("NextScreen", &PagedScrollView::NextScreen)
      .method("PreviousScreen", &PagedScrollView::PreviousScreen)
      .method("SetSwipeEnabled", &PagedScrollView::SetSwipeEnabled);
}

}  // namespace eng
