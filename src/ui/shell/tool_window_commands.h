// tool_window_commands.h
//
// The main window's commands that open the tool windows: the favourite
// databases, the database history manager, the icon dialog, and the
// floating window (toggled, and shown at start when "FloatForm" is set).

#ifndef QV_UI_SHELL_TOOL_WINDOW_COMMANDS_H_
#define QV_UI_SHELL_TOOL_WINDOW_COMMANDS_H_

namespace ui {

class MainWindow;

// "Open Favorite Database": the favourites dialog; the database chosen
// there is opened.
void openFavoriteDatabase(MainWindow& main);
// "Database History Manager", modal.
void openHistoryManager(MainWindow& main);
// "Customize Icon" for the active database window; every tree repaints.
void customizeIcon(MainWindow& main);
// "Floating window": shows or closes it and stores "FloatForm".
void toggleFloatingWindow(MainWindow& main);
bool floatingWindowShown(const MainWindow& main);
// At start: shows the floating window when "FloatForm" is set.
void showFloatingWindowAtStart(MainWindow& main);

}  // namespace ui

#endif  // QV_UI_SHELL_TOOL_WINDOW_COMMANDS_H_
