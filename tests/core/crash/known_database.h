// known_database.h
//
// The database every crash sweep starts from, made through the same calls
// a window makes, and the outcome that describes it:
//
//   Alpha            text
//     Alpha child    rich text
//   Beta             text, one attachment
//   Gamma            text
//   (recycle bin)    Deleted, text
//
// Source.qvnb, beside it, is the database the import sweep brings in:
//
//   S1               text
//     S2             text
//   S3               text, one attachment

#ifndef QV_TESTS_CORE_CRASH_KNOWN_DATABASE_H_
#define QV_TESTS_CORE_CRASH_KNOWN_DATABASE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crash/crash_fixture.h"

namespace crash_test {

inline constexpr char kAlphaText[] = "alpha text: the first item of the known database";
inline constexpr char kAlphaChildText[] = "{\\rtf1\\ansi the child of alpha}";
// Long and varied, so that a shorter text encodes to fewer bytes and is
// written in place.
inline constexpr char kBetaText[] =
    "beta text: 7 quick brown foxes jump over 13 lazy dogs; a wizard's job is to vex chumps "
    "quickly in fog; pack my box with five dozen liquor jugs; how vexingly quick daft zebras "
    "jump; sphinx of black quartz, judge my vow; the five boxing wizards jump quickly.";
inline constexpr char kPhotoData[] = "PHOTO-DATA \x01\x02\x03 of beta's attachment";
inline constexpr char kGammaText[] = "gamma text";
inline constexpr char kDeletedText[] = "deleted text, kept in the recycle bin";
inline constexpr char kNotesData[] = "notes attached to gamma";

inline constexpr char kS1Text[] = "first item of the source";
inline constexpr char kS2Text[] = "child of the first item of the source";
inline constexpr char kS3Text[] = "third item of the source";
inline constexpr char kS3Data[] = "attachment of the third source item";

// Item IDs of the known database (the same in every build).
struct KnownIds {
  int32_t alpha = 0, alpha_child = 0, beta = 0, gamma = 0, deleted = 0;
};

inline KnownIds& Ids() {
  static KnownIds ids;
  return ids;
}

inline void WriteSourceFile(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(core::platform::ReplaceFileAtomically(path, bytes).ok()) << path;
}

// Attaches the file at path to node, as "Add Attachment ..." does.
inline void Attach(Window& w, const TreeNode* node, const std::string& path) {
  Store& store = w.session.store();
  ASSERT_TRUE(store.ReadItemRecord(node->offset).has_value());
  core::window::AttachmentList list(store, w.prompter);
  list.Load(node->offset);
  int added = 0;
  ASSERT_EQ(EditResult::kDone, list.Add(node->offset, {path}, &added));
  ASSERT_EQ(1, added);
}

inline TreeNode* AddItem(Window& w, TreeNode* parent, const std::string& title,
                         const std::string& content, const std::string& ext = ".txt") {
  TreeNode* node = nullptr;
  EXPECT_EQ(EditResult::kDone, w.editor->CreateItemWithContent(parent, title, ext, content, &node));
  return node;
}

inline void BuildKnownDatabase(Sandbox& box) {
  ::mkdir(box.Work("src").c_str(), 0700);
  WriteSourceFile(box.Work("src/photo.bin"), kPhotoData);
  WriteSourceFile(box.Work("src/notes.bin"), kNotesData);
  Window w(box.Db(), box.Options());
  ASSERT_TRUE(w.opened) << w.prompter.Told();
  TreeNode* alpha = AddItem(w, nullptr, "Alpha", kAlphaText);
  TreeNode* child = AddItem(w, alpha, "Alpha child", kAlphaChildText, ".rtf");
  TreeNode* beta = AddItem(w, nullptr, "Beta", kBetaText);
  TreeNode* gamma = AddItem(w, nullptr, "Gamma", kGammaText);
  TreeNode* deleted = AddItem(w, nullptr, "Deleted", kDeletedText);
  ASSERT_TRUE(alpha && child && beta && gamma && deleted);
  Attach(w, beta, box.Work("src/photo.bin"));
  Ids() = {alpha->item_id, child->item_id, beta->item_id, gamma->item_id, deleted->item_id};
  ASSERT_EQ(EditResult::kDone, w.editor->Delete(deleted));
  ASSERT_TRUE(w.Close());
}

inline ExpectedItem Item(int32_t id, const std::string& title, const std::string& parent,
                         const std::string& content,
                         const std::vector<std::string>& attachments = {}) {
  ExpectedItem e;
  e.id = id;
  e.lookup_title = title;
  e.state.title = title;
  e.state.parent = parent;
  e.state.content = content;
  e.state.attachments = attachments;
  return e;
}

// The known database as built.
inline Outcome KnownOutcome() {
  const KnownIds& ids = Ids();
  Outcome o = {
      Item(ids.alpha, "Alpha", "", kAlphaText),
      Item(ids.alpha_child, "Alpha child", "Alpha", kAlphaChildText),
      Item(ids.beta, "Beta", "", kBetaText, {kPhotoData}),
      Item(ids.gamma, "Gamma", "", kGammaText),
      Item(ids.deleted, "Deleted", "", kDeletedText),
  };
  o.back().state.in_bin = true;
  return o;
}

// The item of outcome o with the given title.
inline ExpectedItem& In(Outcome& o, const std::string& title) {
  for (ExpectedItem& e : o) {
    if (e.lookup_title == title) return e;
  }
  ADD_FAILURE() << "no item " << title << " in the outcome";
  static ExpectedItem none;
  return none;
}

inline std::string SourceDb(Sandbox& box) { return box.Work("Source.qvnb"); }

inline void BuildSourceDatabase(Sandbox& box) {
  WriteSourceFile(box.Work("src/s3.bin"), kS3Data);
  Window w(SourceDb(box), box.Options());
  ASSERT_TRUE(w.opened) << w.prompter.Told();
  TreeNode* s1 = AddItem(w, nullptr, "S1", kS1Text);
  AddItem(w, s1, "S2", kS2Text);
  TreeNode* s3 = AddItem(w, nullptr, "S3", kS3Text);
  ASSERT_TRUE(s3 != nullptr);
  Attach(w, s3, box.Work("src/s3.bin"));
  ASSERT_TRUE(w.Close());
}

// The source as built; in the source itself the items are looked up by
// title (its item IDs are its own).
inline Outcome SourceOutcome(const std::string& top = "") {
  return {
      Item(0, "S1", top, kS1Text),
      Item(0, "S2", "S1", kS2Text),
      Item(0, "S3", top, kS3Text, {kS3Data}),
  };
}

}  // namespace crash_test

#endif  // QV_TESTS_CORE_CRASH_KNOWN_DATABASE_H_
