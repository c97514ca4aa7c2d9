#pragma once
// The real camera and the scene's directional light.
//
// A camera looks along its object's forward (+Z) with its up (+Y), and its
// local +X is the right of the picture, as in the editor the content comes
// from: camera space is +X right, +Y up, +Z forward. So a camera looking
// along world +Z shows world +X on the right. Screen points are pixels of
// its target (the window, or targetTexture), origin at the bottom-left, y up.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

namespace eng {

struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0, 0, 1};  // unit length
  vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags : int { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.53f, 0.78f, 0.93f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  float depth = 0;                         // cameras draw in increasing depth
  LayerMask cullingMask;                   // layers drawn
  std::shared_ptr<Texture> targetTexture;  // null: the screen

  // Width over height of the target unless set explicitly.
  float aspect() const;
  void aspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0; }
  vec2 pixelSize() const;
  int pixelWidth() const { return static_cast<int>(pixelSize().x); }
  int pixelHeight() const { return static_cast<int>(pixelSize().y); }

  mat4 worldToCameraMatrix() const;  // into camera space (+Z forward)
  mat4 projectionMatrix() const;     // camera space to GL clip space

  Ray ScreenPointToRay(vec2 pixels) const;
  Ray ViewportPointToRay(vec2 viewport) const;  // 0..1 both ways
  // x, y in pixels; z the distance in front of the camera (negative: behind).
  vec3 WorldToScreenPoint(const vec3& world) const;
  vec3 WorldToViewportPoint(const vec3& world) const;
  vec3 ScreenToWorldPoint(const vec3& screen) const;  // z: distance in front

  // Draws this camera into its target at once (snapshots of a render target).
  void Render();

  // The first active camera tagged "MainCamera", else the first active one
  // that draws to the screen.
  static Camera* main();
  // Every live camera, in creation order.
  static const std::vector<Camera*>& all();

  static void Register(TypeRegistry& r);

 private:
  float aspectOverride_ = 0;
};

// The one directional light: shines along its object's forward.
class Light : public Component {
 public:
  Light();
  ~Light() override;

  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 0.75f;
  Color ambientSkyColor{0.60f, 0.62f, 0.68f, 1};
  Color ambientGroundColor{0.40f, 0.36f, 0.33f, 1};
  bool shadows = true;
  float shadowStrength = 0.55f;  // 0 none, 1 black

  vec3 direction() const { return transform().forward(); }
  // The first active light of the current scene; null when there is none.
  static Light* main();

  static void Register(TypeRegistry& r);
};

}  // namespace eng
