#include "ui/qtdialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/tform2.h"

QString TQtDialogs::RunFileDialog(bool save, const QString& defaultExtension,
                                  const QString& presetName) {
  QFileDialog dialog(parent_);
  dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(defaultExtension);
  if (!presetName.isEmpty()) {
    const QFileInfo preset(presetName);
    if (preset.isAbsolute()) dialog.setDirectory(preset.absolutePath());
    dialog.selectFile(preset.isAbsolute() ? preset.fileName() : presetName);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  // Qt leaves the extension off a typed name that matches a folder in the program's current
  // folder; the name the user typed is meant in the dialog's folder.
  QString name = files.first();
  const QFileInfo chosen(name);
  if (!defaultExtension.isEmpty() && !chosen.isDir() && !chosen.fileName().contains('.')) {
    name += '.' + defaultExtension;
  }
  return name;
}

QString TQtDialogs::OpenFileName(const QString& defaultExtension, const QString& presetName) {
  return RunFileDialog(false, defaultExtension, presetName);
}

QString TQtDialogs::SaveFileName(const QString& defaultExtension, const QString& presetName) {
  return RunFileDialog(true, defaultExtension, presetName);
}

void TQtDialogs::ShowMessage(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
  box.setObjectName("messageBox");
  box.exec();
}

void TQtDialogs::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent_);
  box.setObjectName("errorBox");
  box.exec();
}

int TQtDialogs::ChooseEntry(const QStringList& names) { return form2_.ChooseEntry(names); }

QString TQtDialogs::ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
