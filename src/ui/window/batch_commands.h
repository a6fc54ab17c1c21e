// batch_commands.h
//
// The database window's commands on many items at once: "Edit TreeView"
// (the tree editing dialog), "Move Selection to ...", "Batch Replace" and
// "Batch Delete Html Marks". The handlers ask their questions, run the
// core's operation and show its result; the batch content commands show
// their progress in a dialog with a Cancel button.

#ifndef QV_UI_WINDOW_BATCH_COMMANDS_H_
#define QV_UI_WINDOW_BATCH_COMMANDS_H_

namespace ui {

class DatabaseWindow;

// Opens the tree editing dialog (not in read-only mode; a beep for an
// empty tree).
void editTreeView(DatabaseWindow* window);
// Opens the tree dialog to move the selected item (a beep without one).
void moveSelectionTo(DatabaseWindow* window);
// Asks for the texts, then replaces in every text item.
void batchReplace(DatabaseWindow* window);
// Asks "Batch delete html marks, are you sure?", then turns every page
// held in a text item into its plain text.
void batchDeleteHtmlMarks(DatabaseWindow* window);

}  // namespace ui

#endif  // QV_UI_WINDOW_BATCH_COMMANDS_H_
