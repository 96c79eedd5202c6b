/*
 * Drives the table creator's window from outside, through its commands, keys and mouse clicks, and
 * checks what a user would get: pane text, window title, dialogs, charts and written files. A
 * fixture joins the window to its crc tables, to dialogs that answer from queues, and to a
 * temporary folder; answers must be queued before the command that opens the dialog. Expected
 * tables are not stored here: the same list goes through the core builder with a recording host,
 * and the window must write the same bytes. One test also compares the window's output with that
 * of the command line program.
 */
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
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
#include "tests/support/recording_host.h"
#include "ui/panetext.h"
#include "ui/tests/scripted_dialogs.h"
#include "ui/tform1.h"
#include "ui/timage.h"

namespace {

// The window titles that one complete build passes through, in order. The last one stays in the
// title bar after the build, so tests use "write crc index" as the sign of a finished build.
const QStringList kSteps{
    "load list",      "sort lists",      "write header",   "write dummy pointers",
    "write database", "write adr index", "write crc index"};

// An unopenable file yields the marker "<missing>" instead of an empty array, so a comparison can
// tell an absent file from an empty one.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// WriteOnly truncates, so an existing file is replaced as a whole. The result is false both when
// the file cannot be opened and when fewer bytes than asked were accepted.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<std::string> PaneLines(const QPlainTextEdit& pane) {
  return ept::SplitPaneLines(PaneBytes(pane));
}

// Types characters that have no key of their own, as an input method does.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // The events live on the stack because sendEvent delivers at once and does not take ownership;
    // postEvent would need them on the heap. The character travels in the text argument, as
    // Key_unknown says nothing about it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The braces select the vector's iterator range constructor: the two pointers point to const char*
// elements, and such a pointer does not convert to std::string. Each element is then converted to
// a string of its own.
std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return {lines.begin(), lines.end()};
}

// A window with scripted dialogs, the tables it browses and a folder for its files.
struct TFixture {
  // Declared before the form because members are initialised in declaration order and the form is
  // constructed with a reference to it. The reverse order of destruction lets the tables outlive
  // the form.
  ept::TCrcTables tables;
  TForm1 form{tables};
  TScriptedDialogs dialogs{&form};
  QTemporaryDir dir;
  // Titles in the order in which the window took them. Tests clear the list before a build and
  // then compare it with kSteps, which also shows a step that ran twice or not at all.
  QStringList captions;

  TFixture() {
    // Must happen before any command runs, so that the form asks the scripted dialogs and no real
    // dialog waits for a user.
    form.SetDialogs(&dialogs);
    QObject::connect(&form, &QWidget::windowTitleChanged,
                     [this](const QString& title) { captions << title; });
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  // Writes the bytes to a real file and picks it in the open dialog, so the whole path from disk
  // to pane is exercised. Loading twice under the default name overwrites the first file.
  void Load(const QByteArray& bytes, const QString& name = "list.a") {
    WriteBytes(Path(name), bytes);
    dialogs.fileAnswers << Path(name);
    form.Loadtxtfile1Click();
  }
  // Fills the pane without a file or a dialog. Lines put here skip the filtering of a load, so a
  // test can hand the build just the text it wants.
  void SetPane(const QByteArray& bytes) { SetPaneBytes(*form.Memo1, bytes.toStdString()); }
  // The target is appended to the file answers, whereas the choices replace any left from an
  // earlier build. One choice is meant for each address shared by several names, as an index into
  // the names offered.
  void Build(const QString& target, QList<int> choices = {}) {
    dialogs.fileAnswers << target;
    dialogs.chooseAnswers = std::move(choices);
    form.saveentrypointtable1Click();
  }
  // Clicks hash value h in the list, as the user does, and reads the listing.
  QStringList Listing(int h) {
    // Item rectangles and mouse events need a laid out window, so the form is shown on first use.
    // If it never appears, the marker text makes the caller's comparison fail with a readable
    // reason.
    if (!form.isVisible()) {
      form.show();
      if (!QTest::qWaitForWindowExposed(&form)) return {"<window not exposed>"};
    }
    QListWidgetItem* item = form.ListBox1->item(h);
    // The click goes to viewport coordinates, so the row has to be scrolled into view first; a row
    // further down would otherwise lie outside the clickable area.
    form.ListBox1->scrollToItem(item);
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {},
                      form.ListBox1->visualItemRect(item).center());
    QStringList names;
    // The pane is read as bytes and turned back into pane text, so callers compare with QStrings
    // in which byte 0xC1, for example, is U+00C1.
    for (const std::string& line : PaneLines(*form.Memo2)) names << BytesToPaneText(line);
    return names;
  }
  // Names of regular files only, sorted. Folders and pipes are left out, which lets tests create
  // those and still ask whether a build left a file behind.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// The table file that the core writes for `lines` with `choices`.
QByteArray ReferenceTable(const std::vector<std::string>& lines, std::vector<int> choices,
                          ept::TRecordingHost* hostOut = nullptr) {
  QTemporaryDir dir;
  const QString path = dir.filePath("reference.hp");
  ept::TCrcTables tables;
  // The host answers the questions about shared addresses from the given choices and records what
  // it was asked and told. Giving the window the same choices is what makes the two files
  // comparable.
  ept::TRecordingHost host(std::move(choices));
  ept::BuildTable(lines, QFile::encodeName(path).toStdString(), host, tables);
  // The copy hands the recorded dialogs and summaries to the caller, since the host itself ends
  // with this function.
  if (hostOut != nullptr) *hostOut = host;
  // The bytes are read before the temporary folder's destructor removes the file, so the result
  // does not depend on the folder.
  return ReadBytes(path);
}

}  // namespace

// Qt Test calls the private slots in the order of their declaration, initTestCase once before the
// others, and a slot named with _data before its namesake, which then runs once per row. The tests
// share the process, so a change to global state such as the default locale must be undone by the
// test that makes it.
class TestTForm1 : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void startUp();
  void closingEndsTheRun();
  void controls_data();
  void controls();
  void loadList_data();
  void loadList();
  void everyByteSurvivesLoadAndSave();
  void loadEditBuild();
  void oneLineSummaryAndCharts_data();
  void oneLineSummaryAndCharts();
  void browser();
  void cancelLeavesEverything_data();
  void cancelLeavesEverything();
  void badList_data();
  void badList();
  void unwritableTarget_data();
  void unwritableTarget();
  void aPipeReceivesTheTable();
  void allBadLinesNamed_data();
  void allBadLinesNamed();
  void saveList();
  void unsavedEdits_data();
  void unsavedEdits();
  void fileDialogFolders();
  void openTable();
  void openBrokenTable_data();
  void openBrokenTable();
  void settleModes_data();
  void settleModes();
  void aBadChoicesFileNamesItsLineAndChangesNothing();
  void unreadableList();
  void noSecondBuildInsideABuild();
  void screenshot();
};

