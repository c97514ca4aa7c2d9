// Delayed calls and timed sequences.
#include <gtest/gtest.h>

#include "platform/core/Sequence.h"
#include "support/Recorder.h"

using testing_support::EngineTest;
using testing_support::Recorder;
using testing_support::TheJournal;
using Lines = std::vector<std::string>;

namespace {

class Waiter : public eng::Component {
 public:
  std::vector<std::string> log;
  bool flag = false;
  // Read at the moment Parent reaches its WaitFor, so a test has to set it before then.
  eng::SequenceHandle other;

  eng::Sequence GameSeconds() {
    log.push_back("begin");
    co_await eng::WaitSeconds{0.5f};
    log.push_back("after 0.5");
  }
  eng::Sequence RealSeconds() {
    co_await eng::WaitRealtime{0.5f};
    log.push_back("after real 0.5");
  }
  eng::Sequence Frames() {
    for (int i = 0; i < 3; ++i) {
      log.push_back("frame " + std::to_string(GameTime().frameCount()));
      co_await eng::NextFrame{};
    }
  }
  eng::Sequence EndOfFrames() {
    co_await eng::EndOfFrame{};
    log.push_back("end of frame " + std::to_string(GameTime().frameCount()));
  }
  // The condition captures this and is asked again until it holds, so the sequence must not
  // outlive its component.
  eng::Sequence Condition() {
    co_await eng::WaitUntil{[this] { return flag; }};
    log.push_back("flag seen");
  }
  eng::Sequence Child() {
    co_await eng::WaitSeconds{0.1f};
    log.push_back("child done");
  }
  // Awaiting Child directly makes it part of this sequence: Parent goes on only once Child has
  // finished. Child is never started by name and so needs no entry in Register. The second wait is
  // for a sequence that runs on its own.
  eng::Sequence Parent() {
    co_await Child();
    log.push_back("parent resumes");
    co_await eng::WaitFor{other};
    log.push_back("other ended");
  }
  // Has no end of its own, so it runs until something stops it. It logs once when started and then
  // once for each frame in which it is resumed.
  eng::Sequence Forever() {
    for (;;) {
      log.push_back("tick");
      co_await eng::NextFrame{};
    }
  }
  eng::Sequence WithArg(float seconds) {
    co_await eng::WaitSeconds{seconds};
    log.push_back("arg done");
  }
  // Goes through the scene, so it can be used only while the component belongs to one.
  eng::Time& GameTime() { return scene()->engine().time(); }

  // StartCoroutine and StopCoroutine find sequences by these names, so a sequence that a test
  // starts by name must be listed here.
  static void Register() {
    eng::TypeRegistry::Get()
        .Component<Waiter>("TestWaiter")
        .method("GameSeconds", &Waiter::GameSeconds)
        .method("RealSeconds", &Waiter::RealSeconds)
        .method("Frames", &Waiter::Frames)
        .method("EndOfFrames", &Waiter::EndOfFrames)
        .method("Condition", &Waiter::Condition)
        .method("Parent", &Waiter::Parent)
        .method("Forever", &Waiter::Forever)
        .method("WithArg", &Waiter::WithArg);
  }
};

class SchedulerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Waiter::Register();
    w = Make("W")->AddComponent<Waiter>();
  }
  Waiter* w = nullptr;
};

TEST_F(SchedulerTest, DelayedCallsFireOnceAfterTheirDelayAndCancelByName) {
  auto* r = Make("R")->AddComponent<Recorder>();
  Step();
  TheJournal().Clear();
  r->Invoke("Ping", 0.5f);
  r->Invoke("Ping", 1.0f);
  // 29 frames of 1/60 s come to about 0.483 s, just short of the delay.
  Step(29);
  EXPECT_TRUE(TheJournal().Of("Ping").empty());
  Step(1);  // 30 frames = 0.5 s
  EXPECT_EQ(TheJournal().Of("Ping").size(), 1u);
  // The call due at 1.0 s is still waiting. Cancelling by name removes it, and the 60 frames that
  // follow run past its time to prove it.
  EXPECT_TRUE(r->IsInvoking("Ping"));
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking("Ping"));
  Step(60);
  EXPECT_EQ(TheJournal().Of("Ping").size(), 1u);
}

TEST_F(SchedulerTest, RepeatingCallsAndCancelAll) {
  auto* r = Make("R")->AddComponent<Recorder>();
  TheJournal().Clear();
  r->InvokeRepeating("Ping", 0.1f, 0.25f);
  // The next call would be due at 1.1 s, after the 60 frames have ended, so the count is exactly
  // 4.
  Step(60);  // fires at 0.1, 0.35, 0.6, 0.85
  EXPECT_EQ(TheJournal().Of("Ping").size(), 4u);
  r->CancelInvoke();
  Step(60);
  EXPECT_EQ(TheJournal().Of("Ping").size(), 4u);
}

TEST_F(SchedulerTest, DelayedCallsDieWithTheirComponentButSurviveDeactivation) {
  auto* r = Make("R")->AddComponent<Recorder>();
  auto* r2 = Make("R2")->AddComponent<Recorder>();
  TheJournal().Clear();
  r->Invoke("Ping", 0.1f);
  r2->Invoke("Ping", 0.1f);
  // Both calls are due after about 6 frames, and both objects change before that. The call on the
  // destroyed object is dropped, while the one on the inactive object still fires.
  r2->gameObject()->SetActive(false);
  engine.scene().Destroy(r->gameObject());
  Step(12);
  EXPECT_EQ(TheJournal().Of("Ping"), (Lines{"R2"}));
}

