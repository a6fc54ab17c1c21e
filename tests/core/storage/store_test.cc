// Tests of the store: the file layout it writes, the reuse rules of content
// writes, copying between stores, and damaged or held files.

#include "core/storage/store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/coding.h"
#include "core/storage/payload.h"
#include "support/temp_dir.h"

namespace core::storage {
namespace {

using Slot = Store::Slot;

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
  void SetUp() override { ASSERT_TRUE(store_.Create(path_, Store::Mode::kCreate)); }

  std::string FileBytes() {
    std::string bytes;
    platform::ReadWholeFile(path_, &bytes);
    return bytes;
  }
  int32_t AddItem(std::string_view content) {
    return store_.AppendItemWithContent(content, ".txt");
  }
  void Reopen() {
    store_.CloseFile();
    ASSERT_TRUE(store_.OpenFile(path_));
  }

  testing_support::TempDir dir_;
  std::string path_ = dir_.File("test.qvnb");
  Store store_;
};

TEST_F(StoreTest, NewFileIsExactlyAHeaderWithItsFixedValues) {
  store_.CloseFile();
  const std::string bytes = FileBytes();
  ASSERT_EQ(544u, bytes.size());
  auto i32 = [&](size_t at) { return static_cast<int32_t>(DecodeFixed32(&bytes[at])); };
  for (size_t at = 0; at < 0x48; at += 4) EXPECT_EQ(0, i32(at)) << at;
  EXPECT_EQ(0, i32(0x58)) << "item ID counter";
  EXPECT_EQ(6, bytes[0x5C]) << "format version";
  for (size_t at = 0x060; at < 0x21C; at += 4) EXPECT_EQ(-1, i32(at)) << at;
  EXPECT_EQ(0, i32(0x21C));
  const double created = DecodeDouble(&bytes[0x48]);
  EXPECT_GT(created, 40000.0);  // after the year 2009
  EXPECT_DOUBLE_EQ(created, DecodeDouble(&bytes[0x50]));
}

TEST_F(StoreTest, ItemsSurviveCloseAndReopen) {
  const int32_t a = AddItem("first item");
  const int32_t b = AddItem(Incompressible(3000));
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, b));
  ASSERT_TRUE(store_.WriteBrief("a note"));
  Reopen();
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, a));
  EXPECT_EQ(1, store_.item(Slot::kCurrent).item_id());
  EXPECT_EQ(a, store_.item(Slot::kCurrent).own_offset());
  EXPECT_EQ(".txt", store_.item(Slot::kCurrent).extension());
  std::string content;
  ASSERT_TRUE(store_.ReadContent(Slot::kCurrent, &content, true));
  EXPECT_EQ("first item", content);
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, b));
  ASSERT_TRUE(store_.ReadContent(Slot::kCurrent, &content, true));
  EXPECT_EQ(Incompressible(3000), content);
  const ItemRecord& r = store_.item(Slot::kCurrent);
  EXPECT_EQ("a note", store_.ReadText(r.brief_offset(), r.brief_size()));
  EXPECT_EQ(2, store_.header().item_id_counter());
}

TEST_F(StoreTest, ItemIdCounterReachesTheFileWithoutAnExplicitHeaderWrite) {
  store_.AppendItem();
  store_.AppendItem();
  Reopen();  // closing writes the changed header image
  EXPECT_EQ(2, store_.header().item_id_counter());
  EXPECT_EQ(3, store_.header().item_id_counter() + 1);
  const int32_t third = store_.AppendItem();
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, third));
  EXPECT_EQ(3, store_.item(Slot::kWork).item_id());
}

