#pragma once

// What a face does with a table file opened for its own sake (not built): check it, look up
// addresses and names in it, list its names, dump it as lists, and show it in the charts and the
// crc browser. A face hands the session the file's bytes and words what it says; it decides
// nothing itself. Messages leave the file's name out: each face puts it in front.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/charted_entries.h"
#include "table/summary.h"
#include "table/table_reader.h"

namespace ept {

/// The answer to a look-up: the answer, or why there is none.
struct TLookup {
  std::optional<std::string> answer;
  std::string miss;             // why there is no answer
  bool missNamesTable = false;  // the miss is about the table: its name goes in front
};

/// The names of the opened table that begin with a prefix.
struct TNameListing {
  std::vector<std::string> names;  // in database order, at most the limit asked for
  int count = 0;                   // all of them
  std::string miss;                // when there is none: why (it is about the table)
};

/// The opened table, written back as lists.
struct TTableDump {
  std::string list;       // every record, in name order (EntryListOfTable)
  std::string survivors;  // the name each address keeps, in address order (SurvivorList)
};

class TTableSession : public TChartedEntries {
 public:
  TTableSession();
  ~TTableSession();

  /// Reads and checks a table file's bytes; a sound table stays open for the look-ups, the
  /// dump and the summary; the charts show what they showed until ShowTable. Throws TableError
  /// naming the first rule broken (no table is open then).
  void OpenTable(std::string_view fileBytes);
  bool HasTable() const { return table_ != nullptr; }
  /// REQUIRES: HasTable().
  const TEntryTable& Table() const { return *table_; }
  /// "sound HP 48 entry point table: ..." (SoundTableText). Throws Exception with no table.
  std::string TableCheckText() const;
  /// The crc tables and the charts show the open table: its crc lists, in stored order, fill
  /// the crc tables (an entry's lineNo is its record's place in the database, its line in
  /// the dump), its address index gives the slot addresses. Throws Exception with no table.
  void ShowTable();
  /// The build summary of the open table. Throws Exception with no table, and for a table of
  /// no entries, which has no lowest address.
  TBuildSummary TableSummary() const;

  /// GETNAM: the name the address index gives the address `text` (1 to 5 hexadecimal digits,
  /// "#" allowed in front). Throws Exception with no table.
  TLookup GetNam(std::string_view text) const;
  /// The five hexadecimal digits of the address of `name`, found through its crc list. Throws
  /// Exception with no table.
  TLookup GetAdr(std::string_view name) const;
  /// The names that begin with `prefix`, in database order: the first `limit` of them and how
  /// many there are. Throws Exception with no table.
  TNameListing Names(std::string_view prefix, int limit) const;
  /// The open table as entry point lists. Throws Exception with no table, and where a name
  /// holds a blank, which no list line can carry.
  TTableDump Dump() const;

 private:
  const TEntryTable& OpenTableOrThrow() const;

  std::unique_ptr<TEntryTable> table_;
};

}  // namespace ept
