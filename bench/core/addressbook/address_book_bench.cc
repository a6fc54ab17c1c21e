// Opening an address book of 10,000 contacts and listing them: what the
// address book window does before it shows its list.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/addressbook/address_book.h"
#include "core/addressbook/contact_card.h"
#include "core/addressbook/contact_search.h"

namespace {

namespace ab = core::addressbook;

// Builds the 10,000-contact book once per process, on the first call; the function-local static
// makes later calls return the same path without rebuilding. A failed open, add or close aborts
// the program, since a half-built book measures nothing.
const std::string& BookOf10000() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "qv-bench-addr.addr").string();
    std::filesystem::remove(p);
    ab::AddressBook book;
    if (!book.Open(p).ok()) std::abort();
    std::vector<ab::AddressBook::NewContact> contacts;
    for (int i = 0; i < 10000; ++i) {
      ab::Contact c;
      c.last = "Last" + std::to_string(i);
      // First names cycle through 26 letters: contact 27 gives 'A' + 1, so "Bname".
      c.first = std::string(1, static_cast<char>('A' + i % 26)) + "name";
      c.display = c.first + " " + c.last;
      c.emails = {c.first + "." + std::to_string(i) + "@example.com", "other@example.com"};
      c.home = {"", std::to_string(i) + " High Street", "Leeds", "Yorks", "LS1", "UK"};
      c.home_phone = "0113 " + std::to_string(100000 + i);
      c.mobile = "07700 " + std::to_string(900000 + i);
      // A nonzero remainder picks "Business", so two contacts in three are Business and contacts
      // 0, 3, 6 and so on are Personal.
      c.categories = {i % 3 ? "Business" : "Personal"};
      // The cards are collected first and passed to the book in a single Add call.
      contacts.push_back({ab::WriteContactCard(c, "20240101T000000Z"), ""});
    }
    if (!book.Add(contacts).ok()) std::abort();
    if (!book.Close().ok()) std::abort();
    return p;
  }();
  return path;
}

void BM_OpenAndList10000(benchmark::State& state) {
  const std::string& path = BookOf10000();
  // Each iteration opens, lists and closes the book, so all three steps are timed.
  for (auto _ : state) {
    ab::AddressBook book;
    if (!book.Open(path).ok()) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(ab::FilterContacts(book, {}));
    if (!book.Close().ok()) state.SkipWithError("close failed");
  }
}
BENCHMARK(BM_OpenAndList10000)->Unit(benchmark::kMillisecond);

// The book is opened once, outside the loop, so only the search is timed. Because i stays below
// 10,000, the string "9999" appears only in contact 9999's fields: its last name, street, email
// and both phone numbers.
void BM_FindIn10000(benchmark::State& state) {
  ab::AddressBook book;
  if (!book.Open(BookOf10000()).ok()) state.SkipWithError("open failed");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ab::FindContacts(book, "9999", ab::FindField::kAll));
  }
}
BENCHMARK(BM_FindIn10000)->Unit(benchmark::kMillisecond);

}  // namespace
