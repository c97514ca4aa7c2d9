// The screenshot smoke test: the demo kitchen drawn through SDL's offscreen
// driver (a real GL context on Mesa) shows the scene, not a blank frame.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "app/DemoScene.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace {

using namespace eng;

std::array<int, 3> PixelAt(const Texture& t, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * t.width() + x) * 4;
  return {t.pixels()[i], t.pixels()[i + 1], t.pixels()[i + 2]};
}

// The screenshot smoke test of the drawn scene: a full-size frame of the demo
// kitchen shows many colours, the dark pan in the middle and batter on it.
TEST(DemoKitchen, OffscreenFrameShowsTheScene) {
  app::RegisterAllTypes();
  Engine engine;
  WindowOptions o;
  o.hidden = true;
  std::string error;
  auto window = GLWindow::Create(o, error);
  ASSERT_NE(window, nullptr) << error;
  GLRenderer renderer(engine, *window);
  engine.RegisterScene(0, [] { return app::BuildDemoKitchen(2000); });
  ASSERT_TRUE(engine.LoadSceneNow(0));
  for (int i = 0; i < 3; ++i) engine.Frame(1 / 60.0f);
  Texture shot;
  ASSERT_TRUE(renderer.ReadScreen(shot));
  ASSERT_EQ(shot.width(), 540);
  ASSERT_EQ(shot.height(), 960);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < shot.pixels().size(); i += 4 * 97) {
    const auto* p = &shot.pixels()[i];
    colours.insert((p[0] >> 3) | ((p[1] >> 3) << 5) | ((p[2] >> 3) << 10));
  }
  EXPECT_GT(colours.size(), 50u);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto lum = [&](vec3 w) {
    const auto c = PixelAt(shot, static_cast<int>(cam->WorldToScreenPoint(w).x),
                           static_cast<int>(cam->WorldToScreenPoint(w).y));
    return (c[0] + c[1] + c[2]) / 3;
  };
  EXPECT_LT(lum({0, 0.19f, -1.2f}), 100);  // bare pan
  EXPECT_GT(lum({0, 0.19f, -0.8f}), 120);  // batter at the heart's tip
  EXPECT_GT(lum({0, 0, 4.5f}), 150);       // bright table
}

}  // namespace
