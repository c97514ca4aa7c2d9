/*
 * Builds a small scene in code: shapes from primitive meshes, a particle system filled by hand, a
 * light and a camera pair. Builder collects every new object in a vector that owns it, and the raw
 * pointers it hands back serve to set that object up further. Materials are shared pointers, so
 * shapes given the same one share its look. At the end the whole vector passes to the caller;
 * nothing here registers or starts the objects.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/VirtualCamera.h"

namespace app {

using namespace eng;

namespace {
std::shared_ptr<Material> Mat(const char* name, Color c, ShaderKind s = ShaderKind::Lit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  m->shader = s;
  return m;
}

struct Builder {
  std::vector<std::unique_ptr<GameObject>> roots;
  GameObject* Add(const char* name, vec3 pos, vec3 scale = vec3(1.0f), vec3 euler = vec3(0.0f)) {
    // Growing the vector moves the unique_ptrs, not the objects, so pointers returned by earlier
    // calls stay valid.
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

std::vector<std::unique_ptr<GameObject>> BuildDemoKitchen(int batter) {
  Builder b;
  const auto wall = Mat("Wall", {0.98f, 0.86f, 0.78f});
  const auto tile = Mat("Tile", {0.62f, 0.86f, 0.90f});
  const auto wood = Mat("Table", {0.93f, 0.72f, 0.50f});
  const auto pan = Mat("Pan", {0.16f, 0.16f, 0.19f});
  const auto handle = Mat("Handle", {0.35f, 0.22f, 0.16f});

  // Room and table (the table top is at y = 0).
  b.Shape("Floor", "plane", Mat("Floor", {0.90f, 0.80f, 0.72f}), {0, -3, 2}, {30, 1, 30});
  b.Shape("BackWall", "quad", wall, {0, 2, 5.5f}, {30, 12, 1});
  // Three rows of nine tiles, 1.05 apart, set 0.05 in front of the wall's z of 5.5. An odd i + row
  // takes the shared tile material; a negative odd sum gives -1, which still counts as true. Each
  // light tile gets a material of its own.
  for (int row = 0; row < 3; ++row)
    for (int i = -4; i <= 4; ++i)
      b.Shape("Tile", "cube", (i + row) % 2 ? tile : Mat("TileLight", {0.80f, 0.94f, 0.96f}),
              {i * 1.05f, 0.55f + row * 1.05f, 5.45f}, {1.0f, 1.0f, 0.1f});
  b.Shape("TableTop", "cube", wood, {0, -0.15f, 0.5f}, {9, 0.3f, 10});

  // The pan: a dark dish with a slightly lighter cooking surface and a handle.
  b.Shape("Pan", "cylinder", pan, {0, 0.09f, 0}, {3.4f, 0.18f, 3.4f});
  // The surface lies 0.008 below the batter at 0.19, since layers at one height would flicker
  // against each other.
  b.Shape("PanSurface", "disc", Mat("PanSurface", {0.23f, 0.23f, 0.27f}), {0, 0.182f, 0}, {3.1f, 1, 3.1f});
  b.Shape("PanHandle", "capsule", handle, {0, 0.16f, -2.55f}, {0.3f, 0.6f, 0.3f}, {90, 0, 0});

  // A few coloured things around it.
  b.Shape("Orange", "sphere", Mat("Orange", {1.0f, 0.55f, 0.12f}), {-1.5f, 0.4f, 2.7f}, vec3(0.8f));
  b.Shape("Apple", "sphere", Mat("Apple", {0.92f, 0.18f, 0.22f}), {1.3f, 0.36f, 3.0f}, vec3(0.72f));
  b.Shape("Cup", "cylinder", Mat("Cup", {0.38f, 0.62f, 0.98f}), {2.05f, 0.5f, 1.9f}, {0.75f, 1.0f, 0.75f});
  b.Shape("Bowl", "torus", Mat("Bowl", {0.99f, 0.85f, 0.30f}), {-2.1f, 0.12f, 1.3f}, {1.2f, 1.6f, 1.2f});
  b.Shape("Butter", "cube", Mat("Butter", {1.0f, 0.95f, 0.60f}), {-0.1f, 0.15f, 3.9f}, {0.9f, 0.3f, 0.55f},
          {0, 20, 0});

  // Batter painted on the pan: a heart outline and rings filling it.
  GameObject* paint = b.Add("Batter", {0, 0.19f, 0});
  auto* ps = paint->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startLifetime = 0;
  ps->startSpeed = 0;
  // Keeps room for at least one particle when batter is zero or negative; the loop below then adds
  // none.
  ps->maxParticles = std::max(batter, 1);
  // The positions below already hold the world height 0.19. In local space the object's own 0.19
  // would be added again, giving 0.38.
  ps->simulationSpace = ParticleSimulationSpace::World;
  auto* pr = paint->AddComponent<ParticleSystemRenderer>();
  pr->renderMode = ParticleRenderMode::Flat;
  pr->sharedMaterial = Mat("Batter", Color::White(), ShaderKind::Particle);
  const Color colours[] = {{0.98f, 0.36f, 0.52f}, {1.0f, 0.86f, 0.42f}, {0.99f, 0.66f, 0.28f}};
  const int rings = 5;
  for (int i = 0; i < batter; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(batter);
    // Each fifth of the particles draws one ring, and the fraction left over becomes the angle of
    // a full turn. With batter = 3000, i = 1500 gives t * rings = 2.5, so ring 2, a = half a turn
    // and k = 0.6. The min keeps a product rounded up to 5 in the last ring.
    const int ring = std::min(static_cast<int>(t * rings), rings - 1);
    const float a = (t * rings - static_cast<float>(ring)) * 6.2831853f;
    const float k = 1.0f - static_cast<float>(ring) / rings;
    const float x = 16 * std::pow(std::sin(a), 3.0f);
    const float z = 13 * std::cos(a) - 5 * std::cos(2 * a) - 2 * std::cos(3 * a) - std::cos(4 * a);
    Particle p;
    p.startLifetime = p.remainingLifetime = 0;
    p.startSize = 0.2f;
    // The heart curve's z runs from -17 at the tip to about 12, so adding 2.5 centres it before
    // scaling and the inner rings shrink towards the pan's middle. The outer tip lands at (-17 +
    // 2.5) * 0.072 = -1.044.
    p.position = vec3(-x * 0.072f * k, 0.19f, (z + 2.5f) * 0.072f * k);
    // The outline alone takes the first colour; rings 1 to 4 alternate between indices 2 and 1.
    p.startColor = colours[ring == 0 ? 0 : 1 + ring % 2];
    ps->Append(p);
  }

  // Light and cameras.
  // From the upper left behind the viewer: the wall is lit, shadows fall to the right.
  GameObject* sun = b.Add("Sun", {0, 5, 0});
  sun->transform().localRotation(LookRotation(vec3(0.6f, -1, 0.3f)));
  sun->AddComponent<Light>();
  // Shares its position and field of view with PanView below, so change both together. Only
  // PanView is given a rotation.
  GameObject* cam = b.Add("Main Camera", {0, 7.5f, -5.2f});
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 42;
  c->backgroundColor = {0.98f, 0.86f, 0.78f, 1};
  cam->AddComponent<CameraBrain>();
  const vec3 eye(0, 7.5f, -5.2f);
  GameObject* view = b.Add("PanView", eye);
  // LookRotation takes a direction, hence target minus eye: (0, -7.5, 6.5), about 49 degrees
  // downwards.
  view->transform().localRotation(LookRotation(vec3(0, 0, 1.3f) - eye));
  auto* v = view->AddComponent<VirtualCamera>();
  v->fieldOfView = 42;
  v->priority = 10;
  // A member of a local is not moved implicitly on return, and a vector of unique_ptr cannot be
  // copied, so the move is required.
  return std::move(b.roots);
}

}  // namespace app
