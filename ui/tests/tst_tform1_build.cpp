// "save entry point table": the build through the window, its questions and its errors.

#include <sys/stat.h>

#include "ui/tests/tform1_fixture.h"

namespace ept {

class TestBuild : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void loadEditBuild();
  void oneLineSummaryAndCharts_data();
  void oneLineSummaryAndCharts();
  void browser();
  void badList_data();
  void badList();
  void emptyPane();
  void unwritableTarget_data();
  void unwritableTarget();
  void aPipeReceivesTheTable();
  void noSecondBuildInsideABuild();
  void failedSaveNamesTheCharts();
  void closeDuringABuild_data();
  void closeDuringABuild();
  void settleModes_data();
  void settleModes();
  void aBadChoicesFileNamesItsLineAndChangesNothing();
  void questionsCounted();
  void waysOut_data();
  void waysOut();
  void header49();
};

void TestBuild::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestBuild::loadEditBuild() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  QByteArray file(
      "* comment\r=A\xA0"
      "B EQU #12345\r\n\r =SKIP EQU #1\n=C\x8D\tEQU\t#0ABCD sup\r"
      "=\xFF EQU #FFFFF\r=DUPE EQU #FFFFF\r=CUT EQU #20");
  file += '\0';
  file += "=LOST EQU #30\r\n";
  fx.Load(file);
  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the split ends the \xA0 escape.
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

  TRecordingView reference;
  const QByteArray expected = ReferenceTable(lines, {1}, &reference);
  fx.captions.clear();
  fx.Build(fx.Path("table.hp"), {1});

  QCOMPARE(fx.captions, kSteps);
  QCOMPARE(fx.form.windowTitle(), QString("write crc index"));
  QCOMPARE(ReadBytes(fx.Path("table.hp")), expected);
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
  QCOMPARE(chooses[0].first, offered.join('|'));
  QVERIFY(chooses[0].first == QString::fromUtf16(u"\u00FF|DUPE") ||
          chooses[0].first == QString::fromUtf16(u"DUPE|\u00FF"));
  QCOMPARE(chooses[0].caption, QString("sort lists"));

  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{2});
  QCOMPARE(messages[0].first, QString("information"));
  QCOMPARE(messages[0].second, QString("There is 1 entry discarded"));
  QCOMPARE(messages[0].caption, QString("sort lists"));
  QCOMPARE(messages[1].first, QString("sumary"));
  QCOMPARE(messages[1].second, QString::fromStdString(reference.summaries.at(0)));
  QVERIFY(messages[1].second.startsWith("6 : entries\r\n"));
  QCOMPARE(messages[1].caption, QString("write crc index"));
  QVERIFY(fx.dialogs.Calls("error").empty());

  // The browser lists the name of byte 0xFF under its hash value 7F.
  QCOMPARE(fx.Listing(0x7F), QStringList{QString::fromUtf16(u"\u00FF")});

  // The same list again writes the same file.
  fx.Build(fx.Path("again.hp"), {1});
  QCOMPARE(ReadBytes(fx.Path("again.hp")), expected);
}

void TestBuild::oneLineSummaryAndCharts_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("mean");
  QTest::addColumn<QString>("stdev");
  QTest::newRow("German") << "de_DE"
                          << "0,0078125"
                          << "0,0883883476483184";
}

void TestBuild::oneLineSummaryAndCharts() {
  QFETCH(QString, locale);
  QFETCH(QString, mean);
  QFETCH(QString, stdev);
  QLocale::setDefault(QLocale(locale));
  TFixture fx;
  fx.SetPane("=A EQU #12345\r\n");
  fx.Build(fx.Path("a.hp"));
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
      const QRgb want = (x >= 228 && x < 231) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      if (histogram.pixel(x, y) != want)
        QFAIL(qPrintable(QString("histogram pixel %1,%2").arg(x).arg(y)));
    }
  }
}

