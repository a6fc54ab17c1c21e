// bench_home.h
//
// What the desktop program's benchmarks share: a private home (settings,
// data folders and temporary folder of their own, made fresh), a Qt
// application without a screen that lives until the process ends (Qt's own
// globals are gone by the time static objects are destroyed), a prompt
// that answers nothing, the session options of those folders, large
// outline databases, small databases of given items, and a main window
// showing one of them.

#ifndef QV_BENCH_UI_BENCH_HOME_H_
#define QV_BENCH_UI_BENCH_HOME_H_

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>

#include "core/base/status.h"
#include "core/database/database_session.h"
#include "core/platform/prompter.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/startup.h"
#include "ui/window/database_window.h"

namespace bench_ui {

// Makes the private home folder `name` under the system temporary folder
// and the application; returns the home folder, ending with '/'. The
// application runs without a screen unless on_display (the browser engine
// draws nothing without one: such benchmarks run on the display they were
// given, e.g. through tools/with-display.sh).
inline std::string PrepareHome(const char* name, bool on_display = false) {
  const std::string home = (std::filesystem::temp_directory_path() / name).string() + "/";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "tmp");
  ::chmod((home + "tmp").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "data").c_str(), 1);
  setenv("QV_REGISTRY_FILE", (home + "config/registry").c_str(), 1);
  setenv("QV_TEMP_DIR", (home + "tmp").c_str(), 1);
  if (on_display) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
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

// The options the desktop program opens databases with, in this home.
inline core::database::SessionOptions SessionOptions(bool read_only = false) {
  core::database::SessionOptions options;
  options.index_dir = core::util::IndexFolder();
  options.password_key = core::util::PasswordKey();
  options.new_database_id = [] { return core::util::GuidText(); };
  options.read_only = read_only;
  return options;
}

// A new database at path of `items` items without content: branches of 10
// chapters of 99 notes, each note titled note_title and its number.
inline void MakeOutlineDatabase(const std::string& path, int items, const std::string& note_title) {
  Silent silent;
  core::database::DatabaseSession session;
  session.Open(path, SessionOptions(), silent);
  auto& store = session.store();
  auto& tree = session.tree();
  int made = static_cast<int>(tree.size());
  auto add = [&](core::database::TreeNode* parent, std::string title) {
    ++made;
    core::storage::ItemRecord record;
    Require(store.AppendItem(&record));
    return tree.Add(parent, std::move(title), record.own_offset(), record.item_id());
  };
  for (int a = 0; made < items; ++a) {
    auto* branch = add(nullptr, "Branch " + std::to_string(a));
    for (int b = 0; b < 10 && made < items; ++b) {
      auto* chapter = add(branch, "Chapter " + std::to_string(b));
      for (int c = 0; c < 99 && made < items; ++c) add(chapter, note_title + std::to_string(c));
    }
  }
  store.set_tree_changed(true);
  session.Close(&silent);
}

// One item of a new database: its title, extension and content.
struct ItemSpec {
  std::string title;
  std::string extension;
  std::string content;
};

// A new database at path holding items at its top level, in order; returns
// the offsets of their records.
inline std::vector<int32_t> MakeItemsDatabase(const std::string& path,
                                              const std::vector<ItemSpec>& items) {
  Silent silent;
  core::database::DatabaseSession session;
  session.Open(path, SessionOptions(), silent);
  auto& store = session.store();
  std::vector<int32_t> offsets;
  for (const ItemSpec& item : items) {
    core::storage::ItemRecord record;
    Require(store.AppendItemWithContent(item.content, item.extension, &record));
    session.tree().Add(nullptr, item.title, record.own_offset(), record.item_id());
    offsets.push_back(record.own_offset());
  }
  store.set_tree_changed(true);
  session.Close(&silent);
  return offsets;
}

// Shows main at 1200 x 800 with the database at path open; its database
// window, or null when the database did not open.
inline ui::DatabaseWindow* ShowDatabase(ui::MainWindow& main, const std::string& path) {
  main.resize(1200, 800);
  main.show();
  QApplication::processEvents();
  if (!main.openDatabasePath(QString::fromStdString(path))) return nullptr;
  return main.activeDatabaseWindow();
}

// The first node of the window's tree with the title; null when none.
inline core::database::TreeNode* FindTitled(ui::DatabaseWindow* form, const std::string& title) {
  core::database::TreeNode* found = nullptr;
  form->session().tree().ForEach([&](core::database::TreeNode* node) {
    if (node->title != title) return true;
    found = node;
    return false;
  });
  return found;
}

}  // namespace bench_ui

#endif  // QV_BENCH_UI_BENCH_HOME_H_
