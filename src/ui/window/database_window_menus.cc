// database_window_menus.cc

#include "ui/window/database_window_menus.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>

#include "core/util/data_folders.h"
#include "core/util/text_utils.h"
#include "core/window/viewer_layout.h"
#include "ui/editors/outside_program_panel.h"
#include "ui/window/attachment_list.h"
#include "ui/window/batch_commands.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_commands.h"
#include "ui/window/database_window.h"
#include "ui/window/export_commands.h"
#include "ui/window/import_commands.h"
#include "ui/window/icon_dialog.h"
#include "ui/window/icon_library.h"
#include "ui/window/left_bottom_pane.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"
#include "ui/window/window_lists.h"

namespace ui {

using core::database::NewItemKind;
using core::database::NewItemPlace;
using core::window::ViewerLayout;
using Node = core::database::TreeNode;

// Parented to the window, so Qt deletes it together with the window. The builders capture the
// window's commands, database, import and export commands and viewers once, at build time. Those
// parts must therefore already exist when this runs and must live as long as the window.
DatabaseWindowMenus::DatabaseWindowMenus(DatabaseWindow* window)
    : QObject(window), m_window(window) {
  buildTopBar();
  buildCreateMenus();
  buildItemMenu();
  buildOrganizeMenu();
  buildTransferMenus();
}

// ---- The top bar -------------------------------------------------------

QToolButton* DatabaseWindowMenus::addButton(const char* name, const QString& hint,
                                            const char* icon) {
  // Each button gets an object name (used for lookup and styling), a tooltip and auto-raise. It is
  // added to the top bar's layout, so buildTopBar must create that layout before the first call.
  auto* b = new QToolButton(m_topBar);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  if (const IconLibrary* icons = m_window->iconLibrary()) {
    b->setIcon(icons->commandIcon(QString::fromLatin1(icon)));
  }
  // With no icon library, or no icon of that name, the hint becomes the button's text, so the
  // button is never blank.
  if (b->icon().isNull()) b->setText(hint);
  m_topBar->layout()->addWidget(b);
  return b;
}

void DatabaseWindowMenus::buildTopBar() {
  m_topBar = new QWidget(m_window);
  m_topBar->setObjectName(QStringLiteral("pnlTop"));
  auto* bar = new QHBoxLayout(m_topBar);
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(1);
  TreeCommands* commands = m_window->commands();
  m_btNewNode = addButton("btNewNode", QStringLiteral("Add Item"), "additem");
  m_btSub = addButton("btSub", QStringLiteral("Add child item"), "addchild");
  QToolButton* del = addButton("btDelNode", QStringLiteral("Delete"), "delete");
  QToolButton* up = addButton("btUP", QStringLiteral("Move Up"), "up");
  QToolButton* down = addButton("btDown", QStringLiteral("Move Down"), "down");
  QToolButton* left = addButton("btLeft", QStringLiteral("Move Left"), "left");
  QToolButton* right = addButton("btRight", QStringLiteral("Move Right"), "right");
  QToolButton* save = addButton("btSave", QStringLiteral("Save"), "save");
  QToolButton* search = addButton("btGJ", QStringLiteral("Search"), "search");
  connect(search, &QToolButton::clicked, this,
          [this] { m_window->databaseCommands()->searchDatabase(); });
  QToolButton* editTv = addButton("btEditTV", QStringLiteral("Batch Rename Items Text"), "edittv");
  connect(editTv, &QToolButton::clicked, this, [this] { editTreeView(m_window); });
  QToolButton* outline = addButton("btSH", QStringLiteral("Outline"), "outline");
  m_btBrief = addButton("btBrief", QStringLiteral("Brief"), "brief");
  m_btBrief->setCheckable(true);
  m_btBrief->setEnabled(false);  // until the database is open
  m_btAttachment = addButton("btAttachment", QStringLiteral("Attachment"), "attachment");
  m_btAttachment->setCheckable(true);
  m_btAttachment->setEnabled(false);
  bar->addSpacing(8);
  // The left bottom pane: btLB shows or hides it, the other three show it
  // on their page. They work once the database is open.
  m_btLB = addButton("btLB", QStringLiteral("Show/hide left bottom pane"), "bottom");
  m_btLB->setCheckable(true);
  // Index 0 is btLB and indexes 1 to 3 are the page buttons. The page loop below relies on this
  // order.
  m_paneButtons = {m_btLB,
                   addButton("btBKM", QStringLiteral("Show bookmark pane"), "bookmark"),
                   addButton("btCategory", QStringLiteral("Show custom categories pane"), "folder"),
                   addButton("btRelate", QStringLiteral("Show related items pane"), "link")};
  // After the toggle, the checked state is read back from the pane instead of flipped. Without
  // lists the toggle does nothing and the button stays unchecked.
  connect(m_btLB, &QToolButton::clicked, this, [this] {
    m_window->toggleLeftBottomPane();
    m_btLB->setChecked(m_window->leftBottomPaneVisible());
  });
  // Button page+1 shows page number page, cast to LeftBottomPane::Page. For example, btCategory
  // (index 2) shows page 1. This assumes the pane's pages are numbered 0 to 2 in the order
  // bookmark, categories, related.
  for (int page = 0; page < 3; ++page) {
    connect(m_paneButtons[page + 1], &QToolButton::clicked, this, [this, page] {
      if (WindowLists* lists = m_window->lists()) {
        lists->leftBottomPane()->showPage(static_cast<LeftBottomPane::Page>(page));
      }
    });
  }
  // All four stay disabled until databaseOpened enables them.
  for (QToolButton* b : m_paneButtons) b->setEnabled(false);
  bar->addSpacing(8);
  struct LayoutButton {
    const char* name;
    const char* hint;
    const char* icon;
  };
  const LayoutButton layouts[] = {{"btCascade", "Cascade", "cascade"},
                                  {"btHorizon", "Vertical", "vertical"},
                                  {"btVertical", "Horizontal", "horizontal"}};
  ViewerHost* viewers = m_window->viewers();
  for (const LayoutButton& l : layouts) {
    QToolButton* b = addButton(l.name, QString::fromLatin1(l.hint), l.icon);
    b->setCheckable(true);
    // The layout number is the button's position plus one, taken before the button is appended.
    // The third button sees size 2 and gets layout 3. Clicking a button down picks its layout, and
    // clicking it up again returns to kDocked.
    const auto layout = static_cast<ViewerLayout>(m_layoutButtons.size() + 1);
    connect(b, &QToolButton::clicked, this, [viewers, layout](bool down) {
      viewers->setViewerLayout(down ? layout : ViewerLayout::kDocked);
    });
    m_layoutButtons << b;
  }
  // Keeps the three buttons in step with the viewers whoever changed the layout. Only the button
  // whose number equals the new layout is checked, and a layout outside 1 to 3 unchecks all three.
  connect(viewers, &ViewerHost::viewerLayoutChanged, this, [this](ViewerLayout layout) {
    for (int i = 0; i < m_layoutButtons.size(); ++i) {
      m_layoutButtons[i]->setChecked(static_cast<int>(layout) == i + 1);
    }
  });
  m_lblReadOnly = new QLabel(QStringLiteral("Read Only"), m_topBar);
  m_lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
  m_lblReadOnly->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // Hidden until updateReadOnlyState shows it for a read-only database.
  m_lblReadOnly->hide();
  bar->addSpacing(8);
  bar->addWidget(m_lblReadOnly);
  // The stretch pushes the close button to the bar's right end.
  bar->addStretch(1);
  QToolButton* close =
      addButton("btCloseESOForm", QStringLiteral("Close the current database"), "closedb");
  // The six tree-changing buttons, which updateReadOnlyState enables or disables together.
  m_editButtons = {del, up, down, left, right, save};

  connect(m_btNewNode, &QToolButton::clicked, this, [this] {
    // In read-only mode the button beeps instead of opening the menu. Otherwise the menu pops up
    // at the button's lower-left corner.
    if (m_window->readOnly()) return beep();
    m_pmNew->popup(m_btNewNode->mapToGlobal(QPoint(0, m_btNewNode->height())));
  });
  connect(m_btSub, &QToolButton::clicked, this, [this] {
    // The child-item menu also needs a selected node to add children to.
    if (m_window->readOnly() || !m_window->selectedNode()) return beep();
    m_pmSub->popup(m_btSub->mapToGlobal(QPoint(0, m_btSub->height())));
  });
  // The command object is captured by pointer, so these buttons always act through the same
  // TreeCommands instance.
  connect(del, &QToolButton::clicked, this, [commands] { commands->deleteItem(); });
  connect(up, &QToolButton::clicked, this, [commands] { commands->moveItemUp(); });
  connect(down, &QToolButton::clicked, this, [commands] { commands->moveItemDown(); });
  connect(left, &QToolButton::clicked, this, [commands] { commands->moveItemLeft(); });
  connect(right, &QToolButton::clicked, this, [commands] { commands->moveItemRight(); });
  connect(save, &QToolButton::clicked, this, [commands] { commands->saveDatabase(); });
  connect(outline, &QToolButton::clicked, m_window, &DatabaseWindow::toggleOutlinePane);
  connect(m_btBrief, &QToolButton::clicked, this, [viewers] { viewers->toggleBrief(); });
  // The Brief button's checked state follows the viewers' signal, so it also stays right when
  // brief is toggled from elsewhere.
  connect(viewers, &ViewerHost::briefVisibilityChanged, m_btBrief, &QToolButton::setChecked);
  connect(m_btAttachment, &QToolButton::clicked, this, [this] {
    m_window->toggleAttachments();
    m_btAttachment->setChecked(m_window->attachmentsVisible());
  });
  connect(close, &QToolButton::clicked, m_window, &DatabaseWindow::requestClose);
}

// Enables the controls that stay off while no database is open. Every attachment menu action is
// switched on here. The menu's aboutToShow handler then narrows adding and deleting to writable
// mode.
void DatabaseWindowMenus::databaseOpened() {
  m_btAttachment->setEnabled(true);
  m_btBrief->setEnabled(true);
  for (QToolButton* b : m_paneButtons) b->setEnabled(true);
  for (QAction* action : m_pmAttachment->actions()) action->setEnabled(true);
}

// The label shows read-only mode. The edit buttons need both a writable database and editable set.
void DatabaseWindowMenus::updateReadOnlyState(bool readOnly, bool editable) {
  m_lblReadOnly->setVisible(readOnly);
  for (QToolButton* b : m_editButtons) b->setEnabled(!readOnly && editable);
}

void DatabaseWindowMenus::setHasAttachments(bool hasAttachments) {
  AttachmentListView::applyButtonLook(m_btAttachment, hasAttachments, m_window->iconLibrary());
}

void DatabaseWindowMenus::setAttachmentsShown(bool shown) { m_btAttachment->setChecked(shown); }

void DatabaseWindowMenus::setLeftBottomPaneShown(bool shown) { m_btLB->setChecked(shown); }

// ---- Menus -------------------------------------------------------------

namespace {

// The letter after the "&" of a caption; null when it has none.
QChar mnemonicOf(const QString& text) {
  // The loop stops one character before the end, so a trailing "&" names no letter. For "Save &&
  // &Quit", the "&&" pair is skipped and 'q' is returned, lower-cased.
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
    ++i;  // "&&" is an ampersand
  }
  return {};
}

// caption with an Alt+letter key that no other entry of menu uses: the first
// free letter that starts a word, else the first free letter.
QString withMnemonic(const QMenu* menu, const QString& caption) {
  // A caption that already has a mnemonic is kept as it is.
  if (!mnemonicOf(caption).isNull()) return caption;
  // Collects the lower-cased keys of every action already in the menu, separators and submenu
  // actions included.
  QSet<QChar> used;
  for (const QAction* action : menu->actions()) {
    const QChar key = mnemonicOf(action->text());
    if (!key.isNull()) used.insert(key);
  }
  // A position is free when it holds a letter whose lower-case form no earlier entry uses.
  auto free = [&](int i) { return caption[i].isLetter() && !used.contains(caption[i].toLower()); };
  // First pass: only letters that start a word. In a menu that already has "&Delete", "Delete All"
  // has D taken at position 0 and gets "Delete &All".
  for (int i = 0; i < caption.size(); ++i) {
    if ((i == 0 || caption[i - 1] == QLatin1Char(' ')) && free(i)) {
      return QString(caption).insert(i, QLatin1Char('&'));
    }
  }
  // Second pass: any free letter. When none is left, the caption is returned without a key.
  for (int i = 0; i < caption.size(); ++i) {
    if (free(i)) return QString(caption).insert(i, QLatin1Char('&'));
  }
  return caption;
}

}  // namespace

