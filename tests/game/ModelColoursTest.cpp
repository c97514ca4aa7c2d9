// Colour-pick mode on the finished model: the level-start link between model
// parts and lines, the bake that paints the model in the lines' picked
// colours and saves them under the drawing's name, and the repaint of a
// fresh copy from that record; small fixtures first, then the real scene.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "SceneFixture.h"
#include "drawing/DrawingModel.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "game/PhaseTwoPrefa.h"
#include "phases/ColorPickData_Last4Pancakes.h"
#include "phases/ColorPickerSPlines.h"
#include "phases/SpawnLast4Pancakes.h"
#include "phases/SplinesToModelMatMaper_Editor.h"
#include "phases/SyncSplineMatControll.h"
#include "platform/anim/AnimSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplinePath.h"
#include "support/ContentCheck.h"

namespace {

using eng::GameObject;
using eng::MeshRenderer;
using MaterialPtr = std::shared_ptr<eng::Material>;

// Doubles as the value the saved record holds for a material off the palette, so an expected index
// can be compared with either the model or the JSON.
constexpr int kForeign = -1;  // a material outside the palette

// One renderer of a fixture model. A single entry in mats makes an ordinary part; two or more make
// a multi-slot part, which the game code maps and saves in separate lists.
struct Part {
  std::string name;
  std::vector<int> mats;  // palette indices, kForeign for the foreign material
  bool active = true;
};

// Builds a tiny game without content files: Create sets up manager, palette and store reader, the
// two template makers supply a drawing and its model, and PlayAndBake runs one level over them.
// The scene owns the objects, so data, gm, saved and mapper are plain pointers that go stale once
// the engine is replaced; Create must then run again before they are used.
class ModelColours : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Fourteen entries make 0 to 13 the valid range. The restore cases lean on this count: 13 is
    // their last usable entry and 14 their first one out of range.
    for (int i = 0; i < 14; ++i) {
      palette.push_back(std::make_shared<eng::Material>());
      palette.back()->name = "P" + std::to_string(i);
    }
    foreign->name = "Foreign";
  }
  void TearDown() override {
    // The manager instance is a static that outlives the test, so it is cleared before the base
    // class tears down the scene that owns the manager.
    GameManager::_Ins(nullptr);
    GameFixture::TearDown();
  }
  // The foreign value has to be caught before the cast: -1 as a size_t would index far past the
  // palette. Other arguments must lie within 0 to 13.
  MaterialPtr Mat(int i) const { return i == kForeign ? foreign : palette[static_cast<size_t>(i)]; }
  // Materials are matched by pointer, not by name. A null or unknown material gives -2, which no
  // expectation uses, so it cannot pass for a palette entry or for the foreign one.
  int Index(const MaterialPtr& m) const {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == m) return static_cast<int>(i);
    return m == foreign ? kForeign : -2;
  }
  std::vector<int> Indices(const MeshRenderer& r) const {
    std::vector<int> out;
    for (const auto& m : r.sharedMaterials) out.push_back(Index(m));
    return out;
  }

  // A dormant game manager in colour-pick mode, with the palette.
  void Create() {
    auto g = std::make_unique<GameObject>("GameManager");
    // Switched off before the components go on and before the object joins the scene, so the
    // manager is there to be looked up but does not run a game of its own.
    g->SetActive(false);
    data = g->AddComponent<GameDataClass>();
    gm = g->AddComponent<GameManager>();
    gm->gameData = data;
    gm->pickPancakeColors_AB = true;
    data->PancakeMaterials = palette;
    engine->scene().Add(std::move(g));
    GameManager::_Ins(gm);
    auto c = std::make_unique<GameObject>("ColorPickData");
    saved = c->AddComponent<ColorPickData_Last4Pancakes>();
    engine->scene().Add(std::move(c));
  }
  // "<name>_Spline": one path a line, in the given design colours.
  eng::TemplateRef DrawingTemplate(const std::string& name, std::vector<int> lineMats) {
    // The arguments are captured by value because the builder can run after this call has
    // returned, and more than once. It also holds the fixture through this, so a template must not
    // be built after its test has ended.
    return game_test::MakeTemplate(name + "_Spline", [this, name, lineMats] {
      auto root = std::make_unique<GameObject>(name + "_Spline");
      auto* paths = root->AddComponent<GetPathsFromTemplate>();
      for (size_t i = 0; i < lineMats.size(); ++i) {
        GameObject* line = root->AddChild(std::make_unique<GameObject>("Line" + std::to_string(i)));
        // The position in splinePaths is the line number the cases speak of: lineMats[i] colours
        // line i here, and picks[i] later recolours the same path.
        paths->splinePaths.emplace_back(line->AddComponent<eng::SplinePath>());
        line->AddComponent<ColorPickerSPlines>()->splineMat = Mat(lineMats[i]);
      }
      return root;
    });
  }
  // "<name>": the parts under a holder, as the flip rig puts them.
  eng::TemplateRef ModelTemplate(const std::string& name, std::vector<Part> parts, bool sync = true) {
    // Parts are added in list order, and that order matters: the record's entries follow the
    // hierarchy, so moving a part in a case changes which entry belongs to it.
    return game_test::MakeTemplate(name, [this, name, parts, sync] {
      auto root = std::make_unique<GameObject>(name);
      GameObject* holder = root->AddChild(std::make_unique<GameObject>("Pancake"));
      for (const Part& p : parts) {
        GameObject* g = holder->AddChild(std::make_unique<GameObject>(p.name));
        g->SetActive(p.active);
        auto* r = g->AddComponent<MeshRenderer>();
        for (int m : p.mats) r->sharedMaterials.push_back(Mat(m));
      }
      // Leaving sync out gives a model that has no component of its own to recolour it, which one
      // test needs.
      if (sync) root->AddComponent<SyncSplineMatControll>();
      return root;
    });
  }
  // Level start with `item` (the mapper maps when it is enabled), the player's
  // picks on the spawned drawing's lines, then the bake. The baked model.
  GameObject* PlayAndBake(const PancakeItem& item, const std::vector<int>& picks) {
    // The item lists and spawnlevel must be in place before the mapper joins the scene, since it
    // reads them as soon as it is enabled.
    data->SplinePancakeItemsColorPickAB_Test = {item};
    gm->currentPancakeDataList = {item};
    gm->spawnlevel = 0;
    auto m = std::make_unique<GameObject>("Mapper");
    mapper = m->AddComponent<SplinesToModelMatMaper_Editor>();
    engine->scene().Add(std::move(m));
    // Spawned after the mapping on purpose. Picks overwrite splineMat, the same field that carries
    // a line's design colour, so the link between parts and lines has to be made from the
    // untouched template first.
    gm->currentSpline =
        eng::Instantiate(*item.splinePancake.get(), eng::vec3(30, 0, 0), eng::quat(1, 0, 0, 0));
    const auto& paths = gm->currentSpline->GetComponent<GetPathsFromTemplate>()->GetPaths();
    // Bounded by both lists: with fewer picks than lines the remaining lines keep their design
    // colour, and surplus picks are ignored.
    for (size_t i = 0; i < picks.size() && i < paths.size(); ++i)
      paths[i]->gameObject()->GetComponent<ColorPickerSPlines>()->splineMat = Mat(picks[i]);
    auto pan = std::make_unique<GameObject>("PanRig");
    auto* prefa = pan->AddComponent<PhaseTwoPrefa>();
    engine->scene().Add(std::move(pan));
    prefa->ActivateBakedModel();
    // The lines are children of the drawing too, and the bake is expected to append the model
    // after them, hence the last child. Null comes back when the drawing has no children.
    return gm->currentSpline->children().empty() ? nullptr : gm->currentSpline->children().back().get();
  }
  // Looks below the "Pancake" holder that ModelTemplate creates. Null means the part is missing,
  // so tests that might meet that assert on the result first.
  static MeshRenderer* Renderer(GameObject& model, const std::string& part) {
    GameObject* g = model.FindChild("Pancake/" + part);
    return g ? g->GetComponent<MeshRenderer>() : nullptr;
  }

  std::vector<MaterialPtr> palette;
  MaterialPtr foreign = std::make_shared<eng::Material>();
  GameDataClass* data = nullptr;
  GameManager* gm = nullptr;
  ColorPickData_Last4Pancakes* saved = nullptr;
  SplinesToModelMatMaper_Editor* mapper = nullptr;
};

