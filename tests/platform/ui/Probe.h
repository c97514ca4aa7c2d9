/*
 * Turns calls made through the type registry, and log lines, into lists of strings that a test can
 * compare. Bindings reach the probe by the method names given in Register(), and each call is
 * appended as the method name plus its argument.
 */
#pragma once
// A component that records the calls it receives by name.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace eng::test {

class Probe : public Component {
 public:
  std::vector<std::string> calls;  // "Hit", "TakeInt:3", ...
  GameObject* lastObject = nullptr;

  void Hit() { calls.push_back("Hit"); }
  void TakeBool(bool v) { calls.push_back(std::string("TakeBool:") + (v ? "true" : "false")); }
  void TakeInt(int v) { calls.push_back("TakeInt:" + std::to_string(v)); }
  // Cuts the six-decimal text to four characters without rounding: 1.5 gives "1.50", 12.345 gives
  // "12.3".
  void TakeFloat(float v) { calls.push_back("TakeFloat:" + std::to_string(v).substr(0, 4)); }
  void TakeString(std::string v) { calls.push_back("TakeString:" + v); }
  void TakeObject(GameObject* g) {
    lastObject = g;
    calls.push_back("TakeObject:" + (g ? g->name : std::string("null")));
  }

  static void Register() {
    TypeRegistry::Get()
        .Component<Probe>("TestProbe")
        .method("Hit", &Probe::Hit)
        .method("TakeBool", &Probe::TakeBool)
        .method("TakeInt", &Probe::TakeInt)
        .method("TakeFloat", &Probe::TakeFloat)
        .method("TakeString", &Probe::TakeString)
        .method("TakeObject", &Probe::TakeObject);
  }
};

// Collects log lines of one level while alive.
class LogCapture {
 public:
  explicit LogCapture(LogLevel level) {
    // The sink holds a pointer to this object, so the object has to stay in place until its
    // destructor removes the sink.
    id_ = Log::AddSink([this, level](LogLevel l, std::string_view t) {
      if (l == level) lines.emplace_back(t);
    });
  }
  ~LogCapture() { Log::RemoveSink(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

}  // namespace eng::test
