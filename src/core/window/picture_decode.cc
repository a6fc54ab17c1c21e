// picture_decode.cc

#include "core/window/picture_decode.h"

#include <algorithm>
#include <cmath>

#include "core/base/messages.h"
#include "core/window/item_kind.h"

namespace core::window {
namespace {

int64_t Pixels(PictureSize size) {
  return static_cast<int64_t>(size.width) * static_cast<int64_t>(size.height);
}

// size scaled down (aspect kept) to at most max_pixels.
PictureSize FitPixels(PictureSize size, int64_t max_pixels) {
  const int64_t pixels = Pixels(size);
  if (pixels <= max_pixels) return size;
  const double factor = std::sqrt(static_cast<double>(max_pixels) / static_cast<double>(pixels));
  return {std::max(1, static_cast<int>(size.width * factor)),
          std::max(1, static_cast<int>(size.height * factor))};
}

}  // namespace

PictureDecoder DecoderFor(std::string_view extension) {
  const std::string lower = LowerExtension(extension);
  if (lower == ".emf" || lower == ".wmf") return PictureDecoder::kMetafile;
  return PictureDecoder::kImageReader;
}

std::string FormatHintFor(std::string_view extension) {
  const std::string lower = LowerExtension(extension);
  // A kind containing ".jp" is a JPEG (".jpg", ".jpeg", ".jpe").
  if (lower.find(".jp") != std::string::npos) return "jpeg";
  if (lower == ".ico") return "ico";
  if (lower == ".bmp") return "bmp";
  return std::string();
}

DecodePlan PlanDecode(PictureSize natural, PictureSize shown, bool reader_scales) {
  DecodePlan plan;
  if (natural.width <= 0 || natural.height <= 0) {
    plan.status = Status::Corruption(kPictureUnreadable);
    return plan;
  }
  const int64_t pixels = Pixels(natural);
  if (natural.width > kMaxPictureSide || natural.height > kMaxPictureSide ||
      pixels > kMaxPicturePixels || (!reader_scales && pixels > kMaxFullDecodePixels)) {
    plan.status = Status::Refused(PictureTooLargeMessage(natural.width, natural.height));
    return plan;
  }
  if (pixels <= kAlwaysWholePixels || shown.width <= 0 || shown.height <= 0) {
    plan.decode = FitPixels(natural, kMaxDecodedPixels);
    return plan;
  }
  // The size shown, with the aspect of the natural size, never above it.
  const double factor = std::min(1.0, std::max(static_cast<double>(shown.width) / natural.width,
                                               static_cast<double>(shown.height) / natural.height));
  PictureSize wanted{std::max(1, static_cast<int>(std::ceil(natural.width * factor))),
                     std::max(1, static_cast<int>(std::ceil(natural.height * factor)))};
  plan.decode = FitPixels(wanted, kMaxDecodedPixels);
  return plan;
}

bool NeedsLargerDecode(PictureSize natural, PictureSize decoded, PictureSize shown) {
  // Decoded whole, or at the budget (give or take the rounding of FitPixels).
  if (decoded.width >= natural.width || Pixels(decoded) >= kMaxDecodedPixels / 100 * 99) return false;
  // A few pixels short is not worth another decode.
  return shown.width > decoded.width + 2 || shown.height > decoded.height + 2;
}

}  // namespace core::window
