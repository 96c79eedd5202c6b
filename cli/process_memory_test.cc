// The heap set-up of the eptable process: a build's buffers and those of the thread that sorts
// beside it come from the one heap, not from mappings of their own.

#include "cli/process_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define EPT_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EPT_OWN_ALLOCATOR 1
#endif
#endif

namespace ept {
namespace {

TEST(PrepareBuildMemoryTest, BuffersOfEveryThreadComeFromTheOneHeap) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the heap is set up for the GNU C library only";
#elif defined(EPT_OWN_ALLOCATOR)
  GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
  PrepareBuildMemory();
  constexpr size_t kBuffer = size_t{1} << 20;  // far above the C library's default threshold
  const struct mallinfo2 before = mallinfo2();
  std::vector<void*> buffers;
  for (int i = 0; i < 4; ++i) buffers.push_back(std::malloc(kBuffer));
  std::thread([&buffers] { buffers.push_back(std::malloc(kBuffer)); }).join();
  const struct mallinfo2 after = mallinfo2();
  for (void* b : buffers) std::free(b);
  // No buffer is a mapping of its own, and the thread's is counted in the main heap.
  EXPECT_EQ(after.hblks, before.hblks);
  EXPECT_GE(after.uordblks - before.uordblks, 5 * kBuffer);
#endif
}

}  // namespace
}  // namespace ept
