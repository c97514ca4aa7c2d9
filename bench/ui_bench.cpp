// Interface cost per frame: layout and draw-list building for a screen of
// 300 elements (images, filled bars, texts with changing numbers, buttons).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/AnimSystem.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace {

// The engine is declared before the interface system that is built on it, so it is constructed
// first and destroyed last. The counters are plain pointers to components of the scene's objects
// and own nothing.
struct Screen {
  eng::Engine engine;
  eng::UiSystem ui{engine};
  std::vector<eng::Text*> counters;

  Screen() {
    eng::Log::SetEcho(false);
    eng::RegisterPlatformTypes();
    engine.input().screenSize({540, 960});
    // The scene's builder returns no objects, so loading it leaves an empty scene for the code
    // below to fill.
    engine.RegisterScene(0, [] { return std::vector<std::unique_ptr<eng::GameObject>>{}; });
    engine.LoadSceneNow(0);
    eng::Scene& s = engine.scene();
    eng::GameObject* canvas = s.CreateGameObject("HUD");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>();
    // 60 panels of 5 elements: a background, a filled bar, a button, its label, a counter.
    for (int i = 0; i < 60; ++i) {
      eng::GameObject* panel = s.CreateGameObject("Panel" + std::to_string(i), canvas);
      auto* rt = panel->AddComponent<eng::RectTransform>();
      rt->sizeDelta = {320, 140};
      // Three columns 340 apart and twenty rows 90 apart: panel 59 is in column 2, row 19, at
      // (340, 810). Rows are closer than the panels' height of 140, so neighbours in a column
      // overlap by 50.
      rt->anchoredPosition({static_cast<float>((i % 3) * 340 - 340), static_cast<float>((i / 3) * 90 - 900)});
      panel->AddComponent<eng::Image>()->color = eng::Color(0.2f, 0.2f, 0.3f, 0.8f);
      eng::GameObject* bar = s.CreateGameObject("Bar", panel);
      bar->AddComponent<eng::RectTransform>()->sizeDelta = {300, 20};
      auto* img = bar->AddComponent<eng::Image>();
      img->type = eng::ImageType::Filled;
      // Even panels fill horizontally and odd ones radially, so both kinds of fill are part of the
      // cost.
      img->fillMethod = i % 2 ? eng::FillMethod::Radial360 : eng::FillMethod::Horizontal;
      img->fillAmount(0.6f);
      eng::GameObject* button = s.CreateGameObject("Button", panel);
      button->AddComponent<eng::RectTransform>()->sizeDelta = {120, 60};
      button->AddComponent<eng::Image>();
      button->AddComponent<eng::Button>();
      eng::GameObject* label = s.CreateGameObject("Label", button);
      label->AddComponent<eng::RectTransform>()->Stretch();
      auto* t = label->AddComponent<eng::Text>();
      // The labels mix Cyrillic, Latin and Chinese characters, so text layout has to handle more
      // than one script.
      t->text = i % 2 ? "Играть" : "Play 开始";
      t->fontSize = 30;
      eng::GameObject* count = s.CreateGameObject("Count", panel);
      count->AddComponent<eng::RectTransform>()->sizeDelta = {200, 50};
      auto* c = count->AddComponent<eng::Text>();
      c->fontSize = 36;
      counters.push_back(c);
    }
  }
};

void BM_LayoutAndDrawList(benchmark::State& state) {
  Screen screen;
  std::vector<eng::DrawBatch2D> out;
  int frame = 0;
  const bool changing = state.range(0) != 0;
  // With argument 0 this text stays for the whole run, which gives the cost of a screen where
  // nothing changes.
  for (auto* c : screen.counters) c->text = "1234";
  for (auto _ : state) {
    // With argument 1 all 60 counters get a new string each frame, from "0" up to "999" and round
    // again, so the number of digits varies too.
    if (changing)
      for (auto* c : screen.counters) c->text = std::to_string(frame % 1000);
    out.clear();
    screen.ui.Layout(&out, 1.0f / 60.0f);
    benchmark::DoNotOptimize(out.data());
    ++frame;
  }
  // The list is cleared at the start of a pass and not at its end, so it still holds the last
  // frame here and the totals are for a single frame.
  size_t verts = 0;
  for (auto& b : out) verts += b.vertices.size();
  // Written by hand from 60 panels of 5 elements; it has to follow any change to the loop in
  // Screen.
  state.counters["elements"] = 300;
  state.counters["batches"] = static_cast<double>(out.size());
  state.counters["vertices"] = static_cast<double>(verts);
}
BENCHMARK(BM_LayoutAndDrawList)->Arg(0)->Arg(1)->ArgName("textsChange")->Unit(benchmark::kMicrosecond);

void BM_LayoutForPointer(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    screen.ui.Layout();
    // The middle of the 540 by 960 screen, tested straight after a layout that is given no draw
    // list to fill.
    benchmark::DoNotOptimize(screen.ui.Raycast({270, 480}));
  }
}
BENCHMARK(BM_LayoutForPointer)->Unit(benchmark::kMicrosecond);

// Times the animation step alone: PostUpdate is called directly, without an engine frame around
// it.
void BM_Animators(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Engine engine;
  eng::AnimSystem anim(engine);
  eng::RegisterPlatformTypes();
  engine.RegisterScene(0, [] { return std::vector<std::unique_ptr<eng::GameObject>>{}; });
  engine.LoadSceneNow(0);
  std::vector<eng::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    eng::GameObject* g = engine.scene().CreateGameObject("A" + std::to_string(i));
    // Two of the curves below look for this object by the name "Child", so the names must stay the
    // same.
    engine.scene().CreateGameObject("Child", g);
    auto* a = g->AddComponent<eng::Animator>();
    eng::AnimatorState st;
    st.name = "Bob";
    // The curves span one unit of time, which steps of 1/60 use up in 60 iterations; looping keeps
    // the animators at work for the rest of the run.
    st.loop = true;
    st.clip.curves = {{"", eng::AnimProperty::PositionY, eng::Curve::Linear(0, 0, 1, 1)},
                      {"Child", eng::AnimProperty::RotationZ, eng::Curve::Linear(0, 0, 1, 360)},
                      {"Child", eng::AnimProperty::ScaleX, eng::Curve::Linear(0, 1, 1, 2)}};
    eng::AnimatorLayer layer;
    layer.states = {st};
    a->controller.layers = {layer};
    animators.push_back(a);
  }
  for (auto _ : state) anim.PostUpdate(1.0f / 60.0f);
  state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Animators)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
