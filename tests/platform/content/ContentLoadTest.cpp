// Reading every field kind, and the errors that malformed content produces.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Jobs.h"
#include "platform/core/Scene.h"
#include "platform/render/Png.h"

using namespace content_test;

namespace {

// Gives each test its own content folder, already holding two materials and one texture. A test
// writes the templates, layers or scenes it needs and then calls Load. The game scene that a load
// insists on is not written here: it is in the folder from the start, which is why one bad case
// below has to remove it.
class ContentLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The two materials between them cover both ways to write a colour, hex text and a list of
    // numbers from 0 to 1. Glass names the texture "dots", so the picture written below must exist
    // or each load in this fixture would report it missing.
    dir.Write("materials.json", R"({"materials": [
      {"name": "Red", "color": "#FF0000", "shader": "Unlit"},
      {"name": "Glass", "color": [0.5, 0.5, 1, 0.25], "mainTexture": "dots", "shader": "Particle", "transparent": true, "keepHue": true}]})");
    eng::Texture t(2, 1);
    // Two RGBA pixels, an opaque red one and an opaque green one. The tests recognise the picture
    // by its width of 2 and its first byte, 255.
    t.pixels() = {255, 0, 0, 255, 0, 255, 0, 255};
    std::string error;
    // The picture is binary and goes to disk through WritePng, not through dir.Write, so its
    // folder is made here first.
    std::filesystem::create_directories(dir.path() + "/textures");
    ASSERT_TRUE(eng::WritePng(dir.File("textures/dots.png"), t, error)) << error;
  }
  bool Load() {
    // Some tests load several times with the same fixture. Clearing first keeps the errors of one
    // load from being counted as those of the next.
    errors.clear();
    return content.Load(dir.path(), errors);
  }
  ContentDir dir;
  eng::Content content;
  eng::ContentErrors errors;
};

