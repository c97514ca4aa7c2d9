/*
 * Hands job indices to a shared pool of threads while letting a waiting thread run a job itself.
 * Start queues one turn per helper, and each turn takes indices from next_ until they run out.
 * Workers and waiters both claim a job through its state_ entry, so it runs at most once. The
 * pool's mutex guards working_, which the destructor needs at zero before the object's memory can
 * go.
 */
#include "platform/core/Jobs.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

namespace {
unsigned DefaultWorkers() {
  // hardware_concurrency may return 0 when the count is unknown, which gives no workers, as one
  // core does. 4 cores give 3 workers, 16 give 8.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::min(8u, cores > 1 ? cores - 1 : 0u);
}
std::atomic<unsigned>& Limit() {
  static std::atomic<unsigned> limit{DefaultWorkers()};
  return limit;
}
}  // namespace

// Threads that sleep until a Jobs asks for helpers; each request is one
// thread's turn at that Jobs' Work.
class WorkerPool {
 public:
  static WorkerPool& Get() {
    static WorkerPool pool;
    return pool;
  }
  void Ask(Jobs& jobs, size_t helpers) {
    {
      const std::lock_guard lock(mutex_);
      while (threads_.size() < helpers) threads_.emplace_back([this] { Loop(); });
      // Counted under the same lock that queues the turns, so no worker can finish a turn before
      // it is counted.
      jobs.working_ += static_cast<int>(helpers);
      for (size_t i = 0; i < helpers; ++i) queue_.push_back(&jobs);
    }
    ready_.notify_all();
  }
  // Takes back the turns no thread has begun and waits for the others.
  void Withdraw(Jobs& jobs) {
    std::unique_lock lock(mutex_);
    // With 3 turns asked for and 1 still queued, erasing it leaves working_ at 2, and the wait
    // lasts until both running turns end.
    jobs.working_ -= static_cast<int>(std::erase(queue_, &jobs));
    done_.wait(lock, [&] { return jobs.working_ == 0; });
  }
  ~WorkerPool() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void Loop() {
    for (;;) {
      Jobs* jobs = nullptr;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        jobs = queue_.front();
        queue_.pop_front();
      }
      // Runs outside the lock, so other workers can take turns meanwhile.
      jobs->Work();
      {
        // The last touch of `jobs`: its destructor may go on once this is 0.
        const std::lock_guard lock(mutex_);
        --jobs->working_;
      }
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_, done_;
  std::deque<Jobs*> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

unsigned Jobs::WorkerLimit() { return Limit().load(); }
void Jobs::SetWorkerLimit(unsigned limit) { Limit().store(limit); }

Jobs::Jobs(size_t count, std::function<void(size_t)> run)
    : count_(count),
      run_(std::move(run)),
      state_(std::make_unique<std::atomic<unsigned char>[]>(count)),
      failure_(std::make_unique<std::exception_ptr[]>(count)) {}

void Jobs::Start() {
  if (started_) return;
  started_ = true;
  const size_t helpers = std::min<size_t>(WorkerLimit(), count_);
  if (helpers > 0) WorkerPool::Get().Ask(*this, helpers);
}

Jobs::~Jobs() {
  // Jobs nobody waited for and no worker took are dropped: their results
  // were not needed.
  next_.store(count_);
  // Moving next_ to the end stops new claims, but a worker may already hold an index it has not
  // begun; marking pending jobs done makes its TryRun fail.
  for (size_t i = 0; i < count_; ++i) {
    unsigned char expected = kPending;
    state_[i].compare_exchange_strong(expected, kDone);
  }
  if (started_) WorkerPool::Get().Withdraw(*this);
}

bool Jobs::TryRun(size_t i) {
  unsigned char expected = kPending;
  if (!state_[i].compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
  try {
    run_(i);
  } catch (...) {
    // Stored before kDone is published with release order, so a thread that sees kDone also sees
    // the exception.
    failure_[i] = std::current_exception();
  }
  state_[i].store(kDone, std::memory_order_release);
  state_[i].notify_all();
  return true;
}

void Jobs::Work() {
  for (size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) TryRun(i);
}

void Jobs::Wait(size_t i) {
  if (!TryRun(i))
    for (unsigned char s = state_[i].load(std::memory_order_acquire); s != kDone;
         s = state_[i].load(std::memory_order_acquire))
      state_[i].wait(s, std::memory_order_acquire);
  // The exchange clears the slot, so a failure is thrown once and a later Wait on the same job
  // returns normally.
  if (failure_[i]) std::rethrow_exception(std::exchange(failure_[i], nullptr));
}

void Jobs::WaitAll() {
  for (size_t i = 0; i < count_; ++i) Wait(i);
}

void ParallelFor(size_t n, const std::function<void(size_t)>& fn) {
  Jobs jobs(n, fn);
  jobs.Start();
  // If a job throws, WaitAll leaves at the lowest failing index; the destructor then drops the
  // unstarted jobs and waits for the running ones before `fn` can go away.
  jobs.WaitAll();
}

}  // namespace eng