QAction* DatabaseWindowMenus::addEntry(QMenu* menu, const QString& key, const QString& caption,
                                       std::function<void()> slot) {
  // The mnemonic is chosen against the entries added so far, so the order of additions decides
  // which letter each entry gets.
  QAction* action = menu->addAction(withMnemonic(menu, caption));
  action->setObjectName(key);
  // The slot is copied into the connection's lambda, so anything it captures lives as long as the
  // connection.
  connect(action, &QAction::triggered, this, [slot] { slot(); });
  // The key is both the object name and the name the enabling code uses to look the action up in
  // m_actions.
  m_actions.insert(key, action);
  return action;
}

QAction* DatabaseWindowMenus::addUnavailable(QMenu* menu, const QString& key,
                                             const QString& caption) {
  // Present for its place in the menu; the feature belongs to a part of the
  // window that is not built yet.
  QAction* action = menu->addAction(withMnemonic(menu, caption));
  action->setObjectName(key);
  // Never connected to a slot. It is disabled and tagged with the "unavailable" property.
  action->setEnabled(false);
  action->setProperty("unavailable", true);
  m_actions.insert(key, action);
  return action;
}

void DatabaseWindowMenus::buildCreateMenus() {
  m_pmNew = new QMenu(m_window);
  m_pmNew->setObjectName(QStringLiteral("pmNew"));
  m_pmSub = new QMenu(m_window);
  m_pmSub->setObjectName(QStringLiteral("pmSub"));
  // Each kind in each place: "New sibling text item above", ..., "New
  // child word item last"; a separator after each kind but the last.
  const struct {
    NewItemKind kind;
    const char* name;
  } kinds[] = {{NewItemKind::kText, "text"}, {NewItemKind::kHtml, "html"},
               {NewItemKind::kWord, "word"}};
  struct Place {
    NewItemPlace place;
    const char* relation;
    const char* where;
  };
  const std::vector<Place> siblingPlaces = {{NewItemPlace::kSiblingAbove, "sibling", "above"},
                                            {NewItemPlace::kSiblingBelow, "sibling", "below"},
                                            {NewItemPlace::kSiblingLast, "sibling", "last"}};
  const std::vector<Place> childPlaces = {{NewItemPlace::kChildFirst, "child", "first"},
                                          {NewItemPlace::kChildLast, "child", "last"}};
  TreeCommands* commands = m_window->commands();
  // Pairs each menu with its place list: sibling places for the Add Item menu and child places for
  // the Add child item menu.
  for (const auto& [menu, places] : {std::pair{m_pmNew, &siblingPlaces}, {m_pmSub, &childPlaces}}) {
    for (const auto& kind : kinds) {
      for (const Place& place : *places) {
        // Builds captions such as "New sibling html item below", which also serve as the action
        // keys.
        const QString caption = QStringLiteral("New %1 %2 item %3")
                                    .arg(QLatin1String(place.relation), QLatin1String(kind.name),
                                         QLatin1String(place.where));
        addEntry(menu, caption, caption,
                 [commands, k = kind.kind, p = place.place] { commands->newItem(k, p); });
      }
      // A separator follows the text and html groups but not the word group, which is last.
      if (kind.kind != NewItemKind::kWord) menu->addSeparator();
    }
  }
}

