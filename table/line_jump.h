#pragma once

// How the lines of the list pane are numbered, and "go to line": where a line number typed by
// the user takes the pane's cursor, and what the status line says of it. The window and the
// page both ask here.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// The pane's lines and the line in the file of each.
struct TPaneLines {
  std::vector<std::string_view> lines;  // views of the pane's text
  std::vector<int> fileLines;
};

/// The text that holds `lines` as a pane's text holds them, each followed by CR LF, with `lines`
/// made views of it: `text` itself where it holds them so (as a pane's text that ends in CR LF
/// does), else a text made of them. REQUIRES: no line holds CR LF.
std::shared_ptr<const std::string> HoldAsPaneText(std::shared_ptr<const std::string> text,
                                                  std::vector<std::string_view>& lines);

/// The lines of the pane's text `paneText`, cut as SplitPaneLineViews cuts them (each ends at
/// CR LF), and the line number in the file of each, after the user's edits of the lines
/// `loadedLines` that were loaded from the file with the numbers `loadedFileLines`: a line keeps
/// its file number until it is edited. A pane line keeps the number of the loaded line it still
/// is: one of the same text in the run of unchanged lines at the top or at the bottom, or else one
/// whose text stands once among the loaded lines and once in the pane between them, in the same
/// order as the other such lines. An edited or added line has none (0): the messages name it by
/// its place in the pane, "pane line N".
///
/// The unchanged runs are where `paneText` holds the bytes of `loadedText` from its start and to
/// its end, found eight bytes at a time; only the lines between them are cut and looked up.
/// REQUIRES: `loadedText` holds `loadedLines` as HoldAsPaneText makes it.
TPaneLines PaneLinesAfterEdit(std::string_view paneText, std::string_view loadedText,
                              const std::vector<std::string_view>& loadedLines,
                              const std::vector<int>& loadedFileLines);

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

/// The highest number that JumpToLine takes to a line, every number from 1 up to it doing so:
/// with `byFile` the highest file line of the pane (0 when it holds none), else `paneLines`.
/// The question of "go to line" names the range.
int LastJumpLine(bool byFile, const std::vector<int>& fileLines, int paneLines);

}  // namespace ept
