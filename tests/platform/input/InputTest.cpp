// The pointer and keys as a frame sees them, and replayed scripts.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

using eng::Input;
using eng::InputEvent;
using eng::Key;

namespace {

// Checks the input state a frame sees and the scripts that replay input. Events wait in a queue
// until BeginFrame applies them; down and up then hold for that one frame, while the held state
// lasts until the release. A script is loaded from JSON, and Feed must come before BeginFrame in
// each frame so that the events due are seen in it. A script that can't be loaded yields false and
// a message with the path of the offending value.
InputEvent Pointer(InputEvent::Type t, float x = 0, float y = 0) {
  InputEvent e;
  e.type = t;
  e.position = {x, y};
  return e;
}

TEST(InputTest, PointerPressHoldRelease) {
  Input in;
  in.Queue(Pointer(InputEvent::Type::PointerDown, 10, 20));
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  EXPECT_EQ(in.pointerPosition(), eng::vec2(10, 20));
  in.Queue(Pointer(InputEvent::Type::PointerMove, 15, 20));
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointer());
  // The delta is measured from the position in the previous frame: 15 - 10 = 5.
  EXPECT_EQ(in.pointerDelta(), eng::vec2(5, 0));
  in.Queue(Pointer(InputEvent::Type::PointerUp, 15, 20));
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_FALSE(in.GetPointer());
  // A frame without events still has to be begun, since that is what clears the up edge.
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerUp());
  // A tap within one frame shows both edges.
  in.Queue(Pointer(InputEvent::Type::PointerDown));
  in.Queue(Pointer(InputEvent::Type::PointerUp));
  in.BeginFrame();
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_TRUE(in.GetPointerUp());
  // The held state is what remains after both events, so it is false even though the down edge is
  // reported in the same frame.
  EXPECT_FALSE(in.GetPointer());
}

TEST(InputTest, KeyNames) {
  EXPECT_EQ(eng::KeyFromName("P"), Key::P);
  // Letters match in either case, a digit gives its Num key, and an unknown name gives None and
  // not an error.
  EXPECT_EQ(eng::KeyFromName("p"), Key::P);
  EXPECT_EQ(eng::KeyFromName("7"), Key::Num7);
  EXPECT_EQ(eng::KeyFromName("Space"), Key::Space);
  EXPECT_EQ(eng::KeyFromName("Nope"), Key::None);
  EXPECT_STREQ(eng::KeyName(Key::B), "B");
}

TEST(ScriptedInputTest, ReplaysEventsAtTheirFramesAndTimes) {
  // Events are due by frame number or by seconds. The move has only a time: 0.05 * 60 = 3, so it
  // lands in frame 3, between the press in frame 2 and the release in frame 4.
  eng::ScriptedInput s;
  std::string error;
  ASSERT_TRUE(s.LoadText(R"({"events": [
      {"frame": 2, "type": "down", "x": 100, "y": 200},
      {"time": 0.05, "type": "move", "x": 120, "y": 200},
      {"frame": 4, "type": "up"},
      {"frame": 4, "type": "key", "key": "A"},
      {"frame": 5, "type": "press", "path": "HUD/TapToPlay"}]})",
                         error))
      << error;
  Input in;
  std::vector<std::string> seen;
  for (int f = 1; f <= 6; ++f) {
    // The time passed is the frame number over 60, which keeps both clocks of the script in step.
    s.Feed(in, f, f / 60.0);
    in.BeginFrame();
    if (in.GetPointerDown())
      seen.push_back(std::to_string(f) + " down " + std::to_string(in.pointerPosition().x));
    // Leaves out the press frame, where the pointer jumps to x = 100 and any delta would not be a
    // drag.
    if (!in.GetPointerDown() && in.pointerDelta().x != 0) seen.push_back(std::to_string(f) + " moved");
    if (in.GetPointerUp())
      seen.push_back(std::to_string(f) + " up " + std::to_string(in.pointerPosition().x));
    if (in.GetKeyDown(Key::A)) seen.push_back(std::to_string(f) + " A down");
    if (in.GetKeyUp(Key::A)) seen.push_back(std::to_string(f) + " A up");
    for (auto& p : in.presses()) seen.push_back(std::to_string(f) + " press " + p);
  }
  // The release has no position and so keeps the 120 of the move. The script has no key release
  // either: A goes up by itself one frame after it went down.
  EXPECT_EQ(seen, (std::vector<std::string>{"2 down 100.000000", "3 moved", "4 up 120.000000", "4 A down",
                                            "5 A up", "5 press HUD/TapToPlay"}));
  EXPECT_TRUE(s.Finished());
}

