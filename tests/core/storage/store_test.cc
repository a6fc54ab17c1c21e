// Tests of the store: the file layout it writes, the reuse rules of content
// writes, copying between stores, and damaged or held files.

#include "core/storage/store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <random>

#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/coding.h"
#include "core/storage/payload.h"
#include "core/storage/read_window.h"
#include "support/temp_dir.h"

namespace core::storage {
namespace {

// Builds n pseudo-random bytes from a fixed seed, so the same n and seed always give the same
// string and a test can rebuild expected content. Random bytes leave the block codec little to
// shrink, and the size tests below rely on the encoded size growing byte for byte with n.
std::string Incompressible(size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

size_t EncodedSize(std::string_view payload) {
  std::string block;
  EXPECT_TRUE(EncodeBlock(payload, &block));
  return block.size();
}

class StoreTest : public ::testing::Test {
 protected:
  // Every test starts from a freshly created file that store_ holds open; a failed ASSERT here
  // skips the test body.
  void SetUp() override { ASSERT_TRUE(store_.Create(path_, Store::Mode::kCreate).ok()); }

  // Reads the bytes on disk at path_ independently of store_; the result of ReadWholeFile is not
  // checked.
  std::string FileBytes() {
    std::string bytes;
    platform::ReadWholeFile(path_, &bytes);
    return bytes;
  }
  // Returns the item's own record offset, which is the handle Read and the write calls take. When
  // the append fails, the offset of a default record comes back.
  int32_t AddItem(std::string_view content) {
    ItemRecord r;
    EXPECT_TRUE(store_.AppendItemWithContent(content, ".txt", &r).ok());
    return r.own_offset();
  }
  int32_t AddEmptyItem() {
    ItemRecord r;
    EXPECT_TRUE(store_.AppendItem(&r).ok());
    return r.own_offset();
  }
  // The record at offset; all zero (and a failed expectation) when it
  // cannot be read.
  ItemRecord Read(int64_t offset) {
    const std::optional<ItemRecord> r = store_.ReadItemRecord(offset);
    EXPECT_TRUE(r.has_value()) << offset;
    return r.value_or(ItemRecord());
  }
  // at starts at -1, so a call that never sets it returns -1.
  int32_t Allocate(int32_t size) {
    int32_t at = -1;
    EXPECT_TRUE(store_.Allocate(size, &at).ok());
    return at;
  }
  // Forces a close and a fresh open, so the checks that follow can only see what actually reached
  // the file.
  void Reopen() {
    ASSERT_TRUE(store_.CloseFile().ok());
    ASSERT_TRUE(store_.OpenFile(path_).ok());
  }

  // Declaration order matters: dir_ must exist before path_ is built from it, and since members
  // are destroyed in reverse order, store_ closes before the temporary folder goes away.
  testing_support::TempDir dir_;
  std::string path_ = dir_.File("test.qvnb");
  Store store_;
};

TEST_F(StoreTest, NewFileIsExactlyAHeaderWithItsFixedValues) {
  ASSERT_TRUE(store_.CloseFile().ok());
  const std::string bytes = FileBytes();
  // A new file is the header and nothing else; later tests use the same 544 as the size of an
  // untouched file.
  ASSERT_EQ(544u, bytes.size());
  // Reads the 32-bit field at a byte offset as signed, so fields holding -1 compare directly.
  auto i32 = [&](size_t at) { return static_cast<int32_t>(DecodeFixed32(&bytes[at])); };
  // Bytes 0 to 0x48 hold eighteen 32-bit fields, all zero.
  for (size_t at = 0; at < 0x48; at += 4) EXPECT_EQ(0, i32(at)) << at;
  EXPECT_EQ(0, i32(0x58)) << "item ID counter";
  EXPECT_EQ(6, bytes[0x5C]) << "format version";
  // From 0x60 to 0x21C there are (540 - 96) / 4 = 111 fields, each -1.
  for (size_t at = 0x060; at < 0x21C; at += 4) EXPECT_EQ(-1, i32(at)) << at;
  // The last field runs from 540 to 544, the end of the header.
  EXPECT_EQ(0, i32(0x21C));
  const double created = DecodeDouble(&bytes[0x48]);
  EXPECT_GT(created, 40000.0);  // after the year 2009
  // Both stored dates are equal in a file that was just created.
  EXPECT_DOUBLE_EQ(created, DecodeDouble(&bytes[0x50]));
}

TEST_F(StoreTest, ItemsSurviveCloseAndReopen) {
  const int32_t a = AddItem("first item");
  const int32_t b = AddItem(Incompressible(3000));
  // The brief is written onto a record read back from the file, so after the reopen it shows that
  // the brief and its reference both persisted.
  ItemRecord with_brief = Read(b);
  ASSERT_TRUE(store_.WriteBrief(&with_brief, "a note").ok());
  Reopen();
  const ItemRecord first = Read(a);
  EXPECT_TRUE(CreatedDateValid(first));
  EXPECT_EQ(1, first.item_id());
  EXPECT_EQ(a, first.own_offset());
  EXPECT_EQ(".txt", first.extension());
  std::string content;
  ASSERT_TRUE(store_.ReadContent(first, &content, true));
  EXPECT_EQ("first item", content);
  const ItemRecord r = Read(b);
  ASSERT_TRUE(store_.ReadContent(r, &content, true));
  EXPECT_EQ(Incompressible(3000), content);
  EXPECT_EQ("a note", store_.ReadText(r.brief_offset(), r.brief_size()));
  // The counter holds the last ID handed out: 2 after two items.
  EXPECT_EQ(2, store_.header().item_id_counter());
}

TEST_F(StoreTest, ItemIdCounterReachesTheFileWithoutAnExplicitHeaderWrite) {
  AddEmptyItem();
  AddEmptyItem();
  Reopen();  // closing writes the changed header image
  EXPECT_EQ(2, store_.header().item_id_counter());
  // The next ID is counter + 1, and the third item gets exactly that.
  EXPECT_EQ(3, store_.header().item_id_counter() + 1);
  const int32_t third = AddEmptyItem();
  EXPECT_EQ(3, Read(third).item_id());
}

TEST_F(StoreTest, ContentReusesItsPlaceUnlessItGrows) {
  const std::string original = Incompressible(400, 1);
  const int32_t rec = AddItem(original);
  ItemRecord r = Read(rec);
  // Kept so that each following write can be compared with the block's first place.
  const int32_t first_offset = r.content_offset();

  // Same encoded size: in place.
  ASSERT_TRUE(store_.WriteContent(&r, Incompressible(400, 2)).ok());
  EXPECT_EQ(first_offset, r.content_offset());
  // Smaller: in place, with the smaller size stored.
  ASSERT_TRUE(store_.WriteContent(&r, "small").ok());
  EXPECT_EQ(first_offset, r.content_offset());
  EXPECT_EQ(static_cast<int32_t>(EncodedSize("small")), r.content_size());

  // One byte larger than what is stored: appended at the end.
  ASSERT_TRUE(store_.WriteContent(&r, Incompressible(400, 3)).ok());
  // The encoded size of the 400-byte content just written in place.
  const int32_t stored = r.content_size();
  // Pins the next payload at exactly one byte more than what is stored, the smallest growth that
  // must move the block.
  ASSERT_EQ(EncodedSize(Incompressible(401, 4)), static_cast<size_t>(stored) + 1);
  // An appended block must start where the file currently ends.
  const int64_t end = store_.FileSize();
  ASSERT_TRUE(store_.WriteContent(&r, Incompressible(401, 4)).ok());
  EXPECT_EQ(end, r.content_offset());
  // The file grows by the new block alone (stored + 1 bytes), and the old place is not reused.
  EXPECT_EQ(end + stored + 1, store_.FileSize());

  // Empty content clears the reference and adds nothing to the file.
  const int64_t before_empty = store_.FileSize();
  ASSERT_TRUE(store_.WriteContent(&r, "").ok());
  EXPECT_EQ(0, r.content_offset());
  EXPECT_EQ(0, r.content_size());
  EXPECT_EQ(before_empty, store_.FileSize());

  Reopen();
  // The cleared reference reached the file.
  EXPECT_EQ(0, Read(rec).content_size());
}

TEST_F(StoreTest, BufferContentIsReusedOnlyAtTheSameEncodedSize) {
  const int32_t rec = AddItem(Incompressible(300, 1));
  ItemRecord buffer = Read(rec);
  const int32_t offset = buffer.content_offset();
  // Same length of random bytes gives the same encoded size, so the block stays in place.
  ASSERT_TRUE(store_.SaveContent(&buffer, Incompressible(300, 2)).ok());
  EXPECT_EQ(offset, buffer.content_offset());
  const int64_t end = store_.FileSize();
  // Unlike WriteContent, SaveContent does not reuse a place for a smaller block: 299 bytes encode
  // one byte smaller and are appended.
  ASSERT_TRUE(store_.SaveContent(&buffer, Incompressible(299, 3)).ok());
  EXPECT_EQ(end, buffer.content_offset()) << "one byte smaller appends";
  std::string back;
  ASSERT_TRUE(store_.ReadContent(buffer, &back, true));
  EXPECT_EQ(Incompressible(299, 3), back);
}

TEST_F(StoreTest, RecordsWithInvalidDatesAreNotWritten) {
  const int32_t rec = AddEmptyItem();
  ItemRecord buffer = Read(rec);
  // NaN, both infinities, 2^32 and -5e9 are all refused as corruption.
  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 4294967296.0, -5e9}) {
    buffer.set_created(bad);
    const Status s = store_.WriteItem(&buffer);
    EXPECT_TRUE(s.IsCorruption()) << bad << ": " << s.ToString();
    // A refused write leaves the bad date in the buffer rather than changing it.
    EXPECT_FALSE(CreatedDateValid(buffer)) << bad;
  }
  // 4294967295 is accepted while 4294967296 is refused above, which fixes the upper edge; 0 and -1
  // also pass.
  for (double good : {0.0, -1.0, 4294967295.0}) {
    buffer.set_created(good);
    EXPECT_TRUE(store_.WriteItem(&buffer).ok()) << good;
  }
  // Saving a buffer with a damaged date repairs it in its own place.
  buffer.set_created(std::nan(""));
  // Unlike WriteItem, SaveItem replaces the damaged date and writes at own_offset. The test checks
  // only that the result is finite and valid, not what value it holds.
  ASSERT_TRUE(store_.SaveItem(&buffer).ok());
  EXPECT_EQ(rec, buffer.own_offset());
  const ItemRecord reread = Read(rec);
  EXPECT_TRUE(std::isfinite(reread.created()));
  EXPECT_TRUE(CreatedDateValid(reread));
}

TEST_F(StoreTest, ARecordIsNeverWrittenOverTheHeader) {
  ItemRecord record = Store::NewItemRecord();
  // Offset 100 lies inside the 544-byte header.
  record.set_own_offset(100);
  EXPECT_TRUE(store_.WriteItem(&record).IsRefused());
  ItemRecord buffer = Store::NewItemRecord();
  // Offset 8 is also inside the header; a date that SaveItem would otherwise repair does not get
  // past that check.
  buffer.set_own_offset(8);
  buffer.set_created(std::nan(""));
  EXPECT_TRUE(store_.SaveItem(&buffer).IsRefused());
  ASSERT_TRUE(store_.CloseFile().ok());
  Store reopened;
  ASSERT_TRUE(reopened.Create(path_, Store::Mode::kOpen).ok());
  // A separate opener still finds version 6, so no header byte was overwritten.
  EXPECT_EQ(6, reopened.header().version());
}

TEST_F(StoreTest, AllocateTakesTheBestFittingFreeEntry) {
  // 40000 incompressible bytes put the end of the file beyond every free entry used below, the
  // highest being 30000 + 300.
  AddItem(Incompressible(40000));  // the entries below lie inside the file
  // Accepting every area leaves fit alone to decide.
  store_.set_free_area_validator([](int32_t, int32_t) { return true; });
  Header& h = store_.header();
  const int32_t big = 1000, size = 200;
  // Entry 3 has 321 bytes at 5000, entry 7 has 320 at 9000, and entry 9 has 1000 at 12000.
  h.set_free(3, 5000, size + 121);
  h.set_free(7, 9000, size + 120);
  h.set_free(9, 12000, big);
  // Smallest fitting entry is number 7; its remainder of 120 empties it.
  EXPECT_EQ(9000, Allocate(size));
  EXPECT_EQ(-1, h.free_offset(7));
  EXPECT_EQ(-1, h.free_size(7));
  // Next best is number 3, whose remainder of 121 is kept.
  EXPECT_EQ(5000, Allocate(size));
  // What is left of the entry starts right after the 200 bytes handed out.
  EXPECT_EQ(5000 + size, h.free_offset(3));
  EXPECT_EQ(121, h.free_size(3));
  // Nothing fits: the end of the file.
  EXPECT_EQ(store_.FileSize(), Allocate(5000));
  // Equal sizes: the lower index wins.
  h.set_free(1, 20000, 300);
  h.set_free(2, 30000, 300);
  // 300 fits both entries exactly.
  EXPECT_EQ(20000, Allocate(300));
}

// A free entry over an item's content used to be handed out, and the next
// write destroyed the item. The store cannot know what is referenced: it
// uses an entry only when it lies in the file and a validator accepts it.
TEST_F(StoreTest, NeverAllocatesOverReferencedData) {
  const std::string content = Incompressible(2000);
  const int32_t rec = AddItem(content);
  const ItemRecord r = Read(rec);
  const int32_t live = r.content_offset();
  const int64_t end = store_.FileSize();
  Header& h = store_.header();
  // This entry lies inside the file but covers the item's live content.
  h.set_free(0, live, 1500);                                  // over the content
  h.set_free(1, static_cast<int32_t>(end) + 100, 5000);       // beyond the end
  // INT32_MAX - 10 + 1000 does not fit in int32, so the end of this area must not be taken from a
  // wrapped sum.
  h.set_free(2, std::numeric_limits<int32_t>::max() - 10, 1000);  // offset + size overflows
  // No validator: the free table is never used.
  EXPECT_EQ(end, Allocate(100));
  // A validator that refuses the entry over live data.
  store_.set_free_area_validator(
      [&](int32_t offset, int32_t size) { return offset + size <= live || offset >= end; });
  EXPECT_EQ(end, Allocate(100));
  // Entries outside the file are never asked about, whatever the validator says.
  store_.set_free_area_validator([](int32_t, int32_t) { return true; });
  // Entry 0 is emptied, which leaves only the two entries outside the file in front of an
  // all-accepting validator.
  h.set_free(0, -1, -1);
  EXPECT_EQ(end, Allocate(100));
  // Entries that are skipped are not cleared.
  for (int i = 1; i <= 2; ++i) EXPECT_NE(-1, h.free_offset(i)) << "left as found";
  std::string back;
  ASSERT_TRUE(store_.ReadContent(r, &back, true));
  // The content is intact after all three allocations.
  EXPECT_EQ(content, back);
}

// The counter is the last ID handed out: at the int32 maximum (or negative,
// from damage) no further ID exists and appending fails instead of wrapping.
TEST_F(StoreTest, ItemIdCounterNeverWraps) {
  // One below the maximum, so the next append hands out INT32_MAX.
  store_.header().set_item_id_counter(std::numeric_limits<int32_t>::max() - 1);
  const int32_t last = AddEmptyItem();
  // 0 would be the offset of the default record, meaning the append failed.
  ASSERT_NE(0, last);
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), Read(last).item_id());
  const int64_t size = store_.FileSize();
  ItemRecord buffer;
  EXPECT_TRUE(store_.AppendItem(&buffer).IsRefused());
  EXPECT_TRUE(store_.AppendItemWithContent("text", ".txt", &buffer).IsRefused());
  EXPECT_EQ(size, store_.FileSize()) << "nothing appended";
  // The refused appends did not change the counter.
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), store_.header().item_id_counter());

  Store target;
  ASSERT_TRUE(target.Create(dir_.File("target.qvnb"), Store::Mode::kCreate).ok());
  const ItemRecord source = Read(last);
  // A negative counter, as damage would leave it, has no next ID either.
  target.header().set_item_id_counter(-5);
  ItemRecord copy;
  EXPECT_TRUE(target.CopyItemFrom(store_, source, true, &copy).IsRefused());
  // The refused copy wrote nothing, so the target is still only its header.
  EXPECT_EQ(544, target.FileSize());
  EXPECT_TRUE(target.CopyItemFrom(store_, source, false, &copy).ok())
      << "a copy keeping its ID needs none";
}

