/*
 * Turns pointer events into control state and notifications. Selectable tracks the press and picks
 * the tint, and the controls built on it test IsInteractable before they act on a click. A changed
 * value is stored and shown first, then reported to the bindings, then to the code event, so
 * listeners already read the new value. Dropdown builds its open list as separate scene objects,
 * whose parts report back through a reference to their owner.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace eng {

// ---- Selectable ----

void Selectable::BindGraphic() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  // The graphic holds one driver, so when two controls target the same graphic, the one bound last
  // drives it.
  if (Graphic* g = targetGraphic.get()) g->driver_ = this;
}

Color Selectable::CurrentTint() const {
  // Tested before the press, because a control can lose its interactable flag while it is held
  // down.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}
// Clears the press without testing IsInteractable, so a control switched off during a press does
// not stay pressed.
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Selectable::Register(TypeRegistry& r) {
  r.Component<Selectable>("Selectable")
      .field("interactable", &Selectable::interactable)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor);
}

// ---- Button ----

void Button::Click() {
  // Pointer clicks and the registered Click method both pass through here, so this one test covers
  // scripted clicks too.
  if (!IsInteractable()) return;
  anyClicked.Invoke();
  InvokeBindings(onClick);
  clicked.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Register(TypeRegistry& r) {
  r.Component<Button>("Button")
      .base<Selectable>()
      .field("onClick", &Button::onClick)
      .method("Click", &Button::Click);
}

// ---- Toggle ----

void Toggle::Awake() {
  // This override replaces Selectable::Awake, so it has to bind the graphic itself. The registered
  // isOn field is the bare member, and writing it does not run Show; the call below brings the
  // check mark in line.
  BindGraphic();
  Show();
}

void Toggle::Show() {
  if (Graphic* g = graphic.get()) g->enabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::isOn(bool on) {
  // Setting the current value again notifies nobody.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  InvokeBindings(onValueChanged, on);
  valueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  anyClicked.Invoke();
  isOn(!isOn_);
}

void Toggle::Register(TypeRegistry& r) {
  r.Component<Toggle>("Toggle")
      .base<Selectable>()
      .field("isOn", &Toggle::isOn_)
      .field("graphic", &Toggle::graphic)
      .field("onValueChanged", &Toggle::onValueChanged)
      .method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

// ---- Dropdown ----

namespace {

// The pieces of an open list talk back to their drop-down.
class DropdownPart : public Component, public PointerHandler {
 public:
  Ref<Dropdown> owner;
  int index = -1;  // -1: the blocker
  void OnPointerClick(const PointerEventData&) override {
    Dropdown* d = owner.get();
    // The list is not a child of the drop-down, so the owner is checked before use.
    if (!d) return;
    // Picking the option already chosen notifies nobody but still closes the list. Hide comes last
    // because it destroys the object this part sits on.
    if (index >= 0) d->value(index);
    d->Hide();
  }
};

RectTransform* AddRect(GameObject* g) { return g->AddComponent<RectTransform>(); }

}  // namespace

void Dropdown::SetValueWithoutNotify(int v) {
  const int n = static_cast<int>(options.size());
  // With 3 options, 7 becomes 2 and -1 becomes 0. No options gives 0 directly, since clamp must
  // not be called with an upper bound below the lower one.
  value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  RefreshShownValue();
}

void Dropdown::value(int v) {
  const int before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping: with 3 options and 2 chosen, asking for 9 lands on 2 again and
  // notifies nobody.
  if (value_ == before) return;
  InvokeBindings(onValueChanged, value_);
  valueChanged.Invoke(value_);
}

// The range is tested because options and value_ can be written directly; an index without an
// option shows an empty caption.
void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get())
    t->text =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "";
}

void Dropdown::ClearOptions() {
  options.clear();
  // Goes back to the first index without notifying, even if another option was chosen.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  anyClicked.Invoke();
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  Scene* s = scene();
  if (!s || IsExpanded() || options.empty()) return;
  const vec2 screen = s->engine().input().screenSize();
  GameObject* root = s->CreateGameObject("Dropdown List");
  // From here on IsExpanded is true, so a second Show does nothing until Hide resets list_.
  list_ = root;
  AddRect(root);
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 30000;
  const float scale = canvas->ScaleFor(screen);

  // The blocker fills the canvas with an invisible image, which gives the pointer something to
  // hit. Its part keeps index -1, so a click closes the list and chooses nothing.
  GameObject* blocker = s->CreateGameObject("Blocker", root);
  AddRect(blocker)->Stretch();
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->AddComponent<DropdownPart>()->owner = this;

  // Below the caption, or above it when the list would leave the window.
  vec2 corners[4];
  // Window pixels, used as they are when the drop-down has never been laid out. Otherwise the
  // extremes of all four corners are taken, because a turned element has no fixed leftmost or
  // lowest corner.
  float left = 0, bottom = screen.y * 0.5f, width = 400 * scale;
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->layoutFrame() >= 0) {
    rt->GetScreenCorners(corners);
    left = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    bottom = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    width = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x}) - left;
  }
  const float h = itemHeight * static_cast<float>(options.size());
  GameObject* panel = s->CreateGameObject("Panel", root);
  RectTransform* prt = AddRect(panel);
  prt->anchorMin = prt->anchorMax = vec2(0.0f);
  // Compared in canvas units. With a scale of 0.5 and a caption bottom at 300 pixels, 600 units
  // are free: 3 items of 90 need 270 and hang below, while 7 need 630, so the list takes a bottom
  // pivot and grows up from the caption's top.
  const bool below = bottom / scale - h >= 0;
  prt->pivot = below ? vec2(0, 1) : vec2(0, 0);
  float top = bottom / scale;
  if (!below) {
    float captionTop = bottom;
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->layoutFrame() >= 0)
      captionTop = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    top = captionTop / scale;
  }
  prt->sizeDelta = {width / scale, h};
  prt->anchoredPosition({left / scale, top});
  panel->AddComponent<Image>()->color = Color(0.95f, 0.95f, 0.95f, 1);

  const int fontSize = captionText ? captionText->fontSize : 40;
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = s->CreateGameObject("Item " + std::to_string(i), panel);
    RectTransform* irt = AddRect(item);
    // Items span the panel's width and hang from its top edge: at a height of 90, item 2 sits at
    // -180.
    irt->anchorMin = {0, 1};
    irt->anchorMax = {1, 1};
    irt->pivot = {0.5f, 1};
    irt->sizeDelta = {0, itemHeight};
    irt->anchoredPosition({0, -itemHeight * static_cast<float>(i)});
    Image* bg = item->AddComponent<Image>();
    bg->color = static_cast<int>(i) == value_ ? Color(0.8f, 0.85f, 1, 1) : Color(1, 1, 1, 1);
    auto* part = item->AddComponent<DropdownPart>();
    part->owner = this;
    part->index = static_cast<int>(i);
    GameObject* label = s->CreateGameObject("Label", item);
    AddRect(label)->Stretch();
    Text* t = label->AddComponent<Text>();
    t->text = options[i];
    t->fontSize = fontSize;
    t->color = Color::Black();
    t->alignment = TextAnchor::MiddleCenter;
  }
}

void Dropdown::Hide() {
  if (GameObject* g = list_.get()) {
    // Switched off before Destroy, so the list is inactive even if its removal comes later.
    g->SetActive(false);
    if (Scene* s = g->scene()) s->Destroy(g);
  }
  list_.reset();
}

void Dropdown::OnDisable() {
  // The base call clears the press. The list has to be closed explicitly, because it was created
  // without a parent and does not follow this object.
  Selectable::OnDisable();
  Hide();
}
void Dropdown::OnDestroy() { Hide(); }

void Dropdown::Register(TypeRegistry& r) {
  r.Component<Dropdown>("Dropdown")
      .base<Selectable>()
      .field("options", &Dropdown::options)
      .field("value", &Dropdown::value_)
      .field("captionText", &Dropdown::captionText)
      .field("onValueChanged", &Dropdown::onValueChanged)
      .field("itemHeight", &Dropdown::itemHeight)
      .method("Show", &Dropdown::Show)
      .method("Hide", &Dropdown::Hide)
      .method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify);
}

// ---- EventTrigger ----

void EventTrigger::OnPointerDown(const PointerEventData&) { InvokeBindings(onPointerDown); }
// A trigger has no interactable flag, so its handlers run their bindings without a test.
void EventTrigger::OnPointerUp(const PointerEventData&) { InvokeBindings(onPointerUp); }
void EventTrigger::OnPointerClick(const PointerEventData&) { InvokeBindings(onPointerClick); }

void EventTrigger::Register(TypeRegistry& r) {
  r.Component<EventTrigger>("EventTrigger")
      .field("onPointerDown", &EventTrigger::onPointerDown)
      .field("onPointerUp", &EventTrigger::onPointerUp)
      .field("onPointerClick", &EventTrigger::onPointerClick);
}

}  // namespace eng
