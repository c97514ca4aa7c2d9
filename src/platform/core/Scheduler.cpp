/*
 * Resumes coroutine sequences when their waits are over and runs delayed calls by method name.
 * Start resumes a sequence at once; each time it suspends, AfterSuspend records when the wait
 * began, and the two pass methods ask Ready whether to resume it. Running entries live behind
 * unique_ptr, so references to them survive growth of running_. Stopping only flags an entry and
 * frees its coroutine frame, unless it is executing; Compact erases entries when no resume is in
 * progress.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {

// Rethrows to get at the exception's type. Returning normally lets the coroutine go on to its
// final suspend, so Resume finds it done and frees it.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("timed sequence stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("timed sequence stopped by an exception");
  }
}

namespace {
// Game-time comparisons allow for the rounding of summed frame times.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& r : running_)
    if (r->h) {
      r->h.destroy();
      r->h = {};
    }
  running_.clear();
  delayed_.clear();
}

// An empty sequence gives the null handle; real ids begin at 1. A sequence without waits has
// already ended when its handle is returned, and IsRunning then answers false.
SequenceHandle Scheduler::Start(Component* owner, std::string name, Sequence seq) {
  if (!seq) return {};
  auto r = std::make_unique<Running>();
  r->id = nextId_++;
  r->owner = owner;
  r->name = std::move(name);
  r->h = seq.Release();
  Running& ref = *r;
  running_.push_back(std::move(r));
  const uint64_t id = ref.id;
  // The vector may grow while this runs; keep the object, not the slot.
  Resume(ref);
  return SequenceHandle{id};
}

// A coroutine must not be destroyed while it executes, so the Stop methods only set stopped when
// running is true, and the frame is destroyed here after resume returns. depth_ counts nested
// resumes and holds Compact back.
void Scheduler::Resume(Running& r) {
  if (r.stopped || !r.h) return;
  ++depth_;
  r.running = true;
  r.h.resume();
  r.running = false;
  --depth_;
  if (r.stopped || r.h.done()) {
    r.stopped = true;
    r.h.destroy();
    r.h = {};
    return;
  }
  AfterSuspend(r);
}

// Deadlines count from the moment of suspension: a wait of 0.5 seconds begun at time 10 ends at
// 10.5.
void Scheduler::AfterSuspend(Running& r) {
  auto& p = r.h.promise();
  r.waitFrame = time_.frameCount();
  r.waitPass = pass_;
  switch (p.kind) {
    case WaitKind::Seconds:
      r.deadline = time_.timeAsDouble() + p.amount;
      break;
    case WaitKind::Realtime:
      r.deadline = time_.realtimeAsDouble() + p.amount;
      break;
    case WaitKind::Child: {
      // Takes the raw handle out of the promise and wraps it in a Sequence again, so exactly one
      // owner frees it. Start runs the child up to its first wait, and the parent then waits on
      // the child's id like any other sequence wait.
      auto child = p.child;
      p.child = {};
      p.kind = WaitKind::Sequence;
      p.waitFor = Start(r.owner.get(), {}, Sequence(child)).id;
      break;
    }
    default:
      break;
  }
}

bool Scheduler::Ready(Running& r, bool endOfFrame) {
  auto& p = r.h.promise();
  // Without this test a sequence that waits for the end of the frame again and again could be
  // resumed by nested passes without end.
  if (r.waitPass == pass_) return false;  // began waiting during this very pass
  if (endOfFrame) return p.kind == WaitKind::EndOfFrame;
  const bool laterFrame = time_.frameCount() > r.waitFrame;
  switch (p.kind) {
    case WaitKind::None:
    case WaitKind::Frame:
      return laterFrame;
    // The epsilon lets a deadline of 10.5 pass at a summed time of 10.4999999. Even a wait of 0
    // seconds lasts until a later frame.
    case WaitKind::Seconds:
      return laterFrame && time_.timeAsDouble() + kEpsilon >= r.deadline;
    case WaitKind::Realtime:
      return laterFrame && time_.realtimeAsDouble() + kEpsilon >= r.deadline;
    case WaitKind::Until:
      // An empty condition counts as met, here and for While, so it cannot block the sequence
      // forever.
      return laterFrame && (!p.condition || p.condition());
    case WaitKind::While:
      return laterFrame && (!p.condition || !p.condition());
    // No later frame is needed. A nested child sits behind its parent in running_, so the parent,
    // tested earlier in the pass, notices the child's end in the next frame pass.
    case WaitKind::Sequence:
      return !IsRunning(SequenceHandle{p.waitFor});
    case WaitKind::EndOfFrame:
    case WaitKind::Child:
      return false;
  }
  return false;
}

void Scheduler::RunFrameWaits() {
  ++pass_;
  // Index loop: sequences started while resuming are appended and wait for a later pass.
  for (size_t i = 0; i < running_.size(); ++i) {
    Running& r = *running_[i];
    if (r.stopped || !r.h || r.running) continue;
    // The frame is freed by Compact below. A sequence started with a null owner also ends here,
    // after running to its first wait.
    if (!r.owner) {  // its component is gone
      r.stopped = true;
      continue;
    }
    if (Ready(r, false)) Resume(r);
  }
  Compact();
}

void Scheduler::RunEndOfFrameWaits() {
  ++pass_;
  for (size_t i = 0; i < running_.size(); ++i) {
    Running& r = *running_[i];
    if (r.stopped || !r.h || r.running) continue;
    if (!r.owner) {
      r.stopped = true;
      continue;
    }
    if (Ready(r, true)) Resume(r);
  }
  Compact();
}

void Scheduler::Compact() {
  // Erasing during a resume would free or shift entries that callers up the stack are still using.
  if (depth_ > 0) return;
  std::erase_if(running_, [](const std::unique_ptr<Running>& r) {
    if (!r->stopped) return false;
    if (r->h) r->h.destroy();
    return true;
  });
}

Scheduler::Running* Scheduler::FindRunning(uint64_t id) {
  for (auto& r : running_)
    if (r->id == id) return r.get();
  return nullptr;
}
const Scheduler::Running* Scheduler::FindRunning(uint64_t id) const {
  for (auto& r : running_)
    if (r->id == id) return r.get();
  return nullptr;
}

// Stops every sequence of this owner with the given name, not just the first.
void Scheduler::Stop(const Component* owner, std::string_view name) {
  for (auto& r : running_)
    if (!r->stopped && r->owner.get() == owner && r->name == name) {
      r->stopped = true;
      // A sequence that stops itself is destroyed once its resume returns.
      if (!r->running && r->h) {
        r->h.destroy();
        r->h = {};
      }
    }
}

void Scheduler::Stop(SequenceHandle h) {
  if (Running* r = FindRunning(h.id); r && !r->stopped) {
    r->stopped = true;
    if (!r->running && r->h) {
      r->h.destroy();
      r->h = {};
    }
  }
}

// Entries stay in running_ until Compact, because a pass may be stepping through the vector.
void Scheduler::StopAll(const Component* owner) {
  for (auto& r : running_)
    if (!r->stopped && r->owner.get() == owner) {
      r->stopped = true;
      if (!r->running && r->h) {
        r->h.destroy();
        r->h = {};
      }
    }
}

// Also false once the owner is gone, which releases a sequence waiting on this one.
bool Scheduler::IsRunning(SequenceHandle h) const {
  const Running* r = FindRunning(h.id);
  return r && !r->stopped && r->h && r->owner;
}

size_t Scheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(running_.begin(), running_.end(),
                                           [](auto& r) { return !r->stopped && r->h && r->owner; }));
}

// A negative delay counts as 0, and a repeat of 0 or less means a single call. ownerPtr is used
// only for comparison; owner tells whether the component still exists.
void Scheduler::Invoke(Component* owner, std::string method, float delay, float repeat) {
  Delayed d;
  d.owner = owner;
  d.ownerPtr = owner;
  d.method = std::move(method);
  d.due = time_.timeAsDouble() + std::max(0.0f, delay);
  d.repeat = repeat;
  delayed_.push_back(std::move(d));
}

// Only flags entries, so a running delayed call can cancel without shifting the indices
// RunDueInvokes is using.
void Scheduler::CancelInvoke(const Component* owner, std::string_view method) {
  for (auto& d : delayed_)
    if (d.ownerPtr == owner && (method.empty() || d.method == method)) d.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view method) const {
  for (auto& d : delayed_)
    if (!d.cancelled && d.owner && d.ownerPtr == owner && (method.empty() || d.method == method)) return true;
  return false;
}

void Scheduler::RunDueInvokes() {
  const double now = time_.timeAsDouble() + kEpsilon;
  // Calls scheduled by a call that runs now wait for a later frame.
  const size_t count = delayed_.size();
  for (size_t i = 0; i < count; ++i) {
    if (delayed_[i].cancelled) continue;
    // Entries are reached by index each time, and the method name is copied, because the call may
    // grow delayed_ and move its elements.
    Component* owner = delayed_[i].owner.get();
    if (!owner) {
      delayed_[i].cancelled = true;
      continue;
    }
    if (delayed_[i].due > now) continue;
    const std::string method = delayed_[i].method;
    // Updated before the call, so the method can cancel its own repetition. Adding to due rather
    // than to now avoids drift: due 1.0 with repeat 0.5, first run at 2.2, becomes 1.5 and runs
    // again next frame.
    if (delayed_[i].repeat > 0)
      delayed_[i].due += delayed_[i].repeat;
    else
      delayed_[i].cancelled = true;
    if (!owner->CallMethod(method)) Log::Error("delayed call: " + owner->name() + " has no method " + method);
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });
}

}  // namespace eng