TEST_F(StoreTest, ContentReusesItsPlaceUnlessItGrows) {
  const std::string original = Incompressible(400, 1);
  const int32_t rec = AddItem(original);
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, rec));
  const int32_t first_offset = store_.item(Slot::kCurrent).content_offset();

  // Same encoded size: in place.
  ASSERT_TRUE(store_.WriteContent(Slot::kCurrent, Incompressible(400, 2)));
  EXPECT_EQ(first_offset, store_.item(Slot::kCurrent).content_offset());
  // Smaller: in place, with the smaller size stored.
  ASSERT_TRUE(store_.WriteContent(Slot::kCurrent, "small"));
  EXPECT_EQ(first_offset, store_.item(Slot::kCurrent).content_offset());
  EXPECT_EQ(static_cast<int32_t>(EncodedSize("small")), store_.item(Slot::kCurrent).content_size());

  // One byte larger than what is stored: appended at the end.
  ASSERT_TRUE(store_.WriteContent(Slot::kCurrent, Incompressible(400, 3)));
  const int32_t stored = store_.item(Slot::kCurrent).content_size();
  ASSERT_EQ(EncodedSize(Incompressible(401, 4)), static_cast<size_t>(stored) + 1);
  const int64_t end = store_.FileSize();
  ASSERT_TRUE(store_.WriteContent(Slot::kCurrent, Incompressible(401, 4)));
  EXPECT_EQ(end, store_.item(Slot::kCurrent).content_offset());
  EXPECT_EQ(end + stored + 1, store_.FileSize());

  // Empty content clears the reference and adds nothing to the file.
  const int64_t before_empty = store_.FileSize();
  ASSERT_TRUE(store_.WriteContent(Slot::kCurrent, ""));
  EXPECT_EQ(0, store_.item(Slot::kCurrent).content_offset());
  EXPECT_EQ(0, store_.item(Slot::kCurrent).content_size());
  EXPECT_EQ(before_empty, store_.FileSize());

  Reopen();
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, rec));
  EXPECT_EQ(0, store_.item(Slot::kCurrent).content_size());
}

TEST_F(StoreTest, BufferContentIsReusedOnlyAtTheSameEncodedSize) {
  const int32_t rec = AddItem(Incompressible(300, 1));
  ItemRecord buffer;
  ASSERT_TRUE(store_.ReadItemInto(&buffer, rec));
  const int32_t offset = buffer.content_offset();
  ASSERT_TRUE(store_.WriteContentOf(&buffer, Incompressible(300, 2)));
  EXPECT_EQ(offset, buffer.content_offset());
  const int64_t end = store_.FileSize();
  ASSERT_TRUE(store_.WriteContentOf(&buffer, Incompressible(299, 3)));
  EXPECT_EQ(end, buffer.content_offset()) << "one byte smaller appends";
  std::string back;
  ASSERT_TRUE(store_.ReadContentOf(buffer, &back, true));
  EXPECT_EQ(Incompressible(299, 3), back);
}

TEST_F(StoreTest, RecordsWithInvalidDatesAreNotWritten) {
  const int32_t rec = store_.AppendItem();
  ItemRecord buffer;
  ASSERT_TRUE(store_.ReadItemInto(&buffer, rec));
  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 4294967296.0, -5e9}) {
    buffer.set_created(bad);
    EXPECT_FALSE(store_.WriteItemFrom(&buffer)) << bad;
  }
  for (double good : {0.0, -1.0, 4294967295.0}) {
    buffer.set_created(good);
    EXPECT_TRUE(store_.WriteItemFrom(&buffer)) << good;
  }
  // Saving a buffer with a damaged date repairs it in its own place.
  buffer.set_created(std::nan(""));
  ASSERT_TRUE(store_.SaveItemBuffer(&buffer));
  EXPECT_EQ(rec, buffer.own_offset());
  ItemRecord reread;
  EXPECT_TRUE(store_.ReadItemInto(&reread, rec));
  EXPECT_TRUE(std::isfinite(reread.created()));
}

TEST_F(StoreTest, ARecordIsNeverWrittenOverTheHeader) {
  store_.ResetItem(Slot::kWork);
  store_.item(Slot::kWork).set_own_offset(100);
  EXPECT_FALSE(store_.WriteItem(Slot::kWork));
  ItemRecord buffer;
  store_.ResetItemBuffer(&buffer);
  buffer.set_own_offset(8);
  buffer.set_created(std::nan(""));
  EXPECT_FALSE(store_.SaveItemBuffer(&buffer));
  store_.CloseFile();
  Store reopened;
  ASSERT_TRUE(reopened.Create(path_, Store::Mode::kOpen));
  EXPECT_EQ(6, reopened.header().version());
}

