// qt_prompter.cc

#include "ui/window/qt_prompter.h"

#include <utility>

#include <QCoreApplication>
#include <QString>

#include "ui/controls/log_categories.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/password_dialog.h"

namespace ui {
namespace {
// The length is passed explicitly because a string_view need not end in a null; the bytes are read
// as UTF-8.
QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

void QtPrompter::Inform(std::string_view message) { showInfo(fromView(message)); }

void QtPrompter::Error(std::string_view message) { showError(fromView(message)); }

// The cause goes only to the log, whitespace-collapsed onto one line, and only when it is not ok;
// the user sees just the message.
void QtPrompter::ReportFailure(std::string_view message, const core::Status& cause) {
  if (!cause.ok()) {
    qCInfo(lcWindow).noquote() << fromView(message).simplified() << "-"
                               << QString::fromStdString(cause.ToString());
  }
  showError(fromView(message));
}

void QtPrompter::offerCheckBox(const QString& caption,
                               std::function<void(core::platform::Answer)> ticked) {
  m_checkBoxCaption = caption;
  m_checkBoxTicked = std::move(ticked);
}

core::platform::Answer QtPrompter::Ask(std::string_view question, bool with_cancel) {
  using core::platform::Answer;
  // std::exchange clears the offer before the box opens, so only this question shows the check
  // box, and a question asked while it is open does not.
  if (!m_checkBoxCaption.isEmpty()) {
    const QString caption = std::exchange(m_checkBoxCaption, QString());
    const auto onTicked = std::exchange(m_checkBoxTicked, nullptr);
    bool ticked = false;
    const QMessageBox::StandardButtons buttons =
        QMessageBox::Yes | QMessageBox::No | (with_cancel ? QMessageBox::Cancel : QMessageBox::NoButton);
    const QMessageBox::StandardButton button =
        askWithCheckBox(fromView(question), buttons, caption, &ticked);
    // Yes and No map directly; any other button, or closing the box, is Cancel only when Cancel
    // was offered, otherwise No. onTicked runs only when the box was ticked.
    const Answer answer = button == QMessageBox::Yes  ? Answer::kYes
                          : button == QMessageBox::No ? Answer::kNo
                          : with_cancel               ? Answer::kCancel
                                                      : Answer::kNo;
    if (ticked && onTicked) onTicked(answer);
    return answer;
  }
  if (!with_cancel) return askYesNo(fromView(question)) ? Answer::kYes : Answer::kNo;
  switch (askYesNoCancel(fromView(question))) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      return Answer::kCancel;
  }
}

// The caption is ignored; toStdString yields the typed text as UTF-8.
std::optional<std::string> QtPrompter::AskPassword(std::string_view) {
  auto typed = PasswordDialog::ask();
  if (!typed) return std::nullopt;
  return typed->toStdString();
}

void QtPrompter::Beep() { beep(); }

void QtPrompter::Progress(int64_t position, int64_t maximum) {
  // Long walks report every step; the gauge and the pending window messages
  // are served a few times a second, which keeps the window responsive
  // without making a walk over many small items slow.
  const bool last = position >= maximum;
  // Example: reports 10 ms apart pass once, then are dropped until 40 ms have passed; the first
  // report (timer not started) and the final one (position reaching maximum) always pass.
  if (!last && m_sinceProgress.isValid() && m_sinceProgress.elapsed() < 40) return;
  m_sinceProgress.start();
  if (m_progress) m_progress(position, maximum);
  // User input is excluded, so painting and timers run during a long walk but clicks and keys wait
  // until it ends.
  if (m_serveEvents) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ui
