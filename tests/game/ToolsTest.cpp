// The surface painting tools: brush blobs and the saved picture, the
// scanner's grid, the particle colouring, the icon snapshots and the shatter
// set-up, each on a small fixture.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "GameFixture.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshShatter.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tools/AddMeshDestroyComponentTOChilderen.h"
#include "tools/FillerTrigger.h"
#include "tools/MakeSprite.h"
#include "tools/Paintable.h"
#include "tools/RaycastMeshDetector.h"
#include "tools/Workbench.h"

namespace game_test {
namespace {

using eng::vec3;

// Builds a few objects in an empty scene for each painting tool, runs single frames and checks the
// objects, log lines or picture files that result. The ToolsTest helpers make the colliders, the
// brush and the renderer, and the scanner and snapshot fixtures add their own Build on top. Tests
// that read pixels back call DrawForReal first, while others construct a NullRenderer to run
// without pictures. Tools that act at the end of a frame or on a timer show their effect only
// after Step. This layer number is shared by the scanner and particle tests, as a collider's layer
// and as a bit in a mask.
constexpr int kFillerLayer = 8;

class ToolsTest : public GameFixture {
 protected:
  // The layer is named after the base set-up, so that a filler can be recognised by name as well
  // as by number.
  void SetUp() override {
    GameFixture::SetUp();
    eng::Layers::Set(kFillerLayer, "Filler");
  }
  // Takes things down in the reverse order of their making: the renderer refers to the window and
  // the engine, so it goes first and the engine's own fixture last. The data folder is a global
  // setting, so it is put back for the next test.
  void TearDown() override {
    renderer.reset();
    window.reset();
    eng::SetDataFolder(".");
    GameFixture::TearDown();
  }
  eng::Scene& scene() { return engine->scene(); }
  // The position is relative to the parent when one is given. The scene keeps ownership, so the
  // pointer must not be deleted.
  eng::GameObject* Make(const std::string& name, const vec3& at = vec3(0),
                        eng::GameObject* parent = nullptr) {
    eng::GameObject* g = scene().CreateGameObject(name, parent);
    g->transform().localPosition(at);
    return g;
  }
  // The box is centred on the given point, so its top is at.y + size.y / 2. The collider is
  // returned so that a caller can turn it into a trigger.
  eng::BoxCollider* Box(const std::string& name, const vec3& at, const vec3& size, int layer = 0) {
    eng::GameObject* g = Make(name, at);
    g->layer = layer;
    auto* b = g->AddComponent<eng::BoxCollider>();
    b->size = size;
    return b;
  }
  // The brush template is named "Blob", so the copies it makes are called "Blob(Clone)", which is
  // the name Blobs() looks for.
  Paintable* Painter() {
    auto* p = Make("Painter")->AddComponent<Paintable>();
    p->Brush = MakeTemplate("Blob", [] { return std::make_unique<eng::GameObject>("Blob"); });
    return p;
  }
  // Searches the scene roots alone, which is enough because blobs are made without a parent. Blobs
  // already marked as destroyed are left out.
  std::vector<eng::GameObject*> Blobs() {
    std::vector<eng::GameObject*> out;
    for (auto& r : scene().roots())
      if (r->name == "Blob(Clone)" && !r->IsDestroyed()) out.push_back(r.get());
    return out;
  }
  // A real GL context through the offscreen driver, for the read-backs.
  void DrawForReal() {
    eng::WindowOptions o;
    // A hidden window is enough, since the tests read from render textures and files and not from
    // the screen.
    o.hidden = true;
    o.width = 64;
    o.height = 64;
    std::string error;
    window = eng::GLWindow::Create(o, error);
    ASSERT_NE(window, nullptr) << error;
    renderer = std::make_unique<eng::GLRenderer>(*engine, *window);
  }
  // Counts whole-line matches, so a log line with extra text before or after does not count.
  int Count(const std::vector<std::string>& list, const std::string& line) {
    return static_cast<int>(std::count(list.begin(), list.end(), line));
  }

