// startup.cc

#include "ui/shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/database/database_session.h"
#include "core/database/life_cycle.h"
#include "core/platform/folders.h"
#include "core/platform/registry.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/paths.h"
#include "core/util/settings.h"
#include "core/util/settings_defaults.h"
#include "core/util/settings_keys.h"
#include "core/util/shell_helpers.h"
#include "ui/window/icon_library.h"

namespace ui {
namespace {

constexpr char kFirstStartDone[] = "FirstStartDone";

QString q(const std::string& s) { return QString::fromStdString(s); }

QString withSlash(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// Copies a database into the shared data folder as a database of its own
// (its own identity and stored path), so it opens from there without
// being taken for a copy made by hand.
bool seedDatabase(const QString& from, const QString& to) {
  if (!QFile::copy(from, to)) return false;
  core::database::SessionOptions options;
  options.index_dir = core::util::IndexFolder();
  options.password_key = core::util::PasswordKey();
  options.new_database_id = [] { return core::util::GuidText(); };
  // A copy left without its own identity gets one when it is first opened.
  core::database::FinalizeCopy(to.toStdString(), options).IgnoreError();
  return true;
}

void seedSharedFolder(const QString& shared) {
  if (!core::platform::MakeFolders(shared.toStdString())) return;
  const QString installed = installedDataFolder();
  for (const QString& name : sharedDataFiles()) {
    const QString target = shared + name;
    const QString source = installed.isEmpty() ? QString() : installed + name;
    if (QFileInfo::exists(target)) {
      // The reader image belongs to the installed program: a newer one
      // replaces the copy. Everything else may have been changed by the
      // user and stays.
      if (name != QStringLiteral("QVNBReader._xe") || source.isEmpty() ||
          !QFileInfo::exists(source) ||
          QFileInfo(source).lastModified() <= QFileInfo(target).lastModified()) {
        continue;
      }
      QFile::remove(target);
    }
    if (!source.isEmpty() && QFileInfo::exists(source)) {
      if (name.endsWith(QStringLiteral(".qvnb"))) {
        seedDatabase(source, target);
      } else {
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther);
      }
    }
  }
  // Without an installed library, the built-in icon lists become the
  // shared library.
  if (!QFileInfo::exists(shared + QStringLiteral("imgs.lst"))) {
    IconLibrary library;
    library.loadBuiltIn();
    library.saveFile(shared + QStringLiteral("imgs.lst"));
  }
  if (!QFileInfo::exists(shared + QStringLiteral("imgs.txt"))) {
    QSaveFile names(shared + QStringLiteral("imgs.txt"));
    if (names.open(QIODevice::WriteOnly)) {
      names.write(IconLibrary::namesText(IconLibrary::builtInItemNames()).toUtf8());
      names.commit();
    }
  }
}

}  // namespace

QString installedDataFolder() {
  const QString env = qEnvironmentVariable("QV_DATA_DIR");
  QStringList candidates;
  if (!env.isEmpty()) candidates << withSlash(env);
  const QString app = q(core::util::AppFolder());
  candidates << QDir::cleanPath(app + QStringLiteral("../share/quillvane")) + QLatin1Char('/');
  const std::string built = core::util::BuildTreeDataFolder(core::util::AppFolder());
  if (!built.empty()) candidates << q(built);
  for (const QString& folder : candidates) {
    if (QFileInfo(folder).isDir()) return folder;
  }
  return {};
}

QStringList sharedDataFiles() {
  return {QStringLiteral("sample.qvnb"), QStringLiteral("imgs.lst"),
          QStringLiteral("imgs.txt"),    QStringLiteral("done.wav"),
          QStringLiteral("error.wav"),   QStringLiteral("QVNBReader._xe"),
          QStringLiteral("sample.rtf"),  QStringLiteral("office/empty.doc"),
          QStringLiteral("office/empty.docx"), QStringLiteral("office/empty.xls"),
          QStringLiteral("office/empty.xlsx")};
}

StartupState prepareDataFolders() {
  StartupState state;
  core::platform::Registry registry;
  const bool sharedExists = core::util::FolderExists(core::util::AppDataPath());
  if (!sharedExists) {
    // A user without a shared data folder: the default folders, and every
    // setting with its default.
    core::util::SetAppDataPath(core::util::DefaultAppDataPath());
    if (!core::util::FolderExists(core::util::MyDataPath())) {
      core::util::SetMyDataPath(core::util::DefaultMyDataPath());
    }
    core::util::WriteFirstStartDefaults();
  }
  core::platform::MakeFolders(core::util::MyDataPath());
  // This run keeps the shared data folder it starts with: a new "Database
  // Path:" chosen in the options is used from the next start.
  core::util::PinAppDataPath();
  state.firstStart = registry.ReadInteger(core::util::kNormalKey, kFirstStartDone) != 1;
  if (state.firstStart) {
    core::util::SetAllowExt(core::util::kDefaultAllowExt);
    core::util::RegisterFileType(".qvnb", "qvnb");
    state.openSample = true;
  }
  seedSharedFolder(q(core::util::AppDataPath()));
  if (state.firstStart) registry.WriteInteger(core::util::kNormalKey, kFirstStartDone, 1);
  if (!registry.ValueExists(core::util::kNormalKey, "AppPath")) {
    core::util::SetAppPath(core::util::AppFolder());
  }
  // Leftovers of an earlier session in the temporary folder.
  const QString temp = q(core::util::TempFolder());
  if (!temp.isEmpty()) {
    QFile::remove(temp + QStringLiteral("~tmp.djl"));
    QFile::remove(temp + QStringLiteral("quillvane"));
  }
  return state;
}

QString samplePath() {
  for (const QString& folder : {q(core::util::AppFolder()), q(core::util::AppDataPath())}) {
    const QString path = folder + QStringLiteral("sample.qvnb");
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

}  // namespace ui
