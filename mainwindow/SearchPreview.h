#pragma once
// The preview of the search window: thumbnail, file and bitmap information, and the
// metadata text (the file's comment when it has one, else its EXIF text).
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/imagekit/ImageKit.h"

namespace search {

// Longer side of the thumbnail, in pixels.
constexpr int kThumbnailSide = 193;

struct Preview {
  QImage thumbnail;    // null when there is none
  QString info;        // the information lines, each ended by CR LF
  QString metadata;    // comment, or EXIF main and sub-directory texts
  QStringList errors;  // "Error - ..." texts to show, in order
};

// Loads `path` and builds its preview. A file that is not a readable image gives one
// error and an empty preview.
Preview buildPreview(const QString& path);

// FreeImage's load flags for the pixels of the thumbnail of a file of that format and
// size: a large JPEG is decoded reduced by the decoder itself; 0 reads it whole.
int thumbnailLoadFlags(int format, int width, int height);

// The information lines of an image whose file is `fileBytes` long, in the user's words:
// size, weight, colour depth, palette (when there is one) and resolution (when known).
QString infoText(const ImageInfo& info, qint64 fileBytes);

}  // namespace search