// The summary prints its numbers by the default locale. Fixing it to C keeps the decimal sign the
// same on any machine; the German row below changes it on purpose.
void TestTForm1::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestTForm1::startUp() {
  TFixture fx;
  TForm1& form = fx.form;
  QCOMPARE(form.windowTitle(), QString("entry point table creator"));
  QVERIFY(form.windowFlags() & Qt::Tool);
  QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
  // Checked before the window is shown, because a window manager may place a shown window
  // elsewhere.
  QCOMPARE(form.pos(), QPoint(252, 91));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.centralWidget()->size(), QSize(449, 628));
  // Equal minimum and maximum sizes make the window fixed, which the pixel positions of the
  // controls rely on.
  QCOMPARE(form.minimumSize(), form.maximumSize());
  // The 628 pixels belong to the central area alone; the menu rows add their height on top and
  // take nothing from the controls.
  QCOMPARE(form.height(), 628 + form.menuWidget()->height());

  // One row per hash value 0 to 127, labelled with two hexadecimal digits. The row number is the
  // hash value itself, which Listing relies on when it picks item h.
  QCOMPARE(form.ListBox1->count(), 128);
  QCOMPARE(form.ListBox1->item(0)->text(), QString("00"));
  QCOMPARE(form.ListBox1->item(10)->text(), QString("0A"));
  QCOMPARE(form.ListBox1->item(127)->text(), QString("7F"));
  QVERIFY(form.ListBox1->selectedItems().isEmpty());
  QCOMPARE(PaneBytes(*form.Memo1), std::string());
  QCOMPARE(PaneBytes(*form.Memo2), std::string());
  // The charts have no canvas until a table has been built or opened, so tests that read
  // CanvasImage do one of these first.
  QVERIFY(!form.Image1->HasCanvas());
  QVERIFY(!form.Image2->HasCanvas());

  // The two commands of the first row where they always stood, the settling menu after them;
  // the other two commands on a second row. Every item shows whole.
  const std::vector<std::pair<QMenuBar*, QList<QAction*>>> rows{
      {form.MainMenu1,
       {form.Loadtxtfile1, form.saveentrypointtable1, form.SharedAddresses1->menuAction()}},
      {form.MainMenu2, {form.Loadentrypointtable1, form.saveentrypointlist1}}};
  QStringList captions;
  for (const auto& [bar, items] : rows) {
    QCOMPARE(bar->actions(), items);
    QVERIFY(bar->geometry().bottom() < form.centralWidget()->geometry().top());
    for (int i = 0; i < items.size(); ++i) {
      captions << items[i]->text();
      QVERIFY(items[i]->isVisible());
      // The settling menu is the one item that opens a submenu; the other four must run their
      // command directly.
      QVERIFY(items[i] == form.SharedAddresses1->menuAction() || items[i]->menu() == nullptr);
      const QRect place = bar->actionGeometry(items[i]);
      // An item that does not fit its bar would reach outside the bar's rectangle or be hidden.
      // Asking actionAt for the item's centre then proves that a click there reaches this very
      // item.
      QVERIFY2(bar->rect().contains(place), qPrintable(items[i]->text()));
      QCOMPARE(bar->actionAt(place.center()), items[i]);
      if (i > 0) QVERIFY(bar->actionGeometry(items[i - 1]).right() < place.left());
    }
  }
  QCOMPARE(captions,
           (QStringList{"Load entry point list", "save entry point table", "shared addresses",
                        "Load entry point table", "save entry point list"}));
  QVERIFY(form.MainMenu1->geometry().bottom() < form.MainMenu2->geometry().top());
  QStringList modes;
  for (const QAction* action : form.SharedAddresses1->actions()) {
    // The star marks checked entries, so the one comparison below proves the texts, their order
    // and that exactly one mode is checked at the start.
    modes << action->text() + (action->isChecked() ? " *" : "");
  }
  QCOMPARE(modes, (QStringList{"ask for each *", "keep the first name", "keep the last name",
                               "use choices from a file..."}));
  QCOMPARE(form.SettleMode(), TSettleMode::kAsk);

  QCOMPARE(form.OpenDialog1.defaultExt, QString("a"));
  QCOMPARE(form.SaveDialog1.defaultExt, QString("a"));
  QCOMPARE(form.OpenDialog2.defaultExt, QString("hp"));
  QCOMPARE(form.SaveDialog2.defaultExt, QString("hp"));
  QVERIFY(!form.OpenDialog1.save && form.SaveDialog1.save && !form.OpenDialog2.save &&
          form.SaveDialog2.save);
  QCOMPARE(form.OpenDialog1.filters, (QStringList{"Entry point lists (*.a *.A)", "All files (*)"}));
  QCOMPARE(form.SaveDialog1.filters, form.OpenDialog1.filters);
  QCOMPARE(form.OpenDialog2.filters,
           (QStringList{"Entry point tables (*.hp *.HP)", "All files (*)"}));
  QCOMPARE(form.SaveDialog2.filters, form.OpenDialog2.filters);
  // Asks the font that was really found, not the one requested: a missing family could be replaced
  // by a proportional one.
  QVERIFY(QFontInfo(form.Memo1->font()).fixedPitch());
  QVERIFY(QFontInfo(form.Memo2->font()).fixedPitch());
  QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(form.Memo1->font().pointSize(), 8);
  QCOMPARE(form.font().pointSize(), 8);
}

void TestTForm1::closingEndsTheRun() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  // A timer of 0 ms fires once exec() runs its loop, so the close comes from inside the loop, as a
  // user's click would. Closing the last window must end the loop with code 0.
  QTimer::singleShot(0, &fx.form, &QWidget::close);
  // Without this second timer a loop that goes on would hang the test; exit code 1 makes the
  // comparison below fail instead.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });  // the loop did not end
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(!fx.form.isVisible());
}

void TestTForm1::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  // Positions are relative to the central widget, so the menu rows do not shift them. The image
  // sizes, 449 by 183 and 449 by 137, are also the canvas sizes that the chart test expects.
  QTest::newRow("Memo1") << "Memo1" << QRect(0, 0, 249, 304);
  QTest::newRow("ListBox1") << "ListBox1" << QRect(256, 0, 41, 305);
  QTest::newRow("Memo2") << "Memo2" << QRect(304, 0, 145, 305);
  QTest::newRow("Image1") << "Image1" << QRect(0, 304, 449, 183);
  QTest::newRow("Image2") << "Image2" << QRect(0, 488, 449, 137);
}

void TestTForm1::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  TFixture fx;
  // The lookup goes by object name, so each control must carry its member's name as its object
  // name.
  const QWidget* control = fx.form.centralWidget()->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->geometry(), geometry);
}

void TestTForm1::loadList_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("pane");
  QTest::newRow("CR LF") << QByteArray("* note\r\n=A EQU #1\r\n=B EQU #2 sup\r\n")
                         << QByteArray("=A EQU #1\r\n=B EQU #2 sup\r\n");
  // A single CR and a single LF each end a line, and the pane gets CR LF for all of them. The last
  // line gets a line end too, though the file has none.
  QTest::newRow("lone CR and LF") << QByteArray("=A EQU #1\r=B EQU #2\n=C EQU #3")
                                  << QByteArray("=A EQU #1\r\n=B EQU #2\r\n=C EQU #3\r\n");
  QTest::newRow("NUL ends the text")
      << (QByteArray("=A EQU #1\r\n=B EQ") + '\0' + "U #2\r\n=C EQU #3\r\n")
      << QByteArray("=A EQU #1\r\n=B EQ\r\n");
  // A line counts as an entry only if its very first byte is "=". The blank and the tab in front
  // drop two lines, while a "=" with nothing after it stays: loading does not check names or
  // addresses, the build does.
  QTest::newRow("blank before = and empty lines")
      << QByteArray("\r\n =A EQU #1\r\n\t=B\r\n=\r\n=C\r\n") << QByteArray("=\r\n=C\r\n");
  QTest::newRow("trailing blanks stay")
      << QByteArray("=A\tEQU\t#1 \t\r\n") << QByteArray("=A\tEQU\t#1 \t\r\n");
  QTest::newRow("no entry line") << QByteArray("* only\r\nnotes\r\n") << QByteArray();
  QTest::newRow("empty file") << QByteArray() << QByteArray();
}

