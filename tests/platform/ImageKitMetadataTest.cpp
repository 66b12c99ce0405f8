// The kit's metadata: EXIF listings and text, comments in and out of files.
#include "platform/TextCodec.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using kittest::solid;

using kittest::exifBlock;
using kittest::jpegWithExif;

class KitMetadata : public Fresh {};

TEST_F(KitMetadata, RationalsComeAsStored) {
  const QString p = jpegWithExif(
      path("exif.jpg"),
      exifBlock({{0x0110, 2, "Camera=X"}, {0x0132, 2, "2021:03:04 05:06:07"}},
                {{0x9003, 2, "2020:01:02 10:11:12"}, {0x920A, 5, {}, 58, 10}, {0xA404, 5, {}, 0, 100}}));
  ImageHandle img = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, img, -1, 0)) << Error_GetLast().toStdString();
  QStringList names, values, third;
  int count = -1;
  ASSERT_TRUE(Metadata_Get(img, metamodel::ExifSub, names, values, third, count));
  ASSERT_EQ(count, names.size());
  EXPECT_EQ(values.value(names.indexOf("FocalLength")), QStringLiteral("58/10"));
  EXPECT_EQ(values.value(names.indexOf("DigitalZoomRatio")), QStringLiteral("0/100"));
  EXPECT_EQ(values.value(names.indexOf("DateTimeOriginal")), QStringLiteral("2020:01:02 10:11:12"));
  ASSERT_TRUE(Metadata_Get(img, metamodel::ExifMain, names, values, third, count));
  EXPECT_EQ(values.value(names.indexOf("Model")), QStringLiteral("Camera=X"));
  EXPECT_EQ(values.value(names.indexOf("DateTime")), QStringLiteral("2021:03:04 05:06:07"));
  EXPECT_FALSE(Metadata_Get(img, 99, names, values, third, count));

  // The text rendering: one line per tag, no "=" anywhere, no break after the last.
  QString text;
  ASSERT_TRUE(Metadata_Get_EXIF(img, text, metamodel::ExifMain));
  EXPECT_FALSE(text.contains(u'='));
  EXPECT_FALSE(text.endsWith("\r\n"));
  const QStringList lines = text.split("\r\n");
  EXPECT_TRUE(lines.contains("Model : Camera-X")) << text.toStdString();
  EXPECT_TRUE(lines.contains("DateTime : 2021:03:04 05:06:07"));
  for (const QString& l : lines) EXPECT_TRUE(l.contains(" : ")) << l.toStdString();
  ASSERT_TRUE(Metadata_Get_EXIF(img, text, metamodel::ExifSub));
  EXPECT_TRUE(text.contains("FocalLength : "));
  IO_DestroyImage(img);
}

TEST_F(KitMetadata, AnImageWithoutMetadataGivesEmptyResults) {
  ImageHandle img = solid(4, 4, 0);
  QStringList n, v, d;
  int count = -1;
  QString text = "x";
  EXPECT_TRUE(Metadata_Get(img, metamodel::ExifMain, n, v, d, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Metadata_Get_EXIF(img, text, metamodel::ExifSub));
  EXPECT_TRUE(text.isEmpty());
  text = "x";
  ASSERT_TRUE(IO_SaveImage(img, path("plain.bmp"), imageformat::BMP, 0, true));
  ImageHandle bmp = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("plain.bmp"), bmp));
  EXPECT_TRUE(Metadata_Get_Comments(bmp, text));
  EXPECT_EQ(text, QString());
  IO_DestroyImage(img);
  IO_DestroyImage(bmp);
}

TEST_F(KitMetadata, AJpegCommentIsOneSegmentInWindows1252) {
  const QString t = QStringLiteral("[Main]\r\nTitreImage=Diatomée à 40x\r\nApplication=Ostravel 217\r\nEtalon=µm ‰\r\n");
  ImageHandle img = solid(20, 10, 0x00AA00, 32);
  ASSERT_TRUE(Metadata_Set_Comments(img, t));
  const QString p = path("c.jpg");
  ASSERT_TRUE(IO_SaveImage(img, p, imageformat::JPEG, 94, true));
  const auto com = kittest::jpegSegments(testenv::readFile(p), 0xFE);
  ASSERT_EQ(com.size(), 1);
  EXPECT_EQ(com[0], codec::toCp1252(t));

  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, back));
  QString read;
  ASSERT_TRUE(Metadata_Get_Comments(back, read));
  EXPECT_EQ(read, t);

  // A new comment replaces the old one; an empty one removes it.
  ASSERT_TRUE(Metadata_Set_Comments(back, "autre"));
  ASSERT_TRUE(IO_SaveImage(back, p, imageformat::JPEG, 80, true));
  EXPECT_EQ(kittest::jpegSegments(testenv::readFile(p), 0xFE), QList<QByteArray>{"autre"});
  ASSERT_TRUE(Metadata_Set_Comments(back, ""));
  ASSERT_TRUE(IO_SaveImage(back, p, imageformat::JPEG, 80, true));
  EXPECT_TRUE(kittest::jpegSegments(testenv::readFile(p), 0xFE).isEmpty());
  IO_DestroyImage(img);
  IO_DestroyImage(back);
}

