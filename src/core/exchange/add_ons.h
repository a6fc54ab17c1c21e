// add_ons.h
//
// Where the export add-ons and the import starting folders are found.
//
// The two add-on programs of the system's maker are separate programs:
// "qvnb2chm" (CHM export) lives in the folder named by the value "path" of
// the registry key "Software\QVNB2CHM\", else on PATH; "vellumix" (EXE
// book export) beside the running program, else on PATH. The CHM add-on
// is handed a copy of the database ("name~.qvnb" beside it) as its only
// argument. The product page offered when the CHM add-on is missing is the
// setting "ChmAddOnPage".
//
// Thread safety: as the registry (safe).

#ifndef QV_CORE_EXCHANGE_ADD_ONS_H_
#define QV_CORE_EXCHANGE_ADD_ONS_H_

#include <string>

namespace core::exchange {

inline constexpr char kChmAddOnKey[] = "Software\\QVNB2CHM\\";
inline constexpr char kChmAddOnName[] = "qvnb2chm";
inline constexpr char kExeBookAddOnName[] = "vellumix";
inline constexpr char kDefaultChmAddOnPage[] = "https://quillvane.org/add-ons/qvnb2chm";

// The add-on's program file; empty when it is not installed.
std::string ChmAddOnPath();
std::string ExeBookAddOnPath();

// The product page address of the CHM add-on.
std::string ChmAddOnPage();

// The copy of database_path the CHM add-on works on: ".qvnb" at its end
// replaced by "~.qvnb" (appended when it does not end so).
std::string ChmCopyPath(const std::string& database_path);

// Where "Import CD-ROM Index ..." starts: the last mounted CD or DVD, else
// the user's removable media folder (/run/media/$USER, /media/$USER), else
// the home folder.
std::string RemovableMediaFolder();

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_ADD_ONS_H_