void TestTForm1::loadList() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, pane);
  TFixture fx;
  // Old text in the pane and an old name in the dialog object show that a load replaces the former
  // and that the dialog still starts from "*.a".
  fx.SetPane("=OLD EQU #1\r\n");
  fx.form.OpenDialog1.fileName = "other.a";
  fx.Load(file);
  QCOMPARE(QByteArray::fromStdString(PaneBytes(*fx.form.Memo1)), pane);
  fx.Load("=NEXT EQU #2\r\n", "second.a");

  const std::vector<TDialogCall> opens = fx.dialogs.Calls("open");
  QCOMPARE(opens.size(), size_t{2});
  // The second dialog must propose "*.a" again rather than the file chosen the first time.
  for (const TDialogCall& call : opens) {
    QCOMPARE(call.first, QString("a"));
    QCOMPARE(call.second, QString("*.a"));
  }
  // The two open dialogs are the only calls: a load that succeeds shows no message, and a list
  // without entries is no error at this stage.
  QCOMPARE(fx.dialogs.calls.size(), size_t{2});
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));
}

void TestTForm1::everyByteSurvivesLoadAndSave() {
  QByteArray line = "=ALL EQU #1 ";
  // Zero is left out because it ends the text, CR and LF because they end the line. The other 253
  // byte values stand in a single line.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') line += static_cast<char>(b);
  }
  TFixture fx;
  fx.Load(line + "\r\n=\xA0\x8D\xFF EQU #2\r\n");
  QCOMPARE(fx.form.Memo1->document()->toRawText().left(4), QString::fromUtf16(u"=ALL"));
  // toRawText is needed here because toPlainText turns the no-break space U+00A0 into an ordinary
  // space. The pane maps each byte to the character of the same number, so 0xA0 appears as U+00A0.
  QVERIFY(fx.form.Memo1->document()->toRawText().contains(
      QString::fromUtf16(u"=\u00A0\u008D\u00FF EQU")));

  fx.dialogs.fileAnswers << fx.Path("saved.a");
  fx.form.saveentrypointlist1Click();
  // The bytes must come back unchanged, including 0x8D and 0xFF, which are not valid UTF-8 on
  // their own.
  QCOMPARE(ReadBytes(fx.Path("saved.a")), line + "\r\n=\xA0\x8D\xFF EQU #2\r\n");
  QCOMPARE(fx.dialogs.Calls("save").front().first, QString("a"));
}

void TestTForm1::loadEditBuild() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  // One file with every line end, a comment, a line with a blank before "=", high bytes and a NUL.
  // The literal is split after \xA0 because the B that follows would be read as a further
  // hexadecimal digit of the escape. Two names share #FFFFF, which makes the build ask once.
  QByteArray file(
      "* comment\r=A\xA0"
      "B EQU #12345\r\n\r =SKIP EQU #1\n=C\x8D\tEQU\t#0ABCD sup\r"
      "=\xFF EQU #FFFFF\r=DUPE EQU #FFFFF\r=CUT EQU #20");
  file += '\0';
  file += "=LOST EQU #30\r\n";
  fx.Load(file);
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=A\xA0"
                                             "B EQU #12345",
                                             "=C\x8D\tEQU\t#0ABCD sup", "=\xFF EQU #FFFFF",
                                             "=DUPE EQU #FFFFF", "=CUT EQU #20"}));
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));

  // The user types one more line at the end; a character without a byte becomes "?".
  fx.form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(fx.form.Memo1, "=TYPED");
  TypeText(fx.form.Memo1, QString::fromUtf16(u"\u00E9\u0416"));
  QTest::keyClicks(fx.form.Memo1, " EQU #777");
  const std::vector<std::string> lines = PaneLines(*fx.form.Memo1);
  QCOMPARE(lines.back(), std::string("=TYPED\xE9? EQU #777"));
  QCOMPARE(lines.size(), size_t{6});

  ept::TRecordingHost reference;
  // The reference uses the pane's lines after typing and the same choice, 1, as the build below,
  // and records the question and the summary for the comparisons further down.
  const QByteArray expected = ReferenceTable(lines, {1}, &reference);
  fx.captions.clear();
  fx.Build(fx.Path("table.hp"), {1});

  QCOMPARE(fx.captions, kSteps);
  QCOMPARE(fx.form.windowTitle(), QString("write crc index"));
  QCOMPARE(ReadBytes(fx.Path("table.hp")), expected);
  // The flag would show that the window asked more questions than the test had answers for.
  QVERIFY(!fx.dialogs.ranOut);

  const std::vector<TDialogCall> saves = fx.dialogs.Calls("save");
  QCOMPARE(saves.size(), size_t{1});
  QCOMPARE(saves[0].first, QString("hp"));
  QCOMPARE(saves[0].caption, QString("entry point table creator"));
  const std::vector<TDialogCall> chooses = fx.dialogs.Calls("choose");
  QCOMPARE(chooses.size(), size_t{1});
  QCOMPARE(reference.dialogs.size(), size_t{1});
  QStringList offered;
  for (const std::string& name : reference.dialogs[0]) offered << BytesToPaneText(name);
  // The recorded call holds the offered names joined by "|". The order matters as well: choice 1
  // picks the same name in both builds only if both offer the names alike.
  QCOMPARE(chooses[0].first, offered.join('|'));
  // Either order of the two names is accepted here; the line above has already required that it is
  // the order of the reference.
  QVERIFY(chooses[0].first == QString::fromUtf16(u"\u00FF|DUPE") ||
          chooses[0].first == QString::fromUtf16(u"DUPE|\u00FF"));
  // The caption is the window title at the moment of the call, so this pins the question to the
  // sorting step, before anything is written.
  QCOMPARE(chooses[0].caption, QString("sort lists"));

  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{2});
  QCOMPARE(messages[0].first, QString("information"));
  QCOMPARE(messages[0].second, QString("There is 1 entry discarded"));
  QCOMPARE(messages[0].caption, QString("sort lists"));
  QCOMPARE(messages[1].first, QString("sumary"));
  QCOMPARE(messages[1].second, QString::fromStdString(reference.summaries.at(0)));
  // All six entries are counted, also the one whose name lost the shared address #FFFFF and is
  // reported as discarded.
  QVERIFY(messages[1].second.startsWith("6 : entries\r\n"));
  QCOMPARE(messages[1].caption, QString("write crc index"));
  QVERIFY(fx.dialogs.Calls("error").empty());

  // The browser lists the name of byte 0xFF under its hash value 7F.
  QCOMPARE(fx.Listing(0x7F), QStringList{QString::fromUtf16(u"\u00FF")});

  // The same list again writes the same file.
  fx.Build(fx.Path("again.hp"), {1});
  QCOMPARE(ReadBytes(fx.Path("again.hp")), expected);
}

