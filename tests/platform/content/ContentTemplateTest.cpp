// Nested templates, references into the copy, the game scene from memory,
// command-line overrides and the plug-in points for other modules.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Primitives.h"

using namespace content_test;

namespace {

// Each test writes its JSON files into dir, calls Load, then builds objects from content and
// checks them. The files have to be in place before Load, because that is when they are read.
// gtest makes a new fixture for each test, so dir, content and errors start fresh. What is
// registered through static calls, such as importers and asset kinds, outlives a test and has to
// be undone by the test that added it.
class ContentTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // Two materials, so that an override from Red to Blue can be told from the value in the
    // template.
    dir.Write("materials.json", R"({"materials": [{"name": "Red"}, {"name": "Blue"}]})");
  }
  // The errors are cleared first because one test loads twice and must see only the second run's
  // messages.
  bool Load() {
    errors.clear();
    return content.Load(dir.path(), errors);
  }
  ContentDir dir;
  eng::Content content;
  eng::ContentErrors errors;
};

// A pan with a handle; its CtAll points at its own handle and counter.
const char* kPan = R"({
  "name": "Pan", "tag": "Pan",
  "components": [{"type": "CtAll", "fields": {"object": "Pan/Handle", "counter": "Pan/Handle", "i": 1, "material": "Red"}}],
  "children": [{"name": "Handle", "position": [1, 0, 0],
                "components": [{"type": "CtCounter", "fields": {"score": 10}}],
                "children": [{"name": "Tip"}]}]
})";

TEST_F(ContentTemplates, NestedTemplatesTakeOverrides) {
  dir.Write("templates/Pan.json", kPan);
  // Override keys are paths below the copy's root, spelled with the names in Pan.json.
  // "Handle/Tip" therefore still finds the tip although the entry before it renames Handle to
  // Grip. The second use of Pan has no overrides and shows that the first use's changes stay in
  // the first copy.
  dir.Write("templates/Kitchen.json", R"({
    "name": "Kitchen",
    "children": [
      {"template": "Pan", "name": "LeftPan", "position": [-2, 0, 0], "rotation": [0, 180, 0], "scale": [2, 2, 2],
       "tag": "Left", "layer": 5,
       "overrides": {
         "Handle": {"name": "Grip", "position": [0, 1, 0], "fields": {"CtCounter": {"score": 20}}},
         "Handle/Tip": {"active": false},
         "": {"fields": {"CtAll": {"i": 2, "material": "Blue"}}}
       },
       "components": [{"type": "CtCounter", "fields": {"score": 99}}],
       "children": [{"name": "Lid"}]},
      {"template": "Pan", "active": false}
    ],
    "components": [{"type": "CtAll", "fields": {"object": "Kitchen/LeftPan/Grip/Tip", "counter": "Kitchen/LeftPan"}}]
  })");
  ASSERT_TRUE(Load()) << errors.Text();
  auto k = content.FindTemplate("Kitchen")->Build();
  ASSERT_EQ(k->children().size(), 2u);
  eng::GameObject* left = k->children()[0].get();
  EXPECT_EQ(left->name, "LeftPan");
  EXPECT_EQ(left->tag, "Left");
  EXPECT_EQ(left->layer, 5);
  EXPECT_EQ(left->transform().localPosition(), eng::vec3(-2, 0, 0));
  EXPECT_EQ(left->transform().localScale(), eng::vec3(2));
  // Half a turn about y sends +z to -z. The rotated vector is computed in floating point, hence
  // the tolerance.
  EXPECT_NEAR((left->transform().localRotation() * eng::vec3(0, 0, 1)).z, -1, 1e-5);
  eng::GameObject* grip = left->FindChild("Grip");
  ASSERT_NE(grip, nullptr);
  // The rename replaces the old name and leaves no second child behind.
  EXPECT_EQ(left->FindChild("Handle"), nullptr);
  EXPECT_EQ(grip->transform().localPosition(), eng::vec3(0, 1, 0));
  EXPECT_EQ(grip->GetComponent<CtCounter>()->score, 20);
  EXPECT_FALSE(left->FindChild("Grip/Tip")->activeSelf());
  // The renamed handle plus Lid.
  ASSERT_EQ(left->children().size(), 2u);
  EXPECT_EQ(left->children()[1]->name, "Lid");  // added after the template's own children
  auto* all = left->GetComponent<CtAll>();
  EXPECT_EQ(all->i, 2);
  EXPECT_EQ(all->material, content.GetAsset<eng::Material>("Blue"));
  // Untouched values and the nested file's own references stay, pointing into this copy.
  EXPECT_EQ(all->object.get(), grip);
  // Pan.json says "Pan/Handle", yet here the root is called LeftPan and the handle Grip. A file's
  // own paths go by the names in that file, whatever its user renames.
  EXPECT_EQ(all->counter.get(), grip->GetComponent<CtCounter>());
  // CtAll from the template and the CtCounter added where it is used. The grip's counter belongs
  // to a child and does not count here.
  ASSERT_EQ(left->components().size(), 2u);
  EXPECT_EQ(left->GetComponents<CtCounter>()[0]->score, 99);

  eng::GameObject* second = k->children()[1].get();
  // Without a "name" at the place of use, the copy keeps the template's own name.
  EXPECT_EQ(second->name, "Pan");
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->FindChild("Handle")->GetComponent<CtCounter>()->score, 10);
  EXPECT_EQ(second->GetComponent<CtAll>()->object.get(), second->FindChild("Handle"));
  EXPECT_EQ(second->GetComponent<CtAll>()->material, content.GetAsset<eng::Material>("Red"));

  // The outer file reaches into the nested copy by the names it gave.
  auto* outer = k->GetComponent<CtAll>();
  // Tip is inactive by now, which does not stop a reference from reaching it.
  EXPECT_EQ(outer->object.get(), left->FindChild("Grip/Tip"));
  // "Kitchen/LeftPan" given to a counter field means the CtCounter on that object. That component
  // was added by Kitchen.json itself, so references can be resolved only after such additions.
  EXPECT_EQ(outer->counter.get(), left->GetComponent<CtCounter>());

  // The template itself is untouched by the overrides of its user.
  auto pan = content.FindTemplate("Pan")->Build();
  EXPECT_EQ(pan->FindChild("Handle")->GetComponent<CtCounter>()->score, 10);
  EXPECT_TRUE(pan->FindChild("Handle/Tip")->activeSelf());
}

