/*
 * Keeps up to four full-size kit copies of the work image in rows, each with a QImage thumbnail
 * made by the kit's conversion, plus one copy taken as the original. keep fills the rows or shifts
 * them, choose copies a row back into the work image, and clear and releaseAll destroy the
 * handles. Each failed copy or conversion appends "Error - " and the kit's last error to the
 * caller's message list.
 */
#include "retouch/KeptResults.h"

#include "platform/imagekit/ImageKit.h"

namespace retouch {

namespace {
QString kitError() { return QStringLiteral("Error - ") + Error_GetLast(); }
}  // namespace

QStringList KeptResults::memoriserOriginal(ImageHandle work) {
  QStringList messages;
  if (!IO_Copy(work, original_)) messages << kitError();
  QImage picture;
  if (Convert_ImageToPicture(original_, picture))
    originalPicture_ = picture;
  else
    messages << kitError();
  return messages;
}

bool KeptResults::showRow(int i, QStringList& messages) {
  QImage picture;
  // The thumbnail is replaced only when the conversion succeeds, so a failure leaves the previous
  // picture in place.
  if (!Convert_ImageToPicture(rows_[static_cast<size_t>(i)], picture)) {
    messages << kitError();
    return false;
  }
  pictures_[static_cast<size_t>(i)] = picture;
  return true;
}

void KeptResults::store(int i, ImageHandle work, QStringList& messages) {
  // The thumbnail is still rebuilt after a failed copy, from whatever the row holds.
  if (!IO_Copy(work, rows_[static_cast<size_t>(i)])) messages << kitError();
  showRow(i, messages);
}

QStringList KeptResults::keep(ImageHandle work) {
  QStringList messages;
  // While the last row is empty, the first row with a null thumbnail takes the copy. Otherwise the
  // rows shift, A,B,C,D becoming B,C,D,work, and row 0's old content is overwritten.
  if (!rows_[kShown - 1]) {
    for (int i = 0; i < kShown; ++i) {
      if (pictures_[static_cast<size_t>(i)].isNull()) {
        store(i, work, messages);
        break;
      }
    }
    return messages;
  }
  for (int i = 0; i < kShown - 1; ++i) {
    if (!IO_Copy(rows_[static_cast<size_t>(i + 1)], rows_[static_cast<size_t>(i)])) {
      messages << kitError();
      return messages;
    }
  }
  for (int i = 0; i < kShown - 1; ++i)
    if (!showRow(i, messages)) return messages;
  store(kShown - 1, work, messages);
  return messages;
}

bool KeptResults::choose(int i, ImageHandle& work, QStringList& messages) const {
  if (i < 0 || i >= kShown || !rows_[static_cast<size_t>(i)]) return false;
  if (!IO_Copy(rows_[static_cast<size_t>(i)], work)) messages << kitError();
  return true;
}

void KeptResults::clear() {
  for (int i = 0; i < kShown; ++i) {
    IO_DestroyImage(rows_[static_cast<size_t>(i)]);
    pictures_[static_cast<size_t>(i)] = QImage();
  }
}

void KeptResults::releaseAll() {
  for (ImageHandle& h : rows_) IO_DestroyImage(h);
  for (QImage& p : pictures_) p = QImage();
  IO_DestroyImage(original_);
  originalPicture_ = QImage();
}

}  // namespace retouch