void TestTForm1::oneLineSummaryAndCharts_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("mean");
  QTest::addColumn<QString>("stdev");
  // One entry in 128 hash tables gives a mean of 1/128 = 0.0078125. The deviation divides by 127:
  // (1 - 1/128) / 127 = 1/128, whose root is 0.0883883..., here with the German decimal comma.
  QTest::newRow("German") << "de_DE"
                          << "0,0078125"
                          << "0,0883883476483184";
}

void TestTForm1::oneLineSummaryAndCharts() {
  QFETCH(QString, locale);
  QFETCH(QString, mean);
  QFETCH(QString, stdev);
  QLocale::setDefault(QLocale(locale));
  TFixture fx;
  fx.SetPane("=A EQU #12345\r\n");
  fx.Build(fx.Path("a.hp"));
  // Set back before the first comparison, because a failing QCOMPARE returns at once and would
  // leave the German locale to the tests that follow.
  QLocale::setDefault(QLocale::c());

  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{2});
  QCOMPARE(messages[0].second, QString("There is 0 entry discarded"));
  QCOMPARE(messages[1].second,
           "1 : entries\r\n8 : bytes of data table\r\n529 : bytes of index\r\n"
           "12345 : min entry\r\n12345 : max entry\r\n" +
               mean + " : mean number of entry in each crc table\r\n" + stdev +
               " : stdev number of entry in each crc table");

  const QImage scatter = fx.form.Image1->CanvasImage();
  QCOMPARE(scatter.size(), QSize(449, 183));
  for (int y = 0; y < scatter.height(); ++y) {
    for (int x = 0; x < scatter.width(); ++x) {
      // A single entry gives a single black pixel. Row 170 agrees with addresses growing upwards
      // over the whole range: 0x12345 is 74565, 74565 * 183 / 1048576 is about 13, and 183 - 13 =
      // 170.
      const QRgb want = (x == 0 && y == 170) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      if (scatter.pixel(x, y) != want)
        QFAIL(qPrintable(QString("scatter pixel %1,%2").arg(x).arg(y)));
    }
  }
  // Column 65 (the hash of "A") spans pixels 449*65/128 = 228 up to 449*66/128 = 231.
  const QImage histogram = fx.form.Image2->CanvasImage();
  QCOMPARE(histogram.size(), QSize(449, 137));
  for (int y = 0; y < histogram.height(); ++y) {
    for (int x = 0; x < histogram.width(); ++x) {
      // The row plays no part in the condition: the only filled hash value is also the fullest
      // one, so its column reaches over the whole height.
      const QRgb want = (x >= 228 && x < 231) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      if (histogram.pixel(x, y) != want)
        QFAIL(qPrintable(QString("histogram pixel %1,%2").arg(x).arg(y)));
    }
  }
}

void TestTForm1::browser() {
  TFixture fx;
  // Before any build the crc tables hold nothing, and a click must give an empty listing.
  QCOMPARE(fx.Listing(0x41), QStringList());
  // Hash 0x41: "A", "\xC1", "`a", "a`", "!!\x7F" (193 AND 127 = 65) and "A" twice.
  fx.SetPane(
      "=a` X #5\r\n=A X #1\r\n=!!\x7F X #6\r\n=\xC1 X #2\r\n=`a X #4\r\n=B X #3\r\n"
      "=A X #7\r\n");
  fx.Build(fx.Path("t.hp"));
  QCOMPARE(fx.Listing(0x41),
           (QStringList{"A", "A", QString::fromUtf16(u"\u00C1"), "`a", "a`", "!!\x7F"}));
  QCOMPARE(fx.Listing(0x42), QStringList{"B"});
  QCOMPARE(fx.Listing(0x00), QStringList());

  // The listing is a snapshot: it stays until the next selection, also across a build.
  fx.Listing(0x42);
  fx.SetPane("=BB X #3\r\n");
  fx.Build(fx.Path("u.hp"));
  // Read directly from the pane, because Listing would click and so renew it. The next call clicks
  // the row that is already selected, which must list it anew.
  QCOMPARE(PaneLines(*fx.form.Memo2), Lines({"B"}));
  QCOMPARE(fx.Listing(0x42), QStringList());
  // The hash is the sum of the bytes AND 127: "BB" gives 66 + 66 = 132, and 132 AND 127 = 4.
  QCOMPARE(fx.Listing(0x04), QStringList{"BB"});

  // Keys move the selection and list too.
  QTest::keyClick(fx.form.ListBox1, Qt::Key_Down);
  QCOMPARE(fx.form.ListBox1->currentRow(), 0x05);
  QCOMPARE(PaneLines(*fx.form.Memo2), std::vector<std::string>());
  QTest::keyClick(fx.form.ListBox1, Qt::Key_Up);
  QCOMPARE(PaneLines(*fx.form.Memo2), Lines({"BB"}));
}

void TestTForm1::cancelLeavesEverything_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("Load entry point list") << "load";
  QTest::newRow("save entry point list") << "save list";
  QTest::newRow("save entry point table") << "save table";
}

void TestTForm1::cancelLeavesEverything() {
  QFETCH(QString, command);
  TFixture fx;
  fx.SetPane("=A X #1\r\n");
  fx.Build(fx.Path("first.hp"));
  // The pane now differs from the table built before, so the checks can tell an untouched pane
  // from one refilled from the old table, and old crc tables from new ones.
  fx.SetPane("=B X #2\r\n=C X #3\r\n");
  const QStringList files = fx.Files();
  const QString caption = fx.form.windowTitle();
  const size_t callsBefore = fx.dialogs.calls.size();

  // An empty file name is how the scripted dialog reports a cancel.
  fx.dialogs.fileAnswers << "";
  if (command == "load") fx.form.Loadtxtfile1Click();
  if (command == "save list") fx.form.saveentrypointlist1Click();
  if (command == "save table") fx.form.saveentrypointtable1Click();

  QCOMPARE(fx.dialogs.calls.size(), callsBefore + 1);  // the file dialog alone
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=B X #2", "=C X #3"}));
  QCOMPARE(fx.Files(), files);
  QCOMPARE(fx.form.windowTitle(), caption);
  // Entry A comes from the first build; B and C were never built. A cancelled save must therefore
  // not have touched the crc tables.
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});
}

void TestTForm1::badList_data() {
  QTest::addColumn<QByteArray>("pane");
  QTest::addColumn<QString>("error");
  QTest::addColumn<QString>("caption");
  QTest::newRow("not hexadecimal")
      << QByteArray("=A EQU #1\r\n=X EQU #12G45\r\n") << "Line 2: 12G45 is Not an hex value."
      << "load list";
  QTest::newRow("address too large")
      << QByteArray("=A EQU #1\r\n=Y EQU #123456\r\n")
      << "Line 2: Y at 123456: the address does not fit in 5 nibbles (00000 to FFFFF)"
      << "load list";
  // The empty list is refused before the first step, so the title is still the program's name. The
  // two rows above fail while the lines are read and leave "load list" there.
  QTest::newRow("empty list") << QByteArray()
                              << "The entry point list is empty: there is no entry to put in "
                                 "a table."
                              << "entry point table creator";
}

