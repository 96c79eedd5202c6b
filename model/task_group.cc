#include "model/task_group.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#if EPT_HAS_THREADS
#include <thread>
#endif
#if EPT_HAS_THREADS && !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#define EPT_HOLDS_SIGNALS 1
#else
#define EPT_HOLDS_SIGNALS 0
#endif

namespace ept {

namespace {

// A thread that goes to sleep takes a tenth of a millisecond or more to wake, as long as a
// build's shortest steps: so a worker without work, and a caller whose tasks run on other
// threads, watch for a while before they sleep. A worker watches this long after its last task
// and after it starts, so that one started just before a build is ready for it.
constexpr auto kWorkerWatch = std::chrono::milliseconds(2);
constexpr auto kCallerWatch = std::chrono::milliseconds(5);

// Watches `ready` until it is true or `watch` has passed; whether it is true.
template <typename Ready, typename Duration>
bool Watch(Ready ready, Duration watch) {
  const auto until = std::chrono::steady_clock::now() + watch;
  for (int k = 0;; ++k) {
    if (ready()) return true;
    if ((k & 63) == 63) {
      if (std::chrono::steady_clock::now() > until) return false;
#if EPT_HAS_THREADS
      std::this_thread::yield();
#endif
    }
  }
}

}  // namespace

// The workers and everything the groups share, under one lock: the tasks are few and long.
// Made once and never destroyed, as its threads wait on it until the process ends.
class TWorkers {
 public:
  static TWorkers& Get() {
    static TWorkers* const workers = new TWorkers;
    return *workers;
  }

  void Start() {
#if EPT_HAS_THREADS
    std::call_once(started_, [this] {
#if EPT_HOLDS_SIGNALS
      // The workers are born with every signal held back, as their maker holds them now, and
      // keep them so: a signal goes to the thread that saves, which holds them back while it
      // makes or renames a file and enters its name for the handler that removes it.
      sigset_t all;
      sigset_t previous;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &previous);
#endif
      const int wanted =
          std::min(kMaxWorkers, static_cast<int>(std::thread::hardware_concurrency()) - 1);
      for (int k = 0; k < wanted; ++k) {
        try {
          std::thread([this] { Work(); }).detach();
        } catch (const std::system_error&) {
          break;  // no more threads to be had
        }
        std::lock_guard<TWatchedLock> lock(mutex);
        ++count_;
      }
#if EPT_HOLDS_SIGNALS
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
    });
#endif
  }

  // Offers a new task of the group to the workers.  REQUIRES: mutex held.
  void Offer(TTaskGroup* group) {
    if (count_ == 0) return;
    if (std::find(offered_.begin(), offered_.end(), group) == offered_.end()) {
      offered_.push_back(group);
      anyOffered_.store(true, std::memory_order_release);
    }
    if (sleeping_ > 0) idle_.notify_one();
  }

  // Withdraws a group that has no task left to begin.  REQUIRES: mutex held.
  void Withdraw(TTaskGroup* group) {
    offered_.erase(std::remove(offered_.begin(), offered_.end(), group), offered_.end());
    anyOffered_.store(!offered_.empty(), std::memory_order_release);
  }

  TWatchedLock mutex;
  // Told when a task ends.
  std::condition_variable_any changed;

 private:
  TWorkers() = default;

  void Work() {
    std::unique_lock<TWatchedLock> lock(mutex);
    for (;;) {
      if (offered_.empty()) {
        lock.unlock();
        const bool offered =
            Watch([this] { return anyOffered_.load(std::memory_order_acquire); }, kWorkerWatch);
        lock.lock();
        // A task seen offered that another thread took first is no reason to sleep: more are
        // likely to come at once, and a sleeper takes a tenth of a millisecond to wake.
        if (offered) continue;
        ++sleeping_;
        idle_.wait(lock, [this] { return !offered_.empty(); });
        --sleeping_;
      }
      TTaskGroup* const group = offered_.front();
      std::function<void()> task = std::move(group->queue_[group->next_++]);
      ++group->running_;
      if (group->next_ == group->queue_.size()) Withdraw(group);
      lock.unlock();
      group->RunOne(task);
      lock.lock();
    }
  }

  std::once_flag started_;
  int count_ = 0;
  std::vector<TTaskGroup*> offered_;     // groups with tasks not yet begun
  std::atomic<bool> anyOffered_{false};  // !offered_.empty(), to watch without the lock
  int sleeping_ = 0;                     // workers waiting on idle_
  std::condition_variable_any idle_;     // told when a task is offered
};

void TWatchedLock::Yield() {
#if EPT_HAS_THREADS
  std::this_thread::yield();
#endif
}

void StartWorkers() { TWorkers::Get().Start(); }

TTaskGroup::TTaskGroup(bool parallel) : parallel_(parallel) {
  if (parallel_) StartWorkers();
}

TTaskGroup::~TTaskGroup() {
  try {
    Wait();
  } catch (...) {
    // Its fault was the caller's to take by Wait.
  }
}

void TTaskGroup::Add(std::function<void()> task) {
  TWorkers& workers = TWorkers::Get();
  std::lock_guard<TWatchedLock> lock(workers.mutex);
  if (fault_) return;
  // The tasks already taken are dropped once none is running, so that the queue does not grow
  // with each task a task adds.
  if (next_ == queue_.size() && running_ == 0) {
    queue_.clear();
    next_ = 0;
  }
  queue_.push_back(std::move(task));
  unfinished_.store(running_ + (queue_.size() - next_), std::memory_order_release);
  if (parallel_) workers.Offer(this);
}

void TTaskGroup::RunOne(std::function<void()>& task) {
  std::exception_ptr fault;
  try {
    task();
  } catch (...) {
    fault = std::current_exception();
  }
  task = nullptr;  // what it holds goes before the group may end
  TWorkers& workers = TWorkers::Get();
  std::lock_guard<TWatchedLock> lock(workers.mutex);
  if (fault && !fault_) {
    fault_ = fault;
    next_ = queue_.size();
    workers.Withdraw(this);
  }
  --running_;
  unfinished_.store(running_ + (queue_.size() - next_), std::memory_order_release);
  workers.changed.notify_all();
}

void TTaskGroup::Wait() {
  TWorkers& workers = TWorkers::Get();
  std::unique_lock<TWatchedLock> lock(workers.mutex);
  for (;;) {
    if (next_ < queue_.size()) {
      std::function<void()> task = std::move(queue_[next_++]);
      ++running_;
      if (next_ == queue_.size()) workers.Withdraw(this);
      lock.unlock();
      RunOne(task);
      lock.lock();
    } else if (running_ == 0) {
      break;
    } else {
      // Until a task ends or adds one.
      const std::size_t unfinished = running_;
      lock.unlock();
      const bool changed = Watch(
          [this, unfinished] { return unfinished_.load(std::memory_order_acquire) != unfinished; },
          kCallerWatch);
      lock.lock();
      // A task that ended or added one while others still run is no reason to sleep either.
      if (!changed && next_ == queue_.size() && running_ > 0) workers.changed.wait(lock);
    }
  }
  queue_.clear();
  next_ = 0;
  if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
}

}  // namespace ept
