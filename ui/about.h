#pragma once

// The texts of the program about itself: its version, the about box, the help page and what
// `eptable-gui --help` prints.

#include <QString>

namespace ept {

/// "eptable-gui 1.0.0".
QString VersionText();
/// The about box: the version, the licence and the notices of the libraries the program uses.
QString AboutText();
/// The short help page (F1): what a list and a table are, and the keys.
QString HelpText();
/// What `eptable-gui --help` prints.
QString UsageText();

}  // namespace ept