TEST_F(StoreTest, BriefsTooLargeForTheSizeFieldAreRefused) {
  const int32_t rec = AddItem("x");
  ItemRecord r = Read(rec);
  ASSERT_TRUE(store_.WriteBrief(&r, "kept").ok());
  // 70000 incompressible bytes encode to more than the brief's size field can hold.
  EXPECT_TRUE(store_.WriteBrief(&r, Incompressible(70000)).IsRefused());
  // After the refusal the record in memory still points at the old brief.
  EXPECT_EQ("kept", store_.ReadText(r.brief_offset(), r.brief_size()));
  const ItemRecord stored = Read(rec);
  // The record in the file does as well.
  EXPECT_EQ("kept", store_.ReadText(stored.brief_offset(), stored.brief_size()));
}

TEST_F(StoreTest, ASecondOpenerIsRefusedWhileTheFileIsHeld) {
  Store second;
  // store_ still holds path_ from SetUp.
  const Status held = second.Create(path_, Store::Mode::kOpen);
  EXPECT_FALSE(held.ok());
  EXPECT_EQ(path_, held.path());
  EXPECT_EQ(Store::OpenError::kLocked, second.open_error());
  // Refused in create mode too, so a held file is never truncated.
  EXPECT_FALSE(second.Create(path_, Store::Mode::kCreate).ok()) << "never truncates a held file";
  // Still 544 bytes, which shows the refused create did not truncate the file.
  EXPECT_EQ(544, store_.FileSize());
  EXPECT_TRUE(platform::FileLocked(path_));
  ASSERT_TRUE(store_.CloseFile().ok());
  EXPECT_FALSE(platform::FileLocked(path_));
  // Once the lock is released, the same Store object can open the file.
  EXPECT_TRUE(second.Create(path_, Store::Mode::kOpen).ok());
}

