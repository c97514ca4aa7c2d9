// The drawing templates with the game's components on them, as the level
// lists use them: paths in painting order, each line's material on its path
// object, fill lines under their "Fill" group, and the finished model's
// parts in the lines' materials.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/Setup.h"
#include "game/GetPathsFromTemplate.h"
#include "phases/ColorPickerSPlines.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/SplineTypes.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(PANCAKE_SOURCE_DIR) / "content";

// Imports the real content anew for each test. The types are registered first, and the palette has
// to be in the options before the drawings are imported with them. A failed ASSERT in SetUp keeps
// the test body from running, so the tests can use `drawings` without checking it again.
struct DrawingTemplates : ::testing::Test {
  eng::Engine engine;
  std::vector<eng::Drawing> drawings;
  std::vector<std::string> errors;
  void SetUp() override {
    app::RegisterAllTypes();
    eng::DrawingImportOptions o;
    ASSERT_TRUE(eng::LoadPalette((kContent / "palette.json").string(), o.palette, errors));
    drawings = eng::ImportDrawings((kContent / "drawings").string(), o, errors);
    // The message is evaluated only when the assertion fails, so errors[0] is not read from an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors[0];
  }
};

TEST_F(DrawingTemplates, EveryDrawingBuildsBothTemplates) {
  // A lower bound lets drawings be added freely, and keeps the loop below from passing because it
  // had nothing to visit.
  ASSERT_GE(drawings.size(), 28u);
  for (const eng::Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    auto shared = std::make_shared<const eng::Drawing>(d);
    auto spline = eng::MakeSplineTemplate(shared, DrawingGameHooks().spline);
    auto model = MakeModelTemplate(shared, {}, DrawingGameHooks().modelRoot);
    EXPECT_EQ(spline->name(), d.name + "_Spline");
    EXPECT_EQ(model->name(), d.name);

    // Placed away from the origin; the path lengths compared below must not change with the
    // position.
    eng::GameObject* s = eng::Instantiate(*spline, eng::vec3(30, 0, 0), eng::Identity());
    auto* paths = s->GetComponent<GetPathsFromTemplate>();
    ASSERT_NE(paths, nullptr);
    const auto& list = paths->GetPaths();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(list.size(), d.lines.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const eng::DrawingLine& l = d.lines[i];
      ASSERT_TRUE(list[i]);
      eng::GameObject* g = list[i]->gameObject();
      EXPECT_EQ(g->name, l.id);
      EXPECT_TRUE(g->transform().IsChildOf(&s->transform()));  // points into the copy
      auto* colour = g->GetComponent<ColorPickerSPlines>();
      ASSERT_NE(colour, nullptr);
      EXPECT_EQ(colour->splineMat, l.material);
      // The game's test for a fill line.
      EXPECT_EQ(g->parent()->name.find("Fill") != std::string::npos, l.isFill()) << l.id;
      // Measured on the instantiated path and compared with the length stored in the drawing, with
      // room for float rounding.
      EXPECT_NEAR(list[i]->length(), l.length, 1e-3f);
    }

    eng::GameObject* m = eng::Instantiate(*model);
    EXPECT_EQ(m->name, d.name + "(Clone)");
    const auto renderers = m->GetComponentsInChildren<eng::MeshRenderer>();
    // One renderer more than there are lines. The extra one comes first, so line k belongs to
    // renderer k + 1, which is why the material check below starts at 1 and reads d.lines[i - 1].
    ASSERT_EQ(renderers.size(), d.lines.size() + 1);
    std::set<std::string> names;
    for (size_t i = 0; i < renderers.size(); ++i) {
      names.insert(renderers[i]->gameObject()->name);
      ASSERT_EQ(renderers[i]->sharedMaterials.size(), 1u);
      if (i > 0) {
        EXPECT_EQ(renderers[i]->sharedMaterial(), d.lines[i - 1].material);
      }
    }
    // The set drops duplicates, so the sizes agree only if no two parts share a name.
    EXPECT_EQ(names.size(), renderers.size()) << "part names must be unique";
  }
}

