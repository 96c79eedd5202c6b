/*
 * Checks DefaultFileName against a table of paths, covering both separators, dots in folder names,
 * names without an extension and an empty path.
 */
#include "model/default_name.h"

#include <gtest/gtest.h>

#include <string>

namespace ept {
namespace {

TEST(DefaultFileNameTest, ReplacesTheExtensionOfTheLastPartOnly) {
  static const struct {
    const char* from;
    TWrittenFile kind;
    const char* name;
  } kCases[] = {
      {"suprom39.a", TWrittenFile::kTable, "suprom39.hp"},
      {"rom/suprom39.a", TWrittenFile::kTable, "rom/suprom39.hp"},
      {"C:\\hp48\\ROM 39.A", TWrittenFile::kTable, "C:\\hp48\\ROM 39.hp"},
      {"rom.v2.a", TWrittenFile::kTable, "rom.v2.hp"},
      {"rom", TWrittenFile::kTable, "rom.hp"},
      {"dir.v2/rom", TWrittenFile::kTable, "dir.v2/rom.hp"},
      {"dir.v2\\rom", TWrittenFile::kTable, "dir.v2\\rom.hp"},
      // A hidden file's only dot starts its name: no extension to replace.
      {".a", TWrittenFile::kTable, ".a.hp"},
      {"lists/.a", TWrittenFile::kTable, "lists/.a.hp"},
      {"x.", TWrittenFile::kTable, "x.hp"},
      {"t.hp", TWrittenFile::kList, "t.a"},
      {"t.hp", TWrittenFile::kSymbols, "t.o"},
      {"rom.a", TWrittenFile::kChoices, "rom.choices.txt"},
      {"", TWrittenFile::kTable, ".hp"},
  };
  // One loop runs every row, so the streamed c.from tells which one failed; EXPECT_EQ does not
  // stop the loop, and the remaining rows are still checked.
  for (const auto& c : kCases) EXPECT_EQ(DefaultFileName(c.from, c.kind), c.name) << c.from;
}

}  // namespace
}  // namespace ept
