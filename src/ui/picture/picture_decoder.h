// picture_decoder.h
//
// Decodes the bytes of one picture into an image for the picture viewer:
// metafiles go through LibreOffice first, everything else through Qt's
// image readers (with the image-format plugins: TIFF, WebP, ...). The
// claimed size is read from the header first and checked, so an absurd
// header never allocates; a large picture is decoded at about the size it
// is shown at.
//
// Thread safety: DecodePicture touches nothing shared and runs on a worker
// thread, so a large picture never freezes the window.

#ifndef QV_UI_PICTURE_PICTURE_DECODER_H_
#define QV_UI_PICTURE_PICTURE_DECODER_H_

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace ui {

struct PictureRequest {
  QByteArray bytes;
  QString extension;   // the item's or attachment's, with its "."
  QSize box;           // the viewer's box, in device pixels
  bool fitToBox = true;  // shown stretched into box, else at natural size
};

struct DecodedPicture {
  QImage image;        // null when error is set or the content is empty
  QSize natural;       // the size the picture claims
  QString error;       // for the user; empty when decoded
  // A metafile converted to PNG: these bytes (".png") decode it again.
  QByteArray convertedPng;
};

DecodedPicture DecodePicture(const PictureRequest& request);

}  // namespace ui

#endif  // QV_UI_PICTURE_PICTURE_DECODER_H_
