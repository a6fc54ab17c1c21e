// colors.h
//
// Colours as the settings store them and as HTML writes them.
//
// A stored colour is a 32-bit value: 0x00BBGGRR for a plain colour, or
// 0xFF000000 plus a system colour index (0-30) for "the system's colour for
// this element" (window background, window text, ...). Stored values are
// kept byte for byte; values read back as negative 32-bit integers are the
// same colours.
//
// Thread safety: stateless.

#ifndef QV_CORE_UTIL_COLORS_H_
#define QV_CORE_UTIL_COLORS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::util {

using Color = uint32_t;

constexpr Color kWhite = 0x00FFFFFF;
constexpr Color kBlack = 0x00000000;
constexpr Color kSystemColorFlag = 0xFF000000;

constexpr Color RgbColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<Color>(red) | (static_cast<Color>(green) << 8) |
         (static_cast<Color>(blue) << 16);
}
constexpr uint8_t RedOf(Color c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(Color c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(Color c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// A stored integer as a colour (negative values are their 32-bit pattern).
Color ColorFromStored(int64_t stored);

// The plain colour of a stored colour: system colours are resolved to the
// classic default palette (window 0xFFFFFF, window text 0x000000, button face
// 0xF0F0F0, ...); an unknown system index gives black.
Color ResolveColor(Color color);

// "#RRGGBB" with upper-case hexadecimal digits.
std::string ColorToHtml(Color color);

// The colour of "#RRGGBB" or "RRGGBB" (any letter case); nullopt for any
// other text.
std::optional<Color> HtmlToColor(std::string_view text);

}  // namespace core::util

#endif  // QV_CORE_UTIL_COLORS_H_