// Stove changes the score inside Pan, and Kitchen renames a tip two templates down through the
// path "Pan/Handle/Tip". Both changes must show in the final copy: score 11 instead of 10, and
// Point instead of Tip.
TEST_F(ContentTemplates, TemplatesNestedTwiceKeepEveryLevelOfOverride) {
  dir.Write("templates/Pan.json", kPan);
  dir.Write("templates/Stove.json", R"({"name": "Stove", "children": [
    {"template": "Pan", "overrides": {"Handle": {"fields": {"CtCounter": {"score": 11}}}}}]})");
  dir.Write("templates/Kitchen.json", R"({"name": "Kitchen", "children": [
    {"template": "Stove", "overrides": {"Pan/Handle/Tip": {"name": "Point"}}}]})");
  ASSERT_TRUE(Load()) << errors.Text();
  auto k = content.FindTemplate("Kitchen")->Build();
  eng::GameObject* handle = k->FindChild("Stove/Pan/Handle");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->GetComponent<CtCounter>()->score, 11);
  EXPECT_NE(handle->FindChild("Point"), nullptr);
  EXPECT_EQ(k->FindChild("Stove/Pan")->GetComponent<CtAll>()->object.get(), handle);
}

TEST_F(ContentTemplates, ReferencesPointIntoEachNewCopy) {
  dir.Write("templates/Pan.json", kPan);
  ASSERT_TRUE(Load()) << errors.Text();
  // Instantiate is given no scene, yet the copies are later destroyed through engine.scene(), so
  // the engine has to exist before the first copy is made.
  eng::Engine engine;
  const eng::Template& pan = *content.FindTemplate("Pan");
  eng::GameObject* a = eng::Instantiate(pan);
  eng::GameObject* b = eng::Instantiate(pan, eng::vec3(5, 0, 0), eng::Identity());
  // The copy's root gets a new name, while the path "Pan/Handle" from the file still leads to the
  // right child.
  EXPECT_EQ(a->name, "Pan(Clone)");
  EXPECT_EQ(b->transform().position(), eng::vec3(5, 0, 0));
  EXPECT_EQ(a->GetComponent<CtAll>()->object.get(), a->FindChild("Handle"));
  EXPECT_EQ(b->GetComponent<CtAll>()->object.get(), b->FindChild("Handle"));
  EXPECT_EQ(b->GetComponent<CtAll>()->counter.get(), b->FindChild("Handle")->GetComponent<CtCounter>());
  // Still 1 after b was made, so creating a second copy does not wake the first again.
  EXPECT_EQ(a->FindChild("Handle")->GetComponent<CtCounter>()->awakes, 1);
  // Destroying one copy leaves the other's references alone.
  engine.scene().Destroy(a);
  // The flush completes the removal before b is checked. The pointer a must not be used from here
  // on.
  engine.scene().FlushDestroyed();
  EXPECT_EQ(b->GetComponent<CtAll>()->object.get(), b->FindChild("Handle"));
}