void DatabaseWindowMenus::addEntries(QMenu* menu, std::initializer_list<MenuEntry> entries) {
  for (const MenuEntry& entry : entries) {
    // A key whose first character is the terminator adds a separator. An entry with no run
    // function is added as a disabled placeholder.
    if (!*entry.key) {
      menu->addSeparator();
    } else if (entry.run) {
      addEntry(menu, QString::fromLatin1(entry.key), QString::fromLatin1(entry.caption), entry.run);
    } else {
      addUnavailable(menu, QString::fromLatin1(entry.key), QString::fromLatin1(entry.caption));
    }
  }
}

void DatabaseWindowMenus::buildItemMenu() {
  TreeCommands* commands = m_window->commands();
  DatabaseWindow* window = m_window;
  m_pmEdit = new QMenu(m_window);
  m_pmEdit->setObjectName(QStringLiteral("pmEdit"));
  // Works only while the view shown is the outside-program panel. Otherwise it does nothing.
  addEntries(m_pmEdit, {{"EditWithAssociated", "Edit with associated program", [window] {
                           ViewerHost* viewers = window->viewers();
                           OutsideProgramPanel* panel = viewers->outsidePanel();
                           if (panel && viewers->shownView() == panel) panel->viewData();
                         }}});
  // Added as a submenu, so its mnemonic is picked against the entry above it.
  QMenu* specified = m_pmEdit->addMenu(withMnemonic(m_pmEdit, QStringLiteral("Edit With Specified Editor")));
  specified->setObjectName(QStringLiteral("EditWithSpecified"));
  // The programs of the panel's menu, as entries of this menu's own that
  // run for the item shown when chosen (never the panel's entries, which
  // belong to the item the panel was made for).
  connect(specified, &QMenu::aboutToShow, this, [window, specified] {
    // Rebuilt each time it opens, from the programs menu of the panel shown at that moment.
    specified->clear();
    ViewerHost* viewers = window->viewers();
    OutsideProgramPanel* panel = viewers->outsidePanel();
    // With no panel, or a panel that is not the view shown, the submenu opens empty.
    if (!panel || viewers->shownView() != panel) return;
    for (QAction* program : panel->programsMenu()->actions()) {
      if (program->isSeparator()) {
        specified->addSeparator();
        continue;
      }
      const QString caption = program->text();
      // Each entry captures only the caption and looks the panel up again when chosen. The program
      // therefore runs in the panel shown at that moment, matched by its caption.
      specified->addAction(caption, specified, [window, caption] {
        ViewerHost* host = window->viewers();
        OutsideProgramPanel* shown = host->outsidePanel();
        if (shown && host->shownView() == shown) shown->runProgramEntry(caption);
      });
    }
  });
  // Kept so that updateItemMenu can enable or disable the whole submenu.
  m_specifiedMenu = specified;
  addEntries(m_pmEdit,
             {{"ItemInformation", "Current Item Information",
               [window] { window->databaseCommands()->showItemInformation(); }},
              {""},
              {"Delete", "Delete", [commands] { commands->deleteItem(); }},
              {"Rename", "Rename", [commands] { commands->startRename(); }},
              {"CustomizeIcon", "Customize Icon", [window] { IconDialog::run(window); }},
              {"RevertIcon", "Revert To Default Icon", [commands] { commands->revertToDefaultIcon(); }},
              {""},
              {"Cut", "Cut", [window] { window->requestTreeClipboard(false); }},
              {"Copy", "Copy", [window] { window->requestTreeClipboard(true); }},
              {""},
              {"MoveUp", "Move Up", [commands] { commands->moveItemUp(); }},
              {"MoveDown", "Move Down", [commands] { commands->moveItemDown(); }},
              {"MoveLeft", "Move Left", [commands] { commands->moveItemLeft(); }},
              {"MoveRight", "Move Right", [commands] { commands->moveItemRight(); }},
              {"MoveSelectionTo", "Move Selection to ...", [window] { moveSelectionTo(window); }},
              {""},
              {"QuickTitle", "Quick title", [commands] { commands->quickTitle(); }},
              {"TimestampTitle", "Timestamp title", [commands] { commands->timestampTitle(); }},
              {"ApplyCategories", "Apply Custom Categories",
               [window] {
                 if (WindowLists* lists = window->lists()) lists->applyCustomCategories();
               }},
              {"NewCategory", "New Custom Category", [window] {
                 if (WindowLists* lists = window->lists()) lists->newCustomCategory();
               }}});
  // Enabling is worked out just before each showing, from the current selection and mode.
  connect(m_pmEdit, &QMenu::aboutToShow, this, &DatabaseWindowMenus::updateItemMenu);
}

