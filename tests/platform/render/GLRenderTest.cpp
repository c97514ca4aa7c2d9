// Draws through SDL's offscreen driver (a real GL context on Mesa).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "RenderFixture.h"
#include "platform/render/Draw2D.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/Window.h"

namespace eng::test {
namespace {

// Pixels are stored row by row, four bytes each, and the fourth byte is left out of the result. In
// the 96 wide screen picture, (48, 64) starts at byte (64 * 96 + 48) * 4 = 24768. The caller must
// keep x and y inside the picture.
std::array<int, 3> PixelAt(const Texture& t, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * t.width() + x) * 4;
  return {t.pixels()[i], t.pixels()[i + 1], t.pixels()[i + 2]};
}

// The checks do not stop at the first mismatch, so a failure reports all the channels that are
// off, each with the place given in `where`.
void ExpectNear(std::array<int, 3> got, std::array<int, 3> want, int tolerance, const char* where) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << where << " channel " << k;
}

// Gives each test a fresh hidden window of 96 x 128 pixels and a renderer bound to it. The tests
// rely on that size when they name pixels directly, such as (48, 64) for the middle.
class GLRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    // The base comes first because the renderer below is built on engine().
    RenderFixture::SetUp();
    WindowOptions o;
    o.width = 96;
    o.height = 128;
    o.hidden = true;
    o.samples = 0;
    std::string error;
    window_ = GLWindow::Create(o, error);
    // A fatal failure here leaves SetUp before window_ is dereferenced. GoogleTest then skips the
    // test body but still runs TearDown.
    ASSERT_NE(window_, nullptr) << error;
    renderer_ = std::make_unique<GLRenderer>(engine(), *window_);
  }
  void TearDown() override {
    // The renderer was built on the window and the engine, so it goes before both. Resetting an
    // empty pointer does nothing, so this also works after a SetUp that stopped early.
    renderer_.reset();
    window_.reset();
    RenderFixture::TearDown();
  }
  // Declared before the renderer, so that plain member destruction would also release the renderer
  // first.
  std::unique_ptr<GLWindow> window_;
  std::unique_ptr<GLRenderer> renderer_;
};

TEST_F(GLRenderTest, CubeBeforeBackgroundGivesAPngWithBothColours) {
  Camera* cam = MakeCamera({0, 0, -4}, {0, 0, 0});
  // As bytes this is 0.1 * 255 = 25.5, 0.2 * 255 = 51 and 0.9 * 255 = 229.5, hence the {26, 51,
  // 230} below. The tolerance of 2 absorbs the rounding.
  cam->backgroundColor = Color(0.1f, 0.2f, 0.9f);
  MakeMesh("cube", {0, 0, 0}, Color(1, 0.5f, 0));
  engine().Frame(1 / 60.0f);

  const std::string file = (std::filesystem::temp_directory_path() / "render_test_cube.png").string();
  std::string error;
  ASSERT_TRUE(SaveScreenshot(*renderer_, file, error)) << error;
  Texture png;
  ASSERT_TRUE(LoadPng(file, png, error)) << error;
  // The file is removed before the picture is checked, so a wrong size or colour does not leave it
  // in the temporary directory.
  std::remove(file.c_str());
  ASSERT_EQ(png.width(), 96);
  ASSERT_EQ(png.height(), 128);
  ExpectNear(PixelAt(png, 48, 64), {255, 128, 0}, 2, "centre");
  ExpectNear(PixelAt(png, 1, 1), {26, 51, 230}, 2, "corner");
  ExpectNear(PixelAt(png, 94, 126), {26, 51, 230}, 2, "opposite corner");
}

TEST_F(GLRenderTest, CameraRightIsPictureRightAndOutsideFacesSurviveCulling) {
  Camera* cam = MakeCamera({0, 0, -6}, {0, 0, 0});  // looks along +Z
  cam->backgroundColor = Color::Black();
  MakeMesh("sphere", {1.5f, 0, 0}, Color(1, 0, 0));
  MakeMesh("cube", {-1.5f, 0, 0}, Color(0, 1, 0));
  engine().Frame(1 / 60.0f);
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  const vec3 red = cam->WorldToScreenPoint({1.5f, 0, 0}), green = cam->WorldToScreenPoint({-1.5f, 0, 0});
  // Half of the 96 pixel width is 48. These two lines check the camera's projection, and the pixel
  // reads below check that the drawn picture agrees with it; a mirrored picture would swap the two
  // colours.
  EXPECT_GT(red.x, 48);
  EXPECT_LT(green.x, 48);
  ExpectNear(PixelAt(screen, static_cast<int>(red.x), static_cast<int>(red.y)), {255, 0, 0}, 1, "sphere");
  ExpectNear(PixelAt(screen, static_cast<int>(green.x), static_cast<int>(green.y)), {0, 255, 0}, 1, "cube");
}

