// Files that reach the window other than through its open dialogs (dropped, recent) and what the
// window keeps for the next run.

#include <sys/inotify.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <functional>

#include "ui/tests/tform1_fixture.h"

namespace ept {

class TestFiles : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void dropOpensAsTheMenusDo_data();
  void dropOpensAsTheMenusDo();
  void dropAsksAboutUnsavedEdits();
  void noOpeningDuringABuild();
  void recentFiles();
  void optionsComeBack_data();
  void optionsComeBack();
  void aChoicesFileGoneIsSaid();
  void theChoicesFileOfTheLastRunIsReadAsTheMenuReadsIt_data();
  void theChoicesFileOfTheLastRunIsReadAsTheMenuReadsIt();
  void eachActionWritesTheSettingsOnceBeforeItReports();
};

namespace {

const QByteArray kList = "=A EQU #1\r\n=B EQU #1\r\n=C EQU #2\r\n";

// Drags `files` over `target` and drops them, as a file manager does; returns whether the
// target took the drag.
bool Drop(QWidget* target, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  const bool taken = enter.isAccepted();
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QCoreApplication::processEvents();  // the file opens once the drop has ended
  return taken;
}

// Counts the saves of one file in a folder as the kernel reports them (inotify): QSettings
// writes a whole new file and puts it in place under the name (IN_CREATE the first time,
// IN_MOVED_TO over the one before). The kernel queues each event as it happens, so Take() after
// a call counts every save the call made.
class TFileWrites {
 public:
  TFileWrites(const QString& folder, const QString& name)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(QFile::encodeName(name)) {
    if (fd_ >= 0) {
      inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
  }
  ~TFileWrites() {
    if (fd_ >= 0) close(fd_);
  }
  TFileWrites(const TFileWrites&) = delete;
  TFileWrites& operator=(const TFileWrites&) = delete;

  bool Watching() const { return fd_ >= 0; }
  /// The writes since the last call.
  int Take() {
    int writes = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) ++writes;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return writes;
  }

 private:
  int fd_;
  QByteArray name_;
};

QWidget* DropTarget(TForm1& form, const QString& where) {
  if (where == "list pane") return form.Memo1->viewport();
  if (where == "name pane") return form.Memo2->viewport();
  return &form;
}

}  // namespace

void TestFiles::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestFiles::dropOpensAsTheMenusDo_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("file");  // "list", "table", "missing", "two"
  QTest::addColumn<QString>("status");
  QTest::newRow("a list on the list pane") << "list pane"
                                           << "list"
                                           << "ROM.a: 3 entry lines loaded";
  QTest::newRow("a list on the window") << "window"
                                        << "list"
                                        << "ROM.a: 3 entry lines loaded";
  QTest::newRow("a table on the name pane") << "name pane"
                                            << "table"
                                            << "T.hp: table of 3 entries loaded";
  QTest::newRow("a table named as a list") << "list pane"
                                           << "table as list"
                                           << "T.a: table of 3 entries loaded";
  QTest::newRow("a file that is gone") << "list pane"
                                       << "missing"
                                       << "gone.a not loaded";
  QTest::newRow("two files") << "window"
                             << "two"
                             << "2 files dropped: drop one list or table at a time";
}

void TestFiles::dropOpensAsTheMenusDo() {
  QFETCH(QString, where);
  QFETCH(QString, file);
  QFETCH(QString, status);
  TFixture fx;
  WriteBytes(fx.Path("ROM.a"), kList);
  fx.Load(kList, "ROM.a");
  fx.Build(fx.Path("T.hp"), {0});
  QFile::copy(fx.Path("T.hp"), fx.Path("T.a"));
  // A fresh window, the files beside it.
  TForm1 form;
  TScriptedDialogs dialogs(&form);
  form.SetDialogs(&dialogs);
  dialogs.chooseAnswers = {0};
  QStringList files{fx.Path(file == "table" ? "T.hp" : file == "table as list" ? "T.a" : "ROM.a")};
  if (file == "missing") files = {fx.Path("gone.a")};
  if (file == "two") files << fx.Path("T.hp");

  QVERIFY(Drop(DropTarget(form, where), files));
  QCOMPARE(form.StatusText(), status);
  if (file == "list") {
    QCOMPARE(PaneBytes(*form.Memo1), kList.toStdString());
    QCOMPARE(form.FilesText(), QString("list: ROM.a   charts: none"));
  } else if (file.startsWith("table")) {
    QCOMPARE(PaneLines(*form.Memo1), Lines({"=A EQU #00001", "=B EQU #00001", "=C EQU #00002"}));
    QVERIFY(form.Image1->HasCanvas());
  } else {
    QCOMPARE(PaneBytes(*form.Memo1), std::string());
  }
  if (file == "missing") {
    QCOMPARE(dialogs.Calls("error").size(), size_t{1});
    QVERIFY2(dialogs.Calls("error")[0].second.contains(fx.Path("gone.a")),
             qPrintable(dialogs.Calls("error")[0].second));
  } else {
    QVERIFY(dialogs.Calls("error").empty());
  }
  // Opened files are the recent ones; a refused one is not.
  QCOMPARE(form.RecentFiles(), file == "missing" || file == "two" ? QStringList() : files);
}

