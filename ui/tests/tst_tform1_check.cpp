// "check entry point list" and the pane's find and go-to-line: every bad line at once, and the
// ways to reach and mend them.

#include <QFileInfo>

#include "ui/tests/tform1_fixture.h"

namespace ept {

namespace {

const QString kRange = ": the address does not fit in 5 nibbles (00000 to FFFFF)";

// The listing's lines, one per bad line.
QStringList Listed(const TDialogCall& call) { return call.second.split('\n'); }

}  // namespace

class TestCheck : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale::c()); }
  void everyBadLineListed_data();
  void everyBadLineListed();
  void fileLineNumbers();
  void removeOutOfRange_data();
  void removeOutOfRange();
  void aCleanList();
  void countsOfOne();
  void sampleListInAFewSteps();
  void find();
  void goToLine();
  void goToLineAfterAnEditAtTheTop();
  void linesGoByTheFileSavedTo();
};

void TestCheck::everyBadLineListed_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QByteArray>("pane");
  QTest::addColumn<QStringList>("listing");
  QTest::addColumn<int>("outOfRange");
  QTest::addColumn<int>("goTo");
  QTest::addColumn<int>("line");  // the pane line that goTo shows

  const QByteArray both("=A EQU #1\r\n=X EQU #12G45\r\n=B EQU #2\r\n=Y EQU #123456\r\n");
  const QStringList bothListed{"the pane: pane line 2: 12G45 is Not an hex value.",
                               "the pane: pane line 4: Y at 123456" + kRange};
  // Far down the pane, so that showing the line scrolls it; more than a box could name.
  QByteArray many;
  for (int i = 0; i < 150; ++i)
    many += "=G" + QByteArray::number(i) + " EQU #" + QByteArray::number(i + 1, 16) + "\r\n";
  QStringList manyListed;
  for (int i = 0; i < 25; ++i) {
    many += "=~B" + QByteArray::number(i) + " EQU #01" + QByteArray::number(i + 16, 16) + "0F2\r\n";
    manyListed << QString("the pane: pane line %1: ~B%2 at 1%3%4")
                      .arg(151 + i)
                      .arg(i)
                      .arg(QString::number(i + 16, 16).toUpper())
                      .arg("0F2" + kRange);
  }
  for (const char* command : {"check", "build"}) {
    QTest::addRow("%s, both kinds", command) << command << both << bothListed << 1 << 0 << 1;
    QTest::addRow("%s, the second of both", command)
        << command << both << bothListed << 1 << 1 << 3;
    QTest::addRow("%s, 25 far down", command) << command << many << manyListed << 25 << 23 << 173;
  }
}

void TestCheck::everyBadLineListed() {
  QFETCH(QString, command);
  QFETCH(QByteArray, pane);
  QFETCH(QStringList, listing);
  QFETCH(int, outOfRange);
  QFETCH(int, goTo);
  QFETCH(int, line);
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.SetPane(pane);
  fx.dialogs.faultAnswers << TBadLineAnswer{TBadLineAnswer::kGoTo, goTo};
  if (command == "check") {
    fx.form.checkentrypointlist1Click();
  } else {
    fx.Build(fx.Path("t.hp"));
  }
  // Listed before any file dialog; nothing else is asked, nothing written.
  QCOMPARE(fx.dialogs.calls.size(), size_t{1});
  const TDialogCall& call = fx.dialogs.calls[0];
  QCOMPARE(call.kind, QString("faults"));
  QCOMPARE(Listed(call), listing);
  QCOMPARE(call.outOfRange, outOfRange);
  QCOMPARE(call.current, 0);
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));
  QVERIFY(fx.Files().isEmpty());
  QCOMPARE(fx.form.StatusText(), listing[goTo]);

  // The line gone to is selected with its line end, the cursor at its start, in view.
  QPlainTextEdit& memo = *fx.form.Memo1;
  const QTextCursor cursor = memo.textCursor();
  const std::string text = PaneLines(memo)[static_cast<size_t>(line)];
  QCOMPARE(cursor.blockNumber(), line);
  QCOMPARE(cursor.position(), cursor.block().position());
  QCOMPARE(cursor.selectedText(), BytesToPaneText(text) + QChar::ParagraphSeparator);
  QVERIFY(memo.hasFocus());
  QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));

  // Delete takes the whole line out; the next check opens on the bad line after it.
  const size_t count = PaneLines(memo).size();
  QTest::keyClick(&memo, Qt::Key_Delete);
  const std::vector<std::string> after = PaneLines(memo);
  QCOMPARE(after.size(), count - 1);
  // The last line of the pane has no line after it to take its place.
  QVERIFY(static_cast<size_t>(line) == after.size() || after[static_cast<size_t>(line)] != text);
  fx.dialogs.faultAnswers << TBadLineAnswer{};
  fx.form.checkentrypointlist1Click();
  const TDialogCall again = fx.dialogs.calls.back();
  QCOMPARE(Listed(again).size(), listing.size() - 1);
  QCOMPARE(again.current, goTo < listing.size() - 1 ? goTo : 0);
}