// One row of the table. lineMats and picks run in parallel, one entry a line, and after[i] lists
// the expected slots of parts[i]. For example, lineMats {1, 2} with picks {6, 7} turns a part of
// colour 2 into 7.
struct SyncCase {
  const char* what;
  std::vector<int> lineMats;  // design colour of each line
  std::vector<Part> parts;
  std::vector<int> picks;  // the colour picked for each line
  std::vector<std::vector<int>> after;
  // One number a slot across the multi-slot parts. A small number is the line the slot follows. In
  // the cases below, a slot without a line holds 1100 plus its palette index: entry 4 gives 1104,
  // entry 0 gives 1100 and the foreign -1 gives 1099.
  std::vector<int> slotTable;  // int_multipleMatMeshRenderers; empty: not checked
  std::vector<std::string> errorLines;
};

TEST_F(ModelColours, BakedModelTakesThePickedColoursOfItsPartsLines) {
  const std::vector<SyncCase> cases = {
      {"single parts carrying the design colours of lines 2, 0 and 1",
       {1, 2, 3},
       {{"A", {3}}, {"B", {1}}, {"C", {2}}},
       {6, 7, 8},
       {{8}, {6}, {7}},
       {},
       {}},
      {"a part of no line's colour takes line 0", {1, 2}, {{"A", {5}}}, {6, 7}, {{6}}, {}, {}},
      {"the base disc keeps its material",
       {1, 2},
       {{"Exclude", {1}}, {"A", {2}}},
       {6, 7},
       {{1}, {7}},
       {},
       {}},
      {"an inactive part is not recoloured",
       {1, 2},
       {{"A", {1}, false}, {"B", {2}}},
       {6, 7},
       {{1}, {7}},
       {},
       {}},
      {"two slots of the colour of lines 0 and 1 take one line each",
       {1, 1, 2},
       {{"M", {1, 1}}},
       {6, 7, 8},
       {{6, 7}},
       {0, 1},
       {}},
      {"two slots of the colour of lines 3 and 5 both take line 3",
       {2, 3, 4, 1, 6, 1},
       {{"M", {1, 1}}},
       {7, 8, 9, 10, 11, 12},
       {{10, 10}},
       {3, 3},
       {}},
      {"a slot of palette entry 4 on no line gets entry 4, with an error",
       {1, 2},
       {{"M", {1, 4}}},
       {6, 7},
       {{6, 4}},
       {0, 1104},
       {"Entered 1000 - above zero P4"}},
      {"slots of palette entry 0 or outside the palette keep their material",
       {1, 2},
       {{"M", {0, kForeign}}},
       {6, 7},
       {{0, kForeign}},
       {1100, 1099},
       {}},
      {"single and two-slot parts side by side",
       {1, 2, 3},
       {{"Exclude", {0}}, {"A", {2}}, {"M", {1, 3}}, {"B", {3}}},
       {6, 7, 8},
       {{0}, {7}, {6, 8}, {8}},
       {0, 2},
       {}},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new engine, a reopened store and an empty error list, so no object, record
    // or message from the previous row can affect it. Create then points the static manager
    // instance at the new scene.
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    errors.clear();
    Create();
    PancakeItem item{"Fruit", 0, DrawingTemplate("Fruit", c.lineMats), ModelTemplate("Fruit", c.parts)};
    GameObject* model = PlayAndBake(item, c.picks);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, "Fruit(Clone)");
    // The shared instance must be the sync on this very model, because the static could otherwise
    // still refer to one from an earlier bake.
    EXPECT_EQ(SyncSplineMatControll::_Ins(), model->GetComponent<SyncSplineMatControll>());
    for (size_t i = 0; i < c.parts.size(); ++i) {
      MeshRenderer* r = Renderer(*model, c.parts[i].name);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(Indices(*r), c.after[i]) << c.parts[i].name;
    }
    // An empty table means the row makes no claim about it, not that the table is expected to be
    // empty.
    if (!c.slotTable.empty()) {
      EXPECT_EQ(data->int_multipleMatMeshRenderers, c.slotTable);
    }
    // Compared as a whole list, so rows without error lines also require that the run logged none.
    EXPECT_EQ(errors, c.errorLines);
  }
}

