/*
 * Converts points and rays between world, viewport and pixel space, and picks the main camera and
 * light. Cameras and lights join a static list on construction and leave it on destruction; the
 * main lookups walk these in order and skip whatever is not active in the current scene. The
 * conversions build on the view and projection matrices, which are computed anew on each call, so
 * changes to the transform, lens or target size show at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace eng {

namespace {
std::vector<Camera*>& Cameras() {
  // Made on first use, so even a camera constructed during static initialisation finds the list
  // ready.
  static std::vector<Camera*> v;
  return v;
}
std::vector<Light*>& Lights() {
  static std::vector<Light*> v;
  return v;
}
template <class T>
void Erase(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
bool InCurrentScene(const Component* c) {
  return Engine::HasCurrent() && c->scene() == &Engine::Current().scene() && c->isActiveAndEnabled();
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { Erase(Cameras(), this); }
const std::vector<Camera*>& Camera::all() { return Cameras(); }

// A tagged camera wins at once, even one that draws to a texture. Otherwise the first active
// camera without a target texture is taken, or null if there is none.
Camera* Camera::main() {
  Camera* fallback = nullptr;
  for (Camera* c : Cameras()) {
    if (!InCurrentScene(c)) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!fallback && !c->targetTexture) fallback = c;
  }
  return fallback;
}

vec2 Camera::pixelSize() const {
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  if (Engine::HasCurrent()) return Engine::Current().input().screenSize();
  // With neither texture nor engine, a fixed portrait size keeps the aspect usable: 540 / 960 =
  // 0.5625.
  return {540, 960};
}

float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  const vec2 s = pixelSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation alone, so the object's scale never distorts the view.
  return glm::inverse(glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
}

mat4 Camera::projectionMatrix() const {
  // Left-handed, looking along +z, with clip depth from -1 to 1; ViewportPointToRay relies on that
  // range. The field of view is vertical and in degrees.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ViewportPointToRay(vec2 v) const {
  const mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // Maps 0..1 to -1..1, so 0.5 becomes 0 and 0.25 becomes -0.5.
  const vec2 ndc = v * 2.0f - 1.0f;
  vec4 a = inv * vec4(ndc, -1, 1), b = inv * vec4(ndc, 1, 1);
  // Unprojecting a perspective matrix leaves w other than 1, so both points must be divided by it
  // before they are subtracted.
  const vec3 nearP = vec3(a) / a.w, farP = vec3(b) / b.w;
  // Starts on the near plane, as a finger ray into the scene should.
  return {nearP, glm::normalize(farP - nearP)};
}

Ray Camera::ScreenPointToRay(vec2 pixels) const {
  const vec2 s = pixelSize();
  // An axis without size falls back to the middle of the view rather than dividing by zero.
  return ViewportPointToRay({s.x > 0 ? pixels.x / s.x : 0.5f, s.y > 0 ? pixels.y / s.y : 0.5f});
}

vec3 Camera::WorldToViewportPoint(const vec3& w) const {
  const vec4 view = worldToCameraMatrix() * vec4(w, 1);
  const vec4 clip = projectionMatrix() * view;
  // w is the depth in view space and reaches zero in the camera's own plane; the tiny value avoids
  // that division. Behind the camera w is negative and x and y come out mirrored, so callers
  // should check that the returned z is positive.
  const float wdiv = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const vec2 ndc = vec2(clip) / wdiv;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

vec3 Camera::WorldToScreenPoint(const vec3& w) const {
  const vec3 v = WorldToViewportPoint(w);
  const vec2 s = pixelSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

vec3 Camera::ScreenToWorldPoint(const vec3& screen) const {
  const Ray r = ScreenPointToRay(vec2(screen));
  // The ray's length per unit of depth along the view axis.
  const float along = glm::dot(r.direction, transform().forward());
  const vec3 eye = transform().position();
  // screen.z is depth along the view axis, not distance along the ray. For a ray 60 degrees off
  // the axis, along is 0.5, so a depth of 10 needs 20 units. Measured from the eye, not from the
  // ray's start on the near plane, to match the z of WorldToScreenPoint.
  return eye + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

void Camera::Render() {
  // Without an active renderer the call does nothing.
  if (Renderer* r = Renderer::Active()) r->RenderCamera(*this);
}

void Camera::Register(TypeRegistry& r) {
  r.Enum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", 0}, {"DepthOnly", 1}, {"Nothing", 2}});
  r.Component<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("clearFlags", &Camera::clearFlags)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("targetTexture", &Camera::targetTexture)
      .method("Render", &Camera::Render)
      .method("ResetAspect", &Camera::ResetAspect);
}

Light::Light() { Lights().push_back(this); }
Light::~Light() { Erase(Lights(), this); }

// Among several active lights the one constructed first wins; null when there is none.
Light* Light::main() {
  for (Light* l : Lights())
    if (InCurrentScene(l)) return l;
  return nullptr;
}

void Light::Register(TypeRegistry& r) {
  r.Component<Light>("Light")
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("ambientSkyColor", &Light::ambientSkyColor)
      .field("ambientGroundColor", &Light::ambientGroundColor)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace eng
