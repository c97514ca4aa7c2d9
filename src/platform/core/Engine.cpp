/*
 * Runs the frame loop and owns what it drives. Frame advances the clocks, then passes control
 * between the scene, the scheduler, the tweens and the hooks of the registered systems, in a fixed
 * order. systems_ holds plain pointers in call order, while ownedSystems_ keeps alive those the
 * engine adopted. The store and the sound service are created on first use. A scene load requested
 * during a frame waits until that frame's work is finished.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/KeyValueStore.h"

namespace eng {

namespace {
constexpr int kMaxFixedSteps = 5;
}  // namespace

Engine::Engine() : input_(std::make_unique<Input>()), scene_(std::make_unique<Scene>(*this)) {
  // Remembers the engine that was current, so that the destructor can make it current again.
  previous_ = current_;
  current_ = this;
}

Engine::~Engine() {
  // Sequences hold frames that may point into components: free them first.
  scheduler_.Clear();
  tweens_.Clear();
  scene_.reset();
  // Owned systems last, newest first: the components freed above may call them.
  while (!ownedSystems_.empty()) {
    // Unhooked before it is freed, so systems_ never holds a pointer to a destroyed owned system.
    RemoveSystem(ownedSystems_.back().get());
    ownedSystems_.pop_back();
  }
  if (current_ == this) current_ = previous_;
}

void Engine::NoEngine() {
  Log::Error("no engine is running");
  std::abort();
}

KeyValueStore& Engine::store() {
  if (!store_) {
    store_ = std::make_unique<KeyValueStore>();
    store_->Open(":memory:");
  }
  return *store_;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

Audio& Engine::audio() {
  if (!audio_) {
    audio_ = std::make_unique<Audio>();
    // The clock pointer stays valid because time_ is declared before audio_ and so is destroyed
    // after it.
    audio_->clock(&time_);
  }
  return *audio_;
}

void Engine::AddSystem(EngineSystem* s) {
  // A system added twice is still hooked once, so it gets one call per phase.
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void Engine::RemoveSystem(EngineSystem* s) { std::erase(systems_, s); }

EngineSystem* Engine::AdoptSystem(std::unique_ptr<EngineSystem> s) {
  EngineSystem* raw = s.get();
  ownedSystems_.push_back(std::move(s));
  AddSystem(raw);
  return raw;
}

void Engine::RegisterScene(int index, SceneBuilder builder) {
  for (auto& [i, b] : scenes_)
    if (i == index) {
      // Registering an index again replaces its builder, so each index has one entry.
      b = std::move(builder);
      return;
    }
  scenes_.emplace_back(index, std::move(builder));
}

bool Engine::LoadSceneNow(int index) {
  SceneBuilder* builder = nullptr;
  for (auto& [i, b] : scenes_)
    if (i == index) builder = &b;
  if (!builder) {
    Log::Error("LoadScene: no scene with index " + std::to_string(index));
    return false;
  }
  // An unknown index has already returned, so a failed lookup leaves the current scene untouched.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading();
  scene_->Unload();
  tweens_.Clear();
  std::vector<std::unique_ptr<GameObject>> roots = (*builder)();
  std::vector<GameObject*> attached;
  attached.reserve(roots.size());
  // All roots are attached before SceneLoaded and Activate run, so both work on the complete set.
  for (auto& r : roots) attached.push_back(scene_->Attach(std::move(r)));
  sceneIndex_ = index;
  ++sceneLoads_;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoaded();
  scene_->Activate(attached);
  return true;
}

// Systems are walked by index: a hook may add one (a collider enabled by a
// button's binding creates the physics world).
void Engine::Frame(float dt, double realDt) {
  if (dt < 0) dt = 0;
  time_.unscaledDeltaTime_ = dt;
  // At time scale 0 the scaled clock and the fixed steps stand still, while unscaled time and
  // frame ticks go on.
  time_.deltaTime_ = dt * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  time_.unscaledTime_ += dt;
  time_.realtime_ += realDt;
  ++time_.frameCount_;

  input_->BeginFrame();
  for (const InputEvent& e : input_->appEvents()) {
    if (e.type == InputEvent::Type::Focus) ApplicationFocus(e.flag);
    if (e.type == InputEvent::Type::Pause) ApplicationPause(e.flag);
    if (e.type == InputEvent::Type::Quit) Quit();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
  scene_->RunPendingStarts();

  fixedAccumulator_ += time_.deltaTime_;
  const double step = time_.fixedDeltaTime_;
  int steps = 0;
  // The 1e-7 tolerance lets a step run when rounding leaves the accumulator just short of it. A
  // step of zero or less runs no fixed ticks.
  while (step > 0 && fixedAccumulator_ + 1e-7 >= step && steps < kMaxFixedSteps) {
    fixedAccumulator_ -= step;
    ++steps;
    time_.fixedTime_ += step;
    time_.inFixed_ = true;
    scene_->RunFixedUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(time_.fixedDeltaTime_);
    time_.inFixed_ = false;
    scene_->RunPendingStarts();
  }
  // With a step of 0.02, a 0.2 s frame runs 5 steps and drops the other 0.1 s, so a slow frame
  // does not burden the next ones. A remainder below one step is kept.
  if (steps == kMaxFixedSteps && fixedAccumulator_ > step) fixedAccumulator_ = 0;  // drop a backlog

  scene_->RunPendingStarts();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate();
  scene_->RunUpdate();
  scheduler_.RunFrameWaits();
  scheduler_.RunDueInvokes();
  tweens_.Update(time_.deltaTime_);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostUpdate(time_.deltaTime_);
  scene_->RunLateUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame(time_.deltaTime_);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  scheduler_.RunEndOfFrameWaits();
  scene_->FlushDestroyed();
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    // Cleared before loading, so that a LoadScene call made while the scene loads is kept for the
    // next frame. Of several requests in one frame, the last wins.
    pendingLoad_ = -1;
    LoadSceneNow(index);
  }
}

void Engine::ApplicationQuit() {
  // Repeated calls broadcast the quit once.
  if (quitSent_) return;
  quitSent_ = true;
  scene_->BroadcastQuit();
}

}  // namespace eng
