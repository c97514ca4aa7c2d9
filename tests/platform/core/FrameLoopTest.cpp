// One frame runs its stages in the engine's fixed order.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace {

// Shared by the systems and the components, so one list shows how their stages interleave. The
// test empties it between the two frames.
std::vector<std::string> gOrder;

struct Recording : eng::EngineSystem {
  void BeginFrame() override { gOrder.push_back("input read"); }
  void FixedStep(float) override { gOrder.push_back("physics step"); }
  void PreUpdate() override { gOrder.push_back("pointer dispatch"); }
  void PostUpdate(float) override { gOrder.push_back("animation"); }
  void LateFrame(float) override { gOrder.push_back("late systems"); }
  void Render() override { gOrder.push_back("render"); }
};

// Its first tick sets off one thing for each deferred stage, and armed keeps later ticks from
// doing it again. The test clears armed to get a second round.
struct Staged : eng::Component {
  bool armed = false;
  void FixedUpdate() override { gOrder.push_back("fixed tick"); }
  void Update() override {
    gOrder.push_back("frame tick");
    if (armed) return;
    armed = true;
    // Coroutines and delayed calls are found by these strings, so the test has to register the
    // three methods under the same names.
    StartCoroutine("NextFrameWait");
    StartCoroutine("EndOfFrameWait");
    // A delay of zero still does not run inside this call: the line shows up after the frame tick,
    // behind the resumed sequence.
    Invoke("Delayed", 0);
    scene()->engine().tweens().Value(nullptr, 0, 1, 0, [](float) { gOrder.push_back("tween"); });
    scene()->Destroy(scene()->Find("Doomed"));
  }
  void LateUpdate() override { gOrder.push_back("late tick"); }
  void Delayed() { gOrder.push_back("delayed call"); }
  eng::Sequence NextFrameWait() {
    // Resumes one frame after it was started. The line seen in frame 2 comes from frame 1, and the
    // wait started in frame 2 is not due before the test ends.
    co_await eng::NextFrame{};
    gOrder.push_back("sequence (frame)");
  }
  eng::Sequence EndOfFrameWait() {
    co_await eng::EndOfFrame{};
    gOrder.push_back("sequence (end of frame)");
  }
};

struct Doomed : eng::Component {
  void OnDestroy() override { gOrder.push_back("destruction"); }
};

TEST(FrameLoopTest, StagesRunInTheirOrder) {
  eng::TypeRegistry::Get()
      .Component<Staged>("TestStaged")
      .method("Delayed", &Staged::Delayed)
      .method("NextFrameWait", &Staged::NextFrameWait)
      .method("EndOfFrameWait", &Staged::EndOfFrameWait);
  eng::Engine engine;
  Recording systems;
  engine.AddSystem(&systems);
  engine.scene().CreateGameObject("Doomed")->AddComponent<Doomed>();
  engine.scene().CreateGameObject("S")->AddComponent<Staged>();
  // The frame is as long as one fixed step, 0.02 s, so the expected list holds a single fixed tick
  // and a single physics step.
  engine.Frame(0.02f);  // frame 1 arms everything from its frame tick
  gOrder.clear();
  // The first Doomed was destroyed at the end of frame 1, so the second round needs a new one for
  // its destruction line.
  engine.scene().CreateGameObject("Doomed")->AddComponent<Doomed>();
  engine.scene().Find("S")->GetComponent<Staged>()->armed = false;
  engine.Frame(0.02f);
  const std::vector<std::string> expected = {"input read",
                                             "fixed tick",
                                             "physics step",
                                             "pointer dispatch",
                                             "frame tick",
                                             "sequence (frame)",  // armed in frame 1, due now
                                             "delayed call",
                                             "tween",
                                             "animation",
                                             "late tick",
                                             "late systems",
                                             "render",
                                             "sequence (end of frame)",
                                             "destruction"};
  EXPECT_EQ(gOrder, expected);
  // The engine is declared first and therefore destroyed last. Taking the system out here keeps it
  // from holding a pointer to a dead local.
  engine.RemoveSystem(&systems);
}

TEST(FrameLoopTest, ASystemAddedByAHookJoinsWithoutHarm) {
  struct Late : eng::EngineSystem {
    int renders = 0;
    void Render() override { ++renders; }
  };
  struct Adder : eng::EngineSystem {
    eng::Engine* engine = nullptr;
    // The engine is given raw pointers, so each system needs a fixed address. Holding them by
    // unique_ptr lets this vector grow without moving them.
    std::vector<std::unique_ptr<Late>> added;
    void PreUpdate() override {
      // Enough systems to make the list move in memory.
      for (int i = 0; i < 16; ++i) {
        added.push_back(std::make_unique<Late>());
        engine->AddSystem(added.back().get());
      }
    }
  };
  eng::Engine engine;
  Adder adder;
  adder.engine = &engine;
  engine.AddSystem(&adder);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(adder.added.front()->renders, 1);  // it joined the same frame's later stages
  engine.RemoveSystem(&adder);
  // The systems belong to adder, which is destroyed before the engine, so they are taken out while
  // they still exist.
  for (auto& l : adder.added) engine.RemoveSystem(l.get());
}

}  // namespace
