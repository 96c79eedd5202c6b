#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "model/entry_list_text.h"
#include "table/build.h"
#include "table/crc_tables.h"
#include "table/summary.h"
#include "ui/panetext.h"
#include "ui/tests/scripted_dialogs.h"
#include "ui/tform1.h"
#include "ui/timage.h"

namespace {

const QStringList kSteps{
    "load list",      "sort lists",      "write header",   "write dummy pointers",
    "write database", "write adr index", "write crc index"};

// The front end of a reference build made by the core alone, with the same choices.
class TReferenceHost : public ept::TBuildHost {
 public:
  explicit TReferenceHost(QList<int> choices) : choices_(std::move(choices)) {}
  void ShowStep(const std::string&) override {}
  int ChooseEntry(std::int32_t, const std::vector<std::string>& names) override {
    QStringList list;
    for (const std::string& name : names) list << BytesToPaneText(name);
    offered << list.join('|');
    return choices_.isEmpty() ? 0 : choices_.takeFirst();
  }
  void ShowInformation(const std::string& text) override { information = text; }
  void PlotAddressSlot(int, int, std::int32_t) override {}
  void DrawCrcHistogram(const ept::TCrcTables&) override {}
  void ShowBuildSummary(const ept::TBuildSummary& s) override { summary = s.Text('.'); }

  QStringList offered;
  std::string information;
  std::string summary;

 private:
  QList<int> choices_;
};

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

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
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return {lines.begin(), lines.end()};
}

// A window with scripted dialogs, the tables it browses and a folder for its files.
struct TFixture {
  ept::TCrcTables tables;
  TForm1 form{tables};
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
QByteArray ReferenceTable(const std::vector<std::string>& lines, QList<int> choices,
                          TReferenceHost* hostOut = nullptr) {
  QTemporaryDir dir;
  const QString path = dir.filePath("reference.hp");
  ept::TCrcTables tables;
  TReferenceHost host(std::move(choices));
  ept::BuildTable(lines, QFile::encodeName(path).toStdString(), host, tables);
  if (hostOut != nullptr) *hostOut = host;
  return ReadBytes(path);
}

}  // namespace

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
  void unwritableTarget();
  void unreadableList();
  void noSecondBuildInsideABuild();
  void screenshot();
};

void TestTForm1::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestTForm1::startUp() {
  TFixture fx;
  TForm1& form = fx.form;
  QCOMPARE(form.windowTitle(), QString("entry point table creator"));
  QVERIFY(form.windowFlags() & Qt::Tool);
  QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
  QCOMPARE(form.pos(), QPoint(252, 91));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.centralWidget()->size(), QSize(449, 628));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QCOMPARE(form.height(), 628 + form.menuBar()->height());

  QCOMPARE(form.ListBox1->count(), 128);
  QCOMPARE(form.ListBox1->item(0)->text(), QString("00"));
  QCOMPARE(form.ListBox1->item(10)->text(), QString("0A"));
  QCOMPARE(form.ListBox1->item(127)->text(), QString("7F"));
  QVERIFY(form.ListBox1->selectedItems().isEmpty());
  QCOMPARE(PaneBytes(*form.Memo1), std::string());
  QCOMPARE(PaneBytes(*form.Memo2), std::string());
  QVERIFY(!form.Image1->HasCanvas());
  QVERIFY(!form.Image2->HasCanvas());

  QStringList bar;
  QStringList all;
  for (const QAction* action : form.menuBar()->actions()) {
    all << action->text();
    if (action->isVisible()) bar << action->text();
    QVERIFY(action->menu() == nullptr);
  }
  QCOMPARE(bar, (QStringList{"Load entry point list", "save entry point table"}));
  QCOMPARE(all, (QStringList{"Load entry point list", "Load entry point table",
                             "save entry point list", "save entry point table"}));
  // The bar itself shows exactly the two commands, in this order.
  const QAction* first =
      form.menuBar()->actionAt(form.menuBar()->actionGeometry(form.Loadtxtfile1).center());
  QCOMPARE(first, form.Loadtxtfile1);
  QVERIFY(form.menuBar()->actionGeometry(form.Loadtxtfile1).right() <
          form.menuBar()->actionGeometry(form.saveentrypointtable1).left());

  QCOMPARE(form.OpenDialog1.defaultExt, QString("a"));
  QCOMPARE(form.SaveDialog1.defaultExt, QString("a"));
  QCOMPARE(form.OpenDialog2.defaultExt, QString("hp"));
  QCOMPARE(form.SaveDialog2.defaultExt, QString("hp"));
  QVERIFY(!form.OpenDialog1.save && form.SaveDialog1.save && !form.OpenDialog2.save &&
          form.SaveDialog2.save);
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
  QTimer::singleShot(0, &fx.form, &QWidget::close);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });  // the loop did not end
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(!fx.form.isVisible());
}

