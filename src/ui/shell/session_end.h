// session_end.h
//
// The end of the desktop session reaches the program as a termination
// signal (SIGTERM, SIGHUP, SIGINT) or as the session manager's request to
// save: either way every database is saved, the text being edited
// included, before the program goes, so a logout or shutdown loses nothing.

#ifndef QV_UI_SHELL_SESSION_END_H_
#define QV_UI_SHELL_SESSION_END_H_

namespace ui {

class MainWindow;

// Connects the signals and the session manager to window->saveAndQuit()
// (and saveAll() for the session's save request). Call once, after the
// QApplication and the window are made; window must live until the event
// loop ends.
void SaveOnSessionEnd(MainWindow* window);

}  // namespace ui

#endif  // QV_UI_SHELL_SESSION_END_H_
