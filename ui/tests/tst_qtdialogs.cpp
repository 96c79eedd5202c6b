// The real dialogs: Qt's file dialogs and message boxes and the choose-entry dialog, answered
// the way a user answers them.

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "model/entry_list_text.h"
#include "model/tentry.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "tests/support/recording_view.h"
#include "tests/support/saved_table.h"
#include "ui/panetext.h"
#include "ui/qtdialogs.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/timage.h"

namespace ept {

namespace {

// Answers every modal window that comes up while it runs.
// The text `label` shows: markup in it is text where the label takes its text as plain, and
// is gone (its words shown as a heading, a picture loaded) where it takes it as rich text.
QString ShownText(QLabel* label) {
  if (label == nullptr) return "<no label>";
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A selection past the end of what the label shows selects nothing: the longest that holds.
  QString text;
  for (auto n = static_cast<int>(label->text().size()); n > 0 && text.isEmpty(); --n) {
    label->setSelection(0, n);
    text = label->selectedText();
  }
  label->setSelection(0, 0);
  return text;
}

class TUser : public QObject {
 public:
  std::function<QString(QFileDialog&)> fileName;  // the name to type; "" cancels
  QStringList messages;                           // "title|icon|text" of each box answered
  int choices = 0;
  std::function<void()> onAccept;         // runs just before a file dialog is accepted
  std::function<void(TForm2&)> onChoose;  // runs before OK is pressed in Form2
  QStringList listings;                   // the bad-line listings and text questions answered
  QStringList shown;    // the text each message box and text question showed, as the user reads it
  int faultRow = -1;    // the row selected in a listing before its button, unless -1
  QString faultButton;  // "goTo", "removeOutOfRange", "escape", "enter"
  QString typed;        // the answer to a text question; null cancels
  QMessageBox::StandardButton press = QMessageBox::Ok;  // the button pressed in a message box
  QString confirm = "no";  // the button of a confirmation pressed: "yes" or "no"

  TUser() {
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &TUser::Answer);
    timer_.start();
  }

 private:
  // The modal dialog, or else a dialog shown beside its disabled parent.
  static QWidget* OpenDialog() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // A dialog that the offscreen platform did not make active yet.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->isModal() && qobject_cast<QDialog*>(w)) return w;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && (qobject_cast<TForm2*>(w) || qobject_cast<QMessageBox*>(w))) return w;
    }
    return nullptr;
  }

  void Answer() {
    QWidget* modal = OpenDialog();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      const QString name = fileName ? fileName(*dialog) : QString();
      if (name.isEmpty()) {
        dialog->reject();
        return;
      }
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(edit != nullptr);
      edit->setText(name);
      if (onAccept) onAccept();
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QStringList buttons;
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      buttons.sort();
      messages << box->windowTitle() + "|" + QString::number(box->icon()) + "|" +
                      buttons.join(",") + "|" + box->text();
      shown << ShownText(box->findChild<QLabel*>("qt_msgbox_label"));
      QAbstractButton* button = box->findChild<QPushButton*>(confirm);
      if (button == nullptr) button = box->button(press);
      if (button == nullptr) button = box->button(QMessageBox::Ok);
      if (button != nullptr) {
        button->click();
      } else {
        box->reject();  // as the close box does
      }
    } else if (modal->objectName() == "lineFaultsDialog") {
      auto* list = modal->findChild<QListWidget*>("faults");
      QStringList lines;
      for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
      auto* remove = modal->findChild<QPushButton*>("removeOutOfRange");
      listings << modal->findChild<QLabel*>("title")->text() + "|" + lines.join(";") + "|" +
                      QString::number(list->currentRow()) + "|" +
                      (remove == nullptr
                           ? QString("(no remove)")
                           : remove->text() + (remove->isEnabled() ? "" : " (disabled)"));
      if (faultRow >= 0) list->setCurrentRow(faultRow);
      if (faultButton == "escape") {
        QTest::keyClick(list, Qt::Key_Escape);
      } else if (faultButton == "enter") {
        QTest::keyClick(list, Qt::Key_Return);
      } else {
        modal->findChild<QPushButton*>(faultButton)->click();
      }
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      listings << input->windowTitle() + "|" + input->labelText() + "|" + input->textValue();
      shown << ShownText(input->findChild<QLabel*>());
      if (typed.isNull()) {
        input->reject();
      } else {
        input->setTextValue(typed);
        input->accept();
      }
    } else if (auto* form2 = qobject_cast<TForm2*>(modal)) {
      ++choices;
      if (onChoose) onChoose(*form2);
      QTest::keyClick(form2->ListBox1, Qt::Key_Return);
    }
  }

  QTimer timer_;
};

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestTQtDialogs : public QObject {
  Q_OBJECT

 private slots:
  void fileDialogs_data();
  void fileDialogs();
  void fileDialogFiltersAndFolder();
  void messageBoxes_data();
  void messageBoxes();
  void confirmation_data();
  void confirmation();
  void saveChangesBox_data();
  void saveChangesBox();
  void closeWhileChoosing_data();
  void closeWhileChoosing();
  void faultListing_data();
  void faultListing();
  void textQuestion();
  void supportedEntryPointList();
};

