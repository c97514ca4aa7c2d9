// Jobs: every job runs once, results are read after Wait, and the outcome
// is the same whatever number of workers there is.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Jobs.h"

namespace {

// Sets the worker limit for one test and puts the old one back.
class Workers : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    old_ = eng::Jobs::WorkerLimit();
    eng::Jobs::SetWorkerLimit(GetParam());
  }
  void TearDown() override { eng::Jobs::SetWorkerLimit(old_); }

 private:
  unsigned old_ = 0;
};

TEST_P(Workers, EveryJobRunsOnceAndItsResultIsThereAfterWait) {
  constexpr size_t kCount = 500;
  std::vector<int> out(kCount, -1);
  std::vector<std::atomic<int>> runs(kCount);
  eng::Jobs jobs(kCount, [&](size_t i) {
    ++runs[i];
    out[i] = static_cast<int>(i * i % 97);
  });
  jobs.Start();
  // Read out of order: a wait on a job no worker has reached runs it here.
  for (size_t i = kCount; i-- > 0;) {
    jobs.Wait(i);
    EXPECT_EQ(out[i], static_cast<int>(i * i % 97)) << i;
  }
  jobs.Wait(3);  // waiting again is harmless
  for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
}

TEST_P(Workers, AJobsExceptionIsThrownByTheWaitOnThatJob) {
  eng::Jobs jobs(3, [](size_t i) {
    if (i == 1) throw std::runtime_error("job 1 failed");
  });
  jobs.Start();
  EXPECT_NO_THROW(jobs.Wait(0));
  EXPECT_THROW(jobs.Wait(1), std::runtime_error);
  EXPECT_NO_THROW(jobs.Wait(2));
}

TEST_P(Workers, AJobMayWaitForAnEarlierOne) {
  std::vector<int> out(64, 0);
  eng::Jobs* self = nullptr;
  eng::Jobs jobs(out.size(), [&](size_t i) {
    if (i > 0) self->Wait(0);
    out[i] = i == 0 ? 1 : out[0] + 1;
  });
  self = &jobs;
  jobs.Start();
  jobs.WaitAll();
  EXPECT_EQ(out[0], 1);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i], 2) << i;
}

TEST_P(Workers, ParallelForCoversTheRangeAndNothingElse) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}}) {
    std::vector<std::atomic<int>> hits(n);
    eng::ParallelFor(n, [&](size_t i) { ++hits[i]; });
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(hits[i].load(), 1) << n << " " << i;
  }
}

TEST_P(Workers, JobsComingAndGoingShareThePoolAndMayNest) {
  // Short-lived Jobs leave turns in the pool's queue that must never touch them again.
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> runs{0};
    eng::Jobs jobs(4, [&](size_t) { ++runs; });
    jobs.Start();
    jobs.Wait(0);
    EXPECT_GE(runs.load(), 1);
  }
  // A job with jobs of its own: the inner ones run on whatever thread is free, or on the job's.
  std::vector<std::vector<int>> out(6, std::vector<int>(50, 0));
  eng::ParallelFor(out.size(), [&](size_t i) { eng::ParallelFor(50, [&](size_t k) { out[i][k] = 1; }); });
  for (const auto& row : out) EXPECT_EQ(std::accumulate(row.begin(), row.end(), 0), 50);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Workers, ::testing::Values(0u, 1u, 3u, 8u),
                         [](const auto& info) { return std::to_string(info.param) + "Workers"; });

TEST(Jobs, JobsNobodyWaitedForAreDroppedWhenTheJobsGo) {
  const unsigned old = eng::Jobs::WorkerLimit();
  eng::Jobs::SetWorkerLimit(0);
  std::atomic<int> runs{0};
  {
    eng::Jobs jobs(10, [&](size_t) { ++runs; });
    jobs.Start();
    jobs.Wait(4);
  }
  EXPECT_EQ(runs.load(), 1);
  eng::Jobs::SetWorkerLimit(old);
}

}  // namespace
