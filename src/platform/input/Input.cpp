/*
 * Turns queued raw events into the per-frame state that game code polls, and maps keys to names
 * and back. BeginFrame clears what lasted one frame, then replays the queue in order; held state
 * carries over until an up event or Reset. Pressed and released mark changes of the held state, so
 * repeated downs count once.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace eng {

namespace {
struct KeyEntry {
  Key key;
  const char* name;
};
// These names match exactly, case included; single letters and digits are handled apart.
constexpr std::array<KeyEntry, 9> kNamed = {{{Key::Space, "Space"},
                                             {Key::Escape, "Escape"},
                                             {Key::Return, "Return"},
                                             {Key::Left, "Left"},
                                             {Key::Right, "Right"},
                                             {Key::Up, "Up"},
                                             {Key::Down, "Down"},
                                             {Key::Tab, "Tab"},
                                             {Key::Backspace, "Backspace"}}};
}  // namespace

Key KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Relies on A to Z and Num0 to Num9 being consecutive in Key: 'c' becomes 'C', then A + 2.
    // KeyName needs the same order.
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  for (auto& e : kNamed)
    if (name == e.name) return e.key;
  return Key::None;
}

const char* KeyName(Key k) {
  static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const int i = static_cast<int>(k);
  if (k >= Key::A && k <= Key::Z) return letters[i - static_cast<int>(Key::A)];
  if (k >= Key::Num0 && k <= Key::Num9) return digits[i - static_cast<int>(Key::Num0)];
  for (auto& e : kNamed)
    if (e.key == k) return e.name;
  return "None";
}

void Input::BeginFrame() {
  pressed_ = released_ = false;
  // Taken before the queue is applied, so pointerDelta covers all moves of the frame together.
  lastPosition_ = position_;
  std::fill(keysPressed_.begin(), keysPressed_.end(), false);
  std::fill(keysReleased_.begin(), keysReleased_.end(), false);
  presses_.clear();
  appEvents_.clear();
  for (const InputEvent& e : queue_) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        position_ = e.position;
        // A down and an up in one frame leave pressed_ and released_ both set with held_ false, so
        // a quick tap is not lost.
        if (!held_) pressed_ = true;
        held_ = true;
        break;
      case InputEvent::Type::PointerUp:
        position_ = e.position;
        if (held_) released_ = true;
        held_ = false;
        break;
      case InputEvent::Type::PointerMove:
        position_ = e.position;
        break;
      case InputEvent::Type::KeyDown: {
        const auto i = static_cast<size_t>(e.key);
        // Index 0 is Key::None; the upper bound keeps values from Key::Count on out of the
        // vectors.
        if (i == 0 || i >= keysHeld_.size()) break;
        // Further downs for a held key, such as auto-repeat, are no new press.
        if (!keysHeld_[i]) keysPressed_[i] = true;
        keysHeld_[i] = true;
        break;
      }
      case InputEvent::Type::KeyUp: {
        const auto i = static_cast<size_t>(e.key);
        if (i == 0 || i >= keysHeld_.size()) break;
        if (keysHeld_[i]) keysReleased_[i] = true;
        keysHeld_[i] = false;
        break;
      }
      case InputEvent::Type::Press:
        presses_.push_back(e.path);
        break;
      case InputEvent::Type::Focus:
      case InputEvent::Type::Pause:
      case InputEvent::Type::Quit:
        appEvents_.push_back(e);
        break;
    }
  }
  queue_.clear();
}

// Held keys and pointer are let go without reporting a release. Pointer position and screen size
// are kept.
void Input::Reset() {
  queue_.clear();
  held_ = pressed_ = released_ = false;
  std::fill(keysHeld_.begin(), keysHeld_.end(), false);
  std::fill(keysPressed_.begin(), keysPressed_.end(), false);
  std::fill(keysReleased_.begin(), keysReleased_.end(), false);
  presses_.clear();
  appEvents_.clear();
}

}  // namespace eng