void TestTQtDialogs::fileDialogs_data() {
  QTest::addColumn<bool>("save");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("preset");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("chosen");
  QTest::newRow("open, preset pattern") << false << "a"
                                        << "*.a"
                                        << "list.a"
                                        << "list.a";
  QTest::newRow("save without extension") << true << "hp"
                                          << ""
                                          << "entries"
                                          << "entries.hp";
  // "table" is also a folder where the tests run.
  QTest::newRow("save without extension, folder name elsewhere") << true << "hp"
                                                                 << ""
                                                                 << "table"
                                                                 << "table.hp";
  QTest::newRow("save with extension") << true << "hp"
                                       << ""
                                       << "table.bin"
                                       << "table.bin";
  QTest::newRow("save, preset name") << true << "a"
                                     << "old.a"
                                     << ""
                                     << "";
  // Names typed in turn: a folder of the dialog's folder by its name opens it.
  QTest::newRow("open, a folder by its name, then a name") << false << "a"
                                                           << ""
                                                           << "sub|list"
                                                           << "sub/list.a";
  QTest::newRow("save, a folder by its name, then a name") << true << "hp"
                                                           << ""
                                                           << "sub|entries"
                                                           << "sub/entries.hp";
}

void TestTQtDialogs::fileDialogs() {
  QFETCH(bool, save);
  QFETCH(QString, extension);
  QFETCH(QString, preset);
  QFETCH(QString, typed);
  QFETCH(QString, chosen);
  QTemporaryDir dir;
  QFile(dir.filePath("list.a")).open(QIODevice::WriteOnly);
  QVERIFY(QDir(dir.path()).mkdir("sub"));
  QFile(dir.filePath("sub/list.a")).open(QIODevice::WriteOnly);
  // The program's current folder holds a folder "table", the dialog's folder does not.
  QTemporaryDir current;
  QVERIFY(QDir(current.path()).mkdir("table"));
  const QString previous = QDir::currentPath();
  QDir::setCurrent(current.path());
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);

  QString shownName;
  QString suffix;
  TUser user;
  const QStringList steps = typed.split('|');
  int step = 0;
  user.fileName = [&](QFileDialog& dialog) {
    if (step == 0) {
      shownName = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
      suffix = dialog.defaultSuffix();
      dialog.setDirectory(dir.path());
    }
    return step < steps.size() ? steps[step++] : QString();
  };
  const QString presetPath =
      preset.startsWith('*') || preset.isEmpty() ? preset : dir.filePath(preset);
  const TFileQuestion question{extension, presetPath, {}, {}};
  const QString result = save ? dialogs.SaveFileName(question) : dialogs.OpenFileName(question);
  QDir::setCurrent(previous);
  QCOMPARE(suffix, extension);
  QCOMPARE(shownName, preset);
  QCOMPARE(result, chosen.isEmpty() ? QString() : dir.filePath(chosen));
}

