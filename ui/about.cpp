#include "ui/about.h"

#include <QtGlobal>

namespace ept {

QString VersionText() { return QString("eptable-gui ") + EPT_VERSION; }

QString AboutText() {
  return VersionText() +
         ": the HP 48 entry point table creator.\n\n"
         "Copyright (c) 2026-2027 the eptable authors. Under the MIT licence: free to use, "
         "copy, change and pass on, with the copyright and licence notice kept; without "
         "warranty of any kind.\n\n"
         "Third-party software:\n"
         "- Qt " +
         QString(qVersion()) +
         " (The Qt Company and others), under the GNU Lesser General Public License "
         "version 3; its source is at https://download.qt.io/.\n"
         "- CLI11 (Henry Schreiner and others), in the command line eptable, under the "
         "3-clause BSD licence.\n\n"
         "The full texts come with the program, in LICENSE and THIRD-PARTY-NOTICES.";
}

QString HelpText() {
  return "An entry point list (.a) is a text file with a line per entry point of the "
         "calculator's code, such as \"=DUP EQU #03188\": \"=\", the name, then the address in "
         "hexadecimal as the third word. Lines that do not begin with \"=\" are notes.\n\n"
         "An entry point table (.hp) is one HP 48 object built from a list, which code on the "
         "calculator searches by address and by name. Where several names share an address, "
         "the table keeps one of them for the address; \"shared addresses\" says which.\n\n"
         "Keys:\n"
         "Ctrl+O: load an entry point list (or drop a file on the window)\n"
         "Ctrl+S: build the table of the list pane and save it\n"
         "Ctrl+Shift+O: load an entry point table\n"
         "Ctrl+Shift+S: save the list pane as a list\n"
         "Ctrl+K: check the list pane for lines a build cannot read\n"
         "Ctrl+F, F3: find in the list pane, find the next\n"
         "Ctrl+G: go to a line\n"
         "Ctrl+Shift+P: take the lines whose value has 6 or more digits (pointers) out\n"
         "Ctrl+1 ... Ctrl+8: open a recent file\n"
         "F1: this page\n\n"
         "The charts: under the list, one dot per address index slot by its address; below it, "
         "one column per hash value, stacked by name length. Click a hash value to see the "
         "names of its crc list.";
}

QString UsageText() {
  return "Usage: eptable-gui [--help | --version]\n"
         "Opens the window of the HP 48 entry point table creator.\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n"
         "The command line eptable builds and reads tables without a window (eptable --help).\n";
}

}  // namespace ept