void TestTForm1::badList() {
  QFETCH(QByteArray, pane);
  QFETCH(QString, error);
  QFETCH(QString, caption);
  TFixture fx;
  // The target exists beforehand, so the test can show that a list which cannot be built leaves
  // the old table as it was and no other file beside it.
  QVERIFY(WriteBytes(fx.Path("old.hp"), "old table"));
  fx.SetPane(pane);
  fx.Build(fx.Path("old.hp"));
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QCOMPARE(errors[0].second, error);
  QVERIFY(fx.dialogs.Calls("message").empty());
  QCOMPARE(fx.form.windowTitle(), caption);
  QCOMPARE(ReadBytes(fx.Path("old.hp")), QByteArray("old table"));
  QCOMPARE(fx.Files(), QStringList{"old.hp"});

  // The window goes on: the next build works.
  fx.SetPane("=A EQU #1\r\n");
  fx.Build(fx.Path("new.hp"));
  QCOMPARE(fx.form.windowTitle(), QString("write crc index"));
  QCOMPARE(ReadBytes(fx.Path("new.hp")), ReferenceTable(Lines({"=A EQU #1"}), {}));
}

void TestTForm1::unwritableTarget_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("no such folder") << "no such folder/t.hp";
  QTest::newRow("a folder") << "folder.hp";
}

// Refused right after the save dialog: no question, no message, no build.
void TestTForm1::unwritableTarget() {
  QFETCH(QString, target);
  TFixture fx;
  fx.SetPane("=A EQU #1\r\n");
  fx.Build(fx.Path("first.hp"));
  QVERIFY(QDir(fx.dir.path()).mkdir("folder.hp"));
  // Both names share address #1, so a build that started would have to ask. The choice handed over
  // below must stay unused, as the count of two calls shows.
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n");
  fx.dialogs.calls.clear();
  fx.captions.clear();
  fx.Build(fx.Path(target), {0});
  QCOMPARE(fx.dialogs.calls.size(), size_t{2});
  QCOMPARE(fx.dialogs.calls[0].kind, QString("save"));
  QCOMPARE(fx.dialogs.calls[1].kind, QString("error"));
  QCOMPARE(fx.dialogs.calls[1].second, "Cannot create file " + fx.Path(target) + ".");
  QVERIFY(fx.captions.isEmpty());
  // The folder made above is not in this list, since Files reports regular files only.
  QCOMPARE(fx.Files(), QStringList{"first.hp"});
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});  // the crc tables of the first build
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
}

// A pipe, like a device, is written into: the check before the build does not refuse it.
void TestTForm1::aPipeReceivesTheTable() {
  TFixture fx;
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n");
  const QString fifo = fx.Path("fifo");
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  // Opening a pipe blocks until its other end is opened too, so the reader needs a thread of its
  // own. It reads until the writer closes; a trial open and close by the window could end its
  // input before the table arrives.
  std::future<QByteArray> received = std::async(std::launch::async, [&] {
    QFile f(fifo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not opened>");
  });
  fx.Build(fifo, {1});
  // get() waits for the reader, which ends once the build has closed the pipe. Replacing the pipe
  // by a new file would not satisfy this check, as the bytes must pass through the pipe itself.
  QCOMPARE(received.get(), ReferenceTable(Lines({"=A EQU #1", "=B EQU #1"}), {1}));
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(fx.Files(), QStringList{});
}

void TestTForm1::unreadableList() {
  TFixture fx;
  fx.SetPane("=KEEP X #1\r\n");
  const QString missing = fx.Path("missing.a");
  fx.dialogs.fileAnswers << missing;
  fx.form.Loadtxtfile1Click();
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  // The message carries the system's own reason after the path, and the pane keeps its text
  // because the file is opened before anything is replaced.
  QCOMPARE(errors[0].second, "Cannot open file " + missing + ": No such file or directory.");
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=KEEP X #1"}));
}

void TestTForm1::noSecondBuildInsideABuild() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n");

  // Runs in the first step's event processing, as a menu command chosen then would.
  bool menuEnabled = true;
  bool closed = true;
  bool visibleAfterClose = false;
  QTimer::singleShot(0, &fx.form, [&] {
    // The terms are joined by OR, so a single command or menu bar left enabled is enough to fail
    // the check.
    menuEnabled = fx.form.saveentrypointtable1->isEnabled() || fx.form.Loadtxtfile1->isEnabled() ||
                  fx.form.MainMenu1->isEnabled() || fx.form.MainMenu2->isEnabled();
    // Two ways in: a disabled action ignores trigger(), but the direct call of the slot below
    // bypasses the action, so the slot itself has to refuse while a build runs.
    fx.form.saveentrypointtable1->trigger();
    fx.form.saveentrypointtable1Click();
    // close() must return false and leave the window visible during the build; the request is
    // remembered and carried out at the end, as checked below.
    closed = fx.form.close();
    visibleAfterClose = fx.form.isVisible();
  });
  // And from inside the build's dialogs.
  fx.dialogs.onCall = [&](const TDialogCall& call) {
    if (call.kind == "choose" || call.kind == "message") fx.form.saveentrypointtable1Click();
  };
  fx.Build(fx.Path("t.hp"));
  fx.dialogs.onCall = nullptr;

  QVERIFY(!menuEnabled);
  QVERIFY(!closed);
  QVERIFY(visibleAfterClose);
  // A single save dialog proves that the nested calls returned before asking for a file, and the
  // title list below shows that no step was repeated.
  QCOMPARE(fx.dialogs.Calls("save").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("choose").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("message").size(), size_t{2});
  QCOMPARE(fx.captions, kSteps);
  QCOMPARE(ReadBytes(fx.Path("t.hp")), ReferenceTable(Lines({"=A EQU #1", "=B EQU #1"}), {0}));
  // The close asked for during the build took place once it had ended.
  QVERIFY(!fx.form.isVisible());
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
}

void TestTForm1::allBadLinesNamed_data() {
  QTest::addColumn<QByteArray>("pane");
  QTest::addColumn<int>("firstBad");
  QTest::addColumn<QString>("error");

  QTest::newRow("both kinds")
      << QByteArray("=A EQU #1\r\n=X EQU #12G45\r\n=B EQU #2\r\n=Y EQU #123456\r\n") << 1
      << "Line 2: 12G45 is Not an hex value.\n"
         "Line 4: Y at 123456: the address does not fit in 5 nibbles (00000 to FFFFF)";
  // Far down the pane, so that showing the line scrolls it; more than the box names.
  QByteArray many;
  for (int i = 0; i < 150; ++i)
    many += "=G" + QByteArray::number(i) + " EQU #" + QByteArray::number(i + 1, 16) + "\r\n";
  QString text;
  for (int i = 0; i < 25; ++i) {
    // For i = 10 the address is #011a0F2. The message shows it as 11A0F2: without the leading zero
    // and in capitals. What counts is the value, which is above FFFFF, not the number of digits
    // typed.
    many += "=~B" + QByteArray::number(i) + " EQU #01" + QByteArray::number(i + 16, 16) + "0F2\r\n";
    // The message names at most 20 lines and counts the others, here 25 - 20 = 5.
    if (i < 20) {
      text += QString(
                  "Line %1: ~B%2 at 1%3%4: the address does not fit in 5 nibbles "
                  "(00000 to FFFFF)\n")
                  .arg(151 + i)
                  .arg(i)
                  .arg(QString::number(i + 16, 16).toUpper())
                  .arg("0F2");
    }
  }
  text += "and 5 more lines that cannot be read.";
  QTest::newRow("25 far down") << many << 150 << text;
}

