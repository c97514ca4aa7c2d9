/*
 * Builds a small fixed kitchen scene entirely in code: room, table, pan, props, a heart of paint
 * particles, one light and the cameras. Builder gathers the root objects while the one public
 * function fills in their components, and the finished list is handed to the caller, who then owns
 * the whole scene.
 */
#include "DemoScene.h"

#include <cmath>

#include "Camera.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "ParticleSystem.h"
#include "Primitives.h"
#include "VirtualCamera.h"

namespace eng {

namespace {
std::shared_ptr<Material> Mat(const char* name, Color c, ShaderKind s = ShaderKind::Lit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  m->shader = s;
  return m;
}

// Owns the objects while the scene is being put together. The raw pointers handed out stay good as
// `roots` grows, because growing moves the unique_ptrs and not the objects they hold.
struct Builder {
  std::vector<std::unique_ptr<GameObject>> roots;
  GameObject* Add(const char* name, vec3 pos, vec3 scale = vec3(1.0f), vec3 euler = vec3(0.0f)) {
    roots.push_back(std::make_unique<GameObject>(name));
    GameObject* g = roots.back().get();
    g->transform().localPosition(pos);
    g->transform().localScale(scale);
    g->transform().localEulerAngles(euler);
    return g;
  }
  GameObject* Shape(const char* name, const char* kind, std::shared_ptr<Material> m, vec3 pos, vec3 scale,
                    vec3 euler = vec3(0.0f)) {
    GameObject* g = Add(name, pos, scale, euler);
    g->AddComponent<MeshFilter>()->mesh = MakePrimitiveMesh(kind);
    g->AddComponent<MeshRenderer>()->sharedMaterial(std::move(m));
    return g;
  }
};
}  // namespace

// `batter` is the number of paint particles. Zero or less skips the paint loop, yet the system and
// its renderer are still created.
std::vector<std::unique_ptr<GameObject>> BuildDemoKitchen(int batter) {
  Builder b;
  const auto wall = Mat("Wall", {0.98f, 0.86f, 0.78f});
  const auto tile = Mat("Tile", {0.62f, 0.86f, 0.90f});
  const auto wood = Mat("Table", {0.93f, 0.72f, 0.50f});
  const auto pan = Mat("Pan", {0.16f, 0.16f, 0.19f});
  const auto handle = Mat("Handle", {0.35f, 0.22f, 0.16f});

  // Room and table (the table top is at y = 0).
  b.Shape("Floor", "plane", Mat("Floor", {0.90f, 0.80f, 0.72f}), {0, -3, 2}, {30, 1, 30});
  b.Shape("BackWall", "quad", wall, {0, 2, 7}, {30, 12, 1}, {0, 180, 0});
  for (int i = -4; i <= 4; ++i)
    b.Shape("Tile", "cube", tile, {i * 1.1f, 0.9f, 6.9f}, {1.0f, 1.0f, 0.1f});
  b.Shape("TableTop", "cube", wood, {0, -0.15f, 1.5f}, {9, 0.3f, 7});

  // The pan: a dark disc with a rim and a handle.
  b.Shape("PanBase", "cylinder", pan, {0, 0.05f, 0}, {2.6f, 0.1f, 2.6f});
  b.Shape("PanRim", "torus", pan, {0, 0.14f, 0}, {2.75f, 1.2f, 2.75f});
  b.Shape("PanHandle", "cylinder", handle, {0, 0.2f, -2.2f}, {0.22f, 1.6f, 0.22f}, {80, 0, 0});

  // A few coloured things around it.
  b.Shape("Orange", "sphere", Mat("Orange", {1.0f, 0.55f, 0.12f}), {-2.3f, 0.35f, 1.6f}, vec3(0.7f));
  b.Shape("Apple", "sphere", Mat("Apple", {0.92f, 0.18f, 0.22f}), {2.4f, 0.32f, 1.9f}, vec3(0.64f));
  b.Shape("Cup", "cylinder", Mat("Cup", {0.38f, 0.62f, 0.98f}), {2.3f, 0.45f, 0.2f}, {0.7f, 0.9f, 0.7f});
  b.Shape("Bowl", "torus", Mat("Bowl", {0.99f, 0.85f, 0.30f}), {-2.2f, 0.1f, -0.6f}, {1.3f, 1.6f, 1.3f});
  b.Shape("Butter", "cube", Mat("Butter", {1.0f, 0.95f, 0.60f}), {1.6f, 0.15f, 3.2f}, {0.8f, 0.3f, 0.5f},
          {0, 20, 0});

  // Batter painted on the pan: a heart outline and a filled centre.
  GameObject* paint = b.Add("Batter", {0, 0.1f, 0});
  auto* ps = paint->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startLifetime = 0;
  ps->startSpeed = 0;
  // Keeps the cap at one or more even when no paint is asked for.
  ps->maxParticles = std::max(batter, 1);
  ps->simulationSpace = ParticleSimulationSpace::World;
  auto* pr = paint->AddComponent<ParticleSystemRenderer>();
  pr->renderMode = ParticleRenderMode::Flat;
  pr->sharedMaterial = Mat("Batter", Color::White(), ShaderKind::Particle);
  const Color colours[] = {{0.98f, 0.36f, 0.52f}, {1.0f, 0.88f, 0.45f}, {0.99f, 0.68f, 0.30f}};
  for (int i = 0; i < batter; ++i) {
    // Runs from 0 up to just under 1, seven turns of the curve in all. With batter = 700 each ring
    // gets 100 points; i = 350 gives t = 0.5, floor(3.5) = 3 and ring = 1 - 3/7 = 0.57.
    const float t = static_cast<float>(i) / static_cast<float>(batter);
    Particle p;
    p.startLifetime = p.remainingLifetime = 0;
    p.startSize = 0.13f;
    // Heart curve, scaled to the pan; inner rings fill it.
    const float a = t * 6.2831853f * 7.0f, ring = 1.0f - std::floor(t * 7.0f) / 7.0f;
    const float x = 16 * std::pow(std::sin(a), 3.0f);
    const float z = 13 * std::cos(a) - 5 * std::cos(2 * a) - 2 * std::cos(3 * a) - std::cos(4 * a);
    // Positions are in world space, so the object's own height is not added and 0.1 is put in
    // here. The outer ring ends up at y = 0.1055 and inner ones slightly lower. The heart's tip
    // points to -z, towards the camera.
    p.position = vec3(-x, 0.1f, z + 2.0f) * (0.055f * ring) + vec3(0, 0.1f, 0);
    // Ring 1 takes the first colour, 6/7 to 4/7 the second, 3/7 to 1/7 the third.
    p.startColor = ring > 0.99f ? colours[0] : ring > 0.5f ? colours[1] : colours[2];
    ps->particles().push_back(p);
  }

  // Light and cameras.
  GameObject* sun = b.Add("Sun", {0, 5, 0}, vec3(1.0f), {55, 20, 0});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.55f;
  GameObject* cam = b.Add("Main Camera", {0, 6, -4.2f});
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 50;
  c->backgroundColor = {0.98f, 0.86f, 0.78f, 1};
  cam->AddComponent<CameraBrain>();
  GameObject* view = b.Add("PanView", {0, 6.2f, -4.0f});
  // Target minus position: the view looks forward and about 54 degrees down.
  view->transform().localRotation(LookRotation(vec3(0, -0.1f, 0.6f) - vec3(0, 6.2f, -4.0f)));
  auto* v = view->AddComponent<VirtualCamera>();
  v->fieldOfView = 50;
  v->priority = 10;
  // The move has to be spelled out: `roots` is a member, not a local, and a vector of unique_ptr
  // cannot be copied.
  return std::move(b.roots);
}

}  // namespace eng
