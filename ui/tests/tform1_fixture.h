#pragma once

// What the tests of the main window share: a window with scripted dialogs, and helpers.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <future>
#include <memory>

#include "model/entry_list_text.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "table/summary.h"
#include "table/table_export.h"
#include "table/table_reader.h"
#include "tests/support/recording_view.h"
#include "tests/support/saved_table.h"
#include "ui/panetext.h"
#include "ui/tests/scripted_dialogs.h"
#include "ui/tform1.h"
#include "ui/timage.h"

namespace ept {

inline const QStringList kSteps{
    "load list",      "sort lists",      "write header",   "write dummy pointers",
    "write database", "write adr index", "write crc index"};

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline std::vector<std::string> PaneLines(const QPlainTextEdit& pane) {
  return SplitPaneLines(PaneBytes(pane));
}

// Types characters that have no key of their own, as an input method does.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return {lines.begin(), lines.end()};
}

// A window with scripted dialogs and a folder for its files.
struct TFixture {
  TForm1 form;
  TScriptedDialogs dialogs{&form};
  QTemporaryDir dir;
  QStringList captions;

  TFixture() {
    form.SetDialogs(&dialogs);
    QObject::connect(&form, &QWidget::windowTitleChanged,
                     [this](const QString& title) { captions << title; });
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  void Load(const QByteArray& bytes, const QString& name = "list.a") {
    WriteBytes(Path(name), bytes);
    dialogs.fileAnswers << Path(name);
    form.Loadtxtfile1Click();
  }
  void SetPane(const QByteArray& bytes) { SetPaneBytes(*form.Memo1, bytes.toStdString()); }
  void Build(const QString& target, QList<int> choices = {}) {
    dialogs.fileAnswers << target;
    dialogs.chooseAnswers = std::move(choices);
    form.saveentrypointtable1Click();
  }
  // Clicks hash value h in the list, as the user does, and reads the listing.
  QStringList Listing(int h) {
    if (!form.isVisible()) {
      form.show();
      if (!QTest::qWaitForWindowExposed(&form)) return {"<window not exposed>"};
    }
    QListWidgetItem* item = form.ListBox1->item(h);
    form.ListBox1->scrollToItem(item);
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {},
                      form.ListBox1->visualItemRect(item).center());
    QStringList names;
    for (const std::string& line : PaneLines(*form.Memo2)) names << BytesToPaneText(line);
    return names;
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// The table file that the core writes for `lines` with `choices`.
inline QByteArray ReferenceTable(const std::vector<std::string>& lines, std::vector<int> choices,
                                 TRecordingView* viewOut = nullptr) {
  QTemporaryDir dir;
  const QString path = dir.filePath("reference.hp");
  TCrcTables tables;
  TRecordingView view(std::move(choices));
  BuildTable(lines, QFile::encodeName(path).toStdString(), view, tables);
  if (viewOut != nullptr) *viewOut = view;
  return ReadBytes(path);
}

// A list with three shared addresses (#100: 3 names, #200 and #FFFFF: 2 names).
inline const QByteArray kSharedList =
    "=ZED EQU #100\r\n=ALPHA EQU #100\r\n=MID EQU #100\r\n=B1 EQU #200\r\n=B2 EQU #200\r\n"
    "=SOLO EQU #300\r\n=TOP2 EQU #FFFFF\r\n=TOP1 EQU #FFFFF\r\n";

}  // namespace ept
