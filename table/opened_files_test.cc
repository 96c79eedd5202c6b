// The session's answer to each file of the conformance cases, which the window's and the page's
// tests hold their own answers to: a face that words a case otherwise fails there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entry_list_text.h"
#include "nibble/hpstream.h"
#include "table/session.h"
#include "tests/support/conformance_cases.h"

namespace ept {
namespace {

struct TSaid {
  std::vector<std::string> notices;
  std::vector<std::string> says;
};

// What the user reads of `bytes` opened as the list `file`, the pane edited as `c` says.
TSaid Said(const TConformanceCase& c, const std::string& bytes) {
  TSession session;
  const TOpenedFile& opened = session.LoadList(bytes, c.file);
  if (opened.Refused()) return {{}, {c.file + ": " + opened.text}};
  TSaid said;
  if (session.ListByteOrderMark()) {
    said.notices.push_back(c.file + ": " + std::string(kByteOrderMarkNotice));
  }
  if (opened.kind == TOpenedKind::kConvertedTable ||
      opened.kind == TOpenedKind::kConvertedSymbols) {
    said.says.push_back(c.file + ": " + opened.text);
  }
  std::string pane = session.ListText();
  if (c.editTop) pane = *c.editTop + "\r\n" + pane;
  session.SetListText(pane, c.file);
  for (const TReportedLine& fault : session.Build(kHP48Header).badLines) {
    said.says.push_back(fault.Text());
  }
  return said;
}

TEST(OpenedFilesTest, EveryCaseGetsTheWordsOfTheFixture) {
  const std::vector<TConformanceCase> cases = ReadConformanceCases(EPT_CONFORMANCE_CASES);
  ASSERT_FALSE(cases.empty());
  for (const TConformanceCase& c : cases) {
    SCOPED_TRACE(c.file);
    // The bytes as the page hands them over: the whole file. The command line and the
    // window read them through the reader of a list or a table (io/file_readers_test.cc).
    const TSaid said = Said(c, c.bytes);
    EXPECT_EQ(said.notices, c.notices);
    EXPECT_EQ(said.says, c.says);
  }
}

}  // namespace
}  // namespace ept