TEST_F(StoreTest, DamagedReferencesReadAsFailuresNotCrashes) {
  const int32_t rec = AddItem("content");
  std::string out;
  // A block that starts 4 bytes before the end but asks for 100 overruns the file.
  EXPECT_FALSE(store_.ReadBlock(store_.FileSize() - 4, 100, true, &out));
  // A size of INT32_MAX must not make the end computation wrap.
  EXPECT_FALSE(store_.ReadBlock(600, INT32_MAX, false, &out));
  EXPECT_FALSE(store_.ReadBlock(-5, 10, false, &out));
  // None of the failed reads left bytes in out.
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(store_.ReadItemRecord(store_.FileSize() - 10).has_value());
  // Offset 0 is the header, never a record.
  EXPECT_FALSE(store_.ReadItemRecord(0).has_value());
  EXPECT_FALSE(store_.ReadAttachmentRecord(store_.FileSize() - 10).has_value());
  EXPECT_EQ("", store_.ReadText(rec, 120)) << "a record is not a text block";

  // A file shorter than a header opens but is not a database.
  ASSERT_TRUE(store_.CloseFile().ok());
  // Five bytes, far short of the 544-byte header.
  std::ofstream(path_, std::ios::trunc) << "short";
  Store short_store;
  EXPECT_TRUE(short_store.Create(path_, Store::Mode::kOpen).IsCorruption());
  EXPECT_TRUE(short_store.is_open());
  // The Store counts as open but with an incomplete header, and that state is what keeps the close
  // below from writing one.
  EXPECT_FALSE(short_store.header_complete());
  EXPECT_TRUE(short_store.CloseFile().ok());
  std::string bytes;
  platform::ReadWholeFile(path_, &bytes);
  EXPECT_EQ("short", bytes) << "closing must not write a header into it";
}

