#include "mainwindow/SearchPreview.h"

#include <FreeImage.h>

#include <QFileInfo>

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
  t += QStringLiteral("Color Depth = %1").arg(info.bitsPerPixel) + kCrLf;
  t += QStringLiteral("Pitch = %1").arg(info.pitch) + kCrLf;
  t += QStringLiteral("Colors Used = %1").arg(info.colorsUsed) + kCrLf;
  t += QStringLiteral("Dots Per Meter X = %1").arg(info.dotsPerMeterX) + kCrLf;
  t += QStringLiteral("Dots Per Meter Y = %1").arg(info.dotsPerMeterY) + kCrLf;
  t += QStringLiteral("Pointer To Bits = %1").arg(info.bitsAddress) + kCrLf;
  return t;
}

Preview buildPreview(const QString& path) {
  Preview out;
  ImageHandle image = nullptr;
  if (!IO_LoadImage(path, image, -1, 0)) {
    // One message for a file that is not an image: the later steps would only repeat it.
    out.errors << kitError();
    return out;
  }

  FIBITMAP* thumb = FreeImage_MakeThumbnail(image, kThumbnailSide, TRUE);
  if (!thumb) {
    imagekit::setLastError(QStringLiteral("the thumbnail cannot be made"));
    out.errors << kitError();
  } else if (!Convert_ImageToPicture(thumb, out.thumbnail)) {
    out.thumbnail = QImage();
    out.errors << kitError();
  }

  QString exifMain, exifSub, comment;
  if (!Metadata_Get_EXIF(image, exifMain, metamodel::ExifMain)) out.errors << kitError();
  if (!Metadata_Get_EXIF(image, exifSub, metamodel::ExifSub)) out.errors << kitError();
  if (!Metadata_Get_Comments(image, comment)) out.errors << kitError();
  if (!exifMain.isEmpty() || !exifSub.isEmpty()) out.metadata = exifMain + kCrLf + exifSub;
  if (!comment.isEmpty()) out.metadata = comment;

  ImageInfo info;
  if (Info_ALL(image, info))
    out.info = infoText(info, QFileInfo(path).size());
  else
    out.errors << kitError();

  IO_DestroyImage(thumb);
  IO_DestroyImage(image);
  return out;
}

}  // namespace search
