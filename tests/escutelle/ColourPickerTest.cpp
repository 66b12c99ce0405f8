/*
 * Tests the colour pipette: the size of the reduced display copy, the reduction of a kit image to
 * that size, and the colour sampled as an average of five points. The sampled colour comes back as
 * separate channels, a packed value and a text. Sizes keep the photo's ratio inside a 480 x 360
 * box, and an image already inside the box keeps its own size.
 */
#include "escutelle/ColourPicker.h"

#include "platform/imagekit/ImageKit.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class ColourPickerTest : public EscutelleTest {};

TEST_F(ColourPickerTest, DisplaySize) {
  const float s = 1024.0f / 768.0f;
  // A 4:3 image fills the 480 x 360 box exactly, and a square one is limited by the height to 360
  // x 360.
  EXPECT_EQ(TaillePipette(1024, 768, 1024.0f / 768, s), QSize(480, 360));
  EXPECT_EQ(TaillePipette(300, 200, 1.5f, s), QSize(300, 200));
  EXPECT_EQ(TaillePipette(1000, 1000, 1.0f, s), QSize(360, 360));
  EXPECT_EQ(TaillePipette(576, 768, 0.75f, s), QSize(270, 360));
  // 1024 * 360 / 828 = 445.2, so the width is cut to 445.
  EXPECT_EQ(TaillePipette(1024, 828, 1024.0f / 828, s), QSize(445, 360));
}

TEST_F(ColourPickerTest, ReducedCopyAndPickedColour) {
  QImage im(1024, 768, QImage::Format_RGB32);
  im.fill(qRgb(200, 100, 50));
  ImageHandle source = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(im, source));
  const QImage reduite = ReduireImagePipette(source, TaillePipette(1024, 768, 1024.0f / 768, 1024.0f / 768));
  // The kit image is freed as soon as it has been reduced; after that the test uses only the
  // returned QImage.
  IO_DestroyImage(source);
  ASSERT_EQ(reduite.size(), QSize(480, 360));

  // A uniform area near the edge: only the points inside count.
  for (QPointF p : {QPointF(240, 180), QPointF(1, 1), QPointF(479, 359), QPointF(0.4f, 200)}) {
    const CouleurPrelevee c = PreleverCouleur(reduite, p.x(), p.y());
    EXPECT_EQ(c.texte, u"RVB = 200 - 100 - 50") << p.x() << "," << p.y();
    // The packed value has red in the low byte, then green times 256, then blue times 65536: 200 +
    // 25600 + 3276800 = 3302600.
    EXPECT_EQ(c.couleur, 200 + 256 * 100 + 65536 * 50);
  }
}

TEST_F(ColourPickerTest, AverageOfTheFivePoints) {
  QImage im(20, 20, QImage::Format_RGB32);
  im.fill(qRgb(100, 100, 100));
  im.setPixel(10, 7, qRgb(0, 0, 0));
  im.setPixel(13, 10, qRgb(255, 0, 0));
  const CouleurPrelevee c = PreleverCouleur(im, 10, 10);
  // The pixels set at (10, 7) and (13, 10) are among the five points. Red averages 100, 100, 100,
  // 0 and 255 to 111, and green and blue average 100, 100, 100, 0 and 0 to 60.
  EXPECT_EQ(c.rouge, (100 * 3 + 255) / 5);
  EXPECT_EQ(c.vert, 60);
  EXPECT_EQ(c.bleu, 60);
  // 62.5 rounds to the even 62.
  im.fill(qRgb(0, 0, 0));
  im.setPixel(10, 10, qRgb(250, 0, 0));
  im.setPixel(10, 13, qRgb(62, 0, 0));
  im.setPixel(10, 7, qRgb(0, 0, 0));
  EXPECT_EQ(PreleverCouleur(im, 10, 10).rouge, 62);
  // A whole position is written without decimals, and 3.5 uses the fixture's "." separator.
  EXPECT_EQ(TextePositionX(12), u"x=12");
  EXPECT_EQ(TextePositionY(3.5f), u"y=3.5");
}

TEST_F(ColourPickerTest, NoImageFailsCleanly) {
  // A null handle gives a null QImage.
  EXPECT_TRUE(ReduireImagePipette(nullptr, QSize(10, 10)).isNull());
}