TEST_F(StoreTest, TreeBlocksAreRewrittenInPlaceOnlyAtTheSameSize) {
  const std::string offsets = Int32ListToBytes({600, 720});
  const std::string text = "A\r\n\tB\r\n";
  const std::string ids = Int32ListToBytes({0, 1});
  // Set first so the test can see that writing the tree clears it.
  store_.set_tree_changed(true);
  ASSERT_TRUE(store_.WriteTreeBlocks(offsets, &text, &ids).ok());
  EXPECT_FALSE(store_.tree_changed());
  const int32_t first = store_.header().block_offset(Header::kTreeOffsets);
  ASSERT_TRUE(store_.WriteTreeBlocks(offsets, &text, &ids).ok());
  // An identical rewrite keeps the block of offsets in its place.
  EXPECT_EQ(first, store_.header().block_offset(Header::kTreeOffsets));
  const std::string longer = text + "C\r\n";
  // Three bytes longer text; passing nullptr for the IDs leaves the IDs block as it was, which the
  // check after reopening confirms.
  ASSERT_TRUE(store_.WriteTreeBlocks(offsets, &longer, nullptr).ok());
  Reopen();
  std::string o, t, i;
  ASSERT_TRUE(store_.ReadTreeBlocks(&o, &t, &i));
  EXPECT_EQ(offsets, o);
  EXPECT_EQ(longer, t);
  EXPECT_EQ(ids, i);
}

