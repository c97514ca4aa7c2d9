#pragma once
// Independent pieces of work (files to read and parse, pictures to check,
// templates to compile) run on worker threads while the main thread goes on
// with what needs them in order. A job must touch nothing but its own input
// and result, or what is locked for it: the caller reads a result only after
// Wait on it, and reports errors and log lines from there, in its own order,
// so that the outcome never depends on how the threads were scheduled.
//
//   std::vector<Parsed> out(files.size());
//   Jobs jobs(files.size(), [&](size_t i) { out[i] = Parse(files[i]); });
//   jobs.Start();
//   for (size_t i = 0; i < files.size(); ++i) { jobs.Wait(i); Use(out[i]); }
//
// The workers are threads of one process-wide pool, started when first
// needed and kept: a thread costs far more to start than most jobs take.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace eng {

class Jobs {
 public:
  // Jobs 0 to count - 1; a job may wait for another (for one that does not
  // wait for it in turn).
  Jobs(size_t count, std::function<void(size_t)> run);
  // Drops the jobs no thread has started and waits for the running ones.
  ~Jobs();
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  size_t size() const { return count_; }
  // Lets up to WorkerLimit() workers take the jobs, in order. Until then
  // (and with no workers) each job runs in its Wait.
  void Start();
  // Returns once job `i` has run, running it on this thread if no worker
  // has taken it yet (so a wait never stalls behind a queue). An exception
  // the job threw is thrown here.
  void Wait(size_t i);
  void WaitAll();

  // Workers a Jobs may use: by default one fewer than the machine's cores,
  // at most 8. 0 runs every job on the waiting thread.
  static unsigned WorkerLimit();
  static void SetWorkerLimit(unsigned limit);

 private:
  friend class WorkerPool;
  enum : unsigned char { kPending, kRunning, kDone };
  bool TryRun(size_t i);
  void Work();

  size_t count_;
  std::function<void(size_t)> run_;
  std::unique_ptr<std::atomic<unsigned char>[]> state_;
  std::unique_ptr<std::exception_ptr[]> failure_;
  std::atomic<size_t> next_{0};
  bool started_ = false;
  int working_ = 0;  // pool turns asked for and not over (guarded by the pool)
};

// Runs fn(0) to fn(n - 1) across the workers and this thread; returns when
// all are done.
void ParallelFor(size_t n, const std::function<void(size_t)>& fn);

}  // namespace eng
