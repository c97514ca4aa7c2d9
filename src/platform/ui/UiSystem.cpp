#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/Pointer.h"

namespace eng {

namespace {
UiSystem* gCurrent = nullptr;

mat3 Translate(vec2 t) {
  mat3 m(1.0f);
  m[2] = vec3(t, 1);
  return m;
}
mat3 RotateScale(float degrees, vec2 s) {
  // Most elements are not turned: skip the trigonometry (cos 0 and sin 0 are exact).
  const float a = glm::radians(degrees);
  const float c = degrees == 0 ? 1.0f : std::cos(a), si = degrees == 0 ? 0.0f : std::sin(a);
  mat3 m(1.0f);
  m[0] = vec3(c * s.x, si * s.x, 0);
  m[1] = vec3(-si * s.y, c * s.y, 0);
  return m;
}

template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* g) {
  std::vector<Ref<Component>> out;
  if (!g) return out;
  for (auto& c : g->components())
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
  return out;
}

// The object that receives events for a hit: the hit object or the nearest
// one above it with an enabled handler.
template <class H>
GameObject* FindHandler(GameObject* g) {
  for (; g; g = g->parent())
    if (!HandlersOn<H>(g).empty()) return g;
  return nullptr;
}

template <class H, class F>
void Send(GameObject* g, F&& f) {
  for (auto& ref : HandlersOn<H>(g))
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<H*>(c));
}

// Registered types answer by their type entry (a pointer walk); others by a cast.
template <class T>
T* As(Component* c, const TypeInfo* info) {
  if (const TypeInfo* t = info ? c->type() : nullptr) return t->IsA(info) ? static_cast<T*>(c) : nullptr;
  return dynamic_cast<T*>(c);
}

bool IsNested(const Canvas* c) {
  GameObject* p = c->gameObject()->parent();
  return p && p->GetComponentInParent<Canvas>() != nullptr;
}
}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
  gCurrent = this;
}

UiSystem::~UiSystem() {
  engine_.RemoveSystem(this);
  if (gCurrent == this) gCurrent = nullptr;
}

UiSystem* UiSystem::Current() { return gCurrent; }

void UiSystem::BeginFrame() { Overlay2D::Get().Clear(); }

void UiSystem::LateFrame(float) {
  // A renderer that draws no pictures throws the draw list away unread: lay
  // out the rectangles and the hit list only, and set no glyphs.
  const Renderer* r = Renderer::Active();
  const bool draw = !r || r->drawsPictures();
  Layout(draw ? &Overlay2D::Get().batches() : nullptr, engine_.time().unscaledDeltaTime());
}

void UiSystem::SceneUnloading() {
  ResetPress();
  hits_.clear();
  hitsPending_ = false;
  canvases_.clear();
  roots_.clear();
  nodes_.clear();
  graphics_.clear();
  shapeValid_ = false;
}

void UiSystem::Layout(std::vector<DrawBatch2D>* out, float dt) {
  ++frame_;
  const uint64_t atlasChanges = Font::AtlasChanges();
  size_t used = Pass(out != nullptr, dt);
  // An atlas that grew or started over part-way through leaves the quads
  // drawn before it pointing at the wrong rows: draw the frame again (its
  // glyphs are all in the atlas now), without advancing time twice.
  if (out && Font::AtlasChanges() != atlasChanges) used = Pass(true, 0);
  if (out)
    for (size_t i = 0; i < used; ++i) out->push_back(built_[i]);
  for (size_t i = used; i < built_.size(); ++i) built_[i].texture.reset();  // let go of old pictures
}

bool UiSystem::ShapeChanged() const {
  return !shapeValid_ || GameObject::hierarchyChanges() != shapeChanges_ || &engine_.scene() != shapeScene_ ||
         Canvas::Enabled() != shapeCanvases_;
}

void UiSystem::BuildShape() {
  TypeRegistry& reg = TypeRegistry::Get();
  rectType_ = reg.Of<RectTransform>();
  graphicType_ = reg.Of<Graphic>();
  scrollType_ = reg.Of<PagedScrollView>();
  roots_.clear();
  nodes_.clear();
  graphics_.clear();
  for (Canvas* c : Canvas::Enabled())
    if (c->scene() == &engine_.scene() && !IsNested(c)) {
      const auto first = static_cast<uint32_t>(nodes_.size());
      AddNode(c->gameObject(), -1);
      roots_.push_back({c, first, static_cast<uint32_t>(nodes_.size())});
    }
  shapeChanges_ = GameObject::hierarchyChanges();
  shapeScene_ = &engine_.scene();
  shapeCanvases_ = Canvas::Enabled();
  shapeValid_ = true;
}

