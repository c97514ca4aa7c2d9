/*
 * Gives render tests a running engine with one empty scene, and shortcuts for filling it. SetUp
 * registers the platform types, creates the engine and loads scene 0, so the helpers work only
 * from then until TearDown destroys the engine. Make creates the object through the current scene,
 * and the camera and mesh helpers build on it.
 */
#pragma once
// A small engine with the render types registered, and helpers to build
// objects with components.
#include <gtest/gtest.h>

#include <memory>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"

namespace eng::test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformTypes();
    engine_ = std::make_unique<Engine>();
    engine_->RegisterScene(0, [] { return std::vector<std::unique_ptr<GameObject>>{}; });
    engine_->LoadSceneNow(0);
  }
  void TearDown() override { engine_.reset(); }

  Engine& engine() { return *engine_; }
  GameObject* Make(const char* name, vec3 position = vec3(0.0f)) {
    GameObject* g = engine_->scene().CreateGameObject(name);
    g->transform().position(position);
    return g;
  }
  // A camera at `eye` looking at `target`.
  Camera* MakeCamera(vec3 eye, vec3 target) {
    GameObject* g = Make("Camera", eye);
    // Only the direction target - eye counts, so the two points must differ.
    g->transform().rotation(LookRotation(target - eye));
    return g->AddComponent<Camera>();
  }
  MeshRenderer* MakeMesh(const char* kind, vec3 position, Color color,
                         ShaderKind shader = ShaderKind::Unlit) {
    GameObject* g = Make(kind, position);
    g->AddComponent<MeshFilter>()->mesh = MakePrimitiveMesh(kind);
    auto* r = g->AddComponent<MeshRenderer>();
    // A new material for each mesh, so changing the colour of one leaves the others as they were.
    auto m = std::make_shared<Material>();
    m->color = color;
    m->shader = shader;
    r->sharedMaterial(m);
    return r;
  }

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace eng::test