TEST_F(StoreTest, StoredPathAndCopies) {
  // Writes path_ into the file and records its offset and size in the header.
  ASSERT_TRUE(store_.StoreOwnPath().ok());
  const Header& h = store_.header();
  EXPECT_EQ(path_, store_.ReadText(h.stored_path_offset(), h.stored_path_size()));
  AddItem("copied");
  const std::string copy = dir_.File("copy.qvnb");
  // The copy is taken while the store stays open, and it matches the file byte for byte.
  ASSERT_TRUE(store_.SaveCopyAs(copy).ok());
  EXPECT_TRUE(store_.is_open());
  std::string copied;
  platform::ReadWholeFile(copy, &copied);
  EXPECT_EQ(FileBytes(), copied);
}

class StoreCopyTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(target_.Create(dir_.File("target.qvnb"), Store::Mode::kCreate).ok());
    ItemRecord first;
    // So the target's counter differs from the source's.
    ASSERT_TRUE(target_.AppendItem(&first).ok());
  }
  // Builds a source item with every kind of block.
  int32_t RichItem() {
    const int32_t rec = AddItem("the content");
    ItemRecord r = Read(rec);
    EXPECT_TRUE(store_.WriteBrief(&r, "the brief").ok());
    int32_t o, s;
    // Related IDs 7 and 8, stored as an encoded int32 list.
    EXPECT_TRUE(store_.AppendEncoded(Int32ListToBytes({7, 8}), &o, &s).ok());
    r.set_related_ids(o, s);
    EXPECT_TRUE(store_.AppendEncoded("Seven\r\nEight\r\n", &o, &s).ok());
    r.set_related_tree(o, s);
    // One attachment with data.
    AttachmentRecord a;
    int32_t att = 0;
    // att receives the attachment record's offset; the record is written again once its extension
    // and data are set.
    EXPECT_TRUE(store_.AppendAttachment(&a, &att).ok());
    a.set_extension(".bin");
    EXPECT_TRUE(store_.AppendEncoded("attached bytes", &o, &s).ok());
    a.set_data(o, s);
    EXPECT_TRUE(store_.WriteAttachment(&a, att).ok());
    // The item's list holds the offsets of its attachment records.
    EXPECT_TRUE(store_.AppendEncoded(Int32ListToBytes({att}), &o, &s).ok());
    r.set_list(o, s);
    EXPECT_TRUE(store_.AppendEncoded("file.bin\r\n", &o, &s).ok());
    // The names size is narrowed to 16 bits.
    r.set_names(o, static_cast<uint16_t>(s));
    r.set_attachment_count(1);
    // The setters change only the record in memory; this write stores them.
    EXPECT_TRUE(store_.WriteItem(&r).ok());
    return rec;
  }
  // Copies the item at rec of the source into the target; the copy's record.
  ItemRecord Copy(int32_t rec, bool as_new) {
    ItemRecord copy;
    // The source record is read fresh from store_; a failed copy fails the test and returns a
    // default record.
    EXPECT_TRUE(target_.CopyItemFrom(store_, Read(rec), as_new, &copy).ok());
    return copy;
  }
  ItemRecord ReadTarget(int32_t offset) {
    return target_.ReadItemRecord(offset).value_or(ItemRecord());
  }

  Store target_;
};