void TestFiles::dropAsksAboutUnsavedEdits() {
  TFixture fx;
  WriteBytes(fx.Path("ROM.a"), kList);
  fx.SetPane("=Z EQU #9\r\n");
  fx.form.Memo1->document()->setModified(true);
  fx.dialogs.saveAnswers << TSaveAnswer::kCancel;
  Drop(fx.form.Memo1->viewport(), {fx.Path("ROM.a")});
  QCOMPARE(fx.dialogs.Calls("ask").size(), size_t{1});
  QCOMPARE(PaneBytes(*fx.form.Memo1), std::string("=Z EQU #9\r\n"));
  fx.dialogs.saveAnswers << TSaveAnswer::kDiscard;
  Drop(fx.form.Memo1->viewport(), {fx.Path("ROM.a")});
  QCOMPARE(fx.dialogs.Calls("ask").size(), size_t{2});
  QCOMPARE(PaneBytes(*fx.form.Memo1), kList.toStdString());

  // Text dragged within the pane is not a file: the pane takes it as text.
  QMimeData text;
  text.setText("=Y EQU #8\r\n");
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fx.form.Memo1->viewport(), &enter);
  QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fx.form.Memo1->viewport(), &move);
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fx.form.Memo1->viewport(), &drop);
  QVERIFY(PaneBytes(*fx.form.Memo1).find("=Y EQU #8") != std::string::npos);
}

// A file opened during a build (a drop, or Ctrl+1 while the build lets events run) is refused,
// and the status says so; the build goes on with the pane it took.
void TestFiles::noOpeningDuringABuild() {
  TFixture fx;
  WriteBytes(fx.Path("other.a"), "=Z EQU #9\r\n");
  fx.Load(kList, "ROM.a");
  QString said;
  fx.dialogs.onCall = [&](const TDialogCall& call) {
    if (call.kind != "choose") return;
    fx.form.OpenFile(fx.Path("other.a"));
    said = fx.form.StatusText();
  };
  fx.Build(fx.Path("t.hp"), {0});
  fx.dialogs.onCall = nullptr;
  QCOMPARE(said, QString("a table is being built: other.a is not opened"));
  QCOMPARE(PaneBytes(*fx.form.Memo1), kList.toStdString());
  QVERIFY(QFile::exists(fx.Path("t.hp")));
  QVERIFY(fx.dialogs.Calls("ask").empty());
}

void TestFiles::recentFiles() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowActive(&fx.form));
  QVERIFY(fx.form.NoRecent1->isVisible());
  for (int i = 1; i <= 9; ++i) fx.Load("=A EQU #1\r\n", QString("L%1.a").arg(i));
  // The last 8, the latest first, each under its number.
  QStringList expected;
  for (int i = 9; i >= 2; --i) expected << fx.Path(QString("L%1.a").arg(i));
  QCOMPARE(fx.form.RecentFiles(), expected);
  QVERIFY(!fx.form.NoRecent1->isVisible());
  const QString folder = QDir::toNativeSeparators(fx.dir.path());
  QCOMPARE(fx.form.RecentFiles1[0]->text(), "&1 L9.a   (" + folder + ")");
  QCOMPARE(fx.form.RecentFiles1[7]->text(), "&8 L2.a   (" + folder + ")");
  QCOMPARE(fx.form.RecentFiles1[2]->shortcut(), QKeySequence("Ctrl+3"));

  QTest::keyClick(&fx.form, Qt::Key_3, Qt::ControlModifier);
  QCOMPARE(fx.form.StatusText(), QString("L7.a: 1 entry line loaded"));
  QCOMPARE(fx.form.RecentFiles().first(), fx.Path("L7.a"));

  // One that is gone is said so and taken off; the others move up.
  QVERIFY(QFile::remove(fx.Path("L5.a")));
  const int gone = static_cast<int>(fx.form.RecentFiles().indexOf(fx.Path("L5.a")));
  fx.form.OpenRecent(gone);
  const QString said = fx.Path("L5.a") + " is no longer there: it is taken off the recent files";
  QCOMPARE(fx.form.StatusText(), said);
  QCOMPARE(fx.dialogs.Calls("error").back().second, said + '.');
  QCOMPARE(fx.form.RecentFiles().size(), 7);
  QVERIFY(!fx.form.RecentFiles().contains(fx.Path("L5.a")));
  QVERIFY(!fx.form.RecentFiles1[7]->isVisible());

  // Saved lists and tables join them; "&" in a name shows as itself.
  fx.dialogs.fileAnswers << fx.Path("R&D.a");
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.form.RecentFiles().first(), fx.Path("R&D.a"));
  QCOMPARE(fx.form.RecentFiles1[0]->text(), "&1 R&&D.a   (" + folder + ")");
}