void TestBuild::browser() {
  TFixture fx;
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
  QCOMPARE(PaneLines(*fx.form.Memo2), Lines({"B"}));
  QCOMPARE(fx.Listing(0x42), QStringList());
  QCOMPARE(fx.Listing(0x04), QStringList{"BB"});

  // Keys move the selection and list too.
  QTest::keyClick(fx.form.ListBox1, Qt::Key_Down);
  QCOMPARE(fx.form.ListBox1->currentRow(), 0x05);
  QCOMPARE(PaneLines(*fx.form.Memo2), std::vector<std::string>());
  QTest::keyClick(fx.form.ListBox1, Qt::Key_Up);
  QCOMPARE(PaneLines(*fx.form.Memo2), Lines({"BB"}));
}

void TestBuild::badList_data() {
  QTest::addColumn<QByteArray>("pane");
  QTest::addColumn<QString>("listing");
  QTest::newRow("not hexadecimal") << QByteArray("=A EQU #1\r\n=X EQU #12G45\r\n")
                                   << "the pane: pane line 2: 12G45 is Not an hex value.";
  QTest::newRow("address too large") << QByteArray("=A EQU #1\r\n=Y EQU #123456\r\n")
                                     << "the pane: pane line 2: Y at 123456: the address does not "
                                        "fit in 5 nibbles (00000 to FFFFF)";
}

// A pane with a bad line is listed before the save dialog: the dialog does not open, and
// nothing is written.
void TestBuild::badList() {
  QFETCH(QByteArray, pane);
  QFETCH(QString, listing);
  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("old.hp"), "old table"));
  fx.SetPane(pane);
  fx.dialogs.faultAnswers << TBadLineAnswer{TBadLineAnswer::kClose, 0};
  fx.Build(fx.Path("old.hp"));
  QCOMPARE(fx.dialogs.calls.size(), size_t{1});
  QCOMPARE(fx.dialogs.calls[0].kind, QString("faults"));
  QCOMPARE(fx.dialogs.calls[0].second, listing);
  QCOMPARE(fx.dialogs.calls[0].first, QString("1 of the 2 lines of the pane cannot be read"));
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));
  QCOMPARE(ReadBytes(fx.Path("old.hp")), QByteArray("old table"));
  QCOMPARE(fx.Files(), QStringList{"old.hp"});
  fx.dialogs.fileAnswers.clear();

  // The window goes on: the next build works.
  fx.SetPane("=A EQU #1\r\n");
  fx.Build(fx.Path("new.hp"));
  QCOMPARE(fx.form.windowTitle(), QString("write crc index"));
  QCOMPARE(ReadBytes(fx.Path("new.hp")), ReferenceTable(Lines({"=A EQU #1"}), {}));
}

// A pane without a line passes the check, and the build refuses it after the save dialog.
void TestBuild::emptyPane() {
  TFixture fx;
  fx.Build(fx.Path("t.hp"));
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QCOMPARE(errors[0].second,
           QString("The entry point list is empty: there is no entry to put in a table."));
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));
  QCOMPARE(fx.form.StatusText(), QString("table not saved"));
  QVERIFY(fx.Files().isEmpty());
}

void TestBuild::unwritableTarget_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("why");
  QTest::newRow("no such folder") << "no such folder/t.hp"
                                  << "No such file or directory";
  QTest::newRow("a folder") << "folder.hp"
                            << "Is a directory";
}

