#pragma once
// Controls: buttons, toggles, drop-down lists, and pointer bindings on any
// element. A control that is not interactable (or is disabled) still catches
// the pointer with its graphic, but reacts to nothing and shows its disabled
// tint.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Pointer.h"

namespace eng {

class Text;

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // null: the first graphic on the same object
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }
  Color CurrentTint() const;

  void Awake() override { BindGraphic(); }
  void Start() override { BindGraphic(); }
  void OnDisable() override { pressed_ = false; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;

  static void Register(TypeRegistry& r);

  // Raised by every click that a button, toggle or drop-down acts on, so a
  // game can give all its controls one click sound.
  static inline Event<> anyClicked;

 protected:
  // Picks up the graphic to tint; added components may come after this one.
  void BindGraphic();
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  std::vector<UiBinding> onClick;
  Event<> clicked;  // for code; runs after the bindings

  void OnPointerClick(const PointerEventData&) override;
  // What a click does, for code and tests.
  void Click();
  static void Register(TypeRegistry& r);
};

class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;                   // the check mark, shown while on
  std::vector<UiBinding> onValueChanged;  // bool
  Event<bool> valueChanged;

  bool isOn() const { return isOn_; }
  void isOn(bool on);  // notifies when it changes
  void SetIsOnWithoutNotify(bool on);

  void Awake() override;
  void OnPointerClick(const PointerEventData&) override;
  static void Register(TypeRegistry& r);

 private:
  void Show();
  bool isOn_ = false;
};

// A caption showing the chosen option; a click opens a list of the options
// over everything (a canvas named "Dropdown List" with items "Item 0", "Item 1"
// ..., and a blocker behind that closes it).
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  std::vector<UiBinding> onValueChanged;  // int: the index
  Event<int> valueChanged;
  float itemHeight = 90;  // canvas units

  int value() const { return value_; }
  void value(int v);  // clamped to the options; notifies when it changes
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void Start() override {
    Selectable::Start();
    RefreshShownValue();
  }
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(const PointerEventData&) override;
  static void Register(TypeRegistry& r);

 private:
  int value_ = 0;
  Ref<GameObject> list_;
};

// Bindings for pointer events on any element (the tap-to-play panel).
class EventTrigger : public Component, public PointerHandler {
 public:
  std::vector<UiBinding> onPointerDown;
  std::vector<UiBinding> onPointerUp;
  std::vector<UiBinding> onPointerClick;

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;
  static void Register(TypeRegistry& r);
};

}  // namespace eng