TEST_F(GLRenderTest, LitCubeIsShadedAndBrightestOnTheLitFace) {
  // From this corner position the camera sees the top face and the -Z side face, the two that are
  // compared.
  Camera* cam = MakeCamera({1.5f, 1.5f, -1.5f}, {0, 0, 0});
  cam->backgroundColor = Color::Black();
  MakeMesh("cube", {0, 0, 0}, Color::White(), ShaderKind::Lit);
  GameObject* sun = Make("Sun");
  // The small z keeps the direction just off the vertical, where a look rotation with a vertical
  // up vector would have no definite roll.
  sun->transform().rotation(LookRotation(vec3(0, -1, 0.01f)));  // straight down
  sun->AddComponent<Light>();
  engine().Frame(1 / 60.0f);
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  // Face centres found through the camera's own projection.
  const vec3 t = cam->WorldToScreenPoint({0, 0.5f, 0}), s = cam->WorldToScreenPoint({0, 0, -0.5f});
  const auto top = PixelAt(screen, static_cast<int>(t.x), static_cast<int>(t.y));
  const auto side = PixelAt(screen, static_cast<int>(s.x), static_cast<int>(s.y));
  // The direction to the light is about (0, 1, -0.01). Its dot product with the top normal is
  // about 1 and with the -Z normal about 0.01, so the side gets almost no direct light.
  EXPECT_GT(top[0], side[0] + 10);
  EXPECT_GT(side[0], 40);  // sides are softly lit by the ambient, not black
}

// A brightly lit orange runs into yellow under the per-channel shoulder; a
// material that keeps its hue stays orange (green about 60 % of red).
TEST_F(GLRenderTest, BrightlyLitColourKeepsItsHueOnlyWhenTheMaterialAsks) {
  Camera* cam = MakeCamera({1.5f, 1.5f, -1.5f}, {0, 0, 0});
  cam->backgroundColor = Color::Black();
  GameObject* sun = Make("Sun");
  sun->transform().rotation(LookRotation(vec3(0, -1, 0.01f)));
  // At this intensity the red of the orange reaches 0.95 * 1.6 = 1.52, past full brightness, while
  // green reaches 0.55 * 1.6 = 0.88. Only such an overshoot makes the two ways of limiting colour
  // differ.
  sun->AddComponent<Light>()->intensity = 1.6f;
  const Color orange(0.95f, 0.55f, 0.16f);
  auto mat = MakeMesh("cube", {0, 0, 0}, orange, ShaderKind::Lit)->sharedMaterial();
  // Indexed by the bool itself: slot 0 holds the result without keepHue, slot 1 the one with it.
  float ratio[2];
  for (bool keep : {false, true}) {
    // The same material is switched between frames, so nothing else in the scene differs between
    // the two ratios.
    mat->keepHue = keep;
    engine().Frame(1 / 60.0f);
    const vec3 top = cam->WorldToScreenPoint({0, 0.5f, 0});
    Texture screen;
    ASSERT_TRUE(renderer_->ReadScreen(screen));
    const auto c = PixelAt(screen, static_cast<int>(top.x), static_cast<int>(top.y));
    // Makes sure that a brightly lit face was hit, and keeps the division below away from zero.
    ASSERT_GT(c[0], 200);
    ratio[keep] = static_cast<float>(c[1]) / static_cast<float>(c[0]);
  }
  EXPECT_GT(ratio[false], 0.75f);
  // The material's own ratio is 0.55 / 0.95, about 0.58, well clear of the 0.75 that the other
  // case must exceed.
  EXPECT_NEAR(ratio[true], orange.g / orange.r, 0.05f);
}