// Outside colour-pick mode the level start maps nothing and the bake neither
// recolours nor saves.
TEST_F(ModelColours, OrdinaryModeLeavesModelAndStoreAlone) {
  Create();
  // Has to be cleared before PlayAndBake, because the mapper looks at the mode when it is enabled,
  // not at bake time.
  gm->pickPancakeColors_AB = false;
  PancakeItem item{"Fruit", 0, DrawingTemplate("Fruit", {1, 2}),
                   ModelTemplate("Fruit", {{"A", {1}}, {"B", {2}}})};
  // The picks 6 and 7 differ from the design colours 1 and 2, so any recolouring would show up in
  // the checks on the parts.
  GameObject* model = PlayAndBake(item, {6, 7});
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(data->mshRnd_individualMeshRenderers.empty());
  EXPECT_EQ(Indices(*Renderer(*model, "A")), std::vector<int>{1});
  EXPECT_FALSE(store().HasKey("Fruit"));
}

// A model without the sync of its own leaves the model baked before it alone.
TEST_F(ModelColours, AModelWithoutItsOwnSyncRecoloursNothing) {
  Create();
  PancakeItem first{"Fruit", 0, DrawingTemplate("Fruit", {1, 2}), ModelTemplate("Fruit", {{"A", {1}}})};
  GameObject* earlier = PlayAndBake(first, {6, 7});
  ASSERT_NE(earlier, nullptr);
  // The first drawing and its model stay in the scene, so its sync is still the shared instance
  // while the second one bakes. Were that instance used regardless of its owner, the earlier part
  // would lose its 6 to one of the new picks 8 and 9.
  PancakeItem second{"Nut", 0, DrawingTemplate("Nut", {1, 2}), ModelTemplate("Nut", {{"A", {2}}}, false)};
  GameObject* later = PlayAndBake(second, {8, 9});
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(Indices(*Renderer(*earlier, "A")), std::vector<int>{6});
  EXPECT_EQ(Indices(*Renderer(*later, "A")), std::vector<int>{2});
}

