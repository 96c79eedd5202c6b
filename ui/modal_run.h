#pragma once

class QDialog;

namespace ept {

/// Shows `dialog` and returns once it has closed, with its parent window disabled meanwhile,
/// so that the parent takes no input. Unlike a modal showing (QDialog::exec) this does not
/// make Qt treat the parent as blocked: Qt drops a close that the window manager sends to a
/// blocked window, whereas here the parent's closeEvent sees it and can hold it.
void RunBesideParent(QDialog& dialog);

}  // namespace ept
