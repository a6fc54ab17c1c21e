// bench_home.h
//
// What the desktop program's benchmarks share: a private home (settings,
// data folders and temporary folder of their own, made fresh), a Qt
// application without a screen that lives until the process ends (Qt's own
// globals are gone by the time static objects are destroyed), and a prompt
// that answers nothing.

#ifndef QV_BENCH_UI_BENCH_HOME_H_
#define QV_BENCH_UI_BENCH_HOME_H_

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>

#include "core/base/status.h"
#include "core/platform/prompter.h"
#include "core/util/settings.h"
#include "ui/shell/startup.h"

namespace bench_ui {

// Makes the private home folder `name` under the system temporary folder
// and the application; returns the home folder, ending with '/'.
inline std::string PrepareHome(const char* name) {
  const std::string home = (std::filesystem::temp_directory_path() / name).string() + "/";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "tmp");
  ::chmod((home + "tmp").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "data").c_str(), 1);
  setenv("QV_REGISTRY_FILE", (home + "config/registry").c_str(), 1);
  setenv("QV_TEMP_DIR", (home + "tmp").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char program[] = "quillvane_bench";
  static char* argv[] = {program, nullptr};
  new QApplication(argc, argv);
  ui::prepareDataFolders();
  core::util::SetLastFile("");
  return home;
}

// Ends the benchmark when a setup step fails, saying why.
inline void Require(const core::Status& s) {
  if (s.ok()) return;
  std::fprintf(stderr, "benchmark setup: %s\n", s.ToString().c_str());
  std::exit(1);
}

class Silent : public core::platform::Prompter {
 public:
  void Inform(std::string_view) override {}
  void Error(std::string_view) override {}
  core::platform::Answer Ask(std::string_view, bool) override {
    return core::platform::Answer::kNo;
  }
  std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
};

}  // namespace bench_ui

#endif  // QV_BENCH_UI_BENCH_HOME_H_
