// editor_test_database.h
//
// What the rich text editor's tests share: a fresh folder with its own
// private temporary folder and settings file holding a new database
// "Garden.qvnb", items added with titles the fake host reports, the stored
// content of an item, and an editor opened on an item; and EditorFixture,
// which gives a test class all of it, made again for each test.

#ifndef QV_TESTS_UI_EDITORS_EDITOR_TEST_DATABASE_H_
#define QV_TESTS_UI_EDITORS_EDITOR_TEST_DATABASE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/platform/prompter.h"
#include "core/storage/store.h"
#include "support/scripted_prompter.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/support/private_home.h"

namespace testing_editors {

using core::storage::Store;

// Points the temporary folder and the settings file into dir and creates
// the database; *path receives its path. False when it cannot be created.
inline bool PrepareDatabase(const QTemporaryDir& dir, Store* store, std::string* path) {
  QDir(dir.path()).mkdir(QStringLiteral("tmp"));
  QFile::setPermissions(dir.filePath(QStringLiteral("tmp")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("QV_TEMP_DIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
  qputenv("QV_REGISTRY_FILE", dir.filePath(QStringLiteral("registry")).toUtf8());
  *path = dir.filePath(QStringLiteral("Garden.qvnb")).toStdString();
  return store->Create(*path, Store::Mode::kCreate).ok();
}

// An item with content (none when empty) as ".rtf"; titles learns its title.
inline int32_t AddItem(Store& store, std::map<int64_t, std::string>* titles,
                       const std::string& title, std::string_view content) {
  core::storage::ItemRecord r;
  const core::Status added =
      content.empty() ? store.AppendItem(&r) : store.AppendItemWithContent(content, ".rtf", &r);
  if (!added.ok()) return 0;
  (*titles)[r.item_id()] = title;
  return r.own_offset();
}

// The item ID of the item at record.
inline int32_t ItemId(Store& store, int32_t record) {
  return store.ReadItemRecord(record).value_or(core::storage::ItemRecord()).item_id();
}

// The decoded content stored for the item at record; empty when none.
inline std::string Stored(Store& store, int32_t record) {
  const core::storage::ItemRecord r =
      store.ReadItemRecord(record).value_or(core::storage::ItemRecord());
  std::string content;
  if (r.content_size() > 0) store.ReadContent(r, &content, true);
  return content;
}

// An editor on the item at record, loaded as the database window loads it.
inline std::unique_ptr<ui::RichTextEditor> OpenEditor(Store& store, core::platform::Prompter& prompter,
                                               ui::EditorHost* host, int32_t record) {
  auto form = std::make_unique<ui::RichTextEditor>(store, prompter, host);
  form->resize(600, 400);
  form->loadItem(store.ReadItemRecord(record).value_or(core::storage::ItemRecord()));
  return form;
}

// Mixed into an editor test class beside QObject: the program's private
// home, and a fresh database, prompter and fake host (Host has the titles
// and path members of the fakes) for each test. The class's init() calls
// setUpDatabase() and its cleanup() tearDownDatabase().
template <typename Host>
class EditorFixture : public testing_ui::PrivateHome {
 protected:
  bool setUpDatabase() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_host = Host();
    m_store = std::make_unique<Store>();
    m_prompter = testing_support::ScriptedPrompter();
    return PrepareDatabase(*m_dir, m_store.get(), &m_host.path);
  }
  void tearDownDatabase() {
    m_store.reset();
    m_dir.reset();
  }

  int32_t addItem(const std::string& title, std::string_view content = {}) {
    return AddItem(*m_store, &m_host.titles, title, content);
  }
  // An editor on the item at record, asking the fake host, or host (null:
  // an editor without a database window).
  std::unique_ptr<ui::RichTextEditor> open(int32_t record) { return open(record, &m_host); }
  std::unique_ptr<ui::RichTextEditor> open(int32_t record, ui::EditorHost* host) {
    return OpenEditor(*m_store, m_prompter, host, record);
  }
  std::string stored(int32_t record) { return Stored(*m_store, record); }

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<Store> m_store;
  testing_support::ScriptedPrompter m_prompter;
  Host m_host;
};

}  // namespace testing_editors

#endif  // QV_TESTS_UI_EDITORS_EDITOR_TEST_DATABASE_H_