  // Declared before the renderer, so it is also destroyed after it. Both stay null in tests that
  // do not call DrawForReal.
  std::unique_ptr<eng::GLWindow> window;
  std::unique_ptr<eng::Renderer> renderer;
};

// ---- Paintable ----

struct BlobCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  vec3 at;
  float size;  // <= 0: the default
};

class BrushBlobTest : public ToolsTest, public ::testing::WithParamInterface<BlobCase> {};

TEST_P(BrushBlobTest, LiesJustAboveThePointUnturnedAndScaledToTheBrush) {
  Paintable* p = Painter();
  // A case without a size leaves BrushSize alone, which is how the default of 0.1 gets tested.
  if (GetParam().size > 0) p->BrushSize = GetParam().size;
  eng::GameObject* blob = p->CreateSphere(GetParam().at);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->parent(), nullptr);
  const vec3 pos = blob->transform().position();
  EXPECT_FLOAT_EQ(pos.x, GetParam().at.x);
  EXPECT_FLOAT_EQ(pos.y, GetParam().at.y + 0.01f);
  EXPECT_FLOAT_EQ(pos.z, GetParam().at.z);
  const float size = GetParam().size > 0 ? GetParam().size : 0.1f;
  EXPECT_EQ(blob->transform().localScale(), vec3(size));
  // A quaternion and its negative are the same rotation, so no turn at all reads as w = 1 or w =
  // -1.
  EXPECT_NEAR(std::abs(blob->transform().rotation().w), 1.0f, 1e-6f);
}

