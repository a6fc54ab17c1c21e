// scripted_prompter.h
//
// A Prompter for tests: answers come from scripts filled in advance, and
// every message and question is recorded for the test to check.

#ifndef QV_TESTS_SUPPORT_SCRIPTED_PROMPTER_H_
#define QV_TESTS_SUPPORT_SCRIPTED_PROMPTER_H_

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/prompter.h"

namespace testing_support {

class ScriptedPrompter : public core::platform::Prompter {
 public:
  // Password answers in order; nullopt stands for Cancel. When the script
  // runs out, further prompts are cancelled.
  std::deque<std::optional<std::string>> passwords;
  // Answers to Ask in order; when empty, questions are answered No.
  std::deque<core::platform::Answer> answers;

  std::vector<std::string> informed;
  std::vector<std::string> errors;
  std::vector<std::string> questions;
  int password_prompts = 0;
  int beeps = 0;
  int64_t last_progress = -1;
  int64_t last_progress_max = -1;
  bool cancel = false;

  void Inform(std::string_view message) override { informed.emplace_back(message); }
  void Error(std::string_view message) override { errors.emplace_back(message); }
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override {
    questions.emplace_back(question);
    if (answers.empty()) return core::platform::Answer::kNo;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> AskPassword(std::string_view) override {
    ++password_prompts;
    if (passwords.empty()) return std::nullopt;
    auto p = passwords.front();
    passwords.pop_front();
    return p;
  }
  void Beep() override { ++beeps; }
  void Progress(int64_t position, int64_t maximum) override {
    last_progress = position;
    last_progress_max = maximum;
  }
  bool Cancelled() override { return cancel; }
};

}  // namespace testing_support

#endif  // QV_TESTS_SUPPORT_SCRIPTED_PROMPTER_H_