void TestTQtDialogs::messageBoxes_data() {
  QTest::addColumn<QString>("kind");  // "message", "error", "ask" or "confirm"
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::newRow("information") << "message"
                               << "There is 0 entry discarded"
                               << "information|0|OK|There is 0 entry discarded";
  QTest::newRow("error") << "error"
                         << "12G45 is Not an hex value."
                         << "tst_qtdialogs|3|OK|12G45 is Not an hex value.";
  // File and entry names are shown as they are, never taken for markup.
  const QString heading = "Cannot create file /no/such/<h1>BIG</h1>.hp: No such file or directory.";
  QTest::newRow("error, a name like a heading")
      << "error" << heading << "tst_qtdialogs|3|OK|" + heading;
  const QString image = "line 2: \"=<img src=/tmp/x.png>\" has no address.";
  QTest::newRow("message, a name like a picture")
      << "message" << image << "information|0|OK|" + image;
  QTest::newRow("save changes, a name like a link")
      << "ask"
      << "Save changes to <a href=x>list</a>?"
      << "tst_qtdialogs|4|&Cancel,&Discard,&Save|Save changes to <a href=x>list</a>?";
  QTest::newRow("confirmation, bold") << "confirm"
                                      << "Stop <b>now</b>?"
                                      << "close|4|&Go on building,&Stop and close|Stop <b>now</b>?";
}

void TestTQtDialogs::messageBoxes() {
  QFETCH(QString, kind);
  QFETCH(QString, text);
  QFETCH(QString, expected);
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);
  TUser user;
  if (kind == "error") {
    dialogs.ShowError(text);
  } else if (kind == "ask") {
    user.press = QMessageBox::Cancel;
    QCOMPARE(dialogs.AskSaveChanges(text), TSaveAnswer::kCancel);
  } else if (kind == "confirm") {
    QCOMPARE(dialogs.Confirm("close", text, "&Stop and close", "&Go on building"), false);
  } else {
    dialogs.ShowMessage("information", text);
  }
  QCOMPARE(user.messages, QStringList{expected});
  QCOMPARE(user.shown, QStringList{text});
}

// A confirmation answers true only for its first button; Escape, the close box and Enter (its
// default is the second) answer false.
void TestTQtDialogs::confirmation_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("answer");
  QTest::newRow("yes") << "yes" << true;
  QTest::newRow("no") << "no" << false;
  QTest::newRow("Escape") << "escape" << false;
  QTest::newRow("Enter") << "enter" << false;
}

void TestTQtDialogs::confirmation() {
  QFETCH(QString, button);
  QFETCH(bool, answer);
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);
  bool answered = false;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    answered = true;
    if (button == "escape") {
      QTest::keyClick(box, Qt::Key_Escape);
    } else if (button == "enter") {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      box->findChild<QPushButton*>(button)->click();
    }
  });
  timer.start();
  QCOMPARE(dialogs.Confirm("close", "Stop?", "&Stop and close", "&Go on building"), answer);
  QVERIFY(answered);
}

void TestTQtDialogs::fileDialogFiltersAndFolder() {
  QTemporaryDir dir;
  // Named as no type, holding the first bytes of a PNG picture: a type guessed from the
  // contents would call it an image.
  QFile png(dir.filePath("picture.dat"));
  QVERIFY(png.open(QIODevice::WriteOnly));
  png.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
  png.close();
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);
  QStringList filters;
  QString folder;
  QString typeName;
  bool nativeDialog = true;
  QStringList columnsCut;
  TUser user;
  user.fileName = [&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    folder = dialog.directory().absolutePath();
    nativeDialog = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    typeName = dialog.iconProvider()->type(QFileInfo(png.fileName()));
    // Wide enough for every column of the file list: Name, Size, Type, Date Modified, each at
    // least as wide as its heading.
    const auto* view = dialog.findChild<QTreeView*>("treeView");
    if (view == nullptr || !view->isVisible()) {
      columnsCut << "no detail view";
      return QString();
    }
    const QHeaderView* header = view->header();
    // The names take the room the other columns leave: one of 40 characters shows whole.
    const QString longName(40, 'n');
    if (header->sectionSize(0) < view->fontMetrics().horizontalAdvance(longName) + 40) {
      columnsCut << "Name";
    }
    for (int i = 0; i < header->count(); ++i) {
      const int right = header->sectionViewportPosition(i) + header->sectionSize(i);
      if (header->isSectionHidden(i) || right > view->viewport()->width() ||
          header->sectionSize(i) < header->sectionSizeHint(i)) {
        columnsCut << view->model()->headerData(i, Qt::Horizontal).toString();
      }
    }
    return QString();
  };
  const QStringList asked{"Entry point lists (*.a *.A)", "All files (*)"};
  QCOMPARE(dialogs.OpenFileName({"a", "*.a", asked, dir.path()}), QString());
  QCOMPARE(filters, asked);
  QCOMPARE(folder, QDir(dir.path()).absolutePath());
  QVERIFY(!nativeDialog);
  QCOMPARE(typeName, QString("dat File"));
  QCOMPARE(columnsCut.join(","), QString());
}

