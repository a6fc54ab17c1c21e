// custom_icons.h
//
// Giving items a picture of the icon library of their own, without the
// dialog that shows the pictures: which items a choice reaches (the item,
// its sibling branches or leaves, its children, branches or leaves among
// them), writing the picture's number into their records, and the names
// file "imgs.txt" of the pictures (one name per picture, each followed by
// ","), whose captions the dialog shows as "<number>-<name>".
//
// Thread safety: none; used from the thread that owns the database.

#ifndef QV_CORE_WINDOW_CUSTOM_ICONS_H_
#define QV_CORE_WINDOW_CUSTOM_ICONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/storage/store.h"

namespace core::window {

// Which items a chosen picture goes to, from the selected item.
enum class IconTarget {
  kCurrentItem,      // the selected item itself
  kSiblingBranches,  // its other siblings that have children
  kSiblingLeaves,    // its other siblings without children
  kAllSubitems,      // its direct children
  kSubBranches,      // its direct children that have children
  kSubLeaves,        // its direct children without children
};

// The nodes a choice reaches, in tree order. Siblings of a top-level item
// are the other top-level items of tree. The categories branch (item ID 0
// and everything below it) is never reached.
std::vector<database::TreeNode*> IconTargetNodes(const database::ItemTree& tree,
                                                 database::TreeNode* selected, IconTarget target);

// Writes icon as the custom picture number of every node's record and makes
// the node show it. Stops at the first record that cannot be read or
// written and returns the cause; *changed (may be null) receives how many
// records were written before.
Status ApplyCustomIcon(storage::Store& store, const std::vector<database::TreeNode*>& nodes,
                       int icon, int* changed = nullptr);

// The names of a names file's text, in order ("a,b," gives a and b; line
// breaks separate as commas do).
std::vector<std::string> SplitIconNames(std::string_view text);

// The captions of count pictures: "<i>-<name>", or "<i>" alone when the
// names do not number exactly count or the name is empty.
std::vector<std::string> IconCaptions(const std::vector<std::string>& names, int count);

// The names file text rebuilt from captions: for each the text after its
// first "-" (empty without one), each followed by ",".
std::string NamesTextFromCaptions(const std::vector<std::string>& captions);

// A name for a new picture that no picture has yet: name, with "a"
// appended while names holds it ("star", "star" -> "stara").
std::string UniqueIconName(const std::vector<std::string>& names, std::string name);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_CUSTOM_ICONS_H_
