// startup.h
//
// What the desktop program settles before its main window exists: the two
// data folders, the work of a user's first start (default settings, the
// ".qvnb" file association, the sample database marked to be opened once),
// and the files of the shared data folder, which are seeded from the
// installed read-only data folder (or written from the built-in icon lists)
// whenever one is missing.
//
// The first start is recorded as the setting "FirstStartDone" = 1 under
// "Software\Quillvane\Normal".

#ifndef QV_UI_SHELL_STARTUP_H_
#define QV_UI_SHELL_STARTUP_H_

#include <QString>
#include <QStringList>

namespace ui {

struct StartupState {
  bool firstStart = false;
  // The sample database is to be opened by the start-up sequence.
  bool openSample = false;
};

// The installed read-only data folder (with "/"): $QV_DATA_DIR when set,
// else <program folder>/../share/quillvane/, else the data folder of the
// build tree the program runs from. Empty when none exists.
QString installedDataFolder();

// Fixes the data folders, writes the first-start settings and seeds the
// shared data folder.
StartupState prepareDataFolders();

// The files the shared data folder holds (copied from the installed data
// folder when missing there).
QStringList sharedDataFiles();

// "sample.qvnb" in the program folder, else in the shared data folder;
// empty when neither exists.
QString samplePath();

}  // namespace ui

#endif  // QV_UI_SHELL_STARTUP_H_
