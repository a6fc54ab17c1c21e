// exe_start.h
//
// How the program starts: as the reader, or as an EXE database that hands
// its content to the reader and ends.
//
// An EXE database starts by writing its own path to the reader setting
// "Current", putting the reader program (its own first kReaderImageSize
// bytes) into the temporary folder as "qvnbreader" unless the same reader
// is already there, and starting that reader. The reader is also given the
// EXE database's path on its command line (kExeDatabaseOption), and prefers
// it to "Current": "Current" is one value per user, so two EXE databases
// started close together would otherwise both open the later one's content.
// "Current" stays the hand-over for readers started without the option.
//
// Reader command line (after the program name):
//   --exe-database PATH   open the content of the EXE database PATH
//   FILE                  open the database FILE, as the Open command does
//
// Thread safety: stateless.

#ifndef QV_CORE_READER_EXE_START_H_
#define QV_CORE_READER_EXE_START_H_

#include <optional>
#include <string>
#include <vector>

namespace core::reader {

inline constexpr char kExeDatabaseOption[] = "--exe-database";

struct ExeStartResult {
  bool ok = false;
  std::string error;   // what failed, for the terminal
  std::string reader;  // the reader program that was started
};

// The start of an EXE database whose program file is exe_path (its full
// path as it was started). temp_folder ends with '/'. The reader is started
// through the current platform shell.
ExeStartResult StartExeDatabase(const std::string& exe_path, const std::string& temp_folder);

// The reader's command line (without the program name).
struct ReaderArguments {
  std::optional<std::string> exe_database;  // from kExeDatabaseOption
  std::string open_file;                     // a database to open
};
ReaderArguments ParseReaderArguments(const std::vector<std::string>& args);

// The EXE database whose content a new reader window opens: the one named
// on the command line, else the setting "Current".
std::string HandedOverExeDatabase(const ReaderArguments& args);

}  // namespace core::reader

#endif  // QV_CORE_READER_EXE_START_H_
