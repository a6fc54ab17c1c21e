// picture_decoder.cc

#include "ui/picture/picture_decoder.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>

#include "core/base/messages.h"
#include "core/office/libreoffice.h"
#include "core/window/picture_decode.h"

namespace ui {
namespace {

using core::window::PictureSize;

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

DecodedPicture Decode(const QByteArray& bytes, const std::string& extension, QSize box,
                      bool fitToBox) {
  DecodedPicture out;
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, QByteArray::fromStdString(core::window::FormatHintFor(extension)));
  // The hint is tried first; a picture whose extension lies still opens.
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  const QSize natural = reader.size();
  if (!reader.canRead() || !natural.isValid()) {
    out.error = Q(core::kPictureUnreadable);
    return out;
  }
  out.natural = natural;
  const PictureSize naturalSize{natural.width(), natural.height()};
  PictureSize shown = naturalSize;
  if (fitToBox && box.isValid()) {
    const auto layout = core::window::StretchToBox(naturalSize, {box.width(), box.height()});
    shown = {layout.width, layout.height};
  }
  const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
  const core::window::DecodePlan plan = core::window::PlanDecode(naturalSize, shown, scales);
  if (!plan.status.ok()) {
    out.error = Q(plan.status.what());
    return out;
  }
  // The whole picture may need more than Qt's default allocation limit;
  // the plan has already bounded it.
  const int64_t wholeBytes = static_cast<int64_t>(natural.width()) * natural.height() * 4;
  reader.setAllocationLimit(static_cast<int>(std::max<int64_t>(256, wholeBytes / (1024 * 1024) + 64)));
  if (plan.decode.width != natural.width() || plan.decode.height != natural.height()) {
    reader.setScaledSize(QSize(plan.decode.width, plan.decode.height));
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    out.error = Q(core::kPictureUnreadable);
    return out;
  }
  // A photograph turned by its orientation tag turns its natural size too.
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
    out.natural = natural.transposed();
  }
  out.image = std::move(image);
  return out;
}

}  // namespace

DecodedPicture DecodePicture(const PictureRequest& request) {
  if (request.bytes.isEmpty()) return {};
  const std::string extension = request.extension.toStdString();
  if (core::window::DecoderFor(extension) != core::window::PictureDecoder::kMetafile) {
    return Decode(request.bytes, extension, request.box, request.fitToBox);
  }
  // LibreOffice converts the metafile to PNG in a working folder of its
  // own, removed afterwards.
  DecodedPicture out;
  std::string png;
  core::office::ConversionOptions options;
  options.timeout_ms = core::window::kMetafileTimeoutMs;
  const core::Status converted = core::office::ConvertDocumentBytes(
      std::string_view(request.bytes.constData(), static_cast<size_t>(request.bytes.size())),
      extension, "png", &png, options);
  if (!converted.ok()) {
    out.error = converted.IsNotFound() ? Q(core::kMetafileNeedsLibreOffice)
                                       : Q(core::kPictureUnreadable);
    return out;
  }
  const QByteArray pngBytes = QByteArray::fromStdString(png);
  out = Decode(pngBytes, ".png", request.box, request.fitToBox);
  out.convertedPng = pngBytes;
  return out;
}

}  // namespace ui
