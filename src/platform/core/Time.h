#pragma once
// The engine's clocks. Game time is scaled by the time scale; unscaled and
// real time are not. During fixed steps, deltaTime() is the fixed step.
namespace eng {

class Time {
 public:
  float time() const { return static_cast<float>(inFixed_ ? fixedTime_ : time_); }
  double timeAsDouble() const { return time_; }
  float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  double realtimeAsDouble() const { return realtime_; }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void fixedDeltaTime(float v) { fixedDeltaTime_ = v; }
  float timeScale() const { return timeScale_; }
  void timeScale(float v) { timeScale_ = v < 0 ? 0 : v; }
  int frameCount() const { return frameCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void targetFrameRate(int v) { targetFrameRate_ = v; }
  bool inFixedStep() const { return inFixed_; }

 private:
  friend class Engine;
  double time_ = 0;
  float deltaTime_ = 0;
  double unscaledTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double realtime_ = 0;
  double fixedTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1;
  int frameCount_ = 0;
  int targetFrameRate_ = 60;
  bool inFixed_ = false;
};

}  // namespace eng
