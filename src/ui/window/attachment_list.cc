// attachment_list.cc
//
// The attachment list of the database window.

#include "ui/window/attachment_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/base/messages.h"
#include "core/database/database_info.h"
#include "core/platform/atomic_file.h"
#include "core/platform/shell.h"
#include "core/storage/ole_date.h"
#include "core/storage/store.h"
#include "core/util/data_folders.h"
#include "core/util/paths.h"
#include "core/util/safe_file_title.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/icon_library.h"

namespace ui {

using core::database::EditResult;
using core::storage::Store;
using core::window::ViewKind;

namespace {

constexpr int kOffsetRole = Qt::UserRole + 1;

QString dateText(double ole) {
  if (!core::storage::DateValid(ole)) return QString();
  return QString::fromStdString(core::database::FormatDateTime(ole));
}

}  // namespace

AttachmentListView::AttachmentListView(Store& store, core::platform::Prompter& prompter,
                                       QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_prompter(prompter),
      m_list(std::make_unique<core::window::AttachmentList>(store, prompter)) {
  setObjectName(QStringLiteral("attPanel"));
  m_view = new QTreeWidget(this);
  m_view->setObjectName(QStringLiteral("attLV"));
  m_view->setRootIsDecorated(false);
  m_view->setAllColumnsShowFocus(true);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Five columns; their widths follow in the same order, so a new column here needs a width in the
  // array below and a higher loop bound.
  m_view->setHeaderLabels({QStringLiteral("Attachment Name"), QStringLiteral("Type"),
                           QStringLiteral("Size"), QStringLiteral("Created"),
                           QStringLiteral("Last Visited")});
  const int widths[] = {200, 90, 130, 180, 180};
  // The bound 5 matches both the five header labels and the five widths.
  for (int i = 0; i < 5; ++i) m_view->setColumnWidth(i, widths[i]);
  // Rows are told apart by alternating colours: a style sheet border on the
  // items (a grid) left no room for their text, and the rows showed blank.
  m_view->setAlternatingRowColors(true);
  // With a custom policy a right-click emits customContextMenuRequested, which pops up the
  // attachment menu at the click position.
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  // buildMenu runs before the connections below, so m_menu exists before any right-click can reach
  // the lambda that pops it up.
  buildMenu();

  // A double-click on any cell views the current row with no program given, so it opens as for
  // "View Attachment".
  connect(m_view, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem*, int) { viewAttachment(currentRow()); });
  // Every setText on a row fires itemChanged; rowEdited skips those made while m_filling is set,
  // so only the user's edits reach the core as renames.
  connect(m_view, &QTreeWidget::itemChanged, this, &AttachmentListView::rowEdited);
  connect(m_view, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { m_menu->popup(m_view->viewport()->mapToGlobal(pos)); });
  // The view starts hidden; setListVisible decides from isHidden whether showing needs to load
  // rows.
  hide();
}

AttachmentListView::~AttachmentListView() = default;

// A caption that buildMenu did not create gives a null pointer, the default value of QHash::value.
QAction* AttachmentListView::action(const QString& name) const { return m_actions.value(name); }

// Each action is named by its caption and kept in m_actions under it, so updateMenu and the window
// find actions by the exact caption text.
void AttachmentListView::buildMenu() {
  m_menu = new QMenu(QStringLiteral("Attachment"), this);
  m_menu->setObjectName(QStringLiteral("attPP"));
  // A caption paired with a parameterless member handler; a null handler marks "View Attachment",
  // which needs the current row as an argument and gets its own lambda.
  struct Entry {
    const char* caption;
    void (AttachmentListView::*handler)();
  } const entries[] = {
      {"Show/Hide Attachment Window", &AttachmentListView::toggle},
      {"Add Attachment ...", &AttachmentListView::addAttachments},
      {"View Attachment", nullptr},
      {"Open With Specified Program ...", &AttachmentListView::openWithDefaultProgram},
      {"Rename ...", &AttachmentListView::renameAttachment},
      {"Delete ...", &AttachmentListView::deleteAttachment},
      {"Delete All ...", &AttachmentListView::deleteAllAttachments},
      {"Save as ...", &AttachmentListView::saveAttachmentAs},
      {"Export All Attachments", &AttachmentListView::exportAllAttachments},
  };
  for (const Entry& e : entries) {
    const QString caption = QString::fromLatin1(e.caption);
    QAction* a = m_menu->addAction(caption);
    a->setObjectName(caption);
    m_actions.insert(caption, a);
    if (e.handler) {
      // The member pointer is captured by value and called on this, so every parameterless command
      // shares one connection form.
      connect(a, &QAction::triggered, this, [this, h = e.handler] { (this->*h)(); });
    } else {
      connect(a, &QAction::triggered, this, [this] { viewAttachment(currentRow()); });
    }
    // Only the first entry, Show/Hide, is followed by a separator, which sets it apart from the
    // commands on the attachments.
    if (caption.startsWith(QLatin1String("Show/Hide"))) m_menu->addSeparator();
  }
  // Enabled states are worked out each time the menu is about to open, not at every selection
  // change.
  connect(m_menu, &QMenu::aboutToShow, this, &AttachmentListView::updateMenu);
}

namespace {

// True when node's record has an attachment list (the button's red look).
bool NodeHasAttachments(Store& store, const core::database::TreeNode* node) {
  // No node means no record to read; a record that cannot be read counts the same as one without
  // attachments.
  const auto record = node ? store.ReadItemRecord(node->offset) : std::nullopt;
  return record && core::window::HasAttachments(*record);
}

}  // namespace

void AttachmentListView::writeList() {
  // A failed write is shown with the operation-failure message and its cause; the rows listed are
  // left as they are.
  if (core::Status s = m_list->Write(); !s.ok()) {
    m_prompter.ReportFailure(core::kOperationFailure, s);
  }
}

// Opening the menu on an item with attachments shows the list first, which loads its rows, so the
// row counts below see them.
void AttachmentListView::updateMenu() {
  const bool item = m_node != nullptr;
  if (item && NodeHasAttachments(m_store, m_node) && isHidden()) {
    setListVisible(true);
  }
  // Example: with a read-only list and a current row, View, Open With and Save as stay enabled,
  // while Add, Rename, Delete and Delete All are disabled.
  const bool rows = m_view->topLevelItemCount() > 0;
  const bool row = currentRow() >= 0;
  const bool writable = !m_list->read_only();
  action(QStringLiteral("Export All Attachments"))->setEnabled(rows);
  action(QStringLiteral("Add Attachment ..."))->setEnabled(item && writable);
  for (const char* name : {"View Attachment", "Open With Specified Program ...", "Save as ..."}) {
    action(QString::fromLatin1(name))->setEnabled(item && row);
  }
  for (const char* name : {"Rename ...", "Delete ..."}) {
    action(QString::fromLatin1(name))->setEnabled(item && row && writable);
  }
  action(QStringLiteral("Delete All ..."))->setEnabled(item && rows && writable);
}

void AttachmentListView::setReadOnly(bool on) { m_list->set_read_only(on); }

// Rows are only ever top-level items, so the top-level index is the row index the core list uses;
// -1 means no current row.
int AttachmentListView::currentRow() const {
  QTreeWidgetItem* item = m_view->currentItem();
  return item ? m_view->indexOfTopLevelItem(item) : -1;
}

// m_filling stays raised for the whole refill, so the setText calls on new rows are not taken for
// renames.
void AttachmentListView::fillRows() {
  m_filling = true;
  // The current row is kept by index and clamped: row 4 current and four rows left after a delete
  // gives clamp(4, 0, 3), row 3; with no current row (-1) the first row becomes current.
  const int keep = currentRow();
  m_view->clear();
  for (const auto& row : m_list->rows()) {
    auto* item = new QTreeWidgetItem(m_view);
    item->setText(0, QString::fromStdString(row.name));
    item->setText(1, QString::fromStdString(row.extension));
    item->setText(2, QString::number(row.size));
    item->setText(3, dateText(row.created));
    item->setText(4, dateText(row.modified));
    item->setData(0, kOffsetRole, row.offset);
    // Rows are editable so renameAttachment's editItem can open an editor on column 0; with edit
    // triggers off, only that command starts an edit.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  const int count = m_view->topLevelItemCount();
  if (count > 0) m_view->setCurrentItem(m_view->topLevelItem(std::clamp(keep, 0, count - 1)));
  m_filling = false;
}

// Called before the selection moves, so the list's changes are written before itemShown makes the
// core list forget them.
void AttachmentListView::itemLeaving() { writeList(); }

// The previous item's state is dropped and its rows cleared under m_filling; the new item's rows
// load only when the list is next shown.
void AttachmentListView::itemShown(const Node* node) {
  m_list->Forget();
  m_node = node;
  m_filling = true;
  m_view->clear();
  m_filling = false;
  setListVisible(false);
  // The button's look follows every item shown.
  emit attachmentsChanged(NodeHasAttachments(m_store, node));
}

// Nothing happens when the view is already in the asked state: no signal, and no reload.
void AttachmentListView::setListVisible(bool visible) {
  if (visible == !isHidden()) return;
  setVisible(visible);
  // Rows load only on showing, only while none are listed and only for a record with attachments;
  // with a null m_node NodeHasAttachments is false, so m_node is not dereferenced.
  if (visible && m_view->topLevelItemCount() == 0 && NodeHasAttachments(m_store, m_node)) {
    m_list->Load(m_node->offset);  // a list that does not decode was reported; it stays empty
    fillRows();
  }
  emit visibilityChanged(visible);
}

// Shows the list when it is hidden and hides it when it is shown.
void AttachmentListView::toggle() { setListVisible(isHidden()); }

// Static, so the window can style its button without a view; a null button is ignored, and a null
// icon library changes only the text colour, not the icon.
void AttachmentListView::applyButtonLook(QAbstractButton* button, bool hasAttachments,
                                         const IconLibrary* icons) {
  if (!button) return;
  if (icons) {
    button->setIcon(icons->itemIcon(hasAttachments ? core::window::kAttachmentsImage
                                                   : core::window::kNoAttachmentsImage));
  }
  // The empty style sheet takes the red text back off.
  button->setStyleSheet(hasAttachments ? QStringLiteral("color: #ff0000;") : QString());
}

// Beeps without an item or in read-only mode, before any dialog opens.
void AttachmentListView::addAttachments() {
  if (!m_node || m_list->read_only()) {
    beep();
    return;
  }
  const QStringList files =
      openFileDialog(this, QStringLiteral("Add attachment"), QStringLiteral("All files|*;"), true);
  // Joining and trimming the names treats a cancelled dialog and blank names alike as nothing to
  // add.
  if (files.join(QString()).trimmed().isEmpty()) return;
  addFiles(files);
}

void AttachmentListView::addFiles(const QStringList& paths) {
  // Checked again because this is also called without the dialog, as for a drop.
  if (!m_node || m_list->read_only()) {
    beep();
    return;
  }
  // Showing the list first loads an item's existing rows before Add changes the list.
  setListVisible(true);
  std::vector<std::string> list;
  for (const QString& p : paths) list.push_back(p.toStdString());
  // The wait cursor covers only the core's Add; the rows are refilled whatever its result.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const EditResult result = m_list->Add(m_node->offset, list);
  QApplication::restoreOverrideCursor();
  fillRows();
  // Only a completed add turns the button's look to "has attachments".
  if (result == EditResult::kDone) emit attachmentsChanged(true);
}

void AttachmentListView::viewAttachment(int row, const QString& program) {
  // An empty program means the associated program; a negative row only beeps.
  if (row < 0) {
    beep();
    return;
  }
  // The working copy's name comes from the injected function when one is set, otherwise from the
  // safe title plus extension with spaces made underscores, in the temporary folder; "My page"
  // with ".mht" gives "My_page.mht" there if SafeFileTitle keeps the title.
  auto nameFor = m_tempFileNameFor;
  if (!nameFor) {
    nameFor = [](std::string_view title, std::string_view ext) {
      std::string name = core::util::SafeFileTitle(title) + std::string(ext);
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return core::util::TempFolder() + name;
    };
  }
  // A shell set by setShell is used before the platform's current shell.
  core::platform::Shell& shell = m_shell ? *m_shell : core::platform::CurrentShell();
  // m_tempFiles is passed so the working copies View writes join the list deleted at close.
  core::window::AttachmentView view =
      m_list->View(row, program.toStdString(), nameFor, &m_tempFiles, shell);
  switch (view.kind) {
    // Both end with a beep and nothing opened.
    case ViewKind::kUnreadable:
    case ViewKind::kWriteFailed:
      beep();
      return;
    case ViewKind::kNoProgram:
      showInfo(QString::fromLatin1(core::window::kNotSetAssociatedProgram));
      return;
    case ViewKind::kAssociatedProgram:
      return;
    case ViewKind::kWebViewer:
      // isSignalConnected tells whether any receiver is attached; without a web viewer the working
      // copy opens with the program instead.
      if (isSignalConnected(QMetaMethod::fromSignal(&AttachmentListView::webViewRequested))) {
        emit webViewRequested(QString::fromStdString(view.path));
      } else {
        openWithProgram(QString::fromStdString(view.path), program);
      }
      return;
    case ViewKind::kPictureViewer: {
      // Connected, the picture goes over as its caption and bytes, with no file written.
      if (isSignalConnected(QMetaMethod::fromSignal(&AttachmentListView::pictureViewRequested))) {
        emit pictureViewRequested(QString::fromStdString(view.caption),
                                  QByteArray::fromStdString(view.data));
        return;
      }
      // Without a picture viewer the picture opens with its program, from
      // a working copy that is deleted when the window closes.
      const std::string temp = core::util::TempFolder();
      // An empty temporary folder would leave a bare file name, a path relative to the working
      // directory, so this beeps instead.
      if (temp.empty()) {
        beep();
        return;
      }
      const std::string path = temp + core::util::SafeFileTitle(view.caption);
      if (!core::platform::ReplaceFileAtomically(path, view.data)) {
        beep();
        return;
      }
      // The path is listed once only, so viewing the same picture again does not add it twice.
      if (std::find(m_tempFiles.begin(), m_tempFiles.end(), path) == m_tempFiles.end()) {
        m_tempFiles.push_back(path);
      }
      openWithProgram(QString::fromStdString(path), program);
      return;
    }
  }
}

// An empty program opens the file through the shell's association; otherwise the chosen program
// starts with the path as its only argument.
void AttachmentListView::openWithProgram(const QString& path, const QString& program) {
  core::platform::Shell& shell = m_shell ? *m_shell : core::platform::CurrentShell();
  if (program.isEmpty()) {
    shell.Open(path.toStdString());
  } else {
    shell.StartProgram(program.toStdString(), {path.toStdString()});
  }
}

void AttachmentListView::openWithDefaultProgram() {
  const int row = currentRow();
  if (row < 0) {
    beep();
    return;
  }
  const QStringList chosen =
      openFileDialog(this, QStringLiteral("Open"), QStringLiteral("Programs|*;"), false);
  // Cancelling, or choosing something that is not a file, returns without a beep.
  if (chosen.isEmpty() || !QFileInfo(chosen.front()).isFile()) return;
  // The program's folder is remembered before the view, so later dialogs start there.
  core::util::RememberFolder(chosen.front().toStdString());
  viewAttachment(row, chosen.front());
}

// Only opens the editor on the name cell; the rename happens in rowEdited when the edit is
// committed.
void AttachmentListView::renameAttachment() {
  QTreeWidgetItem* item = m_view->currentItem();
  if (!item || m_list->read_only()) {
    beep();
    return;
  }
  m_view->editItem(item, 0);
}

void AttachmentListView::rowEdited(QTreeWidgetItem* item, int column) {
  // Only user edits of the name column count; refills and the restore below are filtered by
  // m_filling.
  if (m_filling || column != 0) return;
  const int row = m_view->indexOfTopLevelItem(item);
  // A refused rename puts the core's stored name back into the cell, under m_filling so the
  // restore does not start another rename; the bound check keeps the rows index in range.
  if (m_list->Rename(row, item->text(0).toStdString()) == EditResult::kRefused) {
    m_filling = true;
    if (row >= 0 && row < static_cast<int>(m_list->rows().size())) {
      item->setText(0, QString::fromStdString(m_list->rows()[row].name));
    }
    m_filling = false;
  }
}

void AttachmentListView::deleteAttachment() {
  // Any result other than kDone leaves the rows as listed; when the last attachment goes, the list
  // hides and the button loses its red look.
  const EditResult result = m_list->Delete(currentRow());
  if (result != EditResult::kDone) return;
  fillRows();
  if (m_list->rows().empty()) {
    setListVisible(false);
    emit attachmentsChanged(false);
  }
}

void AttachmentListView::deleteAllAttachments() {
  // After a completed delete of all attachments the list always hides and the button turns to "no
  // attachments".
  if (m_list->DeleteAll() != EditResult::kDone) return;
  fillRows();
  setListVisible(false);
  emit attachmentsChanged(false);
}

void AttachmentListView::saveAttachmentAs() {
  const int row = currentRow();
  if (row < 0) {
    beep();
    return;
  }
  const auto& r = m_list->rows()[row];
  const QString ext = QString::fromStdString(r.extension);
  // The proposed path is the remembered folder plus the attachment's file name; the extension is
  // also handed to the dialog.
  const QString proposed = QString::fromStdString(
      core::util::RememberedFolder() + core::window::AttachmentFileName(r.name, r.extension));
  const QString path = saveFileDialog(this, QStringLiteral("Save as ..."),
                                      QStringLiteral("All files|*;"), ext, proposed);
  if (path.isEmpty()) return;
  // Failure beeps; success remembers the chosen folder and plays the sound.
  if (!m_list->SaveAs(row, path.toStdString())) {
    beep();
    return;
  }
  core::util::RememberFolder(path.toStdString());
  playSound();
}

void AttachmentListView::exportAllAttachments() {
  if (!m_node) {
    beep();
    return;
  }
  const QString folder = browseForFolder(this, QStringLiteral("Export all attachments"));
  if (folder.isEmpty()) return;
  // Pending changes are written first, so the export reads the item's current list from the store.
  writeList();
  // Existing files are asked about through the window's prompter.
  const core::platform::FolderExportReport report = core::window::ExportAttachments(
      m_store, *m_node, folder.toStdString(), m_prompter, &m_tempFiles);
  // Any attachment not written stops before the success sound; all their names go into one error
  // with the report's error text.
  if (!report.failed.empty()) {
    QStringList names;
    for (const std::string& name : report.failed) names << QString::fromStdString(name);
    m_prompter.Error("These attachments were not written: " +
                     names.join(QStringLiteral(", ")).toStdString() + "\n" + report.error);
    return;
  }
  playSound();
}

}  // namespace ui