TEST_F(StoreTest, AllocateTakesTheBestFittingFreeEntry) {
  AddItem(Incompressible(40000));  // the entries below lie inside the file
  store_.set_free_area_validator([](int32_t, int32_t) { return true; });
  Header& h = store_.header();
  const int32_t big = 1000, size = 200;
  h.set_free(3, 5000, size + 121);
  h.set_free(7, 9000, size + 120);
  h.set_free(9, 12000, big);
  // Smallest fitting entry is number 7; its remainder of 120 empties it.
  EXPECT_EQ(9000, store_.Allocate(size));
  EXPECT_EQ(-1, h.free_offset(7));
  EXPECT_EQ(-1, h.free_size(7));
  // Next best is number 3, whose remainder of 121 is kept.
  EXPECT_EQ(5000, store_.Allocate(size));
  EXPECT_EQ(5000 + size, h.free_offset(3));
  EXPECT_EQ(121, h.free_size(3));
  // Nothing fits: the end of the file.
  EXPECT_EQ(store_.FileSize(), store_.Allocate(5000));
  // Equal sizes: the lower index wins.
  h.set_free(1, 20000, 300);
  h.set_free(2, 30000, 300);
  EXPECT_EQ(20000, store_.Allocate(300));
}

// A free entry over an item's content used to be handed out, and the next
// write destroyed the item. The store cannot know what is referenced: it
// uses an entry only when it lies in the file and a validator accepts it.
TEST_F(StoreTest, NeverAllocatesOverReferencedData) {
  const std::string content = Incompressible(2000);
  const int32_t rec = AddItem(content);
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, rec));
  const int32_t live = store_.item(Slot::kCurrent).content_offset();
  const int64_t end = store_.FileSize();
  Header& h = store_.header();
  h.set_free(0, live, 1500);                                  // over the content
  h.set_free(1, static_cast<int32_t>(end) + 100, 5000);       // beyond the end
  h.set_free(2, std::numeric_limits<int32_t>::max() - 10, 1000);  // offset + size overflows
  // No validator: the free table is never used.
  EXPECT_EQ(end, store_.Allocate(100));
  // A validator that refuses the entry over live data.
  store_.set_free_area_validator(
      [&](int32_t offset, int32_t size) { return offset + size <= live || offset >= end; });
  EXPECT_EQ(end, store_.Allocate(100));
  // Entries outside the file are never asked about, whatever the validator says.
  store_.set_free_area_validator([](int32_t, int32_t) { return true; });
  h.set_free(0, -1, -1);
  EXPECT_EQ(end, store_.Allocate(100));
  for (int i = 1; i <= 2; ++i) EXPECT_NE(-1, h.free_offset(i)) << "left as found";
  std::string back;
  ASSERT_TRUE(store_.ReadContent(Slot::kCurrent, &back, true));
  EXPECT_EQ(content, back);
}

// The counter is the last ID handed out: at the int32 maximum (or negative,
// from damage) no further ID exists and appending fails instead of wrapping.
TEST_F(StoreTest, ItemIdCounterNeverWraps) {
  store_.header().set_item_id_counter(std::numeric_limits<int32_t>::max() - 1);
  const int32_t last = store_.AppendItem();
  ASSERT_NE(0, last);
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), store_.item(Slot::kWork).item_id());
  EXPECT_FALSE(store_.io_error());
  const int64_t size = store_.FileSize();
  ItemRecord buffer;
  EXPECT_EQ(0, store_.AppendItem());
  EXPECT_EQ(0, store_.AppendItemWithContent("text", ".txt"));
  EXPECT_EQ(0, store_.AppendItemBuffer(&buffer));
  EXPECT_TRUE(store_.io_error());
  EXPECT_EQ(size, store_.FileSize()) << "nothing appended";
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), store_.header().item_id_counter());

  Store target;
  ASSERT_TRUE(target.Create(dir_.File("target.qvnb"), Store::Mode::kCreate));
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, last));
  target.header().set_item_id_counter(-5);
  EXPECT_EQ(0, target.CopyItemFrom(store_, true));
  EXPECT_EQ(544, target.FileSize());
  EXPECT_NE(0, target.CopyItemFrom(store_, false)) << "a copy keeping its ID needs none";
}

TEST_F(StoreTest, BriefsTooLargeForTheSizeFieldAreRefused) {
  const int32_t rec = AddItem("x");
  ASSERT_TRUE(store_.ReadItem(Slot::kCurrent, rec));
  ASSERT_TRUE(store_.WriteBrief("kept"));
  EXPECT_FALSE(store_.WriteBrief(Incompressible(70000)));
  const ItemRecord& r = store_.item(Slot::kCurrent);
  EXPECT_EQ("kept", store_.ReadText(r.brief_offset(), r.brief_size()));
}

