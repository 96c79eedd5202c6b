#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ept {

/// What a file dialog is asked to show.
struct TFileQuestion {
  QString defaultExtension;  // appended to a name typed without one
  QString presetName;        // shown in the file name field; an absolute one names its folder
  QStringList filters;       // "Entry point lists (*.a *.A)", ...; the first is selected
  QString folder;            // where the dialog opens unless presetName names a folder
  QString title = {};        // the dialog's caption; empty for the toolkit's own
};

/// The answer to "Save changes to the entry point list?".
enum class TSaveAnswer { kSave, kDiscard, kCancel };

/// One question of the choose-entry dialog: the names that share an address, and where it
/// stands among the build's questions.
struct TChoiceQuestion {
  QStringList names;  // two or more, in address-index order
  QString address;    // the shared address as the table shows it: "02A4E"
  int number = 1;     // this question's place, from 1
  int count = 1;      // the build's questions in all
};

/// What the user answered in the choose-entry dialog.
struct TChoiceAnswer {
  enum Kind {
    kPick,       // `index` is the name the address keeps
    kFirstRest,  // `index` for this address; the first name for every address after it
    kLastRest,   // `index` for this address; the last name for every address after it
    kCancel,     // the build stops and writes nothing
  };
  Kind kind = kPick;
  int index = 0;
};

/// The listing of the lines a build cannot read.
struct TBadLineListing {
  QString title;       // names the list and the count
  QStringList lines;   // one text per bad line: "line 3868: <reason>"
  int current = 0;     // the line selected when the listing opens
  int outOfRange = 0;  // how many of them have an address that does not fit in 5 nibbles
};

/// What the user did with the listing.
struct TBadLineAnswer {
  enum Kind {
    kClose,
    kGoTo,              // show bad line `index` in the pane
    kRemoveOutOfRange,  // take every line out of range out of the pane, as one edit
  };
  Kind kind = kClose;
  int index = 0;
};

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
  /// Which of the names (two or more) does a shared address keep? An answer's index lies in
  /// 0..names.size() - 1.
  virtual TChoiceAnswer ChooseEntry(const TChoiceQuestion& question) = 0;
  /// Lists the bad lines of the pane and returns what the user chose to do.
  virtual TBadLineAnswer ShowBadLines(const TBadLineListing& listing) = 0;
  /// Asks for one line of text (`label`, proposing `value`); nullopt when the user cancels.
  virtual std::optional<QString> AskText(const QString& title, const QString& label,
                                         const QString& value) = 0;
  /// Asks `text` with the buttons Save, Discard and Cancel; closing the box is Cancel.
  virtual TSaveAnswer AskSaveChanges(const QString& text) = 0;
  /// Asks `text` with two buttons, `yes` and `no`; `no` is the default, and closing the box or
  /// Escape answers it. True for `yes`.
  virtual bool Confirm(const QString& title, const QString& text, const QString& yes,
                       const QString& no) = 0;
};

}  // namespace ept
