#pragma once
// Replays timed input from a JSON file:
//
//   {"events": [
//     {"frame": 10, "type": "down", "x": 270, "y": 480},
//     {"frame": 20, "type": "move", "x": 300, "y": 480},
//     {"time": 1.5, "type": "up"},
//     {"frame": 40, "type": "key", "key": "P"},          // down this frame, up the next
//     {"frame": 41, "type": "keydown", "key": "A"},
//     {"frame": 42, "type": "keyup", "key": "A"},
//     {"frame": 50, "type": "press", "path": "HUD/TapToPlay"},
//     {"frame": 60, "type": "focus", "value": false}
//   ]}
//
// "frame" counts frames from 1; "time" is seconds of unscaled time. Pointer
// positions are pixels from the bottom-left corner; "up" and "down" without
// a position keep the last one.
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace eng {

class ScriptedInput {
 public:
  // Parses a script; on failure returns false and sets `error`.
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, std::string& error);
  // Queues every event due by this frame / time.
  void Feed(Input& input, int frame, double unscaledTime);
  bool Finished() const { return delivered_ >= events_.size(); }
  size_t Count() const { return events_.size(); }

 private:
  struct Timed {
    int frame = -1;
    double time = -1;
    InputEvent event;
    bool delivered = false;
  };
  std::vector<Timed> events_;
  size_t delivered_ = 0;
};

}  // namespace eng
