#include "ui/modal_run.h"

#include <QDialog>
#include <QEventLoop>

namespace ept {

void RunBesideParent(QDialog& dialog) {
  QWidget* parent = dialog.parentWidget();
  const bool parentWasEnabled = parent == nullptr || parent->isEnabled();
  if (parent != nullptr) parent->setEnabled(false);
  // Disabling a window disables its child windows too; a window may be enabled on its own.
  dialog.setEnabled(true);
  dialog.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
  if (parent != nullptr) parent->setEnabled(parentWasEnabled);
}

}  // namespace ept