// The record is JSON under the drawing's name: one member, "Individuals"
// then "Multi", one inner array each, in hierarchy order, -1 off the palette.
TEST_F(ModelColours, BakeSavesTheColoursUnderTheDrawingsName) {
  Create();
  // Traced through: Exclude keeps 0, A goes from 1 to 6, B from 3 to 8, and C, though inactive, is
  // still recorded as -1. That gives Individuals 0, 6, 8, -1. The first slot of M goes from 2 to 7
  // and its foreign slot is -1, giving Multi 7, -1.
  PancakeItem item{
      "Apple", 0, DrawingTemplate("Apple", {1, 2, 3}),
      ModelTemplate(
          "Apple",
          {{"Exclude", {0}}, {"A", {1}}, {"M", {2, kForeign}}, {"B", {3}}, {"C", {kForeign}, false}})};
  ASSERT_NE(PlayAndBake(item, {6, 7, 8}), nullptr);
  EXPECT_EQ(gm->currentSpline->name, "Apple_Spline(Clone)");
  const std::string text = store().GetString("Apple");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find('\n'), std::string::npos) << "pretty-printed";
  // The ordered variant keeps members as they stand in the text. Plain json sorts its keys, so it
  // could not show which member was written first.
  const auto doc = nlohmann::ordered_json::parse(text);
  ASSERT_TRUE(doc.is_object());
  ASSERT_EQ(doc.size(), 1u);
  const auto& record = doc.at("Apple");
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record.begin().key(), "Individuals");
  EXPECT_EQ(record.at("Individuals"), nlohmann::ordered_json::parse("[[0, 6, 8, -1]]"));
  EXPECT_EQ(record.at("Multi"), nlohmann::ordered_json::parse("[[7, -1]]"));

  // Baking the same drawing again replaces the record.
  engine->scene().Destroy(gm->currentSpline.get());
  Step();
  ASSERT_NE(PlayAndBake(item, {9, 10, 11}), nullptr);
  EXPECT_EQ(nlohmann::json::parse(store().GetString("Apple")).at("Apple").at("Individuals"),
            nlohmann::json::parse("[[0, 9, 11, -1]]"));
}

// The stacking level's copy "Apple(Clone)" reads the key "Apple" and shows
// the colours of the baked one, through the stacking hook.
TEST_F(ModelColours, AnotherCopyOfTheTemplateRestoresTheSavedColours) {
  Create();
  const std::vector<Part> parts = {{"Exclude", {0}}, {"A", {1}}, {"M", {2, 3}}, {"B", {3}}};
  PancakeItem item{"Apple", 0, DrawingTemplate("Apple", {1, 2, 3}), ModelTemplate("Apple", parts)};
  GameObject* baked = PlayAndBake(item, {6, 7, 8});
  ASSERT_NE(baked, nullptr);
  // Instantiated from the template rather than cloned from the baked model, so it starts in the
  // design colours and can only get the picks from the store.
  GameObject* copy = eng::Instantiate(*item.finalPancake.get(), eng::vec3(60, 0, 0), eng::quat(1, 0, 0, 0));
  ASSERT_EQ(copy->name, "Apple(Clone)");
  // The hook is a static that must have been filled in by now; asserting it first turns a missing
  // hook into a plain test failure instead of a bad call.
  ASSERT_TRUE(SpawnLast4Pancakes::SyncModelToSavedCustomPancake);
  SpawnLast4Pancakes::SyncModelToSavedCustomPancake(*copy);
  for (const Part& p : parts)
    EXPECT_EQ(Indices(*Renderer(*copy, p.name)), Indices(*Renderer(*baked, p.name))) << p.name;
  // The loop above would also pass if neither model had been painted. Fixed numbers rule that out:
  // design colours 2 and 3 must have become picks 7 and 8.
  EXPECT_EQ(Indices(*Renderer(*copy, "M")), (std::vector<int>{7, 8}));
}

