// office.h
//
// The office suite the document items are handed to. On this platform that
// is LibreOffice: Word documents go to Writer, spreadsheets to Calc.
//
// LibreOffice is looked for in the folder of the "soffice" found on PATH
// (links resolved), then in /usr/lib/libreoffice/program and
// /opt/libreoffice*/program. An application counts as installed when its
// LibreOffice component is present in that folder.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_OFFICE_H_
#define QV_CORE_UTIL_OFFICE_H_

#include <string>
#include <vector>

namespace core::util {

// The Office applications by number, as callers pass them.
enum class OfficeApp {
  kWord = 1,        // LibreOffice Writer
  kExcel = 2,       // Calc
  kFrontPage = 3,   // Writer/Web (part of Writer)
  kPowerPoint = 4,  // Impress
  kOutlook = 5,     // no counterpart: never installed
  kAccess = 6,      // no counterpart checked: never installed
  kInfoPath = 7,    // no counterpart: never installed
  kPublisher = 8,   // Draw
};

// The LibreOffice program folder (with trailing "/") when the application's
// component is installed there; empty otherwise or for a number outside 1-8.
std::string OfficeAppPath(int app);

// The same, looking only in the given candidate program folders.
std::string OfficeAppPathIn(int app, const std::vector<std::string>& program_folders);

// The LibreOffice program folders to look in, in order.
std::vector<std::string> OfficeProgramFolders();

// The major version of the LibreOffice in program_folder ("soffice
// --version"), -1 when it cannot be told.
int LibreOfficeVersion(const std::string& program_folder);

// The Word version callers compare against: -1 when no word processor is
// installed. Every LibreOffice release reads and writes the Office 2007
// formats (.docx), which Word offers from version 12, so the result is the
// LibreOffice major version but never below 12.
int OfficeVersion();

// True when Word's (Writer's) or Excel's (Calc's) folder exists.
bool WordInstalled();
bool ExcelInstalled();

}  // namespace core::util

#endif  // QV_CORE_UTIL_OFFICE_H_
