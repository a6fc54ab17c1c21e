// rtf_font_names.h
//
// The font name table ("ftname.txt" in the shared data folder): lines of
// display name, ":", font name, which give the name a font box shows for a
// font whose own name is not in the box's list, e.g.
//
//   Song:SimSun          font "simsun"  => display name "Song"
//
// Thread safety: stateless; may be called concurrently.

#ifndef QV_CORE_FORMATS_RTF_FONT_NAMES_H_
#define QV_CORE_FORMATS_RTF_FONT_NAMES_H_

#include <string>
#include <string_view>

namespace core::formats {

// The display name of font_name in table (the table file's text): the text
// before the ":" of the first line whose lower-case text contains ":"
// followed by the lower-case font name. Empty when no line does, or when
// font_name is empty.
std::string FontDisplayName(std::string_view table, std::string_view font_name);

}  // namespace core::formats

#endif  // QV_CORE_FORMATS_RTF_FONT_NAMES_H_