// Expected slots of parts A, B and M after the restore. The template gives them 1, 2 and {1, 2},
// so seeing those numbers in a row means the part was left alone.
struct RestoreCase {
  const char* what;
  const char* stored;  // nullptr: no record
  std::vector<int> a, b, m;
};

// Whatever the record, a part without a usable entry keeps its template colour.
TEST_F(ModelColours, RestoreLeavesPartsWithoutAUsableEntryAlone) {
  // Entries are handed out by position, and the base disc uses up the first one without being
  // painted. From [[5, 6, 7]] the 5 goes to Exclude, A gets 6 and B gets 7. An unusable entry
  // still takes its place: in [[5, "x", 7]] A keeps 1 and B still gets 7.
  const std::vector<RestoreCase> cases = {
      {"no record", nullptr, {1}, {2}, {1, 2}},
      {"unreadable text", "{\"Pear\": {\"Individuals\": [[", {1}, {2}, {1, 2}},
      {"another drawing's member",
       R"({"Apple": {"Individuals": [[5, 6, 7]], "Multi": [[8, 9]]}})",
       {1},
       {2},
       {1, 2}},
      {"no Multi member", R"({"Pear": {"Individuals": [[5, 6, 7]]}})", {1}, {2}, {1, 2}},
      {"every entry", R"({"Pear": {"Individuals": [[5, 6, 7]], "Multi": [[8, 9]]}})", {6}, {7}, {8, 9}},
      {"base disc consumes its entry",
       R"({"Pear": {"Individuals": [[6, 7]], "Multi": [[8]]}})",
       {7},
       {2},
       {8, 2}},
      {"empty lists", R"({"Pear": {"Individuals": [[]], "Multi": [[]]}})", {1}, {2}, {1, 2}},
      {"entries beyond the parts",
       R"({"Pear": {"Individuals": [[5, 6, 7, 8, 9]], "Multi": [[8, 9, 10]]}})",
       {6},
       {7},
       {8, 9}},
      {"-1 and out-of-range entries",
       R"({"Pear": {"Individuals": [[5, -1, 14]], "Multi": [[-1, 13]]}})",
       {1},
       {2},
       {1, 13}},
      {"entries that are not integers",
       R"({"Pear": {"Individuals": [[5, "x", 7]], "Multi": [[2.5, 9]]}})",
       {1},
       {7},
       {1, 9}},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine = std::make_unique<eng::Engine>();
    OpenStore();
    Create();
    // For the row without a record the key is not written at all, which is a different case from
    // storing an empty text.
    if (c.stored) store().SetString("Pear", c.stored);
    auto model = ModelTemplate("Pear", {{"Exclude", {0}}, {"A", {1}}, {"M", {1, 2}}, {"B", {2}}});
    GameObject* copy = eng::Instantiate(*model.get());
    saved->SyncModelToSavedCustomPancake(*copy);
    // Holds for every row, including those whose first entry is 5 or 6: the disc's entry is
    // skipped over, not applied.
    EXPECT_EQ(Indices(*Renderer(*copy, "Exclude")), std::vector<int>{0});
    EXPECT_EQ(Indices(*Renderer(*copy, "A")), c.a);
    EXPECT_EQ(Indices(*Renderer(*copy, "B")), c.b);
    EXPECT_EQ(Indices(*Renderer(*copy, "M")), c.m);
  }
}

// The caller passes an instance name, not a store key. "Apple(Clone)" finds the record, while
// plain "Apple" finds nothing even though the store holds that very key, so callers must not strip
// the suffix themselves.
TEST_F(ModelColours, LoadDropsTheCloneSuffixFromTheName) {
  Create();
  store().SetString("Apple", R"({"Apple": {"Individuals": [[3, 0]], "Multi": [[]]}})");
  const auto r = saved->LoadPancakeMaterials("Apple(Clone)");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->individuals, (std::vector<int>{3, 0}));
  // An empty inner list is a valid record with no entries, so the load succeeds as a whole rather
  // than returning nothing.
  EXPECT_TRUE(r->multi.empty());
  EXPECT_FALSE(saved->LoadPancakeMaterials("Apple").has_value()) << "the key would be empty";
}

}  // namespace

