// Transforms, hierarchy and lookups.
#include <gtest/gtest.h>

#include "support/Recorder.h"

using eng::GameObject;
using eng::vec3;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Compares each axis within an absolute tolerance, because turns and inverses leave small rounding
// errors. The checks do not stop the test, so one failure reports every axis that is off.
void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class ObjectTest : public EngineTest {};

TEST_F(ObjectTest, WorldPlacementComposesParents) {
  GameObject* p = Make("P");
  p->transform().localPosition({10, 0, 0});
  p->transform().localRotation(eng::EulerDegrees({0, 90, 0}));
  p->transform().localScale({2, 2, 2});
  GameObject* c = Make("C", p);
  c->transform().localPosition({0, 0, 1});
  // +Z turned 90 degrees about Y is +X, scaled by 2.
  ExpectNear(c->transform().position(), {12, 0, 0});
  ExpectNear(c->transform().forward(), {1, 0, 0});
  // Setting a world position goes back through the parent: (10, 5, 0) less the parent's (10, 0, 0)
  // is (0, 5, 0), the turn about Y leaves that alone, and dividing by the scale of 2 gives 2.5.
  c->transform().position({10, 5, 0});
  ExpectNear(c->transform().localPosition(), {0, 2.5f, 0});
  // Moving the parent moves the child.
  p->transform().localPosition({0, 0, 0});
  ExpectNear(c->transform().position(), {0, 5, 0});
  ExpectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({1, 2, 3})), {1, 2, 3});
}

// A parent keeps its inverse while it holds still; placing a child in world
// space after the parent, or the parent's own parent, moved must not use the
// old one.
TEST_F(ObjectTest, WorldPlacementFollowsEveryMoveAbove) {
  GameObject* g = Make("G");
  GameObject* p = Make("P", g);
  p->transform().localRotation(eng::EulerDegrees({0, 90, 0}));
  p->transform().localScale({2, 2, 2});
  GameObject* c = Make("C", p);
  const vec3 at(10, 5, 0);
  // Each row places one of them anew: a move, a turn or a scale at a time.
  struct Move {
    GameObject* who;
    vec3 at, turn, scale;
  };
  // The rows run in order, each on top of the state the last one left. The first moves only P, the
  // second moves G, the third only turns G, and the last only changes P's scale, to one that
  // differs by axis. An inverse that is refreshed after some kinds of change but not others fails
  // at the row concerned.
  const Move moves[] = {{p, {3, 0, 0}, {0, 90, 0}, {2, 2, 2}},
                        {g, {-4, 1, 2}, {0, 0, 0}, {1, 1, 1}},
                        {g, {-4, 1, 2}, {30, 0, 0}, {1, 1, 1}},
                        {p, {3, 0, 0}, {0, 90, 0}, {1, 3, 1}}};
  for (const Move& m : moves) {
    // This placement makes the parent work out its inverse before anything moves. Without it there
    // would be no old inverse to use by mistake, and the placement after the move would prove
    // little.
    c->transform().position(at);
    ExpectNear(c->transform().position(), at);
    eng::Transform& t = m.who->transform();
    t.localPosition(m.at);
    t.localRotation(eng::EulerDegrees(m.turn));
    t.localScale(m.scale);
    c->transform().position(at);
    ExpectNear(c->transform().position(), at);
    // The child's origin sits at this point, so its own inverse must map the point to zero. This
    // checks the child's inverse as well as the parent's.
    ExpectNear(c->transform().InverseTransformPoint(at), {0, 0, 0});
  }
}

