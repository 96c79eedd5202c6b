#pragma once

// Two independent pieces of work at once: one on a thread of its own, one on the caller's.

#include <exception>
#include <system_error>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define EPT_HAS_THREADS 1
#else
#define EPT_HAS_THREADS 0
#endif

namespace ept {

/// Runs `side` on a thread of its own while `main` runs on the caller's thread, and returns
/// once both have ended. Without `parallel`, on a platform without threads, or when no thread
/// can be had, they run in turn, `main` first. An exception of `main` is rethrown rather than
/// one of `side`; either way both have ended. The two must not write anything that the other
/// reads or writes.
template <typename Main, typename Side>
void RunBeside(bool parallel, Main&& main, Side&& side) {
#if EPT_HAS_THREADS
  if (parallel) {
    std::exception_ptr sideFault;
    std::thread thread;
    try {
      thread = std::thread([&side, &sideFault] {
        try {
          side();
        } catch (...) {
          sideFault = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      parallel = false;  // no thread to be had
    }
    if (parallel) {
      try {
        main();
      } catch (...) {
        thread.join();
        throw;
      }
      thread.join();
      if (sideFault) std::rethrow_exception(sideFault);
      return;
    }
  }
#else
  (void)parallel;
#endif
  main();
  side();
}

}  // namespace ept