namespace {

// The real game scene in the colour-pick variant.
class ColourPickScene : public game_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    anim = std::make_unique<eng::AnimSystem>(*engine);
    Consented();
  }
  void Boot(int level, bool stacking) {
    // The variant has to be overridden before the scene boots. The assertion on
    // pickPancakeColors_AB below confirms that it took effect, since the tests would otherwise run
    // the ordinary mode.
    Override("ABTestManager:ABTestManager.aB_Tests=\"CollorPickingOriginalGame\"",
             "ABTestManager:ABTestManager.aB_Tests=\"OriginialGame\"");
    BootAfterBonus(level, stacking);
    gm = GameManager::_Ins();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->pickPancakeColors_AB);
    data = gm->gameData.get();
    ASSERT_NE(data, nullptr);
  }
  // Unlike the helper in the small fixture, -1 here covers everything not in the list, null
  // included.
  int Index(const std::shared_ptr<eng::Material>& m) const {
    const auto& p = data->PancakeMaterials;
    const auto at = std::find(p.begin(), p.end(), m);
    return at == p.end() ? -1 : static_cast<int>(at - p.begin());
  }
  // The colour the player picks for a line of design colour `design`.
  int Pick(int design) const { return (design + 5) % static_cast<int>(data->PancakeMaterials.size()); }

  GameManager* gm = nullptr;
  GameDataClass* data = nullptr;
};

// Every model of the colour-pick list has exactly one two-slot part, on a mesh
// with a submesh a slot, and every part's material is in the colour list.
TEST_F(ColourPickScene, ColourPickModelsHaveOneTwoSlotPartInPaletteColours) {
  Boot(1, false);
  // Without this an empty list would skip the loop and the test would pass having checked nothing.
  ASSERT_FALSE(data->SplinePancakeItemsColorPickAB_Test.empty());
  for (const PancakeItem& item : data->SplinePancakeItemsColorPickAB_Test) {
    SCOPED_TRACE(item.Name);
    // Built straight from the template and owned here, so the check reads the design materials
    // without adding the model to the scene.
    std::unique_ptr<eng::GameObject> model = item.finalPancake.get()->Build();
    int multi = 0;
    for (eng::MeshRenderer* r : model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
      for (const auto& m : r->sharedMaterials) EXPECT_GE(Index(m), 0) << r->gameObject()->name;
      if (r->sharedMaterials.size() < 2) continue;
      ++multi;
      EXPECT_EQ(r->sharedMaterials.size(), 2u);
      auto* filter = r->gameObject()->GetComponent<eng::MeshFilter>();
      ASSERT_TRUE(filter && filter->mesh);
      // A slot needs a submesh to draw and the submesh needs triangles, or a picked colour would
      // be saved but not be visible on the pancake.
      EXPECT_EQ(filter->mesh->submeshes.size(), r->sharedMaterials.size());
      for (const auto& sm : filter->mesh->submeshes) EXPECT_FALSE(sm.empty());
    }
    EXPECT_EQ(multi, 1);
  }
}

