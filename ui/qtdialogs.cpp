#include "ui/qtdialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "model/number_format.h"
#include "ui/modal_run.h"
#include "ui/tform2.h"

namespace ept {

namespace {

// Icons and type names from what the directory listing says alone. Qt's own provider asks the
// MIME database, which opens a file to read its first bytes when the name does not settle the
// type: in /proc and similar folders that read can block, and with it the dialog.
class TNameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    return QFileIconProvider::icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QCoreApplication::translate("QFileDialog", "Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QCoreApplication::translate("QFileDialog", "File")
                            : suffix + ' ' + QCoreApplication::translate("QFileDialog", "File");
  }
};

// Qt's dialog adds the default extension to a typed name unless the name is a folder in the
// program's current folder: the name of a folder in the dialog's own folder, typed to open it,
// became the name of a file "<folder>.<extension>" that does not exist. Here a typed name that
// is a folder, read in the dialog's folder, opens that folder, as a typed full path does.
class TTypedFolderFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) {
      const QString typed = edit->text();
      const QFileInfo typedInfo(directory().filePath(typed));
      if (!typed.isEmpty() && typedInfo.isDir()) {
        setDirectory(typedInfo.absoluteFilePath());
        edit->clear();
        return;
      }
    }
    QFileDialog::accept();
  }
};

// A message's text can be selected and copied (a list of bad lines, the summary's figures).
// Every text of these dialogs is shown as plain text: the names of files, entries and lines in
// it are the user's, and a box would take "<h1>" or "<img src=...>" in them for markup.
constexpr Qt::TextInteractionFlags kCopyableText =
    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

// A file dialog opens wide enough to show its Size, Type and Date columns beside the names.
constexpr QSize kFileDialogSize(880, 520);

}  // namespace

QString TQtDialogs::RunFileDialog(bool save, const TFileQuestion& question) {
  static TNameOnlyIconProvider iconProvider;
  TTypedFolderFileDialog dialog(parent_);
  dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
  // The desktop's own dialog would take its icons from elsewhere.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!question.title.isEmpty()) dialog.setWindowTitle(question.title);
  dialog.setIconProvider(&iconProvider);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(question.defaultExtension);
  if (!question.filters.isEmpty()) dialog.setNameFilters(question.filters);
  if (!question.folder.isEmpty()) dialog.setDirectory(question.folder);
  const QString& preset = question.presetName;
  if (!preset.isEmpty()) {
    const QFileInfo presetInfo(preset);
    if (presetInfo.isAbsolute()) dialog.setDirectory(presetInfo.absolutePath());
    dialog.selectFile(presetInfo.isAbsolute() ? presetInfo.fileName() : preset);
  }
  QSize size = kFileDialogSize.expandedTo(dialog.sizeHint());
  if (const QScreen* screen =
          parent_ != nullptr ? parent_->screen() : QGuiApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
  }
  dialog.resize(size);
  // Each column at least as wide as its heading ("Date Modified" shows whole); the names take
  // the room the others leave.
  if (auto* view = dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = view->header();
    for (int i = 1; i < header->count(); ++i) {
      header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
    }
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  // Qt leaves the extension off a typed name that matches a folder in the program's current
  // folder; the name the user typed is meant in the dialog's folder.
  QString name = files.first();
  const QFileInfo chosen(name);
  const QString& extension = question.defaultExtension;
  if (!extension.isEmpty() && !chosen.isDir() && !chosen.fileName().contains('.')) {
    name += '.' + extension;
  }
  return name;
}

QString TQtDialogs::OpenFileName(const TFileQuestion& question) {
  return RunFileDialog(false, question);
}

QString TQtDialogs::SaveFileName(const TFileQuestion& question) {
  return RunFileDialog(true, question);
}

void TQtDialogs::ShowMessage(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
  box.setObjectName("messageBox");
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(kCopyableText);
  RunBesideParent(box);
}

void TQtDialogs::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent_);
  box.setObjectName("errorBox");
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(kCopyableText);
  box.exec();
}