void UiSystem::AddNode(GameObject* g, int parent) {
  const int index = static_cast<int>(nodes_.size());
  Node& n = nodes_.emplace_back();
  n.object = g;
  n.parent = parent;
  n.firstGraphic = static_cast<uint32_t>(graphics_.size());
  // The first rect transform places the element; no rect transform is a
  // scroll view or a graphic, so one look at each component does.
  for (auto& comp : g->components()) {
    if (comp->IsDestroyed()) continue;
    if (!n.rect)
      if ((n.rect = As<RectTransform>(comp.get(), rectType_))) continue;
    if (!n.scroll) n.scroll = As<PagedScrollView>(comp.get(), scrollType_);
    if (auto* gr = As<Graphic>(comp.get(), graphicType_)) graphics_.push_back(gr);
  }
  n.endGraphic = static_cast<uint32_t>(graphics_.size());
  // `n` is not used below: the children's nodes may move the vector.
  for (auto& ch : g->children())
    if (ch->activeSelf() && !ch->IsDestroyed()) AddNode(ch.get(), index);
}

size_t UiSystem::Pass(bool draw, float dt) {
  if (ShapeChanged()) BuildShape();
  hits_.clear();
  hitsPending_ = !draw;
  canvases_.clear();
  for (Root& r : roots_)
    if (r.canvas->isActiveAndEnabled()) canvases_.push_back(&r);
  // A stable insertion sort: a handful of canvases, and no buffer to allocate each frame.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j]->canvas->sortingOrder < canvases_[j - 1]->canvas->sortingOrder;
         --j)
      std::swap(canvases_[j], canvases_[j - 1]);
  const vec2 screen = engine_.input().screenSize();
  // Built into our own batches, whose memory lasts from frame to frame, then
  // copied out in one piece each: the overlay is emptied every frame.
  for (auto& b : built_) b.vertices.clear();
  size_t used = 0;
  DrawList list(built_, &used);
  for (Root* root : canvases_) {
    Canvas* c = root->canvas;
    // The scale changes with the window or the canvas's settings, not by the frame.
    if (!root->scaled || screen != root->screen || c->referenceResolution != root->reference ||
        c->matchWidthOrHeight != root->match) {
      root->scaled = true;
      root->screen = screen;
      root->reference = c->referenceResolution;
      root->match = c->matchWidthOrHeight;
      root->scale = c->ScaleFor(screen);
    }
    const float s = root->scale;
    c->scale_ = s;
    canvasScale_ = s;
    // An element keeps last pass's placement while it and everything above
    // it stand as they stood: same window and scale, same transform version
    // (any change of its local place bumps it), same rect settings.
    const bool rescaled = !root->placed || root->placedScreen != screen || root->placedScale != s;
    for (uint32_t i = root->first; i < root->end; ++i) {
      Node& n = nodes_[i];
      // Children are arranged again only when this element's rectangle or
      // map really changed: a script that writes the same place every frame
      // moves nothing below it.
      const bool stale = n.parent < 0 ? rescaled : nodes_[static_cast<size_t>(n.parent)].moved || Moved(n);
      n.moved = stale && Arrange(n, screen, s);
      static const Clip kNoClip{};
      const Clip& clip = n.parent < 0 ? kNoClip : nodes_[static_cast<size_t>(n.parent)].childClip;
      if (draw || n.scroll) {
        Place(n, clip, draw ? &list : nullptr, dt);
      } else {
        // Nothing drawn and no scroll view: the rect transform only, and the
        // clip passes through as it came.
        WriteRect(n, Scissor(clip));
        n.childClip = clip;
      }
    }
    root->placed = true;
    root->placedScreen = screen;
    root->placedScale = s;
  }
  return used;
}

bool UiSystem::Moved(const Node& n) const {
  if (n.object->transform().version() != n.seenVersion) return true;
  const RectTransform* rt = n.rect;
  // Bit for bit: the same bits in give the same placement out, and it is
  // cheaper than comparing eight floats.
  return rt && !(SameBits(rt->anchorMin, n.seenMin) && SameBits(rt->anchorMax, n.seenMax) &&
                 SameBits(rt->pivot, n.seenPivot) && SameBits(rt->sizeDelta, n.seenSize));
}

bool UiSystem::Arrange(Node& n, vec2 screen, float s) {
  const Rect wasRect = n.r;
  const mat3 wasMap = n.m;
  const bool first = !n.arranged;
  n.arranged = true;
  Compute(n, screen, s);
  return first || n.r != wasRect || n.m != wasMap;
}

