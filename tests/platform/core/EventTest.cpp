// Multicast events behave as delegates do.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Event.h"
#include "support/Recorder.h"

namespace {

// The log is borrowed. Listeners in a test share one, so it shows the order of calls across them
// as well as within each.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnA() { log->push_back(name + ".A"); }
  void OnB() { log->push_back(name + ".B"); }
  void OnValue(int v) { log->push_back(name + "=" + std::to_string(v)); }
};

// The act only changes the subscriptions; the test raises the event once afterwards and compares
// the log with expected.
struct Case {
  const char* what;
  std::function<void(eng::Event<>&, Listener&, Listener&)> act;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class EventCases : public ::testing::TestWithParam<Case> {};

TEST_P(EventCases, Raise) {
  std::vector<std::string> log;
  Listener x{&log, "x"}, y{&log, "y"};
  eng::Event<> ev;
  GetParam().act(ev, x, y);
  ev.Invoke();
  EXPECT_EQ(log, GetParam().expected) << GetParam().what;
}

// Tests are named by index because a GoogleTest name may hold only letters, digits and
// underscores, which rules out the sentences in what.
INSTANTIATE_TEST_SUITE_P(
    Semantics, EventCases,
    ::testing::Values(Case{"no subscribers does nothing", [](auto&, auto&, auto&) {}, {}},
                      Case{"subscription order",
                           [](auto& e, auto& x, auto& y) {
                             // Adds y before x, so the expected order can come only from the order
                             // of the Add calls and not from the order of the parameters.
                             e.Add(&y, &Listener::OnA);
                             e.Add(&x, &Listener::OnA);
                           },
                           {"y.A", "x.A"}},
                      Case{"twice is called twice",
                           [](auto& e, auto& x, auto&) {
                             e.Add(&x, &Listener::OnA);
                             e.Add(&x, &Listener::OnA);
                           },
                           {"x.A", "x.A"}},
                      Case{"remove takes the last occurrence",
                           [](auto& e, auto& x, auto& y) {
                             // The list is x, y, x before the removal. Taking the last x leaves x,
                             // y, while taking the first would leave y, x, so the expected order
                             // tells the two apart.
                             e.Add(&x, &Listener::OnA);
                             e.Add(&y, &Listener::OnA);
                             e.Add(&x, &Listener::OnA);
                             e.Remove(&x, &Listener::OnA);
                           },
                           {"x.A", "y.A"}},
                      Case{"removing an absent handler is a no-op",
                           [](auto& e, auto& x, auto& y) {
                             // Each removal below differs from the one subscriber in a single
                             // part, first the object and then the method. Both parts have to
                             // match for a handler to go.
                             e.Add(&x, &Listener::OnA);
                             e.Remove(&y, &Listener::OnA);
                             e.Remove(&x, &Listener::OnB);
                           },
                           {"x.A"}},
                      Case{"same object, other method is another handler",
                           [](auto& e, auto& x, auto&) {
                             e.Add(&x, &Listener::OnA);
                             e.Add(&x, &Listener::OnB);
                             e.Remove(&x, &Listener::OnA);
                           },
                           {"x.B"}},
                      Case{"free callables by key",
                           [](auto& e, auto& x, auto&) {
                             // Only the addresses matter, as keys for callables that have no
                             // object and method to be matched by.
                             static int key1, key2;
                             // The raise comes after this lambda has returned. The capture still
                             // holds then, because x refers to the listener in the test body.
                             e.Add(&key1, [&x] { x.log->push_back("k1"); });
                             e.Add(&key2, [&x] { x.log->push_back("k2"); });
                             e.Remove(&key1);
                           },
                           {"k2"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The first raise walks remover and after, although remover leaves the list and adds late on the
// way. The second raise finds after and late.
TEST(EventTest, ARaiseWalksTheSubscribersAsTheyWereWhenItBegan) {
  std::vector<std::string> log;
  eng::Event<> ev;
  Listener late{&log, "late"};
  struct SelfRemover {
    eng::Event<>* ev;
    Listener* late;
    std::vector<std::string>* log;
    void Fire() {
      log->push_back("remover");
      // Takes out the very handler that is running. The next line still reads members of this
      // object, which is a local of the test and so outlives the raise.
      ev->Remove(this, &SelfRemover::Fire);
      ev->Add(late, &Listener::OnA);  // joins for the next raise only
    }
  } remover{&ev, &late, &log};
  Listener after{&log, "after"};
  ev.Add(&remover, &SelfRemover::Fire);
  ev.Add(&after, &Listener::OnA);
  ev.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"remover", "after.A"}));
  log.clear();
  ev.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"after.A", "late.A"}));
}

// The removal comes before b has had its turn, yet b still gets the 7. By the raise with 8 only a
// is subscribed, and it logs nothing, so the log stays empty.
TEST(EventTest, RemovingALaterHandlerDuringARaiseStillCallsItThisTime) {
  std::vector<std::string> log;
  eng::Event<int> ev;
  Listener b{&log, "b"};
  struct Remover {
    eng::Event<int>* ev;
    Listener* b;
    void Fire(int) { ev->Remove(b, &Listener::OnValue); }
  } a{&ev, &b};
  ev.Add(&a, &Remover::Fire);
  ev.Add(&b, &Listener::OnValue);
  ev.Invoke(7);
  EXPECT_EQ(log, (std::vector<std::string>{"b=7"}));
  log.clear();
  ev.Invoke(8);
  EXPECT_TRUE(log.empty());
}

class EventOnComponents : public testing_support::EngineTest {};

TEST_F(EventOnComponents, DestroyedSubscribersAreSkipped) {
  eng::Event<> ev;
  auto* rec = Make("R")->AddComponent<testing_support::Recorder>();
  ev.Add(rec, &testing_support::Recorder::Ping);
  // Drops the lines that creating the component has logged, so that only the ping is compared.
  testing_support::TheJournal().Clear();
  ev.Invoke();
  EXPECT_EQ(testing_support::TheJournal().lines, (std::vector<std::string>{"R:Ping"}));
  engine.scene().Destroy(rec->gameObject());
  // Destruction is put off to the end of a frame, so without this step the component would still
  // exist at the second raise. From here on rec dangles and must not be used.
  Step();
  testing_support::TheJournal().Clear();
  ev.Invoke();  // must neither crash nor call into freed memory
  EXPECT_TRUE(testing_support::TheJournal().lines.empty());
}

}  // namespace
