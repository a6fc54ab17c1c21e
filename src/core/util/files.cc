// files.cc
//
// Whole-file and stream helpers.

#include "core/util/files.h"

#include <istream>
#include <iterator>
#include <sstream>

#include "core/platform/atomic_file.h"
#include "core/util/paths.h"

namespace core::util {

std::string FileToString(const std::string& path) {
  std::string bytes;
  // The success flag is dropped, so a failed read and an empty file both give "".
  ReadFileToString(path, &bytes);
  return bytes;
}

bool ReadFileToString(const std::string& path, std::string* bytes) {
  return platform::ReadWholeFile(path, bytes);
}

bool StringToFile(std::string_view text, const std::string& path) {
  // Checked before the path, so an empty text returns true even for an empty path.
  if (text.empty()) return true;
  if (path.empty()) return false;
  // A path not starting with "/" is appended to AppFolder() as it stands, so "a.txt" becomes
  // AppFolder() + "a.txt".
  std::string full = path[0] == '/' ? path : AppFolder() + path;
  return platform::ReplaceFileAtomically(full, text).ok();
}

void StringToStream(std::string_view text, std::iostream& stream) {
  // Clears eof or fail bits left by earlier reads; otherwise the seeks below would fail.
  stream.clear();
  stream.seekp(0);
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  stream.flush();
  stream.seekp(0);
  stream.seekg(0);
}

std::string StreamToString(std::istream& stream) {
  stream.clear();
  stream.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // Reading to the end sets eofbit, which must be cleared before seekg can reset the position.
  stream.clear();
  stream.seekg(0);
  return bytes;
}

}  // namespace core::util