void UiSystem::Compute(Node& n, vec2 screen, float s) {
  const Transform& t = n.object->transform();
  n.seenVersion = t.version();
  if (const RectTransform* rt = n.rect) {
    n.seenMin = rt->anchorMin;
    n.seenMax = rt->anchorMax;
    n.seenPivot = rt->pivot;
    n.seenSize = rt->sizeDelta;
  }
  if (n.parent < 0) {
    n.r = {-screen.x / (2 * s), -screen.y / (2 * s), screen.x / s, screen.y / s};
    n.m = Translate(screen * 0.5f);
    n.m[0][0] = s;
    n.m[1][1] = s;
    return;
  }
  // Placed only now, after the parent's scroll view has arranged its pages.
  const Node& p = nodes_[static_cast<size_t>(n.parent)];
  const vec3 lp = t.localPosition();
  RectPlacement pl;
  if (RectTransform* crt = n.rect)
    pl = RectTransform::Place(p.r, crt->anchorMin, crt->anchorMax, crt->pivot, vec2(lp), crt->sizeDelta);
  else  // a plain object stretches over its parent
    pl = {vec2(lp), p.r};
  const quat& q = t.localRotation();
  const float rotZ = q.x == 0 && q.y == 0 && q.z == 0 ? 0.0f : ToEulerDegrees(q).z;
  n.r = pl.rect;
  n.m = p.m * Translate(pl.origin) * RotateScale(rotZ, vec2(t.localScale()));
}

void UiSystem::WriteRect(const Node& n, const vec4& clip) {
  if (RectTransform* rt = n.rect) {
    // They hold last pass's values while those stand.
    if (n.moved) {
      rt->rect_ = n.r;
      rt->toScreen_ = n.m;
    }
    rt->clip_ = clip;
    rt->layoutFrame_ = frame_;
  }
}

void UiSystem::CollectHits(const Node& n, const vec4& clip) {
  for (uint32_t i = n.firstGraphic; i < n.endGraphic; ++i)
    if (Graphic* gr = graphics_[i]; gr->raycastTarget && gr->isActiveAndEnabled())
      hits_.push_back({gr, n.m, n.r, clip});
}

void UiSystem::Record(const Node& n, const Clip& clip, DrawList* list, float ppu) {
  const vec4 clipVec = Scissor(clip);
  WriteRect(n, clipVec);
  if (clip.empty || !list) return;  // without drawing, the hits are gathered when asked for
  for (uint32_t i = n.firstGraphic; i < n.endGraphic; ++i) {
    Graphic* gr = graphics_[i];
    if (!gr->isActiveAndEnabled()) continue;
    GraphicContext ctx{*list, n.m, n.r, clipVec, ppu, canvasScale_};
    gr->Emit(ctx);
    if (gr->raycastTarget) hits_.push_back({gr, n.m, n.r, clipVec});
  }
}

const std::vector<UiSystem::Hit>& UiSystem::Hits() {
  if (!hitsPending_) return hits_;
  // The walk's objects may be gone since (their pointers with them): then
  // lay out again instead.
  if (ShapeChanged()) Layout();
  hits_.clear();
  // In drawing order, as a drawing layout would have gathered them.
  for (const Root* root : canvases_)
    for (uint32_t i = root->first; i < root->end; ++i) {
      const Node& n = nodes_[i];
      if (n.parent < 0) {
        CollectHits(n, vec4(0.0f));
        continue;
      }
      const Clip& clip = nodes_[static_cast<size_t>(n.parent)].childClip;
      if (!clip.empty) CollectHits(n, Scissor(clip));
    }
  hitsPending_ = false;
  return hits_;
}

