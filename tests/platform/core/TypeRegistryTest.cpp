// Registration has no order and may run again: a base is found when asked,
// and a type registered again keeps its fields where they were, so content
// compiled before still builds.
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include "../content/ContentTestSupport.h"
#include "platform/content/PlatformTypes.h"

namespace {

using eng::TypeRegistry;

// Checks that type information can be registered in any order and again later without breaking
// what already points to it. The tests share one process-wide registry, so what one registers is
// still there for the next, and the Rg types are kept to this file's own tests. The pattern is to
// register, keep pointers to the entries, register again, and then compare or use the kept
// pointers.
struct RgBase : eng::Component {
  int a = 0;
  void Hello() {}
};
struct RgDerived : RgBase {
  int b = 0;
};

TEST(TypeRegistryTest, ATypeMayBeRegisteredBeforeItsBase) {
  TypeRegistry& r = TypeRegistry::Get();
  // Names RgBase as the base while it has no entry. The next checks rely on nothing having
  // registered RgBase earlier in the process.
  r.Component<RgDerived>("RgDerived").base<RgBase>().field("b", &RgDerived::b);
  const eng::TypeInfo* derived = r.Of<RgDerived>();
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->FindField("a"), nullptr);  // the base is not known yet

  r.Component<RgBase>("RgBase").field("a", &RgBase::a).method("Hello", &RgBase::Hello);
  // The same derived pointer now sees its base without being registered again, so the link is
  // resolved at lookup and not stored as a null at registration.
  EXPECT_EQ(derived->base(), r.Of<RgBase>());
  EXPECT_TRUE(derived->IsA(r.Of<RgBase>()));
  EXPECT_NE(derived->FindField("a"), nullptr);
  EXPECT_NE(derived->FindField("b"), nullptr);
  EXPECT_NE(derived->FindMethod("Hello"), nullptr);
}

struct RgAgain : eng::Component {
  int x = 0;
  float y = 0;
  void Go() {}
};
struct RgRecord {
  int n = 0;
  std::string s;
};

TEST(TypeRegistryTest, RegisteringAgainReplacesTheEntryAndKeepsItsFieldsInPlace) {
  TypeRegistry& r = TypeRegistry::Get();
  // Only the execution order differs between two calls, so a changed value proves that the second
  // call took effect while the fields stay comparable.
  auto registerAll = [&r](int order) {
    r.Component<RgAgain>("RgAgain")
        .field("x", &RgAgain::x)
        .field("y", &RgAgain::y)
        .method("Go", &RgAgain::Go)
        .executionOrder(order);
    r.Record<RgRecord>("RgRecord").field("n", &RgRecord::n).field("s", &RgRecord::s);
  };
  registerAll(0);
  const eng::TypeInfo* type = r.Find("RgAgain");
  const eng::FieldInfo* x = type->FindField("x");
  const eng::FieldInfo* y = type->FindField("y");
  const eng::MethodInfo* go = type->FindMethod("Go");
  const eng::FieldType* record = r.FindRecord("RgRecord");
  // The address of the element itself is kept: a field list that was rebuilt or reallocated would
  // move it, and the check after the second registration would fail.
  const eng::FieldInfo* n = &record->fields[0];

  registerAll(5);
  EXPECT_EQ(r.Find("RgAgain"), type);
  EXPECT_EQ(r.Of<RgAgain>(), type);
  EXPECT_EQ(type->executionOrder, 5);  // the new registration holds
  EXPECT_EQ(type->fields.size(), 2u);  // not added a second time
  EXPECT_EQ(type->methods.size(), 1u);
  EXPECT_EQ(type->FindField("x"), x);
  EXPECT_EQ(type->FindField("y"), y);
  EXPECT_EQ(type->FindMethod("Go"), go);
  ASSERT_EQ(record->fields.size(), 2u);
  EXPECT_EQ(&record->fields[0], n);

  // The field pointer fetched before the second registration still leads to the right member: the
  // 7 written through it must show up in x.
  RgAgain obj;
  *static_cast<int*>(x->address(static_cast<eng::Component*>(&obj))) = 7;
  EXPECT_EQ(obj.x, 7);
}

TEST(TypeRegistryTest, ThePlatformEntryPointMayRunAgain) {
  // Makes the count independent of which tests ran earlier; only what the second call adds would
  // change it.
  eng::RegisterPlatformTypes();
  TypeRegistry& r = TypeRegistry::Get();
  const size_t count = r.All().size();
  const eng::TypeInfo* camera = r.Find("Camera");
  ASSERT_NE(camera, nullptr);
  const eng::FieldInfo* fov = camera->FindField("fieldOfView");
  eng::RegisterPlatformTypes();
  EXPECT_EQ(r.All().size(), count);
  EXPECT_EQ(r.Find("Camera"), camera);
  EXPECT_EQ(camera->FindField("fieldOfView"), fov);
  for (const char* name : {"MeshRenderer", "BoxCollider", "Image", "Animator", "SplinePath"})
    EXPECT_NE(r.Find(name), nullptr) << name;
}

TEST(TypeRegistryTest, ContentLoadedBeforeTypesAreRegisteredAgainStillBuilds) {
  content_test::RegisterTestTypes();
  content_test::ContentDir dir;
  // The template covers plain fields, a nested record and a child object, so building it goes
  // through registered components as well as record fields.
  dir.Write("templates/Pan.json", R"({
    "name": "Pan",
    "components": [{"type": "CtAll", "fields": {"i": 4, "s": "kept",
                    "reward": {"name": "Stars", "amount": 3}}}],
    "children": [{"name": "Handle", "components": [{"type": "CtDerivedCounter",
                                                    "fields": {"score": 10, "bonus": 0.5}}]}]
  })");
  eng::Content content;
  eng::ContentErrors errors;
  ASSERT_TRUE(content.Load(dir.path(), errors)) << errors.Text();
  // The order is the point of the test: Load, register, Build. The loaded template has to survive
  // a registration that comes between the two.
  content_test::RegisterTestTypes();  // as the next fixture does
  auto pan = content.FindTemplate("Pan")->Build();
  auto* all = pan->GetComponent<content_test::CtAll>();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->i, 4);
  EXPECT_EQ(all->s, "kept");
  EXPECT_EQ(all->reward.name, "Stars");
  EXPECT_EQ(all->reward.amount, 3);
  auto* counter = pan->children()[0]->GetComponent<content_test::CtDerivedCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->score, 10);
  EXPECT_FLOAT_EQ(counter->bonus, 0.5f);
}

}  // namespace
