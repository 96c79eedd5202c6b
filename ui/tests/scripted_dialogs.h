#pragma once

// Answers the main window's dialogs from a script and records every question asked.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/dialogs.h"

namespace ept {

struct TDialogCall {
  QString kind;     // "open", "save", "message", "error", "choose", "ask", "faults", "text",
                    // "confirm"
  QString first;    // default extension, message title, the names joined by "|", the listing's
                    // title, the text question's title
  QString second;   // preset name, message text, "address, n of m", the listing's lines joined
                    // by "\n", the text question's label
  QString caption;  // the main window's caption when the call came
  QStringList filters = {};  // of a file dialog
  QString folder = {};       // of a file dialog; the buttons "yes|no" of a confirmation
  QString title = {};        // of a file dialog
  int current = 0;           // the line a listing selects
  int outOfRange = 0;        // of a listing
};

class TScriptedDialogs : public TDialogs {
 public:
  /// `window` is the one whose caption each call records (may be null).
  explicit TScriptedDialogs(QWidget* window = nullptr) : window_(window) {}

  QStringList fileAnswers;                         // for open and save dialogs in turn; "" cancels
  QList<int> chooseAnswers;                        // for ChooseEntry in turn: kPick with them
  QList<TChoiceAnswer> choiceAnswers;              // for ChooseEntry in turn, before those
  std::function<int(const QStringList&)> chooser;  // answers ChooseEntry when set
  QList<TBadLineAnswer> faultAnswers;              // for ShowBadLines in turn
  QList<std::optional<QString>> textAnswers;       // for AskText in turn
  QList<TSaveAnswer> saveAnswers;                  // for AskSaveChanges in turn
  QList<bool> confirmAnswers;                      // for Confirm in turn
  std::vector<TDialogCall> calls;
  std::function<void(const TDialogCall&)> onCall;  // runs inside each call, after recording
  bool ranOut = false;  // a dialog came that the script had no answer for

  QString OpenFileName(const TFileQuestion& q) override {
    Record({"open", q.defaultExtension, q.presetName, {}, q.filters, q.folder, q.title});
    return NextFile();
  }
  QString SaveFileName(const TFileQuestion& q) override {
    Record({"save", q.defaultExtension, q.presetName, {}, q.filters, q.folder, q.title});
    return NextFile();
  }
  void ShowMessage(const QString& title, const QString& text) override {
    Record({"message", title, text, {}});
  }
  void ShowError(const QString& text) override { Record({"error", {}, text, {}}); }
  TChoiceAnswer ChooseEntry(const TChoiceQuestion& q) override {
    Record({"choose",
            q.names.join('|'),
            QString("%1, %2 of %3").arg(q.address).arg(q.number).arg(q.count),
            {}});
    if (!choiceAnswers.isEmpty()) return choiceAnswers.takeFirst();
    if (chooser) return {TChoiceAnswer::kPick, chooser(q.names)};
    if (chooseAnswers.isEmpty()) {
      ranOut = true;
      return {};
    }
    return {TChoiceAnswer::kPick, chooseAnswers.takeFirst()};
  }
  TBadLineAnswer ShowBadLines(const TBadLineListing& listing) override {
    TDialogCall call{"faults", listing.title, listing.lines.join('\n'), {}};
    call.current = listing.current;
    call.outOfRange = listing.outOfRange;
    Record(call);
    if (faultAnswers.isEmpty()) {
      ranOut = true;
      return {};
    }
    return faultAnswers.takeFirst();
  }
  std::optional<QString> AskText(const QString& title, const QString& label,
                                 const QString& value) override {
    Record({"text", title, label, {}, {}, value});
    if (textAnswers.isEmpty()) {
      ranOut = true;
      return std::nullopt;
    }
    return textAnswers.takeFirst();
  }

  TSaveAnswer AskSaveChanges(const QString& text) override {
    Record({"ask", {}, text, {}});
    if (saveAnswers.isEmpty()) {
      ranOut = true;
      return TSaveAnswer::kCancel;
    }
    return saveAnswers.takeFirst();
  }

  bool Confirm(const QString& title, const QString& text, const QString& yes,
               const QString& no) override {
    Record({"confirm", title, text, {}, {}, yes + "|" + no});
    if (confirmAnswers.isEmpty()) {
      ranOut = true;
      return false;
    }
    return confirmAnswers.takeFirst();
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

}  // namespace ept
