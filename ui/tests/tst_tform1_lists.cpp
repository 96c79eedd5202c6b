// The list commands: load, save, unsaved edits, the file dialogs.

#include "table/symbol_file.h"
#include "tests/support/conformance_cases.h"
#include "ui/tests/tform1_fixture.h"

namespace ept {

class TestLists : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void loadList_data();
  void loadList();
  void everyByteSurvivesLoadAndSave();
  void saveList();
  void unsavedEdits_data();
  void unsavedEdits();
  void fileDialogFolders();
  void unreadableList();
  void cancelLeavesEverything_data();
  void cancelLeavesEverything();
  void anotherFileClearsTheResults();
  void saysWhatItDid();
  void aListNoTableCanHoldIsRefused();
  void aTabSeparatedTableIsConverted();
  void tableNameProposal();
  void conformance_data();
  void conformance();
  void aByteOrderMarkIsSkippedAndNamed();
  void aSymbolFileIsConvertedOrRefused();
  void pointerLinesAreWarnedOfAndTakenOut();
};

void TestLists::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestLists::loadList_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("pane");
  QTest::newRow("CR LF") << QByteArray("* note\r\n=A EQU #1\r\n=B EQU #2 sup\r\n")
                         << QByteArray("=A EQU #1\r\n=B EQU #2 sup\r\n");
  QTest::newRow("lone CR and LF") << QByteArray("=A EQU #1\r=B EQU #2\n=C EQU #3")
                                  << QByteArray("=A EQU #1\r\n=B EQU #2\r\n=C EQU #3\r\n");
  QTest::newRow("NUL ends the text")
      << (QByteArray("=A EQU #1\r\n=B EQ") + '\0' + "U #2\r\n=C EQU #3\r\n")
      << QByteArray("=A EQU #1\r\n=B EQ\r\n");
  QTest::newRow("blank before = and empty lines")
      << QByteArray("\r\n =A EQU #1\r\n\t=B\r\n=\r\n=C\r\n") << QByteArray("=\r\n=C\r\n");
  QTest::newRow("trailing blanks stay")
      << QByteArray("=A\tEQU\t#1 \t\r\n") << QByteArray("=A\tEQU\t#1 \t\r\n");
  // A file that is no list is refused: the pane keeps what it held.
  QTest::newRow("no entry line") << QByteArray("* only\r\nnotes\r\n")
                                 << QByteArray("=OLD EQU #1\r\n");
  QTest::newRow("empty file") << QByteArray() << QByteArray("=OLD EQU #1\r\n");
}

void TestLists::loadList() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, pane);
  TFixture fx;
  fx.SetPane("=OLD EQU #1\r\n");
  fx.form.OpenDialog1.fileName = "other.a";
  fx.Load(file);
  QCOMPARE(QByteArray::fromStdString(PaneBytes(*fx.form.Memo1)), pane);
  fx.Load("=NEXT EQU #2\r\n", "second.a");

  const std::vector<TDialogCall> opens = fx.dialogs.Calls("open");
  QCOMPARE(opens.size(), size_t{2});
  for (const TDialogCall& call : opens) {
    QCOMPARE(call.first, QString("a"));
    QCOMPARE(call.second, QString("*.a"));
  }
  // A refused file says why, once, in the error box.
  QCOMPARE(fx.dialogs.Calls("error").size(), size_t{pane.startsWith("=OLD") ? 1u : 0u});
  QCOMPARE(fx.dialogs.calls.size(), fx.dialogs.Calls("error").size() + 2);
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));
}