// "BelowZero" is about the height, not the size: a point at y = -1 has to give a blob at -0.99,
// still lifted upwards.
INSTANTIATE_TEST_SUITE_P(Blobs, BrushBlobTest,
                         ::testing::Values(BlobCase{"DefaultSize", {1, 2, 3}, 0},
                                           BlobCase{"SetSize", {-4, 0, 0.5f}, 0.35f},
                                           BlobCase{"BelowZero", {0, -1, 0}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, WithoutABrushNoBlobIsMade) {
  auto* p = Make("Painter")->AddComponent<Paintable>();
  EXPECT_EQ(p->CreateSphere(vec3(0)), nullptr);
}

TEST_F(ToolsTest, SaveWritesTheRenderTextureIntoTheDataFolderOnceTheFrameIsDrawn) {
  DrawForReal();
  eng::SetDataFolder(dir.string());
  auto target = std::make_shared<eng::Texture>(32, 16);
  target->name = "Canvas";
  eng::GameObject* camObject = Make("PaintCamera", vec3(0, 0, -5));
  auto* cam = camObject->AddComponent<eng::Camera>();
  // The camera and the Paintable share one texture. With nothing in view the camera fills it with
  // its background, so the saved pixels are known in advance.
  cam->targetTexture = target;
  cam->backgroundColor = eng::Color(0, 0, 1, 1);
  Paintable* p = Painter();
  p->RTexture = target;
  const auto file = dir / "savedImage.png";

  p->Save();
  EXPECT_FALSE(std::filesystem::exists(file)) << "waits for the end of the frame";
  Step();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Count(lines, file.string()), 1) << "logs the path";
  eng::Texture saved;
  std::string error;
  ASSERT_TRUE(eng::LoadPng(file.string(), saved, error)) << error;
  EXPECT_EQ(saved.width(), 32);
  EXPECT_EQ(saved.height(), 16);
  // The first pixel's bytes are in the order red, green, blue, so index 2 is the blue one.
  EXPECT_EQ(saved.pixels()[2], 255) << "the camera's blue background";
  EXPECT_EQ(saved.pixels()[0], 0);
}

// Two different failures, each with its own message: no texture set, and a texture that exists but
// has no drawn content. Each Save needs its own Step, because the work waits for the end of the
// frame.
TEST_F(ToolsTest, SaveWithNothingToReadLogsAndWritesNothing) {
  eng::NullRenderer null(*engine);
  eng::SetDataFolder(dir.string());
  Paintable* p = Painter();
  p->Save();  // no texture at all
  Step();
  p->RTexture = std::make_shared<eng::Texture>(8, 8);
  p->RTexture->name = "Undrawn";
  p->Save();  // a texture no camera has drawn into
  Step();
  EXPECT_FALSE(std::filesystem::exists(dir / "savedImage.png"));
  EXPECT_EQ(Count(errors, "Paintable: no render texture to save"), 1);
  EXPECT_EQ(Count(errors, "Paintable: render texture Undrawn has not been drawn"), 1);
}

// ---- RaycastMeshDetector ----

class ScannerTest : public ToolsTest {
 protected:
  // A 4 x 1 x 4 block whose top is y = 1, the start point on it, and a
  // scanner whose right axis is the block's normal, as it stands after its
  // first hit; its grid is world-aligned.
  void Build(vec3 start = vec3(0, 1, 0)) {
    Box("Star", vec3(0, 0.5f, 0), vec3(4, 1, 4));
    Make("StartPoint", start)->tag = "StartPoint";
    paint = Painter();
    eng::GameObject* s = scene().CreateGameObject("Scanner");
    // Kept inactive while the fields are filled in, because the scanner takes up its start
    // position on activation. A test switches it on when the scene is ready.
    s->SetActive(false);
    // A quarter turn about Z points the local X axis up. Left, at local 0.5, therefore stands 0.5
    // above the scanner, and Spawner 0.1 above it.
    s->transform().rotation(eng::EulerDegrees({0, 0, 90}));
    left = Make("Left", vec3(0.5f, 0, 0), s);
    spawner = Make("Spawner", vec3(0.1f, 0, 0), s);
    eng::GameObject* grid = Make("Grid", vec3(0), s);
    // Undoes the parent's quarter turn, so offsets inside the grid run along the world axes.
    grid->transform().localRotation(eng::EulerDegrees({0, 0, -90}));
    front = Make("Front", vec3(0), grid);
    scanner = s->AddComponent<RaycastMeshDetector>();
    scanner->paintableScript = paint;
    scanner->leftRaycaster = left;
    scanner->frontRaycaster = front;
    scanner->spawner = spawner;
    // With 3 by 2 rays spaced 0.5 apart, the offsets from the scanner are -0.5, 0 and 0.5 in x,
    // and -0.5 and 0 in z.
    scanner->startPositionX = vec3(-0.5f, 0, -0.5f);
    scanner->spawnFieldX = 3;
    scanner->spawnFieldY = 2;
    scanner->distanceBetweenEachRow = 0.5f;
    scanner->speed = 6;
  }
  // Counts hits on the block alone, since the name of the object hit is part of the line.
  int Detections() { return Count(lines, "Detected star mesh + Star"); }

  Paintable* paint = nullptr;
  RaycastMeshDetector* scanner = nullptr;
  eng::GameObject *left = nullptr, *spawner = nullptr, *front = nullptr;
};

// Activation by itself must find the start point by its tag and move the scanner there; no frame
// is run.
TEST_F(ScannerTest, StartsOnTheStartPoint) {
  Build(vec3(1, 1, -1));
  scanner->gameObject()->SetActive(true);
  EXPECT_EQ(scanner->transform().position(), vec3(1, 1, -1));
  EXPECT_EQ(scanner->pointToLerpTo, vec3(1, 1, -1));
  EXPECT_EQ(scanner->startPointOnTheMesh.get(), scene().FindWithTag("StartPoint"));
}

TEST_F(ScannerTest, GridHitsAreLoggedAndTheLastOneIsTheNextTarget) {
  Build();
  scanner->gameObject()->SetActive(true);
  scanner->ScanGrid();
  EXPECT_EQ(Detections(), 6) << "3 x 2 rays, all over the block";
  // a = 2, b = 1 is the last ray cast and where the front raycaster stays.
  EXPECT_NEAR(glm::distance(front->transform().localPosition(), vec3(0.5f, 0.37f, 0)), 0, 1e-5f);
  // The last ray's offsets are -0.5 + 2 * 0.5 = 0.5 in x and -0.5 + 1 * 0.5 = 0 in z, and it meets
  // the block's top at y = 1.
  EXPECT_NEAR(glm::distance(scanner->pointToLerpTo, vec3(0.5f, 1, 0)), 0, 1e-4f);
}

TEST_F(ScannerTest, GridRaysThatMissChangeNothingAndTriggersAreIgnored) {
  Build(vec3(1.8f, 1, 1.8f));  // near the corner: only the first row and column hit
  // A trigger over the rays that miss the block: they pass through it.
  Box("Filler", vec3(2.3f, 1.2f, 1.55f), vec3(0.6f, 0.2f, 1), kFillerLayer)->isTrigger = true;
  scanner->gameObject()->SetActive(true);
  scanner->ScanGrid();
  // Offsets -0.5 and 0 in x, -0.5 and 0 in z land on the block; +0.5 in x is off it.
  EXPECT_EQ(Detections(), 4);
  // Matches the start of the line whatever the object's name, so a hit on the trigger box would
  // raise this count above 4.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Detected star mesh + ", 0) == 0; }),
            4);
  // The rays at x = 2.3 are off the block, which ends at 2. The target therefore stays at the last
  // hit, with offsets 0 and 0, which is the start point itself.
  EXPECT_NEAR(glm::distance(scanner->pointToLerpTo, vec3(1.8f, 1, 1.8f)), 0, 1e-4f);
}