TEST_F(GLRenderTest, ShadowDarkensTheGroundBelowAFloatingCube) {
  Camera* cam = MakeCamera({0, 6, -6}, {0, 0, 0});
  MakeMesh("plane", {0, 0, 0}, Color(0.6f, 0.6f, 0.6f), ShaderKind::Lit)->transform().localScale({12, 1, 12});
  // The cube's underside is at height 1.5. The camera's line of sight to the ground at (0, 0, 2)
  // passes below it, at height 0.375 where z is 1.5, so the shadow itself is seen and not the
  // cube.
  MakeMesh("cube", {0, 2, 2}, Color::White(), ShaderKind::Lit);
  GameObject* sun = Make("Sun");
  sun->transform().rotation(LookRotation(vec3(0, -1, 0.01f)));
  sun->AddComponent<Light>()->shadowStrength = 0.8f;
  engine().Frame(1 / 60.0f);
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  auto at = [&](vec3 p) {
    const vec3 s = cam->WorldToScreenPoint(p);
    return PixelAt(screen, static_cast<int>(s.x), static_cast<int>(s.y));
  };
  // With the light almost straight down, the shadow lies under the cube, about 0.5 to each side of
  // x = 0. The point at x = 2.5 is well outside it.
  const auto shadowed = at({0, 0, 2}), lit = at({2.5f, 0, 2});
  EXPECT_LT(shadowed[0] + 40, lit[0]);
  EXPECT_GT(shadowed[0], 60);  // soft: the ambient still shows
}

// The shadow map is kept while nothing in the light's view changes; a caster
// that moves, changes its mesh or turns transparent must show at once.
TEST_F(GLRenderTest, KeptShadowMapFollowsEveryChangeOfItsCasters) {
  Camera* cam = MakeCamera({0, 6, -6}, {0, 0, 0});
  MakeMesh("plane", {0, 0, 0}, Color(0.6f, 0.6f, 0.6f), ShaderKind::Lit)->transform().localScale({12, 1, 12});
  MeshRenderer* cube = MakeMesh("cube", {0, 2, 2}, Color::White(), ShaderKind::Lit);
  GameObject* sun = Make("Sun");
  sun->transform().rotation(LookRotation(vec3(0, -1, 0.01f)));
  sun->AddComponent<Light>()->shadowStrength = 0.8f;
  Texture screen;
  // Each call draws a new frame and then compares the red at p with the ground 4.5 further right,
  // which must be more than 40 brighter. The calls are therefore steps in a sequence, and their
  // order matters.
  auto darkAt = [&](vec3 p) {
    engine().Frame(1 / 60.0f);
    // EXPECT is used because ASSERT returns without a value, which a lambda returning bool does
    // not allow.
    EXPECT_TRUE(renderer_->ReadScreen(screen));
    const vec3 s = cam->WorldToScreenPoint(p);
    const vec3 l = cam->WorldToScreenPoint(p + vec3(4.5f, 0, 0));
    return PixelAt(screen, static_cast<int>(s.x), static_cast<int>(s.y))[0] + 40 <
           PixelAt(screen, static_cast<int>(l.x), static_cast<int>(l.y))[0];
  };
  EXPECT_TRUE(darkAt({0, 0, 2}));
  // Taken after the first frame, which had to draw the shadow map. The next frame has an unchanged
  // scene and must need fewer calls while still showing the shadow.
  const int calls = renderer_->drawCalls();
  EXPECT_TRUE(darkAt({0, 0, 2}));
  EXPECT_LT(renderer_->drawCalls(), calls);  // the map was kept

  cube->transform().position({-2, 2, 0});
  // The first frame after the move must already have cleared the old shadow; the next line looks
  // for it at the new place.
  EXPECT_FALSE(darkAt({0, 0, 2}));
  EXPECT_TRUE(darkAt({-2, 0, 0}));

  auto flat = MakePrimitiveMesh("cube");
  for (vec3& p : flat->positions) p *= 0.01f;  // the same mesh, shrunk to a speck
  flat->MarkChanged();
  // The vertices are replaced inside the mesh that the filter already holds. The pointer stays the
  // same, so the change is announced by MarkChanged, called after the write.
  cube->GetComponent<MeshFilter>()->mesh->positions = flat->positions;
  cube->GetComponent<MeshFilter>()->mesh->MarkChanged();
  EXPECT_FALSE(darkAt({-2, 0, 0}));

  // Here the filter gets another mesh object instead, at full size, so the shadow has to return.
  cube->GetComponent<MeshFilter>()->mesh = MakePrimitiveMesh("cube");
  EXPECT_TRUE(darkAt({-2, 0, 0}));
  // Neither the mesh nor the position changes this time, only the material: a transparent cube
  // casts no shadow.
  cube->sharedMaterials[0]->transparent = true;
  EXPECT_FALSE(darkAt({-2, 0, 0}));
}

