// window_host.h
//
// What a database window asks of the main window that hosts it: its tab,
// the active-window reference, deferred commands, the progress gauge, the
// icon library and the tree clipboard. The main window implements it; tests
// may host a database window in a small stand-in.

#ifndef QV_UI_WINDOW_WINDOW_HOST_H_
#define QV_UI_WINDOW_WINDOW_HOST_H_

#include <cstdint>
#include <functional>

#include <QString>

namespace ui {

class IconLibrary;
class DatabaseWindow;

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // The window's tree loaded: add its tab and put its path into the
  // recent-files list.
  virtual void registerOpenedDatabase(DatabaseWindow* form) = 0;
  // The window was shown or activated: commands act on it from now on.
  virtual void setActiveDatabaseWindow(DatabaseWindow* form) = 0;
  virtual DatabaseWindow* activeDatabaseWindow() const = 0;
  // Runs command (called name in logs and tests) a moment later, once no
  // question is open and no database is being opened or closed.
  virtual void defer(const QString& name, std::function<void()> command) = 0;
  // The progress gauge of a long operation; hidden again at the end.
  virtual void showProgress(int64_t position, int64_t maximum) = 0;
  virtual void hideProgress() = 0;
  virtual IconLibrary& iconLibrary() = 0;
  // The window is closing: a tree clipboard taken from it is forgotten and
  // it stops being the active window.
  virtual void databaseWindowClosing(DatabaseWindow* form) = 0;
  // True while a node waits in the tree clipboard to be pasted.
  virtual bool hasTreeClipboard() const { return false; }
};

}  // namespace ui

#endif  // QV_UI_WINDOW_WINDOW_HOST_H_