TEST_F(ScannerTest, EachTickPaintsAtTheSpawnerAndGlidesOn) {
  Build();
  scanner->gameObject()->SetActive(true);
  Step();
  ASSERT_EQ(Blobs().size(), 1u);
  // The blob lies at where the spawner stood when the ray hit.
  EXPECT_NEAR(Blobs()[0]->transform().position().y, 1.1f + 0.01f, 1e-4f);
  // Arrived at the start, the scanner scanned and now heads for the grid's last hit.
  EXPECT_NEAR(glm::distance(scanner->pointToLerpTo, vec3(0.5f, 1, 0)), 0, 1e-4f);
  const vec3 before = scanner->transform().position();
  Step(10);
  // One blob a frame: the first one and ten more.
  EXPECT_EQ(Blobs().size(), 11u);
  EXPECT_GT(scanner->transform().position().x, before.x + 0.1f);
  EXPECT_NEAR(glm::dot(scanner->transform().right(), vec3(0, 1, 0)), 1, 1e-4f) << "leans along the normal";
}

TEST_F(ScannerTest, NoBlobOverFillerButTheScannerStillMoves) {
  Build();
  // The strip spans y = 1.1 to 1.3 over the whole block, so it covers the spawner's height
  // wherever the scanner goes. Being a trigger, it does not keep the scanner from finding the
  // block below.
  Box("Strip", vec3(0, 1.2f, 0), vec3(4, 0.2f, 4), kFillerLayer)->isTrigger = true;
  scanner->gameObject()->SetActive(true);
  const vec3 before = scanner->transform().position();
  Step(5);
  EXPECT_TRUE(Blobs().empty());
  EXPECT_GT(glm::distance(scanner->transform().position(), before), 0.05f);
}

// Without a side hit there is neither a place to paint nor a surface to follow, so the position
// must stay exactly equal and not merely close.
TEST_F(ScannerTest, WithNothingBesideItItStaysPut) {
  Build(vec3(10, 1, 10));  // off the block: the side ray meets nothing
  scanner->gameObject()->SetActive(true);
  Step(5);
  EXPECT_TRUE(Blobs().empty());
  EXPECT_EQ(scanner->transform().position(), vec3(10, 1, 10));
}

// ---- FillerTrigger ----

TEST_F(ToolsTest, ParticlesTurnRedEnteringAFillerAndGreenLeavingIt) {
  eng::NullRenderer null(*engine);
  Box("FillerBox", vec3(0, 0, 0), vec3(1, 1, 1), kFillerLayer)->isTrigger = true;
  eng::GameObject* g = Make("Emitter", vec3(-1, 0, 0));
  auto* ps = g->AddComponent<eng::ParticleSystem>();
  g->AddComponent<FillerTrigger>();
  // Nothing is emitted, so the two particles appended below are the only ones and keep the indices
  // 0 and 1.
  ps->emission.rateOverTime = 0;
  ps->startLifetime = 0;
  // In world space the appended positions are used as they are. The emitter stands at x = -1, so
  // local positions would be shifted by that much.
  ps->simulationSpace = eng::ParticleSimulationSpace::World;
  ps->trigger.enabled = true;
  // The mask has one bit for each layer, so the layer number is turned into a bit by the shift.
  ps->trigger.layers = eng::LayerMask(1 << kFillerLayer);
  // One particle through the box along +X, one passing beside it.
  for (float z : {0.0f, 2.0f}) {
    eng::Particle p;
    p.position = vec3(-1, 0, z);
    p.velocity = vec3(6, 0, 0);  // 0.1 a frame
    p.startLifetime = 0;
    ps->Append(p);
  }
  const eng::Color white = eng::Color::White();
  Step(3);  // x = -0.7
  EXPECT_EQ(ps->particles()[0].startColor, white);
  // The box reaches from -0.5 to 0.5, so the first particle enters it between this check and the
  // one before.
  Step(3);  // x = -0.4: inside
  EXPECT_EQ(ps->particles()[0].startColor, eng::Color(1, 0, 0, 1));
  // The message belongs to leaving the box: still none after entering, and exactly one at the end.
  EXPECT_EQ(Count(errors, "Particles triggered me"), 0);
  Step(6);  // x = 0.2: still inside
  EXPECT_EQ(ps->particles()[0].startColor, eng::Color(1, 0, 0, 1));
  Step(4);  // x = 0.6: out again
  EXPECT_EQ(ps->particles()[0].startColor, eng::Color(0, 1, 0, 1));
  EXPECT_EQ(Count(errors, "Particles triggered me"), 1);
  EXPECT_EQ(ps->particles()[1].startColor, white) << "the one beside the box is untouched";
}