// A list read from a file names its lines as the file counts them: comments and blank lines
// count, though the pane does not keep them. A line typed in the pane has no such number.
void TestCheck::fileLineNumbers() {
  TFixture fx;
  fx.Load(
      "* ROM list\r\n=A EQU #1\r\n\r\n* more\r\n=~N EQU #12F0F2\r\n=B EQU #2\r\n=C EQU #XY\r\n");
  QCOMPARE(fx.form.StatusText(), QString("list.a: 4 entry lines loaded"));
  fx.form.Memo1->moveCursor(QTextCursor::Start);
  QTest::keyClicks(fx.form.Memo1, "=T EQU #Q");
  QTest::keyClick(fx.form.Memo1, Qt::Key_Return);
  fx.dialogs.faultAnswers << TBadLineAnswer{};
  fx.form.checkentrypointlist1Click();
  const std::vector<TDialogCall> listings = fx.dialogs.Calls("faults");
  QCOMPARE(listings.size(), size_t{1});
  QCOMPARE(Listed(listings[0]),
           (QStringList{"list.a: pane line 1: Q is Not an hex value.",
                        "list.a:5: ~N at 12F0F2" + kRange, "list.a:7: XY is Not an hex value."}));
  QCOMPARE(listings[0].first, QString("3 of the 5 lines of list.a cannot be read"));
}

void TestCheck::removeOutOfRange_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("check") << "check";
  QTest::newRow("build") << "build";
}

