// cmd_attach.cc
//
// qvnb attach: adds files to an item as attachments, as "Add Attachment ..."
// does: each file becomes an attachment record with its encoded data, and
// the item's attachment list is written once at the end.

#include <sys/stat.h>

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/window/attachments.h"

namespace qvnb {
namespace {

using core::database::EditResult;

int Run(const Args& args) {
  // A minimum of 3 means FILE, ID and at least one PATH.
  ItemEditing e = EditItemArgument(args, 3, SIZE_MAX, "usage: qvnb attach FILE ID PATH...");
  if (!e) return 1;
  const auto& pos = args.positional();
  const core::database::TreeNode* node = e.node;

  int status = 0;
  std::vector<std::string> paths;
  for (size_t i = 2; i < pos.size(); ++i) {
    struct stat st {};
    // A missing or non-regular path is reported and left out, and status becomes 1; the other
    // paths are still attached.
    if (::stat(pos[i].c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      Fail("File '" + pos[i] + "' does not exist.");
      status = 1;
      continue;
    }
    paths.push_back(pos[i]);
  }
  core::window::AttachmentList list(e.session->db->store, *e.session->prompter);
  if (list.Load(node->offset) == core::window::AttachmentList::LoadResult::kReadError) return 1;
  // The row count before adding lets the report below list only the rows that Add appended.
  const size_t before = list.rows().size();
  int added = 0;
  const EditResult result =
      paths.empty() ? EditResult::kNothing : list.Add(node->offset, paths, &added);
  if (result == EditResult::kRefused) {
    return Fail("Item " + Describe(*node) + " cannot carry attachments.");
  }
  // A partial add, with fewer attachments added than paths given, also gives exit status 1.
  if (result == EditResult::kFailed || added < static_cast<int>(paths.size())) status = 1;
  if (int closed = CloseAfterEditing(*e.session->db); closed != 0) return closed;
  // Printed only after a successful close, for the rows from the old count onward.
  for (size_t i = before; i < list.rows().size(); ++i) {
    const auto& row = list.rows()[i];
    std::cout << "Attached \"" << DisplayText(row.name) << row.extension << "\" to "
              << Describe(*node) << " (" << row.size << " bytes stored)\n";
  }
  return status;
}

const CommandRegistrar kRegistrar({
    "attach",
    "add files to an item as attachments",
    "Usage: qvnb attach [--index-dir DIR] [--password TEXT] FILE ID PATH...\n\n"
    "Stores each PATH, in order, as an attachment of the item with item ID ID:\n"
    "named after the file without folder and extension, with the extension\n"
    "lower-cased. Custom categories, the recycle bin and the categories root\n"
    "take no attachments. A missing PATH is reported and the others are added.\n",
    {},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