TEST_F(StoreTest, ASecondOpenerIsRefusedWhileTheFileIsHeld) {
  Store second;
  EXPECT_FALSE(second.Create(path_, Store::Mode::kOpen));
  EXPECT_EQ(Store::OpenError::kLocked, second.open_error());
  EXPECT_FALSE(second.Create(path_, Store::Mode::kCreate)) << "never truncates a held file";
  EXPECT_EQ(544, store_.FileSize());
  EXPECT_TRUE(platform::FileLocked(path_));
  store_.CloseFile();
  EXPECT_FALSE(platform::FileLocked(path_));
  EXPECT_TRUE(second.Create(path_, Store::Mode::kOpen));
}

TEST_F(StoreTest, DamagedReferencesReadAsFailuresNotCrashes) {
  const int32_t rec = AddItem("content");
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, rec));
  std::string out;
  EXPECT_FALSE(store_.ReadBlock(store_.FileSize() - 4, 100, true, &out));
  EXPECT_FALSE(store_.ReadBlock(600, INT32_MAX, false, &out));
  EXPECT_FALSE(store_.ReadBlock(-5, 10, false, &out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(store_.ReadItem(Slot::kWork, store_.FileSize() - 10));
  EXPECT_FALSE(store_.ReadItem(Slot::kWork, 0));
  EXPECT_EQ("", store_.ReadText(rec, 120)) << "a record is not a text block";

  // A file shorter than a header opens but is not a database.
  store_.CloseFile();
  std::ofstream(path_, std::ios::trunc) << "short";
  Store short_store;
  EXPECT_FALSE(short_store.Create(path_, Store::Mode::kOpen));
  EXPECT_TRUE(short_store.is_open());
  EXPECT_FALSE(short_store.header_complete());
  short_store.CloseFile();
  std::string bytes;
  platform::ReadWholeFile(path_, &bytes);
  EXPECT_EQ("short", bytes) << "closing must not write a header into it";
}

TEST_F(StoreTest, TreeBlocksAreRewrittenInPlaceOnlyAtTheSameSize) {
  const std::string offsets = Int32ListToBytes({600, 720});
  const std::string text = "A\r\n\tB\r\n";
  const std::string ids = Int32ListToBytes({0, 1});
  store_.set_tree_changed(true);
  ASSERT_TRUE(store_.WriteTreeBlocks(offsets, &text, &ids));
  EXPECT_FALSE(store_.tree_changed());
  const int32_t first = store_.header().block_offset(Header::kTreeOffsets);
  ASSERT_TRUE(store_.WriteTreeBlocks(offsets, &text, &ids));
  EXPECT_EQ(first, store_.header().block_offset(Header::kTreeOffsets));
  const std::string longer = text + "C\r\n";
  ASSERT_TRUE(store_.WriteTreeBlocks(offsets, &longer, nullptr));
  Reopen();
  std::string o, t, i;
  ASSERT_TRUE(store_.ReadTreeBlocks(&o, &t, &i));
  EXPECT_EQ(offsets, o);
  EXPECT_EQ(longer, t);
  EXPECT_EQ(ids, i);
}

TEST_F(StoreTest, StoredPathAndCopies) {
  ASSERT_TRUE(store_.StoreOwnPath());
  const Header& h = store_.header();
  EXPECT_EQ(path_, store_.ReadText(h.stored_path_offset(), h.stored_path_size()));
  AddItem("copied");
  const std::string copy = dir_.File("copy.qvnb");
  ASSERT_TRUE(store_.SaveCopyAs(copy));
  EXPECT_TRUE(store_.is_open());
  std::string copied;
  platform::ReadWholeFile(copy, &copied);
  EXPECT_EQ(FileBytes(), copied);
}

class StoreCopyTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(target_.Create(dir_.File("target.qvnb"), Store::Mode::kCreate));
    target_.AppendItem();  // so the target's counter differs from the source's
  }
  // Builds a source item with every kind of block.
  int32_t RichItem() {
    const int32_t rec = AddItem("the content");
    store_.ReadItem(Slot::kCurrent, rec);
    EXPECT_TRUE(store_.WriteBrief("the brief"));
    ItemRecord& r = store_.item(Slot::kCurrent);
    int32_t o, s;
    store_.AppendEncoded(Int32ListToBytes({7, 8}), &o, &s);
    r.set_related_ids(o, s);
    store_.AppendEncoded("Seven\r\nEight\r\n", &o, &s);
    r.set_related_tree(o, s);
    // One attachment with data.
    const int32_t att = store_.AppendAttachment();
    store_.attachment(Slot::kWork).set_extension(".bin");
    store_.AppendEncoded("attached bytes", &o, &s);
    store_.attachment(Slot::kWork).set_data(o, s);
    store_.WriteAttachment(Slot::kWork, att);
    store_.AppendEncoded(Int32ListToBytes({att}), &o, &s);
    r.set_list(o, s);
    store_.AppendEncoded("file.bin\r\n", &o, &s);
    r.set_names(o, static_cast<uint16_t>(s));
    r.set_attachment_count(1);
    EXPECT_TRUE(store_.WriteItem(Slot::kCurrent));
    return rec;
  }

  Store target_;
};

