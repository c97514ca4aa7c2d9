#pragma once
// Delayed calls by name and running timed sequences. Both belong to a
// component and die with it; sequences also stop when their object is
// deactivated.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace eng {

class Component;
class Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();

  // Sequences.
  SequenceHandle Start(Component* owner, std::string name, Sequence seq);
  void Stop(const Component* owner, std::string_view name);
  void Stop(SequenceHandle h);
  void StopAll(const Component* owner);
  bool IsRunning(SequenceHandle h) const;
  size_t RunningCount() const;
  // Resumes sequences waiting for a frame, seconds, a condition or another sequence.
  void RunFrameWaits();
  void RunEndOfFrameWaits();

  // Delayed calls.
  void Invoke(Component* owner, std::string method, float delay, float repeat = -1);
  void CancelInvoke(const Component* owner, std::string_view method);  // empty: all
  bool IsInvoking(const Component* owner, std::string_view method) const;
  void RunDueInvokes();

  // Drops everything (engine shutdown).
  void Clear();

 private:
  struct Running {
    uint64_t id = 0;
    Ref<Component> owner;
    std::string name;
    Sequence::Handle h;
    double deadline = 0;
    int waitFrame = 0;      // frame in which the current wait began
    uint64_t waitPass = 0;  // pass in which the current wait began
    bool stopped = false;
    bool running = false;  // inside resume right now
  };
  struct Delayed {
    Ref<Component> owner;
    const Component* ownerPtr = nullptr;
    std::string method;
    double due = 0;
    float repeat = -1;
    bool cancelled = false;
  };

  void Resume(Running& r);
  void AfterSuspend(Running& r);
  bool Ready(Running& r, bool endOfFrame);
  void Compact();
  Running* FindRunning(uint64_t id);
  const Running* FindRunning(uint64_t id) const;

  const Time& time_;
  std::vector<std::unique_ptr<Running>> running_;
  std::vector<Delayed> delayed_;
  uint64_t nextId_ = 1;
  uint64_t pass_ = 1;
  int depth_ = 0;  // nested resumes; compaction waits until 0
};

}  // namespace eng
