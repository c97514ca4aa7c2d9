/*
 * Checks the parts of rendering that need no window or graphics context. A renderer becomes the
 * active one when it is constructed and gives way to the previous one when destroyed, so the
 * lifetimes of the local renderers steer these tests. Others cover the shared list of mesh
 * renderers, particle systems that must stay idle, and the type registry through which components
 * are found by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Draw2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace eng::test {
namespace {

class NullRendererTest : public RenderFixture {};

TEST_F(NullRendererTest, ClearsTheOverlayAndAnswersNoPictures) {
  NullRenderer r(engine());
  EXPECT_EQ(Renderer::Active(), &r);
  // Even an empty batch must be gone after the frame.
  Overlay2D::Get().batches().emplace_back();
  Camera* cam = MakeCamera({0, 0, -1}, {0, 0, 0});
  cam->Render();  // nothing to draw into, and no harm
  engine().Frame(1 / 60.0f);
  EXPECT_TRUE(Overlay2D::Get().batches().empty());
  // The direct Render call above does not count as a frame.
  EXPECT_EQ(r.framesRendered(), 1);
  std::string error;
  EXPECT_FALSE(SaveScreenshot(r, "/nonexistent/x.png", error));
  EXPECT_NE(error.find("draws no pictures"), std::string::npos);
  Texture t;
  EXPECT_FALSE(ReadRenderTarget(Texture(4, 4), t));
}

// The list of mesh renderers closes the holes of those that went only when
// asked for, or when many piled up: either way it holds the live ones in the
// order they were made.
TEST_F(NullRendererTest, MeshRendererListKeepsTheLiveOnesInOrder) {
  const size_t before = MeshRenderer::all().size();
  std::vector<std::unique_ptr<MeshRenderer>> made;
  // Enough for the second round of removals to leave many holes at once.
  for (int i = 0; i < 1200; ++i) made.push_back(std::make_unique<MeshRenderer>());
  std::vector<MeshRenderer*> expected;
  const auto check = [&](const char* when) {
    expected.clear();
    for (auto& m : made)
      if (m) expected.push_back(m.get());
    const auto& all = MeshRenderer::all();
    ASSERT_EQ(all.size(), before + expected.size()) << when;
    // Renderers made before this test may come first in the list, so only its tail is compared.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), all.end() - static_cast<long>(expected.size())))
        << when;
  };
  for (size_t i = 0; i < made.size(); i += 3) made[i].reset();  // holes, then asked for
  check("after every third went");
  // The first round left 800 of 1200, and this one removes the 400 odd places not yet empty. With
  // five new ones less one, 404 remain.
  for (size_t i = 1; i < made.size(); i += 2) made[i].reset();  // holes piling up, then more made
  for (int i = 0; i < 5; ++i) made.push_back(std::make_unique<MeshRenderer>());
  made[made.size() - 3].reset();
  check("after more went and some were made");
  made.clear();
  EXPECT_EQ(MeshRenderer::all().size(), before);
}

TEST_F(NullRendererTest, NewestRendererIsActiveUntilItGoes) {
  auto first = std::make_unique<NullRenderer>(engine());
  {
    // Destroyed at the end of the block, which must make `first` active again.
    NullRenderer second(engine());
    EXPECT_EQ(Renderer::Active(), &second);
  }
  EXPECT_EQ(Renderer::Active(), first.get());
  first.reset();
  EXPECT_EQ(Renderer::Active(), nullptr);
}

TEST_F(NullRendererTest, InactiveOrDisabledSystemsDoNotSimulate) {
  NullRenderer r(engine());
  auto* ps = Make("P")->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = 10;
  ps->enabled(false);
  // At a rate of 10, one second would give ten particles if the system ran.
  engine().Frame(1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->enabled(true);
  // The component is enabled again, so only the inactive object can hold it back now.
  ps->gameObject()->SetActive(false);
  engine().Frame(1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(RenderTypes, RegisteredByNameWithTheirFields) {
  RegisterRenderTypes();
  RegisterRenderTypes();  // twice is harmless
  const TypeRegistry& r = TypeRegistry::Get();
  struct Case {
    const char* type;
    const char* field;
  };
  for (Case c :
       {Case{"MeshFilter", "mesh"}, Case{"MeshRenderer", "sharedMaterials"}, Case{"Camera", "fieldOfView"},
        Case{"Camera", "targetTexture"}, Case{"Light", "intensity"}, Case{"VirtualCamera", "priority"},
        Case{"VirtualCamera", "lookAt"}, Case{"VirtualCamera", "blendTime"}, Case{"CameraBrain", nullptr},
        Case{"ParticleSystem", "emission"}, Case{"ParticleSystem", "collision"},
        Case{"ParticleSystemRenderer", "material"}}) {
    const TypeInfo* t = r.Find(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    // A null field means that only the type itself is looked up.
    if (c.field) {
      EXPECT_NE(t->FindField(c.field), nullptr) << c.type << "." << c.field;
    }
  }
  const TypeInfo* ps = r.Find("ParticleSystem");
  for (const char* m : {"Play", "Stop", "Clear", "Emit", "EmissionEnabled"})
    EXPECT_NE(ps->FindMethod(m), nullptr) << m;
}

}  // namespace
}  // namespace eng::test
