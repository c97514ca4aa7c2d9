// Subscriptions made through Component::Listen follow the component's
// enabled life, and events keep no handlers of components that are gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Subscriptions.h"
#include "support/Recorder.h"

using eng::GameObject;
using testing_support::EngineTest;

namespace {

// A game-wide event of the kind that outlives every scene.
eng::Event<int>& Announced() {
  // Built on first use and kept until the program ends, so it is shared by every test and every
  // engine here.
  static eng::Event<int> e;
  return e;
}

// Listens in OnEnable (the usual place) or once in Awake.
struct Hearer : eng::Component {
  // Awake and OnEnable both read this, so it must be set before the object joins a scene.
  bool inAwake = false;
  int heard = 0, last = 0;
  void Awake() override {
    if (inAwake) Listen(Announced(), &Hearer::Hear);
  }
  void OnEnable() override {
    if (!inAwake) Listen(Announced(), &Hearer::Hear);
  }
  void Hear(int v) {
    ++heard;
    last = v;
  }
};

class SubscriptionsTest : public EngineTest {
 protected:
  // The event outlasts the test, and a handler left on it would be counted by the next test.
  void TearDown() override { Announced().Clear(); }
  // Builds the object outside the scene, so that inAwake is set before Add brings the component to
  // life. The scene takes ownership, and the returned pointer is only borrowed.
  Hearer* MakeHearer(const std::string& name = "H", bool inAwake = false) {
    auto g = std::make_unique<GameObject>(name);
    g->AddComponent<Hearer>()->inAwake = inAwake;
    return engine.scene().Add(std::move(g))->GetComponent<Hearer>();
  }
};

// One way for a component's enabled life to end: the text names it in failure messages, and the
// function carries it out on the given scene and component.
struct EndCase {
  const char* what;
  std::function<void(eng::Scene&, Hearer&)> end;
};
// GoogleTest finds this by its name and argument type and prints the text; otherwise it would dump
// the bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class SubscriptionEnds : public SubscriptionsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SubscriptionEnds, WithTheComponentsEnabledLife) {
  Hearer* h = MakeHearer();
  Hearer* other = MakeHearer("Other");
  ASSERT_TRUE(h->listening());
  ASSERT_EQ(Announced().Count(), 2u);
  // Some cases destroy the component, after which h must not be read. The weak reference tells
  // whether it still exists, and each later use of h is guarded by it.
  eng::Ref<Hearer> ref(h);
  GetParam().end(engine.scene(), *h);
  if (ref) {
    EXPECT_FALSE(h->listening());
  }
  // Checked before any Step: the handler has to go at once, even where the destruction itself is
  // completed later.
  EXPECT_EQ(Announced().Count(), 1u);
  Announced().Invoke(3);
  if (ref) {
    EXPECT_EQ(h->heard, 0);
  }
  EXPECT_EQ(other->heard, 1);  // the neighbour keeps its own
  Step();                      // destruction completes; nothing dangles
  Announced().Invoke(4);
  EXPECT_EQ(other->heard, 2);
}