void TestTForm1::allBadLinesNamed() {
  QFETCH(QByteArray, pane);
  QFETCH(int, firstBad);
  QFETCH(QString, error);
  TFixture fx;
  // The window has to be shown, because focus and scrolling are checked below.
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.SetPane(pane);
  fx.Build(fx.Path("t.hp"));
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QCOMPARE(errors[0].second, error);
  QCOMPARE(fx.form.windowTitle(), QString("load list"));
  QVERIFY(fx.Files().isEmpty());

  // The first bad line is selected with its line end, the cursor at its start, in view.
  QPlainTextEdit& memo = *fx.form.Memo1;
  const QTextCursor cursor = memo.textCursor();
  const std::string line = PaneLines(memo)[static_cast<size_t>(firstBad)];
  QCOMPARE(cursor.blockNumber(), firstBad);
  // The selection runs backwards: its anchor is behind the line end and its cursor at the start of
  // the line. This brings the beginning of the line into view.
  QCOMPARE(cursor.position(), cursor.block().position());
  // selectedText gives a line end as U+2029. With the line end selected, Delete removes the line
  // without leaving an empty one behind.
  QCOMPARE(cursor.selectedText(), BytesToPaneText(line) + QChar::ParagraphSeparator);
  QVERIFY(memo.hasFocus());
  QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));
  // The pane has no scroll bars, so the user depends on the window to bring the bad line into
  // view.
  QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // Delete takes the whole line out.
  const size_t count = PaneLines(memo).size();
  QTest::keyClick(&memo, Qt::Key_Delete);
  const std::vector<std::string> after = PaneLines(memo);
  QCOMPARE(after.size(), count - 1);
  QVERIFY(after[static_cast<size_t>(firstBad)] != line);
}

void TestTForm1::saveList() {
  TFixture fx;
  // The action's visible flag is independent of the window, which is not shown here.
  QVERIFY(fx.form.saveentrypointlist1->isVisible());
  fx.Load("* note\n=A EQU #1 sup\n=\xA0\x8D EQU #2\n");
  fx.form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(fx.form.Memo1, "=B EQU #3");
  QVERIFY(fx.form.Memo1->document()->isModified());
  fx.dialogs.fileAnswers << fx.Path("saved.a");
  fx.form.saveentrypointlist1Click();
  // The save writes the pane and not the file that was loaded: the note is gone, the line ends are
  // CR LF, and the typed last line gets none because the user did not type one.
  QCOMPARE(ReadBytes(fx.Path("saved.a")),
           QByteArray("=A EQU #1 sup\r\n=\xA0\x8D EQU #2\r\n=B EQU #3"));
  QVERIFY(!fx.form.Memo1->document()->isModified());
  const TDialogCall save = fx.dialogs.Calls("save").front();
  QCOMPARE(save.first, QString("a"));
  QCOMPARE(save.filters, kListFilters);

  // A save that fails leaves the old file and keeps the edits unsaved.
  QTest::keyClicks(fx.form.Memo1, "4");
  fx.dialogs.fileAnswers << fx.Path("no such folder/x.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.dialogs.Calls("error").size(), size_t{1});
  QVERIFY(fx.form.Memo1->document()->isModified());
}

void TestTForm1::unsavedEdits_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("answer");
  // Three commands that would lose the edits, each with the three answers, make nine rows. The
  // answer travels as an int, and the test casts it back.
  for (const char* command : {"load list", "load table", "close"}) {
    QTest::addRow("%s, save", command) << command << int(TSaveAnswer::kSave);
    QTest::addRow("%s, discard", command) << command << int(TSaveAnswer::kDiscard);
    QTest::addRow("%s, cancel", command) << command << int(TSaveAnswer::kCancel);
  }
}

void TestTForm1::unsavedEdits() {
  QFETCH(QString, command);
  QFETCH(int, answer);
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  QVERIFY(WriteBytes(fx.Path("next.a"), "=NEXT EQU #2\r\n"));
  fx.SetPane("=A EQU #1\r\n");
  // Builds the table that the "load table" rows open later. The list loaded next replaces the
  // pane, so old and new text can be told apart.
  fx.Build(fx.Path("next.hp"));
  fx.Load("=OLD EQU #1\r\n");

  // Without edits nothing is asked.
  fx.dialogs.calls.clear();
  fx.dialogs.fileAnswers << "";
  fx.form.Loadtxtfile1Click();
  QVERIFY(fx.dialogs.Calls("ask").empty());

  fx.form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(fx.form.Memo1, "=EDIT EQU #3");
  fx.dialogs.calls.clear();
  fx.dialogs.saveAnswers << static_cast<TSaveAnswer>(answer);
  // The save dialog comes before the open dialog, and answers are taken in order, so the name for
  // saving must be queued first.
  if (answer == int(TSaveAnswer::kSave)) fx.dialogs.fileAnswers << fx.Path("edited.a");
  const bool proceeds = answer != int(TSaveAnswer::kCancel);
  if (command == "load list") {
    fx.dialogs.fileAnswers << fx.Path("next.a");
    fx.form.Loadtxtfile1Click();
  } else if (command == "load table") {
    fx.dialogs.fileAnswers << fx.Path("next.hp");
    fx.form.Loadentrypointtable1Click();
  } else {
    fx.form.close();
  }

  QStringList kinds;
  for (const TDialogCall& call : fx.dialogs.calls) kinds << call.kind;
  // The order of the calls counts: ask, then save if wanted, then the command's own open dialog,
  // then the summary that opening a table shows. Cancel ends the sequence after the question.
  QStringList expected{"ask"};
  if (answer == int(TSaveAnswer::kSave)) expected << "save";
  if (proceeds && command != "close") expected << "open";
  if (proceeds && command == "load table") expected << "message";
  QCOMPARE(kinds, expected);
  QCOMPARE(fx.dialogs.calls[0].second, QString("Save changes to the entry point list?"));
  QVERIFY(!fx.dialogs.ranOut);
  QCOMPARE(QFile::exists(fx.Path("edited.a")), answer == int(TSaveAnswer::kSave));
  if (answer == int(TSaveAnswer::kSave)) {
    // The edits must be on disk before the command goes on, with no line end after the typed line.
    QCOMPARE(ReadBytes(fx.Path("edited.a")), QByteArray("=OLD EQU #1\r\n=EDIT EQU #3"));
  }
  const std::vector<std::string> pane = PaneLines(*fx.form.Memo1);
  if (!proceeds || command == "close") {
    QCOMPARE(pane, Lines({"=OLD EQU #1", "=EDIT EQU #3"}));
  } else if (command == "load list") {
    QCOMPARE(pane, Lines({"=NEXT EQU #2"}));
  } else {
    // A list made from a table writes its addresses with five digits, so the #1 that was built
    // returns as #00001.
    QCOMPARE(pane, Lines({"=A EQU #00001"}));
  }
  // Only a close that was not cancelled hides the window. Its pane still holds the edited text, as
  // checked above.
  QCOMPARE(fx.form.isVisible(), !(command == "close" && proceeds));
}