TEST_F(KitMetadata, ACommentOutsideWindows1252IsWrittenWholeInUtf8) {
  const QString t = QStringLiteral("[Main]\r\nTitreImage=Diatomée\r\nNomAuteur=Ирина Σοφία\r\n");
  ImageHandle img = solid(8, 8, 0x0000AA);
  ASSERT_TRUE(Metadata_Set_Comments(img, t));
  const QString p = path("u.jpg");
  ASSERT_TRUE(IO_SaveImage(img, p, imageformat::JPEG, 90, true));
  EXPECT_EQ(kittest::jpegSegments(testenv::readFile(p), 0xFE), QList<QByteArray>{t.toUtf8()});
  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, back));
  QString read;
  ASSERT_TRUE(Metadata_Get_Comments(back, read));
  EXPECT_EQ(read, t);
  IO_DestroyImage(img);
  IO_DestroyImage(back);
}

TEST_F(KitMetadata, OtherReadersSeeOurComment) {
  OV_SKIP_WITHOUT("exiftool");
  ImageHandle img = solid(8, 8, 0x0000AA);
  ASSERT_TRUE(Metadata_Set_Comments(img, "QualiteJpg=94\r\nMotClef=été"));
  ASSERT_TRUE(IO_SaveImage(img, path("e.jpg"), imageformat::JPEG, 90, true));
  const QByteArray raw = kittest::run("exiftool", {"-b", "-Comment", path("e.jpg")});
  EXPECT_EQ(raw, codec::toCp1252("QualiteJpg=94\r\nMotClef=été"));
  IO_DestroyImage(img);
}

TEST_F(KitMetadata, ALongCommentSurvivesInSeveralSegments) {
  QString t;
  for (int i = 0; i < 9000; ++i) t += QStringLiteral("ligne%1\r\n").arg(i % 10);
  ASSERT_GT(codec::toCp1252(t).size(), 65533);
  ImageHandle img = solid(8, 8, 0);
  ASSERT_TRUE(Metadata_Set_Comments(img, t));
  ASSERT_TRUE(IO_SaveImage(img, path("long.jpg"), imageformat::JPEG, 90, true));
  EXPECT_EQ(kittest::jpegSegments(testenv::readFile(path("long.jpg")), 0xFE).size(), 2);
  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("long.jpg"), back));
  QString read;
  ASSERT_TRUE(Metadata_Get_Comments(back, read));
  EXPECT_EQ(read, t);
  IO_DestroyImage(img);
  IO_DestroyImage(back);
}

TEST_F(KitMetadata, PngAndGifCarryTheComment) {
  ImageHandle img = solid(8, 8, 0x336699);
  ASSERT_TRUE(Metadata_Set_Comments(img, "Préparation=lame"));
  ASSERT_TRUE(IO_SaveImage(img, path("c.png"), imageformat::PNG, 0, true));
  ASSERT_TRUE(IO_SaveImage(img, path("c.gif"), imageformat::GIF, 0, true)) << Error_GetLast().toStdString();
  for (const QString name : {"c.png", "c.gif"}) {
    ImageHandle back = nullptr;
    ASSERT_TRUE(IO_LoadImage(path(name), back)) << name.toStdString();
    QString read;
    ASSERT_TRUE(Metadata_Get_Comments(back, read));
    EXPECT_EQ(read, QStringLiteral("Préparation=lame")) << name.toStdString();
    IO_DestroyImage(back);
  }
  IO_DestroyImage(img);
  OV_SKIP_WITHOUT("pngcheck");
  EXPECT_TRUE(kittest::run("pngcheck", {"-t", path("c.png")}).contains("Comment"));
}
