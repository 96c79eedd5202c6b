// TTaskGroup: every task runs exactly once, those that tasks add included; in turn they run in
// the order they were added, on the caller's thread; a fault reaches the caller only once every
// task begun has ended, and drops the tasks not yet begun.

#include "model/task_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ept {
namespace {

// Whether a parallel group's tasks run on more than one thread here.
bool SharedOut() { return EPT_HAS_THREADS && std::thread::hardware_concurrency() > 1; }

TEST(TaskGroupTest, RunsEveryTaskOnceAndTheTasksTheyAdd) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "in parallel" : "in turn");
    constexpr size_t kTasks = 64;
    std::vector<std::atomic<int>> runs(2 * kTasks);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<size_t> order;
    TTaskGroup group(parallel);
    for (size_t k = 0; k < kTasks; ++k) {
      group.Add([&, k] {
        ++runs[k];
        {
          std::lock_guard<std::mutex> lock(mutex);
          threads.insert(std::this_thread::get_id());
          order.push_back(k);
        }
        // At once, the first task waits until another thread has run one.
        if (parallel && k == 0 && SharedOut()) {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          for (;;) {
            {
              std::lock_guard<std::mutex> lock(mutex);
              if (threads.size() > 1) break;
            }
            if (std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }
        group.Add([&, k] {
          ++runs[kTasks + k];
          std::lock_guard<std::mutex> lock(mutex);
          order.push_back(kTasks + k);
        });
      });
    }
    group.Wait();
    for (size_t k = 0; k < 2 * kTasks; ++k) EXPECT_EQ(runs[k].load(), 1) << "task " << k;
    if (!parallel || !SharedOut()) {
      // First in, first out, all on the caller's thread.
      std::vector<size_t> expected;
      for (size_t k = 0; k < 2 * kTasks; ++k) expected.push_back(k);
      EXPECT_EQ(order, expected);
      EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
      EXPECT_GT(threads.size(), 1u);
    }
  }
}

TEST(TaskGroupTest, AFaultReachesTheCallerOnceTheTasksBegunHaveEnded) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "in parallel" : "in turn");
    std::atomic<int> begun{0};
    std::atomic<int> running{0};
    std::atomic<int> ended{0};
    TTaskGroup group(parallel);
    for (int k = 0; k < 16; ++k) {
      group.Add([&, k] {
        ++begun;
        ++running;
        if (k > 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
        ++ended;
        if (k == 1) throw std::runtime_error("task 1");
        if (k == 2) throw std::runtime_error("task 2");
      });
    }
    try {
      group.Wait();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(running.load(), 0);
      // In turn, the first fault stops the tasks after it; at once, others may have begun.
      if (!parallel || !SharedOut()) {
        EXPECT_STREQ(e.what(), "task 1");
        EXPECT_EQ(begun.load(), 2);
      } else {
        EXPECT_TRUE(std::string(e.what()) == "task 1" || std::string(e.what()) == "task 2")
            << e.what();
      }
      EXPECT_EQ(begun.load(), ended.load());
    }
    // The group can be used again, its fault taken.
    bool ran = false;
    group.Add([&] { ran = true; });
    group.Wait();
    EXPECT_TRUE(ran);
  }
}

TEST(TaskGroupTest, ATaskMayWaitForAGroupOfItsOwn) {
  std::atomic<int> inner{0};
  TTaskGroup outer(true);
  for (int k = 0; k < 8; ++k) {
    outer.Add([&] {
      TTaskGroup mine(true);
      for (int j = 0; j < 8; ++j) mine.Add([&] { ++inner; });
      mine.Wait();
    });
  }
  outer.Wait();
  EXPECT_EQ(inner.load(), 64);
}

// The workers start one another: tasks that each wait until all have begun end only if the
// caller and at least two workers run them at once.
TEST(TaskGroupTest, TasksRunOnSeveralWorkersAtOnce) {
  if (!EPT_HAS_THREADS || std::thread::hardware_concurrency() < 3) {
    GTEST_SKIP() << "fewer than 3 cores";
  }
  constexpr int kAtOnce = 3;
  std::atomic<int> begun{0};
  std::atomic<int> metAll{0};
  TTaskGroup group(true);
  for (int k = 0; k < kAtOnce; ++k) {
    group.Add([&] {
      ++begun;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (begun.load() < kAtOnce && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      if (begun.load() >= kAtOnce) ++metAll;
    });
  }
  group.Wait();
  EXPECT_EQ(metAll.load(), kAtOnce);
}

}  // namespace
}  // namespace ept
