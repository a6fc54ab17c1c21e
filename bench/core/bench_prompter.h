// bench_prompter.h
//
// The prompter of the core benchmarks: it shows nothing and answers every
// question with Yes, so exports replace their files and go on past the
// size question.

#ifndef QV_BENCH_CORE_BENCH_PROMPTER_H_
#define QV_BENCH_CORE_BENCH_PROMPTER_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/platform/prompter.h"

namespace bench_core {

class AlwaysYes : public core::platform::Prompter {
 public:
  void Inform(std::string_view) override {}
  void Error(std::string_view) override {}
  core::platform::Answer Ask(std::string_view, bool) override {
    return core::platform::Answer::kYes;
  }
  std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
};

}  // namespace bench_core

#endif  // QV_BENCH_CORE_BENCH_PROMPTER_H_