void TestLists::everyByteSurvivesLoadAndSave() {
  QByteArray line = "=ALL EQU #1 ";
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') line += static_cast<char>(b);
  }
  TFixture fx;
  fx.Load(line + "\r\n=\xA0\x8D\xFF EQU #2\r\n");
  QCOMPARE(fx.form.Memo1->document()->toRawText().left(4), QString::fromUtf16(u"=ALL"));
  QVERIFY(fx.form.Memo1->document()->toRawText().contains(
      QString::fromUtf16(u"=\u00A0\u008D\u00FF EQU")));

  fx.dialogs.fileAnswers << fx.Path("saved.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(ReadBytes(fx.Path("saved.a")), line + "\r\n=\xA0\x8D\xFF EQU #2\r\n");
  QCOMPARE(fx.dialogs.Calls("save").front().first, QString("a"));
}

void TestLists::saveList() {
  TFixture fx;
  QVERIFY(fx.form.saveentrypointlist1->isVisible());
  fx.Load("* note\n=A EQU #1 sup\n=\xA0\x8D EQU #2\n");
  fx.form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(fx.form.Memo1, "=B EQU #3");
  QVERIFY(fx.form.Memo1->document()->isModified());
  fx.dialogs.fileAnswers << fx.Path("saved.a");
  fx.form.saveentrypointlist1Click();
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

void TestLists::unsavedEdits_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("answer");
  for (const char* command : {"load list", "load table", "close"}) {
    QTest::addRow("%s, save", command) << command << int(TSaveAnswer::kSave);
    QTest::addRow("%s, discard", command) << command << int(TSaveAnswer::kDiscard);
    QTest::addRow("%s, cancel", command) << command << int(TSaveAnswer::kCancel);
  }
}

void TestLists::unsavedEdits() {
  QFETCH(QString, command);
  QFETCH(int, answer);
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  QVERIFY(WriteBytes(fx.Path("next.a"), "=NEXT EQU #2\r\n"));
  fx.SetPane("=A EQU #1\r\n");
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
  QStringList expected{"ask"};
  if (answer == int(TSaveAnswer::kSave)) expected << "save";
  if (proceeds && command != "close") expected << "open";
  if (proceeds && command == "load table") expected << "message";
  QCOMPARE(kinds, expected);
  QCOMPARE(fx.dialogs.calls[0].second, QString("Save changes to the entry point list?"));
  QVERIFY(!fx.dialogs.ranOut);
  QCOMPARE(QFile::exists(fx.Path("edited.a")), answer == int(TSaveAnswer::kSave));
  if (answer == int(TSaveAnswer::kSave)) {
    QCOMPARE(ReadBytes(fx.Path("edited.a")), QByteArray("=OLD EQU #1\r\n=EDIT EQU #3"));
  }
  const std::vector<std::string> pane = PaneLines(*fx.form.Memo1);
  if (!proceeds || command == "close") {
    QCOMPARE(pane, Lines({"=OLD EQU #1", "=EDIT EQU #3"}));
  } else if (command == "load list") {
    QCOMPARE(pane, Lines({"=NEXT EQU #2"}));
  } else {
    QCOMPARE(pane, Lines({"=A EQU #00001"}));
  }
  QCOMPARE(fx.form.isVisible(), !(command == "close" && proceeds));
}

// The dialogs open where the last file was chosen; the table's save dialog proposes the list's
// name until a table is saved.
void TestLists::fileDialogFolders() {
  TFixture fx;
  QVERIFY(QDir(fx.dir.path()).mkpath("lists"));
  QVERIFY(QDir(fx.dir.path()).mkpath("tables"));
  fx.Load("=A EQU #1\r\n", "lists/ROM.list.A");
  fx.dialogs.fileAnswers << "";
  fx.form.saveentrypointtable1Click();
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
  QCOMPARE(opens[0].filters, kOpenListFilters);
  QCOMPARE(saves[0].second, fx.Path("lists/ROM.list.hp"));
  QCOMPARE(saves[0].folder, fx.Path("lists"));
  QCOMPARE(saves[0].filters, kTableFilters);
  QCOMPARE(saves[1].second, fx.Path("lists/ROM.list.hp"));  // cancelled: still the proposal
  QCOMPARE(saves[2].second, fx.Path("lists/ROM.list.hp"));  // refused: still the proposal
  // Saved elsewhere: the list's table in the list's folder all the same.
  QCOMPARE(saves[3].second, fx.Path("lists/ROM.list.hp"));
  QCOMPARE(opens[1].second, QString("*.a"));
  QCOMPARE(opens[1].folder, fx.Path("tables"));
}

