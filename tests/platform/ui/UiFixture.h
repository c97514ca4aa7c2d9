#pragma once
// A headless engine with the interface system and helpers that build
// elements in code the way content builds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace eng::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    RegisterPlatformTypes();
    engine.input().screenSize({540, 960});
    engine.RegisterScene(0, [] { return std::vector<std::unique_ptr<GameObject>>{}; });
    engine.LoadSceneNow(0);
  }

  Scene& scene() { return engine.scene(); }

  GameObject* MakeCanvas(const std::string& name, int order = 0) {
    GameObject* g = scene().CreateGameObject(name);
    g->AddComponent<RectTransform>();
    g->AddComponent<Canvas>()->sortingOrder = order;
    return g;
  }

  // An element anchored at one point of its parent (or stretched when the
  // anchors differ), in canvas units.
  GameObject* MakeRect(const std::string& name, GameObject* parent, vec2 pos, vec2 size,
                       vec2 anchorMin = vec2(0.5f), vec2 anchorMax = vec2(0.5f), vec2 pivot = vec2(0.5f)) {
    GameObject* g = scene().CreateGameObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition(pos);
    return g;
  }

  Image* MakeImage(const std::string& name, GameObject* parent, vec2 pos, vec2 size,
                   Color c = Color::White()) {
    GameObject* g = MakeRect(name, parent, pos, size);
    Image* img = g->AddComponent<Image>();
    img->color = c;
    return img;
  }

  // Canvas units (1080 x 1920 reference, origin at the centre) to window pixels of 540 x 960.
  static vec2 Px(vec2 canvasUnits) { return canvasUnits * 0.5f + vec2(270, 480); }

  void Frame() { engine.Frame(1.0f / 60.0f); }
  void Queue(InputEvent::Type type, vec2 px) {
    InputEvent e;
    e.type = type;
    e.position = px;
    engine.input().Queue(e);
  }
  void Tap(vec2 px) {
    Queue(InputEvent::Type::PointerDown, px);
    Queue(InputEvent::Type::PointerUp, px);
    Frame();
  }
  void PointerDown(vec2 px) {
    Queue(InputEvent::Type::PointerDown, px);
    Frame();
  }
  void PointerMove(vec2 px) {
    Queue(InputEvent::Type::PointerMove, px);
    Frame();
  }
  void PointerUp(vec2 px) {
    Queue(InputEvent::Type::PointerUp, px);
    Frame();
  }
  void PressPath(const std::string& path) {
    InputEvent e;
    e.type = InputEvent::Type::Press;
    e.path = path;
    engine.input().Queue(e);
    Frame();
  }

  Engine engine;
  UiSystem ui{engine};
};

}  // namespace eng::test