TEST_F(ContentLoad, EveryFieldKindReadsBack) {
  // Coin is a file of its own, so the prefab fields of Board have to be resolved across files, by
  // template name.
  dir.Write("templates/Coin.json", R"({"name": "Coin"})");
  // An object path starts with the name of the root, as in "Board/Target", and ":CtCounter" after
  // it picks a component on that object. The counter field gives no such suffix: its own type says
  // which component is meant.
  dir.Write("templates/Board.json", R"({
    "name": "Board",
    "components": [{"type": "CtAll", "fields": {
      "b": true, "i": -42, "f": 2.5, "s": "hello", "flavour": "Berry",
      "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "color": "#FF800040",
      "rot": [0, 90, 0], "floats": [0.5, 1.5], "triple": [7, 8, 9],
      "reward": {"name": "Stars", "amount": 5, "prefab": "Coin", "weights": [1, 2]},
      "rewards": [{"name": "Pen"}, {"amount": 2}],
      "object": "Board/Target", "counter": "Board/Target", "anyComponent": "Board/Target:CtCounter",
      "objects": ["Board", null, "Board/Target"],
      "prefab": "Coin", "material": "Red", "materials": ["Red", "Glass", null],
      "mesh": "cube", "texture": "dots", "sprite": "dots",
      "curve": {"keys": [[0, 0], [1, 2, 0.5, -0.5]], "preWrap": "pingpong", "postWrap": "repeat"},
      "colors": ["#00FF00", [0, 0, 1, 1]]
    }}],
    "children": [{"name": "Target", "components": [{"type": "CtCounter", "fields": {"score": 3}}]}]
  })");
  ASSERT_TRUE(Load()) << errors.Text();
  const eng::Template* t = content.FindTemplate("Board");
  ASSERT_NE(t, nullptr);
  // References are checked on a built copy. They have to point at objects inside this copy, so the
  // target is looked up under the same root.
  auto root = t->Build();
  ASSERT_NE(root, nullptr);
  auto* a = root->GetComponent<CtAll>();
  ASSERT_NE(a, nullptr);
  eng::GameObject* target = root->FindChild("Target");
  ASSERT_NE(target, nullptr);

  EXPECT_TRUE(a->b);
  EXPECT_EQ(a->i, -42);
  EXPECT_FLOAT_EQ(a->f, 2.5f);
  EXPECT_EQ(a->s, "hello");
  EXPECT_EQ(a->flavour, Flavour::Berry);
  EXPECT_EQ(a->v2, eng::vec2(1, 2));
  EXPECT_EQ(a->v3, eng::vec3(1, 2, 3));
  EXPECT_EQ(a->v4, eng::vec4(1, 2, 3, 4));
  // The hex digits are read as red, green, blue, alpha: 80 is 128 and 40 is 64, each divided by
  // 255.
  EXPECT_EQ(a->color, eng::Color(1, 128 / 255.0f, 0, 64 / 255.0f));
  // The rotation is given in Euler degrees. A turn of 90 about Y carries +Z onto +X, so the test
  // looks at where the forward vector ends up and need not compare quaternions.
  const eng::vec3 fwd = a->rot * eng::vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, 1, 1e-5);
  EXPECT_NEAR(fwd.z, 0, 1e-5);
  EXPECT_EQ(a->floats, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(a->triple, (std::array<int, 3>{7, 8, 9}));
  EXPECT_EQ(a->reward.name, "Stars");
  EXPECT_EQ(a->reward.amount, 5);
  // A prefab field refers to the template itself, so the pointers must be equal. Nothing is built
  // for it.
  EXPECT_EQ(a->reward.prefab.get(), content.FindTemplate("Coin"));
  EXPECT_EQ(a->reward.weights, (std::vector<int>{1, 2}));
  ASSERT_EQ(a->rewards.size(), 2u);
  EXPECT_EQ(a->rewards[0].name, "Pen");
  EXPECT_EQ(a->rewards[1].amount, 2);
  EXPECT_EQ(a->object.get(), target);
  EXPECT_EQ(a->counter.get(), target->GetComponent<CtCounter>());
  EXPECT_EQ(a->anyComponent.get(), target->GetComponent<CtCounter>());
  // The null in the middle keeps its place in the list, so the entries after it do not move up.
  // The list of materials below follows the same rule.
  ASSERT_EQ(a->objects.size(), 3u);
  EXPECT_EQ(a->objects[0].get(), root.get());
  EXPECT_EQ(a->objects[1].get(), nullptr);
  EXPECT_EQ(a->objects[2].get(), target);
  EXPECT_EQ(target->GetComponent<CtCounter>()->score, 3);
  EXPECT_EQ(a->prefab.get(), content.FindTemplate("Coin"));
  ASSERT_NE(a->material, nullptr);
  EXPECT_EQ(a->material->name, "Red");
  EXPECT_EQ(a->material->shader, eng::ShaderKind::Unlit);
  ASSERT_EQ(a->materials.size(), 3u);
  EXPECT_EQ(a->materials[0], a->material);  // one material, not a copy
  // The material and the component both name "dots" and must share one texture object. The sprite
  // below wraps that same texture too.
  EXPECT_EQ(a->materials[1]->mainTexture, a->texture);
  EXPECT_TRUE(a->materials[1]->transparent);
  EXPECT_TRUE(a->materials[1]->keepHue);
  EXPECT_FALSE(a->materials[0]->keepHue);
  EXPECT_EQ(a->materials[1]->color, eng::Color(0.5f, 0.5f, 1, 0.25f));
  EXPECT_EQ(a->materials[2], nullptr);
  ASSERT_NE(a->mesh, nullptr);
  EXPECT_GT(a->mesh->triangleCount(), 0u);
  ASSERT_NE(a->texture, nullptr);
  EXPECT_EQ(a->texture->width(), 2);
  EXPECT_EQ(a->texture->pixels()[0], 255);
  ASSERT_NE(a->sprite, nullptr);
  EXPECT_EQ(a->sprite->texture, a->texture);
  ASSERT_EQ(a->curve.keys.size(), 2u);
  EXPECT_FLOAT_EQ(a->curve.keys[1].value, 2);
  // A key is written as time, value, in tangent, out tangent. The first key stops after the value,
  // so the short form has to load as well.
  EXPECT_FLOAT_EQ(a->curve.keys[1].inTangent, 0.5f);
  EXPECT_FLOAT_EQ(a->curve.keys[1].outTangent, -0.5f);
  EXPECT_EQ(a->curve.preWrap, eng::CurveWrap::PingPong);
  EXPECT_EQ(a->curve.postWrap, eng::CurveWrap::Repeat);
  ASSERT_EQ(a->colors.size(), 2u);
  EXPECT_EQ(a->colors[0], eng::Color(0, 1, 0, 1));
  EXPECT_EQ(a->colors[1], eng::Color(0, 0, 1, 1));
  EXPECT_EQ(target->GetComponent<CtCounter>()->awakes, 0);  // building runs no callbacks
}

TEST_F(ContentLoad, ObjectPropertiesAndLayers) {
  // The names 8 and 9 go by come from this file. "UI" is not listed, yet the child that uses it
  // below lands on layer 5, so that name is known without the file.
  dir.Write("layers.json", R"({"Filler": 8, "Enemies": 9})");
  dir.Write("templates/Thing.json", R"({
    "name": "Root", "tag": "Player", "layer": "Filler", "active": false,
    "position": [1, 2, 3], "rotation": [90, 0, 0], "scale": [2, 2, 2],
    "components": [{"type": "CtCounter", "enabled": false}],
    "children": [{"layer": 9}, {"name": "Second", "layer": "UI"}]
  })");
  ASSERT_TRUE(Load()) << errors.Text();
  EXPECT_EQ(eng::Layers::NameToLayer("Filler"), 8);
  auto root = content.FindTemplate("Thing")->Build();
  EXPECT_EQ(root->name, "Root");
  EXPECT_EQ(root->tag, "Player");
  EXPECT_EQ(root->layer, 8);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(root->transform().localPosition(), eng::vec3(1, 2, 3));
  EXPECT_EQ(root->transform().localScale(), eng::vec3(2));
  const eng::vec3 up = root->transform().localRotation() * eng::vec3(0, 1, 0);
  EXPECT_NEAR(up.z, 1, 1e-5);  // pitch 90 tips +Y onto +Z
  EXPECT_FALSE(root->GetComponent<CtCounter>()->enabled());
  ASSERT_EQ(root->children().size(), 2u);
  // This child has no "name" key, so it gets the default name. Its layer is given as a number,
  // where the others use names.
  EXPECT_EQ(root->children()[0]->name, "GameObject");
  EXPECT_EQ(root->children()[0]->layer, 9);
  EXPECT_EQ(root->children()[1]->layer, 5);
  // Layer names are shared by the whole process and outlive the fixture. Without the reset,
  // "Filler" would still be known in later tests, and the bad cases that expect it to be an
  // unknown layer would fail.
  eng::Layers::Reset();
}

