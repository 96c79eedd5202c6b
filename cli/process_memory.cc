#include "cli/process_memory.h"

// First: a C library header defines __GLIBC__.
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace ept {

#ifdef __GLIBC__
namespace {

// Grows the heap by `bytes` now and asks for its 2 MiB stretches to be backed by huge pages
// where the system allows it (transparent huge pages on request). A build then touches a few
// MB for the first time: in 4 KiB pages, a thousand faults of some microseconds each on a
// virtual machine; in huge pages, a few. The memory stays the heap's, freed to its top, and is
// only backed where it is touched. Without huge pages nothing changes.
// The stretch of the heap below the huge pages, held for the run; volatile, or the compiler
// drops an allocation that is never read.
void* volatile spacer = nullptr;

void PrepareHugePageHeap(std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  void* block = std::malloc(bytes);
  if (block == nullptr) return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t to = (start + bytes) & ~(kHugePage - 1);
  if (to <= from) {
    std::free(block);
    return;
  }
  // The page boundary inside the block, as an address: madvise takes it back as a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(block);
  // The heap hands out its lowest free memory first, which lies below `from`, in small pages
  // only: up to 2 MiB, about what a short list's build touches in all. A block that is never
  // freed nor touched holds that stretch, so that the buffers come from the huge pages.
  if (from - start > 4096) spacer = std::malloc(from - start - 64);
#else
  (void)bytes;
#endif
}

}  // namespace
#endif

void PrepareBuildMemory() {
#ifdef __GLIBC__
  // A build holds a few MB in buffers of some hundred KB each. Above the default threshold
  // every one is a mapping of its own, whose pages fault in when touched and go back to the
  // system when freed, so that the next buffer faults them in again, and the last ones are
  // unmapped at exit. From the heap, freed buffers are reused and nothing is given back.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 8 << 20);
  // The thread that sorts beside the main one would otherwise get a heap of its own, whose
  // pages all fault in anew; it allocates a few buffers, so sharing costs no waiting.
  mallopt(M_ARENA_MAX, 1);
  PrepareHugePageHeap(std::size_t{16} << 20);
#endif
}

}  // namespace ept