void DatabaseWindowMenus::buildOrganizeMenu() {
  TreeCommands* commands = m_window->commands();
  DatabaseCommands* database = m_window->databaseCommands();
  m_pmOrganize = new QMenu(QStringLiteral("Outline"), m_window);
  m_pmOrganize->setObjectName(QStringLiteral("pmOrganize"));
  addEntries(
      m_pmOrganize,
      {{"EditSelectedItem", "Edit Selected Item", [this] { m_pmEdit->popup(QCursor::pos()); }},
       {""},
       {"SetItemPassword", "Set Item Password", [database] { database->setItemPassword(); }},
       {"SetBranchPassword", "Set Branch Password", [database] { database->setItemPassword(); }},
       {"SetDatabasePassword", "Set Database Password",
        [database] { database->setDatabasePassword(); }},
       {""},
       {"SortChildItems", "Sort Child Items", [commands] { commands->sortSelectedItem(); }},
       {"SortAllItems", "Sort All Items", [commands] { commands->sortAllItems(); }},
       {"ExpandAll", "Expand All Nodes", [commands] { commands->expandAll(); }},
       {"CollapseAll", "Collapse All", [commands] { commands->collapseAll(); }},
       {""},
       {"BatchRename", "Batch Rename Items Text", [this] { editTreeView(m_window); }},
       {"BatchReplace", "Batch Replace", [this] { batchReplace(m_window); }},
       {"BatchDeleteHtmlMarks", "Batch Delete Html Marks",
        [this] { batchDeleteHtmlMarks(m_window); }},
       {""},
       {"DatabaseInformation", "Database Information",
        [database] { database->showDatabaseInformation(); }},
       {"OptimizeForSize", "Optimize for Size ...", [database] { database->optimizeForSize(); }},
       {"BackupDatabase", "Backup Database", [database] { database->backupDatabase(); }},
       {"MergeIndex", "Merge Index into Database",
        [database] { database->mergeIndexIntoDatabase(); }},
       {""},
       {"Save", "Save", [commands] { commands->saveDatabase(); }}});
  // Only the selection-dependent entries are re-enabled before showing. The rest stay enabled.
  connect(m_pmOrganize, &QMenu::aboutToShow, this, &DatabaseWindowMenus::updateOrganizeMenu);
}

