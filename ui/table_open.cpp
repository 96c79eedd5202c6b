#include "ui/table_open.h"

#include "model/exception.h"
#include "table/table_export.h"

namespace ept {

TOpenedTable OpenTableFile(const std::string& fileName) {
  TOpenedTable opened;
  opened.table = ept::ReadEntryTableFile(fileName);
  try {
    opened.list = ept::EntryListOfTable(opened.table);
    opened.summary = ept::SummarizeTable(opened.table);
  } catch (const ept::Exception& e) {
    throw ept::Exception(fileName + ": " + e.what());
  }
  return opened;
}

void FillCrcTables(const TOpenedTable& opened, ept::TCrcTables& crcTables) {
  crcTables.Clear();
  for (const std::vector<int>& list : opened.table.crcLists) {
    for (const int record : list) {
      const ept::TTableRecord& r = opened.table.records[static_cast<size_t>(record)];
      crcTables.Add(ept::EntryLineOfRecord(r), record);
    }
  }
}

}  // namespace ept