// The generated names are Case0 to Case4, because GoogleTest does not accept the spaces of the
// descriptions in test names.
INSTANTIATE_TEST_SUITE_P(
    Ends, SubscriptionEnds,
    ::testing::Values(
        EndCase{"disabling the component", [](eng::Scene&, Hearer& h) { h.enabled(false); }},
        EndCase{"deactivating its object", [](eng::Scene&, Hearer& h) { h.gameObject()->SetActive(false); }},
        EndCase{"deactivating a parent",
                [](eng::Scene& s, Hearer& h) {
                  // The component and its object are never switched off themselves here. Only the
                  // parent is, so the end has to reach the component through the hierarchy.
                  GameObject* parent = s.CreateGameObject("Parent");
                  h.gameObject()->SetParent(parent, false);
                  parent->SetActive(false);
                }},
        EndCase{"destroying the component", [](eng::Scene& s, Hearer& h) { s.Destroy(&h); }},
        EndCase{"destroying its object", [](eng::Scene& s, Hearer& h) { s.Destroy(h.gameObject()); }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SubscriptionsTest, EnablingAgainSubscribesAgainThroughOnEnableOnce) {
  Hearer* h = MakeHearer();
  for (int round = 1; round <= 3; ++round) {
    h->enabled(false);
    h->enabled(true);
    // A count of 2 would mean that disabling left the old handler behind, and 0 that enabling did
    // not subscribe again.
    EXPECT_EQ(Announced().Count(), 1u) << "round " << round;
  }
  h->gameObject()->SetActive(false);
  h->gameObject()->SetActive(true);
  EXPECT_EQ(Announced().Count(), 1u);
  Announced().Invoke(9);
  EXPECT_EQ(h->heard, 1);
  EXPECT_EQ(h->last, 9);
}

TEST_F(SubscriptionsTest, StaticEventsHoldOneHandlerPerLiveComponentAcrossReloads) {
  // Goes round Listen, so the component has no subscription to end. The steady count below shows
  // that the event itself lets go of handlers whose component is gone.
  struct RawAdder : eng::Component {
    // The old way: added by hand, never removed.
    void Awake() override { Announced().Add(this, &RawAdder::Hear); }
    void Hear(int) {}
  };
  // The function runs for each load and builds new objects every time, so no component is carried
  // over from one load to the next.
  engine.RegisterScene(0, [] {
    std::vector<std::unique_ptr<GameObject>> roots;
    auto a = std::make_unique<GameObject>("Listens");
    a->AddComponent<Hearer>();
    auto b = std::make_unique<GameObject>("ListensInAwake");
    b->AddComponent<Hearer>()->inAwake = true;
    auto c = std::make_unique<GameObject>("AddsByHand");
    c->AddComponent<RawAdder>();
    roots.push_back(std::move(a));
    roots.push_back(std::move(b));
    roots.push_back(std::move(c));
    return roots;
  });
  for (int load = 1; load <= 5; ++load) {
    ASSERT_TRUE(engine.LoadSceneNow(0));
    Step();
    // One handler for each of the three components of the current load. If the earlier ones
    // stayed, the count would grow with every load.
    EXPECT_EQ(Announced().Count(), 3u) << "load " << load;
  }
  Announced().Invoke(1);
  int heard = 0;
  for (Hearer* h : engine.scene().FindObjectsOfType<Hearer>()) heard += h->heard;
  // The two Hearers of the last load hear the call once each. RawAdder is not a Hearer and keeps
  // no count.
  EXPECT_EQ(heard, 2);
}

TEST_F(SubscriptionsTest, AnEventThatDiesFirstIsSkippedWhenTheSubscriptionEnds) {
  struct Owner : eng::Component {
    eng::Event<int>* event = nullptr;
    void OnEnable() override {
      if (event) Listen(*event, &Owner::Hear);
    }
    void Hear(int) {}
  };
  auto event = std::make_unique<eng::Event<int>>();
  auto g = std::make_unique<GameObject>("O");
  // The event has to be set before Add, because OnEnable subscribes only if the pointer is not
  // null. The component borrows the event and does not own it.
  g->AddComponent<Owner>()->event = event.get();
  Owner* o = engine.scene().Add(std::move(g))->GetComponent<Owner>();
  ASSERT_EQ(event->Count(), 1u);
  event.reset();      // an instance event of a manager freed first
  o->enabled(false);  // must not touch the freed event
  EXPECT_FALSE(o->listening());
  engine.scene().Destroy(o->gameObject());
  Step();
}

TEST(SubscriptionsOwner, RemovesItsOwnHandlersOnlyLastFirst) {
  struct L {
    std::vector<std::string>* log;
    void A(int) { log->push_back("A"); }
  };
  std::vector<std::string> log;
  L x{&log}, y{&log};
  eng::Event<int> ev;
  // Added straight to the event and not through subs, so the end of subs must not take it away.
  ev.Add(&y, &L::A);
  {
    eng::Subscriptions subs;
    subs.Add(ev, &x, &L::A);
    // The same object and method a second time is a subscription of its own: it counts separately
    // and has to be removed separately.
    subs.Add(ev, &x, &L::A);
    // Only its address matters, as the identity under which the plain function is added.
    static int key;
    subs.Add(ev, &key, std::function<void(int)>([&log](int) { log.push_back("fn"); }));
    EXPECT_EQ(subs.size(), 3u);
    EXPECT_EQ(ev.Count(), 4u);
  }  // the owner goes: its three handlers go, the stranger's stays
  EXPECT_EQ(ev.Count(), 1u);
  ev.Invoke(0);
  EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST(EventCopy, ACopyHasTheSameSubscribersButAListAndLifetimeOfItsOwn) {
  std::vector<std::string> log;
  struct L {
    std::vector<std::string>* log;
    std::string name;
    void A() { log->push_back(name); }
  } x{&log, "x"}, y{&log, "y"};
  eng::Event<> original;
  original.Add(&x, &L::A);
  // A weak pointer watches the event's lifetime without prolonging it, so expired() tells whether
  // the event behind it is gone.
  std::weak_ptr<void> originalLife = original.lifetime();

  std::weak_ptr<void> copyLife;
  {
    eng::Event<> copy(original);
    copyLife = copy.lifetime();
    copy.Add(&y, &L::A);  // the original does not get it
    copy.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y"}));
    log.clear();
    original.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x"}));
    log.clear();
    original.Remove(&x, &L::A);  // nor does the copy lose one
    EXPECT_EQ(copy.Count(), 2u);
  }
  EXPECT_TRUE(copyLife.expired());
  EXPECT_FALSE(originalLife.expired());  // subscriptions to the original stay valid

  eng::Event<> assigned;
  std::weak_ptr<void> assignedLife = assigned.lifetime();
  // X was removed above, so the original now holds only Y, and that is what the assignment copies.
  original.Add(&y, &L::A);
  assigned = original;
  // Assignment replaces the list of subscribers but keeps the target's own lifetime. Taking over
  // the original's would make subscriptions tied to the target look ended while it still exists.
  EXPECT_FALSE(assignedLife.expired());
  EXPECT_EQ(assigned.lifetime().lock(), assignedLife.lock());
  EXPECT_NE(assigned.lifetime().lock(), original.lifetime().lock());
  assigned.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"y"}));
}

}  // namespace
