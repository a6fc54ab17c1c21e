// exe_start.cc
//
// The start of an EXE database and the reader's command line (see
// exe_start.h).

#include "core/reader/exe_start.h"

#include "core/platform/shell.h"
#include "core/reader/exe_database.h"
#include "core/util/reader_settings.h"

namespace core::reader {

ExeStartResult StartExeDatabase(const std::string& exe_path, const std::string& temp_folder) {
  ExeStartResult result;
  if (temp_folder.empty()) {
    result.error = "The temporary folder cannot be used.";
    return result;
  }
  if (!util::SetReaderCurrent(exe_path)) {
    result.error = "The settings file cannot be written.";
    return result;
  }
  // A reader left by an earlier start is used when it is this EXE
  // database's own reader; any other file of that name (another version,
  // a damaged copy) is replaced, since the reader writes its own program
  // back into the EXE database at close.
  result.reader = temp_folder + kReaderProgramName;
  if (!HoldsImageOf(result.reader, exe_path)) {
    FileResult cut = CutOutReaderImage(exe_path, result.reader);
    if (!cut.ok) {
      result.error = cut.error;
      return result;
    }
  }
  if (!platform::CurrentShell().StartProgram(result.reader, {kExeDatabaseOption, exe_path})) {
    result.error = "The reader could not be started: " + result.reader;
    return result;
  }
  result.ok = true;
  return result;
}

ReaderArguments ParseReaderArguments(const std::vector<std::string>& args) {
  ReaderArguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == kExeDatabaseOption) {
      if (i + 1 < args.size()) parsed.exe_database = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && parsed.open_file.empty()) {
      parsed.open_file = args[i];
    }
  }
  return parsed;
}

std::string HandedOverExeDatabase(const ReaderArguments& args) {
  if (args.exe_database) return *args.exe_database;
  return util::ReaderCurrent();
}

}  // namespace core::reader