TEST_F(GLRenderTest, MaterialSlotsMapToSubmeshes) {
  Camera* cam = MakeCamera({0, 0, -3}, {0, 0, 0});
  cam->backgroundColor = Color::Black();
  // Two squares facing the camera, each its own submesh: left and right.
  auto mesh = std::make_shared<Mesh>();
  for (float x0 : {-1.0f, 0.0f}) {
    // Indices count from the start of the whole vertex list, so each square adds its own base: 0
    // for the left one and 4 for the right one, whose indices become 4, 6, 5, 4, 7, 6.
    const uint32_t b = static_cast<uint32_t>(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(),
                           {{x0, -0.5f, 0}, {x0 + 1, -0.5f, 0}, {x0 + 1, 0.5f, 0}, {x0, 0.5f, 0}});
    // Seen from the camera, both triangles run clockwise. The reverse order would turn the
    // squares' backs to it.
    mesh->submeshes.push_back({b, b + 2, b + 1, b, b + 3, b + 2});
  }
  MeshRenderer* r = MakeMesh("cube", {0, 0, 0}, Color(1, 0, 0));
  r->GetComponent<MeshFilter>()->mesh = mesh;  // normals left empty: computed on upload
  auto green = std::make_shared<Material>();
  green->color = Color(0, 1, 0);
  green->shader = ShaderKind::Unlit;
  // MakeMesh supplied the red material as slot 0, so this one becomes slot 1 and belongs to the
  // second submesh.
  r->sharedMaterials.push_back(green);
  engine().Frame(1 / 60.0f);
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  // Holds `screen` by reference, so it reads whatever ReadScreen stored last.
  auto at = [&](vec3 p) {
    const vec3 q = cam->WorldToScreenPoint(p);
    return PixelAt(screen, static_cast<int>(q.x), static_cast<int>(q.y));
  };
  ExpectNear(at({-0.5f, 0, 0}), {255, 0, 0}, 1, "slot 0");
  ExpectNear(at({0.5f, 0, 0}), {0, 255, 0}, 1, "slot 1");

  // A slot without a material leaves its submesh undrawn.
  r->sharedMaterials[1] = nullptr;
  engine().Frame(1 / 60.0f);
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  ExpectNear(at({0.5f, 0, 0}), {0, 0, 0}, 1, "empty slot");
  // A changed mesh is uploaded again.
  for (auto& p : mesh->positions) p.y += 10;
  mesh->MarkChanged();
  engine().Frame(1 / 60.0f);
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  // Checked in the left square because the right one is already undrawn. Had the old vertices
  // stayed in use, this pixel would still be red.
  ExpectNear(at({-0.5f, 0, 0}), {0, 0, 0}, 1, "moved away");
}

TEST_F(GLRenderTest, TransparentObjectsBlendBackToFrontOverWhatIsBehind) {
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = Color::Black();
  // Made nearest first, so that only sorting puts them in the right order.
  MeshRenderer* nearGlass = MakeMesh("quad", {0, 0, -1}, Color(1, 0, 0, 0.5f));
  MeshRenderer* farGlass = MakeMesh("quad", {0, 0, 0}, Color(0, 0, 1, 0.5f));
  for (MeshRenderer* r : {nearGlass, farGlass}) r->sharedMaterial()->transparent = true;
  engine().Frame(1 / 60.0f);
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  // Blue over black gives (0, 0, 0.5), and red over that gives (0.5, 0, 0.25). Drawn in the order
  // they were made, the result would be about {64, 0, 128} instead.
  ExpectNear(PixelAt(screen, 48, 64), {128, 0, 64}, 3, "red over blue");

  // An opaque object behind shows through; one in front hides them.
  MakeMesh("cube", {0, 0, 2}, Color(0, 1, 0));
  engine().Frame(1 / 60.0f);
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  // Green behind turns to (0, 0.5, 0.5) under the blue pane and then to (0.5, 0.25, 0.25) under
  // the red one.
  ExpectNear(PixelAt(screen, 48, 64), {128, 64, 64}, 3, "over green");
  MakeMesh("cube", {0, 0, -2.5f}, Color(1, 1, 1));
  engine().Frame(1 / 60.0f);
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  ExpectNear(PixelAt(screen, 48, 64), {255, 255, 255}, 1, "hidden");
}

