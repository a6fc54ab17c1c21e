// picture_decode.h
//
// The picture viewer's decisions that need no screen: how a picture's bytes
// are decoded (by the image readers, or metafiles first converted to PNG by
// LibreOffice), how large the decoded image is made, and which claimed
// dimensions are refused before any pixel is allocated.
//
// A picture is laid out at its natural size (the size its header claims);
// the decoded image may be smaller. A large picture is decoded at about the
// size it is shown at, never above kMaxDecodedPixels, so a 12,000 x 9,000
// photograph costs a screenful of memory, not 400 MB. Readers that cannot
// decode scaled (PNG, BMP, ...) decode the whole picture first, so for them
// the natural size itself must stay within kMaxFullDecodePixels.
//
// Metafiles are converted by the LibreOffice runner (core/office).
//
// Thread safety: stateless.

#ifndef QV_CORE_WINDOW_PICTURE_DECODE_H_
#define QV_CORE_WINDOW_PICTURE_DECODE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/window/picture_view.h"

namespace core::window {

// No side of a picture may exceed this (the JPEG format's own limit).
inline constexpr int64_t kMaxPictureSide = 65535;
// Claimed sizes above this many pixels are refused outright.
inline constexpr int64_t kMaxPicturePixels = 400'000'000;
// A reader that cannot decode scaled allocates the whole picture (4 bytes a
// pixel) before it is made smaller: at most this many pixels.
inline constexpr int64_t kMaxFullDecodePixels = 128'000'000;
// The largest image kept for display.
inline constexpr int64_t kMaxDecodedPixels = 36'000'000;
// Pictures up to this many pixels are always decoded whole, so resizing the
// viewer never decodes them again.
inline constexpr int64_t kAlwaysWholePixels = 4'000'000;
// LibreOffice converting one metafile may take this long.
inline constexpr int kMetafileTimeoutMs = 60000;

// How the bytes of a picture of this extension are decoded.
enum class PictureDecoder {
  kImageReader,  // the image readers, choosing the format from the content
  kMetafile,     // .emf and .wmf: converted to PNG first
};
PictureDecoder DecoderFor(std::string_view extension);

// The format name the image readers are given as a hint for the extension
// (".jpg" and ".jpeg" -> "jpeg", ".ico" -> "ico", ...); empty lets the
// reader tell from the content alone.
std::string FormatHintFor(std::string_view extension);

struct DecodePlan {
  Status status;        // Refused: the picture is not decoded at all
  PictureSize decode;   // the size to decode at (aspect kept)
};

// The size to decode a picture of natural size at, to show it at shown (the
// laid-out size, in device pixels); reader_scales says whether the reader
// decodes scaled (JPEG) rather than whole-then-scaled. A refused plan's
// status says why, in words for the user (PictureTooLargeMessage).
DecodePlan PlanDecode(PictureSize natural, PictureSize shown, bool reader_scales);

// True when an image decoded at decoded is too small to show a picture of
// natural size at shown (the viewer grew, or the original size was asked
// for): it is decoded again.
bool NeedsLargerDecode(PictureSize natural, PictureSize decoded, PictureSize shown);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_PICTURE_DECODE_H_
