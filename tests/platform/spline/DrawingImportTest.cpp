/*
 * Checks the way from SVG text to drawings and on to game objects. ParseDrawing turns one text
 * into lines measured in the pan's units, ImportDrawings does this for a folder, optionally with
 * work done ahead by PreparseDrawings, and MakeSplineTemplate builds objects with a SplinePath for
 * each line. The base fixture holds the import options and gathers errors from the parser's list
 * and warnings from the log. Tests that import repeatedly clear these lists between runs, so that
 * counts belong to one run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"
#include "platform/core/Log.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/SplineTemplate.h"
#include "support/TestDrawing.h"

namespace {

using eng::vec3;

struct DrawingImport : ::testing::Test {
  eng::DrawingImportOptions options;
  std::vector<std::string> errors, warnings;
  int sink = 0;
  void SetUp() override {
    options.palette = test_drawing::Palette();
    // Warnings reach the tests only through the log, unlike errors, which the parser puts in the
    // list it is given. Other log levels are ignored.
    sink = eng::Log::AddSink([this](eng::LogLevel l, std::string_view t) {
      if (l == eng::LogLevel::Warning) warnings.emplace_back(t);
    });
  }
  // The sink holds `this`, so if it stayed registered a later warning would write into a destroyed
  // fixture.
  void TearDown() override { eng::Log::RemoveSink(sink); }
  // The file name and drawing name are fixed, and the expected messages and object names in the
  // tests below are built on them.
  bool Parse(const std::string& svg, eng::Drawing& d) {
    return eng::ParseDrawing(svg, "test.svg", "Test", options, d, errors);
  }
};

TEST_F(DrawingImport, LinesComeInDocumentOrderWithTheirGroupsAndMaterials) {
  eng::Drawing d;
  ASSERT_TRUE(Parse(test_drawing::kApple, d)) << errors[0];
  ASSERT_EQ(d.lines.size(), 4u);
  EXPECT_EQ(d.name, "Test");
  EXPECT_EQ(d.lines[0].id, "Body");
  EXPECT_EQ(d.lines[1].id, "Line2");  // no id: numbered
  EXPECT_EQ(d.lines[2].id, "BodyFill");
  EXPECT_EQ(d.lines[3].id, "LeafFill");
  EXPECT_FALSE(d.lines[0].isFill());
  EXPECT_FALSE(d.lines[1].isFill());
  EXPECT_EQ(d.lines[2].fillGroup, "Fills");
  EXPECT_EQ(d.lines[3].fillGroup, "Fills");  // the nearest group whose id holds "Fill"
  EXPECT_TRUE(d.lines[0].closed);
  EXPECT_FALSE(d.lines[1].closed);
  EXPECT_TRUE(d.lines[3].closed);
  // Outlines take the stroke, fill lines the fill; equal colours share one material.
  EXPECT_EQ(d.lines[0].materialName, "Cocoa");
  EXPECT_EQ(d.lines[1].materialName, "Cocoa");
  // Compares the pointers: the two lines must hold the same material object, not two equal ones.
  EXPECT_EQ(d.lines[0].material, d.lines[1].material);
  EXPECT_EQ(d.lines[2].materialName, "Strawberry");
  EXPECT_EQ(d.lines[3].materialName, "Mint");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(DrawingImport, TheViewBoxIsFittedToThePanWithSvgDownAsPlusZAndSvgRightAsMinusX) {
  eng::Drawing d;
  ASSERT_TRUE(Parse(test_drawing::kApple, d));
  // The circle of radius 40 around the view box centre: radius 2.0 on a 2.5 pan.
  const auto& body = d.lines[0].bezierPoints;
  // A radius of 40 becoming 2.0 means 0.05 per SVG unit, so the pan's 2.5 stands for 50 units. As
  // x is mirrored, this start at +X is the left side of the circle in the file.
  EXPECT_NEAR(body.front().x, 2.0f, 1e-4f);
  EXPECT_NEAR(body.front().z, 0.0f, 1e-4f);
  // The circumference is about 12.57. The tolerance leaves room because Bezier curves only come
  // close to a circle and the length is measured along them.
  EXPECT_NEAR(d.lines[0].length, 2 * 3.14159265f * 2.0f, 0.02f);
  for (const vec3& p : body) EXPECT_EQ(p.y, 0.0f);
  // The stem goes up in the file (towards smaller y), so towards -Z.
  EXPECT_NEAR(d.lines[1].bezierPoints.front().z, -2.0f, 1e-4f);
  EXPECT_NEAR(d.lines[1].bezierPoints.back().z, -2.4f, 1e-4f);
  EXPECT_NEAR(d.lines[2].bezierPoints.front().x, 1.5f, 1e-4f);
  EXPECT_NEAR(d.lines[2].bezierPoints.front().z, 0.0f, 1e-4f);

  // Drawings that poke out of the view box's circle shrink into the pan, as does a larger radius ask.
  options.radius = 5.0f;
  ASSERT_TRUE(
      Parse(R"svg(<svg viewBox="0 0 100 100"><path d="M 0 0 L 100 100" stroke="#5A3A22"/></svg>)svg", d));
  // The corner is 70.7 units from the centre (50, 50). At the plain scale of 5 / 50 it would land
  // 7.07 away, outside the pan, so the drawing is shrunk until both ends lie on the radius of 5.
  EXPECT_NEAR(glm::length(d.lines[0].bezierPoints.front()), 5.0f, 1e-4f);
  EXPECT_NEAR(glm::length(d.lines[0].bezierPoints.back()), 5.0f, 1e-4f);
}

TEST_F(DrawingImport, ColoursOffThePaletteTakeTheNearestWithAWarning) {
  eng::Drawing d;
  ASSERT_TRUE(Parse(
      R"svg(<svg viewBox="0 0 10 10"><path id="P" d="M 0 0 L 10 10" stroke="rgb(240,60,80)"/></svg>)svg", d));
  EXPECT_EQ(d.lines[0].materialName, "Strawberry");
  // 240, 60, 80 is F0 3C 50 in hexadecimal, the form the message uses. It is a few steps from
  // Strawberry's E8 43 4F.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("test.svg: path 'P': colour #F03C50 is not in the palette; using Strawberry"),
            std::string::npos)
      << warnings[0];
}

TEST_F(DrawingImport, MaterialsComeFromTheLookup) {
  auto cocoa = std::make_shared<eng::Material>();
  // The lookup is asked by palette name. Returning null fails the whole file, so no line is left
  // without a material.
  options.materials = [&](const std::string& name) { return name == "Cocoa" ? cocoa : nullptr; };
  eng::Drawing d;
  ASSERT_TRUE(Parse(R"svg(<svg viewBox="0 0 10 10"><path d="M 0 0 L 10 10" stroke="#5A3A22"/></svg>)svg", d));
  EXPECT_EQ(d.lines[0].material, cocoa);
  EXPECT_FALSE(
      Parse(R"svg(<svg viewBox="0 0 10 10"><path id="Red" d="M 0 0 L 9 9" stroke="#E8434F"/></svg>)svg", d));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "test.svg: path 'Red': no material named 'Strawberry' for the palette");
}

// Offsets count characters of the path data from 0: in "M 0 0 L 1 -x" the minus sign is character
// 10. A path without an id is named by its position counted from 1, so the second one is "path
// #2".
TEST_F(DrawingImport, MalformedFilesNameTheFileAndTheElement) {
  struct Case {
    const char* svg;
    const char* message;
  } cases[] = {
      {R"svg(<svg viewBox="0 0 9 9"><path id="A" d="M 0 0 L 1 -x" stroke="#5A3A22"/></svg>)svg",
       "test.svg: path 'A': bad number at offset 10"},
      {R"svg(<svg viewBox="0 0 9 9"><path id="A" d="M 0 0 K 1 1" stroke="#5A3A22"/></svg>)svg",
       "test.svg: path 'A': unknown command 'K' at offset 6"},
      {R"svg(<svg viewBox="0 0 9 9"><g id="Only"/></svg>)svg", "test.svg: svg: no path element"},
      {R"svg(<svg viewBox="0 0 9 9"><path d="M 0 0 L 9 9" stroke="#5A3A22"/><path d="M 0 0 L 9 9" stroke="hsl(1,2,3)"/></svg>)svg",
       "test.svg: path #2: unknown colour format 'hsl(1,2,3)'"},
      {R"svg(<svg viewBox="0 0 9 9"><path id="A" stroke="#5A3A22"/></svg>)svg",
       "test.svg: path 'A': no path data"},
      {R"svg(<svg viewBox="0 0 9 9"><path id="A" d="M 0 0 L 9 9"/></svg>)svg",
       "test.svg: path 'A': an outline needs a stroke colour"},
      {R"svg(<svg viewBox="0 0 9 9"><g id="Fill"><path id="A" d="M 0 0 L 9 9 Z" fill="none"/></g></svg>)svg",
       "test.svg: path 'A': a fill line needs a fill or stroke colour"},
      {R"svg(<svg viewBox="0 0 9 9"><g id="G" transform="wobble(2)"><path d="M 0 0 L 9 9" stroke="#000"/></g></svg>)svg",
       "test.svg: g 'G': unknown transform 'wobble'"},
      {R"svg(<svg viewBox="0 0 nine 9"><path d="M 0 0 L 9 9" stroke="#000"/></svg>)svg",
       "test.svg: svg: bad number 'nine' in viewBox"},
      {R"svg(<svg viewBox="0 0 9 9"><path id="A" d="M 0 0 L 9 9" stroke="#000"/><path id="A" d="M 0 0 L 1 1" stroke="#000"/></svg>)svg",
       "test.svg: path 'A': the id 'A' is already taken"},
      {R"svg(<svg viewBox="0 0 9 9"><path id="Base" d="M 0 0 L 9 9" stroke="#000"/></svg>)svg",
       "test.svg: path 'Base': the id 'Base' is already taken"},
      {R"svg(<svg viewBox="0 0 9 9"><path d="M 0 0 L 9 9"</svg>)svg", "test.svg: XML error at offset"},
      {R"svg(<html/>)svg", "test.svg: the root element is not svg"},
  };
  // Reserved ids count as taken from the start, so a single path called Base fails although no
  // other path bears that id.
  options.reservedIds = {"Base"};  // a part of the objects built from drawings
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    errors.clear();
    eng::Drawing d;
    EXPECT_FALSE(Parse(c.svg, d));
    ASSERT_FALSE(errors.empty());
    // Only the beginning is compared, because some messages go on, as the XML one does with its
    // offset.
    EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
  }
}

// Files that ask for too much: groups nested until the stack would run out,
// lines with more curve segments or length than the game can paint, too
// much of either in all.
TEST_F(DrawingImport, OversizedFilesAreErrorsNotCrashesOrStalls) {
  // The groups are the only thing that varies. 64 levels load and 65 fail, so the two cases
  // together pin the limit exactly.
  auto nested = [](int depth) {
    std::string s = R"(<svg viewBox="0 0 9 9">)";
    for (int i = 0; i < depth; ++i) s += "<g>";
    s += R"(<path d="M 0 0 L 9 9" stroke="#5A3A22"/>)";
    for (int i = 0; i < depth; ++i) s += "</g>";
    return s + "</svg>";
  };
  // Goes back and forth between two opposite corners, so the segment count sets the length as
  // well: the diagonal fills the pan's diameter of 2 * 2.5 = 5 units.
  auto path = [](int segments) {
    std::string d = "M 0 0";
    for (int i = 0; i < segments; ++i) d += i % 2 ? " L 0 0" : " L 9 9";
    return R"(<path d=")" + d + R"(" stroke="#5A3A22"/>)";
  };
  auto paths = [&](int count, int segments) {
    std::string s = R"(<svg viewBox="0 0 9 9">)";
    for (int i = 0; i < count; ++i) s += path(segments);
    return s + "</svg>";
  };
  // Each total is first exceeded by the path named in its message. Five paths of 2000 segments
  // make exactly 10000, so the sixth is refused; four of 90 segments make 4 * 90 * 5 = 1800 units,
  // and the fifth brings 2250. A path of 2000 segments is also far too long, yet the message is
  // about segments, so the counts have to be checked before the lengths.
  struct Case {
    std::string svg;
    const char* message;
  } cases[] = {
      {nested(15000), "test.svg: g at character "},
      {nested(65), "test.svg: g at character "},
      {paths(1, 200000), "test.svg: path #1: 200000 curve segments; a line may have at most 2000"},
      {paths(6, 2000), "test.svg: path #6: the drawing has more than 10000 curve segments in all"},
      // Zigzags across the pan (5 units a segment): long to ride and to lay batter along.
      {paths(1, 200), "test.svg: path #1: the line is "},
      {paths(5, 90), "test.svg: path #5: the drawing's lines are more than 2000 units long in all"},
  };
  for (const Case& c : cases) {
    errors.clear();
    eng::Drawing d;
    EXPECT_FALSE(Parse(c.svg, d));
    // One error and no more: the import must stop at the first limit it meets instead of reporting
    // each further path.
    ASSERT_EQ(errors.size(), 1u) << c.message;
    EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
  }
  // Within the limits a drawing loads.
  eng::Drawing d;
  errors.clear();
  EXPECT_TRUE(Parse(nested(64), d)) << errors[0];
  // The largest count of these paths under the total length, 1800 of 2000 units.
  EXPECT_TRUE(Parse(paths(4, 90), d)) << errors[0];
}

TEST_F(DrawingImport, ADirectoryImportsEveryGoodFileAndReportsTheRest) {
  const auto dir = std::filesystem::temp_directory_path() / ("drawings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "B.svg") << test_drawing::kApple;
  std::ofstream(dir / "A.svg")
      << R"svg(<svg viewBox="0 0 9 9"><path d="M 0 0 L 9 9" stroke="#E8434F"/></svg>)svg";
  std::ofstream(dir / "Broken.svg")
      << R"svg(<svg viewBox="0 0 9 9"><path id="X" d="Q" stroke="#000"/></svg>)svg";
  std::ofstream(dir / "notes.txt") << "not a drawing";
  // A bad file costs only itself. The results come sorted by name, although B was written before
  // A, and the text file is passed over without an error.
  const auto drawings = eng::ImportDrawings(dir.string(), options, errors);
  ASSERT_EQ(drawings.size(), 2u);
  EXPECT_EQ(drawings[0].name, "A");
  EXPECT_EQ(drawings[1].name, "B");
  // One material per colour across the whole import.
  EXPECT_EQ(drawings[0].lines[0].material, drawings[1].lines[2].material);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.svg: path 'X': "), std::string::npos) << errors[0];
  std::filesystem::remove_all(dir);
}

// The files of a folder are parsed side by side; what the import reports
// comes in file order all the same.
TEST_F(DrawingImport, AFolderReportsInFileOrderWhateverTheWorkerCount) {
  const auto dir = std::filesystem::temp_directory_path() / ("drawings_order_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> expectedErrors, expectedWarnings;
  for (int i = 0; i < 24; ++i) {
    // Starting at 10 keeps the names at two digits, D10 to D33, so that sorting them as text gives
    // the same order as counting.
    const std::string name = "D" + std::to_string(10 + i);
    const std::string file = (dir / (name + ".svg")).string();
    if (i % 3 == 0) {
      std::ofstream(file) << R"svg(<svg viewBox="0 0 9 9"><path id="X" d="Q" stroke="#000"/></svg>)svg";
      expectedErrors.push_back(file + ": path 'X': ");
    } else if (i % 3 == 1) {
      std::ofstream(file)
          << R"svg(<svg viewBox="0 0 9 9"><path id="P" d="M 0 0 L 9 9" stroke="rgb(240,60,80)"/><circle r="2"/></svg>)svg";
      // The circle is expected before the colour although the path stands first in the file:
      // skipped elements are reported ahead of the lines' colours.
      expectedWarnings.push_back(file + ": circle: only path elements make lines; ignored");
      expectedWarnings.push_back(file + ": path 'P': colour #F03C50 is not in the palette; using Strawberry");
    } else {
      std::ofstream(file) << test_drawing::kApple;
    }
  }
  // The limit belongs to the whole process. A destructor puts it back even when a failed ASSERT
  // leaves the test early.
  struct Restore {
    unsigned limit = eng::Jobs::WorkerLimit();
    ~Restore() { eng::Jobs::SetWorkerLimit(limit); }
  } restore;
  for (unsigned workers : {0u, 8u, 1u}) {
    eng::Jobs::SetWorkerLimit(workers);
    errors.clear();
    warnings.clear();
    const auto drawings = eng::ImportDrawings(dir.string(), options, errors);
    // Of the 24 files every third is broken, which is 8, and 16 remain.
    ASSERT_EQ(drawings.size(), 16u) << workers;
    for (size_t k = 1; k < drawings.size(); ++k) EXPECT_LT(drawings[k - 1].name, drawings[k].name);
    ASSERT_EQ(errors.size(), expectedErrors.size()) << workers;
    for (size_t k = 0; k < errors.size(); ++k)
      EXPECT_EQ(errors[k].rfind(expectedErrors[k], 0), 0u) << errors[k];
    ASSERT_EQ(warnings.size(), expectedWarnings.size()) << workers;
    for (size_t k = 0; k < warnings.size(); ++k)
      EXPECT_NE(warnings[k].find(expectedWarnings[k]), std::string::npos) << warnings[k];
    // One material per colour across the whole import, as before.
    EXPECT_EQ(drawings[0].name, "D11");
    // D10 and D13 are broken, so the first three drawings are D11, D12 and D14. The first and
    // third both fall back to Strawberry and must share its material, though they come from
    // different files.
    EXPECT_EQ(drawings[0].lines[0].material, drawings[2].lines[0].material);
  }
  std::filesystem::remove_all(dir);
}

// Parsed ahead, before the materials exist, a folder imports as it would
// have without: the same drawings, materials, errors and warnings.
TEST_F(DrawingImport, AFolderParsedAheadImportsTheSame) {
  const auto dir = std::filesystem::temp_directory_path() / ("drawings_ahead_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "A.svg") << test_drawing::kApple;
  // Strawberry, which the lookup below lacks, then a line whose id is taken: the missing material is what
  // a parse reports, as it comes first (parsed ahead, the stand-in material let the parse go on to the id).
  std::ofstream(dir / "B.svg")
      << R"svg(<svg viewBox="0 0 9 9"><path id="Red" d="M 0 0 L 9 9" stroke="#E8434F"/>
      <path id="Red" d="M 0 0 L 5 9" stroke="#5A3A22"/></svg>)svg";
  // Close to Cocoa, whose 5A 3A 22 is 90, 58, 34, but not equal to it. Together with the skipped
  // rect, this gives the comparison some warnings to work on.
  std::ofstream(dir / "C.svg")
      << R"svg(<svg viewBox="0 0 9 9"><path id="P" d="M 0 0 L 9 9" stroke="rgb(100,60,40)"/><rect/></svg>)svg";
  std::ofstream(dir / "D.svg") << R"svg(<svg viewBox="0 0 9 9"><path id="X" d="Q" stroke="#000"/></svg>)svg";
  auto cocoa = std::make_shared<eng::Material>();
  auto mint = std::make_shared<eng::Material>();
  // Knows two of the palette's colours only, so lines that need Strawberry fail for want of a
  // material.
  options.materials = [&](const std::string& name) {
    return name == "Cocoa" ? cocoa : name == "Mint" ? mint : nullptr;
  };
  options.reservedIds = {"Exclude"};
  // Runs one import from empty lists and returns copies of them, since the next run clears the
  // originals. A null argument means nothing was parsed ahead.
  auto import = [&](eng::DrawingPreparse* ahead) {
    errors.clear();
    warnings.clear();
    auto d = eng::ImportDrawings(dir.string(), options, errors, ahead);
    return std::make_tuple(std::move(d), errors, warnings);
  };
  const auto [plain, plainErrors, plainWarnings] = import(nullptr);
  ASSERT_EQ(plainErrors.size(), 3u) << testing::PrintToString(plainErrors);  // A's Strawberry, B's Red, D
  EXPECT_EQ(plainErrors[1],
            (dir / "B.svg").string() + ": path 'Red': no material named 'Strawberry' for the palette");
  EXPECT_FALSE(plainWarnings.empty());
  eng::DrawingImportOptions other = options;
  other.radius = 3;  // parsed ahead for another pan: not taken up
  // Taken by value, as the loop changes its copy. The first round hands over work that fits the
  // import's options, the second work for a radius of 3, and both must match the plain import.
  for (eng::DrawingImportOptions ahead : {options, other}) {
    // Parsing ahead has to do without the lookup. The import below still uses `options`, where it
    // is set, so materials are settled there and the missing ones reported.
    ahead.materials = nullptr;
    const auto parsed = eng::PreparseDrawings(dir.string(), ahead);
    const auto [got, gotErrors, gotWarnings] = import(parsed.get());
    EXPECT_EQ(gotErrors, plainErrors);
    EXPECT_EQ(gotWarnings, plainWarnings);
    ASSERT_EQ(got.size(), plain.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, plain[i].name);
      ASSERT_EQ(got[i].lines.size(), plain[i].lines.size());
      for (size_t k = 0; k < got[i].lines.size(); ++k) {
        EXPECT_EQ(got[i].lines[k].material, plain[i].lines[k].material);
        EXPECT_EQ(got[i].lines[k].bezierPoints, plain[i].lines[k].bezierPoints);
      }
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(DrawingImport, PaletteFile) {
  const auto file =
      std::filesystem::temp_directory_path() / ("palette_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"([{"name": "Cocoa", "color": "#5A3A22"}, {"name": "Lemon", "color": "#F7D83B"}])";
  std::vector<eng::PaletteEntry> p;
  ASSERT_TRUE(eng::LoadPalette(file.string(), p, errors));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].name, "Lemon");
  // D8 is 216, and 216 / 255 is about 0.847: the channel is stored as a plain fraction, with no
  // colour space conversion.
  EXPECT_NEAR(p[1].color.g, 0xD8 / 255.0f, 1e-4f);
  std::ofstream(file) << R"([{"name": "Cocoa", "color": "brownish"}])";
  EXPECT_FALSE(eng::LoadPalette(file.string(), p, errors));
  ASSERT_FALSE(errors.empty());
  // The entry is named by its index from 0. The last error is read because the list is shared with
  // the load above.
  EXPECT_NE(errors.back().find("[0].color: unknown colour format 'brownish'"), std::string::npos)
      << errors.back();
  std::filesystem::remove(file);
}

// ---- the spline template ----

struct SplineTemplate : DrawingImport {
  eng::Drawing drawing;
  void SetUp() override {
    // The base must run first, as parsing needs the palette it sets up. If the parse below fails,
    // the test body is not run.
    DrawingImport::SetUp();
    ASSERT_TRUE(Parse(test_drawing::kApple, drawing));
  }
};

TEST_F(SplineTemplate, BuildsTheNamedHierarchy) {
  auto shared = std::make_shared<const eng::Drawing>(drawing);
  auto spline = eng::MakeSplineTemplate(shared);
  EXPECT_EQ(spline->name(), "Test_Spline");

  auto s = spline->Build();
  // Four lines give three children, because BodyFill and LeafFill sit together under an object
  // made for their SVG group.
  ASSERT_EQ(s->children().size(), 3u);  // Body, Line2, and the Fills group
  EXPECT_EQ(s->children()[0]->name, "Body");
  EXPECT_EQ(s->children()[1]->name, "Line2");
  EXPECT_EQ(s->children()[2]->name, "Fills");
  eng::GameObject* fill = s->FindChild("Fills/LeafFill");
  ASSERT_NE(fill, nullptr);
  EXPECT_NE(fill->parent()->name.find("Fill"), std::string::npos);
  auto* path = s->FindChild("Body")->GetComponent<eng::SplinePath>();
  ASSERT_NE(path, nullptr);
  EXPECT_NEAR(path->length(), drawing.lines[0].length, 1e-3f);

  // In a scene the copy follows its placement.
  eng::Engine engine;
  // No scene is passed, so the engine above has to exist before this call.
  eng::GameObject* g = eng::Instantiate(*spline, vec3(30, 0, 0), eng::Identity());
  EXPECT_EQ(g->name, "Test_Spline(Clone)");
  auto* p = g->FindChild("Body")->GetComponent<eng::SplinePath>();
  // Body starts at x = 2 in the drawing and the copy stands at x = 30, so the path has to answer
  // in world coordinates: 32.
  EXPECT_NEAR(p->GetPointAtDistance(0).x, 32.0f, 1e-3f);
}

TEST_F(SplineTemplate, HooksSeeEveryLineThenTheRootWithPathsInPaintingOrder) {
  std::vector<std::string> calls;
  eng::DrawingTemplateHooks hooks;
  hooks.splineLine = [&](eng::GameObject& obj, eng::SplinePath& path, const eng::DrawingLine& line) {
    EXPECT_EQ(obj.GetComponent<eng::SplinePath>(), &path);
    calls.push_back(obj.name + "=" + line.id);
  };
  hooks.splineRoot = [&](eng::GameObject& root, const std::vector<eng::SplinePath*>& paths) {
    // Joins the names with commas, so that a single string shows both which paths were passed and
    // their order.
    std::string order;
    for (eng::SplinePath* p : paths) order += (order.empty() ? "" : ",") + p->gameObject()->name;
    calls.push_back(root.name + ":" + order);
  };
  eng::MakeSplineTemplate(std::make_shared<const eng::Drawing>(drawing), hooks)->Build();
  // The root hook comes last, when each line already has its path. It receives them as one flat
  // list in drawing order, even though the fills hang under a group object.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"Body=Body", "Line2=Line2", "BodyFill=BodyFill", "LeafFill=LeafFill",
                                      "Test_Spline:Body,Line2,BodyFill,LeafFill"}));
}

}  // namespace
