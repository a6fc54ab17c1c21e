// text_export.h
//
// Taking text out of a database: the items of a branch or of the whole
// tree collected into one plain text file ("Export Branch To A Text File
// ...", "Export All To A Text File ..."), and the outline of the tree as
// indented titles ("Export Outline To A Text File ...").
//
// The plain text export takes the items whose content is not empty and
// whose extension is one of the fixed text types, in tree order: the first
// item's title, a line break and its text; each further item three line
// breaks, its title, a line break and its text. Rich text gives its plain
// text. When no item contributes, no file is written.
//
// Records and blocks are read through a read window, and the output is
// written atomically: an export that fails leaves an earlier file whole.
//
// Thread safety: none.

#ifndef QV_CORE_EXCHANGE_TEXT_EXPORT_H_
#define QV_CORE_EXCHANGE_TEXT_EXPORT_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/storage/store.h"

namespace core::exchange {

// The text types of the plain text exports (a fixed list, not "AllowExt").
inline constexpr char kExportTextTypes[] =
    ".txt.rtf.htt.ini.pas.htm.html.reg.log.bat.scp.cfg.dof.dpr.prg.nfo.diz.vbp.bas.frm.url."
    "java.inc.cgi.php.asp.hpp.xml.css.csv.cnt.hlp.c.cpp.h";

// The items an export takes: top and its descendants, in tree order; or,
// with top null, every node of the tree whose item ID is not 0 and that
// lies outside the custom categories branch.
std::vector<const database::TreeNode*> ExportScope(const database::ItemTree& tree,
                                                  const database::TreeNode* top);

struct TextExportResult {
  Status status;      // the write that failed, or Ok
  int items = 0;      // items that contributed; 0: no file was written
  bool cancelled = false;
};

// Progress between items: done, in all. False cancels (nothing is written).
using ExportProgress = std::function<bool(size_t done, size_t total)>;

// Writes the plain text of items to path.
TextExportResult ExportPlainText(storage::Store& store,
                                 const std::vector<const database::TreeNode*>& items,
                                 const std::string& path, const ExportProgress& progress = {});

// The outline: one line per node in tree order, four blanks per level,
// each line ended by "\r\n".
std::string OutlineText(const database::ItemTree& tree);

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_TEXT_EXPORT_H_
