// RunBeside: both pieces of work run, each exactly once, and a fault of either reaches the
// caller only once both have ended.

#include "model/side_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ept {
namespace {

TEST(RunBesideTest, RunsBothOnceInParallelOrInTurn) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "in parallel" : "in turn");
    std::vector<int> mainOut;
    std::vector<int> sideOut;
    std::thread::id sideThread;
    RunBeside(
        parallel,
        [&] {
          for (int i = 0; i < 1000; ++i) mainOut.push_back(i);
        },
        [&] {
          sideThread = std::this_thread::get_id();
          for (int i = 0; i < 1000; ++i) sideOut.push_back(-i);
        });
    ASSERT_EQ(mainOut.size(), 1000u);
    ASSERT_EQ(sideOut.size(), 1000u);
    EXPECT_EQ(mainOut.back(), 999);
    EXPECT_EQ(sideOut.back(), -999);
    // In turn the side work runs on the caller's thread; in parallel, where there are
    // threads, on another.
    EXPECT_EQ(sideThread == std::this_thread::get_id(), !parallel || !EPT_HAS_THREADS);
  }
}

TEST(RunBesideTest, AFaultReachesTheCallerOnceBothHaveEnded) {
  struct TCase {
    bool mainThrows;
    bool sideThrows;
    const char* expected;  // the message that reaches the caller
  };
  const TCase cases[] = {
      {true, false, "main"},
      {false, true, "side"},
      {true, true, "main"},
  };
  for (const bool parallel : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(parallel ? "in parallel" : "in turn") + ", expecting " + c.expected);
      std::atomic<bool> sideEnded{false};
      std::atomic<bool> sideEndedBeforeCaller{false};
      try {
        RunBeside(
            parallel,
            [&] {
              if (c.mainThrows) throw std::runtime_error("main");
            },
            [&] {
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              sideEnded = true;
              if (c.sideThrows) throw std::runtime_error("side");
            });
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        sideEndedBeforeCaller = sideEnded.load();
        EXPECT_STREQ(e.what(), c.expected);
      }
      // In turn, a fault of the main work leaves the side work undone; in parallel it has
      // already begun and is waited for.
      if (parallel && EPT_HAS_THREADS) {
        EXPECT_TRUE(sideEndedBeforeCaller);
      }
      if (!parallel && c.mainThrows) {
        EXPECT_FALSE(sideEnded);
      }
    }
  }
}

}  // namespace
}  // namespace ept
