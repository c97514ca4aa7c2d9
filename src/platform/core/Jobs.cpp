#include "platform/core/Jobs.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
unsigned DefaultWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::min(8u, cores > 1 ? cores - 1 : 0u);
}
std::atomic<unsigned>& Limit() {
  static std::atomic<unsigned> limit{DefaultWorkers()};
  return limit;
}
}  // namespace

unsigned Jobs::WorkerLimit() { return Limit().load(); }
void Jobs::SetWorkerLimit(unsigned limit) { Limit().store(limit); }

Jobs::Jobs(size_t count, std::function<void(size_t)> run)
    : count_(count),
      run_(std::move(run)),
      state_(std::make_unique<std::atomic<unsigned char>[]>(count)),
      failure_(std::make_unique<std::exception_ptr[]>(count)) {}

void Jobs::Start() {
  if (!workers_.empty()) return;
  const size_t workers = std::min<size_t>(WorkerLimit(), count_);
  workers_.reserve(workers);
  for (size_t w = 0; w < workers; ++w) workers_.emplace_back([this] { Work(); });
}

Jobs::~Jobs() {
  // Jobs nobody waited for and no worker took are dropped: their results
  // were not needed.
  next_.store(count_);
  for (size_t i = 0; i < count_; ++i) {
    unsigned char expected = kPending;
    state_[i].compare_exchange_strong(expected, kDone);
  }
  for (std::thread& t : workers_) t.join();
}

bool Jobs::TryRun(size_t i) {
  unsigned char expected = kPending;
  if (!state_[i].compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
  try {
    run_(i);
  } catch (...) {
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
  if (failure_[i]) std::rethrow_exception(std::exchange(failure_[i], nullptr));
}

void Jobs::WaitAll() {
  for (size_t i = 0; i < count_; ++i) Wait(i);
}

void ParallelFor(size_t n, const std::function<void(size_t)>& fn) {
  Jobs jobs(n, fn);
  jobs.Start();
  jobs.WaitAll();
}

}  // namespace eng
