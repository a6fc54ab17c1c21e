// ted_form.h
//
// The rich text editor window for one text item. It loads the item's rich
// text through the Qt bridge (a working copy left by an earlier Save wins;
// a shortcut item edits its outside file directly), lets the user edit and
// format it, writes the working copy on Save and stores the text as RTF in
// the database on commit. Internal links ("<ilink:" target ">") are
// inserted and followed here; their display texts are re-marked after every
// load.
//
// Working copy: <temporary folder>/<database name>_<safe title>_<item ID>
// <extension>; it exists only between a Save and the commit.
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_TED_FORM_H_
#define QV_UI_EDITORS_TED_FORM_H_

#include <QWidget>

#include <functional>
#include <string>

#include "core/platform/prompter.h"
#include "core/storage/records.h"
#include "core/storage/teso.h"

class QAction;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QTimer;

namespace ui {

class EditorHost;

class TedForm final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TedForm)

 public:
  // Mode 0: the text lives in the database; mode 1: the item is a shortcut
  // to an outside file, which the editor edits directly.
  enum class Mode { kStored = 0, kShortcut = 1 };

  // Takes the store's current record as its item when loadItem() runs.
  TedForm(core::storage::TESO& store, core::platform::Prompter& prompter, EditorHost* host,
          QWidget* parent = nullptr);
  ~TedForm() override;

  // Loads the item in the store's current slot (also started 200 ms after
  // the window is shown).
  void loadItem();
  // Clears the text and loads it again (after a batch replace).
  void reload();

  // The Save button: when modified, writes the working copy (mode 0) or the
  // outside file (mode 1). Write errors are ignored.
  void save();
  // Stores pending text in the database: nothing when neither modified nor
  // a working copy exists, or when the database is read-only.
  void commit();
  // The close question "Save changes to '%s'. Are you sure?" (with Cancel
  // for the close button). False when cancelled: the editor stays open.
  bool closeEditor(bool withCancel);

  // Inserts a link to an item, a file or a folder at the caret.
  void insertLink(const QString& displayText, const QString& target);
  // What a click on the link at position pos of the document does.
  void followLinkAt(int pos);
  // Re-marks every link and keeps the caret (the "Reset Links" command).
  void resetLinks();

  // The title a new item takes from the editor: the selection, or the first
  // line that is not blank, cleaned for a file name and cut to 40 characters.
  QString quickTitle() const;

  // The font boxes of the database window.
  void setFontName(const QString& name);
  void setFontSize(const QString& size);

  bool isModified() const;
  bool isPinned() const { return m_pinned; }
  Mode mode() const { return m_mode; }
  const std::string& workingCopyPath() const { return m_workingCopy; }
  const core::storage::ItemRecord& record() const { return m_record; }
  QTextEdit* editor() const { return m_editor; }
  QAction* action(const char* name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolbar();
  void syncToolbar();
  void setDocumentRtf(const std::string& content);
  std::string documentRtf() const;
  void applyCharFormat(const std::function<void(QTextCharFormat*)>& change);
  void setAlignment(Qt::Alignment alignment);
  void setBullet(bool on);

  core::storage::TESO& m_store;
  core::platform::Prompter& m_prompter;
  EditorHost* m_host;
  core::storage::ItemRecord m_record;
  Mode m_mode = Mode::kStored;
  std::string m_externalPath;
  std::string m_workingCopy;
  bool m_pinned = false;
  bool m_updating = false;
  bool m_closing = false;
  bool m_loaded = false;
  int m_nextLinkId = 1 << 20;
  QTextEdit* m_editor = nullptr;
  QToolBar* m_toolbar = nullptr;
  QTimer* m_loadTimer = nullptr;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_TED_FORM_H_
