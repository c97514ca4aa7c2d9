/*
 * Turns each co_await into a wait description that the scheduler can read. An await_transform
 * overload stores the kind and its data in the promise and suspends; the scheduler inspects the
 * promise to decide when to resume. Sequence owns the coroutine frame until Release hands it over,
 * after which the receiver must destroy it.
 */
#pragma once
// Timed sequences: C++20 coroutines that run across frames.
//
//   eng::Sequence Blink() {
//     co_await eng::WaitSeconds{0.5f};
//     co_await eng::NextFrame{};
//     co_await eng::WaitUntil{[this] { return done; }};
//   }
//
// A sequence starts running at once, inside the call that starts it, up to
// its first wait. Awaiting another Sequence starts it and waits for its end.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

// Measured against the scheduler's game time, while WaitRealtime uses its realtime clock.
struct WaitSeconds {
  float seconds;
};
struct WaitRealtime {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};
// A handle that is null or already ended does not block; the waiting sequence continues on a later
// frame pass.
struct WaitFor {
  SequenceHandle sequence;
};

// Child is short-lived: the scheduler starts the nested sequence right after the suspend and
// changes the kind to Sequence.
enum class WaitKind : uint8_t { None, Seconds, Realtime, Frame, EndOfFrame, Until, While, Sequence, Child };

class Sequence {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    float amount = 0;
    std::function<bool()> condition;
    uint64_t waitFor = 0;
    // A raw handle that no Sequence owns between the co_await and the scheduler's pickup right
    // after the suspend.
    std::coroutine_handle<promise_type> child;  // a nested sequence to start

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // The body does not run until the scheduler's first resume, so a Sequence that is never
    // started just frees its frame.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Suspending at the end keeps the frame alive, so done() can still be asked; the frame must
    // then be destroyed explicitly.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitSeconds w) {
      Set(WaitKind::Seconds);
      amount = w.seconds;
      return {};
    }
    std::suspend_always await_transform(WaitRealtime w) {
      Set(WaitKind::Realtime);
      amount = w.seconds;
      return {};
    }
    std::suspend_always await_transform(NextFrame) {
      Set(WaitKind::Frame);
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      Set(WaitKind::EndOfFrame);
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      Set(WaitKind::Until);
      condition = std::move(w.condition);
      return {};
    }
    std::suspend_always await_transform(WaitWhile w) {
      Set(WaitKind::While);
      condition = std::move(w.condition);
      return {};
    }
    std::suspend_always await_transform(WaitFor w) {
      Set(WaitKind::Sequence);
      waitFor = w.sequence.id;
      return {};
    }
    // Takes an rvalue, so a named Sequence has to be moved into the co_await.
    std::suspend_always await_transform(Sequence&& nested) {
      Set(WaitKind::Child);
      child = nested.Release();
      return {};
    }

   private:
    // Drops the previous wait's condition and its captures, so overloads that store a condition
    // must do so after this call.
    void Set(WaitKind k) {
      kind = k;
      condition = nullptr;
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  // Frees the frame held so far before taking the other's, and leaves the source empty so no frame
  // is destroyed twice.
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

}  // namespace eng