TEST_F(StoreCopyTest, CopyAsNewGetsTheNextIdAndDropsRelatedItems) {
  const int32_t rec = RichItem();
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, rec));
  const int32_t copied = target_.CopyItemFrom(store_, true);
  ASSERT_GT(copied, 0);
  ASSERT_TRUE(target_.ReadItem(Slot::kCurrent, copied));
  const ItemRecord& r = target_.item(Slot::kCurrent);
  EXPECT_EQ(2, r.item_id());
  EXPECT_EQ(0, r.related_ids_offset());
  EXPECT_EQ(0, r.related_tree_offset());
  std::string content;
  ASSERT_TRUE(target_.ReadContent(Slot::kCurrent, &content, true));
  EXPECT_EQ("the content", content);
  EXPECT_EQ("the brief", target_.ReadText(r.brief_offset(), r.brief_size()));
  std::string list;
  ASSERT_TRUE(target_.ReadBlock(r.list_offset(), r.list_size(), true, &list));
  auto atts = BytesToInt32List(list);
  ASSERT_EQ(1u, atts.size());
  ASSERT_TRUE(target_.ReadAttachment(Slot::kWork, atts[0]));
  const auto& a = target_.attachment(Slot::kWork);
  EXPECT_EQ(".bin", a.extension());
  EXPECT_EQ("attached bytes", target_.ReadText(a.data_offset(), a.data_size()));
  EXPECT_EQ("file.bin\r\n", target_.ReadText(r.names_offset(), r.names_size()));
}

TEST_F(StoreCopyTest, CopyKeepingIdentityKeepsIdAndRelatedItems) {
  const int32_t rec = RichItem();
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, rec));
  const int32_t source_id = store_.item(Slot::kWork).item_id();
  const int32_t copied = target_.CopyItemFrom(store_, false);
  ASSERT_TRUE(target_.ReadItem(Slot::kCurrent, copied));
  const ItemRecord& r = target_.item(Slot::kCurrent);
  EXPECT_EQ(source_id, r.item_id());
  EXPECT_EQ(Int32ListToBytes({7, 8}), target_.ReadText(r.related_ids_offset(), r.related_ids_size()));
  EXPECT_EQ(copied, r.own_offset());
}

TEST_F(StoreCopyTest, TheRecycleBinIsCopiedWithoutContentOrList) {
  const int32_t bin = AddItem(Int32ListToBytes({600}));
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, bin));
  int32_t o, s;
  store_.AppendEncoded("Deleted\r\n", &o, &s);
  store_.item(Slot::kWork).set_list(o, s);
  store_.item(Slot::kWork).set_recycle_bin(true);
  ASSERT_TRUE(store_.WriteItem(Slot::kWork));
  const int32_t copied = target_.CopyItemFrom(store_, false);
  ASSERT_TRUE(target_.ReadItem(Slot::kCurrent, copied));
  const ItemRecord& r = target_.item(Slot::kCurrent);
  EXPECT_TRUE(r.is_recycle_bin());
  EXPECT_EQ(0, r.content_size());
  EXPECT_EQ(0, r.list_offset());
  EXPECT_EQ(0, r.list_size());
}

TEST_F(StoreCopyTest, AnUnreadableSourceBlockIsDroppedNotPointedAtOtherBytes) {
  const int32_t rec = AddItem("x");
  ASSERT_TRUE(store_.ReadItem(Slot::kWork, rec));
  store_.item(Slot::kWork).set_brief(static_cast<int32_t>(store_.FileSize()) + 1000, 50);
  const int32_t copied = target_.CopyItemFrom(store_, true);
  ASSERT_TRUE(target_.ReadItem(Slot::kCurrent, copied));
  EXPECT_EQ(0, target_.item(Slot::kCurrent).brief_offset());
  EXPECT_EQ(0, target_.item(Slot::kCurrent).brief_size());
}

}  // namespace
}  // namespace core::storage
