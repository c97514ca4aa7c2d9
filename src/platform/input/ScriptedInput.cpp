#include "platform/input/ScriptedInput.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace eng {

using nlohmann::json;

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadFile(path, text)) {
    error = path + ": cannot open the input script";
    return false;
  }
  if (!LoadText(text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool ScriptedInput::LoadText(const std::string& text, std::string& error) {
  events_.clear();
  delivered_ = 0;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  const json* list =
      doc.is_array() ? &doc : (doc.is_object() && doc.contains("events") ? &doc["events"] : nullptr);
  if (!list || !list->is_array()) {
    error = "expected an \"events\" array";
    return false;
  }
  vec2 pos{0.0f};
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = "/events/" + std::to_string(i);
    if (!e.is_object()) {
      error = where + ": an event must be an object";
      return false;
    }
    Timed t;
    if (e.contains("frame") && e["frame"].is_number_integer()) {
      t.frame = e["frame"].get<int>();
    } else if (e.contains("time") && e["time"].is_number()) {
      t.time = e["time"].get<double>();
    } else {
      error = where + ": needs a whole \"frame\" or a \"time\" in seconds";
      return false;
    }
    const std::string type = e.value("type", "");
    if (e.contains("x") && e.contains("y") && e["x"].is_number() && e["y"].is_number())
      pos = vec2(e["x"].get<float>(), e["y"].get<float>());
    t.event.position = pos;
    auto needKey = [&]() {
      t.event.key =
          e.contains("key") && e["key"].is_string() ? KeyFromName(e["key"].get<std::string>()) : Key::None;
      if (t.event.key == Key::None) {
        error = where + ": unknown or missing \"key\"";
        return false;
      }
      return true;
    };
    using T = InputEvent::Type;
    if (type == "down") {
      t.event.type = T::PointerDown;
    } else if (type == "up") {
      t.event.type = T::PointerUp;
    } else if (type == "move") {
      t.event.type = T::PointerMove;
    } else if (type == "keydown" || type == "keyup" || type == "key") {
      if (!needKey()) return false;
      t.event.type = type == "keyup" ? T::KeyUp : T::KeyDown;
      if (type == "key") {
        events_.push_back(t);
        Timed up = t;
        up.event.type = T::KeyUp;
        if (up.frame >= 0)
          up.frame += 1;
        else
          up.time += 1.0 / 60.0;
        events_.push_back(up);
        continue;
      }
    } else if (type == "press") {
      if (!e.contains("path") || !e["path"].is_string()) {
        error = where + ": \"press\" needs a \"path\"";
        return false;
      }
      t.event.type = T::Press;
      t.event.path = e["path"].get<std::string>();
    } else if (type == "focus" || type == "pause") {
      t.event.type = type == "focus" ? T::Focus : T::Pause;
      t.event.flag = e.value("value", type == "focus");
    } else if (type == "quit") {
      t.event.type = T::Quit;
    } else {
      error = where + ": unknown event type \"" + type + "\"";
      return false;
    }
    events_.push_back(t);
  }
  return true;
}

void ScriptedInput::Feed(Input& input, int frame, double time) {
  // Due events go out in file order; a script may mix frames and times.
  for (auto& t : events_) {
    if (t.delivered) continue;
    const bool due = t.frame >= 0 ? t.frame <= frame : t.time <= time + 1e-9;
    if (!due) continue;
    input.Queue(t.event);
    t.delivered = true;
    ++delivered_;
  }
}

}  // namespace eng
