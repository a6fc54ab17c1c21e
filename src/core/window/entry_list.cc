// entry_list.cc
//
// Reading and writing the two blocks of a bookmark, related-items or
// category entry list.

#include "core/window/entry_list.h"

#include "core/storage/block_codec.h"
#include "core/storage/payload.h"

namespace core::window {

using storage::Store;

std::string EntryTitle(std::string_view title) {
  std::string line;
  line.reserve(title.size());
  // Carriage returns and line feeds become blanks one for one, so "A\r\nB" becomes "A  B". Only
  // leading TABs are removed afterwards, and a title of TABs alone gives an empty line.
  for (char c : title) line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  size_t start = line.find_first_not_of('\t');
  return start == std::string::npos ? std::string() : line.substr(start);
}

bool ReadEntryBlocks(Store& store, BlockRef refs, BlockRef titles, int image,
                     std::vector<ListEntry>* entries) {
  entries->clear();
  std::string refs_payload, titles_payload;
  // An offset of 0 or below means the list has no such block; its payload stays empty and gives no
  // values or lines.
  if (refs.offset > 0 && !store.ReadBlock(refs.offset, refs.size, true, &refs_payload)) {
    return false;
  }
  if (titles.offset > 0 && !store.ReadBlock(titles.offset, titles.size, true, &titles_payload)) {
    return false;
  }
  const std::vector<int32_t> values = storage::BytesToInt32List(refs_payload);
  const std::vector<storage::TreeLine> lines = storage::TextToTreeLines(titles_payload);
  entries->reserve(lines.size());
  // The lines decide the count: three titles and two references give a third entry with ref 0.
  // References beyond the titles are ignored.
  for (size_t i = 0; i < lines.size(); ++i) {
    entries->push_back({lines[i].title, i < values.size() ? values[i] : 0, image});
  }
  return true;
}

Status WriteEntryBlocks(Store& store, const std::vector<ListEntry>& entries, BlockRef* refs,
                        BlockRef* titles) {
  std::vector<int32_t> values;
  std::vector<storage::TreeLine> lines;
  values.reserve(entries.size());
  lines.reserve(entries.size());
  for (const ListEntry& e : entries) {
    values.push_back(e.ref);
    lines.push_back({0, EntryTitle(e.title)});
  }
  BlockRef new_refs;
  // The references are written first. *refs and *titles are set only after both blocks are
  // written, so on any failure the caller still holds the old references.
  Status s = store.AppendEncoded(storage::Int32ListToBytes(values), &new_refs.offset,
                                 &new_refs.size);
  if (!s.ok()) return s;
  std::string block;
  if (!storage::EncodeBlock(storage::TreeLinesToText(lines), &block)) {
    return Status::Refused("cannot encode a list for", store.file_name());
  }
  const int32_t size = static_cast<int32_t>(block.size());
  int32_t at = 0;
  if (s = store.Allocate(size, &at); s.ok()) s = store.WriteBlock(at, &block, false);
  if (!s.ok()) return s;
  *refs = new_refs;
  *titles = {at, size};
  return s;
}

}  // namespace core::window