void TestLists::unreadableList() {
  TFixture fx;
  fx.SetPane("=KEEP X #1\r\n");
  const QString missing = fx.Path("missing.a");
  fx.dialogs.fileAnswers << missing;
  fx.form.Loadtxtfile1Click();
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QCOMPARE(errors[0].second, "Cannot open file " + missing + ": No such file or directory.");
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=KEEP X #1"}));
}

void TestLists::cancelLeavesEverything_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("Load entry point list") << "load";
  QTest::newRow("save entry point list") << "save list";
  QTest::newRow("save entry point table") << "save table";
}

void TestLists::cancelLeavesEverything() {
  QFETCH(QString, command);
  TFixture fx;
  fx.SetPane("=A X #1\r\n");
  fx.Build(fx.Path("first.hp"));
  fx.SetPane("=B X #2\r\n=C X #3\r\n");
  const QStringList files = fx.Files();
  const QString caption = fx.form.windowTitle();
  const size_t callsBefore = fx.dialogs.calls.size();

  fx.dialogs.fileAnswers << "";
  if (command == "load") fx.form.Loadtxtfile1Click();
  if (command == "save list") fx.form.saveentrypointlist1Click();
  if (command == "save table") fx.form.saveentrypointtable1Click();

  QCOMPARE(fx.dialogs.calls.size(), callsBefore + 1);  // the file dialog alone
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=B X #2", "=C X #3"}));
  QCOMPARE(fx.Files(), files);
  QCOMPARE(fx.form.windowTitle(), caption);
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});
}

// The charts, the browser and the summary of a build do not stay beside another list or
// table; a build of the same list again adds to its charts.
void TestLists::anotherFileClearsTheResults() {
  TFixture fx;
  fx.Load("=A EQU #1\r\n", "first.a");
  fx.Build(fx.Path("first.hp"));
  QCOMPARE(fx.form.FilesText(), QString("list: first.a   charts: build of first.a"));
  const QImage once = fx.form.Image1->CanvasImage();
  fx.Build(fx.Path("again.hp"));
  QCOMPARE(fx.form.Image1->CanvasImage(), once);  // the same point drawn again
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});

  fx.Load("=B EQU #2\r\n", "second.a");
  // No hash value stays highlighted beside the emptied name pane.
  QVERIFY(fx.form.ListBox1->selectedItems().isEmpty());
  QCOMPARE(fx.form.ListBox1->currentRow(), -1);
  QVERIFY(!fx.form.Image1->HasCanvas());
  QVERIFY(!fx.form.Image2->HasCanvas());
  QCOMPARE(PaneLines(*fx.form.Memo2), std::vector<std::string>());
  QCOMPARE(fx.Listing(0x41), QStringList());
  QCOMPARE(fx.form.FilesText(), QString("list: second.a   charts: none"));
  fx.form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(fx.form.Memo1, "=C EQU #3");
  QCOMPARE(fx.form.FilesText(), QString("list: second.a (edited)   charts: none"));

  // A table read shows its own charts and names.
  fx.dialogs.fileAnswers << fx.Path("first.hp");
  fx.dialogs.saveAnswers << TSaveAnswer::kDiscard;
  QCOMPARE(fx.Listing(0x42), QStringList());
  fx.form.Loadentrypointtable1Click();
  QVERIFY(fx.form.ListBox1->selectedItems().isEmpty());
  QCOMPARE(PaneLines(*fx.form.Memo2), std::vector<std::string>());
  QCOMPARE(fx.form.FilesText(), QString("list: first.hp   charts: first.hp"));
  QCOMPARE(fx.form.Image1->CanvasImage(), once);
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});
}