TEST_F(StoreCopyTest, CopyAsNewGetsTheNextIdAndDropsRelatedItems) {
  const int32_t rec = RichItem();
  const int32_t copied = Copy(rec, true).own_offset();
  ASSERT_GT(copied, 0);
  const ItemRecord r = ReadTarget(copied);
  // The target's counter was 1, so the copy gets ID 2.
  EXPECT_EQ(2, r.item_id());
  // A copy made as new has its related IDs and related tree cleared to offset 0.
  EXPECT_EQ(0, r.related_ids_offset());
  EXPECT_EQ(0, r.related_tree_offset());
  std::string content;
  ASSERT_TRUE(target_.ReadContent(r, &content, true));
  EXPECT_EQ("the content", content);
  EXPECT_EQ("the brief", target_.ReadText(r.brief_offset(), r.brief_size()));
  std::string list;
  ASSERT_TRUE(target_.ReadBlock(r.list_offset(), r.list_size(), true, &list));
  auto atts = BytesToInt32List(list);
  ASSERT_EQ(1u, atts.size());
  // The list in the target holds target offsets, so the attachment record is read from target_.
  const std::optional<AttachmentRecord> read = target_.ReadAttachmentRecord(atts[0]);
  ASSERT_TRUE(read.has_value());
  const AttachmentRecord& a = *read;
  EXPECT_EQ(".bin", a.extension());
  EXPECT_EQ("attached bytes", target_.ReadText(a.data_offset(), a.data_size()));
  EXPECT_EQ("file.bin\r\n", target_.ReadText(r.names_offset(), r.names_size()));
}