// Refused right after the save dialog: no question, no message, no build.
void TestBuild::unwritableTarget() {
  QFETCH(QString, target);
  QFETCH(QString, why);
  TFixture fx;
  fx.SetPane("=A EQU #1\r\n");
  fx.Build(fx.Path("first.hp"));
  QVERIFY(QDir(fx.dir.path()).mkdir("folder.hp"));
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n");
  fx.dialogs.calls.clear();
  fx.captions.clear();
  fx.Build(fx.Path(target), {0});
  QCOMPARE(fx.dialogs.calls.size(), size_t{2});
  QCOMPARE(fx.dialogs.calls[0].kind, QString("save"));
  QCOMPARE(fx.dialogs.calls[1].kind, QString("error"));
  QCOMPARE(fx.dialogs.calls[1].second, "Cannot create file " + fx.Path(target) + ": " + why + ".");
  QVERIFY(fx.captions.isEmpty());
  QCOMPARE(fx.Files(), QStringList{"first.hp"});
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});  // the crc tables of the first build
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
}

// A pipe, like a device, is written into: the check before the build does not refuse it.
void TestBuild::aPipeReceivesTheTable() {
  TFixture fx;
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n");
  const QString fifo = fx.Path("fifo");
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  std::future<QByteArray> received = std::async(std::launch::async, [&] {
    QFile f(fifo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not opened>");
  });
  fx.Build(fifo, {1});
  QCOMPARE(received.get(), ReferenceTable(Lines({"=A EQU #1", "=B EQU #1"}), {1}));
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(fx.Files(), QStringList{});
}

void TestBuild::noSecondBuildInsideABuild() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n");

  // Runs in the first step's event processing, as a menu command chosen then would.
  bool menuEnabled = true;
  bool closed = true;
  bool visibleAfterClose = false;
  QTimer::singleShot(0, &fx.form, [&] {
    menuEnabled = fx.form.saveentrypointtable1->isEnabled() || fx.form.Loadtxtfile1->isEnabled() ||
                  fx.form.MainMenu1->isEnabled() || fx.form.MainMenu2->isEnabled();
    fx.form.saveentrypointtable1->trigger();
    fx.form.saveentrypointtable1Click();
    closed = fx.form.close();
    visibleAfterClose = fx.form.isVisible();
  });
  // And from inside the build's dialogs.
  fx.dialogs.onCall = [&](const TDialogCall& call) {
    if (call.kind == "choose" || call.kind == "message") fx.form.saveentrypointtable1Click();
  };
  fx.dialogs.confirmAnswers << false;  // the close: the build goes on
  fx.Build(fx.Path("t.hp"));
  fx.dialogs.onCall = nullptr;

  QVERIFY(!menuEnabled);
  QVERIFY(!closed);
  QVERIFY(visibleAfterClose);
  QCOMPARE(fx.dialogs.Calls("save").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("choose").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("message").size(), size_t{2});
  QCOMPARE(fx.captions, kSteps);
  QCOMPARE(ReadBytes(fx.Path("t.hp")), ReferenceTable(Lines({"=A EQU #1", "=B EQU #1"}), {0}));
  // The close asked at once whether the build stops; it went on, and the window stays.
  QCOMPARE(fx.dialogs.Calls("confirm").size(), size_t{1});
  QVERIFY(fx.form.isVisible());
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
}

// A close during a build asks at once; "stop and close" stops the build where it is, writes
// nothing and closes the window; "go on" builds and saves, and the window stays.
// A build whose table cannot be written at the end still drew its charts and filled the crc
// tables: the status area says so, and the browser lists the build's names.
void TestBuild::failedSaveNamesTheCharts() {
  TFixture fx;
  fx.Load("=A EQU #1\r\n=B EQU #2\r\n", "fixed.a");
  QVERIFY(QDir().mkpath(fx.Path("gone")));
  fx.dialogs.onCall = [&](const TDialogCall& call) {
    if (call.kind == "message" && call.first == "sumary") QDir(fx.Path("gone")).removeRecursively();
  };
  fx.Build(fx.Path("gone/t.hp"));
  fx.dialogs.onCall = nullptr;
  QCOMPARE(fx.dialogs.Calls("error").size(), size_t{1});
  QCOMPARE(fx.form.StatusText(), QString("table not saved"));
  QVERIFY(fx.form.Image1->HasCanvas() && fx.form.Image2->HasCanvas());
  QCOMPARE(fx.form.FilesText(), QString("list: fixed.a   charts: build of fixed.a, not saved"));
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});

  // The next save that works names the charts without the remark.
  fx.Build(fx.Path("t.hp"));
  QCOMPARE(fx.form.FilesText(), QString("list: fixed.a   charts: build of fixed.a"));
}

