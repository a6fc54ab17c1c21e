// reader_prompter.cc
//
// Message boxes and prompts of the reader (see reader_prompter.h).

#include "ui/reader/reader_prompter.h"

#include <QApplication>
#include <QMessageBox>

#include "core/reader/reader_session.h"
#include "ui/reader/reader_password_dialog.h"

namespace ui::reader {

namespace {

// The explicit length means the view need not be null-terminated. The bytes are read as UTF-8.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// The timer starts here, so a Progress call made within 30 ms of construction lets no events run.
ReaderPrompter::ReaderPrompter(QWidget* parent) : m_parent(parent) { m_sinceEvents.start(); }

void ReaderPrompter::Inform(std::string_view message) {
  QMessageBox::information(m_parent, QString::fromLatin1(core::reader::kReaderTitle), Text(message));
}

// Errors use the same information box, caption and icon as Inform.
void ReaderPrompter::Error(std::string_view message) { Inform(message); }

core::platform::Answer ReaderPrompter::Ask(std::string_view question, bool with_cancel) {
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(core::reader::kReaderTitle),
                  Text(question),
                  with_cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                              : QMessageBox::Yes | QMessageBox::No,
                  m_parent);
  // Questions stay above every other window until answered.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Any result other than Yes or No, such as Cancel or the box being dismissed, becomes kCancel,
  // even when no Cancel button was offered.
  switch (box.exec()) {
    case QMessageBox::Yes: return core::platform::Answer::kYes;
    case QMessageBox::No: return core::platform::Answer::kNo;
    default: return core::platform::Answer::kCancel;
  }
}

// The caption is not used; the dialog shows its own title. A rejected dialog gives nullopt, which
// callers can tell apart from an accepted empty password "".
std::optional<std::string> ReaderPrompter::AskPassword(std::string_view) {
  ReaderPasswordDialog dialog(m_parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.password().toStdString();
}

void ReaderPrompter::Beep() { QApplication::beep(); }

void ReaderPrompter::Progress(int64_t, int64_t) {
  // Events run at most once per 30 ms, however often the core reports progress. User input is
  // excluded, so clicks and keys can't act on the window in the middle of a load. The restart
  // measures the next interval from this run.
  if (m_sinceEvents.elapsed() < 30) return;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  m_sinceEvents.restart();
}

}  // namespace ui::reader