TEST_F(ContentTemplates, SceneReloadsFromMemory) {
  dir.Write("templates/Pan.json", kPan);
  // Manager comes before World but refers to an object inside it, so paths can be resolved only
  // once all roots exist. "prefab" takes a template's name, whereas "object" takes a path in the
  // scene.
  dir.Write("scenes/game.json", R"({"roots": [
    {"name": "Manager", "components": [{"type": "CtAll", "fields": {"prefab": "Pan", "object": "World/Pan/Handle", "i": 4}}]},
    {"name": "World", "children": [{"template": "Pan"}]}]})");
  ASSERT_TRUE(Load()) << errors.Text();
  std::filesystem::remove_all(dir.path());  // nothing may be read again

  eng::Engine engine;
  content.RegisterScenes(engine);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  eng::GameObject* manager = engine.scene().Find("Manager");
  ASSERT_NE(manager, nullptr);
  auto* all = manager->GetComponent<CtAll>();
  EXPECT_EQ(all->object.get(), engine.scene().Find("World/Pan/Handle"));
  // The field holds the very template owned by content, not a copy. content is a fixture member
  // and engine a local, so the engine is gone before the template is.
  EXPECT_EQ(all->prefab.get(), content.FindTemplate("Pan"));
  all->i = 100;  // run-time change, gone after the reload
  // The reload destroys this object and leaves manager and all dangling. The Ref is what can still
  // be asked afterwards, and it then tests false.
  eng::Ref<eng::GameObject> old(manager);

  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_FALSE(old);
  eng::GameObject* again = engine.scene().Find("Manager");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetComponent<CtAll>()->i, 4);
  EXPECT_EQ(again->GetComponent<CtAll>()->object.get(), engine.scene().Find("World/Pan/Handle"));
  // Two roots, not four: loading again replaces the scene instead of adding to it.
  EXPECT_EQ(engine.scene().roots().size(), 2u);
}