TEST_F(StoreCopyTest, CopyKeepingIdentityKeepsIdAndRelatedItems) {
  const int32_t rec = RichItem();
  const int32_t source_id = Read(rec).item_id();
  const int32_t copied = Copy(rec, false).own_offset();
  const ItemRecord r = ReadTarget(copied);
  EXPECT_EQ(source_id, r.item_id());
  // The related-ID bytes arrive unchanged.
  EXPECT_EQ(Int32ListToBytes({7, 8}), target_.ReadText(r.related_ids_offset(), r.related_ids_size()));
  EXPECT_EQ(copied, r.own_offset());
}

TEST_F(StoreCopyTest, TheRecycleBinIsCopiedWithoutContentOrList) {
  // The bin's content is the encoded offset list {600}.
  const int32_t bin = AddItem(Int32ListToBytes({600}));
  ItemRecord record = Read(bin);
  int32_t o, s;
  ASSERT_TRUE(store_.AppendEncoded("Deleted\r\n", &o, &s).ok());
  record.set_list(o, s);
  record.set_recycle_bin(true);
  ASSERT_TRUE(store_.WriteItem(&record).ok());
  const int32_t copied = Copy(bin, false).own_offset();
  const ItemRecord r = ReadTarget(copied);
  EXPECT_TRUE(r.is_recycle_bin());
  EXPECT_EQ(0, r.content_size());
  EXPECT_EQ(0, r.list_offset());
  // Both the content and the list are left out of the copy.
  EXPECT_EQ(0, r.list_size());
}