void UiSystem::Place(Node& n, const Clip& clipIn, DrawList* list, float dt) {
  const Rect& rect = n.r;
  const mat3& m = n.m;
  PagedScrollView* scroll = n.scroll && n.scroll->isActiveAndEnabled() ? n.scroll : nullptr;
  // Window pixels per local unit: only drawing and scroll views use it.
  const float ppu = list || scroll ? std::sqrt(std::abs(m[0][0] * m[1][1] - m[1][0] * m[0][1])) : 0.0f;
  Clip clip = clipIn;
  Record(n, clip, list, ppu);
  if (scroll) {
    scroll->Arrange(rect.w, ppu, dt);
    // Clip to the view's box on screen.
    const vec2 c0 = Apply(m, rect.min()), c1 = Apply(m, rect.max());
    const vec2 c2 = Apply(m, {rect.x, rect.y + rect.h}), c3 = Apply(m, {rect.x + rect.w, rect.y});
    const vec2 lo = glm::min(glm::min(c0, c1), glm::min(c2, c3)),
               hi = glm::max(glm::max(c0, c1), glm::max(c2, c3));
    Rect box{std::floor(lo.x), std::floor(lo.y), std::ceil(hi.x) - std::floor(lo.x),
             std::ceil(hi.y) - std::floor(lo.y)};
    if (clip.on) {
      const float x0 = std::max(box.x, clip.r.x), y0 = std::max(box.y, clip.r.y);
      const float x1 = std::min(box.x + box.w, clip.r.x + clip.r.w),
                  y1 = std::min(box.y + box.h, clip.r.y + clip.r.h);
      box = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clip.on = true;
    clip.r = box;
    if (box.w <= 0 || box.h <= 0) clip.empty = true;
  }
  n.childClip = clip;
}

Graphic* UiSystem::Raycast(vec2 p) {
  const std::vector<Hit>& hits = Hits();
  for (size_t i = hits.size(); i-- > 0;) {
    const Hit& h = hits[i];
    if (h.clip.z > 0 &&
        (p.x < h.clip.x || p.y < h.clip.y || p.x > h.clip.x + h.clip.z || p.y > h.clip.y + h.clip.w))
      continue;
    if (glm::determinant(h.toScreen) == 0) continue;
    if (h.rect.Contains(Apply(glm::inverse(h.toScreen), p))) return h.graphic;
  }
  return nullptr;
}

void UiSystem::ResetPress() {
  pressTarget_.reset();
  dragTarget_.reset();
  pressing_ = dragging_ = eligibleForClick_ = false;
}

void UiSystem::PreUpdate() {
  Input& in = engine_.input();
  if (!in.GetPointerDown() && !in.GetPointerUp() && in.presses().empty() && !pressing_) return;
  Layout();  // fresh rectangles for objects that moved or appeared since the last frame
  const vec2 p = in.pointerPosition();
  if (in.GetPointerDown()) Down(p);
  if (pressing_) Move(p);
  if (in.GetPointerUp()) Up(p);
  for (const std::string& path : in.presses()) Press(path);
}

void UiSystem::Down(vec2 p) {
  ResetPress();
  Graphic* hit = Raycast(p);
  overUi_ = hit != nullptr;
  if (!hit) return;
  pressing_ = true;
  eligibleForClick_ = true;
  pressPos_ = lastPos_ = p;
  pressTarget_ = FindHandler<PointerHandler>(hit->gameObject());
  dragTarget_ = FindHandler<DragHandler>(hit->gameObject());
  const PointerEventData e{p, p, false};
  if (GameObject* t = pressTarget_.get())
    Send<PointerHandler>(t, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::Move(vec2 p) {
  GameObject* d = dragTarget_.get();
  if (!d) return;
  const PointerEventData e{p, pressPos_, false};
  if (!dragging_) {
    if (glm::length(p - pressPos_) < dragThreshold) return;
    dragging_ = true;
    eligibleForClick_ = false;  // a swipe is not a tap
    Send<DragHandler>(d, [&](DragHandler& h) { h.OnBeginDrag(e); });
  }
  const vec2 delta = p - lastPos_;
  lastPos_ = p;
  if (delta != vec2(0.0f)) Send<DragHandler>(d, [&](DragHandler& h) { h.OnDrag(e, delta); });
}

void UiSystem::Up(vec2 p) {
  if (!pressing_) return;
  const PointerEventData e{p, pressPos_, false};
  GameObject* t = pressTarget_.get();
  if (t) Send<PointerHandler>(t, [&](PointerHandler& h) { h.OnPointerUp(e); });
  if (t && eligibleForClick_) {
    Graphic* hit = Raycast(p);
    if (hit && FindHandler<PointerHandler>(hit->gameObject()) == t)
      Send<PointerHandler>(t, [&](PointerHandler& h) { h.OnPointerClick(e); });
  }
  if (dragging_)
    if (GameObject* d = dragTarget_.get()) Send<DragHandler>(d, [&](DragHandler& h) { h.OnEndDrag(e); });
  ResetPress();
}

bool UiSystem::Press(std::string_view path) {
  GameObject* g = engine_.scene().Find(path);
  if (!g) {
    Log::Warning("press: no active interface element at " + std::string(path));
    return false;
  }
  GameObject* t = FindHandler<PointerHandler>(g);
  if (!t) {
    Log::Warning("press: nothing reacts to a press on " + std::string(path));
    return false;
  }
  vec2 centre{0.0f};
  if (auto* rt = g->GetComponent<RectTransform>(); rt && rt->layoutFrame() >= 0)
    centre = Apply(rt->toScreen(), rt->rect().center());
  const PointerEventData e{centre, centre, true};
  Send<PointerHandler>(t, [&](PointerHandler& h) { h.OnPointerDown(e); });
  Send<PointerHandler>(t, [&](PointerHandler& h) { h.OnPointerUp(e); });
  Send<PointerHandler>(t, [&](PointerHandler& h) { h.OnPointerClick(e); });
  return true;
}

}  // namespace eng
