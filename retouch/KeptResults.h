#pragma once
// The kept results of the filters: up to four full-size copies of the work image, the
// newest last, each with the picture its thumbnail shows, and a copy of the work image as
// it was when the strip opened. The object owns every image it holds.
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

#include "core/JobState.h"

namespace retouch {

class KeptResults {
 public:
  static constexpr int kShown = 4;  // rows 0..3; row 4 is never used

  KeptResults() = default;
  ~KeptResults() { releaseAll(); }
  KeptResults(const KeptResults&) = delete;
  KeptResults& operator=(const KeptResults&) = delete;

  // Every failure is reported as "Error - " and the kit's text, in the order met.

  // Takes a copy of the work image as the original and makes its picture; a failed copy
  // still tries the picture.
  QStringList memoriserOriginal(ImageHandle work);
  // Keeps a copy of the work image in the first row whose thumbnail is empty; when the
  // four are in use, the oldest goes and the others move up one (the first failure of
  // that move ends it).
  QStringList keep(ImageHandle work);
  // Copies row i into the work image; false when the row is empty (nothing happens).
  bool choose(int i, ImageHandle& work, QStringList& messages) const;
  // Releases rows 0..3 and empties their thumbnails; the original stays.
  void clear();
  // Releases everything (the strip closes).
  void releaseAll();

  ImageHandle row(int i) const { return rows_.at(static_cast<size_t>(i)); }
  ImageHandle original() const { return original_; }
  const QImage& thumbnail(int i) const { return pictures_.at(static_cast<size_t>(i)); }
  const QImage& originalPicture() const { return originalPicture_; }

 private:
  // Copies the work image into row i and makes its picture.
  void store(int i, ImageHandle work, QStringList& messages);
  bool showRow(int i, QStringList& messages);

  std::array<ImageHandle, 5> rows_{};
  std::array<QImage, kShown> pictures_;
  ImageHandle original_ = nullptr;
  QImage originalPicture_;
};

}  // namespace retouch
