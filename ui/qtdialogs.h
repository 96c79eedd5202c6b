#pragma once

#include "ui/dialogs.h"

class QWidget;
namespace ept {

class TForm2;

/// The window's questions and messages answered by real dialogs: Qt's file dialogs, message
/// boxes and the choose-entry dialog Form2.
class TQtDialogs : public TDialogs {
 public:
  /// `parent` is the window the dialogs belong to.
  TQtDialogs(QWidget* parent, TForm2& form2) : parent_(parent), form2_(form2) {}

  QString OpenFileName(const TFileQuestion& question) override;
  QString SaveFileName(const TFileQuestion& question) override;
  void ShowMessage(const QString& title, const QString& text) override;
  void ShowError(const QString& text) override;
  TChoiceAnswer ChooseEntry(const TChoiceQuestion& question) override;
  TBadLineAnswer ShowBadLines(const TBadLineListing& listing) override;
  std::optional<QString> AskText(const QString& title, const QString& label,
                                 const QString& value) override;
  TSaveAnswer AskSaveChanges(const QString& text) override;
  bool Confirm(const QString& title, const QString& text, const QString& yes,
               const QString& no) override;

  /// The title of the error box: the program file's name without its extension.
  static QString ApplicationTitle();

 private:
  QString RunFileDialog(bool save, const TFileQuestion& question);

  QWidget* parent_;
  TForm2& form2_;
};

}  // namespace ept