TEST_F(ContentLoad, LayerMasksTakeNamesListsOrBits) {
  dir.Write("layers.json", R"({"Filler": 8, "Enemies": 9})");
  // A mask has one bit per layer, so layer 8 gives 1 << 8, or 256, and a list of names joins its
  // bits. Both -1 and 4294967295 mean all 32 bits. One more than that, 4294967296, is refused in
  // the table of bad cases.
  const std::pair<const char*, uint32_t> cases[] = {
      {R"("Filler")", 1u << 8},
      {R"(["Filler", "Enemies", "UI"])", (1u << 8) | (1u << 9) | (1u << 5)},
      {"[]", 0},
      {"256", 1u << 8},
      {"-1", 0xFFFFFFFFu},
      {"4294967295", 0xFFFFFFFFu},
  };
  for (auto& [json, bits] : cases) {
    // The same file is rewritten and loaded again for each case, so a repeated Load has to replace
    // the earlier template. The file has no "name" key: the template is found as "M" after its
    // file name.
    dir.Write("templates/M.json",
              std::string(R"({"components": [{"type": "CtAll", "fields": {"mask": )") + json + "}}]}");
    ASSERT_TRUE(Load()) << json << ": " << errors.Text();
    auto root = content.FindTemplate("M")->Build();
    // Compared as unsigned, so that -1 and 4294967295 can share one expected value.
    EXPECT_EQ(static_cast<uint32_t>(root->GetComponent<CtAll>()->mask), bits) << json;
  }
  eng::Layers::Reset();
}

// A template made in code, whose components content cannot see.
class MadeInCode : public eng::Template {
 public:
  const std::string& name() const override { return name_; }
  // Builds a bare object without components and hands it to the caller, a new one on each call.
  std::unique_ptr<eng::GameObject> Build() const override { return std::make_unique<eng::GameObject>(name_); }

 private:
  std::string name_ = "Made";
};

TEST_F(ContentLoad, CallsToMethodsThatExistLoad) {
  // Has to come before Load, because T.json nests "Made" and template names are looked up while
  // loading.
  content.AddTemplate(std::make_shared<MadeInCode>());
  // These calls mark where checking stops. Without a "component", a method found on some component
  // of the target will do. Take may be bound without an argument, a null target is not checked at
  // all, and an object from a template made in code may be given a method that content cannot
  // confirm. The animation event finds Ping on the animator's own object, through its CtTarget.
  dir.Write("templates/T.json", R"({"name": "T",
    "components": [
      {"type": "CtTarget"},
      {"type": "CtCaller", "fields": {"onClick": [
        {"target": "T/Kid", "method": "Take", "argument": "Int", "intValue": 2},
        {"target": "T/Kid", "component": "CtTarget", "method": "Run"},
        {"target": "T/Kid", "method": "Take"},
        {"target": null, "method": "Anything"},
        {"target": "T/Made", "method": "WhateverCodePutThere"}]}},
      {"type": "Animator", "fields": {"controller": {"layers": [{"states": [{"name": "S",
        "clip": {"events": [{"time": 0.5, "method": "Ping"}]}}]}]}}}],
    "children": [{"name": "Kid", "components": [{"type": "CtCounter"}, {"type": "CtTarget"}]},
                 {"template": "Made"}]})");
  EXPECT_TRUE(Load()) << errors.Text();
}

TEST_F(ContentLoad, AssetsHaveIdentity) {
  ASSERT_TRUE(Load()) << errors.Text();
  auto a = content.GetAsset<eng::Material>("Red");
  ASSERT_NE(a, nullptr);
  // Asking twice must give the same object, since users of an asset share it. Copy is the way to
  // get a separate one.
  EXPECT_EQ(a, content.GetAsset<eng::Material>("Red"));
  EXPECT_NE(a->Copy(), a);
  EXPECT_EQ(content.GetAsset<eng::Mesh>("cube"), content.GetAsset<eng::Mesh>("cube"));
  EXPECT_EQ(content.GetAsset<eng::Texture>("dots"), content.GetAsset<eng::Material>("Glass")->mainTexture);
  // An unknown name gives null here, while the same name in a content file is a load error.
  EXPECT_EQ(content.GetAsset<eng::Material>("Blue"), nullptr);
}