void TestTForm1::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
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
  const QWidget* control = fx.form.centralWidget()->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->geometry(), geometry);
}

void TestTForm1::loadList_data() {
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
  QTest::newRow("no entry line") << QByteArray("* only\r\nnotes\r\n") << QByteArray();
  QTest::newRow("empty file") << QByteArray() << QByteArray();
}

void TestTForm1::loadList() {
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
  QCOMPARE(fx.dialogs.calls.size(), size_t{2});
  QCOMPARE(fx.form.windowTitle(), QString("entry point table creator"));
}

void TestTForm1::everyByteSurvivesLoadAndSave() {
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

void TestTForm1::loadEditBuild() {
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

  TReferenceHost reference({});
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
  QCOMPARE(chooses[0].first, reference.offered.join(""));
  QVERIFY(chooses[0].first == QString::fromUtf16(u"\u00FF|DUPE") ||
          chooses[0].first == QString::fromUtf16(u"DUPE|\u00FF"));
  QCOMPARE(chooses[0].caption, QString("sort lists"));

  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{2});
  QCOMPARE(messages[0].first, QString("information"));
  QCOMPARE(messages[0].second, QString("There is 1 entry discarded"));
  QCOMPARE(messages[0].caption, QString("sort lists"));
  QCOMPARE(messages[1].first, QString("sumary"));
  QCOMPARE(messages[1].second, QString::fromStdString(reference.summary));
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
  QTest::newRow("C") << "C"
                     << "0.0078125"
                     << "0.0883883476483184";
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

void TestTForm1::browser() {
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

void TestTForm1::badList_data() {
  QTest::addColumn<QByteArray>("pane");
  QTest::addColumn<QString>("error");
  QTest::addColumn<QString>("caption");
  QTest::newRow("not hexadecimal")
      << QByteArray("=A EQU #1\r\n=X EQU #12G45\r\n") << "12G45 is Not an hex value."
      << "load list";
  QTest::newRow("address too large")
      << QByteArray("=A EQU #1\r\n=Y EQU #123456\r\n")
      << "Line 2: Y at 123456: the address does not fit in 5 nibbles (00000 to FFFFF)"
      << "load list";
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

void TestTForm1::unwritableTarget() {
  TFixture fx;
  fx.SetPane("=A EQU #1\r\n");
  const QString target = fx.Path("no such folder/t.hp");
  fx.Build(target);
  QCOMPARE(fx.dialogs.Calls("message").size(), size_t{2});  // the summary came first
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QCOMPARE(errors[0].second, "Cannot create file " + target + ".");
  QCOMPARE(fx.form.windowTitle(), QString("write crc index"));
  QVERIFY(fx.Files().isEmpty());
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
}

void TestTForm1::unreadableList() {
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
    menuEnabled = fx.form.saveentrypointtable1->isEnabled() || fx.form.Loadtxtfile1->isEnabled() ||
                  fx.form.menuBar()->isEnabled();
    fx.form.saveentrypointtable1->trigger();
    fx.form.saveentrypointtable1Click();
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
  QCOMPARE(fx.dialogs.Calls("save").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("choose").size(), size_t{1});
  QCOMPARE(fx.dialogs.Calls("message").size(), size_t{2});
  QCOMPARE(fx.captions, kSteps);
  QCOMPARE(ReadBytes(fx.Path("t.hp")), ReferenceTable(Lines({"=A EQU #1", "=B EQU #1"}), {0}));
  // The close asked for during the build took place once it had ended.
  QVERIFY(!fx.form.isVisible());
  QVERIFY(fx.form.saveentrypointtable1->isEnabled());
}

void TestTForm1::screenshot() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  // A generated list: names of every length 1..33, addresses spread over the address space.
  QByteArray list = "* generated\r\n";
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int length = 1 + static_cast<int>((seed >> 8) % 33);
    QByteArray name;
    for (int c = 0; c < length; ++c) name += static_cast<char>('A' + (seed >> (c % 24)) % 26);
    const unsigned adr = (seed >> 4) % 0x100000 / (1 + (i % 3));
    list += "=" + name + "\tEQU\t#" + QByteArray::number(adr, 16).toUpper() + "\r\n";
  }
  fx.Load(list);
  fx.Build(fx.Path("t.hp"), QList<int>(100, 0));
  QVERIFY(fx.dialogs.Calls("error").empty());
  fx.form.ListBox1->setCurrentRow(0x41);
  QVERIFY(QDir().mkpath(EPT_SCREENSHOT_DIR));
  QVERIFY(fx.form.grab().save(EPT_SCREENSHOT_DIR "/main-window.png"));
}

QTEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