TEST_F(StoreCopyTest, AnUnreadableSourceBlockIsDroppedNotPointedAtOtherBytes) {
  const int32_t rec = AddItem("x");
  ItemRecord source = Read(rec);
  // The brief reference now points 1000 bytes past the source's end.
  source.set_brief(static_cast<int32_t>(store_.FileSize()) + 1000, 50);
  const int losses = target_.copy_losses();
  ItemRecord copy;
  // Source damage is no failure of the copy: the block is left out and counted.
  ASSERT_TRUE(target_.CopyItemFrom(store_, source, true, &copy).ok());
  // Exactly one lost block is counted.
  EXPECT_EQ(losses + 1, target_.copy_losses());
  const ItemRecord r = ReadTarget(copy.own_offset());
  // The reference is cleared to 0 rather than left pointing at unrelated bytes in the target.
  EXPECT_EQ(0, r.brief_offset());
  EXPECT_EQ(0, r.brief_size());
}


// A walk through a small window gives the same records and blocks as the
// store: inside the window, across its edge, larger than it, and past the
// end of the file.
TEST_F(StoreTest, ReadWindowReadsWhatTheStoreReads) {
  std::vector<int32_t> offsets;
  // A fixed seed keeps the file layout the same on every run.
  std::mt19937 gen(3);
  for (int i = 0; i < 60; ++i) {
    std::string content(gen() % 3000, 'x');
    for (char& c : content) c = static_cast<char>(gen());
    // Every tenth item (i % 10 == 9) is empty, which puts six records without content into the
    // walk.
    offsets.push_back(i % 10 == 9 ? AddEmptyItem() : AddItem(content));
  }
  offsets.push_back(AddItem(std::string(9000, 'y')));  // more than half the window
  // A window of 4096 bytes over the store.
  ReadWindow window(store_, 4096);
  // The second round walks the offsets in reverse, so the window also has to move backwards.
  for (int round = 0; round < 2; ++round) {
    for (int32_t offset : offsets) {
      const auto expected = store_.ReadItemRecord(offset);
      const auto got = window.ReadItemRecord(offset);
      ASSERT_TRUE(got.has_value());
      EXPECT_TRUE(*expected == *got) << offset;
      std::string a, b;
      const bool read = store_.ReadContent(*expected, &a, false);
      // Store and window must agree on success as well as on the bytes, including for the empty
      // items.
      EXPECT_EQ(read, window.ReadBlock(expected->content_offset(), expected->content_size(), &b));
      EXPECT_EQ(a, b);
    }
    std::reverse(offsets.begin(), offsets.end());
  }
  std::string block;
  EXPECT_FALSE(window.ReadItemRecord(store_.FileSize() - 10).has_value());
  EXPECT_FALSE(window.ReadBlock(store_.FileSize() - 4, 8, &block));
  // A negative offset fails in the window as it does in the store.
  EXPECT_FALSE(window.ReadBlock(-1, 8, &block));
  EXPECT_FALSE(window.ReadItemRecord(0).has_value());
}

}  // namespace
}  // namespace core::storage