TEST_F(ObjectTest, SetParentKeepsWorldPlacementOrLocalValues) {
  GameObject* p = Make("P");
  p->transform().position({5, 0, 0});
  p->transform().localScale({2, 2, 2});
  GameObject* a = Make("A");
  a->transform().position({1, 1, 1});
  // Keeping the world placement means solving for new local values: (1 - 5) / 2 = -2 on x and 1 /
  // 2 = 0.5 on y and z. The world scale stays 1 although the parent's is 2.
  a->SetParent(p, true);
  ExpectNear(a->transform().position(), {1, 1, 1});
  ExpectNear(a->transform().localPosition(), {-2, 0.5f, 0.5f});
  ExpectNear(a->transform().lossyScale(), {1, 1, 1});
  GameObject* b = Make("B");
  b->transform().position({1, 1, 1});
  // Here the local values stay and the world placement changes: 5 + 2 * 1 = 7 on x and 0 + 2 * 1 =
  // 2 on the other axes.
  b->SetParent(p, false);
  ExpectNear(b->transform().localPosition(), {1, 1, 1});
  ExpectNear(b->transform().position(), {7, 2, 2});
  // Back to the root, keeping the world placement.
  b->SetParent(nullptr, true);
  ExpectNear(b->transform().position(), {7, 2, 2});
  EXPECT_EQ(p->children().size(), 1u);
  // A parent cannot become its own descendant's child.
  p->SetParent(a, true);
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(ObjectTest, EulerDegreesRoundTrip) {
  for (vec3 e : {vec3(0, 0, 0), vec3(30, 45, 60), vec3(10, 200, 350), vec3(80, 10, 0)}) {
    const eng::quat q = eng::EulerDegrees(e);
    const eng::quat back = eng::EulerDegrees(eng::ToEulerDegrees(q));
    // Different angle triples can describe one rotation, so the rotations are compared and not the
    // angles. A quaternion and its negative also mean the same turn, hence the absolute value: the
    // dot product of two equal unit quaternions is 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST_F(ObjectTest, LookupsSkipInactiveAndFollowHierarchyOrder) {
  GameObject* root = Make("Root");
  root->AddComponent<Recorder>()->label = "root";
  GameObject* a = Make("A", root);
  a->AddComponent<Recorder>()->label = "a";
  GameObject* a1 = Make("A1", a);
  a1->AddComponent<Recorder>()->label = "a1";
  GameObject* b = Make("B", root);
  b->AddComponent<Recorder>()->label = "b";
  // From here B is left out of lookups unless they ask for inactive objects. It stays in the
  // hierarchy, between A and C.
  b->SetActive(false);
  GameObject* c = Make("C", root);
  c->AddComponent<Recorder>()->label = "c";
  c->tag = "Enemy";
  a1->tag = "Enemy";

  // Turns components into their labels without sorting them, so the comparisons below check the
  // order of the results too.
  auto labels = [](const std::vector<Recorder*>& v) {
    std::vector<std::string> out;
    for (auto* r : v) out.push_back(r->label);
    return out;
  };
  EXPECT_EQ(labels(root->GetComponentsInChildren<Recorder>()),
            (std::vector<std::string>{"root", "a", "a1", "c"}));
  EXPECT_EQ(labels(root->GetComponentsInChildren<Recorder>(true)),
            (std::vector<std::string>{"root", "a", "a1", "b", "c"}));
  EXPECT_EQ(a1->GetComponentInParent<Recorder>()->label, "a1");
  EXPECT_EQ(engine.scene().FindObjectsOfType<Recorder>().size(), 4u);
  // A1 comes first although C was tagged before it: the order follows the hierarchy, not the time
  // of tagging.
  EXPECT_EQ(engine.scene().FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a1, c}));
  c->SetActive(false);
  EXPECT_EQ(engine.scene().FindWithTag("Enemy"), a1);
  EXPECT_EQ(engine.scene().Find("Root/A/A1"), a1);
  EXPECT_EQ(engine.scene().Find("Root/B"), nullptr);  // inactive
  EXPECT_EQ(root->FindChild("B"), b);                 // a direct path finds inactive children
  EXPECT_EQ(root->transform().Find("A/A1"), &a1->transform());
}

// Component types laid out so that a cast moves the pointer: an interface
// after the component part, and the component part after an interface.
struct Shape {
  virtual ~Shape() = default;
  virtual int sides() const = 0;
};
struct Square : eng::Component, Shape {
  int sides() const override { return 4; }
};
// Adds nothing of its own, but a lookup for Square must find it as well. Comparing exact types
// would miss it.
struct Cube : Square {};
struct Hexagon : Shape, eng::Component {
  int sides() const override { return 6; }
};