void TestBuild::closeDuringABuild_data() {
  QTest::addColumn<QString>("when");  // the dialog call, or the step, during which it comes
  QTest::addColumn<bool>("stop");
  QTest::addColumn<QString>("status");
  QTest::newRow("a step, stop") << "write header" << true
                                << "build cancelled at write header: nothing written";
  QTest::newRow("the choice, stop")
      << "choose" << true << "build cancelled at address 00001, 1 of 1: nothing written";
  QTest::newRow("the information, stop")
      << "information" << true << "build cancelled at information: nothing written";
  QTest::newRow("the summary, stop")
      << "sumary" << true << "build cancelled at sumary: nothing written";
  QTest::newRow("the choice, go on") << "choose" << false << "table saved: t.hp, ";
  QTest::newRow("the summary, go on") << "sumary" << false << "table saved: t.hp, ";
}

void TestBuild::closeDuringABuild() {
  QFETCH(QString, when);
  QFETCH(bool, stop);
  QFETCH(QString, status);
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.SetPane("=A EQU #1\r\n=B EQU #1\r\n=C EQU #2\r\n");
  bool closed = true;
  const auto closeNow = [&] { closed = fx.form.close(); };
  fx.dialogs.onCall = [&](const TDialogCall& call) {
    if (call.kind == when || (call.kind == "message" && call.first == when)) closeNow();
  };
  QMetaObject::Connection step;
  if (kSteps.contains(when)) {
    step = QObject::connect(&fx.form, &QWidget::windowTitleChanged, [&](const QString& title) {
      if (title == when) QTimer::singleShot(0, &fx.form, closeNow);
    });
  }
  fx.dialogs.confirmAnswers << stop;
  fx.Build(fx.Path("t.hp"), {0});
  QObject::disconnect(step);
  fx.dialogs.onCall = nullptr;

  QVERIFY(!closed);
  QCOMPARE(fx.dialogs.Calls("confirm").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("confirm")[0].second,
           QString("A table is being built. Stop the build and close the window? Nothing of this "
                   "build is written."));
  QCOMPARE(QFile::exists(fx.Path("t.hp")), !stop);
  QCOMPARE(fx.form.isVisible(), !stop);
  QVERIFY2(fx.form.StatusText().startsWith(status), qPrintable(fx.form.StatusText()));
  QVERIFY(!fx.form.Building());
}