TChoiceAnswer TQtDialogs::ChooseEntry(const TChoiceQuestion& question) {
  return form2_.ChooseEntry(question);
}

TBadLineAnswer TQtDialogs::ShowBadLines(const TBadLineListing& listing) {
  QDialog dialog(parent_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint);
  dialog.setObjectName("lineFaultsDialog");
  dialog.setWindowTitle("bad lines");
  auto* column = new QVBoxLayout(&dialog);
  auto* title = new QLabel(listing.title, &dialog);
  title->setObjectName("title");
  title->setTextFormat(Qt::PlainText);
  column->addWidget(title);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("faults");
  list->addItems(listing.lines);
  list->setCurrentRow(std::clamp(listing.current, 0, static_cast<int>(listing.lines.size()) - 1));
  list->setMinimumSize(640, 260);
  title->setBuddy(list);
  column->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  auto* goTo = buttons->addButton("&Go to line", QDialogButtonBox::AcceptRole);
  goTo->setObjectName("goTo");
  // Offered only where there is something to take out.
  QPushButton* remove = nullptr;
  if (listing.outOfRange > 0) {
    remove = buttons->addButton(
        QString("&Remove the %1 out of range")
            .arg(QString::fromStdString(CountText(listing.outOfRange, "line", "lines"))),
        QDialogButtonBox::ActionRole);
    remove->setObjectName("removeOutOfRange");
    remove->setToolTip(
        "Takes every line whose address does not fit in 5 nibbles out of the "
        "list; Ctrl+Z in the list puts them back");
  }
  auto* close = buttons->addButton(QDialogButtonBox::Close);
  close->setText("&Close");
  goTo->setDefault(true);
  column->addWidget(buttons);
  TBadLineAnswer answer;
  QObject::connect(goTo, &QPushButton::clicked, &dialog, [&] {
    answer = {TBadLineAnswer::kGoTo, list->currentRow()};
    dialog.accept();
  });
  QObject::connect(list, &QListWidget::itemActivated, &dialog, [&] {
    answer = {TBadLineAnswer::kGoTo, list->currentRow()};
    dialog.accept();
  });
  if (remove != nullptr) {
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
      answer = {TBadLineAnswer::kRemoveOutOfRange, 0};
      dialog.accept();
    });
  }
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.exec();
  return answer;
}

std::optional<QString> TQtDialogs::AskText(const QString& title, const QString& label,
                                           const QString& value) {
  QInputDialog dialog(parent_);
  dialog.setObjectName("askTextDialog");
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  // The label names a file; its mnemonic stays.
  for (QLabel* text : dialog.findChildren<QLabel*>()) text->setTextFormat(Qt::PlainText);
  dialog.setTextValue(value);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

TSaveAnswer TQtDialogs::AskSaveChanges(const QString& text) {
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
  box.setObjectName("saveChangesBox");
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.button(QMessageBox::Save)->setText("&Save");
  box.button(QMessageBox::Discard)->setText("&Discard");
  box.button(QMessageBox::Cancel)->setText("&Cancel");
  switch (box.exec()) {
    case QMessageBox::Save:
      return TSaveAnswer::kSave;
    case QMessageBox::Discard:
      return TSaveAnswer::kDiscard;
    default:
      return TSaveAnswer::kCancel;
  }
}

bool TQtDialogs::Confirm(const QString& title, const QString& text, const QString& yes,
                         const QString& no) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
  box.setObjectName("confirmBox");
  box.setTextFormat(Qt::PlainText);
  QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
  yesButton->setObjectName("yes");
  QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
  noButton->setObjectName("no");
  box.setDefaultButton(noButton);
  box.setEscapeButton(noButton);
  box.exec();
  return box.clickedButton() == yesButton;
}

QString TQtDialogs::ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace ept