// One malformed folder and the complete list of errors it must produce. The case is laid over the
// fixture's valid files, so a reported problem comes from the case alone.
struct BadCase {
  const char* what;
  // Maps a path inside the content folder to the text to write there. The text "<remove>" is a
  // marker: it deletes the file, which is how a missing scene is set up.
  std::map<std::string, std::string> files;
  // Each expected error line, with DIR standing for the content folder.
  std::vector<std::string> expected;
};

// GoogleTest finds this function by its name and argument type and uses it to print the parameter.
// A failure then shows the short label and not the whole case, one of which holds 200,000
// brackets.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

// Takes its folder, its Load and its error list from ContentLoad, so the table runs on the same
// starting content as the single tests above.
class ContentErrorsTable : public ContentLoad, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ContentErrorsTable, ReportsEveryProblemWithFileAndPath) {
  const BadCase& c = GetParam();
  for (auto& [rel, text] : c.files) {
    if (text == "<remove>")
      dir.Remove(rel);
    else
      dir.Write(rel, text);
  }
  // One problem is enough to make Load return false, but it must not stop the load at the first:
  // many cases hold several mistakes and expect them all from a single run.
  EXPECT_FALSE(Load());
  std::vector<std::string> got;
  for (auto& e : errors.list()) {
    std::string line = e.Text();
    // Replaces the folder's path wherever it occurs, since it differs from the text in the table.
    // A loop is needed because one message can hold it twice: the error for two templates of one
    // name also names the other file.
    for (size_t at; (at = line.find(dir.path())) != std::string::npos;)
      line.replace(at, dir.path().size(), "DIR");
    got.push_back(line);
  }
  // Compares the whole list in order, so a missing, extra, repeated or moved error fails the case.
  // Templates A and B that nest each other, for example, must give one error, placed in B where
  // the circle closes, and not a second one from B's side.
  EXPECT_EQ(got, c.expected) << c.what;
}

// Many cases write just this one file. Its name also makes the template's name "T", which the case
// of the template that nests itself relies on.
const std::string T = "templates/T.json";