void TestFiles::optionsComeBack_data() {
  QTest::addColumn<QString>("mode");  // the item chosen
  QTest::addColumn<bool>("header49");
  QTest::newRow("ask, HP 48") << "AskForEach1" << false;
  QTest::newRow("first, HP 49") << "KeepFirstName1" << true;
  QTest::newRow("last, HP 48") << "KeepLastName1" << false;
  QTest::newRow("choices file, HP 49") << "UseChoicesFromFile1" << true;
}

void TestFiles::optionsComeBack() {
  QFETCH(QString, mode);
  QFETCH(bool, header49);
  QTemporaryDir dir;
  const QString ini = dir.filePath("eptable-gui.ini");
  WriteBytes(dir.filePath("pre&fer.a"), "B\r\n");  // B wherever it shares an address
  WriteBytes(dir.filePath("ROM.a"), kList);
  {
    TFixture fx;
    QSettings settings(ini, QSettings::IniFormat);
    fx.form.UseSettings(&settings);
    // The other way first, so that the choice is the user's.
    (header49 ? fx.form.Header48 : fx.form.Header49)->trigger();
    (header49 ? fx.form.Header49 : fx.form.Header48)->trigger();
    fx.form.KeepLastName1->trigger();
    if (mode == "UseChoicesFromFile1") fx.dialogs.fileAnswers << dir.filePath("pre&fer.a");
    fx.form.findChild<QAction*>(mode)->trigger();
    fx.dialogs.fileAnswers << dir.filePath("ROM.a");
    fx.form.Loadtxtfile1Click();
    QVERIFY(fx.form.close());
  }
  TFixture next;
  QSettings settings(ini, QSettings::IniFormat);
  next.form.UseSettings(&settings);
  QStringList checked;
  for (const QAction* action : next.form.SharedAddresses1->actions()) {
    if (action->isChecked()) checked << action->objectName();
  }
  QCOMPARE(checked, QStringList{mode});
  QCOMPARE(next.form.Header49->isChecked(), header49);
  QCOMPARE(next.form.Header48->isChecked(), !header49);
  QCOMPARE(next.form.PrefersFile(), mode == "UseChoicesFromFile1");
  if (mode == "UseChoicesFromFile1") {
    QCOMPARE(next.form.UseChoicesFromFile1->text(),
             QString("use &choices from a file... (pre&&fer.a)"));
    QCOMPARE(next.form.StatusText(), QString("choices of pre&fer.a in force, as in the last run"));
  }
  QCOMPARE(next.form.RecentFiles(), QStringList{dir.filePath("ROM.a")});
  // The file dialogs open in the folder of the file chosen last.
  next.dialogs.fileAnswers << QString();
  next.form.Loadentrypointtable1Click();
  QCOMPARE(next.dialogs.Calls("open").back().folder, dir.path());
  // A build takes the remembered mode and header.
  next.Load(kList, "ROM.a");
  next.dialogs.chooseAnswers = {1};
  next.Build(next.Path("t.hp"));
  QCOMPARE(ReadBytes(next.Path("t.hp")).left(8), QByteArray(header49 ? "HPHP49-X" : "HPHP48-X"));
  QCOMPARE(next.dialogs.Calls("choose").size(), size_t{mode == "AskForEach1" ? 1u : 0u});
}