void TestBuild::settleModes_data() {
  QTest::addColumn<QString>("mode");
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

void TestBuild::settleModes() {
  QFETCH(QString, mode);
  QFETCH(QList<int>, answers);
  QFETCH(QStringList, cli);
  QFETCH(int, dialogs);
  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("list.a"), kSharedList));
  QVERIFY(WriteBytes(fx.Path("prefer.txt"), "ALPHA\n=TOP1 EQU #FFFFF\n=B2 EQU #300\n"));
  fx.Load(kSharedList);
  if (mode == "first") fx.form.KeepFirstName1->trigger();
  if (mode == "last") fx.form.KeepLastName1->trigger();
  if (mode == "file") {
    fx.dialogs.fileAnswers << fx.Path("prefer.txt");
    fx.form.UseChoicesFromFile1->trigger();
    QVERIFY(!fx.form.Pick() && fx.form.PrefersFile());
    QVERIFY(fx.form.UseChoicesFromFile1->isChecked());
  }
  fx.Build(fx.Path("window.hp"), answers);
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(int(fx.dialogs.Calls("choose").size()), dialogs);
  QVERIFY(!fx.dialogs.ranOut);

  QProcess eptable;
  eptable.setWorkingDirectory(fx.dir.path());
  eptable.start(EPT_EPTABLE, QStringList{"build", "list.a", "-o", "cli.hp"} + cli);
  QVERIFY(eptable.waitForFinished(30000));
  QCOMPARE(eptable.exitCode(), 0);
  QCOMPARE(ReadBytes(fx.Path("window.hp")), ReadBytes(fx.Path("cli.hp")));
  // The command line prints the information and the summary, a line each, and warns of the
  // choices that matched nothing; the window shows the same.
  QStringList printed = QString::fromUtf8(eptable.readAllStandardOutput()).split('\n');
  if (printed.last().isEmpty()) printed.removeLast();
  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), mode == "file" ? size_t{3} : size_t{2});
  QCOMPARE(messages[0].second + "\r\n" + messages[1].second, printed.join("\r\n"));
  QString warned = QString::fromUtf8(eptable.readAllStandardError());
  warned.replace("eptable: warning: ", "");
  if (mode == "file") {
    QCOMPARE(messages[2].first, QString("choices that matched nothing"));
    QCOMPARE(messages[2].second + "\n", warned);
    QVERIFY(!warned.isEmpty());
  } else {
    QCOMPARE(warned, QString());
  }
}

void TestBuild::aBadChoicesFileNamesItsLineAndChangesNothing() {
  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("bad.txt"), "DUP\n=SWAP EQU #XYZ\n"));
  fx.form.KeepLastName1->trigger();
  fx.dialogs.fileAnswers << fx.Path("bad.txt");
  fx.form.UseChoicesFromFile1->trigger();
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QCOMPARE(errors[0].second, fx.Path("bad.txt") + ":2: XYZ is Not an hex value.");
  QCOMPARE(fx.form.Pick(), std::optional<TPick>(TPick::kLast));
  QVERIFY(!fx.form.PrefersFile());
  QVERIFY(fx.form.KeepLastName1->isChecked());
  QVERIFY(!fx.form.UseChoicesFromFile1->isChecked());
  QCOMPARE(fx.form.StatusText(), QString("bad.txt refused: no choices file is in force"));

  // With a file in force, a refused one leaves it, and the window says so.
  QVERIFY(WriteBytes(fx.Path("good.txt"), "DUP\n"));
  fx.dialogs.fileAnswers << fx.Path("good.txt") << fx.Path("bad.txt");
  fx.form.UseChoicesFromFile1->trigger();
  QCOMPARE(fx.form.StatusText(), QString("choices of good.txt in force"));
  QCOMPARE(fx.form.UseChoicesFromFile1->text(), QString("use &choices from a file... (good.txt)"));
  fx.form.UseChoicesFromFile1->trigger();
  QCOMPARE(fx.form.StatusText(), QString("bad.txt refused: the choices of good.txt stay in force"));
  QVERIFY(fx.form.PrefersFile());
  QCOMPARE(fx.form.UseChoicesFromFile1->text(), QString("use &choices from a file... (good.txt)"));
  // The dialog says what it is for.
  QCOMPARE(fx.dialogs.Calls("open").back().title,
           QString("Choose the file of names preferred at shared addresses"));
  fx.form.KeepFirstName1->trigger();
  QCOMPARE(fx.form.UseChoicesFromFile1->text(), QString("use &choices from a file..."));
}

