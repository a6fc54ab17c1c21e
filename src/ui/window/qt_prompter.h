// qt_prompter.h
//
// The desktop program's answer to the core's questions: message boxes with
// the application title, the "Enter Password" prompt, the beep, and the main
// window's progress gauge (through a callback, so the database window does
// not need to know the main window). A failure shows its fixed message and
// logs its cause ("quillvane.window", info level, off by default).

#ifndef QV_UI_WINDOW_QT_PROMPTER_H_
#define QV_UI_WINDOW_QT_PROMPTER_H_

#include <functional>

#include <QElapsedTimer>
#include <QString>

#include "core/platform/prompter.h"

namespace ui {

class QtPrompter final : public core::platform::Prompter {
 public:
  using ProgressFn = std::function<void(int64_t position, int64_t maximum)>;

  QtPrompter() = default;
  explicit QtPrompter(ProgressFn progress) : m_progress(std::move(progress)) {}

  void Inform(std::string_view message) override;
  void Error(std::string_view message) override;
  void ReportFailure(std::string_view message, const core::Status& cause) override;
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override;
  std::optional<std::string> AskPassword(std::string_view caption) override;
  void Beep() override;
  void Progress(int64_t position, int64_t maximum) override;

  // The next question shows a check box captioned caption under it; when
  // it is ticked, ticked is called with the answer. Holds for one question;
  // clearCheckBox() withdraws it when the step asked nothing.
  void offerCheckBox(const QString& caption,
                     std::function<void(core::platform::Answer)> ticked);
  void clearCheckBox() { m_checkBoxCaption.clear(); m_checkBoxTicked = nullptr; }

  // While off, progress reports update the gauge but let no window messages
  // run (the tree is being changed and must not be painted half-way).
  void setServeEvents(bool on) { m_serveEvents = on; }
  bool serveEvents() const { return m_serveEvents; }

 private:
  ProgressFn m_progress;
  QElapsedTimer m_sinceProgress;
  bool m_serveEvents = true;
  QString m_checkBoxCaption;
  std::function<void(core::platform::Answer)> m_checkBoxTicked;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_QT_PROMPTER_H_
