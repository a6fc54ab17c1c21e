// cmd_recover.cc
//
// qvnb recover: copies every item that can still be read from a damaged
// database into a new database, and reports what was recovered and what
// was left out.

#include <csignal>
#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/recovery.h"

namespace qvnb {
namespace {

using core::database::RecoveryStatus;

// Set by the SIGINT handler and read by RecoveryPrompter::Cancelled. It is a volatile sig_atomic_t
// so that writing it inside a signal handler is defined.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// The terminal prompter, with Ctrl-C as the request to stop: recovery then
// removes its temporary files instead of leaving them behind.
class RecoveryPrompter : public EditPrompter {
 public:
  using EditPrompter::EditPrompter;
  // Becomes true once Ctrl-C has been pressed while the handler is installed.
  bool Cancelled() override { return interrupted != 0; }
};

int Run(const Args& args) {
  // Needs exactly the damaged FILE and OUT.
  if (args.positional().size() != 2) return Fail("usage: qvnb recover [--yes] FILE OUT");
  const std::string& damaged = args.positional()[0];
  const std::string& target = args.positional()[1];

  TerminalPrompter terminal(args.Option("--password"));
  // --yes goes both to the prompter and to options.replace_target.
  RecoveryPrompter prompter(terminal, args.Flag("--yes"));
  auto icons = UserIconNames();
  core::database::RecoveryOptions options;
  options.index_dir = IndexDirFor(args);
  // The function NewDatabaseId itself is passed, not a value from calling it.
  options.new_database_id = NewDatabaseId;
  options.replace_target = args.Flag("--yes");
  options.password_key = PasswordKey();
  options.categories_icon = StoredIconIndex(icons.get(), core::database::kIconLabelFolder);

  // The handler is installed only around RecoverDatabase, and the previous action is restored
  // right after. Ctrl-C at any other time keeps whatever behaviour it had before.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  struct sigaction previous {};
  sigaction(SIGINT, &action, &previous);
  const auto report = core::database::RecoverDatabase(damaged, target, options, prompter);
  sigaction(SIGINT, &previous, nullptr);

  // Prints the sources that were not used, then the remarks, then the left-out items. It writes to
  // whichever stream it is given.
  auto print_notes = [&report](std::ostream& out) {
    for (const std::string& why : report.sources_passed) out << "Not used: " << why << "\n";
    for (const auto& note : report.remarks) {
      out << "Note: " << DisplayText(core::database::FormatRecoveryNote(note)) << "\n";
    }
    for (const auto& note : report.left_out) {
      out << "Left out: " << DisplayText(core::database::FormatRecoveryNote(note)) << "\n";
    }
  };
  if (!report.ok()) {
    // On failure, the notes are printed to standard error only when nothing was recovered.
    if (report.status == RecoveryStatus::kNothingRecovered) print_notes(std::cerr);
    switch (report.status) {
      case RecoveryStatus::kCancelled:
        return Fail("Recovery stopped; nothing was written.");
      case RecoveryStatus::kTargetExists:
        return Fail(report.message + " --yes replaces it.");
      default:
        // An empty report message falls back to the generic operation failure; report.cause is
        // passed along in both cases.
        return Fail(report.message.empty() ? std::string(core::kOperationFailure)
                                           : report.message,
                    report.cause);
    }
  }
  // Example: 1 prints "Recovered 1 item"; 0 or 3 prints "items".
  std::cout << "Recovered " << report.items << (report.items == 1 ? " item" : " items");
  if (report.bin_items > 0) {
    std::cout << " and " << report.bin_items << " deleted "
              << (report.bin_items == 1 ? "item" : "items") << " in the recycle bin";
  }
  std::cout << " from " << damaged << " into " << target << "\n";
  std::cout << "Tree source: " << core::database::TreeSourceName(report.source);
  // The snapshot time is shown only when the tree came from an index history snapshot that
  // reported one.
  if (!report.snapshot.empty()) std::cout << " (taken " << report.snapshot << ")";
  std::cout << "\n";
  print_notes(std::cout);
  if (report.left_out.empty()) {
    std::cout << "Nothing readable was left out.\n";
  } else {
    // The count covers every entry in left_out, whether a whole item or a part of one.
    std::cout << report.left_out.size()
              << (report.left_out.size() == 1 ? " item or part was" : " items or parts were")
              << " left out.\n";
  }
  std::cout << target << " has Database ID " << report.database_id
            << "; its tree is embedded in the file.\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "recover",
    "copy what can still be read from a damaged database into a new one",
    "Usage: qvnb recover [--index-dir DIR] [--password TEXT] [--yes] FILE OUT\n\n"
    "Writes a new database OUT with every item that can still be read from the\n"
    "damaged database FILE. FILE is only read, never written. The tree comes\n"
    "from FILE's external index files, else from the tree embedded in FILE,\n"
    "else from the newest snapshot of its index history that fits the file,\n"
    "else from a scan of the file for item records: a flat list below the\n"
    "fixed top, titled from the recycle bin's list, the category entries or\n"
    "the bookmarks, else from the first line of each item's text, else\n"
    "\"Item <ID>\". Items keep their item IDs, so links and related items still\n"
    "work; a block that cannot be read is left out of its item. Deleted items\n"
    "stay in the recycle bin.\n\n"
    "OUT gets a Database ID of its own and its tree embedded in the file (its\n"
    "index files are written when it is first saved). It is written through a\n"
    "temporary file, checked as \"qvnb check\" does and only then put in place,\n"
    "with FILE's permissions; an existing OUT is replaced only with --yes.\n"
    "Prints the tree source, the number of items recovered and every item,\n"
    "block or part of the file left out with its reason. A database password\n"
    "is asked for as when opening FILE. Exit status 0 when something was\n"
    "recovered.\n",
    {},
    {"--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
