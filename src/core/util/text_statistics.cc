// text_statistics.cc
//
// Byte scanning for the word count and character counts.

#include "core/util/text_statistics.h"

#include "core/util/utf8.h"

namespace core::util {

size_t MbcsCharCount(std::string_view text) {
  size_t count = 0;
  size_t i = 0;
  while (i < text.size()) {
    // An invalid byte gives length 0 and is counted alone, so "a\x80" counts 2.
    size_t length = Utf8SequenceLength(text, i);
    i += length == 0 ? 1 : length;
    ++count;
  }
  return count;
}

std::string TextStatistics(std::string_view text) {
  // The encoding is decided once for the whole text, so a single invalid byte makes every byte
  // above 127 count as legacy double-byte.
  const bool utf8 = IsValidUtf8(text);
  size_t words = 0, letters = 0, blanks = 0, characters = 0, paragraphs = 0;
  size_t east_bytes = 0, east_characters = 0;
  bool in_word = false;
  auto end_word = [&] {
    if (in_word) ++words;
    in_word = false;
  };
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      ++letters;
      ++characters;
      in_word = true;
    } else if (c == ' ') {
      ++characters;
      ++blanks;
      end_word();
    } else if (c == '\r') {
      ++characters;
      ++paragraphs;
      end_word();
    } else if (c < 128 || (c == 128 && !utf8)) {
      ++characters;
      end_word();
    } else {
      ++east_bytes;
      // Valid UTF-8 lead bytes are at least 0xC2, so each non-ASCII character adds one, while its
      // continuation bytes add none.
      if (utf8 && c >= 0xC0) ++east_characters;  // a lead byte starts one character
      end_word();
    }
  }
  // Counts a word that runs to the end of the text, as in "Hi there" giving 2.
  end_word();
  // For legacy text an odd trailing byte is dropped, for example 5 East bytes give 2 characters.
  if (!utf8) east_characters = east_bytes / 2;

  std::string r;
  r += "   English Words : " + std::to_string(words) + "\r\n";
  r += " East Characters : " + std::to_string(east_characters) + "      \r\n";
  r += "         Letters : " + std::to_string(letters) + "\r\n";
  r += "Blank Characters : " + std::to_string(blanks) + "\r\n";
  r += "      Characters : " + std::to_string(characters) + "\r\n";
  r += "           Bytes : " + std::to_string(text.size()) + "\r\n";
  r += "      Paragraphs : " + std::to_string(paragraphs) + "\r\n";
  // The last line has no CR LF because the caller appends its own line count.
  r += "           Lines : ";
  return r;
}

}  // namespace core::util
