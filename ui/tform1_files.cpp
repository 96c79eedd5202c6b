// The files that reach the main window other than through its open dialogs (dropped on it,
// chosen under "recent"), and what the window keeps for the next run.

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "io/file_readers.h"
#include "nibble/hpstream.h"
#include "table/input_limits.h"
#include "ui/dialogs.h"
#include "ui/panetext.h"
#include "ui/tform1.h"

namespace ept {

void TForm1::OpenFile(const QString& file) {
  if (building_) {
    ShowStatus("a table is being built: " + ShortName(file) + " is not opened");
    return;
  }
  if (!MaybeSaveEdits()) return;
  lastFolder_ = QFileInfo(file).absolutePath();
  // A file that cannot be read is a list to the reader, which names the reason.
  QFile head(file);
  const bool table =
      head.open(QIODevice::ReadOnly) &&
      BeginsAsTableFile(head.read(static_cast<qint64>(kHP48Header.size())).toStdString());
  head.close();
  if (table) {
    OpenDialog2.fileName = file;
    LoadTable(file);
  } else {
    LoadList(file);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (DroppedFile(drop->mimeData())) {
      drop->acceptProposedAction();
      if (type == QEvent::Drop) OpenDropped(drop->mimeData());
      return true;  // the pane does not take the file's name in as text
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (!DroppedFile(event->mimeData())) return;
  event->acceptProposedAction();
  OpenDropped(event->mimeData());
}

bool TForm1::DroppedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return false;
  const QList<QUrl> urls = mime->urls();
  return !urls.isEmpty() &&
         std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void TForm1::OpenDropped(const QMimeData* mime) {
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1) {
    ShowStatus(QString("%1 files dropped: drop one list or table at a time").arg(urls.size()));
    return;
  }
  // Opened once the drop has ended, so that the program the file came from is not held by the
  // questions and messages of the opening.
  const QString file = urls.first().toLocalFile();
  QTimer::singleShot(0, this, [this, file] { OpenFile(file); });
}

void TForm1::AddRecent(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  recentFiles_.removeAll(path);
  recentFiles_.prepend(path);
  while (recentFiles_.size() > kRecentCount) recentFiles_.removeLast();
  UpdateRecentMenu();
}

void TForm1::UpdateRecentMenu() {
  for (int i = 0; i < kRecentCount; ++i) {
    QAction* action = RecentFiles1[static_cast<size_t>(i)];
    const bool used = i < recentFiles_.size();
    action->setVisible(used);
    action->setEnabled(used && !building_);
    if (!used) continue;
    const QFileInfo info(recentFiles_[i]);
    QString shown = info.fileName();
    shown.replace('&', "&&");
    QString folder = QDir::toNativeSeparators(info.absolutePath());
    folder.replace('&', "&&");
    action->setText(QString("&%1 %2   (%3)").arg(i + 1).arg(shown, folder));
  }
  NoRecent1->setVisible(recentFiles_.isEmpty());
}

void TForm1::OpenRecent(int index) {
  if (building_ || index < 0 || index >= recentFiles_.size()) return;
  const QString file = recentFiles_[index];
  if (!QFileInfo::exists(file)) {
    recentFiles_.removeAt(index);
    UpdateRecentMenu();
    WriteSettings();
    const QString text = file + " is no longer there: it is taken off the recent files";
    ShowStatus(text);
    dialogs_->ShowError(text + '.');
    return;
  }
  OpenFile(file);
}

void TForm1::UseSettings(QSettings* settings) {
  settings_ = settings;
  ReadSettings();
}

void TForm1::ReadChoicesFile(const QString& file) {
  const std::string fileName = FileNameBytes(file);
  std::string bytes = ReadListFile(fileName);
  // Handed to the session here to refuse a bad file at once (the choices in force stay then);
  // each build hands it over again, or clears it in another mode.
  session_.SetPreferences(bytes, fileName);
  preferredBytes_ = std::move(bytes);
  preferredFile_ = file;
}

void TForm1::ReadSettings() {
  if (settings_ == nullptr) return;
  QSettings& s = *settings_;
  lastFolder_ = s.value("folders/last").toString();
  recentFiles_ = s.value("recent/files").toStringList();
  while (recentFiles_.size() > kRecentCount) recentFiles_.removeLast();
  UpdateRecentMenu();
  (s.value("tables/header").toInt() == 49 ? Header49 : Header48)->setChecked(true);
  const QString mode = s.value("shared/mode").toString();
  if (mode == "first") {
    SetPick(TPick::kFirst, false);
  } else if (mode == "last") {
    SetPick(TPick::kLast, false);
  } else if (mode == "file") {
    const QString file = s.value("shared/choicesFile").toString();
    try {
      ReadChoicesFile(file);
      SetPick(std::nullopt, true);
      ShowStatus("choices of " + ShortName(file) + " in force, as in the last run");
    } catch (const std::exception& e) {
      SetPick(std::nullopt, false);
      ShowStatus("the choices file of the last run is not read, so each shared address is asked: " +
                 MessageText(e.what()));
    }
  } else {
    SetPick(std::nullopt, false);
  }
  // What was read, as the window took it: a choices file that is gone is no longer in force.
  WriteSettings();
}

void TForm1::WriteSettings() {
  if (settings_ == nullptr) return;
  QSettings& s = *settings_;
  s.setValue("folders/last", lastFolder_);
  s.setValue("recent/files", recentFiles_);
  s.setValue("tables/header", Header49->isChecked() ? 49 : 48);
  const char* mode = "ask";
  if (prefersFile_) {
    mode = "file";
  } else if (pick_) {
    mode = *pick_ == TPick::kFirst ? "first" : "last";
  }
  s.setValue("shared/mode", mode);
  if (prefersFile_) s.setValue("shared/choicesFile", preferredFile_);
  s.sync();
}

}  // namespace ept