// A part of the model, wherever the flip rig has put it.
eng::GameObject* FindPart(eng::GameObject* root, const std::string& name) {
  // Searches depth first and counts the root itself as a candidate. The first match wins, and
  // nullptr means that no object in the tree has the name.
  if (root->name == name) return root;
  for (auto& c : root->children())
    if (eng::GameObject* g = FindPart(c.get(), name)) return g;
  return nullptr;
}

TEST_F(DrawingTemplates, OneCallLoadsThemAllWithTheContentsMaterials) {
  std::map<std::string, std::shared_ptr<eng::Material>> registry;
  // Makes a material the first time a name is asked for and hands out the same one afterwards. The
  // checks at the end can therefore compare pointers to see which name a part's material was
  // looked up by.
  auto lookup = [&](const std::string& name) {
    auto& m = registry[name];
    if (!m) m = std::make_shared<eng::Material>();
    return m;
  };
  const auto sets = LoadDrawingTemplates(kContent.string(), lookup, DrawingGameHooks(), errors);
  ASSERT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(sets.size(), drawings.size());
  eng::GameObject* apple = nullptr;
  for (const auto& s : sets)
    if (s.model->name() == "Apple") apple = eng::Instantiate(*s.model);
  // ASSERT rather than EXPECT, because the lines that follow dereference what was found.
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(FindPart(apple, "Exclude"), nullptr);
  ASSERT_NE(FindPart(apple, "AppleFill"), nullptr);
  EXPECT_EQ(FindPart(apple, "Exclude")->GetComponent<eng::MeshRenderer>()->sharedMaterial(),
            registry["Batter"]);
  EXPECT_EQ(FindPart(apple, "AppleFill")->GetComponent<eng::MeshRenderer>()->sharedMaterial(),
            registry["Strawberry"]);
}

// The finished model names its base disc "Exclude", so no line may.
TEST_F(DrawingTemplates, ALineMayNotTakeTheBaseDiscsName) {
  // The process id keeps test runs at the same time apart. It matters for the copy below too,
  // since copy_file throws if the target already exists.
  const auto dir = std::filesystem::temp_directory_path() / ("base-name-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "drawings");
  std::filesystem::copy_file(kContent / "palette.json", dir / "palette.json");
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the loader reads it.
  std::ofstream(dir / "drawings" / "Odd.svg")
      << R"svg(<svg viewBox="0 0 9 9"><path id="Exclude" d="M 0 0 L 9 9" stroke="#5A3A22"/></svg>)svg";
  std::vector<std::string> problems;
  // The folder's one drawing is rejected, so no template set comes back. Exactly one problem must
  // be reported, and its text must name the file and the path.
  EXPECT_TRUE(LoadDrawingTemplates(dir.string(), nullptr, DrawingGameHooks(), problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Odd.svg: path 'Exclude': the id 'Exclude' is already taken"), std::string::npos)
      << problems[0];
  std::filesystem::remove_all(dir);
}

TEST_F(DrawingTemplates, CopiesHaveTheirOwnPaths) {
  auto spline =
      eng::MakeSplineTemplate(std::make_shared<const eng::Drawing>(drawings[0]), DrawingGameHooks().spline);
  auto* a = eng::Instantiate(*spline)->GetComponent<GetPathsFromTemplate>();
  auto* b = eng::Instantiate(*spline)->GetComponent<GetPathsFromTemplate>();
  // Compares the path objects themselves: two copies of one template must not share a path, or a
  // change to one would show in the other.
  EXPECT_NE(a->GetPaths()[0].get(), b->GetPaths()[0].get());
}

// Types and fields are looked up by strings here, so renaming one in the registration would still
// compile; this test notices it. The registration itself happens in SetUp.
TEST_F(DrawingTemplates, GameTypesAreRegistered) {
  const eng::TypeInfo* g = eng::TypeRegistry::Get().Find("GetPathsFromTemplate");
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g->FindField("splinePaths"), nullptr);
  const eng::TypeInfo* c = eng::TypeRegistry::Get().Find("ColorPickerSPlines");
  ASSERT_NE(c, nullptr);
  for (const char* f : {"splineMat", "upperMainColor", "lowerShadowColor"})
    EXPECT_NE(c->FindField(f), nullptr) << f;
}

}  // namespace