// An expected line is the file, the JSON pointer to the faulty value, and the message. A slash
// inside a key is written ~1 in the pointer, so "Kid/Grandkid" becomes Kid~1Grandkid. Limits
// include both ends: 5 copies pass and 6 do not. The order of lines shows the order of the checks.
// In the case of the bindings, the missing object of call 7 comes before the bad methods of calls
// 0 to 6, because object paths are resolved before methods are checked.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ContentErrorsTable,
    ::testing::Values(
        BadCase{"syntax error",
                {{T, "{\n  \"name\": \"T\",\n  \"tag\": }\n"}},
                {"DIR/templates/T.json: /: JSON syntax error at line 3, column 10: syntax error while "
                 "parsing value - "
                 "unexpected '}'; expected '[', '{', or a literal"}},
        BadCase{"number too large",
                {{T, R"({"position": [1e999, 0, 0]})"}},
                {"DIR/templates/T.json: /: JSON error: number overflow parsing '1e999'"}},
        BadCase{"unknown component type",
                {{T, R"({"components": [{"type": "NoSuchThing"}]})"}},
                {"DIR/templates/T.json: /components/0/type: unknown component type \"NoSuchThing\""}},
        BadCase{"missing component type",
                {{T, R"({"components": [{"fields": {}}]})"}},
                {"DIR/templates/T.json: /components/0: missing \"type\""}},
        BadCase{
            "unknown field and unknown key, both reported",
            {{T, R"({"positon": [0, 0, 0], "components": [{"type": "CtCounter", "fields": {"scroe": 1}}]})"}},
            {"DIR/templates/T.json: /positon: unknown key \"positon\"",
             "DIR/templates/T.json: /components/0/fields/scroe: unknown field \"scroe\" of CtCounter"}},
        BadCase{
            "wrong JSON types",
            {{T, R"({"active": 1, "components": [{"type": "CtAll", "fields": {
                   "b": "yes", "i": 1.5, "f": "2", "s": 3, "v3": [1, 2], "triple": [1, 2],
                   "floats": [1, "x", 3], "rot": [0, 0, 0, 1], "reward": [], "object": 5}}]})"}},
            {"DIR/templates/T.json: /active: expected true or false, got an integer",
             "DIR/templates/T.json: /components/0/fields/b: expected true or false, got a string",
             "DIR/templates/T.json: /components/0/fields/i: expected an integer, got a number",
             "DIR/templates/T.json: /components/0/fields/f: expected a number, got a string",
             "DIR/templates/T.json: /components/0/fields/s: expected a string, got an integer",
             "DIR/templates/T.json: /components/0/fields/v3: expected [x, y, z], got 2 elements",
             "DIR/templates/T.json: /components/0/fields/triple: expected 3 elements, got 2",
             "DIR/templates/T.json: /components/0/fields/floats/1: expected a number, got a string",
             "DIR/templates/T.json: /components/0/fields/rot: expected Euler degrees [x, y, z], got 4 "
             "elements",
             "DIR/templates/T.json: /components/0/fields/reward: expected an object (CtReward), got an array",
             "DIR/templates/T.json: /components/0/fields/object: expected an object path or null, got an "
             "integer"}},
        BadCase{
            "numbers outside a field's limits",
            {{T, R"({"components": [{"type": "CtAll", "fields": {"rate": 100.5, "count": 0,
                   "rewards": [{"copies": 5}, {"copies": 6}]}}, {"type": "CtAll", "fields": {"rate": -1,
                   "count": 11}}]})"}},
            {"DIR/templates/T.json: /components/0/fields/rate: value 100.5 is out of range (0 to 100)",
             "DIR/templates/T.json: /components/0/fields/count: value 0 is out of range (1 to 10)",
             "DIR/templates/T.json: /components/0/fields/rewards/1/copies: value 6 is out of range (0 to 5)",
             "DIR/templates/T.json: /components/1/fields/rate: value -1 is out of range (0 to 100)",
             "DIR/templates/T.json: /components/1/fields/count: value 11 is out of range (1 to 10)"}},
        BadCase{"nested deeper than the loader goes",
                {{T, R"({"components": [{"type": "CtAll", "fields": {"floats": )" + std::string(100000, '[') +
                         std::string(100000, ']') + "}}]}"}},
                {"DIR/templates/T.json: /components/0/fields/floats" +
                 [] {
                   std::string zeros;
                   // The path names the first value beyond the limit. The file's object, the
                   // components list, the component, its fields and the outer floats list are
                   // levels 1 to 5, so 252 steps further in is level 257, one more than the 256
                   // allowed. The test also shows that 100,000 brackets end in an error and not in
                   // a stack overflow.
                   for (int i = 0; i < 252; ++i) zeros += "/0";
                   return zeros;
                 }() +
                 ": nested deeper than 256 levels of arrays and objects"}},
        BadCase{"integer out of range",
                {{T, R"({"components": [{"type": "CtCounter", "fields": {"score": 3000000000}}]})"}},
                {"DIR/templates/T.json: /components/0/fields/score: integer 3000000000 is out of range"}},
        BadCase{"enumeration values",
                {{T, R"({"components": [{"type": "CtAll", "fields": {"flavour": 4}},
                                        {"type": "CtAll", "fields": {"flavour": "Mint"}}]})"}},
                {"DIR/templates/T.json: /components/0/fields/flavour: value 4 is out of range for "
                 "enumeration CtFlavour "
                 "(one of Plain, Berry, Choco)",
                 "DIR/templates/T.json: /components/1/fields/flavour: unknown value \"Mint\" of enumeration "
                 "CtFlavour "
                 "(one of Plain, Berry, Choco)"}},
        BadCase{"colours and curves",
                {{T, R"({"components": [{"type": "CtAll", "fields": {"color": "#12345", "colors": ["red"],
                   "curve": {"keys": [[1, 0], [0, 1]], "wrap": "clamp"}}}]})"}},
                {"DIR/templates/T.json: /components/0/fields/color: bad colour \"#12345\" (expected #RRGGBB "
                 "or #RRGGBBAA)",
                 "DIR/templates/T.json: /components/0/fields/colors/0: bad colour \"red\" (expected #RRGGBB "
                 "or #RRGGBBAA)",
                 "DIR/templates/T.json: /components/0/fields/curve/wrap: expected \"hold\", \"repeat\" or "
                 "\"pingpong\", "
                 "got \"clamp\"",
                 "DIR/templates/T.json: /components/0/fields/curve/keys/1/0: key times must not decrease"}},
        BadCase{
            "unresolved references",
            {{T, R"({"name": "T", "children": [{"name": "A"}], "components": [{"type": "CtAll", "fields": {
                   "object": "T/B", "counter": "T/A", "anyComponent": "T:CtCounter", "objects": ["A"]}}]})"}},
            {"DIR/templates/T.json: /components/0/fields/object: no object \"T/B\" in this file",
             "DIR/templates/T.json: /components/0/fields/counter: no CtCounter on \"T/A\"",
             "DIR/templates/T.json: /components/0/fields/anyComponent: no CtCounter on \"T\"",
             "DIR/templates/T.json: /components/0/fields/objects/0: no object \"A\" in this file"}},
        BadCase{
            "component reference of the wrong type",
            {{T, R"({"name": "T", "components": [{"type": "CtAll", "fields": {"counter": "T:CtAll"}}]})"}},
            {"DIR/templates/T.json: /components/0/fields/counter: CtAll on \"T\" is no CtCounter"}},
        BadCase{"missing templates",
                {{T, R"({"components": [{"type": "CtAll", "fields": {"prefab": "Phantom"}}],
                         "children": [{"template": "Ghost"}]})"}},
                {"DIR/templates/T.json: /components/0/fields/prefab: unknown template \"Phantom\"",
                 "DIR/templates/T.json: /children/0/template: unknown template \"Ghost\""}},
        BadCase{"missing assets",
                {{T, R"({"components": [{"type": "CtAll", "fields": {"material": "Blue", "mesh": "teapot",
                   "texture": "nothing", "sprite": "../secret"}}]})"}},
                {"DIR/templates/T.json: /components/0/fields/material: unknown material \"Blue\"",
                 "DIR/templates/T.json: /components/0/fields/mesh: unknown mesh \"teapot\"",
                 "DIR/templates/T.json: /components/0/fields/texture: missing texture \"nothing\" (no file "
                 "textures/nothing.png or .svg)",
                 "DIR/templates/T.json: /components/0/fields/sprite: bad texture name \"../secret\""}},
        BadCase{"a template that nests itself",
                {{T, R"({"children": [{"template": "T"}]})"}},
                {"DIR/templates/T.json: /children/0/template: template \"T\" nests itself (T -> T)"}},
        BadCase{"templates that nest each other",
                {{"templates/A.json", R"({"children": [{"template": "B"}]})"},
                 {"templates/B.json", R"({"children": [{"children": [{"template": "A"}]}]})"}},
                {"DIR/templates/B.json: /children/0/children/0/template: template \"A\" nests itself (A -> B "
                 "-> A)"}},
        BadCase{"overrides that miss",
                {{"templates/A.json", R"({"name": "A", "children": [{"name": "Kid"}]})"},
                 {T, R"({"children": [{"template": "A", "overrides": {"Kid/Grandkid": {"active": false},
                        "Kid": {"fields": {"CtCounter": {"score": 1}}, "colour": 1}}}]})"}},
                {"DIR/templates/T.json: /children/0/overrides/Kid~1Grandkid: no object \"Kid/Grandkid\" in "
                 "template \"A\"",
                 "DIR/templates/T.json: /children/0/overrides/Kid/colour: unknown key \"colour\"",
                 "DIR/templates/T.json: /children/0/overrides/Kid/fields/CtCounter: no component CtCounter "
                 "on \"Kid\""}},
        BadCase{"layers",
                {{"layers.json", R"({"Filler": 40})"},
                 {T, R"({"layer": "Filler", "children": [{"layer": 32}]})"}},
                {"DIR/layers.json: /Filler: expected a layer number from 0 to 31",
                 "DIR/templates/T.json: /layer: unknown layer \"Filler\"",
                 "DIR/templates/T.json: /children/0/layer: layer 32 is out of range (0 to 31)"}},
        BadCase{
            "bindings to methods that are not there",
            {{T, R"({"name": "T", "children": [{"name": "Kid", "components": [{"type": "CtCounter"},
                                                                               {"type": "CtTarget"}]}],
                   "components": [{"type": "CtCaller", "fields": {"onClick": [
                     {"target": "T/Kid", "method": "Pong"},
                     {"target": "T/Kid", "component": "CtCounter", "method": "Ping"},
                     {"target": "T", "component": "CtTarget", "method": "Ping"},
                     {"target": "T/Kid", "component": "CtNothing", "method": "Ping"},
                     {"target": "T/Kid", "method": "Ping", "argument": "String", "stringValue": "x"},
                     {"target": "T/Kid", "method": "Take", "argument": "Float", "floatValue": 1},
                     {"target": "T/Kid"},
                     {"target": "T/Gone", "method": "Ping"}]}}]})"}},
            {"DIR/templates/T.json: /components/0/fields/onClick/7/target: no object \"T/Gone\" in this file",
             "DIR/templates/T.json: /components/0/fields/onClick/0/method: no method Pong on \"T/Kid\"",
             "DIR/templates/T.json: /components/0/fields/onClick/1/method: no method Ping on CtCounter",
             "DIR/templates/T.json: /components/0/fields/onClick/2/component: no component CtTarget on "
             "\"T\"",
             "DIR/templates/T.json: /components/0/fields/onClick/3/component: unknown component type "
             "\"CtNothing\"",
             "DIR/templates/T.json: /components/0/fields/onClick/4/argument: method Ping of CtTarget takes "
             "no argument, not a string",
             "DIR/templates/T.json: /components/0/fields/onClick/5/argument: method Take of CtTarget takes "
             "an int, not a float",
             "DIR/templates/T.json: /components/0/fields/onClick/6/method: missing method name"}},
        BadCase{
            "animation events call the animator's own object",
            {{T, R"({"name": "T", "components": [{"type": "Animator", "fields": {"controller": {"layers": [
                   {"states": [{"name": "S", "clip": {"events": [
                     {"time": 0, "method": "Ping"},
                     {"time": 0.2, "method": "Take", "argument": "Bool", "boolValue": true}]}}]}]}}}],
                   "children": [{"name": "Kid", "components": [{"type": "CtTarget"}]}]})"}},
            {"DIR/templates/T.json: /components/0/fields/controller/layers/0/states/0/clip/events/0/method: "
             "no method Ping on \"T\"",
             "DIR/templates/T.json: /components/0/fields/controller/layers/0/states/0/clip/events/1/method: "
             "no method Take on \"T\""}},
        BadCase{
            "animator states and parameters that are not there",
            {{T, R"({"components": [{"type": "Animator", "fields": {"controller": {
                   "parameters": [{"name": "Flip", "type": "Trigger"}],
                   "layers": [{"defaultState": "Idel", "states": [
                     {"name": "Idle", "transitions": [{"to": "Flip", "conditions": [{"parameter": "Flip"}]},
                                                      {"to": "Flipp", "conditions": [{"parameter": "Flop"}]}]},
                     {"name": "Flip"}],
                     "anyStateTransitions": [{"to": "Idle", "conditions": [{"parameter": "Reset"}]}]}]}}}]})"}},
            {"DIR/templates/T.json: /components/0/fields/controller/layers/0/defaultState: no state \"Idel\" "
             "in this layer",
             "DIR/templates/T.json: /components/0/fields/controller/layers/0/states/0/transitions/1/to: no "
             "state \"Flipp\" in this layer",
             "DIR/templates/T.json: "
             "/components/0/fields/controller/layers/0/states/0/transitions/1/conditions/0/parameter: no "
             "parameter \"Flop\"",
             "DIR/templates/T.json: "
             "/components/0/fields/controller/layers/0/anyStateTransitions/0/conditions/0/parameter: no "
             "parameter \"Reset\""}},
        BadCase{"layer masks",
                {{T, R"({"components": [{"type": "CtAll", "fields": {"mask": "Filler"}},
                                        {"type": "CtAll", "fields": {"mask": ["UI", 5, "Nowhere"]}},
                                        {"type": "CtAll", "fields": {"mask": 4294967296}},
                                        {"type": "CtAll", "fields": {"mask": true}}]})"}},
                {"DIR/templates/T.json: /components/0/fields/mask: unknown layer \"Filler\"",
                 "DIR/templates/T.json: /components/1/fields/mask/1: expected a layer name, got an integer",
                 "DIR/templates/T.json: /components/1/fields/mask/2: unknown layer \"Nowhere\"",
                 "DIR/templates/T.json: /components/2/fields/mask: layer mask 4294967296 is out of range",
                 "DIR/templates/T.json: /components/3/fields/mask: expected a layer mask (a number, a layer "
                 "name or a list of names), got a boolean"}},
        BadCase{
            "materials",
            {{"materials.json", R"({"materials": [{"name": "A", "shader": "Toon"}, {"name": "A"},
                   {"name": "B", "mainTexture": "nope", "color": "#GG0000"}]})"}},
            {"DIR/materials.json: /materials/0/shader: expected \"Lit\", \"Unlit\", \"Particle\" or \"UI\", "
             "got \"Toon\"",
             "DIR/materials.json: /materials/1/name: material \"A\" is defined twice",
             "DIR/materials.json: /materials/2/color: bad colour \"#GG0000\" (expected #RRGGBB or #RRGGBBAA)",
             "DIR/materials.json: /materials/2/mainTexture: missing texture \"nope\" (no file "
             "textures/nope.png or .svg)"}},
        BadCase{"two templates of one name",
                {{"templates/a/T.json", R"({})"}, {"templates/b/T.json", R"({})"}},
                {"DIR/templates/b/T.json: /: template name \"T\" is already used by DIR/templates/a/T.json"}},
        BadCase{"scene",
                {{"scenes/game.json", R"({"roots": {"name": "x"}})"}},
                {"DIR/scenes/game.json: /: expected {\"roots\": [objects...]}"}},
        BadCase{"missing scene",
                {{"scenes/game.json", "<remove>"}},
                {"DIR/scenes/game.json: /: missing file: the game scene"}}));

