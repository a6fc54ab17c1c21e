// text_codec.cc
//
// Code page conversion (see text_codec.h).

#include "core/formats/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "core/util/utf8.h"

namespace core::formats {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same value, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 stay ASCII, 0x80 to 0x9F go through kCp1252High, and 0xA0 to 0xFF become the
// code point of the same value.
void DecodeCp1252(std::string_view bytes, std::string* out) {
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out->push_back(static_cast<char>(b));
    } else if (b < 0xA0) {
      util::AppendUtf8(kCp1252High[b - 0x80], out);
    } else {
      util::AppendUtf8(b, out);
    }
  }
}

// Reverses DecodeCp1252 character by character; it returns false at the first character with no
// byte, leaving the bytes of earlier characters in *out.
bool EncodeCp1252(std::string_view utf8, std::string* out) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = util::NextUtf8(utf8, &pos);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out->push_back(static_cast<char>(c));
      continue;
    }
    bool found = false;
    for (int i = 0; i < 32; ++i) {
      if (kCp1252High[i] == c) {
        out->push_back(static_cast<char>(0x80 + i));
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// The iconv name of a Windows code page.
std::string IconvName(int code_page) {
  // Maps a Windows code page number to the name given to iconv_open; a number not listed becomes
  // "CP" plus the number, so 1251 gives "CP1251".
  switch (code_page) {
    case 65001: return "UTF-8";
    case 10000: return "MACINTOSH";
    case 20127: return "ASCII";
    case 1361: return "JOHAB";
    case 20932: case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 20936: return "GB2312";
    case 54936: return "GB18030";
    case 50220: case 50221: case 50222: return "ISO-2022-JP";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    default: break;
  }
  // Windows numbers 28591 to 28606 name ISO-8859 parts: 28591 gives ISO-8859-1 and 28605 gives
  // ISO-8859-15.
  if (code_page >= 28591 && code_page <= 28606) {
    return "ISO-8859-" + std::to_string(code_page - 28590);
  }
  return "CP" + std::to_string(code_page);
}

}  // namespace

// Unknown values return 0, which callers take as "use the document code page"; the writer falls
// back to 1252 for it.
int CodePageForCharset(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 2: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
  }
}

// Descriptors cached as (void*)-1 never opened and are not closed.
CodePageDecoder::~CodePageDecoder() {
  for (const Entry& e : entries_) {
    if (e.cd != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(e.cd));
  }
}

// Returns the cached descriptor for code_page or opens one; a failed open is cached as well, so
// iconv_open runs at most once per code page for the decoder's life.
void* CodePageDecoder::Descriptor(int code_page) {
  for (const Entry& e : entries_) {
    if (e.code_page == code_page) return e.cd;
  }
  iconv_t cd = iconv_open("UTF-8", IconvName(code_page).c_str());
  entries_.push_back({code_page, reinterpret_cast<void*>(cd)});
  return reinterpret_cast<void*>(cd);
}

void CodePageDecoder::Decode(std::string_view bytes, int code_page, std::string* out) {
  if (bytes.empty()) return;
  bool ascii = true;
  for (unsigned char b : bytes) {
    if (b >= 0x80) {
      ascii = false;
      break;
    }
  }
  // Every supported code page but the 7-bit ISO-2022 ones agrees with ASCII
  // below 0x80 for text of that kind.
  if (ascii && code_page != 50220 && code_page != 50221 && code_page != 50222) {
    out->append(bytes);
    return;
  }
  // Code page 0 and 1252 use the built-in table and never reach iconv.
  if (code_page == 1252 || code_page == 0) {
    DecodeCp1252(bytes, out);
    return;
  }
  void* handle = Descriptor(code_page);
  // A code page iconv does not know is read as Windows-1252.
  if (handle == reinterpret_cast<void*>(-1)) {
    DecodeCp1252(bytes, out);
    return;
  }
  iconv_t cd = static_cast<iconv_t>(handle);
  // Resets the shift state, which an earlier Decode through the same cached descriptor may have
  // left changed.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[1024];
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    const size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out->append(buffer, dst - buffer);
    // A non-error return means all input was converted; E2BIG only means the 1024-byte buffer
    // filled, so the loop continues after appending it.
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one byte that does not decode (or a sequence cut
    // short at the end) becomes U+FFFD and reading goes on after it.
    util::AppendUtf8(util::kReplacementChar, out);
    // Skipping exactly one byte and resetting the state lets conversion resume at the very next
    // byte.
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

// Opens a fresh descriptor per call and closes it before returning, so no state is kept; a code
// page iconv cannot open falls back to EncodeCp1252.
bool EncodeCodePage(std::string_view utf8, int code_page, std::string* out) {
  if (code_page == 1252 || code_page == 0) return EncodeCp1252(utf8, out);
  iconv_t cd = iconv_open(IconvName(code_page).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return EncodeCp1252(utf8, out);
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char buffer[256];
  bool ok = true;
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    const size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out->append(buffer, dst - buffer);
    if (rc != static_cast<size_t>(-1)) {
      if (rc > 0) ok = false;  // irreversible (approximated) conversions
      break;
    }
    // Any error other than a full buffer, such as EILSEQ for a character the code page lacks or
    // EINVAL for a cut-short sequence, fails the conversion.
    if (errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace core::formats
