#pragma once
// Virtual cameras and the brain that lets the best of them drive the real
// camera. The active virtual camera with the highest priority wins; among
// equals the one most recently enabled or given a priority wins. When the
// winner changes, the real camera moves to it with an ease-in-out blend over
// the new winner's blendTime.
#include <cstdint>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace eng {

struct CameraPose {
  vec3 position{0.0f};
  quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};

class VirtualCamera : public Component {
 public:
  int priority = 10;
  float fieldOfView = 60;
  // Optional: stand at follow's position plus followOffset (world), and aim at lookAt.
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  vec3 followOffset{0.0f};
  float blendTime = 1.0f;  // seconds of the move when this camera takes over; 0 cuts

  VirtualCamera();
  ~VirtualCamera() override;
  // Every live virtual camera, in creation order: the brains pick from this
  // instead of walking the scene each frame.
  static const std::vector<VirtualCamera*>& all();

  int Priority() const { return priority; }
  // Setting a priority counts as raising the camera, even to the same value.
  void Priority(int p);

  // Where this camera wants the real camera to be now.
  CameraPose State() const;

  void OnEnable() override;

  // Order among equal priorities: larger is more recent.
  uint64_t stamp() const { return stamp_; }
  static void Register(TypeRegistry& r);

 private:
  friend class CameraBrain;
  void Touch();
  uint64_t stamp_ = 0;
  int seenPriority_ = 0;
};

// Sits on the real camera; the renderer steps it after the late ticks.
class CameraBrain : public Component {
 public:
  CameraBrain();
  ~CameraBrain() override;
  static const std::vector<CameraBrain*>& all();  // every live brain, in creation order

  VirtualCamera* activeVirtualCamera() const { return active_.get(); }
  bool isBlending() const { return blending_; }
  float blendProgress() const { return blending_ ? blendT_ : 1.0f; }  // linear 0..1

  // Picks the winner and moves the camera; dt in game seconds.
  void Step(float dt);

  static void Register(TypeRegistry& r);

 private:
  CameraPose CurrentPose() const;
  void Apply(const CameraPose& p);

  Ref<VirtualCamera> active_;
  bool blending_ = false;
  bool hadCamera_ = false;  // the first winner is a cut, later ones blend
  float blendT_ = 0, blendDuration_ = 0;
  CameraPose from_;
};

// Steps every active brain of `scene` (the renderer calls this).
void StepCameraBrains(Scene& scene, float dt);

}  // namespace eng
