#pragma once

namespace ept {

/// Sets the C library's heap up for one build in a short process: buffers are taken from the
/// heap, not mapped one by one; every thread shares the one heap; and the heap's first
/// 16 MiB are backed by huge pages where the system offers them on request. Does nothing
/// outside the GNU C library. Call it first thing in main.
void PrepareBuildMemory();

}  // namespace ept
