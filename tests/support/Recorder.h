/*
 * Gives tests a way to assert callback order. Components append text lines to one process-wide
 * journal, and a test steps the engine, then queries those lines by callback or by position. The
 * fixture registers both component types and empties the journal before each test body, since the
 * journal outlives any single engine.
 */
#pragma once
// A component that writes every lifecycle callback it gets into a shared
// journal, as "name:Callback", so tests can check the order of calls.
#include <string>
#include <vector>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace testing_support {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  void Clear() { lines.clear(); }
  // Lines that end with ":<callback>", in order.
  std::vector<std::string> Of(const std::string& callback) const {
    // The length test comes first so the subtractions cannot wrap. With "a:Start" and "Start", the
    // character at 7 - 5 - 1 = 1 is the colon, so "a" is returned; "Enable" does not match
    // "a:OnEnable".
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.size() > callback.size() &&
          l.compare(l.size() - callback.size(), callback.size(), callback) == 0 &&
          l[l.size() - callback.size() - 1] == ':')
        out.push_back(l.substr(0, l.size() - callback.size() - 1));
    return out;
  }
  // Finds the first exact match. A missing line gives the largest size_t, which compares as later
  // than every real index, so check presence before comparing order.
  size_t IndexOf(const std::string& line) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return i;
    return static_cast<size_t>(-1);
  }
};

inline Journal& TheJournal() {
  static Journal j;
  return j;
}

class Recorder : public eng::Component {
 public:
  std::string label;  // defaults to the object's name
  // Evaluated on every call, so changing the label affects only later lines.
  std::string Who() const { return label.empty() ? name() : label; }
  void Awake() override { TheJournal().Add(Who() + ":Awake"); }
  void OnEnable() override { TheJournal().Add(Who() + ":OnEnable"); }
  void OnDisable() override { TheJournal().Add(Who() + ":OnDisable"); }
  void Start() override { TheJournal().Add(Who() + ":Start"); }
  void Update() override { TheJournal().Add(Who() + ":Update"); }
  void FixedUpdate() override { TheJournal().Add(Who() + ":FixedUpdate"); }
  void LateUpdate() override { TheJournal().Add(Who() + ":LateUpdate"); }
  void OnDestroy() override { TheJournal().Add(Who() + ":OnDestroy"); }
  void Ping() { TheJournal().Add(Who() + ":Ping"); }
  // The argument is part of the line: after Say("hi"), Of("Say hi") finds it but Of("Say") does
  // not.
  void Say(std::string s) { TheJournal().Add(Who() + ":Say " + s); }
  static void Register() {
    eng::TypeRegistry::Get()
        .Component<Recorder>("TestRecorder")
        .field("label", &Recorder::label)
        .method("Ping", &Recorder::Ping)
        .method("Say", &Recorder::Say);
  }
};

// The same, but earlier in every stage.
class EarlyRecorder : public Recorder {
 public:
  static void Register() {
    eng::TypeRegistry::Get()
        .Component<EarlyRecorder>("TestEarlyRecorder")
        .base<Recorder>()
        .executionOrder(-100);
  }
};

// A fresh engine per test, with the journal cleared.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::RegisterPlatformTypes();
    Recorder::Register();
    EarlyRecorder::Register();
    // The engine member is built before SetUp runs, so this also drops anything logged during its
    // construction or the previous engine's destruction.
    TheJournal().Clear();
  }
  // Uses a fixed 1/60 s step, independent of real time; Step(3) advances about 0.05 s, and zero or
  // less runs no frame.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);
  }
  eng::GameObject* Make(const std::string& name, eng::GameObject* parent = nullptr) {
    return engine.scene().CreateGameObject(name, parent);
  }
  eng::Engine engine;
};

}  // namespace testing_support
