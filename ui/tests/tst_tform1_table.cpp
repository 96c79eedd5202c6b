// "Load entry point table": a table read back into the window.

#include "ui/tests/tform1_fixture.h"

namespace ept {

class TestTable : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void openTable();
  void chartsShowTheTableReadUntilABuildDraws();
  void aDumpIsSavedUnderTheTablesNameNotTheListsBefore();
  void openBrokenTable_data();
  void openBrokenTable();
};

void TestTable::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestTable::openTable() {
  TFixture built;
  built.SetPane(kSharedList);
  built.Build(built.Path("t.hp"), {2, 1, 0});
  const QByteArray bytes = ReadBytes(built.Path("t.hp"));
  const TEntryTable table = ReadEntryTable(bytes.toStdString());

  TFixture fx;
  QVERIFY(WriteBytes(fx.Path("t.hp"), bytes));
  fx.dialogs.fileAnswers << fx.Path("t.hp");
  fx.form.Loadentrypointtable1Click();
  const TDialogCall open = fx.dialogs.Calls("open").front();
  QCOMPARE(open.first, QString("hp"));
  QCOMPARE(open.filters, kTableFilters);
  QVERIFY(fx.dialogs.Calls("error").empty());
  QCOMPARE(PaneBytes(*fx.form.Memo1), EntryListOfTable(table));
  QVERIFY(!fx.form.Memo1->document()->isModified());
  const std::vector<TDialogCall> messages = fx.dialogs.Calls("message");
  QCOMPARE(messages.size(), size_t{1});
  QCOMPARE(messages[0].first, QString("sumary"));
  QCOMPARE(messages[0].second, built.dialogs.Calls("message")[1].second);
  QCOMPARE(fx.form.Image1->CanvasImage(), built.form.Image1->CanvasImage());
  QCOMPARE(fx.form.Image2->CanvasImage(), built.form.Image2->CanvasImage());
  for (const int h : {0x00, 0x4B, 0x66, 0x7A}) QCOMPARE(fx.Listing(h), built.Listing(h));

  // Built again, with the names the table's address index kept, the table comes back.
  const std::vector<std::string> survivors = SurvivorNames(table);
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

// The window holds the table read apart from the pane's list: the charts and the names pane
// show the table until a build of the pane draws its own.
void TestTable::chartsShowTheTableReadUntilABuildDraws() {
  TFixture fx;
  fx.SetPane(kSharedList);
  fx.Build(fx.Path("t.hp"), {0, 0, 0});
  QCOMPARE(fx.form.Charts(), static_cast<const TChartedEntries*>(&fx.form.Session()));
  fx.dialogs.fileAnswers << fx.Path("t.hp");
  fx.form.Loadentrypointtable1Click();
  QCOMPARE(fx.form.Charts(), static_cast<const TChartedEntries*>(&fx.form.TableSession()));
  const int hash = 0x04;  // of EXTRA
  const QStringList tableNames = fx.Listing(hash);
  const QImage scatter = fx.form.Image1->CanvasImage();

  // A name added at a shared address, and the build cancelled at its first question: it drew
  // nothing, so the charts and the names stay the table's.
  fx.SetPane(kSharedList + "=EXTRA EQU #100\r\n");
  fx.dialogs.choiceAnswers << TChoiceAnswer{TChoiceAnswer::kCancel, 0};
  fx.Build(fx.Path("cancelled.hp"));
  QVERIFY2(fx.form.StatusText().startsWith("build cancelled at address 00100"),
           qPrintable(fx.form.StatusText()));
  QCOMPARE(fx.form.Charts(), static_cast<const TChartedEntries*>(&fx.form.TableSession()));
  QCOMPARE(fx.Listing(hash), tableNames);
  QVERIFY(!tableNames.contains("EXTRA"));
  QCOMPARE(fx.form.Image1->CanvasImage(), scatter);

  // A build that draws is what they show next.
  fx.Build(fx.Path("extra.hp"), {0, 0, 0});
  QCOMPARE(fx.form.Charts(), static_cast<const TChartedEntries*>(&fx.form.Session()));
  QVERIFY(fx.Listing(hash).contains("EXTRA"));
}

// A list loaded, then a table read over it: the pane holds the table's dump, and saving it
// proposes the table's name as a list, not the list file read before, which it would replace.
void TestTable::aDumpIsSavedUnderTheTablesNameNotTheListsBefore() {
  TFixture fx;
  fx.Load(kSharedList, "L.a");
  fx.Build(fx.Path("T.hp"), {0, 0, 0});
  fx.dialogs.fileAnswers << fx.Path("T.hp");
  fx.form.Loadentrypointtable1Click();
  QCOMPARE(fx.form.StatusText(), QString("T.hp: table of 8 entries loaded"));
  fx.dialogs.fileAnswers << "";  // cancelled
  fx.form.saveentrypointlist1Click();
  QCOMPARE(fx.dialogs.Calls("save").back().second, fx.Path("T.a"));
  QCOMPARE(ReadBytes(fx.Path("L.a")), kSharedList);
}

void TestTable::openBrokenTable_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("error");
  QTest::newRow("not a table") << QByteArray("=A EQU #1\r\n") << "rule file-header";
  QByteArray table = ReferenceTable(Lines({"=A EQU #1", "=B EQU #2"}), {});
  table[table.size() - 2] = static_cast<char>(table[table.size() - 2] ^ 0x10);
  QTest::newRow("end mark changed") << table << "rule end-mark";
  QTest::newRow("missing") << QByteArray() << "Cannot open file";
}

void TestTable::openBrokenTable() {
  QFETCH(QByteArray, file);
  QFETCH(QString, error);
  TFixture fx;
  fx.SetPane("=A X #1\r\n");
  fx.Build(fx.Path("first.hp"));
  const QImage scatter = fx.form.Image1->CanvasImage();
  fx.SetPane("=KEEP X #2\r\n");
  if (!file.isEmpty()) QVERIFY(WriteBytes(fx.Path("broken.hp"), file));
  fx.dialogs.calls.clear();
  fx.dialogs.fileAnswers << fx.Path("broken.hp");
  fx.form.Loadentrypointtable1Click();
  const std::vector<TDialogCall> errors = fx.dialogs.Calls("error");
  QCOMPARE(errors.size(), size_t{1});
  QVERIFY2(errors[0].second.contains(fx.Path("broken.hp")), qPrintable(errors[0].second));
  QVERIFY2(errors[0].second.contains(error, Qt::CaseInsensitive), qPrintable(errors[0].second));
  QCOMPARE(fx.dialogs.calls.size(), size_t{2});  // the open dialog and the error
  QCOMPARE(PaneLines(*fx.form.Memo1), Lines({"=KEEP X #2"}));
  QCOMPARE(fx.Listing(0x41), QStringList{"A"});
  QCOMPARE(fx.form.Image1->CanvasImage(), scatter);
}

}  // namespace ept

QTEST_MAIN(ept::TestTable)
#include "tst_tform1_table.moc"
