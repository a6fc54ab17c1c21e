// search_dialog.h
//
// "Advanced Search": the text to find with its history, the options, the
// parts of the items to look in and the date period; "Search" runs the
// search of the database window's store on a worker thread while the
// dialog shows the progress and the title reached, and Cancel stops it.
// The dialog is modal: while it searches, nothing else uses the store
// (auto-save and deferred commands wait for modal dialogs).
//
// When the search ends with hits, finished() hands them over and the
// dialog closes; without hits it closes silently.

#ifndef QV_UI_WINDOW_SEARCH_DIALOG_H_
#define QV_UI_WINDOW_SEARCH_DIALOG_H_

#include <atomic>
#include <memory>
#include <thread>

#include <QDialog>

#include "core/database/item_tree.h"
#include "core/search/database_search.h"
#include "core/storage/store.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {

class SearchDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(SearchDialog)

 public:
  // branch: the node selected when the dialog opened ("Search Current
  // Branch Only" searches below it); store and tree outlive the dialog.
  SearchDialog(core::storage::Store& store, const core::database::ItemTree& tree,
               const core::database::TreeNode* branch, QWidget* parent = nullptr);
  ~SearchDialog() override;

  // The controls, for tests.
  QComboBox* textBox() const { return m_text; }
  QCheckBox* option(const QString& caption) const;
  QPushButton* searchButton() const { return m_search; }
  QPushButton* cancelButton() const { return m_cancel; }
  bool searching() const { return m_worker != nullptr; }

  // "Search": starts the search (beeps on an empty text).
  void startSearch();
  // Stops a running search (its hits so far are kept), else closes.
  void cancel();

  // The options as the controls set them.
  core::search::SearchOptions options() const;

 signals:
  // The search ended; hits in tree order (possibly none; cancelled when
  // stopped early).
  void finished(const QString& text, const core::search::SearchResult& result);

 protected:
  void reject() override;

 private:
  void buildControls();
  void showDateMenu(QDateEdit* field);
  void setRunning(bool running);
  void reportProgress(qulonglong done, qulonglong total, const QString& title);
  void searchEnded();
  void rememberText(const QString& text);

  core::storage::Store& m_store;
  const core::database::ItemTree& m_tree;
  const core::database::TreeNode* m_branch;

  QComboBox* m_text = nullptr;
  QCheckBox *m_case = nullptr, *m_word = nullptr, *m_bool = nullptr, *m_branchOnly = nullptr;
  QCheckBox *m_title = nullptr, *m_brief = nullptr, *m_content = nullptr,
            *m_attachmentNames = nullptr, *m_attachmentContent = nullptr, *m_links = nullptr,
            *m_office = nullptr;
  QCheckBox* m_period = nullptr;
  QDateEdit *m_from = nullptr, *m_to = nullptr;
  QRadioButton *m_created = nullptr, *m_modified = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_reached = nullptr;
  QPushButton *m_search = nullptr, *m_cancel = nullptr;

  // The running search.
  std::unique_ptr<std::thread> m_worker;
  std::atomic<bool> m_stop{false};
  core::search::SearchScope m_scope;
  core::search::SearchOptions m_options;
  core::search::SearchResult m_result;
};

}  // namespace ui

Q_DECLARE_METATYPE(core::search::SearchResult)

#endif  // QV_UI_WINDOW_SEARCH_DIALOG_H_
