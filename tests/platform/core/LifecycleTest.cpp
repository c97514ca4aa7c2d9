// The order of lifecycle callbacks on scene load, run-time creation,
// activation, deactivation and destruction.
#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "support/Recorder.h"

using eng::GameObject;
using testing_support::EarlyRecorder;
using testing_support::EngineTest;
using testing_support::Recorder;
using testing_support::TheJournal;
using Lines = std::vector<std::string>;

namespace {

// The object belongs to the caller and is in no scene yet. Its recorder logs nothing until the
// object joins one, which lets a test build a whole tree first.
std::unique_ptr<GameObject> Detached(const std::string& name, bool withRecorder = true) {
  auto g = std::make_unique<GameObject>(name);
  if (withRecorder) g->AddComponent<Recorder>();
  return g;
}

class LifecycleTest : public EngineTest {
 protected:
  // Roots A (child B), C (inactive, child D), E (an early recorder).
  void RegisterSampleScene() {
    // Runs once for each load and has to build new objects each time, as the scene takes ownership
    // of the roots returned.
    engine.RegisterScene(0, [] {
      std::vector<std::unique_ptr<GameObject>> roots;
      auto a = Detached("A");
      a->AddChild(Detached("B"));
      auto c = Detached("C");
      // Switched off before the load, so C gets no callbacks. D is active itself and is held back
      // only by its parent.
      c->SetActive(false);
      c->AddChild(Detached("D"));
      // Pushed last but expected first in every stage, which shows that the early type outranks
      // hierarchy order.
      auto e = Detached("E", false);
      e->AddComponent<EarlyRecorder>();
      roots.push_back(std::move(a));
      roots.push_back(std::move(c));
      roots.push_back(std::move(e));
      return roots;
    });
  }
};

TEST_F(LifecycleTest, SceneLoadRunsEveryCreationBeforeAnyEnablingThenStartBeforeTick) {
  RegisterSampleScene();
  ASSERT_TRUE(engine.LoadSceneNow(0));
  // The early type goes first in each stage; the rest keep hierarchy order.
  EXPECT_EQ(TheJournal().lines,
            (Lines{"E:Awake", "A:Awake", "B:Awake", "E:OnEnable", "A:OnEnable", "B:OnEnable"}));
  TheJournal().Clear();
  Step();
  const auto& l = TheJournal().lines;
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(TheJournal().Of("Start"), (Lines{"E", "A", "B"}));
  // B is the last to start and E the first to update, so this one comparison puts every start
  // before every update.
  EXPECT_LT(TheJournal().IndexOf("B:Start"), TheJournal().IndexOf("E:Update"));
  EXPECT_EQ(TheJournal().Of("Update"), (Lines{"E", "A", "B"}));
  // The inactive subtree got nothing.
  for (auto& line : l) EXPECT_EQ(line.find("D:"), std::string::npos) << line;
}

TEST_F(LifecycleTest, FirstActivationRunsCreationOnceAndDeactivationDisables) {
  RegisterSampleScene();
  engine.LoadSceneNow(0);
  Step();
  // Index 1 is C, because the builder pushes A, C and E in that order.
  GameObject* c = engine.scene().roots()[1].get();
  TheJournal().Clear();
  c->SetActive(true);
  EXPECT_EQ(TheJournal().lines, (Lines{"C:Awake", "D:Awake", "C:OnEnable", "D:OnEnable"}));
  TheJournal().Clear();
  c->SetActive(false);
  EXPECT_EQ(TheJournal().Of("OnDisable"), (Lines{"C", "D"}));
  TheJournal().Clear();
  c->SetActive(true);  // creation only happens the first time
  EXPECT_EQ(TheJournal().lines, (Lines{"C:OnEnable", "D:OnEnable"}));
  TheJournal().Clear();
  // No frame has run since the first activation, so Start is still owed. It comes now, once for
  // each object, despite the switch off and on in between.
  Step();
  EXPECT_EQ(TheJournal().Of("Start"), (Lines{"C", "D"}));
}

TEST_F(LifecycleTest, RunTimeCreationRunsCreationAndEnablingInsideTheCall) {
  engine.LoadSceneNow(-1);  // no such scene: stays empty
  auto root = Detached("R");
  root->AddChild(Detached("S"));
  // Ownership moves to the scene and r only borrows. The journal is read with no Step in between,
  // so these callbacks must have run before Add returned.
  GameObject* r = engine.scene().Add(std::move(root));
  EXPECT_EQ(TheJournal().lines, (Lines{"R:Awake", "S:Awake", "R:OnEnable", "S:OnEnable"}));
  TheJournal().Clear();
  Step();
  EXPECT_LT(TheJournal().IndexOf("S:Start"), TheJournal().IndexOf("R:Update"));
  // A component added to a live object: creation and enabling at once.
  TheJournal().Clear();
  auto* extra = r->AddComponent<Recorder>();
  extra->label = "X";  // the label is set after Awake: it reports under the object's name
  EXPECT_EQ(TheJournal().lines, (Lines{"R:Awake", "R:OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringATickStartsBeforeItsFirstTick) {
  // Adds its object from inside a tick, once only. It is not a recorder, so the journal holds
  // lines of the spawned object alone.
  struct Spawner : eng::Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      auto g = std::make_unique<GameObject>("Spawned");
      g->AddComponent<Recorder>();
      scene()->Add(std::move(g));
    }
  };
  Make("Spawner")->AddComponent<Spawner>();
  Step();
  // Created during Update: creation and enabling now, no tick this frame.
  EXPECT_EQ(TheJournal().lines, (Lines{"Spawned:Awake", "Spawned:OnEnable"}));
  TheJournal().Clear();
  Step();
  EXPECT_EQ(TheJournal().lines.front(), "Spawned:Start");
  EXPECT_LT(TheJournal().IndexOf("Spawned:Start"), TheJournal().IndexOf("Spawned:Update"));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  auto g = Detached("G");
  // Switched off before the object joins the scene. The object itself is active, so Awake still
  // runs, but OnEnable, Start and the ticks are held back.
  g->components()[0]->enabled(false);
  GameObject* live = engine.scene().Add(std::move(g));
  EXPECT_EQ(TheJournal().lines, (Lines{"G:Awake"}));
  Step(2);
  EXPECT_EQ(TheJournal().lines, (Lines{"G:Awake"}));
  TheJournal().Clear();
  // Both lines are read after the Step, so the test fixes their order but not whether OnEnable
  // runs inside this call.
  live->components()[0]->enabled(true);
  Step();
  EXPECT_EQ(TheJournal().lines[0], "G:OnEnable");
  EXPECT_EQ(TheJournal().lines[1], "G:Start");
}

TEST_F(LifecycleTest, DestructionIsDeferredAndReferencesGoNullAfterTheFrame) {
  GameObject* parent = Make("P");
  parent->AddComponent<Recorder>();
  GameObject* child = Make("Q", parent);
  auto* rec = child->AddComponent<Recorder>();
  // The references turn null once their targets are gone, while the raw pointers parent, child and
  // rec are left dangling. After the destroying frame only the references may be used.
  eng::Ref<GameObject> pref(parent), cref(child);
  eng::Ref<Recorder> rref(rec);
  Step();
  TheJournal().Clear();

  // Created after P and Q, so it ticks after them. That is why both still log an Update in the
  // frame that destroys them.
  struct Killer : eng::Component {
    eng::Ref<GameObject> victim;
    bool seenAfter = false;
    void Update() override {
      if (GameObject* v = victim.get()) {
        scene()->Destroy(v);
        // Still there for the rest of the frame, but inactive and out of lookups.
        seenAfter = victim.get() != nullptr && !v->activeInHierarchy() && !scene()->Find("P");
      }
    }
  };
  auto* killer = Make("K")->AddComponent<Killer>();
  killer->victim = parent;
  Step();
  EXPECT_TRUE(killer->seenAfter);
  EXPECT_EQ(TheJournal().Of("OnDisable"), (Lines{"P", "Q"}));
  EXPECT_EQ(TheJournal().Of("OnDestroy"), (Lines{"P", "Q"}));
  EXPECT_FALSE(pref);
  // Only the parent was named in the Destroy call; the child and its component go with it.
  EXPECT_FALSE(cref);
  EXPECT_FALSE(rref);
  // They ticked earlier in that frame, and never after the destroy.
  EXPECT_LT(TheJournal().IndexOf("Q:Update"), TheJournal().IndexOf("P:OnDisable"));
  // The destroy came in the update stage, so both were already inactive when the late ticks of
  // that frame ran.
  EXPECT_EQ(TheJournal().Of("LateUpdate"), Lines{});
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  GameObject* g = Make("G");
  auto* rec = g->AddComponent<Recorder>();
  eng::Ref<Recorder> ref(rec);
  // Comes before the first frame, so the component never ticks. It leaves the lookups at once, but
  // its OnDestroy is only checked after the Step.
  engine.scene().Destroy(rec);
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);  // gone from lookups at once
  Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(g->components().empty());
  EXPECT_EQ(TheJournal().Of("OnDestroy"), (Lines{"G"}));
  EXPECT_TRUE(TheJournal().Of("Update").empty());
}

TEST_F(LifecycleTest, TimedDestroyWaitsForItsTime) {
  GameObject* g = Make("G");
  eng::Ref<GameObject> ref(g);
  engine.scene().Destroy(g, 0.5f);
  Step(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(ref);
  // Makes 31 frames, about 0.517 s and clearly past the limit. Frame 30 falls right on 0.5 s,
  // where rounding could go either way, so nothing is checked there.
  Step(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ReloadRequestedDuringAFrameHappensAtItsEndAndKeepsSurvivors) {
  int builds = 0;
  engine.RegisterScene(0, [&builds] {
    ++builds;
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(Detached("Level"));
    return roots;
  });
  engine.LoadSceneNow(0);
  GameObject* keeper = Make("Keeper");
  keeper->AddComponent<Recorder>();
  engine.scene().DontDestroyOnLoad(keeper);
  // The reference follows this one object, not its name. After the reload it is null, although
  // Find("Level") succeeds again with the new object.
  eng::Ref<GameObject> level(engine.scene().Find("Level")), kept(keeper);
  Step();
  TheJournal().Clear();

  // Asks for a reload on every tick, so the test runs just one frame with it: one build for the
  // first load and one for the reload make 2.
  struct Reloader : eng::Component {
    void Update() override {
      scene()->engine().LoadScene(0);
      // Looked up right after the request, to show that the old level is still in place when
      // LoadScene returns.
      stillThere = scene()->Find("Level") != nullptr;
    }
    bool stillThere = false;
  };
  auto* reloader = keeper->AddComponent<Reloader>();
  Step();
  EXPECT_TRUE(reloader->stillThere);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(level);
  EXPECT_TRUE(kept);
  EXPECT_NE(engine.scene().Find("Level"), nullptr);
  // Old level torn down, then the new one created; the survivor saw nothing.
  EXPECT_EQ(TheJournal().Of("OnDestroy"), (Lines{"Level"}));
  EXPECT_LT(TheJournal().IndexOf("Level:OnDestroy"), TheJournal().IndexOf("Level:Awake"));
  // The one line belongs to the old level. Keeper has a recorder too, so a second line would mean
  // that the survivor had been disabled.
  EXPECT_TRUE(TheJournal().Of("OnDisable").size() == 1);
}

TEST_F(LifecycleTest, ExecutionOrderBreaksTiesInTicks) {
  // Made first, so creation order alone would put Late ahead; the expected lists need the
  // execution order to win.
  Make("Late")->AddComponent<Recorder>();
  Make("Early")->AddComponent<EarlyRecorder>();
  Step();
  EXPECT_EQ(TheJournal().Of("Start"), (Lines{"Early", "Late"}));
  EXPECT_EQ(TheJournal().Of("Update"), (Lines{"Early", "Late"}));
  EXPECT_EQ(TheJournal().Of("LateUpdate"), (Lines{"Early", "Late"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAtMostFivePerFrame) {
  struct Counter : eng::Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = Make("C")->AddComponent<Counter>();
  // Step runs frames of 1/60 s, so 60 of them make 1 s, and 1 / 0.02 gives 50.
  Step(60);  // one second: 50 steps of 0.02 s
  EXPECT_EQ(c->fixed, 50);
  c->fixed = 0;
  // One second would owe 50 steps, but only 5 run.
  engine.Frame(1.0f);  // a long frame is capped
  EXPECT_EQ(c->fixed, 5);
  c->fixed = 0;
  engine.time().timeScale(0);
  // With time stopped no steps are due. The count of zero also shows that the 45 steps cut from
  // the long frame are not made up in these frames.
  Step(30);
  EXPECT_EQ(c->fixed, 0);
}

TEST_F(LifecycleTest, TicksSkipTypesThatDoNotOverrideThem) {
  struct Quiet : eng::Component {};
  for (int i = 0; i < 10; ++i) Make("Q")->AddComponent<Quiet>();
  Step(2);
  EXPECT_EQ(engine.scene().TickingCount(), 0u);
}

// Types for the tick rule: what a type overrides decides what it answers.
struct TickNone : eng::Component {};
struct TickUpdate : eng::Component {
  int n = 0;
  void Update() override { ++n; }
};
// Overrides nothing itself, yet has to be listed for Update because its base does.
struct TickInherited : TickUpdate {};
struct TickCallsBase : eng::Component {
  int n = 0, late = 0;
  // Calling the base must not switch the tick off.
  void Update() override {
    eng::Component::Update();
    ++n;
  }
  void LateUpdate() override {
    eng::Component::LateUpdate();
    ++late;
  }
};

TEST_F(LifecycleTest, TheRegistryRecordsTheTicksEachTypeOverrides) {
  auto& r = eng::TypeRegistry::Get();
  r.Component<TickNone>("TestTickNone");
  r.Component<TickUpdate>("TestTickUpdate");
  r.Component<TickInherited>("TestTickInherited").base<TickUpdate>();
  r.Component<TickCallsBase>("TestTickCallsBase");
  // Pairs a registered type with the tick bits it should have. Bits are combined with |, and 0
  // stands for a type with no tick at all.
  struct Row {
    const eng::TypeInfo* type;
    uint8_t ticks;
  };
  for (const Row& row : {Row{r.Of<TickNone>(), 0}, Row{r.Of<TickUpdate>(), eng::kUpdateTick},
                         Row{r.Of<TickInherited>(), eng::kUpdateTick},
                         Row{r.Of<TickCallsBase>(), eng::kUpdateTick | eng::kLateTick},
                         Row{r.Of<Recorder>(), eng::kAllTicks}}) {
    // Stops the test before a type that is not registered would be read through a null pointer.
    ASSERT_NE(row.type, nullptr);
    EXPECT_EQ(row.type->ticks, row.ticks) << row.type->name;
  }

  auto* callsBase = Make("B")->AddComponent<TickCallsBase>();
  auto* inherited = Make("I")->AddComponent<TickInherited>();
  for (int i = 0; i < 5; ++i) Make("N")->AddComponent<TickNone>();
  // Each counter goes up once per frame, so 3 frames give 3. Of the seven components made here,
  // the five of type TickNone stay off the ticking list.
  Step(3);
  EXPECT_EQ(callsBase->n, 3);
  EXPECT_EQ(callsBase->late, 3);
  EXPECT_EQ(inherited->n, 3);
  EXPECT_EQ(engine.scene().TickingCount(), 2u);  // the quiet ones are not listed
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
  struct Listener : eng::Component {
    std::vector<std::string> got;
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
  };
  auto* on = Make("On")->AddComponent<Listener>();
  // The same listener on an inactive object, as the counterpart: it must hear nothing, the quit
  // included.
  GameObject* offObj = Make("Off");
  auto* off = offObj->AddComponent<Listener>();
  offObj->SetActive(false);
  // The last value is the flag handed to the callback: false for Focus gives "blur", and true for
  // Pause gives "pause".
  engine.input().Queue({eng::InputEvent::Type::Focus, {}, eng::Key::None, {}, false});
  engine.input().Queue({eng::InputEvent::Type::Pause, {}, eng::Key::None, {}, true});
  // The queued events are delivered by this frame, in the order they were queued. The quit below
  // is called directly and needs no frame.
  Step();
  engine.ApplicationQuit();
  engine.ApplicationQuit();  // once only
  EXPECT_EQ(on->got, (Lines{"blur", "pause", "quit"}));
  EXPECT_TRUE(off->got.empty());
}

}  // namespace
