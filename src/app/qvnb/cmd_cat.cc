// cmd_cat.cc
//
// qvnb cat: an item's content, brief or attachment, byte for byte.

#include <unistd.h>

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/formats/rtf_plain_text.h"
#include "core/storage/payload.h"

namespace qvnb {
namespace {

using core::storage::Store;

// Writes straight to file descriptor 1, bypassing iostream, and loops until every byte is written
// because write may accept only part of the buffer. A zero or negative return gives false.
bool WriteOut(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

int Run(const Args& args) {
  if (args.positional().size() != 2) return Fail("usage: qvnb cat [--text | --brief | --attachment N] FILE ID");
  auto id = ParseItemId(args.positional()[1]);
  if (!id) return 2;
  auto db = OpenDatabase(args, args.positional()[0]);
  if (!db) return 1;
  auto* node = FindItem(*db, *id);
  if (!node) return 1;
  // The item is unlocked before any of its record is read.
  if (!UnlockItem(*db, *node)) return 1;
  // A record whose dates are damaged is not read from.
  const std::optional<core::storage::ItemRecord> record = db->store.ReadItemRecord(node->offset);
  if (!record || !core::storage::CreatedDateValid(*record)) return Fail(core::kReadingDataError);
  const core::storage::ItemRecord& r = *record;
  std::string bytes;
  if (args.Flag("--brief")) {
    // A brief offset of zero or less means the item has no brief, so nothing is written and the
    // status is 0.
    if (r.brief_offset() > 0 && !db->store.ReadBlock(r.brief_offset(), r.brief_size(), true, &bytes)) {
      return Fail(core::kReadingDataError);
    }
  } else if (auto which = args.Option("--attachment")) {
    // n stays 0 when the text is not a number, and the range check below then refuses it.
    int n = 0;
    try {
      n = std::stoi(*which);
    } catch (...) {
    }
    std::string list;
    // Categories and the recycle bin have no attachment list, so for them the list is never read.
    if (r.list_offset() <= 0 || r.is_category() || r.is_recycle_bin() ||
        !db->store.ReadBlock(r.list_offset(), r.list_size(), true, &list)) {
      return Fail("The item has no attachments.");
    }
    // The list decodes to the offsets of the attachment records, and N counts from 1. With 2
    // attachments, "--attachment 2" reads offsets[1].
    auto offsets = core::storage::BytesToInt32List(list);
    if (n < 1 || static_cast<size_t>(n) > offsets.size()) {
      return Fail("The item has " + std::to_string(offsets.size()) + " attachments; there is no number " + *which + ".");
    }
    const std::optional<core::storage::AttachmentRecord> a =
        db->store.ReadAttachmentRecord(offsets[n - 1]);
    if (!a || !core::storage::CreatedDateValid(*a) ||
        !db->store.ReadBlock(a->data_offset(), a->data_size(), true, &bytes)) {
      return Fail(core::kReadingDataError);
    }
  } else if (r.content_offset() > 0) {
    if (!db->store.ReadContent(r, &bytes, true)) return Fail(core::kReadingDataError);
    // Rich text through the engine; other kinds are already plain.
    if (args.Flag("--text")) bytes = core::formats::RtfToPlainText(bytes);
  }
  // The exit status is 1 when standard output refuses the bytes.
  return WriteOut(bytes) ? 0 : 1;
}

const CommandRegistrar kRegistrar({
    "cat",
    "write an item's content, brief or attachment",
    "Usage: qvnb cat [--text | --brief | --attachment N] [--index-dir DIR] [--password TEXT]\n"
    "                FILE ID\n\n"
    "Writes the decoded content of the item with item ID ID to standard output,\n"
    "byte for byte. --brief writes its note instead; --attachment N the data of\n"
    "its N-th attachment (from 1). --text prints the plain text of a rich text\n"
    "item (other items as stored).\n",
    {"--attachment"},
    {"--brief", "--text"},
    Run,
});

}  // namespace
}  // namespace qvnb
