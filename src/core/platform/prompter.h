// prompter.h
//
// The questions and messages a core flow needs to put to the user mid-way:
// message boxes, yes/no(/cancel) questions, password prompts, progress.
// The desktop programs answer it with dialogs, qvnb with the terminal, and
// tests with a scripted fake. Core code never talks to a screen directly.

#ifndef QV_CORE_PLATFORM_PROMPTER_H_
#define QV_CORE_PLATFORM_PROMPTER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/status.h"

namespace core::platform {

enum class Answer { kYes, kNo, kCancel };

class Prompter {
 public:
  virtual ~Prompter() = default;

  // An information box (caption: the program's title).
  virtual void Inform(std::string_view message) = 0;
  // An error box.
  virtual void Error(std::string_view message) = 0;
  // The error box of an operation that failed: message is shown as Error
  // shows it; cause says why (the file and the system error) for a log or
  // a terminal. By default only the message is shown.
  virtual void ReportFailure(std::string_view message, const Status& cause) { Error(message); }
  // A Yes/No question, or Yes/No/Cancel when with_cancel is set.
  virtual Answer Ask(std::string_view question, bool with_cancel = false) = 0;
  // The "Enter Password" prompt: the typed text, or nullopt when cancelled.
  virtual std::optional<std::string> AskPassword(std::string_view caption) = 0;
  // The system's error beep.
  virtual void Beep() {}
  // Progress of a long operation (the main window's gauge).
  virtual void Progress(int64_t position, int64_t maximum) {}
  // True when the user asked to stop a long operation.
  virtual bool Cancelled() { return false; }
};

}  // namespace core::platform

#endif  // QV_CORE_PLATFORM_PROMPTER_H_
