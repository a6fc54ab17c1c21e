// link_item.h
//
// Link items (".url" files): the address they hold and whether the program
// hands it to the desktop browser.
//
// A link file is an INI text: the address is the value of "URL=" in the
// section "[InternetShortcut]" (names compared without regard to case,
// blanks around names and values dropped, CR LF or LF lines). A shortcut
// saved from a browser page holds only the address: a text of one line of
// printable characters, not starting a section, is the address. Only
// addresses of the schemes http, https, ftp and mailto are opened; any
// other (file:, javascript:, a program's own scheme) would let a stored
// item reach local files or start programs, so it is shown but not opened.
//
// Thread safety: stateless.

#ifndef QV_CORE_WINDOW_LINK_ITEM_H_
#define QV_CORE_WINDOW_LINK_ITEM_H_

#include <optional>
#include <string>
#include <string_view>

namespace core::window {

// The address of the link file text; nullopt when it holds none (or an
// empty one).
std::optional<std::string> LinkAddress(std::string_view text);

// Whether address has one of the schemes opened in the browser and
// something after the scheme.
bool IsOpenableLink(std::string_view address);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_LINK_ITEM_H_