void DatabaseWindowMenus::buildTransferMenus() {
  ImportCommands* imports = m_window->importCommands();
  using Filter = ImportCommands::FileFilter;
  using Listing = ImportCommands::Listing;
  m_pmImport = new QMenu(QStringLiteral("Import"), m_window);
  m_pmImport->setObjectName(QStringLiteral("pmImport"));
  addEntries(
      m_pmImport,
      {{"ImportFiles", "Import Files ...", [imports] { imports->importFiles(Filter::kAll); }},
       {"ImportTextFiles", "Import Textual Files ...",
        [imports] { imports->importFiles(Filter::kText); }},
       {"ImportImageFiles", "Import Image Files ...",
        [imports] { imports->importFiles(Filter::kImages); }},
       {"ImportHtmlFiles", "Import Html Files ...",
        [imports] { imports->importFiles(Filter::kWeb); }},
       {"ImportOfficeFiles", "Import Office Documents ...",
        [imports] { imports->importFiles(Filter::kOffice); }},
       {""},
       {"ImportFolder", "Import Folder ...", [imports] { imports->importFolder(); }},
       {""},
       {"ImportFolderLinks", "Import Directory Tree Links ...",
        [imports] { imports->importListing(Listing::kFolderLinks); }},
       {"ImportFavorites", "Import IE Favorites ...",
        [imports] { imports->importListing(Listing::kFavorites); }},
       {"ImportBookmarks", "Import Browser Bookmarks ...",
        [imports] { imports->importBrowserBookmarks(); }},
       {"ImportCdIndex", "Import CD-ROM Index ...",
        [imports] { imports->importListing(Listing::kCdrom); }},
       {""},
       {"ImportDatabase", "Import QVNB File ...", [imports] { imports->importDatabaseFile(); }}});
  // Every import entry needs an open editor and a writable database. All entries are switched
  // together, separators included.
  connect(m_pmImport, &QMenu::aboutToShow, this, [this] {
    const bool writable = m_window->editor() && !m_window->readOnly();
    for (QAction* action : m_pmImport->actions()) action->setEnabled(writable);
  });

  ExportCommands* exports = m_window->exportCommands();
  DatabaseCommands* database = m_window->databaseCommands();
  m_pmExport = new QMenu(QStringLiteral("Export"), m_window);
  m_pmExport->setObjectName(QStringLiteral("pmExport"));
  addEntries(
      m_pmExport,
      {{"SaveItemAs", "Save Current Item As ...", [exports] { exports->saveCurrentItemAs(); }},
       {""},
       {"ExportBranch", "Export Branch ...", [exports] { exports->exportBranch(); }},
       {"ExportDatabase", "Export Database ...", [exports] { exports->exportDatabase(); }},
       {""},
       {"ExportBranchText", "Export Branch To A Text File ...",
        [exports] { exports->exportText(true); }},
       {"ExportAllText", "Export All To A Text File ...", [exports] { exports->exportText(false); }},
       {"ExportBranchRtf", "Export Branch To A RTF File ...",
        [exports] { exports->exportRichText(true); }},
       {"ExportAllRtf", "Export All To A RTF File ...",
        [exports] { exports->exportRichText(false); }},
       {"ExportOutline", "Export Outline To A Text File ...", [exports] { exports->exportOutline(); }},
       {""},
       {"ExportBranchHtml", "Export Branch To HTML ...", [exports] { exports->exportHtml(true); }},
       {"ExportDatabaseHtml", "Export Database To HTML ...",
        [exports] { exports->exportHtml(false); }},
       {""},
       {"ExportBranchDatabase", "Export Branch As QVNB Database ...",
        [exports] { exports->exportBranchAsDatabase(); }},
       {"ExportBranchToExe", "Export Branch To An EXE Database ...",
        [database] { database->exportBranchToExe(); }},
       {"ExportDatabaseToExe", "Export Database To An EXE Database ...",
        [database] { database->exportDatabaseToExe(); }},
       {""},
       {"ExportChm", "Export Database To A CHM File ...", [exports] { exports->exportToChm(); }},
       {"ExportExeBook", "Export Database To An EXE Book ...",
        [exports] { exports->exportToExeBook(); }}});
  // The EXE book add-on is not offered in the menu.
  m_actions.value(QStringLiteral("ExportExeBook"))->setVisible(false);
  // Branch entries follow canExportBranch, and whole-database entries follow canExportDatabase.
  // The EXE database export also needs an open editor and writable mode. The hidden EXE book entry
  // is still enabled here, though it is never shown.
  connect(m_pmExport, &QMenu::aboutToShow, this, [this, exports] {
    const bool open = m_window->editor() != nullptr;
    const bool branch = exports->canExportBranch();
    const bool all = exports->canExportDatabase();
    const auto enable = [this](const char* key, bool on) {
      m_actions.value(QString::fromLatin1(key))->setEnabled(on);
    };
    enable("SaveItemAs", exports->canSaveItemAs());
    for (const char* key : {"ExportBranch", "ExportBranchText", "ExportBranchRtf",
                            "ExportBranchHtml", "ExportBranchDatabase", "ExportBranchToExe"}) {
      enable(key, branch);
    }
    for (const char* key : {"ExportDatabase", "ExportAllText", "ExportAllRtf", "ExportOutline",
                            "ExportDatabaseHtml", "ExportChm"}) {
      enable(key, all);
    }
    enable("ExportDatabaseToExe", open && all && !m_window->readOnly());
    enable("ExportExeBook", open && !m_window->readOnly());
  });
  // The attachment commands of the item shown; the list's own menu holds
  // the rest.
  m_pmAttachment = new QMenu(QStringLiteral("Attachment"), m_window);
  m_pmAttachment->setObjectName(QStringLiteral("pmAttachment"));
  // A pointer to a member function, so the four entries share one lambda that differs only in the
  // command it calls.
  struct AttachmentCommand {
    const char* caption;
    void (AttachmentListView::*command)();
  };
  const AttachmentCommand attachmentCommands[] = {
      {"Add Attachment ...", &AttachmentListView::addAttachments},
      {"Open Attachment", &AttachmentListView::openWithDefaultProgram},
      {"Save Attachment As ...", &AttachmentListView::saveAttachmentAs},
      {"Delete Attachment", &AttachmentListView::deleteAttachment},
  };
  DatabaseWindow* window = m_window;
  for (const AttachmentCommand& a : attachmentCommands) {
    // The caption doubles as the key. The aboutToShow handler below finds "Add Attachment ..." and
    // "Delete Attachment" by these captions.
    addEntry(m_pmAttachment, QString::fromLatin1(a.caption), QString::fromLatin1(a.caption),
             [window, command = a.command] {
               WindowLists* lists = window->lists();
               // Does nothing before the lists exist. A hidden list is shown first, so the command
               // acts on a visible list.
               if (!lists) return;
               AttachmentListView* view = lists->attachmentView();
               if (view->isHidden()) view->setListVisible(true);
               (view->*command)();
             });
  }
  // Until the database is open; then adding and deleting follow read-only
  // mode.
  for (QAction* action : m_pmAttachment->actions()) action->setEnabled(false);
  // Before the database is open, the actions stay as disabled above. Afterwards, adding and
  // deleting follow read-only mode, while opening and saving keep the state databaseOpened gave
  // them.
  connect(m_pmAttachment, &QMenu::aboutToShow, this, [this] {
    if (!m_window->editor()) return;
    const bool writable = !m_window->readOnly();
    for (const char* key : {"Add Attachment ...", "Delete Attachment"}) {
      m_actions.value(QString::fromLatin1(key))->setEnabled(writable);
    }
  });
}

