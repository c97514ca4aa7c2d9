#pragma once
// A value kept in the key-value store, with its key written once beside it.
// Load reads it; Set keeps the new value and stores it at once, so a killed
// game loses nothing.
//
//   SavedValue<int> starsCount{"StarsCount"};
//   starsCount.Set(store, starsCount.value + 30);
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

template <class T>
struct SavedValue {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
                "the store keeps ints, floats and strings");

  const char* key;
  T value{};

  void Load(const eng::KeyValueStore& s) {
    if constexpr (std::is_same_v<T, int>)
      value = s.GetInt(key);
    else if constexpr (std::is_same_v<T, float>)
      value = s.GetFloat(key);
    else
      value = s.GetString(key);
  }
  void Store(eng::KeyValueStore& s) const {
    if constexpr (std::is_same_v<T, int>)
      s.SetInt(key, value);
    else if constexpr (std::is_same_v<T, float>)
      s.SetFloat(key, value);
    else
      s.SetString(key, value);
  }
  // A stored int the game could never have written (an edited or foreign
  // store) comes back into [lo, hi] with a warning, and the fix is stored.
  void LoadInRange(eng::KeyValueStore& s, int lo, int hi) {
    static_assert(std::is_same_v<T, int>);
    Load(s);
    if (value >= lo && value <= hi) return;
    const int fixed = value < lo ? lo : hi;
    eng::Log::Warning(std::string("saved game: \"") + key + "\" was " + std::to_string(value) +
                      ", out of range " + std::to_string(lo) + " to " + std::to_string(hi) + "; using " +
                      std::to_string(fixed));
    Set(s, fixed);
  }
  void Set(eng::KeyValueStore& s, T v) {
    value = std::move(v);
    Store(s);
  }
};