// Dense flat paint: the game's rule may skip discs hidden behind the one kept
// before them; the newest disc always shows, and without a rule all do.
TEST_F(GLRenderTest, FlatDiscsSkipOnlyWhatTheHiddenDiscRuleHides) {
  MakeCamera({0, 5, 0}, {0, 0, 0});
  GameObject* g = engine().scene().CreateGameObject("Paint");
  auto* ps = g->AddComponent<ParticleSystem>();
  auto* pr = g->AddComponent<ParticleSystemRenderer>();
  pr->renderMode = ParticleRenderMode::Flat;
  for (int i = 0; i < 10; ++i) {
    Particle p;
    p.position = vec3(0.01f * static_cast<float>(i), 0, 0);
    p.startLifetime = 0;  // lives until cleared
    ps->Append(p);
  }
  // The rule is static and shared by all particle renderers, so it is put back at the end for the
  // tests that follow.
  const auto saved = ParticleSystemRenderer::hiddenDisc;
  ParticleSystemRenderer::hiddenDisc = nullptr;
  engine().Frame(1 / 60.0f);
  EXPECT_EQ(renderer_->drawnParticles(), 10);

  // Hides every disc within 0.035 of the last one kept: keeps 0, 0.04, 0.08
  // and the newest, 0.09.
  ParticleSystemRenderer::hiddenDisc = [](const Particle& kept, float, const Particle& p, float, float) {
    // The difference is signed, which works because the discs were appended with growing x and are
    // walked in that order. A gap of 0.03 hides a disc and one of 0.04 does not. The rule would
    // also hide the disc at 0.09, only 0.01 past the one kept at 0.08, so that one shows by the
    // exception for the newest.
    return p.position.x - kept.position.x < 0.035f;
  };
  engine().Frame(1 / 60.0f);
  EXPECT_EQ(renderer_->drawnParticles(), 4);
  ParticleSystemRenderer::hiddenDisc = saved;
}

TEST_F(GLRenderTest, ObjectsOutsideTheViewAreNotDrawn) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeMesh("cube", {0, 0, 0}, Color(1, 0, 0));
  engine().Frame(1 / 60.0f);
  const int seen = renderer_->drawCalls();
  // One sphere each behind the camera, far to the right, far below and far ahead.
  for (vec3 p : {vec3(0, 0, -10), vec3(50, 0, 0), vec3(0, -40, 5), vec3(0, 0, 2000)})
    MakeMesh("sphere", p, Color(0, 1, 0));
  // Scaled by 2, the cube has a half diagonal of about 1.73, so its bounding sphere reaches in to
  // x = 3.2 - 1.73 = 1.47. This is the single extra draw expected below.
  MeshRenderer* edge = MakeMesh("cube", {3.2f, 0, 0}, Color(0, 1, 0));  // bounding sphere reaches into view
  edge->transform().localScale(vec3(2.0f));
  engine().Frame(1 / 60.0f);
  EXPECT_EQ(renderer_->drawCalls(), seen + 1);
}

// The renderer draws from the list every mesh renderer joins, not from a
// scene walk: the list must still leave out whatever a walk would not meet.
TEST_F(GLRenderTest, OnlyEnabledRenderersOfActiveObjectsInThisSceneAreDrawn) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeMesh("cube", {0, 0, 0}, Color(1, 0, 0));
  engine().Frame(1 / 60.0f);
  const int seen = renderer_->drawCalls();

  MakeMesh("cube", {0.5f, 0, 0}, Color(0, 1, 0))->gameObject()->SetActive(false);
  MakeMesh("cube", {-0.5f, 0, 0}, Color(0, 1, 0))->enabled(false);
  // The child stays active itself; only its parent is switched off.
  GameObject* parent = Make("Parent");
  parent->SetActive(false);
  MakeMesh("cube", {0, 0.5f, 0}, Color(0, 1, 0))->gameObject()->SetParent(parent);
  engine().scene().Destroy(MakeMesh("cube", {0, -0.5f, 0}, Color(0, 1, 0))->gameObject());
  // Its renderer is alive during the frame below although the object belongs to no scene.
  GameObject detached("Detached");  // a template's prototype, in no scene
  detached.AddComponent<MeshFilter>()->mesh = MakePrimitiveMesh("cube");
  detached.AddComponent<MeshRenderer>()->sharedMaterial(std::make_shared<Material>());
  engine().Frame(1 / 60.0f);
  EXPECT_EQ(renderer_->drawCalls(), seen);

  MakeMesh("cube", {0, 0, 1}, Color(0, 0, 1));
  engine().Frame(1 / 60.0f);
  // The new cube is completely covered by the red one but still costs a draw call, which shows
  // that the list still takes in new renderers after the exclusions.
  EXPECT_EQ(renderer_->drawCalls(), seen + 1);
}

