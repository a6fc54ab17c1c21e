// entry_list_page.h
//
// What the three pages of the left bottom pane share: a list of entries,
// each naming an item of the tree (shown with the title it was added with
// and its picture), with "Add", "Delete" and "Clear" under it. A click on
// an entry selects its item in the item tree; an entry whose item was
// deleted is removed from the list instead. The pages differ in the list
// they show (bookmarks, a category's entries, an item's related items) and
// in what "Add" does.

#ifndef QV_UI_WINDOW_ENTRY_LIST_PAGE_H_
#define QV_UI_WINDOW_ENTRY_LIST_PAGE_H_

#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include <QList>
#include <QWidget>

#include "core/window/entry_list.h"
#include "ui/window/list_context.h"

class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace ui {

class ItemPickerDialog;

class EntryListPage : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(EntryListPage)

 public:
  QTreeWidget* tree() const { return m_tree; }

  // Shows the list's entries again, keeping the current row.
  void refreshEntries();
  // "Delete" removes the current entry (a beep without one); "Clear" asks
  // and removes them all.
  void deleteEntry();
  void clearEntries();
  // A click on the current entry.
  void followEntry();
  // Read-only mode reaches the page at once: "Add", "Delete" and "Clear"
  // are disabled (the lists refuse the changes themselves too).
  virtual void setReadOnly(bool on);

 signals:
  // The item picker was opened (tests answer it).
  void pickerOpened(ItemPickerDialog* picker);

 protected:
  // Which Delete key presses on the list delete the current entry.
  enum class DeleteKey { kNever, kAlways, kUnlessReadOnly };

  // Builds the page named pageName: the list treeName and, under it, the
  // button row with "Delete" and "Clear" named deleteName and clearName
  // (the subclass adds "Add" and what goes above the list).
  EntryListPage(ListContext context, const char* pageName, const char* treeName,
                const char* deleteName, const char* clearName, DeleteKey deleteKey,
                QWidget* parent);

  // The list the page shows, as the core keeps it (EntryListPageOf).
  virtual const std::vector<core::window::ListEntry>& entries() = 0;
  virtual core::database::EditResult deleteAt(int index) = 0;
  virtual core::database::EditResult clearAll() = 0;
  virtual core::window::ClickResult clickAt(int index, ListContext::Node** found) = 0;

  // A widget above the list (in order of the calls).
  void addAbove(QWidget* widget);
  // A button of the row under the list, placed before Delete and Clear.
  QPushButton* addButton(const char* name, const QString& caption);
  // Any button at position of the row.
  void insertButton(QWidget* button, int position);
  // The item picker in check mode, opened on the selected item: the items
  // checked, or nullopt when it was cancelled.
  std::optional<std::vector<const ListContext::Node*>> pickItems();

  bool eventFilter(QObject* watched, QEvent* event) override;

  ListContext m_context;

 private:
  void updateTabOrder();

  QVBoxLayout* m_layout = nullptr;
  QTreeWidget* m_tree = nullptr;
  QHBoxLayout* m_buttons = nullptr;
  int m_fixedButtons = 0;
  DeleteKey m_deleteKey;
  // "Add", "Delete", "Clear": the buttons that change the list.
  QList<QPushButton*> m_editButtons;
};

// A page over one of the core's lists (Bookmarks, RelatedItems,
// CategoryPane), which it holds: each has entries(), Delete(index), Clear()
// and Click(index, tree, found), and is made from the window's tree editor
// or from its store and prompter.
template <typename List>
class EntryListPageOf : public EntryListPage {
 public:
  List& list() { return m_list; }

 protected:
  EntryListPageOf(ListContext context, const char* pageName, const char* treeName,
                  const char* deleteName, const char* clearName, DeleteKey deleteKey,
                  QWidget* parent)
      : EntryListPage(std::move(context), pageName, treeName, deleteName, clearName, deleteKey,
                      parent),
        m_list(std::make_from_tuple<List>(listArguments(*m_context.editor))) {}

  const std::vector<core::window::ListEntry>& entries() override { return m_list.entries(); }
  core::database::EditResult deleteAt(int index) override { return m_list.Delete(index); }
  core::database::EditResult clearAll() override { return m_list.Clear(); }
  core::window::ClickResult clickAt(int index, ListContext::Node** found) override {
    return m_list.Click(index, m_context.editor->tree(), found);
  }

  List m_list;

 private:
  static auto listArguments(core::database::TreeEditor& editor) {
    if constexpr (std::is_constructible_v<List, core::database::TreeEditor&>) {
      return std::forward_as_tuple(editor);
    } else {
      return std::forward_as_tuple(editor.store(), editor.prompter());
    }
  }
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ENTRY_LIST_PAGE_H_