// The dialogs open where the last file was chosen; the table's save dialog proposes the list's
// name until a table is saved.
void TestTForm1::fileDialogFolders() {
  TFixture fx;
  QVERIFY(QDir(fx.dir.path()).mkpath("lists"));
  QVERIFY(QDir(fx.dir.path()).mkpath("tables"));
  fx.Load("=A EQU #1\r\n", "lists/ROM.list.A");
  fx.dialogs.fileAnswers << "";
  fx.form.saveentrypointtable1Click();
  // The folder "tables" exists but "missing" in it does not, so the target is refused before the
  // build starts.
  fx.Build(fx.Path("tables/missing/t.hp"));  // refused: no table saved
  fx.Build(fx.Path("tables/t.hp"));
  fx.Build(fx.Path("tables/u.hp"));
  fx.dialogs.fileAnswers << "";
  fx.form.Loadtxtfile1Click();

  const std::vector<TDialogCall> opens = fx.dialogs.Calls("open");
  const std::vector<TDialogCall> saves = fx.dialogs.Calls("save");
  QCOMPARE(opens.size(), size_t{2});
  QCOMPARE(saves.size(), size_t{4});
  QCOMPARE(opens[0].folder, QString());
  QCOMPARE(opens[0].filters, kListFilters);
  // Only the last extension is replaced: "ROM.list.A" becomes "ROM.list.hp".
  QCOMPARE(saves[0].second, fx.Path("lists/ROM.list.hp"));
  QCOMPARE(saves[0].folder, fx.Path("lists"));
  QCOMPARE(saves[0].filters, kTableFilters);
  QCOMPARE(saves[1].second, fx.Path("lists/ROM.list.hp"));  // cancelled: still the proposal
  QCOMPARE(saves[2].second, fx.Path("lists/ROM.list.hp"));  // refused: still the proposal
  QCOMPARE(saves[3].second, fx.Path("tables/t.hp"));
  QCOMPARE(opens[1].second, QString("*.a"));
  // The folder is shared between the dialogs: the list's open dialog now starts where the last
  // table was saved, although the list came from "lists".
  QCOMPARE(opens[1].folder, fx.Path("tables"));
}

namespace {

// A list with three shared addresses (#100: 3 names, #200 and #FFFFF: 2 names).
const QByteArray kSharedList =
    "=ZED EQU #100\r\n=ALPHA EQU #100\r\n=MID EQU #100\r\n=B1 EQU #200\r\n=B2 EQU #200\r\n"
    "=SOLO EQU #300\r\n=TOP2 EQU #FFFFF\r\n=TOP1 EQU #FFFFF\r\n";

}  // namespace

void TestTForm1::openTable() {
  // Two fixtures stand for two sessions: the first builds the table, the second has nothing but
  // the file. Whatever agrees between them must have come from the file.
  TFixture built;
  built.SetPane(kSharedList);
  built.Build(built.Path("t.hp"), {2, 1, 0});
  const QByteArray bytes = ReadBytes(built.Path("t.hp"));
  const ept::TEntryTable table = ept::ReadEntryTable(bytes.toStdString());

  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("t.hp"), bytes));
  fx.dialogs.fileAnswers << fx.Path("t.hp");
  fx.form.Loadentrypointtable1Click();
  const TDialogCall open = fx.dialogs.Calls("open").front();
  QCOMPARE(open.first, QString("hp"));
  QCOMPARE(open.filters, kTableFilters);
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(PaneBytes(*fx.form.Memo1), ept::EntryListOfTable(table));
  // The pane was filled from the table and not by the user, so a later command must not ask about
  // unsaved changes.
  QVERIFY(!fx.form.Memo1->document()->isModified());
  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{1});
  QCOMPARE(messages[0].first, QString("sumary"));
  // In the building window message 0 reports the discarded entries and message 1 is the summary.
  // Opening a table shows the summary alone.
  QCOMPARE(messages[0].second, built.dialogs.Calls("message")[1].second);
  QCOMPARE(fx.form.Image1->CanvasImage(), built.form.Image1->CanvasImage());
  QCOMPARE(fx.form.Image2->CanvasImage(), built.form.Image2->CanvasImage());
  // 0x66 is the hash value of ALPHA: 65 + 76 + 80 + 72 + 65 = 358, and 358 AND 127 = 102.
  for (const int h : {0x00, 0x4B, 0x66, 0x7A}) QCOMPARE(fx.Listing(h), built.Listing(h));

  // Built again, with the names the table's address index kept, the table comes back.
  const std::vector<std::string> survivors = ept::SurvivorNames(table);
  // Answers by name and not by a fixed index, because the names may be offered in another order
  // than in the first build. For each shared address it picks the name that the table kept; -1
  // means that none of those offered is among them.
  fx.dialogs.chooser = [&](const QStringList& names) {
    for (int i = 0; i < names.size(); ++i) {
      for (const std::string& s : survivors) {
        if (names[i] == QString::fromStdString(s)) return i;
      }
    }
    return -1;
  };
  fx.Build(fx.Path("again.hp"));
  QCOMPARE(ReadBytes(fx.Path("again.hp")), bytes);
}

void TestTForm1::openBrokenTable_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("error");
  QTest::newRow("not a table") << QByteArray("=A EQU #1\r\n") << "rule file-header";
  QByteArray table = ReferenceTable(Lines({"=A EQU #1", "=B EQU #2"}), {});
  // XOR with 0x10 flips one bit, so the byte changes whatever its value is. Everything before it
  // is intact, which ties the error to the end mark.
  table[table.size() - 2] = static_cast<char>(table[table.size() - 2] ^ 0x10);
  QTest::newRow("end mark changed") << table << "rule end-mark";
  // The empty array stands for a file that the test does not create.
  QTest::newRow("missing") << QByteArray() << "Cannot open file";
}

void TestTForm1::openBrokenTable() {
  QFETCH(QByteArray, file);
  QFETCH(QString, error);
  TFixture fx;
  fx.SetPane("=A X #1\r\n");
  fx.Build(fx.Path("first.hp"));
  const QImage scatter = fx.form.Image1->CanvasImage();
  fx.SetPane("=KEEP X #2\r\n");
  if (!file.isEmpty()) QVERIFY(WriteBytes(fx.Path("broken.hp"), file));
  // The calls of the first build are forgotten here, so the count of two below covers the failed
  // opening alone.
  fx.dialogs.calls.clear();
  fx.dialogs.fileAnswers << fx.Path("broken.hp");
  fx.form.Loadentrypointtable1Click();
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QVERIFY2(errors[0].second.contains(fx.Path("broken.hp")), qPrintable(errors[0].second));
  QVERIFY2(errors[0].second.contains(error, Qt::CaseInsensitive), qPrintable(errors[0].second));
  QCOMPARE(fx.dialogs.calls.size(), size_t{2});  // the open dialog and the error
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=KEEP X #2"}));
  // The crc tables and the chart still show the first table, so the file has to be read and
  // checked completely before the window takes anything over from it.
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});
  QCOMPARE(fx.form.Image1->CanvasImage(), scatter);
}