void TestTQtDialogs::saveChangesBox_data() {
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("answer");
  QTest::newRow("Save") << int(QMessageBox::Save) << int(TSaveAnswer::kSave);
  QTest::newRow("Discard") << int(QMessageBox::Discard) << int(TSaveAnswer::kDiscard);
  QTest::newRow("Cancel") << int(QMessageBox::Cancel) << int(TSaveAnswer::kCancel);
}

void TestTQtDialogs::saveChangesBox() {
  QFETCH(int, button);
  QFETCH(int, answer);
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);
  TUser user;
  user.press = static_cast<QMessageBox::StandardButton>(button);
  QCOMPARE(int(dialogs.AskSaveChanges("Save changes to the entry point list?")), answer);
  QCOMPARE(
      user.messages,
      QStringList{"tst_qtdialogs|4|&Cancel,&Discard,&Save|Save changes to the entry point list?"});
}

void TestTQtDialogs::faultListing_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("outOfRange");
  QTest::addColumn<QString>("remove");  // the text of the button that removes them
  const QString two = "&Remove the 2 lines out of range";
  QTest::newRow("go to the line selected")
      << -1 << "goTo" << int(TBadLineAnswer::kGoTo) << 1 << 2 << two;
  QTest::newRow("go to another") << 2 << "goTo" << int(TBadLineAnswer::kGoTo) << 2 << 2 << two;
  QTest::newRow("Enter goes to it") << 0 << "enter" << int(TBadLineAnswer::kGoTo) << 0 << 2 << two;
  QTest::newRow("remove") << -1 << "removeOutOfRange" << int(TBadLineAnswer::kRemoveOutOfRange) << 0
                          << 2 << two;
  QTest::newRow("remove the one") << -1 << "removeOutOfRange"
                                  << int(TBadLineAnswer::kRemoveOutOfRange) << 0 << 1
                                  << "&Remove the 1 line out of range";
  QTest::newRow("Escape closes") << 2 << "escape" << int(TBadLineAnswer::kClose) << 0 << 2 << two;
  QTest::newRow("none out of range: no remove")
      << -1 << "goTo" << int(TBadLineAnswer::kGoTo) << 1 << 0 << "(no remove)";
}

void TestTQtDialogs::faultListing() {
  QFETCH(int, row);
  QFETCH(QString, button);
  QFETCH(int, kind);
  QFETCH(int, index);
  QFETCH(int, outOfRange);
  QFETCH(QString, remove);
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);
  TUser user;
  user.faultRow = row;
  user.faultButton = button;
  const TBadLineAnswer answer = dialogs.ShowBadLines({"3 of the 9 lines of ROM.a cannot be read",
                                                      {"line 2: a", "line 5: b", "pane line 7: c"},
                                                      1,
                                                      outOfRange});
  QCOMPARE(int(answer.kind), kind);
  QCOMPARE(answer.index, index);
  QCOMPARE(user.listings,
           QStringList{"3 of the 9 lines of ROM.a cannot be read|line 2: a;line 5: b;pane line 7: "
                       "c|1|" +
                       remove});
}

