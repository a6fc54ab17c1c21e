// swf_header.h
//
// The frame size of a Flash movie, read from its header. The movie cannot
// be played here; its viewer shows the size so the user sees what the
// item holds.
//
// The header is the signature "FWS" (uncompressed) or "CWS" (everything
// after the first 8 bytes zlib-compressed), a version byte, the file
// length (4 bytes), then the frame rectangle: 5 bits giving the width n of
// four signed n-bit fields Xmin, Xmax, Ymin, Ymax in twips (1/20 pixel).
// "ZWS" (LZMA) movies, short or damaged headers and negative sizes give
// nullopt.
//
// Thread safety: stateless.

#ifndef QV_CORE_WINDOW_SWF_HEADER_H_
#define QV_CORE_WINDOW_SWF_HEADER_H_

#include <optional>
#include <string_view>

namespace core::window {

struct SwfFrameSize {
  int width = 0;   // pixels
  int height = 0;  // pixels
  int version = 0;
};

std::optional<SwfFrameSize> ReadSwfFrameSize(std::string_view data);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_SWF_HEADER_H_
