// eptable-gui: the desktop program. Start-up and shut-down in their fixed order.

#include <QApplication>

#include "table/crc_tables.h"
#include "ui/qtdialogs.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The tables of the last build; they outlive both windows, which refer to them.
  ept::TCrcTables CrcTables;

  TForm1 Form1(CrcTables);  // fills the hash value list
  TForm2 Form2(&Form1);     // hidden until a build asks; it stays above the main window
  TQtDialogs dialogs(&Form1, Form2);
  Form1.SetDialogs(&dialogs);

  Form1.show();
  const int status = application.exec();
  CrcTables.Clear();
  return status;
}