TEST_F(SchedulerTest, GameSecondsFreezeAtTimeScaleZeroButRealSecondsDoNot) {
  w->StartCoroutine("GameSeconds");
  w->StartCoroutine("RealSeconds");
  EXPECT_EQ(w->log, (Lines{"begin"}));  // runs at once up to the first wait
  // The 40 frames make about 0.67 s of real time and no game time. The game wait therefore still
  // needs its full 0.5 s afterwards: 29 frames are too few and the 30th completes it.
  engine.time().timeScale(0);
  Step(40);
  EXPECT_EQ(w->log, (Lines{"begin", "after real 0.5"}));
  engine.time().timeScale(1);
  Step(29);
  EXPECT_EQ(w->log.size(), 2u);
  Step(1);
  EXPECT_EQ(w->log.back(), "after 0.5");
}

TEST_F(SchedulerTest, FrameAndEndOfFrameWaits) {
  Step();  // frame 1
  w->StartCoroutine("Frames");
  w->StartCoroutine("EndOfFrames");
  Step(3);  // frames 2..4
  // "frame 1" is logged inside StartCoroutine, before any further Step. Within frame 2 the
  // NextFrame wait resumes before the EndOfFrame wait. In frame 4 the loop has used up its three
  // rounds and logs nothing.
  EXPECT_EQ(w->log, (Lines{"frame 1", "frame 2", "end of frame 2", "frame 3"}));
}

TEST_F(SchedulerTest, ConditionsNestedSequencesAndWaitingForAnother) {
  w->other = w->StartCoroutine("Forever");
  w->StartCoroutine("Condition");
  w->StartCoroutine("Parent");
  // Ten frames are about 0.17 s, enough for Child's 0.1 s. Parent then waits for Forever, which is
  // still running.
  Step(10);
  EXPECT_NE(std::find(w->log.begin(), w->log.end(), "parent resumes"), w->log.end());
  EXPECT_EQ(std::find(w->log.begin(), w->log.end(), "other ended"), w->log.end());
  EXPECT_EQ(std::find(w->log.begin(), w->log.end(), "flag seen"), w->log.end());
  w->flag = true;
  w->StopCoroutine(w->other);
  Step(2);
  EXPECT_NE(std::find(w->log.begin(), w->log.end(), "other ended"), w->log.end());
  EXPECT_NE(std::find(w->log.begin(), w->log.end(), "flag seen"), w->log.end());
}

TEST_F(SchedulerTest, StopByNameStopsEverySequenceOfThatName) {
  w->StartCoroutine("Forever");
  w->StartCoroutine("Forever");
  // Started under another name, so stopping Forever must leave it alone. Its 0.2 s take about 12
  // frames, well within the 20 below.
  w->StartCoroutine("WithArg", 0.2f);
  Step();
  w->StopCoroutine("Forever");
  w->log.clear();
  Step(20);
  EXPECT_EQ(w->log, (Lines{"arg done"}));
}

TEST_F(SchedulerTest, DeactivationAndDestructionStopSequencesDisablingDoesNot) {
  w->StartCoroutine("Forever");
  Step();
  // Turning off the component alone leaves its sequences running, so one more frame gives one more
  // tick. Turning off the whole object, further down, ends them.
  w->enabled(false);
  w->log.clear();
  Step();
  EXPECT_EQ(w->log, (Lines{"tick"}));
  w->gameObject()->SetActive(false);
  w->log.clear();
  Step(3);
  EXPECT_TRUE(w->log.empty());
  w->gameObject()->SetActive(true);
  Step(3);
  EXPECT_TRUE(w->log.empty());  // stopped for good, not paused
  EXPECT_EQ(engine.scheduler().RunningCount(), 0u);

  w->StartCoroutine("Forever");
  EXPECT_EQ(engine.scheduler().RunningCount(), 1u);
  engine.scene().Destroy(w->gameObject());
  Step();
  EXPECT_EQ(engine.scheduler().RunningCount(), 0u);
}

TEST_F(SchedulerTest, StartingOnAnInactiveObjectOrAnUnknownNameDoesNothing) {
  EXPECT_FALSE(w->StartCoroutine("NoSuchSequence"));
  w->gameObject()->SetActive(false);
  EXPECT_FALSE(w->StartCoroutine("Forever"));
  EXPECT_TRUE(w->log.empty());
}

TEST_F(SchedulerTest, ASequenceCanStopItself) {
  struct Quitter : eng::Component {
    int runs = 0;
    eng::Sequence Loop() {
      for (;;) {
        // The sequence is still running when it asks to be stopped, and a coroutine may be
        // destroyed only while it is suspended. The body therefore carries on to the co_await
        // below and is not resumed after it.
        if (++runs == 3) StopCoroutine("Loop");
        co_await eng::NextFrame{};
      }
    }
  };
  eng::TypeRegistry::Get().Component<Quitter>("TestQuitter").method("Loop", &Quitter::Loop);
  auto* q = Make("Q")->AddComponent<Quitter>();
  q->StartCoroutine("Loop");
  // The first run happens inside StartCoroutine and the next two in the first two frames. The
  // other eight frames must add nothing.
  Step(10);
  EXPECT_EQ(q->runs, 3);
}

}  // namespace