void TestTForm1::settleModes_data() {
  QTest::addColumn<QString>("mode");
  // A "last" answer is 2 for #100 with its three names and 1 for each of the two addresses with
  // two names.
  QTest::addColumn<QList<int>>("answers");  // of the dialogs that come
  QTest::addColumn<QStringList>("cli");
  QTest::addColumn<int>("dialogs");
  QTest::newRow("ask, OK at once")
      << "ask" << QList<int>{0, 0, 0} << QStringList{"--pick", "first"} << 3;
  QTest::newRow("ask, last names")
      << "ask" << QList<int>{2, 1, 1} << QStringList{"--pick", "last"} << 3;
  QTest::newRow("keep the first name")
      << "first" << QList<int>{} << QStringList{"--pick", "first"} << 0;
  QTest::newRow("keep the last name")
      << "last" << QList<int>{} << QStringList{"--pick", "last"} << 0;
  // The file settles #100 (ALPHA anywhere) and #FFFFF (TOP1 at that address); #200 is asked.
  QTest::newRow("choices from a file")
      << "file" << QList<int>{0} << QStringList{"--prefer", "prefer.txt"} << 1;
}

void TestTForm1::settleModes() {
  QFETCH(QString, mode);
  QFETCH(QList<int>, answers);
  QFETCH(QStringList, cli);
  QFETCH(int, dialogs);
  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("list.a"), kSharedList));
  // ALPHA without an address applies wherever it is offered, and TOP1 matches its address. B2 is
  // listed at #300 but stands at #200 in the list, so it settles nothing and that address still
  // brings up a dialog.
  QVERIFY(WriteBytes(fx.Path("prefer.txt"), "ALPHA\n=TOP1 EQU #FFFFF\n=B2 EQU #300\n"));
  fx.Load(kSharedList);
  if (mode == "first") fx.form.KeepFirstName1->trigger();
  if (mode == "last") fx.form.KeepLastName1->trigger();
  if (mode == "file") {
    fx.dialogs.fileAnswers << fx.Path("prefer.txt");
    fx.form.UseChoicesFromFile1->trigger();
    QCOMPARE(fx.form.SettleMode(), TSettleMode::kFile);
    QVERIFY(fx.form.UseChoicesFromFile1->isChecked());
  }
  fx.Build(fx.Path("window.hp"), answers);
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(int(fx.dialogs.Calls("choose").size()), dialogs);
  QVERIFY(!fx.dialogs.ranOut);

  QProcess eptable;
  // The command line program works in the fixture's folder, so the plain names list.a, prefer.txt
  // and cli.hp refer to the files of this row.
  eptable.setWorkingDirectory(fx.dir.path());
  eptable.start(EPT_EPTABLE, QStringList{"build", "list.a", "-o", "cli.hp"} + cli);
  QVERIFY(eptable.waitForFinished(30000));
  QCOMPARE(eptable.exitCode(), 0);
  // In the file mode the window's answer to the open question is 0, so the equal files also show
  // that the program keeps the first name where the choices file does not decide.
  QCOMPARE(ReadBytes(fx.Path("window.hp")), ReadBytes(fx.Path("cli.hp")));
  // The command line prints the information and the summary, a line each.
  QStringList printed = QString::fromUtf8(eptable.readAllStandardOutput()).split('\n');
  // A final newline makes split return an empty last element, which would add a line to the
  // comparison.
  if (printed.last().isEmpty()) printed.removeLast();
  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{2});
  QCOMPARE(messages[0].second + "\r\n" + messages[1].second, printed.join("\r\n"));
}

void TestTForm1::aBadChoicesFileNamesItsLineAndChangesNothing() {
  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("bad.txt"), "DUP\n=SWAP EQU #XYZ\n"));
  // A mode other than the default is set first, so the test can tell that the former mode was kept
  // from a fall back to asking.
  fx.form.KeepLastName1->trigger();
  fx.dialogs.fileAnswers << fx.Path("bad.txt");
  fx.form.UseChoicesFromFile1->trigger();
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  // The error gives path, line number counted from 1, and reason. The first line of the file is
  // valid and still has no effect.
  QCOMPARE(errors[0].second, fx.Path("bad.txt") + ":2: XYZ is Not an hex value.");
  QCOMPARE(fx.form.SettleMode(), TSettleMode::kLast);
  QVERIFY(fx.form.KeepLastName1->isChecked());
  QVERIFY(!fx.form.UseChoicesFromFile1->isChecked());
}

void TestTForm1::screenshot() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  // A generated list: names of every length 1..33, addresses spread over the address space.
  QByteArray list = "* generated\r\n";
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    // The unsigned arithmetic wraps at 32 bits, which is well defined, so the same 3000 lines come
    // out on each run and on any platform.
    seed = seed * 1103515245u + 12345u;
    const int length = 1 + static_cast<int>((seed >> 8) % 33);
    QByteArray name;
    for (int c = 0; c < length; ++c) name += static_cast<char>('A' + (seed >> (c % 24)) % 26);
    // Evaluated from left to right: the remainder keeps the address below 0x100000, so it fits in
    // five digits, and dividing by 1, 2 or 3 in turn makes low addresses more frequent.
    const unsigned adr = (seed >> 4) % 0x100000 / (1 + (i % 3));
    list += "=" + name + "\tEQU\t#" + QByteArray::number(adr, 16).toUpper() + "\r\n";
  }
  fx.Load(list);
  // Generated addresses may coincide, so a hundred answers of 0 are kept ready for the questions
  // that come.
  fx.Build(fx.Path("t.hp"), QList<int>(100, 0));
  QVERIFY(fx.dialogs.Calls("error").empty());
  // Setting the row from code has to fill the names pane as a click does; the check of Memo2 below
  // depends on it.
  fx.form.ListBox1->setCurrentRow(0x41);
  const QImage shot = fx.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QVERIFY(QDir().mkpath(EPT_SCREENSHOT_DIR));
  QVERIFY(shot.save(EPT_SCREENSHOT_DIR "/main-window.png"));

  // The picture shows both charts as drawn, and the names of the selected hash value.
  for (const TImage* image : {fx.form.Image1, fx.form.Image2}) {
    // mapTo gives the image's place within the form, menu rows included, and these are the
    // coordinates of the grabbed picture. Both sides are converted to the same pixel format before
    // they are compared.
    const QRect area(image->mapTo(&fx.form, QPoint(0, 0)), image->size());
    QCOMPARE(shot.copy(area), image->CanvasImage().convertToFormat(QImage::Format_RGB32));
  }
  QVERIFY(!PaneLines(*fx.form.Memo2).empty());
  const QRect memo2(fx.form.Memo2->mapTo(&fx.form, QPoint(0, 0)), fx.form.Memo2->size());
  const QImage names = shot.copy(memo2);
  // A pixel near the lower right corner, just inside the border, serves as the background colour;
  // the list of names must not reach that far.
  const QRgb base = names.pixel(memo2.width() - 3, memo2.height() - 3);
  int inked = 0;
  for (int y = 0; y < 20; ++y) {
    // Adds one for each pixel that differs from the background in the top 20 rows, where the first
    // names stand. The comparison yields 0 or 1.
    for (int x = 0; x < names.width(); ++x) inked += names.pixel(x, y) != base;
  }
  QVERIFY2(inked > 20, "the names pane shows no text");
}

// Supplies main() with the application object that widgets need and runs the slots. The generated
// include after it is required because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
