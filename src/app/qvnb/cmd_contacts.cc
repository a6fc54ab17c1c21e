// cmd_contacts.cc
//
// qvnb contacts: the address book from the terminal: list (with the quick
// filter's category and find), show one contact's card, import .vcf files,
// export to one .vcf file. Works on the user's address book or --book FILE.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/addressbook/address_book.h"
#include "core/addressbook/contact_exchange.h"
#include "core/addressbook/contact_search.h"

namespace qvnb {
namespace {

namespace ab = core::addressbook;

// Printed through Fail whenever the verb and the count of positional arguments do not match one of
// the forms below.
constexpr char kUsage[] =
    "usage: qvnb contacts [--book FILE] list [--category NAME] [--find TEXT] [--json]\n"
    "       qvnb contacts [--book FILE] show N | import FILE.vcf... | export [--category NAME] OUT.vcf";

// The contacts the options choose, in list order.
std::vector<size_t> Chosen(ab::AddressBook& book, const Args& args) {
  // The default (empty) filter starts the choice; a --category filter then replaces it rather than
  // narrowing it, and --find narrows whatever is left.
  std::vector<size_t> chosen = ab::FilterContacts(book, {});
  if (auto category = args.Option("--category")) {
    chosen = ab::FilterContacts(book, {ab::ContactFilter::Kind::kCategory, *category});
  }
  // Only the indices that FindContacts also returns are kept, in the order chosen already has,
  // e.g. chosen {0, 2, 5} and found {5, 0} give {0, 5}; each lookup is a linear search of found.
  if (auto text = args.Option("--find")) {
    const std::vector<size_t> found = ab::FindContacts(book, *text, ab::FindField::kAll);
    std::vector<size_t> both;
    for (size_t i : chosen) {
      if (std::find(found.begin(), found.end(), i) != found.end()) both.push_back(i);
    }
    chosen = both;
  }
  return chosen;
}

// Opens the book, reports what was lost in reading it, runs the verb chosen by the first
// positional argument and the count of the rest, then closes the book; an open failure returns
// before any verb runs.
int Run(const Args& args) {
  const auto& pos = args.positional();
  if (pos.empty()) return Fail(kUsage);
  const std::string& verb = pos[0];
  ab::AddressBook book;
  // --book wins; otherwise the address book's default path is used.
  const std::string path = args.Option("--book").value_or(ab::AddressBook::DefaultPath());
  if (core::Status s = book.Open(path); !s.ok()) return Fail(core::kOpenFailed, s);
  // Losses are only reported on stderr; they do not make the command fail.
  for (const std::string& loss : book.losses()) std::cerr << "qvnb: " << loss << "\n";

  // Holds the first failure's exit code so that the close below still runs after a failed verb.
  int result = 0;
  if (verb == "list" && pos.size() == 1) {
    const bool json = args.Flag("--json");
    std::optional<JsonArray> array;
    // The array exists only with --json; every later use of array is guarded by the same flag.
    if (json) array.emplace(" ");
    for (size_t i : Chosen(book, args)) {
      const ab::ContactSummary& s = book.contacts()[i].summary;
      if (json) {
        std::string categories;
        // Categories are joined as JSON strings separated by ", ", e.g. Work and Friends give
        // "Work", "Friends" inside the brackets.
        for (const std::string& c : s.categories) categories += (categories.empty() ? "" : ", ") + JsonString(c);
        // The index is shown from 1, the same number show takes.
        array->Next() << "{\"index\": " << i + 1 << ", \"name\": " << JsonString(s.name)
                      << ", \"email\": " << JsonString(s.email) << ", \"address\": "
                      << JsonString(s.address) << ", \"work_phone\": " << JsonString(s.work_phone)
                      << ", \"home_phone\": " << JsonString(s.home_phone)
                      << ", \"mobile\": " << JsonString(s.mobile) << ", \"categories\": ["
                      << categories << "]}";
      } else {
        std::cout << i + 1 << "\t" << s.name << "\t" << s.email << "\t" << s.mobile << "\n";
      }
    }
    if (json) array->End();
  } else if (verb == "show" && pos.size() == 2) {
    // strtoul gives 0 for text that is not a number, which the check below rejects; text such as
    // "3x" reads as 3.
    const size_t n = std::strtoul(pos[1].c_str(), nullptr, 10);
    if (n == 0 || n > book.contacts().size()) {
      result = Fail("No contact " + pos[1] + ".");
    } else {
      // Numbers from 1 map to the 0-based contact list.
      std::cout << book.contacts()[n - 1].vcard;
    }
  } else if (verb == "import" && pos.size() >= 2) {
    ab::ImportReport report;
    const core::Status s =
        ab::ImportVCardFiles(book, std::vector<std::string>(pos.begin() + 1, pos.end()), &report);
    for (const std::string& m : report.messages) std::cerr << "qvnb: " << m << "\n";
    // The count is printed even when the import failed, after the per-file messages.
    std::cout << report.added << " contact(s) imported\n";
    if (!s.ok()) result = Fail(core::kOperationFailure, s);
  } else if (verb == "export" && pos.size() == 2) {
    // The same selection as list, so --category and --find both narrow the exported contacts.
    const std::vector<size_t> chosen = Chosen(book, args);
    if (core::Status s = ab::ExportCardsToFile(book, chosen, pos[1]); !s.ok()) {
      result = Fail(core::kOperationFailure, s);
    } else {
      std::cout << chosen.size() << " contact(s) exported\n";
    }
  } else {
    result = Fail(kUsage);
  }
  // The book is closed after every verb; a close failure becomes the exit code only when the verb
  // itself succeeded, so the earlier failure's code is kept.
  if (core::Status s = book.Close(); !s.ok() && result == 0) result = Fail(core::kOperationFailure, s);
  return result;
}

// Registers the verb name, its summary, its help text, the options that take a value, the flags,
// and Run as the handler.
const CommandRegistrar kRegistrar({
    "contacts",
    "list, show, import and export the address book's contacts",
    "Usage: qvnb contacts [--book FILE] list [--category NAME] [--find TEXT] [--json]\n"
    "       qvnb contacts [--book FILE] show N\n"
    "       qvnb contacts [--book FILE] import FILE.vcf...\n"
    "       qvnb contacts [--book FILE] export [--category NAME] [--find TEXT] OUT.vcf\n\n"
    "Works on the user's address book (addr.addr in the user data folder) or\n"
    "--book FILE (created when missing). list prints number, name, default\n"
    "e-mail and mobile; --json an array of objects. show prints contact N's\n"
    "vCard. import reads vCard 2.1, 3.0 and 4.0 files, any number of cards\n"
    "each, and reports what it could not read. export writes the chosen\n"
    "contacts into one file.\n",
    {"--book", "--category", "--find"},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
