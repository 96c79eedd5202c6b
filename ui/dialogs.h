#pragma once

#include <QString>
#include <QStringList>

/// What a file dialog is asked to show.
struct TFileQuestion {
  QString defaultExtension;  // appended to a name typed without one
  QString presetName;        // shown in the file name field; an absolute one names its folder
  QStringList filters;       // "Entry point lists (*.a *.A)", ...; the first is selected
  QString folder;            // where the dialog opens unless presetName names a folder
};

/// The answer to "Save changes to the entry point list?".
enum class TSaveAnswer { kSave, kDiscard, kCancel };

/// The modal questions and messages of the main window. The program answers them with real
/// dialogs (TQtDialogs); tests answer them from a script.
class TDialogs {
 public:
  virtual ~TDialogs() = default;

  /// An open file dialog. Returns the chosen file, or the empty text when the user cancels.
  virtual QString OpenFileName(const TFileQuestion& question) = 0;
  /// The same for a save file dialog.
  virtual QString SaveFileName(const TFileQuestion& question) = 0;
  /// A message box with `title`, `text`, a single OK button and no icon; returns once closed.
  virtual void ShowMessage(const QString& title, const QString& text) = 0;
  /// The error box: `text` with an error icon and a single OK button, titled with the
  /// program's name.
  virtual void ShowError(const QString& text) = 0;
  /// Which of `names` (two or more) does a shared address keep? Returns 0..names.size() - 1.
  virtual int ChooseEntry(const QStringList& names) = 0;
  /// Asks `text` with the buttons Save, Discard and Cancel; closing the box is Cancel.
  virtual TSaveAnswer AskSaveChanges(const QString& text) = 0;
};