// ---- MakeSprite ----

class SnapshotTest : public ToolsTest {
 protected:
  // Hangs the given number of cubes on one holder in front of the camera, with the first one
  // showing. The holder is set before the Step at the end, which starts the component.
  void Build(int models) {
    holder = Make("Holder", vec3(0, 0, 5));
    for (int i = 0; i < models; ++i) {
      eng::GameObject* m = Make("Model" + std::to_string(i), vec3(0), holder);
      m->AddComponent<eng::MeshFilter>()->mesh = eng::MakePrimitiveMesh("cube");
      m->AddComponent<eng::MeshRenderer>()->sharedMaterials = {std::make_shared<eng::Material>()};
      m->SetActive(i == 0);
    }
    eng::GameObject* c = Make("IconCamera");
    cam = c->AddComponent<eng::Camera>();
    cam->enabled(false);  // draws only when a snapshot asks
    sprite = c->AddComponent<MakeSprite>();
    sprite->rewardHolder = holder;
    Step();  // start: the camera is found
  }
  // One character for each child in order, 1 for active and 0 for hidden, so "010" means that the
  // second of three shows.
  std::string Shown() {
    std::string s;
    for (auto& c : holder->children()) s += c->activeSelf() ? '1' : '0';
    return s;
  }
  eng::GameObject* holder = nullptr;
  eng::Camera* cam = nullptr;
  MakeSprite* sprite = nullptr;
};

TEST_F(SnapshotTest, EachSnapshotWritesTheNextFileAndShowsTheNextModel) {
  DrawForReal();
  Build(3);
  EXPECT_EQ(sprite->renderCam.get(), cam);
  const auto cwd = std::filesystem::current_path();
  // The snapshots are written under bare file names, so the working directory is moved to the
  // test's folder and put back after the loop.
  std::filesystem::current_path(dir);
  // Names count up from 30 with the counter. Each state is the one after the snapshot, so taking
  // 30.png already shows the second model. The fourth snapshot has no model left but still writes
  // its file.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"30.png", "010"}, {"31.png", "001"}, {"32.png", "000"}, {"33.png", "000"}};
  for (auto& [file, shown] : expected) {
    sprite->TakeSnapShot();
    EXPECT_EQ(Shown(), shown) << file;
  }
  std::filesystem::current_path(cwd);
  EXPECT_EQ(sprite->counter, 4);
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
  EXPECT_EQ(cam->targetTexture, nullptr) << "the camera goes back to its own target";
  for (auto& [file, shown] : expected) {
    eng::Texture t;
    std::string error;
    ASSERT_TRUE(eng::LoadPng((dir / file).string(), t, error)) << file << ": " << error;
    EXPECT_EQ(t.width(), MakeSprite::kSize);
    EXPECT_EQ(t.height(), MakeSprite::kSize);
  }
  std::ifstream png(dir / "30.png", std::ios::binary);
  // A PNG starts with an 8-byte signature, the header chunk's 4-byte length and 4-byte type, then
  // width and height at 4 bytes each. Bit depth is therefore byte 24 and colour type byte 25, so
  // 26 bytes are enough.
  char header[26] = {};
  png.read(header, sizeof header);
  EXPECT_EQ(header[25], 2) << "colour type 2: RGB, no alpha";
}

