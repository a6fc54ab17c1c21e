// cmd_replace.cc
//
// qvnb replace: "Batch Replace" from the terminal: find and replace in the
// text of every text item (or of one branch), keeping the rich text
// formatting. --dry-run lists the items that would change and writes
// nothing.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/base/messages.h"
#include "core/batch/content_batch.h"
#include "core/util/data_folders.h"

namespace qvnb {
namespace {

int Run(const Args& args) {
  // Requires exactly three positionals: FILE, FIND and REPLACE.
  auto s = EditFileArgument(args, 3, 3, "usage: qvnb replace [--branch ID] [--dry-run] FILE FIND REPLACE");
  if (!s) return 1;
  const std::string& find = args.positional()[1];
  // Only FIND must be non-empty; an empty REPLACE is accepted.
  if (find.empty()) return Fail("FIND must not be empty");
  core::batch::ContentBatchOptions options;
  options.dry_run = args.Flag("--dry-run");
  if (auto branch = args.Option("--branch")) {
    // A --branch ID that doesn't resolve to an item ends the command with 1 before anything is
    // replaced.
    options.branch = UnlockedItem(*s->db, *branch);
    if (!options.branch) return 1;
  }
  const core::batch::ContentBatchResult result = core::batch::ReplaceInItems(
      *s->editor, find, args.positional()[2], core::util::TextExtensions(), {}, options);
  // A refused batch is reported with the read-only message.
  if (result.refused) return Fail(core::kReadOnlyRefused);
  std::vector<std::string> done;
  for (const core::database::TreeNode* node : result.changed) {
    done.push_back((options.dry_run ? "Would change " : "Changed ") + Describe(*node));
  }
  // The summary line comes last, for example "2 of 10 items changed", or "would change" under
  // --dry-run.
  done.push_back(std::to_string(result.changed.size()) + " of " +
                 std::to_string(result.examined) + " items " +
                 (options.dry_run ? "would change" : "changed"));
  // On a failure both messages are printed, but the items changed so far are still listed and the
  // edit is finished, with exit status 1.
  if (!result.failure.ok()) {
    Fail(core::kOperationFailure, result.failure);
    Fail(core::BatchStoppedMessage(static_cast<int64_t>(result.changed.size())));
  }
  // The status is 0 only when the batch ran without a failure.
  return FinishEditing(*s->db, done, result.failure.ok() ? 0 : 1);
}

const CommandRegistrar kRegistrar({
    "replace",
    "find and replace in the text of every text item",
    "Usage: qvnb replace [--index-dir DIR] [--password TEXT] [--branch ID] [--dry-run]\n"
    "                    FILE FIND REPLACE\n\n"
    "Replaces every occurrence of FIND (any letter case) with REPLACE in each\n"
    "text item (an extension of the \"AllowExt\" list, web pages excepted) of the\n"
    "database, or of the branch of item ID with --branch. Rich text keeps its\n"
    "formatting; a changed item is stored as rich text. The recycle bin, custom\n"
    "categories and link items are left alone. --dry-run lists the items that\n"
    "would change and writes nothing.\n",
    {"--branch"},
    {"--dry-run"},
    Run,
});

}  // namespace
}  // namespace qvnb
