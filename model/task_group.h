#pragma once

// Pieces of work shared out over the process's worker threads: a group takes tasks, which may
// add more to it, and its caller waits until every one has ended, running tasks itself
// meanwhile. The workers are started once, by the first group that runs in parallel, and wait
// for work until the process ends, so that a build pays for no thread of its own.

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define EPT_HAS_THREADS 1
#else
#define EPT_HAS_THREADS 0
#endif

namespace ept {

/// The most worker threads the process starts. More gain a build nothing measurable: its
/// longest task, the name or the address order's first partitions, is not shared.
inline constexpr int kMaxWorkers = 5;

/// How many pieces a long step is cut in, which the threads take as they come free: two for
/// each thread that may run them, the workers and their caller, so that the last to start is
/// not waited for long.
inline constexpr std::size_t kTaskPieces = 2 * static_cast<std::size_t>(kMaxWorkers + 1);

/// A lock that a thread waits for by watching it, never by sleeping: it is held only for a few
/// instructions, and a thread that sleeps on a lock takes longer to wake than a build's steps.
class TWatchedLock {
 public:
  void lock() {
    while (held_.exchange(true, std::memory_order_acquire)) {
      // A holder that the system has set aside gets its turn back sooner.
      for (int k = 1; held_.load(std::memory_order_relaxed); ++k) {
        if (k % 64 == 0) Yield();
      }
    }
  }
  bool try_lock() { return !held_.exchange(true, std::memory_order_acquire); }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  static void Yield();
  std::atomic<bool> held_{false};
};

/// Starts the process's worker threads unless they run already, so that they are ready by the
/// time the first task comes. Without threads, or when no thread can be had, nothing happens
/// and tasks run on the thread that waits for them.
void StartWorkers();

/// Tasks that run at once where there are threads, and in turn, in the order they were added,
/// where the group is not parallel or there are none. Tasks must not write what another task
/// of the group reads or writes. A task may wait for a group of its own: it runs that group's
/// tasks meanwhile, and waits only for those that run on other threads.
class TTaskGroup {
 public:
  explicit TTaskGroup(bool parallel);
  TTaskGroup(const TTaskGroup&) = delete;
  TTaskGroup& operator=(const TTaskGroup&) = delete;
  /// Waits for the tasks still pending; a fault of theirs is lost.
  ~TTaskGroup();

  /// Adds a task; a task may add more. Once a task has thrown, the tasks not yet begun are
  /// dropped.
  void Add(std::function<void()> task);

  /// Runs tasks until every task added, those they add included, has ended; then rethrows the
  /// fault of the first task that threw, if any.
  void Wait();

 private:
  friend class TWorkers;
  // Runs one task of the group and counts it ended.
  void RunOne(std::function<void()>& task);

  bool parallel_;
  std::vector<std::function<void()>> queue_;  // tasks not yet begun, taken first in first out
  std::size_t next_ = 0;                      // the first task of queue_ not yet taken
  std::size_t running_ = 0;                   // tasks taken and not yet ended
  std::atomic<std::size_t> unfinished_{0};    // running_ and the tasks not yet taken
  std::exception_ptr fault_;
};

}  // namespace ept