// Each question names its address and its place among the build's questions.
void TestBuild::questionsCounted() {
  TFixture fx;
  fx.SetPane(kSharedList);
  fx.Build(fx.Path("t.hp"), {0, 0, 0});
  QStringList asked;
  for (const TDialogCall& call : fx.dialogs.Calls("choose")) asked << call.second;
  QCOMPARE(asked, (QStringList{"00100, 1 of 3", "00200, 2 of 3", "FFFFF, 3 of 3"}));

  // With a choices file that settles the first and the last, the one asked is the second.
  QVERIFY(WriteBytes(fx.Path("prefer.txt"), "ALPHA\n=TOP1 EQU #FFFFF\n"));
  fx.dialogs.fileAnswers << fx.Path("prefer.txt");
  fx.form.UseChoicesFromFile1->trigger();
  fx.dialogs.calls.clear();
  fx.Build(fx.Path("u.hp"), {0});
  const std::vector<TDialogCall> chooses = fx.dialogs.Calls("choose");
  QCOMPARE(chooses.size(), size_t{1});
  QCOMPARE(chooses[0].second, QString("00200, 2 of 3"));
}

void TestBuild::waysOut_data() {
  QTest::addColumn<QList<int>>("kinds");  // TChoiceAnswer kinds, in turn; kPick answers 1
  QTest::addColumn<QList<int>>("kept");   // the answers of a recorded build; empty: cancelled
  QTest::addColumn<int>("asked");
  QTest::addColumn<QString>("status");
  const int pick = TChoiceAnswer::kPick;
  QTest::newRow("the first name for the rest at once")
      << QList<int>{TChoiceAnswer::kFirstRest} << QList<int>{0, 0, 0} << 1
      << "table saved: t.hp, %1 bytes, 8 entries; the first name kept from the dialog on";
  QTest::newRow("the last name for the rest at the second")
      << QList<int>{pick, TChoiceAnswer::kLastRest} << QList<int>{1, 1, 1} << 2
      << "table saved: t.hp, %1 bytes, 8 entries; the last name kept from the dialog on";
  QTest::newRow("cancel at the second")
      << QList<int>{pick, TChoiceAnswer::kCancel} << QList<int>{} << 2
      << "build cancelled at address 00200, 2 of 3: nothing written";
}

void TestBuild::waysOut() {
  QFETCH(QList<int>, kinds);
  QFETCH(QList<int>, kept);
  QFETCH(int, asked);
  QFETCH(QString, status);
  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("t.hp"), "old table"));
  fx.SetPane(kSharedList);
  for (const int kind : kinds) {
    fx.dialogs.choiceAnswers << TChoiceAnswer{static_cast<TChoiceAnswer::Kind>(kind), 1};
  }
  fx.Build(fx.Path("t.hp"));
  QCOMPARE(int(fx.dialogs.Calls("choose").size()), asked);
  QVERIFY(fx.dialogs.Calls("error").empty());
  if (kept.isEmpty()) {
    QCOMPARE(ReadBytes(fx.Path("t.hp")), QByteArray("old table"));
    QVERIFY(fx.dialogs.Calls("message").empty());
    QCOMPARE(fx.form.StatusText(), status);
  } else {
    const QByteArray expected =
        ReferenceTable(ept::SplitPaneLines(kSharedList.toStdString()), {kept.begin(), kept.end()});
    QCOMPARE(ReadBytes(fx.Path("t.hp")), expected);
    QCOMPARE(fx.form.StatusText(), status.arg(expected.size()));
  }
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
  // The next build asks again, for each address.
  fx.Build(fx.Path("u.hp"), {0, 0, 0});
  QCOMPARE(int(fx.dialogs.Calls("choose").size()), asked + 3);
}

// "hea&der": the HP 49 file header, the same object behind it.
void TestBuild::header49() {
  TFixture fx;
  fx.SetPane("=A EQU #1\r\n");
  fx.form.Header49->trigger();
  fx.Build(fx.Path("t.hp"));
  const QByteArray hp48 = ReferenceTable(Lines({"=A EQU #1"}), {});
  const QByteArray hp49 = ReadBytes(fx.Path("t.hp"));
  QCOMPARE(hp49.left(8), QByteArray("HPHP49-X"));
  QCOMPARE(hp49.mid(8), hp48.mid(8));
}

}  // namespace ept

QTEST_MAIN(ept::TestBuild)
#include "tst_tform1_build.moc"