TEST(ScriptedInputTest, BadScriptsSayWhatIsWrong) {
  // Holds strings and not literals because the last row puts its text and its message together at
  // run time.
  struct Row {
    std::string text;
    std::string message;
  };
  // Builds the path reported for the last row: events, 0 and x are three levels, and 253 more make
  // the 256 that are allowed. The text itself opens 100000 arrays, so the loader has to stop at
  // the limit and not recurse to the end.
  std::string deep = "/events/0/x";
  for (int i = 0; i < 253; ++i) deep += "/0";
  // A script may be a bare array or an object with an "events" array; paths start with /events in
  // both cases. The large frame numbers are 2^31 and 2^64 - 1, which would turn negative if
  // squeezed into a signed 32-bit int.
  for (Row r :
       {Row{"{", "not valid JSON"}, Row{R"({"x": 1})", "expected an \"events\" array"},
        Row{R"([{"type": "down"}])", "/events/0: needs a whole \"frame\" or a \"time\" in seconds"},
        Row{R"([{"frame": 1, "type": "jump"}])", "/events/0: unknown event type \"jump\""},
        Row{R"([{"frame": 1, "type": "key", "key": "F13"}])", "/events/0: unknown or missing \"key\""},
        Row{R"([{"frame": 1, "type": "press"}])", "/events/0: \"press\" needs a \"path\""},
        // Wrong JSON types and out-of-range numbers are errors, never an abort or a wrap.
        Row{R"([{"frame": 1, "type": 5}])", "/events/0/type: must be a string naming the event"},
        Row{R"([{"frame": 1, "type": "focus", "valeu": false}])", "/events/0/valeu: unknown key"},
        Row{R"([{"frame": 1, "time": 2, "type": "up"}])", "/events/0: a \"frame\" or a \"time\", not both"},
        Row{R"([{"frame": 1}])", "/events/0/type: must be a string naming the event"},
        Row{R"([{"frame": 1, "type": "up"}, {"frame": 2, "type": "focus", "value": 1}])",
            "/events/1/value: must be true or false"},
        Row{R"([{"frame": 1, "type": "pause", "value": "no"}])", "/events/0/value: must be true or false"},
        Row{R"([{"frame": 2147483648, "type": "up"}])",
            "/events/0/frame: must be a whole number from 0 to 1000000000"},
        Row{R"([{"frame": -1, "type": "up"}])",
            "/events/0/frame: must be a whole number from 0 to 1000000000"},
        Row{R"([{"frame": 18446744073709551615, "type": "up"}])",
            "/events/0/frame: must be a whole number from 0 to 1000000000"},
        Row{R"([{"frame": 1.5, "type": "up"}])",
            "/events/0/frame: must be a whole number from 0 to 1000000000"},
        Row{R"([{"time": -2, "type": "up"}])",
            "/events/0/time: must be a number of seconds from 0 to 1000000000"},
        Row{R"([{"time": "1", "type": "up"}])",
            "/events/0/time: must be a number of seconds from 0 to 1000000000"},
        Row{R"([{"frame": 1, "type": "down", "x": 1}])",
            "/events/0/y: a position needs \"x\" and \"y\", numbers of pixels"},
        Row{R"([{"frame": 1, "type": "down", "x": 1e300, "y": 0}])",
            "/events/0/x: a position needs \"x\" and \"y\", numbers of pixels"},
        Row{R"({"events": [{"frame": 1, "type": "up", "x": )" + std::string(100000, '[') + "}]}",
            deep + ": nested deeper than 256 levels"}}) {
    // A new object for each row, so that nothing from one refused script can colour the next.
    eng::ScriptedInput s;
    std::string error;
    EXPECT_FALSE(s.LoadText(r.text, error));
    EXPECT_EQ(error, r.message);
  }
}

}  // namespace
