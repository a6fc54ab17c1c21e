// main.cpp
//
// qvnbreader: the reader, and the program inside every EXE database. The
// running file's name decides which: a path containing "qvnbreader" is the
// reader and opens its window; any other is an EXE database, which hands
// its content to the reader and ends without a window.
//
// QV_READER_STARTUP_REPORT=FILE (automated start-up checks and timing):
// once the window is shown with its tree, the reader closes as the user
// would and then writes the number of tree nodes and the milliseconds from
// its start to the shown tree to FILE.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/platform/atomic_file.h"
#include "core/reader/exe_database.h"
#include "core/reader/exe_start.h"
#include "core/reader/reader_session.h"
#include "core/util/paths.h"
#include "ui/reader/reader_window.h"

int main(int argc, char** argv) {
  QElapsedTimer started;
  started.start();
  const std::string self = core::util::AppFile();
  if (!core::reader::IsReaderProgramPath(self)) {
    const core::reader::ExeStartResult result =
        core::reader::StartExeDatabase(self, core::util::TempFolder());
    if (!result.ok) std::fprintf(stderr, "%s\n", result.error.c_str());
    return result.ok ? 0 : 1;
  }

  // The browser engine shares its drawing contexts with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(core::reader::kReaderTitle));
  std::vector<std::string> args(argv + 1, argv + argc);
  ui::reader::ReaderWindow window(core::reader::ParseReaderArguments(args));
  window.show();

  if (const char* report = std::getenv("QV_READER_STARTUP_REPORT"); report && *report) {
    const std::string path = report;
    QTimer::singleShot(0, &window, [&window, &started, path] {
      const std::string line =
          "nodes=" + std::to_string(window.session().tree().size()) +
          " ms=" + std::to_string(started.elapsed()) + "\n";
      // Closed first, so the report also means the write-back is done.
      window.close();
      core::platform::ReplaceFileAtomically(path, line).IgnoreError();  // a missing report shows it
    });
  }
  return app.exec();
}