TEST_F(GLRenderTest, CameraRendersIntoATargetThatCanBeReadBack) {
  auto target = std::make_shared<Texture>(32, 16);
  Camera* rt = MakeCamera({0, 0, -4}, {0, 0, 0});
  rt->targetTexture = target;
  // Both cameras stand in the same place in a scene without objects, so only the background colour
  // tells which of them filled a picture.
  rt->backgroundColor = Color(0, 1, 0);
  Camera* screenCam = MakeCamera({0, 0, -4}, {0, 0, 0});
  screenCam->backgroundColor = Color(1, 0, 0);
  engine().Frame(1 / 60.0f);

  Texture out;
  ASSERT_TRUE(ReadRenderTarget(*target, out));
  ASSERT_EQ(out.width(), 32);
  ASSERT_EQ(out.height(), 16);
  ExpectNear(PixelAt(out, 5, 5), {0, 255, 0}, 1, "target");
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  ExpectNear(PixelAt(screen, 5, 5), {255, 0, 0}, 1, "screen");
  // 32 / 16 is 2, whereas the window would give 96 / 128 = 0.75.
  EXPECT_NEAR(rt->aspect(), 2.0f, 1e-6f);  // the target's, not the window's
}

// A snapshot: a switched-off camera drawn on demand, then read back square.
TEST_F(GLRenderTest, DisabledCameraRendersOnDemandIntoItsTarget) {
  Camera* snap = MakeCamera({0, 0, -3}, {0, 0, 0});
  snap->enabled(false);
  snap->targetTexture = std::make_shared<Texture>(64, 64);
  snap->backgroundColor = Color(1, 1, 1);
  MakeMesh("sphere", {0, 0, 0}, Color(0, 0, 1));
  engine().Frame(1 / 60.0f);
  Texture out;
  // Frame passes over the disabled camera, so the target holds no picture and reading it reports
  // failure.
  EXPECT_FALSE(ReadRenderTarget(*snap->targetTexture, out));  // never drawn yet
  // An explicit Render draws even though the camera is disabled.
  snap->Render();
  ASSERT_TRUE(ReadRenderTarget(*snap->targetTexture, out));
  ExpectNear(PixelAt(out, 32, 32), {0, 0, 255}, 1, "centre");
  ExpectNear(PixelAt(out, 1, 62), {255, 255, 255}, 1, "corner");
}

TEST_F(GLRenderTest, OverlayDrawsOnTopInWindowPixelsAndIsCleared) {
  Camera* cam = MakeCamera({0, 0, -4}, {0, 0, 0});
  cam->backgroundColor = Color::Black();
  MakeMesh("cube", {0, 0, 0}, Color(0, 0, 1));
  // A white square over the bottom-left 20 x 20 pixels.
  DrawBatch2D b;
  const Color w = Color::White();
  // Two triangles that share the diagonal from (0, 0) to (20, 20).
  for (vec2 p : {vec2(0, 0), vec2(20, 0), vec2(20, 20), vec2(0, 0), vec2(20, 20), vec2(0, 20)})
    b.vertices.push_back({p, vec2(0.0f), w});
  Overlay2D::Get().batches().push_back(b);
  engine().Frame(1 / 60.0f);
  // The batch list is shared and outlives the frame, so the renderer must empty it or the square
  // would be drawn again next time.
  EXPECT_TRUE(Overlay2D::Get().batches().empty());
  Texture screen;
  ASSERT_TRUE(renderer_->ReadScreen(screen));
  ExpectNear(PixelAt(screen, 10, 10), {255, 255, 255}, 1, "inside");
  ExpectNear(PixelAt(screen, 30, 10), {0, 0, 0}, 1, "outside");
}

}  // namespace
}  // namespace eng::test
