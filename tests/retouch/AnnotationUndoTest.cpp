// The annotation undo stack: every undo gives back its snapshot byte for byte and the
// counter stored with it, whatever was stored and however the snapshots are kept.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "platform/imagekit/ImageKit.h"
#include "retouch/AnnotationUndo.h"

using namespace annotation;

namespace {

QImage photo(int w, int h, quint32 seed) {
  QImage img(w, h, QImage::Format_RGB32);
  QRandomGenerator rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int n = static_cast<int>(rng.bounded(40));
      img.setPixel(x, y, qRgb((x + n) % 256, (y * 2 + n) % 256, (x + y) % 256));
    }
  return img;
}

ImageHandle handle(const QImage& img) {
  ImageHandle h = nullptr;
  EXPECT_TRUE(Convert_PictureToImage(img, h));
  return h;
}

// The image with one more annotation stroke on it, as a commit leaves the bitmap.
QImage trait(QImage img, int i) {
  QPainter p(&img);
  p.setPen(QPen(QColor(64, 64, 64), 2));
  p.drawLine(5 + i % 50, 5, 60 + (i * 7) % 100, 40 + i % 30);
  return img;
}

QByteArray octets(ImageHandle h) {
  return QByteArray(reinterpret_cast<const char*>(FreeImage_GetBits(h)),
                    static_cast<qsizetype>(FreeImage_GetPitch(h) * FreeImage_GetHeight(h)));
}

struct Image {
  ImageHandle h = nullptr;
  explicit Image(ImageHandle x) : h(x) {}
  ~Image() { IO_DestroyImage(h); }
};

}  // namespace

TEST(AnnotationUndo, EveryUndoGivesBackItsSnapshotAndCounterByteForByte) {
  // Slot 0 is an 8-bit grey photo as loaded; the snapshots are 24-bit, one of another
  // size (a different shape is kept whole) and one 32-bit.
  QImage gris = photo(120, 90, 1).convertToFormat(QImage::Format_Grayscale8);
  ImageHandle g = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(gris, g));
  ASSERT_TRUE(Effect_Resize(g, 120, 90, 1));  // still a picture of the same size
  Image initiale(nullptr);
  ASSERT_TRUE(IO_Copy(g, initiale.h));
  IO_DestroyImage(g);

  PileUndo pile;
  EXPECT_FALSE(pile.aInitiale());
  ASSERT_TRUE(pile.chargerInitiale(initiale.h));
  const QByteArray zero = octets(pile.initiale());

  std::vector<QByteArray> attendus;
  std::vector<std::unique_ptr<Image>> images;
  QImage courante = photo(120, 90, 2);
  for (int i = 0; i < 12; ++i) {
    courante = trait(courante, i);
    QImage variante = courante;
    if (i == 5) variante = photo(80, 60, 3);                                         // another size
    if (i == 8) variante = courante.convertToFormat(QImage::Format_ARGB32);          // with alpha
    images.push_back(std::make_unique<Image>(handle(variante)));
    attendus.push_back(octets(images.back()->h));
    ASSERT_EQ(pile.empiler(images.back()->h, static_cast<int16_t>(100 + i)), PileUndo::Empilage::Stocke);
    EXPECT_EQ(pile.nombre(), i + 1);
  }
  for (int i = 11; i >= 0; --i) {
    ImageHandle rendue = nullptr;
    int16_t compteur = 0;
    ASSERT_TRUE(pile.depiler(rendue, compteur));
    Image r(rendue);
    EXPECT_EQ(compteur, 100 + i);
    EXPECT_EQ(pile.nombre(), i);
    EXPECT_EQ(octets(r.h), i > 0 ? attendus[static_cast<size_t>(i - 1)] : zero) << i;
  }
  ImageHandle rien = nullptr;
  int16_t c = 0;
  EXPECT_FALSE(pile.depiler(rien, c));
  EXPECT_EQ(rien, nullptr);
  EXPECT_EQ(octets(pile.initiale()), zero);
}

TEST(AnnotationUndo, TwoHundredSlotsThenNothingIsStoredAndEmptyingKeepsSlotZero) {
  Image petite(handle(photo(16, 16, 4)));
  PileUndo pile;
  ASSERT_TRUE(pile.chargerInitiale(petite.h));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(pile.empiler(petite.h, 1), PileUndo::Empilage::Stocke);
  EXPECT_EQ(pile.empiler(petite.h, 1), PileUndo::Empilage::Plein);
  EXPECT_EQ(pile.nombre(), 200);
  pile.vider();
  EXPECT_EQ(pile.nombre(), 0);
  EXPECT_TRUE(pile.aInitiale());
  // A failed copy stores nothing.
  EXPECT_EQ(pile.empiler(nullptr, 1), PileUndo::Empilage::Echec);
  EXPECT_EQ(pile.nombre(), 0);
}

TEST(AnnotationUndo, SnapshotsOfAFewStrokesTakeLittleMemory) {
  // A photo of 400 x 300 (360 000 bytes a bitmap) and 150 commits of one stroke each:
  // full copies would take 54 MB.
  QImage courante = photo(400, 300, 5);
  Image depart(handle(courante));
  PileUndo pile;
  ASSERT_TRUE(pile.chargerInitiale(depart.h));
  const int64_t bitmap = 400 * 3 * 300;
  for (int i = 0; i < 150; ++i) {
    courante = trait(courante, i);
    Image s(handle(courante));
    ASSERT_EQ(pile.empiler(s.h, 1), PileUndo::Empilage::Stocke);
  }
  EXPECT_LT(pile.octetsMax(), 2 * bitmap + 150 * 4000) << pile.octetsMax();
  // And the oldest snapshot still comes back exact after 149 undos.
  Image premier(nullptr);
  {
    QImage p = trait(photo(400, 300, 5), 0);
    premier.h = handle(p);
  }
  ImageHandle r = nullptr;
  int16_t c = 0;
  for (int i = 0; i < 149; ++i) {
    IO_DestroyImage(r);
    ASSERT_TRUE(pile.depiler(r, c));
  }
  Image rendue(r);
  EXPECT_EQ(octets(rendue.h), octets(premier.h));
}