TEST_F(ContentLoad, OtherScenesLoadByNameAfterTheGameScene) {
  // Written before attic.json on purpose or not, it must still come after it: the index follows
  // the name and not the order of writing.
  dir.Write("scenes/workbench.json", R"({"roots": [{"name": "Bench"}, {"name": "Vice"}]})");
  dir.Write("scenes/attic.json", R"({"roots": [{"name": "Dust"}]})");
  ASSERT_TRUE(Load()) << errors.Text();
  // The game scene is first whatever its name, and the others follow in alphabetical order. The
  // indices below are positions in this list, so adding a scene can move the index of another one;
  // code should ask SceneIndex for it.
  EXPECT_EQ(content.SceneNames(), (std::vector<std::string>{"game", "attic", "workbench"}));
  EXPECT_EQ(content.SceneIndex("game"), 0);
  EXPECT_EQ(content.SceneIndex("attic"), 1);
  EXPECT_EQ(content.SceneIndex("workbench"), 2);
  EXPECT_EQ(content.SceneIndex("cellar"), -1);
  const auto roots = content.BuildScene("workbench");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[1]->name, "Vice");
  // The game scene was not written by this test. "Empty" is the root of the one the folder starts
  // with.
  EXPECT_EQ(content.BuildScene("game")[0]->name, "Empty");
  // An unknown scene builds no roots and is not an error here, in line with the index of -1 above.
  EXPECT_TRUE(content.BuildScene("cellar").empty());

  // The engine starts each under its index.
  eng::Engine engine;
  // Registration has to come before LoadSceneNow. The engine knows scenes by number, so it must
  // use the same numbers that SceneIndex gives.
  content.RegisterScenes(engine);
  ASSERT_TRUE(engine.LoadSceneNow(content.SceneIndex("workbench")));
  EXPECT_NE(engine.scene().Find("Bench"), nullptr);
  // Shows that the index led to the workbench and that the game scene was not loaded along with
  // it.
  EXPECT_EQ(engine.scene().Find("Empty"), nullptr);
}