// Without a picture only the file is missing, and that is logged: the counter and the shown model
// move on as usual.
TEST_F(SnapshotTest, ReleasingSTakesOneAndWithoutAPictureTheModelsStillStep) {
  eng::NullRenderer null(*engine);
  Build(2);
  eng::InputEvent key;
  key.type = eng::InputEvent::Type::KeyDown;
  key.key = eng::Key::S;
  engine->input().Queue(key);
  Step();
  EXPECT_EQ(sprite->counter, 0) << "on release, not on press";
  key.type = eng::InputEvent::Type::KeyUp;
  engine->input().Queue(key);
  Step();
  EXPECT_EQ(sprite->counter, 1);
  EXPECT_EQ(Shown(), "01");
  EXPECT_EQ(Count(errors, "MakeSprite: nothing was drawn for 30.png (no picture renderer)"), 1);
}

TEST_F(SnapshotTest, WithoutAHolderOnlyTheCounterMoves) {
  eng::NullRenderer null(*engine);
  Build(1);
  // Cleared after Build has run the first frame, so the component has already started when the
  // holder goes missing.
  sprite->rewardHolder = nullptr;
  sprite->TakeSnapShot();
  EXPECT_EQ(sprite->counter, 1);
}

// ---- AddMeshDestroyComponentTOChilderen ----

TEST_F(ToolsTest, TheFirstChildBecomesBreakableWithForceTenAndFiveCascades) {
  auto root = std::make_unique<eng::GameObject>("Breakables");
  root->AddComponent<AddMeshDestroyComponentTOChilderen>();
  root->AddChild(std::make_unique<eng::GameObject>("First"));
  root->AddChild(std::make_unique<eng::GameObject>("Second"));
  // The component does its work while the object joins the scene, with no Step needed. The
  // children are hung on beforehand so that they are there to be found.
  eng::GameObject* g = scene().Add(std::move(root));
  auto* shatter = g->children()[0]->GetComponent<eng::MeshShatter>();
  ASSERT_NE(shatter, nullptr);
  EXPECT_FLOAT_EQ(shatter->explodeForce, 10);
  EXPECT_EQ(shatter->cascades, 5);
  EXPECT_EQ(g->children()[1]->GetComponent<eng::MeshShatter>(), nullptr);
  EXPECT_EQ(g->GetComponent<eng::MeshShatter>(), nullptr);

  eng::GameObject* lonely = Make("Lonely");
  lonely->AddComponent<AddMeshDestroyComponentTOChilderen>();  // no child: nothing to do
  EXPECT_EQ(lonely->GetComponentInChildren<eng::MeshShatter>(), nullptr);
}

// ---- Workbench ----

TEST_F(SnapshotTest, TheWorkbenchCallsEachStepOnceAtItsTime) {
  eng::NullRenderer null(*engine);
  Build(3);  // one frame: game time 1/60
  auto* bench = Make("Workbench")->AddComponent<Workbench>();
  // Two steps share the same time, so both have to run and neither may replace the other.
  for (float at : {0.05f, 0.1f, 0.1f}) {
    WorkbenchStep step;
    step.at = at;
    step.call.target = sprite->gameObject();
    // The method is called by its name as text, so renaming TakeSnapShot means changing this
    // string too.
    step.call.method = "TakeSnapShot";
    bench->steps.push_back(step);
  }
  // Pairs of a frame number and the counter expected by then. At 60 frames a second 0.05 s is
  // frame 3 and 0.1 s is frame 6; the checks at 2, 4 and 7 keep off those frames, where rounding
  // could decide. Frame 20 shows that no step runs twice.
  const std::vector<std::pair<int, int>> counterAfterFrames = {{2, 0}, {4, 1}, {7, 3}, {20, 3}};
  // Starts at 1 because Build has already run one frame.
  int frame = 1;
  for (auto [upTo, counter] : counterAfterFrames) {
    Step(upTo - frame);
    frame = upTo;
    EXPECT_EQ(sprite->counter, counter) << "after frame " << frame;
  }
  EXPECT_EQ(bench->done, 3);
}

}  // namespace
}  // namespace game_test
