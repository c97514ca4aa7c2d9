#pragma once
// The engine: clocks, input, the scene, delayed calls, sequences, tweens,
// randomness, the store, and the frame loop that drives them.
//
// One frame, in order: read input; fixed steps (0.02 s of game time each, as
// many as the accumulated time asks, at most 5), each followed by the physics
// step and its callbacks; frame ticks; sequences waiting for a frame, seconds
// or a condition; due delayed calls; tweens; animation; late frame ticks;
// rendering; sequences waiting for the end of the frame; deferred
// destruction; a requested scene load.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"

namespace eng {

class Audio;
class Input;
class KeyValueStore;

// A subsystem (physics, renderer, interface, animation) hooked into the loop.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}              // after input is read
  virtual void FixedStep(float /*dt*/) {}   // after each round of fixed ticks
  virtual void PreUpdate() {}               // before frame ticks (pointer dispatch)
  virtual void PostUpdate(float /*dt*/) {}  // after tweens, before late ticks (animation)
  virtual void LateFrame(float /*dt*/) {}   // after late ticks (particles, layout)
  virtual void Render() {}
  virtual void SceneUnloading() {}  // before a reload destroys the scene
  virtual void SceneLoaded() {}     // after the new scene's objects exist, before creation steps
};

using SceneBuilder = std::function<std::vector<std::unique_ptr<GameObject>>()>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that game code talks to (the most recently created one).
  // Inline: asked before nearly every query and timer read.
  static Engine& Current() {
    if (!current_) NoEngine();
    return *current_;
  }
  static bool HasCurrent() { return current_ != nullptr; }

  Time& time() { return time_; }
  Input& input() { return *input_; }
  Scene& scene() { return *scene_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  Random& random() { return random_; }
  // The persistent store; an in-memory one until the app opens a file.
  KeyValueStore& store();
  void SetStore(std::unique_ptr<KeyValueStore> store);
  // The sound service; silent (no device) until the app opens one.
  Audio& audio();

  void AddSystem(EngineSystem* s);
  void RemoveSystem(EngineSystem* s);
  // Adds a system that the engine owns and frees after its scene, so that
  // components can still reach it while they are being freed.
  EngineSystem* AdoptSystem(std::unique_ptr<EngineSystem> s);

  void RegisterScene(int index, SceneBuilder builder);
  // Loads at once (start-up, tests).
  bool LoadSceneNow(int index);
  // Asks for a load at the end of the current frame.
  void LoadScene(int index) { pendingLoad_ = index; }
  int sceneIndex() const { return sceneIndex_; }
  int sceneLoads() const { return sceneLoads_; }

  // One frame: `deltaTime` is unscaled game-clock time, `realDelta` wall time.
  void Frame(float deltaTime, double realDelta);
  void Frame(float deltaTime) { Frame(deltaTime, deltaTime); }

  void ApplicationFocus(bool focus) { scene_->BroadcastFocus(focus); }
  void ApplicationPause(bool pause) { scene_->BroadcastPause(pause); }
  void ApplicationQuit();
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  Time time_;
  std::unique_ptr<Input> input_;
  Scheduler scheduler_{time_};
  Tweens tweens_;
  Random random_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Scene> scene_;
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
  std::vector<std::pair<int, SceneBuilder>> scenes_;
  double fixedAccumulator_ = 0;
  int pendingLoad_ = -1;
  int sceneIndex_ = -1;
  int sceneLoads_ = 0;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  Engine* previous_ = nullptr;
  static inline Engine* current_ = nullptr;
  [[noreturn]] static void NoEngine();
};

// Shorthands for game code.
inline Time& GameTime() { return Engine::Current().time(); }
inline Scene& CurrentScene() { return Engine::Current().scene(); }

}  // namespace eng
