// reader_fixture.h
//
// Small databases for the reader tests, written straight through the store
// with their tree embedded (as every database handed to the reader is), and
// fake reader images of the exact image size. Free of any test framework,
// so GoogleTest and Qt Test programs share it: a step that fails is printed
// and makes Finish() return false.

#ifndef QV_TESTS_CORE_READER_READER_FIXTURE_H_
#define QV_TESTS_CORE_READER_READER_FIXTURE_H_

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/database/item_tree.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/reader/exe_database.h"
#include "core/storage/password.h"
#include "core/storage/payload.h"
#include "core/storage/store.h"
#include "core/util/settings_keys.h"

namespace reader_test {

using core::database::ItemTree;
using core::database::TreeNode;
using core::storage::ItemRecord;
using core::storage::Store;

// Builds one database file; Finish() embeds the tree and closes it.
class DatabaseBuilder {
 public:
  explicit DatabaseBuilder(const std::string& path) {
    Check(store_.Create(path, Store::Mode::kCreate), "create");
    Check(core::database::CreateFixedTop(store_, &tree_, 2, 12), "fixed top");
  }

  TreeNode* Add(TreeNode* parent, const std::string& title, const std::string& content = "",
                const std::string& ext = ".rtf") {
    ItemRecord r;
    Check(content.empty() ? store_.AppendItem(&r) : store_.AppendItemWithContent(content, ext, &r),
          "append");
    const int32_t at = r.own_offset();
    if (content.empty()) Change(at, [&](ItemRecord& record) { record.set_extension(ext); });
    return tree_.Add(parent, title, at, Record(at).item_id());
  }

  void SetNote(const TreeNode* node, const std::string& note) {
    ItemRecord r = Record(node->offset);
    Check(store_.WriteBrief(&r, note), "note");
  }

  void SetItemPassword(const TreeNode* node, const std::string& password) {
    ItemRecord r = Record(node->offset);
    Check(core::storage::ApplyItemPassword(store_, &r, password, core::util::kDefaultPasswordKey),
          "item password");
  }

  void SetDatabasePassword(const std::string& password) {
    Check(core::storage::ApplyDatabasePassword(store_, password,
                                               core::util::kDefaultPasswordKey),
          "database password");
  }

  void SetRelated(const TreeNode* node, const std::vector<const TreeNode*>& related) {
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
    for (const TreeNode* r : related) {
      ids.push_back(r->item_id);
      titles.push_back(r->title);
    }
    int32_t io, is, to, ts;
    Check(store_.AppendEncoded(core::storage::Int32ListToBytes(ids), &io, &is), "related");
    Check(store_.AppendEncoded(core::storage::StringListToBytes(titles), &to, &ts), "related");
    Change(node->offset, [&](ItemRecord& r) {
      r.set_related_ids(io, is);
      r.set_related_tree(to, ts);
    });
  }

  struct Attachment {
    std::string name, ext, data;
  };
  void SetAttachments(const TreeNode* node, const std::vector<Attachment>& attachments) {
    std::vector<int32_t> list;
    std::vector<std::string> names;
    for (const Attachment& a : attachments) {
      core::storage::AttachmentRecord record;
      int32_t at = 0;
      Check(store_.AppendAttachment(&record, &at), "attachment");
      int32_t o, s;
      Check(store_.AppendEncoded(a.data, &o, &s), "attachment data");
      record.set_extension(a.ext);
      record.set_data(o, s);
      Check(store_.WriteAttachment(&record, at), "attachment");
      list.push_back(at);
      names.push_back(a.name);
    }
    int32_t lo, ls, no, ns;
    Check(store_.AppendEncoded(core::storage::Int32ListToBytes(list), &lo, &ls), "attachment list");
    Check(store_.AppendEncoded(core::storage::StringListToBytes(names), &no, &ns),
          "attachment names");
    Change(node->offset, [&](ItemRecord& r) {
      r.set_list(lo, ls);
      r.set_names(no, static_cast<uint16_t>(ns));
      r.set_attachment_count(static_cast<uint16_t>(list.size()));
    });
  }

  // A custom category listing members by record offset (extra offsets may
  // name records no node has).
  TreeNode* AddCategory(const std::string& title, const std::vector<int32_t>& members) {
    TreeNode* category = Add(tree_.CategoriesRoot(), title, "", ".lbmgr");
    int32_t co, cs;
    Check(store_.AppendEncoded(core::storage::Int32ListToBytes(members), &co, &cs), "members");
    Change(category->offset, [&](ItemRecord& r) {
      r.set_category(true);
      r.set_content(co, cs);
    });
    return category;
  }

  Store& store() { return store_; }
  ItemTree& tree() { return tree_; }

  // Embeds the tree and closes the file; false when any step failed.
  bool Finish() {
    Check(core::database::EmbedTree(store_, tree_), "embed tree");
    Check(store_.CloseFile(), "close");
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  ItemRecord Record(int32_t offset) {
    const std::optional<ItemRecord> r = store_.ReadItemRecord(offset);
    if (!r) Check(core::Status::NotFound("no record at its offset"), "read record");
    return r.value_or(ItemRecord());
  }
  template <typename Fn>
  void Change(int32_t offset, Fn fn) {
    ItemRecord r = Record(offset);
    fn(r);
    Check(store_.WriteItem(&r), "write record");
  }
  bool Check(const core::Status& status, const char* step) {
    if (!status.ok()) {
      std::fprintf(stderr, "database builder: %s failed: %s\n", step, status.ToString().c_str());
      ok_ = false;
    }
    return status.ok();
  }

  bool ok_ = true;
  Store store_;
  ItemTree tree_;
};

// A file of exactly the reader image size, filled with a pattern that
// tells images apart.
inline std::string FakeImage(char seed) {
  std::string image(static_cast<size_t>(core::reader::kReaderImageSize), '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(seed + i * 7);
  return image;
}

inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  core::platform::ReadWholeFile(path, &bytes);
  return bytes;
}

inline bool WriteAll(const std::string& path, const std::string& bytes) {
  return core::platform::ReplaceFileAtomically(path, bytes).ok();
}

// The titles of a tree in depth-first order, each indented by its level.
inline std::vector<std::string> Outline(const ItemTree& tree) {
  std::vector<std::string> out;
  tree.ForEach([&](TreeNode* n) {
    out.push_back(std::string(static_cast<size_t>(n->Level()), '\t') + n->title);
    return true;
  });
  return out;
}

}  // namespace reader_test

#endif  // QV_TESTS_CORE_READER_READER_FIXTURE_H_