// Level start maps the drawing being played; the bake paints the model under
// the spawned drawing in the picked colours and saves them under its name.
TEST_F(ColourPickScene, BakedModelShowsAndSavesThePickedColours) {
  Boot(1, false);
  const PancakeItem& item = gm->currentPancakeDataList[static_cast<size_t>(gm->spawnlevel)];
  // Checked before the picks are made: the mapping has to exist from the level start, while the
  // lines still carry their design colours.
  EXPECT_EQ(data->mshRnd_multipleMatMeshRenderers.size(), 1u);
  EXPECT_FALSE(data->mshRnd_individualMeshRenderers.empty());
  eng::GameObject* drawing = gm->currentSpline.get();
  ASSERT_NE(drawing, nullptr);
  ASSERT_EQ(drawing->name, item.Name + "_Spline(Clone)");
  for (const auto& p : drawing->GetComponent<GetPathsFromTemplate>()->GetPaths()) {
    auto* line = p->gameObject()->GetComponent<ColorPickerSPlines>();
    // Index reads the line's design colour just before it is overwritten, so this must run once a
    // line; a second pass would shift the colour by another five places.
    line->splineMat = data->PancakeMaterials[static_cast<size_t>(Pick(Index(line->splineMat)))];
  }
  // Entering this phase triggers the bake, so the picks above must all be in place by now.
  gm->GamePhase(1);
  eng::GameObject* model = drawing->FindChild(item.Name + "(Clone)");
  ASSERT_NE(model, nullptr);

  // Each part and slot shows the pick for its design colour; the base stays batter.
  std::unique_ptr<eng::GameObject> design = item.finalPancake.get()->Build();
  // The fresh build still has the design colours, and both trees come from the same template, so
  // renderer i in one corresponds to renderer i in the other. The size checks guard that pairing
  // before anything is indexed.
  const auto designed = design->GetComponentsInChildren<eng::MeshRenderer>(true);
  const auto baked = model->GetComponentsInChildren<eng::MeshRenderer>(true);
  ASSERT_EQ(baked.size(), designed.size());
  // The expected record is collected from the baked model itself in hierarchy order, with parts
  // sorted by slot count. This ties the saved text to what is shown on screen.
  std::vector<int> individuals, multi;
  for (size_t i = 0; i < baked.size(); ++i) {
    const std::string& name = baked[i]->gameObject()->name;
    ASSERT_EQ(baked[i]->sharedMaterials.size(), designed[i]->sharedMaterials.size()) << name;
    for (size_t j = 0; j < baked[i]->sharedMaterials.size(); ++j) {
      const int was = Index(designed[i]->sharedMaterials[j]);
      EXPECT_EQ(Index(baked[i]->sharedMaterials[j]), name == kBasePartName ? was : Pick(was)) << name << j;
      (baked[i]->sharedMaterials.size() < 2 ? individuals : multi)
          .push_back(Index(baked[i]->sharedMaterials[j]));
    }
  }
  const auto record = nlohmann::json::parse(store().GetString(item.Name));
  EXPECT_EQ(record.at(item.Name).at("Individuals"), nlohmann::json::array({individuals}));
  EXPECT_EQ(record.at(item.Name).at("Multi"), nlohmann::json::array({multi}));
  EXPECT_EQ(multi.size(), 2u);
}

// The stacking level repaints each of its four pancakes from its drawing's record.
TEST_F(ColourPickScene, StackedPancakesShowTheirSavedColours) {
  // Written before the boot so the records are there when the pancakes spawn. The first entry is
  // the base disc's, the rest are all 10, and the list may be longer than a model needs because
  // surplus entries are ignored. Slots 11 and 9 differ so that swapped slots would be noticed.
  for (const char* name : {"Cherries", "Cupcake", "Orange", "Sun"})
    store().SetString(name, std::string(R"({")") + name +
                                R"(": {"Individuals": [[0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10]],
                                       "Multi": [[11, 9]]}})");
  Boot(8, true);
  // The pancakes are not expected right after the boot, so the scene is stepped on before the
  // stack is examined.
  Step(60 * 3);
  auto* stack = engine->scene().FindObjectOfType<SpawnLast4Pancakes>(true);
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->pancakes.size(), 4u);
  for (const auto& ref : stack->pancakes) {
    eng::GameObject* p = ref.get();
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(p->name);
    for (eng::MeshRenderer* r : p->GetComponentsInChildren<eng::MeshRenderer>(true)) {
      const std::string& name = r->gameObject()->name;
      if (name == kBasePartName) {
        EXPECT_EQ(Index(r->sharedMaterial()), 0);
      } else if (r->sharedMaterials.size() < 2) {
        EXPECT_EQ(Index(r->sharedMaterial()), 10) << name;
      } else {
        EXPECT_EQ(Index(r->sharedMaterials[0]), 11) << name;
        EXPECT_EQ(Index(r->sharedMaterials[1]), 9) << name;
      }
    }
  }
}

}  // namespace

namespace {

// modelparts.json: lines listed together make one model part with a slot each.
class SharedParts : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    // The process id in the name keeps test processes running side by side out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() / ("shared-parts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "drawings");
    std::filesystem::copy_file(game_test::ContentDir() + "/palette.json", dir / "palette.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary, closed at the end of the statement, so the drawing is complete on
    // disk before anything loads it. Its line order A, B, C fixes the part order the tests expect.
    std::ofstream(dir / "drawings" / "Trio.svg") << R"svg(<svg viewBox="0 0 9 9">
      <path id="A" d="M 1 1 L 8 1" stroke="#5A3A22"/>
      <path id="B" d="M 1 4 L 8 4" stroke="#E8434F"/>
      <path id="C" d="M 1 7 L 8 7" stroke="#5DBB63"/></svg>)svg";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Rewrites the list and clears old problems on each call, so one test can try several texts
  // against the same drawing.
  std::vector<DrawingTemplateSet> Load(const std::string& parts) {
    std::ofstream(dir / "modelparts.json") << parts;
    problems.clear();
    return LoadDrawingTemplates(dir.string(), nullptr, DrawingGameHooks(), problems);
  }

