#pragma once
// The primary pointer (left mouse button or first touch) and keyboard keys,
// as seen by game code during one frame. Sources (the window, a script)
// queue raw events; BeginFrame applies them in order.
//
// Screen positions are pixels with the origin at the bottom-left corner of
// the window and y going up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class Key : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Escape,
  Return,
  Left,
  Right,
  Up,
  Down,
  Tab,
  Backspace,
  Count
};

Key KeyFromName(std::string_view name);  // "P", "Space", "Escape"...; None if unknown
const char* KeyName(Key k);

struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Press, Focus, Pause, Quit };
  Type type = Type::PointerMove;
  vec2 position{0.0f};  // pointer events
  Key key = Key::None;  // key events
  std::string path;     // Press: an interface element by path
  bool flag = false;    // Focus / Pause
};

class Input {
 public:
  void Queue(const InputEvent& e) { queue_.push_back(e); }
  // Applies queued events; called by the engine at the start of a frame.
  void BeginFrame();

  // Pointer.
  bool GetPointer() const { return held_; }         // down now
  bool GetPointerDown() const { return pressed_; }  // went down this frame
  bool GetPointerUp() const { return released_; }   // went up this frame
  vec2 pointerPosition() const { return position_; }
  vec2 pointerDelta() const { return position_ - lastPosition_; }
  // Keys.
  bool GetKey(Key k) const { return Has(keysHeld_, k); }
  bool GetKeyDown(Key k) const { return Has(keysPressed_, k); }
  bool GetKeyUp(Key k) const { return Has(keysReleased_, k); }

  // Interface presses by path that arrived this frame (the interface toolkit consumes them).
  const std::vector<std::string>& presses() const { return presses_; }
  // Application events that arrived this frame (the front end forwards them).
  const std::vector<InputEvent>& appEvents() const { return appEvents_; }

  vec2 screenSize() const { return screenSize_; }
  void screenSize(vec2 s) { screenSize_ = s; }

  void Reset();

 private:
  static bool Has(const std::vector<bool>& v, Key k) {
    const auto i = static_cast<size_t>(k);
    return i < v.size() && v[i];
  }
  std::vector<InputEvent> queue_;
  bool held_ = false, pressed_ = false, released_ = false;
  vec2 position_{0.0f}, lastPosition_{0.0f};
  std::vector<bool> keysHeld_ = std::vector<bool>(static_cast<size_t>(Key::Count));
  std::vector<bool> keysPressed_ = std::vector<bool>(static_cast<size_t>(Key::Count));
  std::vector<bool> keysReleased_ = std::vector<bool>(static_cast<size_t>(Key::Count));
  std::vector<std::string> presses_;
  std::vector<InputEvent> appEvents_;
  vec2 screenSize_{540, 960};
};

}  // namespace eng