TEST_F(ContentLoad, AnotherScenesErrorsNameItsFile) {
  dir.Write("scenes/workbench.json", R"({"roots": [{"name": "Bench", "components": [{"type": "Nope"}]}]})");
  EXPECT_FALSE(Load());
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 returns 0 just when the text starts with the given prefix. The test
  // fixes the file and the place of the error and leaves the rest of the message open.
  EXPECT_EQ(errors[0].Text().rfind(dir.File("scenes/workbench.json") + ": /roots/0/components/0", 0), 0u)
      << errors[0].Text();
}

// Files are parsed and pictures read on worker threads; what a load reports
// and makes must not depend on that.
TEST_F(ContentLoad, ErrorsAndPicturesAreTheSameWhateverTheWorkerCount) {
  // A valid picture of 4 by 2. The two sides differ, so the size check further down would notice a
  // swap of width and height.
  const std::string good =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"><rect width="4" height="2"/></svg>)";
  dir.Write("textures/star.svg", good);
  dir.Write("textures/broken.svg", "<svg");
  dir.Write("textures/unused.svg", "<svg");  // never named: no error
  // A has a fault of its own and nests two more faulty templates, B and C. This puts errors from
  // several files, and from both pictures and JSON, into one list whose order can be checked.
  dir.Write("templates/A.json", R"({"components": [{"type": "CtAll", "fields": {"sprite": "broken"}}],
      "children": [{"template": "B"}, {"template": "C"}]})");
  // B cannot be parsed at all, so its one error is the syntax error, and it must not keep C, the
  // next child, from being read.
  dir.Write("templates/B.json", "{\"name\": }");
  dir.Write("templates/C.json",
            R"({"components": [{"type": "CtAll", "fields": {"texture": "star", "sprite": "broken"}},
      {"type": "CtAll", "fields": {"texture": "nowhere", "i": "x"}}]})");
  // The scene uses A and C again, yet the expected list below does not repeat their errors: a
  // template's faults are reported once, however often it is nested. The scene adds just its own
  // wrong tag.
  dir.Write("scenes/game.json",
            R"({"roots": [{"template": "A"}, {"template": "C"}, {"name": "X", "tag": 3}]})");
  // The worker limit belongs to the whole process. The constructor notes the present value and the
  // destructor puts it back, which also happens when an ASSERT leaves the test early.
  struct Restore {
    unsigned limit = eng::Jobs::WorkerLimit();
    ~Restore() { eng::Jobs::SetWorkerLimit(limit); }
  } restore;
  std::vector<std::string> first;
  // The values go up, then back to 0 and to 8 again. The same Content is loaded each time, so the
  // test also shows that results left from one load do not change the next.
  for (unsigned workers : {0u, 1u, 8u, 0u, 8u}) {
    eng::Jobs::SetWorkerLimit(workers);
    EXPECT_FALSE(Load());
    std::vector<std::string> got;
    for (auto& e : errors.list()) got.push_back(e.Text());
    // The first run, without workers, becomes the reference. It is compared with itself, and the
    // later runs are compared with it.
    if (first.empty()) first = got;
    EXPECT_EQ(got, first) << workers << " workers";
    // The load as a whole failed, but a picture that was read correctly can still be fetched
    // afterwards.
    const auto star = content.GetAsset<eng::Texture>("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->width(), 4);
    EXPECT_EQ(star->height(), 2);
  }
  // Template by template in name order, a nested one where it is first
  // nested, then the scene; a broken picture once for each reference to it.
  const std::string a = dir.File("templates/A.json"), b = dir.File("templates/B.json"),
                    c = dir.File("templates/C.json"), scene = dir.File("scenes/game.json");
  // A's sprite comes first, as components are read before children; B and C follow as A nests
  // them. The picture "broken" is reported in A and again in C. The entries are beginnings only:
  // the wording after them, such as the parser's own explanation, is left open. The file
  // unused.svg must not appear at all.
  const std::vector<std::string> starts = {
      a + ": /components/0/fields/sprite: texture \"broken\": not a readable SVG: ",
      b + ": /: JSON syntax error at line 1, column 10: ",
      c + ": /components/0/fields/sprite: texture \"broken\": not a readable SVG: ",
      c + ": /components/1/fields/texture: missing texture \"nowhere\" (no file textures/nowhere.png or "
          ".svg)",
      c + ": /components/1/fields/i: expected an integer, got a string",
      scene + ": /roots/2/tag: expected a string, got an integer"};
  // The sizes are compared first, because the loop below uses the same index for both lists.
  ASSERT_EQ(first.size(), starts.size()) << testing::PrintToString(first);
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(first[i].rfind(starts[i], 0), 0u) << first[i];
}

TEST_F(ContentLoad, MissingFolderIsAnError) {
  EXPECT_FALSE(content.Load(dir.path() + "/nowhere", errors));
  // Stops the test if the list is empty, since the next line reads its first entry. The place in
  // that entry is "/", as there is no file to point into.
  ASSERT_GE(errors.size(), 1u);
  EXPECT_EQ(errors[0].Text(), dir.path() + "/nowhere: /: content folder not found");
}

}  // namespace