void TestTQtDialogs::textQuestion() {
  TForm2 form2;
  QWidget parent;
  TQtDialogs dialogs(&parent, form2);
  TUser user;
  user.typed = "DUP";
  QCOMPARE(dialogs.AskText("find", "&Find in the list:", "ROT"), std::optional<QString>("DUP"));
  user.typed = QString();
  QCOMPARE(dialogs.AskText("go to line", "&Line of the pane:", ""), std::nullopt);
  user.typed = "7";
  QCOMPARE(dialogs.AskText("go to line", "&Line of <b>x</b>.a (1 to 9):", ""),
           std::optional<QString>("7"));
  QCOMPARE(user.listings,
           (QStringList{"find|&Find in the list:|ROT", "go to line|&Line of the pane:|",
                        "go to line|&Line of <b>x</b>.a (1 to 9):|"}));
  QCOMPARE(user.shown.last(), QString("Line of <b>x</b>.a (1 to 9):"));
}

// A close asked for while the choose-entry dialog is open asks at once whether the build
// stops. The dialog must not block the main window: Qt drops a window manager's close of a
// blocked window.
void TestTQtDialogs::closeWhileChoosing_data() {
  QTest::addColumn<QString>("button");  // of the question
  QTest::addColumn<bool>("written");
  QTest::addColumn<bool>("open");  // the window, after the build
  QTest::addColumn<QString>("status");
  QTest::newRow("go on building") << "no" << true << true << "table saved: t.hp, ";
  QTest::newRow("stop and close") << "yes" << false << false
                                  << "build cancelled at address 00100, 1 of 1: nothing written";
}