// The reference answer: it casts every component afresh, in the order the object holds them, and
// remembers nothing. Comparing with it checks the pointers, their number and their order.
template <class T>
std::vector<T*> CastOneByOne(const GameObject& g) {
  std::vector<T*> out;
  for (auto& c : g.components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// Lookups keep what a cast answered for each concrete type; asked again, on
// the same object or another, they must give what the cast gives.
TEST_F(ObjectTest, LookupsAnswerAsTheCastForEveryLayout) {
  std::vector<GameObject*> objects;
  // G0 gets all four types, G1 has no Hexagon and G2 has no Cube. The same type therefore sits at
  // different positions, and an answer remembered by position or by object instead of by type
  // would show up.
  for (int i = 0; i < 3; ++i) {
    GameObject* g = Make("G" + std::to_string(i));
    if (i != 1) g->AddComponent<Hexagon>();
    g->AddComponent<Recorder>();
    g->AddComponent<Square>();
    if (i != 2) g->AddComponent<Cube>();
    objects.push_back(g);
  }
  // The second round asks the same questions again, when the answers for these types may already
  // be remembered.
  for (int round = 0; round < 2; ++round)
    for (GameObject* g : objects) {
      SCOPED_TRACE(g->name + " round " + std::to_string(round));
      EXPECT_EQ(g->GetComponents<Shape>(), CastOneByOne<Shape>(*g));
      EXPECT_EQ(g->GetComponents<Square>(), CastOneByOne<Square>(*g));
      EXPECT_EQ(g->GetComponents<Cube>(), CastOneByOne<Cube>(*g));
      EXPECT_EQ(g->GetComponents<Hexagon>(), CastOneByOne<Hexagon>(*g));
      EXPECT_EQ(g->GetComponents<Recorder>(), CastOneByOne<Recorder>(*g));
      EXPECT_EQ(g->GetComponents<eng::Component>().size(), g->components().size());
      EXPECT_EQ(g->GetComponent<Shape>(), CastOneByOne<Shape>(*g).front());
      // The first Shape is the Square on G1 and the Hexagon on the others. Calling a virtual
      // method also puts the pointer to use, since one that was not moved to the Shape part would
      // not reach the right sides().
      EXPECT_EQ(g->GetComponent<Shape>()->sides(), g->name == "G1" ? 4 : 6);
    }
}

TEST_F(ObjectTest, WeakReferencesSurviveSlotReuse) {
  GameObject* g = Make("G");
  eng::Ref<GameObject> old(g);
  // The reference is checked after the following Step, by which time the destruction has been
  // carried out.
  engine.scene().Destroy(g);
  Step();
  EXPECT_FALSE(old);
  GameObject* fresh = Make("Fresh");  // may take the same slot
  // If the new object did take the old slot, the old reference must still read as empty and not
  // point to the newcomer. Knowing the slot alone is therefore not enough.
  EXPECT_FALSE(old);
  EXPECT_TRUE(eng::Ref<GameObject>(fresh));
}

TEST_F(ObjectTest, NamedLayers) {
  eng::Layers::Set(8, "Filler");
  EXPECT_EQ(eng::Layers::NameToLayer("Filler"), 8);
  EXPECT_EQ(eng::Layers::NameToLayer("Nope"), -1);
  // Layer n stands for bit n, so 8 and 0 give 256 + 1 = 257. An unknown name gives -1, which must
  // not be used as a shift count.
  EXPECT_EQ(eng::Layers::GetMask({"Filler", "Default"}), (1u << 8) | 1u);
  EXPECT_EQ(eng::Layers::LayerToName(8), "Filler");
}

TEST_F(ObjectTest, SendMessageCallsEveryComponentThatHasTheMethod) {
  GameObject* g = Make("G");
  g->AddComponent<Recorder>()->label = "one";
  // Sits between the two Recorders without either method. It must be passed over without ending
  // the round, and it is not counted in the result.
  struct Plain : eng::Component {};
  g->AddComponent<Plain>();
  g->AddComponent<Recorder>()->label = "two";
  // The last check compares the whole journal, so anything logged during the set-up has to go
  // first.
  testing_support::TheJournal().Clear();
  EXPECT_EQ(g->SendMessage("Ping"), 2);
  EXPECT_EQ(g->SendMessage("Say", std::string("hi")), 2);
  EXPECT_EQ(g->SendMessage("Nothing"), 0);
  EXPECT_EQ(testing_support::TheJournal().lines,
            (std::vector<std::string>{"one:Ping", "two:Ping", "one:Say hi", "two:Say hi"}));
}

}  // namespace
