// reader_prompter.h
//
// The reader's answers to the core's questions: message boxes captioned
// "QVNB Reader", the "Enter Password" dialog, the beep, and letting
// pending window messages run during long loads.

#ifndef QV_UI_READER_READER_PROMPTER_H_
#define QV_UI_READER_READER_PROMPTER_H_

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "core/platform/prompter.h"

namespace ui::reader {

class ReaderPrompter final : public core::platform::Prompter {
 public:
  explicit ReaderPrompter(QWidget* parent = nullptr);

  void Inform(std::string_view message) override;
  void Error(std::string_view message) override;
  core::platform::Answer Ask(std::string_view question, bool with_cancel = false) override;
  std::optional<std::string> AskPassword(std::string_view caption) override;
  void Beep() override;
  // Lets pending window messages run, at most every few milliseconds.
  void Progress(int64_t position, int64_t maximum) override;

 private:
  QPointer<QWidget> m_parent;
  QElapsedTimer m_sinceEvents;
};

}  // namespace ui::reader

#endif  // QV_UI_READER_READER_PROMPTER_H_
