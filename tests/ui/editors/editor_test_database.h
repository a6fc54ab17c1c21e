// editor_test_database.h
//
// What the rich text editor's tests share: a fresh folder with its own
// private temporary folder and settings file holding a new database
// "Garden.qvnb", items added with titles the fake host reports, the stored
// content of an item, and an editor opened on an item.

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
#include "ui/editors/editor_host.h"
#include "ui/editors/rich_text_editor.h"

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
  return store->Create(*path, Store::Mode::kCreate);
}

// An item with content (none when empty) as ".rtf"; titles learns its title.
inline int32_t AddItem(Store& store, std::map<int64_t, std::string>* titles,
                       const std::string& title, std::string_view content) {
  const int32_t record =
      content.empty() ? store.AppendItem() : store.AppendItemWithContent(content, ".rtf");
  store.ReadItem(Store::Slot::kCurrent, record);
  (*titles)[store.item(Store::Slot::kCurrent).item_id()] = title;
  return record;
}

// The decoded content stored for the item at record; empty when none.
inline std::string Stored(Store& store, int32_t record) {
  core::storage::ItemRecord r;
  std::string content;
  store.ReadItemInto(&r, record);
  if (r.content_size() > 0) store.ReadContentOf(r, &content, true);
  return content;
}

// An editor on the item at record, loaded as the database window loads it.
inline std::unique_ptr<ui::RichTextEditor> OpenEditor(Store& store, core::platform::Prompter& prompter,
                                               ui::EditorHost* host, int32_t record) {
  store.ReadItem(Store::Slot::kCurrent, record);
  auto form = std::make_unique<ui::RichTextEditor>(store, prompter, host);
  form->resize(600, 400);
  form->loadItem();
  return form;
}

}  // namespace testing_editors

#endif  // QV_TESTS_UI_EDITORS_EDITOR_TEST_DATABASE_H_