// One step takes every line out of range out of the pane; Ctrl+Z puts them all back.
void TestCheck::removeOutOfRange() {
  QFETCH(QString, command);
  TFixture fx;
  const QByteArray pane(
      "=~X EQU #1FFFFF\r\n=A EQU #1\r\n=Y EQU #100000\r\n=B EQU #2\r\n=Z EQU #123456789\r\n");
  fx.SetPane(pane);
  fx.dialogs.faultAnswers << TBadLineAnswer{TBadLineAnswer::kRemoveOutOfRange, 0};
  if (command == "check") {
    fx.form.checkentrypointlist1Click();
  } else {
    fx.Build(fx.Path("t.hp"));
  }
  QCOMPARE(fx.dialogs.Calls("faults").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("faults")[0].outOfRange, 3);
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=A EQU #1", "=B EQU #2"}));
  QVERIFY(fx.form.Memo1->document()->isModified());
  QVERIFY(!fx.dialogs.ranOut);
  if (command == "check") {
    QCOMPARE(fx.form.StatusText(),
             QString("3 lines out of range taken out (Ctrl+Z puts them back); no bad line in "
                     "the 2 lines left"));
  } else {
    // Nothing bad is left: the build goes on to its save dialog.
    QCOMPARE(ReadBytes(fx.Path("t.hp")), ReferenceTable(Lines({"=A EQU #1", "=B EQU #2"}), {}));
  }
  fx.form.Memo1->setFocus();
  QTest::keyClick(fx.form.Memo1, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(QByteArray::fromStdString(PaneBytes(*fx.form.Memo1)), pane);

  // With a line that is not hexadecimal besides, the listing comes again with that one only.
  fx.SetPane("=X EQU #G\r\n=Y EQU #100000\r\n");
  fx.dialogs.calls.clear();
  fx.dialogs.faultAnswers << TBadLineAnswer{TBadLineAnswer::kRemoveOutOfRange, 0}
                          << TBadLineAnswer{};
  fx.form.checkentrypointlist1Click();
  const std::vector<TDialogCall> listings = fx.dialogs.Calls("faults");
  QCOMPARE(listings.size(), size_t{2});
  QCOMPARE(Listed(listings[1]), QStringList{"the pane: pane line 1: G is Not an hex value."});
  QCOMPARE(listings[1].outOfRange, 0);
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=X EQU #G"}));
}

void TestCheck::aCleanList() {
  TFixture fx;
  fx.Load("=A EQU #1\r\n=B EQU #2\r\n", "ROM.a");
  fx.form.checkentrypointlist1Click();
  QCOMPARE(fx.dialogs.calls.size(), size_t{1});  // the open dialog alone
  QCOMPARE(fx.form.StatusText(), QString("no bad line in the 2 lines of ROM.a"));
}

// Every count in the status bar and the listing's title reads in the singular for one.
void TestCheck::countsOfOne() {
  TFixture fx;
  fx.Load("=A EQU #1\r\n", "ROM.a");
  QCOMPARE(fx.form.StatusText(), QString("ROM.a: 1 entry line loaded"));
  fx.form.checkentrypointlist1Click();
  QCOMPARE(fx.form.StatusText(), QString("no bad line in the 1 line of ROM.a"));

  fx.Load("=A EQU #1\r\n=Y EQU #100000\r\n");
  fx.dialogs.faultAnswers << TBadLineAnswer{TBadLineAnswer::kRemoveOutOfRange, 0};
  fx.form.checkentrypointlist1Click();
  const std::vector<TDialogCall> listings = fx.dialogs.Calls("faults");
  QCOMPARE(listings.size(), size_t{1});
  QCOMPARE(listings[0].first, QString("1 of the 2 lines of list.a cannot be read"));
  QCOMPARE(fx.form.StatusText(),
           QString("1 line out of range taken out (Ctrl+Z puts them back); no bad line in the 1 "
                   "line left"));

  fx.Build(fx.Path("t.hp"));
  QCOMPARE(fx.form.StatusText(),
           QString("table saved: t.hp, %1 bytes, 1 entry").arg(QFileInfo(fx.Path("t.hp")).size()));
  TFixture reader;
  QVERIFY(WriteBytes(reader.Path("t.hp"), ReadBytes(fx.Path("t.hp"))));
  reader.dialogs.fileAnswers << reader.Path("t.hp");
  reader.form.Loadentrypointtable1Click();
  QCOMPARE(reader.form.StatusText(), QString("t.hp: table of 1 entry loaded"));
}

// The sample ROM list: its bad lines by the numbers an editor shows, all taken out in one
// step, then one build that settles every shared address with one answer.
void TestCheck::sampleListInAFewSteps() {
  const QString sample = QString(EPT_SHARED_DATA_DIR) + "/SUPROM39.A";
  if (!QFileInfo::exists(sample)) QSKIP("the shared sample data is absent");
  TFixture fx;
  fx.dialogs.fileAnswers << sample;
  fx.form.Loadtxtfile1Click();
  const std::vector<std::string> loaded = PaneLines(*fx.form.Memo1);
  fx.dialogs.faultAnswers << TBadLineAnswer{TBadLineAnswer::kRemoveOutOfRange, 0};
  fx.form.checkentrypointlist1Click();
  const std::vector<TDialogCall> listings = fx.dialogs.Calls("faults");
  QCOMPARE(listings.size(), size_t{1});
  const QStringList listed = Listed(listings[0]);
  QCOMPARE(listed.size(), 47);
  QCOMPARE(listings[0].outOfRange, 47);
  QCOMPARE(listed[0], "SUPROM39.A:3868: ~NullMenuKey at 12F0F2" + kRange);

  std::vector<std::string> fixed;
  for (const std::string& line : loaded) {
    const QStringList words = QString::fromLatin1(line).simplified().split(' ');
    if (words.size() < 3 || words[2].mid(1).toLongLong(nullptr, 16) <= 0xFFFFF) {
      fixed.push_back(line);
    }
  }
  QCOMPARE(PaneLines(*fx.form.Memo1), fixed);

  fx.dialogs.choiceAnswers << TChoiceAnswer{TChoiceAnswer::kFirstRest, 0};
  fx.Build(fx.Path("suprom39.hp"));
  const std::vector<TDialogCall> chooses = fx.dialogs.Calls("choose");
  QCOMPARE(chooses.size(), size_t{1});
  QVERIFY2(chooses[0].second.endsWith(", 1 of 217"), qPrintable(chooses[0].second));
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(ReadBytes(fx.Path("suprom39.hp")), ReferenceTable(fixed, {}));
  QVERIFY2(fx.form.StatusText().startsWith("table saved: suprom39.hp, "),
           qPrintable(fx.form.StatusText()));
}

void TestCheck::find() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.SetPane("=DUP EQU #1\r\n=SWAP EQU #2\r\n=DUPDUP EQU #3\r\n");
  fx.dialogs.textAnswers << QString("DUP");
  fx.form.Find1Click();
  QCOMPARE(fx.dialogs.Calls("text")[0].second, QString("&Find in the list:"));
  QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), 0);
  QCOMPARE(fx.form.Memo1->textCursor().selectedText(), QString("DUP"));
  fx.form.FindNext1Click();
  QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), 2);
  fx.form.FindNext1Click();
  QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), 2);
  QCOMPARE(fx.form.Memo1->textCursor().positionInBlock(), 7);
  fx.form.FindNext1Click();  // from the top again
  QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), 0);
  QCOMPARE(fx.form.StatusText(), QString("\"DUP\" found on pane line 1"));

  // The text proposed is the one found last; a text that is not there leaves the cursor.
  fx.dialogs.textAnswers << QString("ROT");
  fx.form.Find1Click();
  QCOMPARE(fx.dialogs.Calls("text")[1].folder, QString("DUP"));
  QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), 0);
  QCOMPARE(fx.form.StatusText(), QString("\"ROT\" is not in the list"));
}

