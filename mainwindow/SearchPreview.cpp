#include "mainwindow/SearchPreview.h"

#include <FreeImage.h>

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "platform/Numbers.h"

namespace search {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
QString kitError() { return QStringLiteral("Error - ") + Error_GetLast(); }
}  // namespace

QString infoText(const ImageInfo& info, qint64 fileBytes) {
  const auto kilo = static_cast<qint64>(num::roundHalfEven(double(fileBytes) / 1024.0));
  QString t;
  t += QStringLiteral("Image sélectionnée = %1 x %2").arg(info.width).arg(info.height) + kCrLf;
  t += QStringLiteral("Poids = %1 Ko  (%2 oct.)").arg(kilo).arg(fileBytes) + kCrLf;
  // Only what tells the user something about the picture: no row length, no address.
  t += QStringLiteral("Couleurs = %1 bits par pixel").arg(info.bitsPerPixel) + kCrLf;
  if (info.colorsUsed > 0) t += QStringLiteral("Palette = %1 couleurs").arg(info.colorsUsed) + kCrLf;
  if (info.dotsPerMeterX > 0 && info.dotsPerMeterY > 0) {
    // Points per inch, as printing and scanning programs give them.
    const auto ppp = [](int perMeter) { return static_cast<qint64>(num::roundHalfEven(perMeter * 0.0254)); };
    t += QStringLiteral("Résolution = %1 x %2 ppp").arg(ppp(info.dotsPerMeterX)).arg(ppp(info.dotsPerMeterY)) + kCrLf;
  }
  return t;
}

int thumbnailLoadFlags(int format, int width, int height) {
  // Worth it once the decoder can halve the image at least once and stay above twice
  // the thumbnail (the thumbnail's own filter then has pixels to average).
  if (format == imageformat::JPEG && std::max(width, height) >= 4 * kThumbnailSide)
    return jpegReducedTo(2 * kThumbnailSide);
  return 0;
}

Preview buildPreview(const QString& path) {
  Preview out;
  // The header first: it names the format and the size. A large JPEG is then decoded
  // only as large as the thumbnail needs, its lines and texts taken from the header.
  ImageHandle header = nullptr;
  int format = imageformat::Unknown;
  if (!IO_LoadHeader(path, header, format)) {
    // One message for a file that is not an image: the later steps would only repeat it.
    out.errors << kitError();
    return out;
  }
  ImageInfo info;
  ImageHandle image = nullptr;
  int flags = 0;
  if (FreeImage_HasPixels(header)) {
    // A format read whole even when asked for its header only (a progressive JPEG).
    std::swap(image, header);
  } else {
    if (Info_ALL(header, info)) flags = thumbnailLoadFlags(format, info.width, info.height);
    if (!IO_LoadImage(path, image, format, flags)) {
      out.errors << kitError();
      IO_DestroyImage(header);
      return out;
    }
  }
  // A reduced image keeps the file's texts, but its size is not the file's: the header
  // tells. A whole one tells everything itself, as it always has.
  ImageHandle facts = flags ? header : image;

  FIBITMAP* thumb = nullptr;
  if (flags) {
    // The size FreeImage_MakeThumbnail gives the full image, from the reduced one.
    int w = kThumbnailSide, h = kThumbnailSide;
    if (info.width > info.height)
      h = std::max(1, static_cast<int>(info.height * (double(kThumbnailSide) / info.width) + 0.5));
    else
      w = std::max(1, static_cast<int>(info.width * (double(kThumbnailSide) / info.height) + 0.5));
    if (IO_Copy(image, thumb) && !Effect_Resize(thumb, w, h, 1)) IO_DestroyImage(thumb);
  } else {
    thumb = FreeImage_MakeThumbnail(image, kThumbnailSide, TRUE);
  }
  if (!thumb) {
    imagekit::setLastError(QStringLiteral("the thumbnail cannot be made"));
    out.errors << kitError();
  } else if (!Convert_ImageToPicture(thumb, out.thumbnail)) {
    out.thumbnail = QImage();
    out.errors << kitError();
  }

  QString exifMain, exifSub, comment;
  if (!Metadata_Get_EXIF(facts, exifMain, metamodel::ExifMain)) out.errors << kitError();
  if (!Metadata_Get_EXIF(facts, exifSub, metamodel::ExifSub)) out.errors << kitError();
  if (!Metadata_Get_Comments(facts, comment)) out.errors << kitError();
  if (!exifMain.isEmpty() || !exifSub.isEmpty()) out.metadata = exifMain + kCrLf + exifSub;
  if (!comment.isEmpty()) out.metadata = comment;

  if (Info_ALL(facts, info)) {
    out.info = infoText(info, QFileInfo(path).size());
  } else {
    out.errors << kitError();
  }

  IO_DestroyImage(thumb);
  IO_DestroyImage(image);
  IO_DestroyImage(header);
  return out;
}

}  // namespace search
