// capture_address.h
//
// The address a page capture starts from. A capture is started by the
// desktop program's command, its hot key, or "quillvane --capture URL" (a
// browser bookmarklet, a desktop shortcut, a keyboard launcher); no browser
// is asked. The first web address among, in this order, the address given
// on the command line, the clipboard and the X11 primary selection wins;
// with none the capture window opens with an empty address box.
//
// A web address is one line starting with http:// or https:// (any case)
// and something after it; blanks around it are dropped.
//   " https://a.example/x " => "https://a.example/x"   "file:///etc" => none
//
// Thread safety: stateless.

#ifndef QV_CORE_CAPTURE_CAPTURE_ADDRESS_H_
#define QV_CORE_CAPTURE_CAPTURE_ADDRESS_H_

#include <optional>
#include <string>
#include <string_view>

namespace core::capture {

// text as a web address (trimmed); nullopt when it is not one.
std::optional<std::string> AsWebAddress(std::string_view text);

// The address a capture starts from; empty when no candidate is a web
// address.
std::string ChooseCaptureAddress(std::string_view command_line, std::string_view clipboard,
                                 std::string_view selection);

}  // namespace core::capture

#endif  // QV_CORE_CAPTURE_CAPTURE_ADDRESS_H_