// ---- Enabling ----------------------------------------------------------

void DatabaseWindowMenus::showContextMenu(const QPoint& globalPos, bool onSelected) {
  // No context menu before the database is open. A click on the selected node gets the item menu,
  // and anywhere else gets the Outline menu.
  if (!m_window->editor()) return;
  (onSelected ? m_pmEdit : m_pmOrganize)->popup(globalPos);
}

void DatabaseWindowMenus::updateItemMenu() {
  Node* node = m_window->selectedNode();
  const bool selected = node != nullptr;
  // These entries act on the selected node, so they need one.
  for (const char* key : {"ItemInformation", "Delete", "Rename", "RevertIcon", "Cut", "Copy",
                          "MoveUp", "MoveDown", "MoveLeft", "MoveRight", "MoveSelectionTo"}) {
    m_actions.value(QString::fromLatin1(key))->setEnabled(selected);
  }
  // Timestamp titles are for text-like items.
  bool textLike = false;
  // The record is read only when a node is selected. An unreadable record or an empty extension
  // leaves textLike false.
  if (node) {
    const std::optional<core::storage::ItemRecord> record = m_window->recordOf(*node);
    if (record && !record->extension().empty()) {
      // The lower-cased extension is searched for in the text-extension list with ".doc.wps"
      // appended, so Word and Works documents count as text-like too.
      const std::string extensions = core::util::TextExtensions() + ".doc.wps";
      textLike =
          extensions.find(core::util::ToLowerAscii(record->extension())) != std::string::npos;
    }
  }
  // Quick and timestamp titles: text-like items (the "AllowExt" list,
  // Word and Works documents), not in read-only mode.
  const bool writable = !m_window->readOnly();
  ViewerHost* viewers = m_window->viewers();
  m_actions.value(QStringLiteral("TimestampTitle"))->setEnabled(textLike && writable);
  m_actions.value(QStringLiteral("QuickTitle"))->setEnabled(textLike && writable);
  // Outside programs serve the item the outside-program panel shows, never
  // a category (whose content is its entry list) or the special nodes.
  const bool outside = viewers->outsidePanel() && viewers->shownView() == viewers->outsidePanel();
  m_actions.value(QStringLiteral("EditWithAssociated"))->setEnabled(outside);
  m_specifiedMenu->setEnabled(outside);
  // Both the submenu and its action in the item menu are switched, so the entry is greyed and
  // cannot be opened.
  m_specifiedMenu->menuAction()->setEnabled(outside);
  // A category can be given to an ordinary item only.
  m_actions.value(QStringLiteral("ApplyCategories"))
      ->setEnabled(writable && node && node->item_id > 0 &&
                   !core::database::IsInCategoriesBranch(node));
  // Making a new category needs only writable mode, not a selection.
  m_actions.value(QStringLiteral("NewCategory"))->setEnabled(writable);
}

void DatabaseWindowMenus::updateOrganizeMenu() {
  Node* node = m_window->selectedNode();
  m_actions.value(QStringLiteral("EditSelectedItem"))->setEnabled(node != nullptr);
  m_actions.value(QStringLiteral("SetItemPassword"))->setEnabled(node != nullptr);
  // A branch password needs a selected node that has children. The other entries of this menu are
  // not changed here.
  m_actions.value(QStringLiteral("SetBranchPassword"))->setEnabled(node && node->HasChildren());
  m_actions.value(QStringLiteral("SortChildItems"))->setEnabled(node != nullptr);
  m_actions.value(QStringLiteral("BatchDeleteHtmlMarks"))->setEnabled(node != nullptr);
}

}  // namespace ui