// The choices file of the last run is gone: the window asks for each, and says why.
void TestFiles::aChoicesFileGoneIsSaid() {
  QTemporaryDir dir;
  const QString ini = dir.filePath("eptable-gui.ini");
  {
    QSettings settings(ini, QSettings::IniFormat);
    settings.setValue("shared/mode", "file");
    settings.setValue("shared/choicesFile", dir.filePath("gone.a"));
  }
  TFixture fx;
  QSettings settings(ini, QSettings::IniFormat);
  fx.form.UseSettings(&settings);
  QVERIFY(fx.form.AskForEach1->isChecked());
  QVERIFY(!fx.form.PrefersFile());
  QVERIFY2(fx.form.StatusText().startsWith("the choices file of the last run is not read, so each "
                                           "shared address is asked: ") &&
               fx.form.StatusText().contains(dir.filePath("gone.a")),
           qPrintable(fx.form.StatusText()));
  QCOMPARE(settings.value("shared/mode").toString(), QString("ask"));
}

void TestFiles::theChoicesFileOfTheLastRunIsReadAsTheMenuReadsIt_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("read");
  QTest::newRow("names") << true << QByteArray("B\r\n") << true;
  QTest::newRow("byte order mark") << true
                                   << QByteArray(
                                          "\xEF\xBB\xBF"
                                          "B\n")
                                   << true;
  QTest::newRow("a list line") << true << QByteArray("=B EQU #1\r\n") << true;
  QTest::newRow("a bad line") << true << QByteArray("DUP\n=SWAP EQU #XYZ\n") << false;
  QTest::newRow("gone") << false << QByteArray() << false;
}

// The choices file named by the last run is read at the start by the reader of "use choices from
// a file...": the same file is taken or refused alike, for the same reason, and a build keeps
// the same names.
void TestFiles::theChoicesFileOfTheLastRunIsReadAsTheMenuReadsIt() {
  QFETCH(bool, exists);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, read);
  QTemporaryDir dir;
  const QString choices = dir.filePath("choices.txt");
  if (exists) QVERIFY(WriteBytes(choices, bytes));
  TFixture menu;
  menu.dialogs.fileAnswers << choices;
  menu.form.UseChoicesFromFile1->trigger();
  QCOMPARE(menu.form.PrefersFile(), read);

  const QString ini = dir.filePath("eptable-gui.ini");
  {
    QSettings settings(ini, QSettings::IniFormat);
    settings.setValue("shared/mode", "file");
    settings.setValue("shared/choicesFile", choices);
  }
  TFixture start;
  QSettings settings(ini, QSettings::IniFormat);
  start.form.UseSettings(&settings);
  QCOMPARE(start.form.PrefersFile(), read);
  if (!read) {
    const std::vector<TDialogCall> errors = menu.dialogs.Calls("error");
    QCOMPARE(errors.size(), size_t{1});
    const QString prefix =
        "the choices file of the last run is not read, so each shared address is asked: ";
    QVERIFY2(start.form.StatusText().startsWith(prefix), qPrintable(start.form.StatusText()));
    // The error box ends the reason with a full stop.
    QCOMPARE(start.form.StatusText().mid(prefix.size()) + '.', errors[0].second);
    return;
  }
  for (TFixture* fx : {&menu, &start}) {
    fx->Load(kList);
    fx->Build(fx->Path("t.hp"));
    QVERIFY(fx->dialogs.Calls("choose").empty());
  }
  QCOMPARE(ReadBytes(start.Path("t.hp")), ReadBytes(menu.Path("t.hp")));
  // #1 answers B, the name the file prefers.
  const TEntryTable table = ReadEntryTable(ReadBytes(start.Path("t.hp")).toStdString());
  const std::optional<int> atOne = FindByAddress(table, 1);
  QVERIFY(atOne.has_value());
  QCOMPARE(table.records[static_cast<size_t>(*atOne)].name, std::string("B"));
}

