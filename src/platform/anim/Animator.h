#pragma once
// Animation state machines set in content. A controller has parameters
// (triggers and bools) and layers of states; each state plays a clip at a
// speed, once or looping; transitions leave a state (or any state) when
// their conditions hold, or at the end of its clip. Clips move, turn and
// scale objects under the animator by path and switch them on and off, and
// fire events: a method name at a time, called on every component of the
// animator's object that has it, once each time play passes that time.
// An object that is switched off is moved again once it is back on, before
// anything lays it out or draws it (a clip that switches objects, or turns
// one about fewer than three axes, keeps posing it all along).
//
// Clip times are seconds; a normalised time is the time over the clip
// length (1 is the end of the first pass). In content:
//
//   {"type": "Animator", "controller": {
//     "parameters": [{"name": "Flip", "type": "Trigger"}],
//     "layers": [{"defaultState": "Idle", "states": [
//       {"name": "Idle", "loop": true, "clip": {"length": 1}},
//       {"name": "Flip", "clip": {"curves": [{"path": "Model", "property": "localEulerAngles.x",
//                                             "curve": ...}],
//                                 "events": [{"time": 0.8, "method": "OnPankakeFlippedInvoker"}]},
//        "transitions": [{"to": "Idle", "hasExitTime": true}]}],
//       "anyStateTransitions": [{"to": "Flip", "conditions": [{"parameter": "Flip"}]}]}]}}
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"

namespace eng {

class TypeRegistry;

enum class AnimProperty : int {
  PositionX = 0,
  PositionY,
  PositionZ,  // local position
  RotationX,
  RotationY,
  RotationZ,  // local rotation, Euler degrees
  ScaleX,
  ScaleY,
  ScaleZ,  // local scale
  Active   // active flag: on above 0.5
};

struct AnimCurve {
  std::string path;  // below the animator's object, "A/B"; empty: the object itself
  AnimProperty property = AnimProperty::PositionX;
  Curve curve;
};

enum class AnimEventArg : int { None = 0, Bool, Int, Float, String };

struct AnimEvent {
  float time = 0;
  std::string method;
  AnimEventArg argument = AnimEventArg::None;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // 0: up to the last key or event
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;
  float Length() const;
};

enum class AnimParamType : int { Trigger = 0, Bool = 1 };

struct AnimatorParameter {
  std::string name;
  AnimParamType type = AnimParamType::Trigger;
  bool defaultBool = false;
};

enum class AnimConditionMode : int { If = 0, IfNot = 1 };  // If: bool true or trigger set

struct AnimatorCondition {
  std::string parameter;
  AnimConditionMode mode = AnimConditionMode::If;
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;          // also wait for the clip to reach exitTime
  float exitTime = 1;                // normalised
  bool canTransitionToSelf = false;  // from any state
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
  bool loop = false;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
};

class Animator : public Component {
 public:
  AnimatorController controller;
  float speed = 1;
  bool unscaledTime = false;  // runs on while the game's time is frozen

  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Plays a state. Without a time, a state that is already playing goes on;
  // with one, the state jumps there (scrubbing forward fires the events in
  // between). Layer -1: the first layer that has the state.
  void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
  void PlayState(const std::string& state) { Play(state); }

  bool IsInState(std::string_view state, int layer = 0) const;
  std::string currentStateName(int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  // Advances by dt and applies the pose; the animation system calls it.
  void Evaluate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;

  static void Register(TypeRegistry& r);
  // Enabled animators in enabling order (all scenes).
  static const std::vector<Animator*>& Enabled();

 private:
  struct Target {
    Ref<GameObject> object;
    unsigned mask = 0;  // animated properties
    // While the layer holds its end pose: the transform's version and the
    // active flag as the pose left them.
    uint64_t heldVersion = 0;
    bool heldActive = false;
  };
  struct LayerRun {
    int state = -1;
    float time = 0;  // seconds in the state, not wrapped
    bool jumped = false;
    float jumpFrom = 0;
    bool jumpInclusive = false;
    unsigned serial = 0;  // counts entries, so events notice a state change
    std::vector<Target> targets;
    std::vector<int> bindingTarget;  // per curve of the clip: index into targets, -1 none
    // Per condition of the layer's any-state transitions, then of the state's
    // own, in order: the parameter it reads (-1 none), found once per entry.
    std::vector<int> conditionParams;
    // A finished clip that does not loop poses the same every frame: once a
    // pose changed nothing, it is not worked out again while every target
    // stands as it left it. Dropped on entering a state or leaving the end.
    bool held = false;
  };
  int FindParam(std::string_view name, AnimParamType type, bool warn) const;
  // A condition's parameter: the bool of that name, else the trigger.
  int FindCondition(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;
  void EnsureRun() {
    // Code may fill the controller after the animator was added.
    if (run_.size() != controller.layers.size() || values_.size() != controller.parameters.size()) ResetRun();
  }
  void ResetRun();
  void Enter(int layer, int state, float time);
  // `params`: the transition's entries in the layer's conditionParams.
  bool Holds(const AnimatorTransition& t, const int* params, float prevNorm, float norm, bool loop) const;
  void Consume(const AnimatorTransition& t);
  void FireEvents(int layer, float from, float to, bool inclusive);
  void ApplyPose(int layer);
  bool HeldPoseStands(const LayerRun& r) const;
  float Norm(const AnimatorState& s, float time) const;
  const AnimatorState* StateOf(int layer) const;

  struct Pose {
    vec3 pos{0.0f}, rot{0.0f}, scale{1.0f};
    int active = -1;
    bool off = false;  // left alone this frame: switched off, posed when back on
  };
  std::vector<LayerRun> run_;
  std::vector<Pose> poses_;   // ApplyPose's, kept so a frame allocates nothing
  std::vector<bool> values_;  // per parameter: bool value or trigger set
  mutable std::vector<std::string> warned_;
};

// Registers the animator, its records and enums.
void RegisterAnimTypes();

}  // namespace eng
