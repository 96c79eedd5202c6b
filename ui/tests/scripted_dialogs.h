#pragma once

// Answers the main window's dialogs from a script and records every question asked.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/dialogs.h"

struct TDialogCall {
  QString kind;              // "open", "save", "message", "error", "choose", "ask"
  QString first;             // default extension, message title, or the names joined by "|"
  QString second;            // preset name or message text
  QString caption;           // the main window's caption when the call came
  QStringList filters = {};  // of a file dialog
  QString folder = {};       // of a file dialog
};

class TScriptedDialogs : public TDialogs {
 public:
  /// `window` is the one whose caption each call records (may be null).
  explicit TScriptedDialogs(QWidget* window = nullptr) : window_(window) {}

  QStringList fileAnswers;                         // for open and save dialogs in turn; "" cancels
  QList<int> chooseAnswers;                        // for ChooseEntry in turn
  std::function<int(const QStringList&)> chooser;  // answers ChooseEntry when set
  QList<TSaveAnswer> saveAnswers;                  // for AskSaveChanges in turn
  std::vector<TDialogCall> calls;
  std::function<void(const TDialogCall&)> onCall;  // runs inside each call, after recording
  bool ranOut = false;  // a dialog came that the script had no answer for

  QString OpenFileName(const TFileQuestion& q) override {
    Record({"open", q.defaultExtension, q.presetName, {}, q.filters, q.folder});
    return NextFile();
  }
  QString SaveFileName(const TFileQuestion& q) override {
    Record({"save", q.defaultExtension, q.presetName, {}, q.filters, q.folder});
    return NextFile();
  }
  void ShowMessage(const QString& title, const QString& text) override {
    Record({"message", title, text, {}});
  }
  void ShowError(const QString& text) override { Record({"error", {}, text, {}}); }
  int ChooseEntry(const QStringList& names) override {
    Record({"choose", names.join('|'), {}, {}});
    if (chooser) return chooser(names);
    if (chooseAnswers.isEmpty()) {
      ranOut = true;
      return 0;
    }
    return chooseAnswers.takeFirst();
  }

  TSaveAnswer AskSaveChanges(const QString& text) override {
    Record({"ask", {}, text, {}});
    if (saveAnswers.isEmpty()) {
      ranOut = true;
      return TSaveAnswer::kCancel;
    }
    return saveAnswers.takeFirst();
  }

  /// The calls of one kind, in order.
  std::vector<TDialogCall> Calls(const QString& kind) const {
    std::vector<TDialogCall> result;
    for (const TDialogCall& call : calls) {
      if (call.kind == kind) result.push_back(call);
    }
    return result;
  }

 private:
  void Record(TDialogCall call);
  QString NextFile() {
    if (fileAnswers.isEmpty()) {
      ranOut = true;
      return {};
    }
    return fileAnswers.takeFirst();
  }

  QWidget* window_;
};

inline void TScriptedDialogs::Record(TDialogCall call) {
  if (window_ != nullptr) call.caption = window_->windowTitle();
  calls.push_back(call);
  if (onCall) onCall(calls.back());
}