// What the user chose reaches the disk once per action that changed it, and before the action
// reports: the status line, or the message box that says what it did.
void TestFiles::eachActionWritesTheSettingsOnceBeforeItReports() {
  TFixture fx;
  const QString ini = fx.Path("eptable-gui.ini");
  TFileWrites writes(fx.dir.path(), "eptable-gui.ini");
  QVERIFY(writes.Watching());
  QVERIFY(QDir(fx.dir.path()).mkdir("sub"));
  WriteBytes(fx.Path("ROM.a"), kList);
  WriteBytes(fx.Path("T.hp"), ReferenceTable(Lines({"=A EQU #1", "=B EQU #2"}), {}));
  WriteBytes(fx.Path("prefer.a"), "B\r\n");
  QSettings settings(ini, QSettings::IniFormat);
  // The file as a report found it: each message or error box takes a copy.
  QByteArray atReport;
  fx.dialogs.onCall = [&](const TDialogCall& call) {
    if (call.kind == "message" || call.kind == "error") atReport = ReadBytes(ini);
  };
  const auto recent = [&fx](const QString& name) {
    return static_cast<int>(fx.form.RecentFiles().indexOf(fx.Path(name)));
  };
  const struct {
    const char* action;
    std::function<void()> run;
    int writes;
    QByteArray onDisk;  // what the file holds once the action reports
    bool holds;         // whether it holds onDisk, or no longer does
    bool box;           // the action reports in a message or error box, else in the status line
  } steps[] = {
      {"start", [&] { fx.form.UseSettings(&settings); }, 1, "mode=ask", true, false},
      {"load entry point list",
       [&] {
         fx.dialogs.fileAnswers << fx.Path("ROM.a");
         fx.form.Loadtxtfile1Click();
       },
       1, fx.Path("ROM.a").toUtf8(), true, false},
      {"load entry point table (its summary box)",
       [&] {
         fx.dialogs.fileAnswers << fx.Path("T.hp");
         fx.form.Loadentrypointtable1Click();
       },
       1, fx.Path("T.hp").toUtf8(), true, true},
      {"save entry point list",
       [&] {
         fx.dialogs.fileAnswers << fx.Path("saved.a");
         fx.form.saveentrypointlist1Click();
       },
       1, fx.Path("saved.a").toUtf8(), true, false},
      {"save entry point table", [&] { fx.Build(fx.Path("out.hp"), {0}); }, 1,
       fx.Path("out.hp").toUtf8(), true, false},
      {"keep the last name", [&] { fx.form.KeepLastName1->trigger(); }, 1, "mode=last", true,
       false},
      {"HP 49 header", [&] { fx.form.Header49->trigger(); }, 1, "header=49", true, false},
      {"use choices from a file",
       [&] {
         fx.dialogs.fileAnswers << fx.Path("prefer.a");
         fx.form.UseChoicesFromFile1->trigger();
       },
       1, fx.Path("prefer.a").toUtf8(), true, false},
      {"use choices from a file, cancelled",
       [&] {
         fx.dialogs.fileAnswers << QString();
         fx.form.UseChoicesFromFile1->trigger();
       },
       0, "mode=file", true, false},
      {"a recent file", [&] { fx.form.OpenRecent(recent("ROM.a")); }, 1,
       "files=" + fx.Path("ROM.a").toUtf8(), true, false},
      {"a recent file that is gone (its error box)",
       [&] {
         QFile::remove(fx.Path("saved.a"));
         fx.form.OpenRecent(recent("saved.a"));
       },
       1, fx.Path("saved.a").toUtf8(), false, true},
      {"a list that cannot be read (its error box)",
       [&] {
         fx.dialogs.fileAnswers << fx.Path("sub/none.a");
         fx.form.Loadtxtfile1Click();
       },
       1, "last=" + fx.Path("sub").toUtf8(), true, true},
      {"find, which changes no setting",
       [&] {
         fx.dialogs.textAnswers << QString("B");
         fx.form.Find1Click();
       },
       0, "header=49", true, false},
      {"close", [&] { QVERIFY(fx.form.close()); }, 1, "header=49", true, false},
  };
  for (const auto& step : steps) {
    atReport.clear();
    step.run();
    QVERIFY2(!fx.dialogs.ranOut, step.action);
    const int written = writes.Take();
    QVERIFY2(written == step.writes,
             qPrintable(QString("%1: written %2 times").arg(step.action).arg(written)));
    QVERIFY2(!step.box || !atReport.isEmpty(), step.action);
    const QByteArray onDisk = step.box ? atReport : ReadBytes(ini);
    QVERIFY2(onDisk.contains(step.onDisk) == step.holds,
             qPrintable(QString(step.action) + ":\n" + QString::fromUtf8(onDisk)));
  }
}

}  // namespace ept

QTEST_MAIN(ept::TestFiles)
#include "tst_tform1_files.moc"
