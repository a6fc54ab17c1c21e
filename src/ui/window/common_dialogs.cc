// common_dialogs.cc
//
// Message boxes, feedback sounds and file dialogs of the desktop program.

#include "ui/window/common_dialogs.h"

#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/base/messages.h"
#include "core/util/data_folders.h"
#include "ui/controls/log_categories.h"

namespace ui {
namespace {

// A message box postponed by a MessageHold, kept with its icon and text until the outermost hold
// ends.
struct HeldMessage {
  QMessageBox::Icon icon;
  QString text;
};

// Function-local statics are created on first use. The depth counts nested holds.
int& holdDepth() {
  static int depth = 0;
  return depth;
}

std::vector<HeldMessage>& heldMessages() {
  static std::vector<HeldMessage> messages;
  return messages;
}

// The observer is empty until setFeedbackObserver installs one. While it is set, beep and
// playSound report to it instead of making sound.
std::function<void(const QString&)>& feedbackObserver() {
  static std::function<void(const QString&)> observer;
  return observer;
}

QWidget* dialogParent() {
  // An open modal dialog is preferred as the parent so the box sits over it. Otherwise the active
  // window is used, which may be null.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString& text,
                                   QMessageBox::StandardButtons buttons, bool onTop) {
  // Every box uses the application title as its caption.
  QMessageBox box(icon, applicationTitle(), text, buttons, dialogParent());
  if (onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString remembered() { return QString::fromStdString(core::util::RememberedFolder()); }

}  // namespace

QString applicationTitle() { return QStringLiteral("Quillvane"); }

MessageHold::MessageHold() { ++holdDepth(); }

MessageHold::~MessageHold() {
  // Only the destruction of the outermost hold shows the queue. With two nested holds, the inner
  // destructor takes the depth from 2 to 1 and returns, and the outer one takes it to 0 and shows.
  if (--holdDepth() > 0) return;
  // The queue is moved out and cleared before any box opens. Messages raised while these boxes run
  // therefore find the depth at 0 and open at once, instead of changing the vector being looped
  // over.
  const std::vector<HeldMessage> held = std::move(heldMessages());
  heldMessages().clear();
  for (const HeldMessage& message : held) {
    // The held boxes open in the order they were queued, each with just an OK button and not kept
    // on top.
    runBox(message.icon, message.text, QMessageBox::Ok, false);
  }
}

bool MessageHold::active() { return holdDepth() > 0; }

void MessageHold::checkQuestion(const QString& text) {
  // This only logs the question; the caller still asks it.
  if (active()) qCWarning(lcWindow) << "question asked while the item tree is changing:" << text;
}

void showInfo(const QString& text) {
  if (MessageHold::active()) {
    heldMessages().push_back({QMessageBox::Information, text});
    return;
  }
  runBox(QMessageBox::Information, text, QMessageBox::Ok, false);
}

void showError(const QString& text) {
  if (MessageHold::active()) {
    heldMessages().push_back({QMessageBox::Critical, text});
    return;
  }
  runBox(QMessageBox::Critical, text, QMessageBox::Ok, false);
}

void showOperationFailure(const core::Status& cause) {
  QString text = QString::fromLatin1(core::kOperationFailure);
  // The cause is appended after a blank line only when the status reports an error.
  if (!cause.ok()) text += QStringLiteral("\n\n") + QString::fromStdString(cause.ToString());
  showError(text);
}

bool askYesNo(const QString& text) {
  MessageHold::checkQuestion(text);
  // Questions stay on top. Any answer other than Yes, including closing the box, counts as false.
  return runBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, true) ==
         QMessageBox::Yes;
}

QMessageBox::StandardButton askYesNoCancel(const QString& text) {
  MessageHold::checkQuestion(text);
  return runBox(QMessageBox::Question, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, true);
}

QMessageBox::StandardButton askWithCheckBox(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            const QString& optOut, bool* ticked) {
  MessageHold::checkQuestion(text);
  QMessageBox box(QMessageBox::Question, applicationTitle(), text, buttons, dialogParent());
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* check = new QCheckBox(optOut, &box);
  box.setCheckBox(check);
  const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
  // ticked may be null. The check box belongs to the message box and is read before the box is
  // destroyed at the end of the function.
  if (ticked) *ticked = check->isChecked();
  return answer;
}

void beep() {
  // An installed observer takes precedence, so nothing is heard.
  if (feedbackObserver()) {
    feedbackObserver()(QStringLiteral("beep"));
    return;
  }
  QApplication::beep();
}

void playSound(const QString& fileName) {
  const QString name = fileName.isEmpty() ? QStringLiteral("done.wav") : fileName;
  if (feedbackObserver()) {
    feedbackObserver()(name);
    return;
  }
  // The sounds live in the shared data folder. They are handed to the
  // desktop's sound player when one is installed; otherwise, or when the
  // file is missing, the beep stands in.
  const QString file = QString::fromStdString(core::util::AppDataPath()) + name;
  if (QFileInfo::exists(file)) {
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    // startDetached does not wait for playback. If paplay cannot be started, aplay is tried next,
    // with -q to keep it quiet.
    if (!paplay.isEmpty() && QProcess::startDetached(paplay, {file})) return;
    const QString aplay = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (!aplay.isEmpty() && QProcess::startDetached(aplay, {QStringLiteral("-q"), file})) return;
  }
  QApplication::beep();
}

void setFeedbackObserver(std::function<void(const QString&)> observer) {
  feedbackObserver() = std::move(observer);
}

QString qtFilter(const QString& filter) {
  // "QVNB files|*.qvnb;" -> "QVNB files (*.qvnb)"; pairs repeat.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
  }
  // An empty filter, which splits into a single empty part, produces no pairs and falls back to
  // "All (*)".
  if (out.isEmpty()) out << QStringLiteral("All (*)");
  return out.join(QStringLiteral(";;"));
}

QStringList openFileDialog(QWidget* parent, const QString& title, const QString& filter,
                           bool multiple) {
  QFileDialog dialog(parent ? parent : dialogParent(),
                     title.isEmpty() ? QStringLiteral("Open") : title, remembered(),
                     qtFilter(filter));
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  // Qt's own file dialog is used rather than the platform's native one.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString saveFileDialog(QWidget* parent, const QString& title, const QString& filter,
                       const QString& defaultExtension, const QString& proposedPath) {
  QString start = remembered();
  // A proposed path replaces the remembered folder as the starting point.
  if (!proposedPath.isEmpty()) start = proposedPath;
  QFileDialog dialog(parent ? parent : dialogParent(), title, start, qtFilter(filter));
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The overwrite question is ours, with our caption and text.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // setDefaultSuffix takes the extension without its dot, so ".qvnb" is passed as "qvnb". This
  // relies on the extension starting with a dot.
  if (!defaultExtension.isEmpty()) dialog.setDefaultSuffix(defaultExtension.mid(1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString path = dialog.selectedFiles().first().trimmed();
  // A name without a suffix gets the extension here, for example "notes" becomes "notes.qvnb".
  // "my.notes" already has the suffix "notes", so nothing is added.
  if (QFileInfo(path).suffix().isEmpty() && !defaultExtension.isEmpty()) path += defaultExtension;
  // The existence check runs after the extension is added, so the path asked about is the one
  // returned.
  if (QFileInfo::exists(path) &&
      !askYesNo(QStringLiteral("File already exists. Do you want to overwrite it?"))) {
    return {};
  }
  return path;
}

QString browseForFolder(QWidget* parent, const QString& title, const QString& initial) {
  QFileDialog dialog(parent ? parent : dialogParent(), title,
                     initial.isEmpty() ? remembered() : initial);
  dialog.setObjectName(QStringLiteral("FolderDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString folder = dialog.selectedFiles().first();
  // The slash is appended only when it is missing, so callers can join a file name directly.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QColor toQColor(core::util::Color color) {
  // ResolveColor turns a system colour into a plain RGB value before it is split into channels.
  const core::util::Color plain = core::util::ResolveColor(color);
  return QColor(core::util::RedOf(plain), core::util::GreenOf(plain), core::util::BlueOf(plain));
}

core::util::Color fromQColor(const QColor& color) {
  // Qt's alpha channel is not kept; only red, green and blue are stored.
  return core::util::RgbColor(static_cast<uint8_t>(color.red()),
                              static_cast<uint8_t>(color.green()),
                              static_cast<uint8_t>(color.blue()));
}

}  // namespace ui
