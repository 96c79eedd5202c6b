#pragma once

// A table built in memory for a test, with the recording host and the crc tables the build
// leaves behind.

#include <string>
#include <utility>
#include <vector>

#include "nibble/hpstream.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "tests/support/recording_host.h"

namespace ept {

struct TBuiltTable {
  /// Builds `lines` with `host`; throws as BuildTableObject does.
  explicit TBuiltTable(const std::vector<std::string>& lines, TRecordingHost recording = {})
      : host(std::move(recording)) {
    BuildTableObject(lines, host, crcTables, object);
  }

  TRecordingHost host;
  TCrcTables crcTables;
  THPStream object;  // the whole object, prolog first
};

}  // namespace ept
