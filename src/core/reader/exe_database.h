// exe_database.h
//
// The EXE database: one executable file holding the reader program followed
// by a whole database, byte for byte.
//
//   offset            length                 contents
//   0                 kReaderImageSize       the reader program file, padded
//   kReaderImageSize  rest of the file       a complete database file
//
// There is no signature, length or checksum: the database is found by the
// constant alone, and every offset inside it is relative to its own start,
// so the part after the image is a valid database file once cut out.
//
// Invariant: every reader image that starts an EXE database is exactly
// kReaderImageSize bytes: the padded reader installed as "QVNBReader._xe",
// the reader an EXE database writes into the temporary folder, and the
// running reader's own file that the rebuild at close uses. The build pads
// the reader program to this length and fails when it does not fit.
//
// Files are copied in chunks, never held whole in memory, and every file
// this module replaces (the temporary reader, an extracted database, an
// EXE database) is written under a unique name beside it and renamed into
// place, so an interrupted write leaves the old file or the new one and two
// writers never mix their bytes. EXE databases are also synced to disk;
// the working copies in the temporary folder are not, since the next start
// makes them again.
//
// Thread safety: stateless; distinct files may be handled concurrently.

#ifndef QV_CORE_READER_EXE_DATABASE_H_
#define QV_CORE_READER_EXE_DATABASE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace core::reader {

// Stored in every EXE database: never change it without rebuilding the
// reader image and every EXE database with it.
inline constexpr int64_t kReaderImageSize = 339968;  // 0x53000

// The reader program's file name; a running program whose lower-cased path
// contains it is the reader, any other is an EXE database.
inline constexpr char kReaderProgramName[] = "qvnbreader";
// The padded reader kept in the shared data folder.
inline constexpr char kReaderImageName[] = "QVNBReader._xe";
// The temporary database an EXE export builds before appending it.
inline constexpr char kExportTempDatabase[] = "tmp.qvnb";

// "File '%s' does not exist."
std::string FileDoesNotExistMessage(std::string_view path);

// True when the running program at program_path is the reader.
bool IsReaderProgramPath(std::string_view program_path);

// Where an EXE database's content is cut out to: temp_folder + the EXE
// database's file name without folder and extension + ".qvnb"
// (".../Garden.exe" -> temp_folder + "Garden.qvnb").
std::string ExtractedDatabaseName(const std::string& temp_folder, std::string_view exe_path);

// The extracted path to use for exe_path. Normally ExtractedDatabaseName;
// when that file is held open by a running reader (an EXE database of the
// same name from another folder), "Garden-2.qvnb", "Garden-3.qvnb", ... is
// taken instead, so a second reader never overwrites the working copy of
// the first. Empty when no free name is found.
std::string ChooseExtractedPath(const std::string& temp_folder, std::string_view exe_path);

// What went wrong in a file step: the operating system's text with the path.
struct FileResult {
  bool ok = true;
  std::string error;
  static FileResult Fail(std::string why) { return {false, std::move(why)}; }
};

// Writes the first kReaderImageSize bytes of exe_path as target (made
// executable for this user). Fails when the file is shorter.
FileResult CutOutReaderImage(const std::string& exe_path, const std::string& target);

// Writes the bytes of exe_path from kReaderImageSize to its end as target.
// An EXE database whose appended part is short or empty still gives a
// file (which will then fail to open as a database).
FileResult CutOutDatabase(const std::string& exe_path, const std::string& target);

// Writes the reader image followed by the database as target and makes it
// executable. The image must be exactly kReaderImageSize bytes. The target
// is replaced only when it was written completely; it keeps its own
// permission bits when it exists.
FileResult WriteExeDatabase(const std::string& reader_image_path,
                            const std::string& database_path, const std::string& target);

// Writes the reader image followed by the database back over exe_path,
// keeping its permission bits. The image is own_image when that file is
// exactly kReaderImageSize bytes, else the first kReaderImageSize bytes of
// exe_path itself, so the result always starts with a whole reader.
FileResult RebuildExeDatabase(const std::string& exe_path, const std::string& database_path,
                              const std::string& own_image);

// True when path holds exactly kReaderImageSize bytes.
bool IsReaderImage(const std::string& path);

// True when reader_path is exactly the reader image that starts exe_path.
bool HoldsImageOf(const std::string& reader_path, const std::string& exe_path);

// The running program's own file ("/proc/self/exe": it names the program
// that is running even when its path was replaced meanwhile).
std::string OwnProgramFile();

}  // namespace core::reader

#endif  // QV_CORE_READER_EXE_DATABASE_H_
