// tool_window_commands.cc

#include "ui/shell/tool_window_commands.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include "core/util/interface_settings.h"
#include "ui/shell/favorites_dialog.h"
#include "ui/shell/floating_window.h"
#include "ui/shell/main_window.h"
#include "ui/window/history_manager_window.h"
#include "ui/window/icon_dialog.h"
#include "ui/window/item_tree_model.h"

namespace ui {
namespace {

// The one floating window of the program (null while none is shown).
QPointer<FloatingWindow>& floating() {
  // Because QPointer clears itself when the FloatingWindow it points to is destroyed, a floating
  // window that is closed and deleted by some other path reads as not shown here.
  static QPointer<FloatingWindow> window;
  return window;
}

void showFloating(MainWindow& main) {
  // There is at most one floating window; a second request while one exists does nothing.
  if (floating()) return;
  floating() = new FloatingWindow(&main, main.findChild<QMenu*>(QStringLiteral("mnTools")));
  floating()->show();
}

bool samePath(const QString& a, const QString& b) {
  // canonicalFilePath is empty for a file that does not exist, so two missing paths never count as
  // the same, even if their texts are equal.
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

void openFavoriteDatabase(MainWindow& main) {
  DatabaseWindow* active = main.activeDatabaseWindow();
  FavoritesDialog dialog(active ? active->path() : QString(), &main);
  if (dialog.exec() == QDialog::Accepted && !dialog.chosenPath().isEmpty()) {
    main.openOrShow(dialog.chosenPath());
  }
}

void openHistoryManager(MainWindow& main) {
  HistoryManagerWindow window(
      [&main](const QString& path) -> DatabaseWindow* {
        // This lets the history manager find an already open database window for a path, matched
        // after links and relative parts are resolved, instead of opening the file again.
        for (DatabaseWindow* form : main.databaseWindows()) {
          if (samePath(form->path(), path)) return form;
        }
        return nullptr;
      },
      &main.iconLibrary(), &main);
  // The active database's history, when there is one to show.
  if (DatabaseWindow* active = main.activeDatabaseWindow()) {
    const QString path = active->path();
    // The history file is located by the session's index folder and database identity, so a
    // database without history opens an empty manager.
    if (QFileInfo::exists(QString::fromStdString(core::database::HistoryFilePath(
            active->session().options().index_dir, active->session().database_id())))) {
      window.openDatabase(path);
    }
  }
  window.exec();
}

void customizeIcon(MainWindow& main) {
  IconDialog::run(main.activeDatabaseWindow());
  // The dialog may change icons used by any open database, so every window's tree model is told,
  // not only the active one.
  for (DatabaseWindow* form : main.databaseWindows()) {
    if (form->model()) form->model()->iconsChanged();
  }
}

void toggleFloatingWindow(MainWindow& main) {
  if (floating()) {
    floating()->close();
    // The pointer is cleared at once, so floatingWindowShown reports false without waiting for the
    // window to be destroyed.
    floating() = nullptr;
    core::util::SetFloatForm(false);
  } else {
    showFloating(main);
    core::util::SetFloatForm(true);
  }
}

bool floatingWindowShown(const MainWindow&) { return !floating().isNull(); }

void showFloatingWindowAtStart(MainWindow& main) {
  // "FloatForm" is the value toggleFloatingWindow stores, so the window comes back at start as the
  // user last left it.
  if (core::util::FloatForm()) showFloating(main);
}

}  // namespace ui
