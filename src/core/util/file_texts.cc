// file_texts.cc
//
// Size and date texts.

#include "core/util/file_texts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace core::util {

namespace {

std::string ShortestNumber(double value) {
  char buffer[64];
  // "%.15g" drops trailing zeros, so 1.50 is written as "1.5".
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::string InUnit(int64_t size, double unit, const char* suffix) {
  // Rounds half up to two decimals. For 500 bytes in KB: 500/1024 = 0.48828, times 100 plus 0.5
  // gives 49.33, floored to 49, so the text is "0.49".
  double rounded = std::floor(static_cast<double>(size) / unit * 100.0 + 0.5) / 100.0;
  return ShortestNumber(rounded) + suffix;
}

}  // namespace

std::string FileSizeText(int64_t size) {
  // Each threshold is one tenth of its unit, truncated: 1073741824/10 = 107374182.4.
  if (size >= 107374182) return InUnit(size, 1073741824.0, "GB");
  if (size >= 104857) return InUnit(size, 1048576.0, "MB");
  if (size >= 102) return InUnit(size, 1024.0, "KB");
  return std::to_string(size) + "B";
}

std::string FileDateText(const std::string& path, FileTime which) {
  struct statx sx;
  unsigned mask = STATX_MTIME | STATX_ATIME | STATX_BTIME;
  // Flags 0 follow symbolic links. Any statx failure gives the empty text.
  if (::statx(AT_FDCWD, path.c_str(), 0, mask, &sx) != 0) return "";
  struct statx_timestamp t;
  switch (which) {
    case FileTime::kCreation:
      // The birth time is used only when the kernel reports it in stx_mask.
      t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
      break;
    case FileTime::kLastWrite:
      t = sx.stx_mtime;
      break;
    case FileTime::kLastAccess:
      t = sx.stx_atime;
      break;
    default:
      return "";
  }
  time_t seconds = static_cast<time_t>(t.tv_sec);
  struct tm utc;
  if (::gmtime_r(&seconds, &utc) == nullptr) return "";
  char buffer[96];
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  std::snprintf(buffer, sizeof buffer, "%d-%d-%d %d:%d:%d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

}  // namespace core::util
