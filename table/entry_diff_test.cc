#include "table/entry_diff.h"

#include <gtest/gtest.h>

#include "model/entry_list_text.h"
#include "nibble/hpstream.h"
#include "table/session.h"
#include "table/table_session.h"

namespace ept {
namespace {

TEntryTable TableOf(const std::string& list) {
  TSession session;
  session.LoadList(list, "l.a");
  TTableSession table;
  table.OpenTable(session.Build(kHP48Header).tableFile);
  return table.Table();
}

TEST(DiffTables, NamesWhatIsAddedRemovedAndMovedByName) {
  static const struct {
    const char* a;
    const char* b;
    const char* text;
  } kCases[] = {
      {"=DUP EQU #03188\n=SWAP EQU #03223\n", "=SWAP EQU #03223\n=DUP EQU #03188\n",
       "0 added, 0 removed, 0 moved\n"},
      {"=DUP EQU #03188\n", "=DUP EQU #03188\n=DROP EQU #03244\n",
       "+ DROP 03244\n1 added, 0 removed, 0 moved\n"},
      {"=DUP EQU #03188\n=DROP EQU #03244\n", "=DROP EQU #03244\n",
       "- DUP 03188\n0 added, 1 removed, 0 moved\n"},
      {"=DUP EQU #03188\n=SWAP EQU #03223\n", "=DUP EQU #03190\n=SWAP EQU #03223\n",
       "> DUP 03188 03190\n0 added, 0 removed, 1 moved\n"},
      // A name at two addresses: the one that stays is no change, the other moves.
      {"=X EQU #00100\n=X EQU #00200\n", "=X EQU #00100\n=X EQU #00300\n",
       "> X 00200 00300\n0 added, 0 removed, 1 moved\n"},
      {"=X EQU #00100\n=X EQU #00200\n", "=X EQU #00300\n",
       "> X 00100 00300\n- X 00200\n0 added, 1 removed, 1 moved\n"},
      {"=X EQU #00500\n", "=X EQU #00100\n=X EQU #00600\n",
       "> X 00500 00100\n+ X 00600\n1 added, 0 removed, 1 moved\n"},
      // A line repeated is one entry point; names in byte order, bytes above 127 last.
      {"=B EQU #00001\n=B EQU #00001\n", "=\xE9 EQU #00002\n=B EQU #00001\n=A EQU #00003\n",
       "+ A 00003\n+ \xE9 00002\n2 added, 0 removed, 0 moved\n"},
  };
  for (const auto& c : kCases) {
    const TEntryDiff diff = DiffTables(TableOf(c.a), TableOf(c.b));
    EXPECT_EQ(DiffText(diff), c.text) << c.a << "->" << c.b;
    EXPECT_EQ(diff.empty(), diff.added + diff.removed + diff.moved == 0);
  }
}

TEST(DiffTables, WritesTabsForScripts) {
  const TEntryDiff diff = DiffTables(TableOf("=DUP EQU #03188\n=OLD EQU #00001\n"),
                                     TableOf("=DUP EQU #03190\n=NEW EQU #00002\n"));
  EXPECT_EQ(DiffTsv(diff),
            ">\tDUP\t03188\t03190\n+\tNEW\t00002\n-\tOLD\t00001\n# 1 added, 1 removed, 1 moved\n");
}

}  // namespace
}  // namespace ept