TEST_F(ContentTemplates, CommandLineOverridesChangeTheScene) {
  dir.Write("scenes/game.json", R"({"roots": [
    {"name": "Game", "children": [{"name": "Manager", "components": [
      {"type": "CtDerivedCounter", "fields": {"score": 1}}, {"type": "CtAll"}, {"type": "CtCaller"}]}]}]})");
  ASSERT_TRUE(Load()) << errors.Text();
  // The object has only a CtDerivedCounter, so naming the base type CtCounter is enough to find
  // it.
  EXPECT_TRUE(content.ApplyOverride("Game/Manager:CtCounter.score=7", errors)) << errors.Text();
  EXPECT_TRUE(content.ApplyOverride("Game/Manager:CtDerivedCounter.bonus=0.5", errors)) << errors.Text();
  // The value is JSON, so text needs its own quotes. Plain Choco without them is one of the
  // failing cases below.
  EXPECT_TRUE(content.ApplyOverride("Game/Manager:CtAll.flavour=\"Choco\"", errors)) << errors.Text();
  EXPECT_TRUE(content.ApplyOverride("Game/Manager:CtAll.object=\"Game\"", errors)) << errors.Text();
  // The value holds an equals sign itself, so the text is split at the first one.
  EXPECT_TRUE(content.ApplyOverride("Game/Manager:CtAll.s=\"a=b\"", errors)) << errors.Text();
  // Overrides change the loaded scene data, not live objects, so they show in scenes built after
  // them. The vector owns the roots, and m is valid only as long as it lives.
  auto roots = content.BuildScene();
  eng::GameObject* m = roots[0]->FindChild("Manager");
  EXPECT_EQ(m->GetComponent<CtDerivedCounter>()->score, 7);
  EXPECT_FLOAT_EQ(m->GetComponent<CtDerivedCounter>()->bonus, 0.5f);
  EXPECT_EQ(m->GetComponent<CtAll>()->flavour, Flavour::Choco);
  EXPECT_EQ(m->GetComponent<CtAll>()->object.get(), roots[0].get());
  EXPECT_EQ(m->GetComponent<CtAll>()->s, "a=b");

  // Each pair is an override and its full message, from bad syntax through unknown object, type
  // and field to bad values. The path in the message goes as deep as the fault: in [1,2,"x"] the
  // third element is wrong, giving "triple/2". For the misspelled field the message names
  // CtDerivedCounter, the type found, not the CtCounter asked for.
  const std::pair<const char*, const char*> bad[] = {
      {"Game/Manager.score=1", "--set: /Game/Manager.score=1: expected OBJECT/PATH:Component.field=JSON"},
      {"Game/Nobody:CtCounter.score=1",
       "--set: /Game/Nobody:CtCounter.score: no object \"Game/Nobody\" in the scene"},
      {"Game/Manager:Nope.score=1", "--set: /Game/Manager:Nope.score: unknown component type \"Nope\""},
      {"Game:CtCounter.score=1", "--set: /Game:CtCounter.score: no component CtCounter on \"Game\""},
      {"Game/Manager:CtCounter.scor=1",
       "--set: /Game/Manager:CtCounter.scor: unknown field \"scor\" of CtDerivedCounter"},
      {"Game/Manager:CtCounter.score=true",
       "--set: /Game/Manager:CtCounter.score: expected an integer, got a boolean"},
      {"Game/Manager:CtAll.triple=[1,2,\"x\"]",
       "--set: /Game/Manager:CtAll.triple/2: expected an integer, got a string"},
      {"Game/Manager:CtAll.object=\"Game/Ghost\"",
       "--set: /Game/Manager:CtAll.object: no object \"Game/Ghost\" in this file"},
      {"Game/Manager:CtCaller.onClick=[{\"target\": \"Game\", \"method\": \"Ping\"}]",
       "--set: /Game/Manager:CtCaller.onClick/0/method: no method Ping on \"Game\""},
      {"Game/Manager:CtAll.s=Choco",
       "--set: /Game/Manager:CtAll.s: JSON syntax error at line 1, column 1: syntax error while parsing "
       "value - invalid "
       "literal; last read: 'C'"},
  };
  for (auto& [text, message] : bad) {
    // A fresh list per case, so the size check counts that case's errors alone.
    eng::ContentErrors e;
    EXPECT_FALSE(content.ApplyOverride(text, e)) << text;
    ASSERT_EQ(e.size(), 1u) << text;
    EXPECT_EQ(e[0].Text(), message);
  }
  // A failed override changes nothing.
  EXPECT_EQ(content.BuildScene()[0]->FindChild("Manager")->GetComponent<CtDerivedCounter>()->score, 7);
}

// A template made in code, as the drawing importer makes them.
class CodeTemplate : public eng::Template {
 public:
  explicit CodeTemplate(std::string n) : name_(std::move(n)) {}
  const std::string& name() const override { return name_; }
  // Every call makes a new tree that the caller owns: a root with the template's name and one
  // child, Line.
  std::unique_ptr<eng::GameObject> Build() const override {
    auto g = std::make_unique<eng::GameObject>(name_);
    g->AddChild(std::make_unique<eng::GameObject>("Line"));
    return g;
  }

 private:
  std::string name_;
};

struct FontFace {
  std::string name;
};

}  // namespace

// A specialization must stand in a namespace enclosing eng, so the unnamed namespace is closed for
// it and reopened after. It also has to come before CtLabel::Register, which first needs the kind
// of FontFace.
template <>
struct eng::AssetTraits<FontFace> {
  // This text links a FontFace field to its loader and must match the name given to
  // RegisterAssetKind.
  static constexpr const char* kind = "CtFont";
};

namespace {

struct CtLabel : eng::Component {
  std::shared_ptr<FontFace> font;
  static void Register(eng::TypeRegistry& r) {
    r.Component<CtLabel>("CtLabel").field("font", &CtLabel::font);
  }
};

TEST_F(ContentTemplates, ImportersAndAssetKindsPlugIn) {
  CtLabel::Register(eng::TypeRegistry::Get());
  // This file stays in dir for the second Load, where its label is one of the two that ask for
  // Sans.
  dir.Write("templates/Menu.json", R"({"components": [{"type": "CtLabel", "fields": {"font": "Sans"}}]})");
  // Without a loader for the kind, the reference is an error.
  EXPECT_FALSE(Load());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "no loader for asset kind CtFont (asked for \"Sans\")");