void TestCheck::goToLine() {
  TFixture fx;
  fx.Load("* header\r\n=A EQU #1\r\n* note\r\n=B EQU #2\r\n=C EQU #3\r\n", "ROM.a");
  struct Case {
    QString typed;
    int paneLine;  // -1: the cursor stays
    QString status;
  };
  const Case cases[] = {
      {"4", 1, "line 4"},
      {" 2 ", 0, "line 2"},
      {"3", 1, "line 3 is not in the pane: line 4 shown"},
      {"9", -1, "there is no line 9"},
      {"x", -1, "\"x\" is no line number"},
  };
  for (const Case& c : cases) {
    fx.form.Memo1->moveCursor(QTextCursor::End);
    const int end = fx.form.Memo1->textCursor().blockNumber();
    fx.dialogs.textAnswers << c.typed;
    fx.form.GoToLine1Click();
    QCOMPARE(fx.dialogs.calls.back().second, QString("&Line of ROM.a (1 to 5):"));
    QCOMPARE(fx.form.StatusText(), c.status);
    QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), c.paneLine >= 0 ? c.paneLine : end);
  }
  // A pane that no list file gave counts its own lines.
  TFixture typed;
  typed.SetPane("=A EQU #1\r\n=B EQU #2\r\n");
  typed.dialogs.textAnswers << QString("2");
  typed.form.GoToLine1Click();
  QCOMPARE(typed.dialogs.calls.back().second, QString("&Line of the pane (1 to 3):"));
  QCOMPARE(typed.form.Memo1->textCursor().blockNumber(), 1);
}

// The page's test of its gutter edits the same list: a line typed at the top leaves the file's
// numbers to the lines under it, and "go to line" goes by them.
void TestCheck::goToLineAfterAnEditAtTheTop() {
  TFixture fx;
  fx.Load("=ONE EQU #00001\n* note\n=TWO EQU #0000X\n\n=THREE EQU #00003\n", "numbered.a");
  QTextCursor(fx.form.Memo1->document()).insertText("=NEW EQU #00009\n");
  struct Case {
    QString typed;
    int paneLine;
    QString status;
  };
  const Case cases[] = {
      {"3", 2, "line 3"},
      {"5", 3, "line 5"},
      {"2", 2, "line 2 is not in the pane: line 3 shown"},
      {"1", 1, "line 1"},
  };
  for (const Case& c : cases) {
    fx.dialogs.textAnswers << c.typed;
    fx.form.GoToLine1Click();
    QCOMPARE(fx.dialogs.calls.back().second, QString("&Line of numbered.a (1 to 5):"));
    QCOMPARE(fx.form.StatusText(), c.status);
    QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), c.paneLine);
  }
}

// Saved, the edited pane is that file: its lines, the line typed at the top too, go by their
// lines in it, for go to line and for the build's messages alike; a converted table's lines go
// by the table's, as its notes name them.
void TestCheck::linesGoByTheFileSavedTo() {
  TFixture fx;
  fx.Load("=ONE EQU #00001\n=TWO EQU #0000X\n", "numbered.a");
  QTextCursor(fx.form.Memo1->document()).insertText("=NEW EQU #00009\n");
  fx.dialogs.fileAnswers << fx.Path("saved.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.form.StatusText(), QString("list saved: saved.a"));
  fx.dialogs.textAnswers << QString("1");
  fx.form.GoToLine1Click();
  QCOMPARE(fx.dialogs.calls.back().second, QString("&Line of saved.a (1 to 3):"));
  QCOMPARE(fx.form.Memo1->textCursor().blockNumber(), 0);
  fx.dialogs.faultAnswers << TBadLineAnswer{};
  fx.form.checkentrypointlist1Click();
  const std::vector<TDialogCall> listings = fx.dialogs.Calls("faults");
  QCOMPARE(listings.size(), size_t{1});
  QCOMPARE(Listed(listings[0]), QStringList{"saved.a:3: 0000X is Not an hex value."});

  TFixture converted;
  converted.Load("# ADDR\tNAME\n03188\tDUP\n03244\tDROP\n", "rom.tsv");
  converted.dialogs.textAnswers << QString("3");
  converted.form.GoToLine1Click();
  QCOMPARE(converted.dialogs.calls.back().second, QString("&Line of rom.tsv (1 to 3):"));
  QCOMPARE(converted.form.Memo1->textCursor().blockNumber(), 1);
}

}  // namespace ept

QTEST_MAIN(ept::TestCheck)
#include "tst_tform1_check.moc"