void TestLists::saysWhatItDid() {
  TFixture fx;
  fx.Load("* notes only\r\n", "notes.a");
  QCOMPARE(fx.form.StatusText(), QString("notes.a not loaded"));
  fx.Load("=A EQU #1\r\n=B EQU #2\r\n", "ROM.a");
  QCOMPARE(fx.form.StatusText(), QString("ROM.a: 2 entry lines loaded"));
  // "save entry point list" proposes the list's own file.
  fx.dialogs.fileAnswers << fx.Path("copy.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.dialogs.Calls("save").back().second, fx.Path("ROM.a"));
  QCOMPARE(fx.form.StatusText(), QString("list saved: copy.a"));
  fx.dialogs.fileAnswers << fx.Path("no such folder/x.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.dialogs.Calls("save").back().second, fx.Path("copy.a"));
  QCOMPARE(fx.form.StatusText(), QString("list not saved"));
  QVERIFY2(fx.dialogs.Calls("error").back().second.contains(fx.Path("no such folder/x.a")),
           qPrintable(fx.dialogs.Calls("error").back().second));
}

// Far more lines than any table holds: refused at once, the pane as it was.
void TestLists::aListNoTableCanHoldIsRefused() {
  TFixture fx;
  fx.SetPane("=KEEP EQU #1\r\n");
  QByteArray huge;
  for (int i = 0; i < 70000; ++i) huge += "=A EQU #1\r\n";
  fx.Load(huge, "huge.a");
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  // The reading stops at the first line past what a table holds.
  QVERIFY2(errors[0].second.startsWith(fx.Path("huge.a") + ": The table of these 61605 entries"),
           qPrintable(errors[0].second));
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=KEEP EQU #1"}));
  QCOMPARE(fx.form.StatusText(), QString("huge.a not loaded"));
  // The reading stops before the session gets any of it: it holds at most the pane's line.
  QVERIFY2(fx.form.Session().LineCount() <= 1,
           qPrintable(QString::number(fx.form.Session().LineCount())));
}

// A tab-separated entry table loads as its list, and the window says it was converted; saving
// the list proposes a list file beside it, not the table.
void TestLists::aTabSeparatedTableIsConverted() {
  TFixture fx;
  fx.Load("# ADDR\tNAME\n03188\tDUP\t( ob -> ob ob )\n01E0E8\t~INTEMPOB?\n1E0E8\txCENTR\n",
          "rom.tsv");
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=DUP EQU #03188\r\n=xCENTR EQU #1E0E8\r\n"));
  QCOMPARE(fx.form.StatusText(),
           QString("rom.tsv: converted from a tab-separated table: 2 entries, 1 pointer (values "
                   "of 6 digits or more) left out"));
  fx.dialogs.fileAnswers << fx.Path("rom.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.dialogs.Calls("save").back().second, fx.Path("rom.a"));
  QCOMPARE(ReadBytes(fx.Path("rom.a")), QByteArray("=DUP EQU #03188\r\n=xCENTR EQU #1E0E8\r\n"));
}

// The table's save dialog always offers the list's name with the extension "hp", in the
// list's folder, by the core's rule: after a save elsewhere, after a failed save, for a name
// of several dots and for a hidden file whose only dot starts its name.
void TestLists::tableNameProposal() {
  TFixture fx;
  QVERIFY(QDir(fx.dir.path()).mkpath("lists"));
  QVERIFY(QDir(fx.dir.path()).mkpath("tables"));
  fx.Load("=A EQU #1\r\n", "lists/rom.v2.a");
  fx.Build(fx.Path("tables/t.hp"));
  QCOMPARE(fx.form.StatusText().left(12), QString("table saved:"));
  fx.Build(fx.Path("tables/missing/t.hp"));
  QCOMPARE(fx.form.StatusText(), QString("table not saved"));
  fx.Build(fx.Path("tables/u.hp"));
  fx.Load("=A EQU #1\r\n", "lists/.a");
  fx.Build(fx.Path("tables/v.hp"));

  QStringList offered;
  for (const TDialogCall& call : fx.dialogs.Calls("save")) offered << call.second;
  QCOMPARE(offered, (QStringList{fx.Path("lists/rom.v2.hp"), fx.Path("lists/rom.v2.hp"),
                                 fx.Path("lists/rom.v2.hp"), fx.Path("lists/.a.hp")}));
}

// Each file of the conformance cases, opened with "Load entry point list", then checked: the
// window says what the core's and the page's tests expect, in the window's frame (the error
// box names the file by its full path and ends with a full stop, as the listing's lines do).
void TestLists::conformance_data() {
  QTest::addColumn<int>("index");
  const std::vector<TConformanceCase> cases = ReadConformanceCases(EPT_CONFORMANCE_CASES);
  for (size_t i = 0; i < cases.size(); ++i) {
    QTest::newRow(cases[i].file.c_str()) << static_cast<int>(i);
  }
}

void TestLists::conformance() {
  QFETCH(int, index);
  const TConformanceCase c =
      ReadConformanceCases(EPT_CONFORMANCE_CASES).at(static_cast<size_t>(index));
  const auto boxed = [](const std::string& text) {
    QString shown = MessageText(text);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') shown += '.';
    return shown;
  };
  TFixture fx;
  fx.SetPane("=OLD EQU #1\r\n");
  fx.Load(QByteArray::fromStdString(c.bytes), QString::fromStdString(c.file));
  QStringList expected;
  for (const std::string& text : c.says) expected << boxed(text);
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  if (!errors.empty()) {
    QCOMPARE(errors.size(), size_t{1});
    QCOMPARE(QStringList{errors[0].second},
             QStringList{QDir(fx.dir.path()).filePath(expected.join('\n'))});
    QCOMPARE(fx.form.StatusText(), QString::fromStdString(c.file) + " not loaded");
    QCOMPARE(QByteArray::fromStdString(PaneBytes(*fx.form.Memo1)), QByteArray("=OLD EQU #1\r\n"));
    return;
  }
  // A conversion is said on the status line, as it stands; a notice follows what the status
  // line says of the load, after the file's name.
  QString status = fx.form.StatusText();
  const QString name = QString::fromStdString(c.file) + ": ";
  for (auto notice = c.notices.rbegin(); notice != c.notices.rend(); ++notice) {
    const QString text = MessageText(*notice);
    QVERIFY2(text.startsWith(name), qPrintable(text));
    const QString said = "; " + text.mid(name.size());
    QVERIFY2(status.endsWith(said), qPrintable(status));
    status.chop(said.size());
  }
  if (status.contains("converted")) {
    QCOMPARE(status, MessageText(c.says.at(0)));
    expected.removeFirst();
  } else {
    QVERIFY2(status.startsWith(name) && status.endsWith(" loaded"), qPrintable(status));
  }
  QStringList said;
  if (c.editTop) {
    QTextCursor cursor(fx.form.Memo1->document());
    cursor.insertText(QString::fromStdString(*c.editTop) + '\n');
  }
  fx.dialogs.faultAnswers << TBadLineAnswer{};
  fx.form.checkentrypointlist1Click();
  for (const TDialogCall& listing : fx.dialogs.Calls("faults")) said << listing.second.split('\n');
  QCOMPARE(said, expected);
}

void TestLists::aByteOrderMarkIsSkippedAndNamed() {
  TFixture fx;
  fx.Load("\xEF\xBB\xBF=DUP EQU #03188\r\n=SWAP EQU #03223\r\n", "bom.a");
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=DUP EQU #03188\r\n=SWAP EQU #03223\r\n"));
  QCOMPARE(fx.form.StatusText(),
           QString("bom.a: 2 entry lines loaded; the byte order mark at the start was skipped"));
  fx.Load(
      "\xEF\xBB\xBF"
      "03188\tDUP\n",
      "bom.tsv");
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=DUP EQU #03188\r\n"));
  QVERIFY2(fx.form.StatusText().endsWith("; the byte order mark at the start was skipped"),
           qPrintable(fx.form.StatusText()));
  fx.Load("=DUP EQU #03188\r\n", "plain.a");
  QCOMPARE(fx.form.StatusText(), QString("plain.a: 1 entry line loaded"));
}

void TestLists::aSymbolFileIsConvertedOrRefused() {
  TFixture fx;
  const std::string file = WriteSymbolFile({{"DUP", 0x03188}, {"^C", 0x125}}).bytes;
  fx.Load(QByteArray::fromStdString(file), "s.o");
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=DUP EQU #03188\r\n=^C EQU #12005\r\n"));
  QCOMPARE(fx.form.StatusText(),
           QString("s.o: converted from a debugger symbol file: 2 entries, 0 pointers (values of "
                   "6 digits or more) left out"));
  std::string withCode = file;
  withCode[12] = 2;
  fx.Load(QByteArray::fromStdString(withCode), "code.o");
  QCOMPARE(fx.form.StatusText(), QString("code.o not loaded"));
  QCOMPARE(fx.dialogs.Calls("error").back().second,
           fx.Path("code.o") +
               ": the object holds 2 nibbles of code: a debugger symbol file has "
               "no code pages.");
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=DUP EQU #03188\r\n=^C EQU #12005\r\n"));
}

// A value of 6 or more digits builds the table it always built, with a warning; "remove pointer
// lines" takes those lines out in one edit that Ctrl+Z undoes.
void TestLists::pointerLinesAreWarnedOfAndTakenOut() {
  TFixture fx;
  const QByteArray list =
      "=~DoMsgBox EQU #0000B1\r\n=DUP EQU #03188\r\n=^C EQU #12005\r\n"
      "=~INTEMPOB? EQU #01E0E8\r\n";
  fx.Load(list, "k.a");
  fx.Build(fx.Path("k.hp"));
  QVERIFY2(fx.form.StatusText().contains(
               "; warning: 2 values of 6 or more digits were read as 5-nibble addresses, such as "
               "~DoMsgBox 0000B1 read as 000B1: ") &&
               fx.form.StatusText().endsWith("(edit > remove pointer lines leaves them out)"),
           qPrintable(fx.form.StatusText()));
  QCOMPARE(ReadBytes(fx.Path("k.hp")), ReferenceTable({"=~DoMsgBox EQU #0000B1", "=DUP EQU #03188",
                                                       "=^C EQU #12005", "=~INTEMPOB? EQU #01E0E8"},
                                                      {}));

  fx.form.RemovePointers1Click();
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=DUP EQU #03188\r\n=^C EQU #12005\r\n"));
  QCOMPARE(fx.form.StatusText(),
           QString("2 lines with a value of 6 or more digits (a pointer, not a ROM address) taken "
                   "out of the pane (Ctrl+Z puts them back)"));
  fx.form.Memo1->undo();
  QCOMPARE(QByteArray::fromStdString(PaneBytes(*fx.form.Memo1)), list);
  fx.form.Memo1->redo();
  fx.form.RemovePointers1Click();
  QCOMPARE(fx.form.StatusText(),
           QString("no line of the pane holds a value of 6 or more digits: nothing taken out"));
  fx.Build(fx.Path("k2.hp"));
  QVERIFY2(!fx.form.StatusText().contains("warning"), qPrintable(fx.form.StatusText()));
}

}  // namespace ept

QTEST_MAIN(ept::TestLists)
#include "tst_tform1_lists.moc"
