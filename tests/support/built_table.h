#pragma once

// A table built in memory for a test, with the recording view and the crc tables the build
// leaves behind.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "nibble/hpstream.h"
#include "nibble/nibble_field.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "table/layout.h"
#include "tests/support/recording_view.h"

namespace ept {

struct TBuiltTable {
  /// Builds `lines` with `view`; throws as BuildTableImage does.
  explicit TBuiltTable(const std::vector<std::string>& lines, TRecordingView recording = {})
      : view(std::move(recording)), file(BuildTableImage(lines, view, crcTables).file) {}

  /// The object's nibbles, one a cell, prolog first: as many as the entries' names make.
  std::vector<std::uint8_t> Nibbles() const {
    std::int64_t nameBytes = 0;
    for (int k = 0; k < TCrcTables::kCount; ++k) {
      for (const Tentry* e : crcTables[k]) nameBytes += e->name.length();
    }
    std::vector<std::uint8_t> cells =
        UnpackNibbles(std::string_view(file).substr(kHP48Header.size()));
    cells.resize(static_cast<size_t>(TableObjectNibbles(crcTables.EntryCount(), nameBytes)));
    return cells;
  }

  TRecordingView view;
  TCrcTables crcTables;
  std::string file;  // the HP 48 binary object file
};

}  // namespace ept
