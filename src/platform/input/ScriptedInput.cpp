/*
 * Replays input from a JSON script. LoadText checks the script and turns it into a list of events,
 * each tied to a frame or to a time in seconds; Feed, given the current frame and time, queues
 * into Input those that have come due. Loading stops at the first fault and names its place, such
 * as /events/3/frame. What Feed queues takes effect at Input's next BeginFrame.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/core/Files.h"
#include "platform/core/JsonDepth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  // The old script is dropped first, so a failed load does not bring it back.
  events_.clear();
  delivered_ = 0;
  if (std::string deep; !JsonDepthWithin(text, deep)) {
    error = deep + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  // With exceptions off, bad text comes back as a discarded value.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  // Accepts a bare array or an object with "events"; an "events" that is no array is caught by the
  // test below.
  const json* list =
      doc.is_array() ? &doc : (doc.is_object() && doc.contains("events") ? &doc["events"] : nullptr);
  if (!list || !list->is_array()) {
    error = "expected an \"events\" array";
    return false;
  }
  // Carried from event to event: after a move to 100, 200 a "down" without x and y lands on the
  // same spot.
  vec2 pos{0.0f};
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = "/events/" + std::to_string(i);
    if (!e.is_object()) {
      error = where + ": an event must be an object";
      return false;
    }
    // A misspelt key would otherwise quietly fall back to a default.
    for (auto it = e.begin(); it != e.end(); ++it) {
      static const char* const known[] = {"frame", "time", "type", "x", "y", "key", "path", "value"};
      if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
        error = where + "/" + it.key() + ": unknown key";
        return false;
      }
    }
    if (e.contains("frame") && e.contains("time")) {
      error = where + ": a \"frame\" or a \"time\", not both";
      return false;
    }
    Timed t;
    // Bounded so that a frame or a time never wraps, not even with the extra
    // frame of a "key" event.
    constexpr double kLatest = 1e9;
    if (e.contains("frame")) {
      const json& f = e["frame"];
      // Unsigned JSON integers above 2^63 read as negative here and are refused too.
      const bool whole = f.is_number_integer();
      // -1 marks anything but an integer, so get is not called on another type. 2.5 is refused,
      // and so is 2.0, which the parser stores as a float.
      const int64_t n = whole ? f.get<int64_t>() : -1;
      if (!whole || n < 0 || n > static_cast<int64_t>(kLatest)) {
        error = where + "/frame: must be a whole number from 0 to 1000000000";
        return false;
      }
      t.frame = static_cast<int>(n);
    } else if (e.contains("time")) {
      const json& s = e["time"];
      if (!s.is_number() || !(s.get<double>() >= 0.0 && s.get<double>() <= kLatest)) {
        error = where + "/time: must be a number of seconds from 0 to 1000000000";
        return false;
      }
      t.time = s.get<double>();
    } else {
      error = where + ": needs a whole \"frame\" or a \"time\" in seconds";
      return false;
    }
    if (!e.contains("type") || !e["type"].is_string()) {
      error = where + "/type: must be a string naming the event";
      return false;
    }
    const std::string type = e["type"].get<std::string>();
    // One coordinate without the other is refused, and 10 million pixels either way is the limit.
    if (e.contains("x") || e.contains("y")) {
      auto coordinate = [&](const char* name, float& out) {
        const json* c = e.contains(name) ? &e[name] : nullptr;
        if (!c || !c->is_number() || !(std::fabs(c->get<double>()) <= 1e7)) {
          error = where + "/" + name + ": a position needs \"x\" and \"y\", numbers of pixels";
          return false;
        }
        out = static_cast<float>(c->get<double>());
        return true;
      };
      if (!coordinate("x", pos.x) || !coordinate("y", pos.y)) return false;
    }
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
        // One "key" makes a press and a release a frame apart: frame 10 gives down at 10 and up at
        // 11, while a time gets 1/60 second more. Within one BeginFrame the pair would leave
        // GetKey false throughout.
        events_.push_back(t);
        Timed up = t;
        up.event.type = T::KeyUp;
        if (up.frame >= 0)
          up.frame += 1;
        else
          up.time += 1.0 / 60.0;
        events_.push_back(up);
        // Both halves are stored already, so the push at the end of the loop must be skipped.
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
      if (e.contains("value") && !e["value"].is_boolean()) {
        error = where + "/value: must be true or false";
        return false;
      }
      // Without a "value", focus sends true and pause sends false.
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
    // A frame of 0 or more is matched against the frame count, otherwise the time decides. Using
    // <= lets an event for frame 5 still go out when Feed is next called at 7, and 1e-9 absorbs
    // rounding in a summed-up time.
    const bool due = t.frame >= 0 ? t.frame <= frame : t.time <= time + 1e-9;
    if (!due) continue;
    input.Queue(t.event);
    // Marks it as sent, since events_ keeps its entries and each Feed walks the whole list.
    t.delivered = true;
    ++delivered_;
  }
}

}  // namespace eng
