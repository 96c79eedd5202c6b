#pragma once

// "Go to line": where a line number typed by the user takes the list pane's cursor, and what
// the status line says of it. The window and the page both ask here.

#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// Where the cursor goes, and the status line's words.
struct TLineJump {
  int paneLine = -1;  // 0-based; -1: the cursor stays where it is
  std::string status;
};

/// The jump to the line number `typed` (blanks around it allowed). With `byFile`, the number is
/// a line of the list file: `fileLines[i]` is the file line number of pane line i, or 0 for a
/// line no file line gave (one typed in the pane); the pane line that holds that file line is
/// taken, or else the first one after it ("line 3 is not in the pane: line 4 shown"). Otherwise
/// the number counts the pane's `paneLines` lines. A number past the last line is "there is no
/// line N"; a text that is no whole number from 1 up is "\"x\" is no line number".
TLineJump JumpToLine(std::string_view typed, bool byFile, const std::vector<int>& fileLines,
                     int paneLines);

}  // namespace ept
