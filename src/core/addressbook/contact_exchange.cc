// contact_exchange.cc
//
// .vcf import and export; see contact_exchange.h.

#include "core/addressbook/contact_exchange.h"

#include <filesystem>
#include <set>

#include "core/addressbook/contact_card.h"
#include "core/addressbook/vcard_import.h"
#include "core/base/messages.h"
#include "core/platform/atomic_file.h"
#include "core/util/safe_file_title.h"

namespace core::addressbook {
namespace {

// The file's own name without its folders; every report message starts with it, so each problem
// points to the file it came from.
std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

// A failing file only adds messages and the loop goes on. The cards of all files are gathered in
// added and handed to the book in one Add call, so the list is written once, and every card of the
// run gets the same REV value.
Status ImportVCardFiles(AddressBook& book, const std::vector<std::string>& paths,
                        ImportReport* report) {
  std::vector<AddressBook::NewContact> added;
  const std::string rev = RevisionNow();
  for (const std::string& path : paths) {
    const std::string name = BaseName(path);
    std::error_code ec;
    // The size is checked before reading, so a file above kMaxVCardFileBytes is never loaded into
    // memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
      report->messages.push_back("'" + name + "': cannot read: " + ec.message());
      continue;
    }
    if (static_cast<int64_t>(size) > kMaxVCardFileBytes) {
      report->messages.push_back("'" + name + "': larger than 64 MiB, not read");
      continue;
    }
    std::string text;
    if (!core::platform::ReadWholeFile(path, &text)) {
      report->messages.push_back("'" + name + "': cannot read");
      continue;
    }
    VCardImport imported = ImportVCardText(text, rev);
    // An RDF file yields no cards, and this single message replaces both its problems and "no
    // vCard found".
    if (imported.rdf) {
      report->messages.push_back(core::RdfVCardMessage(name));
      continue;
    }
    for (const std::string& problem : imported.problems) {
      report->messages.push_back("'" + name + "': " + problem);
    }
    if (imported.cards.empty()) report->messages.push_back("'" + name + "': no vCard found");
    for (ImportedCard& card : imported.cards) added.push_back({std::move(card.vcard), {}});
  }
  // With nothing to add the book is not written and report->added is left as it was.
  if (added.empty()) return Status::Ok();
  const size_t before = book.contacts().size();
  Status s = book.Add(added);
  // added is the growth of the contact list across the Add call, not the number of cards offered
  // to it.
  report->added = book.contacts().size() - before;
  return s;
}

std::string JoinedCards(const AddressBook& book, const std::vector<size_t>& indexes) {
  std::string out;
  for (size_t i : indexes) {
    if (i >= book.contacts().size()) continue;
    std::string card = book.contacts()[i].vcard;
    // A card that does not end in a line break gets CR LF, so the next card's BEGIN:VCARD starts a
    // line of its own. Indexes past the list are skipped.
    if (!card.empty() && card.back() != '\n') card += "\r\n";
    out += card;
  }
  return out;
}

Status ExportCardsToFile(const AddressBook& book, const std::vector<size_t>& indexes,
                         const std::string& path) {
  return core::platform::ReplaceFileAtomically(path, JoinedCards(book, indexes));
}

Status ExportCardsToFolder(const AddressBook& book, const std::vector<size_t>& indexes,
                           const std::string& folder, std::vector<std::string>* written) {
  std::set<std::string> used;
  for (size_t i : indexes) {
    if (i >= book.contacts().size()) continue;
    std::string title = core::util::SafeFileTitle(book.contacts()[i].summary.name);
    if (title.empty()) title = "contact";
    std::string name = title;
    // With "Ann" and "Ann (2)" already used, a third Ann tries both and takes "Ann (3)".
    for (int n = 2; used.count(name) > 0; ++n) name = title + " (" + std::to_string(n) + ")";
    used.insert(name);
    const std::string path = folder + name + ".vcf";
    // The first failed write stops the export; files written before it remain and are already in
    // *written.
    if (Status s = core::platform::ReplaceFileAtomically(path, JoinedCards(book, {i})); !s.ok()) {
      return s;
    }
    if (written) written->push_back(path);
  }
  return Status::Ok();
}

}  // namespace core::addressbook