void TestTQtDialogs::closeWhileChoosing() {
  QFETCH(QString, button);
  QFETCH(bool, written);
  QFETCH(bool, open);
  QFETCH(QString, status);
  QTemporaryDir dir;
  TForm1 form;
  TForm2 form2(&form);
  TQtDialogs dialogs(&form, form2);
  form.SetDialogs(&dialogs);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  SetPaneBytes(*form.Memo1, "=A EQU #100\r\n=B EQU #100\r\n=C EQU #200\r\n");

  struct TBlockWatch : QObject {
    bool blocked = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::WindowBlocked) blocked = true;
      if (event->type() == QEvent::WindowUnblocked) blocked = false;
      return false;
    }
  } watch;
  form.installEventFilter(&watch);
  bool blockedWhileChoosing = true;
  bool enabledWhileChoosing = true;
  bool closed = true;
  bool visibleAfterClose = false;
  QStringList asked;
  TUser user;
  user.onChoose = [&](TForm2&) {
    enabledWhileChoosing = form.isEnabled();
    blockedWhileChoosing = watch.blocked;
    TUser answerer;  // the question comes while the first one is busy here
    answerer.confirm = button;
    closed = form.close();
    visibleAfterClose = form.isVisible();
    asked = answerer.messages;
  };
  user.fileName = [&](QFileDialog&) { return dir.filePath("t.hp"); };
  form.saveentrypointtable1Click();

  QCOMPARE(user.choices, 1);
  QVERIFY(!enabledWhileChoosing);
  QVERIFY(!blockedWhileChoosing);
  QVERIFY(!closed);
  QVERIFY(visibleAfterClose);
  QCOMPARE(asked, QStringList{"close|4|&Go on building,&Stop and close|A table is being built. "
                              "Stop the build and close the window? Nothing of this build is "
                              "written."});
  QCOMPARE(QFile::exists(dir.filePath("t.hp")), written);
  QCOMPARE(form.isVisible(), open);
  QVERIFY2(form.StatusText().startsWith(status), qPrintable(form.StatusText()));
  QVERIFY(form.isEnabled());
  QCOMPARE(form2.windowHandle()->transientParent(), form.windowHandle());
  QVERIFY(!(form2.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

// The sample list through the real dialogs: loaded, its entries with addresses above FFFFF
// deleted from the pane, built and saved.
void TestTQtDialogs::supportedEntryPointList() {
  const QString list = QString(EPT_SHARED_DATA_DIR) + "/SUPROM39.A";
  if (!QFile::exists(list)) QSKIP("the shared sample data is absent: " EPT_SHARED_DATA_DIR);
  QTemporaryDir dir;
  TForm1 form;
  TForm2 form2;
  TQtDialogs dialogs(&form, form2);
  form.SetDialogs(&dialogs);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  TUser user;
  QElapsedTimer clock;
  user.onAccept = [&] { clock.start(); };
  user.fileName = [&](QFileDialog&) { return list; };  // NOLINT(performance-no-automatic-move)
  form.Loadtxtfile1Click();
  const qint64 loadMs = clock.elapsed();
  qInfo("SUPROM39.A: loaded into the pane in %lld ms after the open dialog was accepted", loadMs);
  QCOMPARE(form.Memo1->blockCount(), 5065 + 1);

  // Delete, as a user would, every line whose address does not fit in 5 nibbles.
  int deleted = 0;
  QTextCursor cursor(form.Memo1->document());
  for (QTextBlock block = form.Memo1->document()->begin(); block.isValid();) {
    const std::string line = PaneTextToBytes(block.text());
    const QTextBlock next = block.next();
    const std::string_view word = ept::NthWord(line, 3);
    if (word.size() > 1 && ept::HexToInt64(word.substr(1)) > 0xFFFFF) {
      cursor.setPosition(block.position());
      cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      ++deleted;
    }
    block = next;
  }
  QCOMPARE(deleted, 47);
  const std::vector<std::string> lines = ept::SplitPaneLines(PaneBytes(*form.Memo1));
  QCOMPARE(lines.size(), size_t{5065 - 47});

  user.fileName = [&](QFileDialog&) { return dir.filePath("suprom39"); };
  form.saveentrypointtable1Click();
  QCOMPARE(form.windowTitle(), QString("write crc index"));
  QCOMPARE(form.SaveDialog2.fileName, dir.filePath("suprom39.hp"));
  QVERIFY(user.choices > 0);
  QCOMPARE(user.messages.size(), 2);
  QVERIFY2(user.messages[0].startsWith("information|0|OK|There is "), qPrintable(user.messages[0]));
  QVERIFY2(user.messages[1].startsWith("sumary|0|OK|5018 : entries"), qPrintable(user.messages[1]));

  // OK pressed at once keeps the first name of every shared address.
  TRecordingView view;
  ept::TCrcTables referenceTables;
  const QString reference = dir.filePath("reference.hp");
  ept::BuildTable(lines, QFile::encodeName(reference).toStdString(), view, referenceTables);
  QCOMPARE(ReadBytes(dir.filePath("suprom39.hp")), ReadBytes(reference));

  QVERIFY(form.saveentrypointtable1->isEnabled() && form.MainMenu1->isEnabled());
  QTest::qWait(50);  // the screen shows the window once it has repainted
  // The window shows both charts as drawn, the scatter reaching the top of the address space.
  const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QVERIFY(QDir().mkpath(EPT_SCREENSHOT_DIR));
  QVERIFY(shot.save(EPT_SCREENSHOT_DIR "/suprom39-window.png"));
  // Each chart brought into view where the client scrolls.
  auto* scroll = form.findChild<QScrollArea*>("clientScroll");
  for (TImage* image : {form.Image1, form.Image2}) {
    scroll->ensureWidgetVisible(image, 0, 0);
    const QImage seen = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(image->mapTo(&form, QPoint(0, 0)), image->size());
    QCOMPARE(seen.copy(area), image->CanvasImage().convertToFormat(QImage::Format_RGB32));
  }
  scroll->ensureWidgetVisible(form.Memo2, 0, 0);
  const QImage scatter = form.Image1->CanvasImage();
  int topRow = scatter.height();
  for (int y = 0; y < scatter.height() && topRow == scatter.height(); ++y) {
    for (int x = 0; x < scatter.width(); ++x) {
      if (scatter.pixel(x, y) == qRgb(0, 0, 0)) topRow = y;
    }
  }
  QVERIFY2(topRow < 5, qPrintable(QString("highest scatter point in row %1").arg(topRow)));
}

}  // namespace ept

QTEST_MAIN(ept::TestTQtDialogs)
#include "tst_qtdialogs.moc"
