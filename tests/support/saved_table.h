#pragma once

// A table built for a test and saved as a file, for the tests of what reads files: the window,
// the real binaries.

#include <string>
#include <string_view>
#include <vector>

#include "io/file_io.h"
#include "nibble/hpstream.h"
#include "table/build.h"
#include "table/crc_tables.h"

namespace ept {

/// Builds `lines` and saves the table as `fileName`, as the faces save what a build gives; throws
/// as BuildTableImage and WriteFileReplacing do.
inline void BuildTable(const std::vector<std::string>& lines, const std::string& fileName,
                       TBuildView& view, TCrcTables& crcTables,
                       std::string_view header = kHP48Header) {
  WriteFileReplacing(fileName, BuildTableImage(lines, view, crcTables, header).file);
}

}  // namespace ept