  int fontLoads = 0;
  // The loader reports failure by filling error and returning an empty pointer. It captures
  // fontLoads by reference, so it must be unregistered before this test returns.
  eng::Content::RegisterAssetKind("CtFont", [&](eng::Content&, const std::string& name, std::string& error) {
    ++fontLoads;
    if (name != "Sans") {
      error = "unknown font \"" + name + "\"";
      return std::shared_ptr<void>();
    }
    return std::static_pointer_cast<void>(std::make_shared<FontFace>(FontFace{name}));
  });
  // The importer runs during Load and contributes in three ways: a finished template, a finished
  // asset, and JSON text treated like a file at the given path. The mesh and the template can both
  // be called Apple because assets are looked up by kind as well as name. The JSON has no "name",
  // so its root is called Apple after the path.
  eng::Content::RegisterImporter("ct-drawings", [](eng::Content& c, eng::ContentErrors&) {
    c.AddTemplate(std::make_shared<CodeTemplate>("Apple_Spline"));
    auto mesh = eng::MakePrimitiveMesh("cube");
    c.AddAsset("Mesh", "Apple", mesh);
    c.AddSource("templates/Apple.json",
                R"({"components": [{"type": "MeshFilter", "fields": {"mesh": "Apple"}},
                                                           {"type": "CtLabel", "fields": {"font": "Sans"}}]})");
  });
  dir.Write("scenes/game.json", R"({"roots": [
    {"name": "Level", "components": [{"type": "CtAll", "fields": {"prefab": "Apple_Spline", "mesh": "Apple"}}],
     "children": [{"template": "Apple"}, {"template": "Apple_Spline", "name": "Drawing", "position": [0, 1, 0]}]}]})");
  // The result is kept and asserted only after the two registrations are replaced. A failing
  // ASSERT_TRUE returns at once and would leave the importer, and a loader with a dangling
  // reference, to later tests.
  const bool ok = Load();
  eng::Content::RegisterImporter("ct-drawings", [](eng::Content&, eng::ContentErrors&) {});
  eng::Content::RegisterAssetKind("CtFont", nullptr);
  ASSERT_TRUE(ok) << errors.Text();
  EXPECT_EQ(fontLoads, 1);  // one font object for every reference

  auto roots = content.BuildScene();
  eng::GameObject* level = roots[0].get();
  EXPECT_EQ(level->GetComponent<CtAll>()->prefab.get(), content.FindTemplate("Apple_Spline"));
  EXPECT_EQ(level->GetComponent<CtAll>()->mesh, content.GetAsset<eng::Mesh>("Apple"));
  EXPECT_EQ(level->FindChild("Apple")->GetComponent<eng::MeshFilter>()->mesh,
            content.GetAsset<eng::Mesh>("Apple"));
  // The loader is already unregistered here, so the font comes from what content kept during Load.
  EXPECT_EQ(level->FindChild("Apple")->GetComponent<CtLabel>()->font, content.GetAsset<FontFace>("Sans"));
  eng::GameObject* drawing = level->FindChild("Drawing");
  ASSERT_NE(drawing, nullptr);
  // Name and position given at the place of use apply to a template made in code just as to one
  // from a file.
  EXPECT_EQ(drawing->transform().localPosition(), eng::vec3(0, 1, 0));
  EXPECT_NE(drawing->FindChild("Line"), nullptr);
}

TEST_F(ContentTemplates, AnImportersSourceCanNameTheFileItCameFrom) {
  // An importer hands on a file of its own folder as a template: messages
  // point at that file, not at the template path it is loaded under.
  eng::Content::RegisterImporter("ct-obstacles", [](eng::Content& c, eng::ContentErrors&) {
    c.AddSource("templates/Pan_Extras.json", R"({"children": [{"template": "Nowhere"}]})",
                "drawings/Pan.json");
  });
  // A valid scene, so that the unknown template Nowhere is the one error expected.
  dir.Write("scenes/game.json", R"({"roots": [{"name": "Level"}]})");
  const bool ok = Load();
  // Replaced before any assertion can end the test, or the failing source would be added in later
  // loads too.
  eng::Content::RegisterImporter("ct-obstacles", [](eng::Content&, eng::ContentErrors&) {});
  EXPECT_FALSE(ok);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, content.FileName("drawings/Pan.json"));
  // The path leads through the JSON text: first entry of "children", then its "template" key.
  EXPECT_EQ(errors[0].path, "/children/0/template");
}

}  // namespace