  eng::Engine engine;
  std::filesystem::path dir;
  std::vector<std::string> problems;
};

TEST_F(SharedParts, ListedLinesBecomeOnePartAtTheFirstLinesPlace) {
  const auto sets = Load(R"({"Trio": [["A", "C"]]})");
  ASSERT_TRUE(problems.empty()) << problems[0];
  ASSERT_EQ(sets.size(), 1u);
  ModelOptions shared;
  shared.sharedParts = {{"A", "C"}};
  const auto parts = BuildModelParts(*sets[0].drawing, shared);
  // Without sharing, the parts are the base disc, A, B and C at 0 to 3. With A and C joined, C's
  // place disappears and three parts remain, the joined one standing where A was.
  const auto plain = BuildModelParts(*sets[0].drawing, {});
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].name, "A");
  EXPECT_EQ(parts[2].name, "B");
  ASSERT_EQ(parts[1].mesh->submeshes.size(), 2u);
  // Plain parts 1 and 3 are A and C. Equal sums of vertices and triangles show that joining them
  // neither drops nor merges geometry.
  EXPECT_EQ(parts[1].mesh->positions.size(),
            plain[1].mesh->positions.size() + plain[3].mesh->positions.size());
  EXPECT_EQ(parts[1].mesh->triangleCount(), plain[1].mesh->triangleCount() + plain[3].mesh->triangleCount());

  // The template carries them too: slot 0 in A's material, slot 1 in C's.
  std::unique_ptr<eng::GameObject> model = sets[0].model->Build();
  eng::MeshRenderer* a = nullptr;
  int renderers = 0;
  for (eng::MeshRenderer* r : model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    ++renderers;
    if (r->gameObject()->name == "A") a = r;
  }
  EXPECT_EQ(renderers, 3);
  ASSERT_NE(a, nullptr);
  const auto& lines = sets[0].drawing->lines;
  EXPECT_EQ(a->sharedMaterials,
            (std::vector<std::shared_ptr<eng::Material>>{lines[0].material, lines[2].material}));
}

TEST_F(SharedParts, ProblemsNameTheFileAndThePath) {
  // The path after the file name is zero-based: /Trio/0/1 is the second id in the first list of
  // Trio. A repeated id is reported at its second appearance, so the list A, B, B fails at
  // /Trio/0/2.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"[1, 2]", "modelparts.json: /: not a JSON object of drawing names"},
      {R"({"Quartet": [["A", "B"]]})", "modelparts.json: /Quartet: no drawing 'Quartet'"},
      {R"({"Trio": ["AB"]})", "modelparts.json: /Trio/0: expected two or more line ids"},
      {R"({"Trio": [["A"]]})", "modelparts.json: /Trio/0: expected two or more line ids"},
      {R"({"Trio": [["A", "D"]]})", "modelparts.json: /Trio/0/1: no line 'D' in Trio.svg"},
      {R"({"Trio": [["A", "B", "B"]]})", "modelparts.json: /Trio/0/2: line 'B' is in a shared part already"},
  };
  for (const auto& [text, problem] : cases) {
    SCOPED_TRACE(text);
    const auto sets = Load(text);
    ASSERT_EQ(problems.size(), 1u);
    // Finding the text at position 0 is a starts-with test, so a message may go on after the
    // expected part.
    EXPECT_EQ(problems[0].rfind(problem, 0), 0u) << problems[0];
    // The drawing itself still loads, with a part a line.
    ASSERT_EQ(sets.size(), 1u);
    // Four renderers are the base disc and the three separate lines, which shows that a faulty
    // list is dropped whole rather than applied in part.
    EXPECT_EQ(sets[0].model->Build()->GetComponentsInChildren<eng::MeshRenderer>(true).size(), 4u);
  }
}

// The content check reports a broken list with its file and JSON path.
TEST_F(SharedParts, ContentCheckNamesTheFileAndPath) {
  // Works on a copy of the content, so the broken list does not touch the real files. Only the
  // second id is unknown, which is why the path ends in /0/1.
  testing_support::ContentCopy broken("broken-modelparts");
  std::ofstream(broken.dir / "modelparts.json") << R"({"Apple": [["AppleFill", "Pip"]]})";
  const auto [rc, text] = testing_support::CheckContent(broken.dir);
  EXPECT_EQ(rc, 2);
  EXPECT_NE(text.find("modelparts.json: /Apple/0/1: no line 'Pip' in Apple.svg"), std::string::npos) << text;
}

}  // namespace
