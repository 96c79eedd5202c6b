#pragma once

#include <QString>
#include <QStringList>

/// The modal questions and messages of the main window. The program answers them with real
/// dialogs (TQtDialogs); tests answer them from a script.
class TDialogs {
 public:
  virtual ~TDialogs() = default;

  /// An open file dialog whose file name field shows `presetName`; a name typed without an
  /// extension gets `defaultExtension`. Returns the chosen file, or the empty text when the
  /// user cancels.
  virtual QString OpenFileName(const QString& defaultExtension, const QString& presetName) = 0;
  /// The same for a save file dialog.
  virtual QString SaveFileName(const QString& defaultExtension, const QString& presetName) = 0;
  /// A message box with `title`, `text`, a single OK button and no icon; returns once closed.
  virtual void ShowMessage(const QString& title, const QString& text) = 0;
  /// The error box: `text` with an error icon and a single OK button, titled with the
  /// program's name.
  virtual void ShowError(const QString& text) = 0;
  /// Which of `names` (two or more) does a shared address keep? Returns 0..names.size() - 1.
  virtual int ChooseEntry(const QStringList& names) = 0;
};
