// The kit's metadata: EXIF listings and text, comments in and out of files.
#include "platform/TextCodec.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using kittest::solid;

using kittest::exifBlock;
using kittest::jpegWithExif;

class KitMetadata : public Fresh {};

TEST_F(KitMetadata, RationalsComeAsStored) {
  // The EXIF has text tags in the main directory and, in the sub directory, text plus two
  // rationals stored as 58/10 and 0/100. The '=' in "Camera=X" is used later to check the text
  // rendering.
  const QString p = jpegWithExif(
      path("exif.jpg"),
      exifBlock({{0x0110, 2, "Camera=X"}, {0x0132, 2, "2021:03:04 05:06:07"}},
                {{0x9003, 2, "2020:01:02 10:11:12"}, {0x920A, 5, {}, 58, 10}, {0xA404, 5, {}, 0, 100}}));
  ImageHandle img = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, img, -1, 0)) << Error_GetLast().toStdString();
  QStringList names, values, third;
  int count = -1;
  // Fills names, values and a third list for one model. The count must equal the number of names.
  ASSERT_TRUE(Metadata_Get(img, metamodel::ExifSub, names, values, third, count));
  ASSERT_EQ(count, names.size());
  // Rationals come back as stored numerator and denominator: 58/10 rather than 5.8, and 0/100 even
  // though the numerator is zero.
  EXPECT_EQ(values.value(names.indexOf("FocalLength")), QStringLiteral("58/10"));
  EXPECT_EQ(values.value(names.indexOf("DigitalZoomRatio")), QStringLiteral("0/100"));
  EXPECT_EQ(values.value(names.indexOf("DateTimeOriginal")), QStringLiteral("2020:01:02 10:11:12"));
  ASSERT_TRUE(Metadata_Get(img, metamodel::ExifMain, names, values, third, count));
  EXPECT_EQ(values.value(names.indexOf("Model")), QStringLiteral("Camera=X"));
  EXPECT_EQ(values.value(names.indexOf("DateTime")), QStringLiteral("2021:03:04 05:06:07"));
  // A model number that isn't one of the models makes the call fail.
  EXPECT_FALSE(Metadata_Get(img, 99, names, values, third, count));

  // The text rendering: one line per tag, no "=" anywhere, no break after the last.
  QString text;
  ASSERT_TRUE(Metadata_Get_EXIF(img, text, metamodel::ExifMain));
  // The "=" in the stored value is rendered as "-", so the line reads "Model : Camera-X".
  EXPECT_FALSE(text.contains(u'='));
  EXPECT_FALSE(text.endsWith("\r\n"));
  // Lines are separated by CRLF, and each has the form "name : value".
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
  // The text is preset to "x", so an empty result proves the call cleared its output.
  QString text = "x";
  EXPECT_TRUE(Metadata_Get(img, metamodel::ExifMain, n, v, d, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Metadata_Get_EXIF(img, text, metamodel::ExifSub));
  EXPECT_TRUE(text.isEmpty());
  text = "x";
  // The image goes through a BMP file and back. Reading its comment must still succeed, with empty
  // text.
  ASSERT_TRUE(IO_SaveImage(img, path("plain.bmp"), imageformat::BMP, 0, true));
  ImageHandle bmp = nullptr;
  ASSERT_TRUE(IO_LoadImage(path("plain.bmp"), bmp));
  EXPECT_TRUE(Metadata_Get_Comments(bmp, text));
  EXPECT_EQ(text, QString());
  IO_DestroyImage(img);
  IO_DestroyImage(bmp);
}

TEST_F(KitMetadata, AJpegCommentIsOneSegmentInWindows1252) {
  // The accented letters, µ and ‰ all fit in Windows-1252, and the CRLF line breaks are kept.
  const QString t = QStringLiteral("[Main]\r\nTitreImage=Diatomée à 40x\r\nApplication=Ostravel 217\r\nEtalon=µm ‰\r\n");
  ImageHandle img = solid(20, 10, 0x00AA00, 32);
  ASSERT_TRUE(Metadata_Set_Comments(img, t));
  const QString p = path("c.jpg");
  ASSERT_TRUE(IO_SaveImage(img, p, imageformat::JPEG, 94, true));
  // Collects the payload of every 0xFE (comment) segment. There must be exactly one, holding the
  // Windows-1252 bytes of the text.
  const auto com = kittest::jpegSegments(testenv::readFile(p), 0xFE);
  ASSERT_EQ(com.size(), 1);
  EXPECT_EQ(com[0], codec::toCp1252(t));

  ImageHandle back = nullptr;
  ASSERT_TRUE(IO_LoadImage(p, back));
  QString read;
  ASSERT_TRUE(Metadata_Get_Comments(back, read));
  // Loading decodes the segment back to the very same text.
  EXPECT_EQ(read, t);

  // A new comment replaces the old one; an empty one removes it.
  ASSERT_TRUE(Metadata_Set_Comments(back, "autre"));
  ASSERT_TRUE(IO_SaveImage(back, p, imageformat::JPEG, 80, true));
  EXPECT_EQ(kittest::jpegSegments(testenv::readFile(p), 0xFE), QList<QByteArray>{"autre"});
  // An empty comment leaves no comment segment in the file at all.
  ASSERT_TRUE(Metadata_Set_Comments(back, ""));
  ASSERT_TRUE(IO_SaveImage(back, p, imageformat::JPEG, 80, true));
  EXPECT_TRUE(kittest::jpegSegments(testenv::readFile(p), 0xFE).isEmpty());
  IO_DestroyImage(img);
  IO_DestroyImage(back);
}

TEST_F(KitMetadata, ACommentOutsideWindows1252IsWrittenWholeInUtf8) {
  // The Cyrillic and Greek letters have no Windows-1252 form, so the whole comment, the French
  // part included, is stored as UTF-8 in one segment.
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
  // The test is skipped when exiftool isn't installed.
  OV_SKIP_WITHOUT("exiftool");
  ImageHandle img = solid(8, 8, 0x0000AA);
  ASSERT_TRUE(Metadata_Set_Comments(img, "QualiteJpg=94\r\nMotClef=été"));
  ASSERT_TRUE(IO_SaveImage(img, path("e.jpg"), imageformat::JPEG, 90, true));
  // -b prints the Comment tag's raw bytes, so they are compared with the Windows-1252 encoding
  // rather than decoded text.
  const QByteArray raw = kittest::run("exiftool", {"-b", "-Comment", path("e.jpg")});
  EXPECT_EQ(raw, codec::toCp1252("QualiteJpg=94\r\nMotClef=été"));
  IO_DestroyImage(img);
}

TEST_F(KitMetadata, ALongCommentSurvivesInSeveralSegments) {
  QString t;
  // 9000 lines of "ligne" plus a digit plus CRLF, 8 bytes each, give 72000 bytes.
  for (int i = 0; i < 9000; ++i) t += QStringLiteral("ligne%1\r\n").arg(i % 10);
  // The encoded text must exceed 65533 bytes, more than one comment segment can carry. The file
  // must then hold exactly two segments, which are joined back into the original text on loading.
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
  // The same image is saved as PNG and GIF. Each file read back must give the comment with its
  // accent intact.
  for (const QString name : {"c.png", "c.gif"}) {
    ImageHandle back = nullptr;
    ASSERT_TRUE(IO_LoadImage(path(name), back)) << name.toStdString();
    QString read;
    ASSERT_TRUE(Metadata_Get_Comments(back, read));
    EXPECT_EQ(read, QStringLiteral("Préparation=lame")) << name.toStdString();
    IO_DestroyImage(back);
  }
  IO_DestroyImage(img);
  // The image is already freed at this point, so nothing stays allocated whether or not the tool
  // check ends the test here.
  OV_SKIP_WITHOUT("pngcheck");
  // pngcheck -t lists the text chunks, and the keyword "Comment" must be among them.
  EXPECT_TRUE(kittest::run("pngcheck", {"-t", path("c.png")}).contains("Comment"));
}

namespace {

// Everything the kit tells about a file's image, but its pixels.
struct Facts {
  ImageInfo info;
  QList<QStringList> models;  // names and values of every model, side by side
  QString exifMain, exifSub, comment;
};

// Uses EXPECT rather than ASSERT, because googletest's ASSERT macros only work in functions
// returning void. Each model from 0 to FIMD_CUSTOM adds one list: its names, values and
// descriptions concatenated, so a single comparison covers them all.
Facts factsOf(ImageHandle img) {
  Facts f;
  EXPECT_TRUE(Info_ALL(img, f.info));
  for (int model = 0; model <= FIMD_CUSTOM; ++model) {
    QStringList names, values, descriptions;
    int count = 0;
    EXPECT_TRUE(Metadata_Get(img, model, names, values, descriptions, count));
    f.models << names + values + descriptions;
  }
  EXPECT_TRUE(Metadata_Get_EXIF(img, f.exifMain, metamodel::ExifMain));
  EXPECT_TRUE(Metadata_Get_EXIF(img, f.exifSub, metamodel::ExifSub));
  EXPECT_TRUE(Metadata_Get_Comments(img, f.comment));
  return f;
}

}  // namespace

TEST_F(KitMetadata, TheHeaderAloneGivesWhatTheWholeLoadGivesButThePixels) {
  // A JPEG with EXIF and a comment, a palette PNG with its text, a grey 16-bit PNG and
  // a TIFF with a resolution.
  const QString jpeg = path("exif.jpg");
  {
    // The image is saved with a comment and a resolution. The file is then rewritten with an EXIF
    // block added as a 0xE1 segment, so it holds both kinds of metadata.
    ImageHandle img = solid(64, 48, 0x336699);
    Metadata_Set_Comments(img, QStringLiteral("Notre texte, diatomée"));
    FreeImage_SetDotsPerMeterX(img, 3937);
    FreeImage_SetDotsPerMeterY(img, 3937);
    ASSERT_TRUE(IO_SaveImage(img, jpeg, imageformat::JPEG, 90, true));
    IO_DestroyImage(img);
    const QByteArray bytes = testenv::readFile(jpeg);
    testenv::writeFile(jpeg, kittest::withSegment(bytes, 0xE1,
                                                  exifBlock({{0x010F, 2, "Zeiss"}, {0x0110, 2, "Axio"}},
                                                            {{0x829A, 5, {}, 1, 60}, {0x920A, 5, {}, 58, 10}})));
  }
  const QString png = path("pal.png");
  {
    ImageHandle img = nullptr;
    // 8 bits per pixel gives a palette image.
    ASSERT_TRUE(IO_CreateNew(img, 30, 20, 8));
    Metadata_Set_Comments(img, QStringLiteral("Un commentaire"));
    ASSERT_TRUE(IO_SaveImage(img, png, imageformat::PNG, 0, true));
    IO_DestroyImage(img);
  }
  const QString grey16 = path("grey16.png");
  {
    // A single-channel 16-bit image.
    FIBITMAP* g = FreeImage_AllocateT(FIT_UINT16, 20, 10);
    ASSERT_TRUE(g);
    ASSERT_TRUE(IO_SaveImage(g, grey16, imageformat::PNG, 0, true));
    FreeImage_Unload(g);
  }
  const QString tiff = path("res.tif");
  {
    ImageHandle img = solid(33, 17, 0x102030);
    // X and Y get different resolutions, so a swap between them would show.
    FreeImage_SetDotsPerMeterX(img, 11811);
    FreeImage_SetDotsPerMeterY(img, 5905);
    ASSERT_TRUE(IO_SaveImage(img, tiff, imageformat::TIFF, 0, true));
    IO_DestroyImage(img);
  }
  struct Case {
    QString file;
    int format;
  } cases[] = {{jpeg, imageformat::JPEG}, {png, imageformat::PNG}, {grey16, imageformat::PNG}, {tiff, imageformat::TIFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    ImageHandle whole = nullptr, header = nullptr;
    ASSERT_TRUE(IO_LoadImage(c.file, whole)) << Error_GetLast().toStdString();
    // -2 is a marker that the header read must replace with the detected format.
    int format = -2;
    ASSERT_TRUE(IO_LoadHeader(c.file, header, format)) << Error_GetLast().toStdString();
    EXPECT_EQ(format, c.format);
    // The header load has no pixels, so its bits address is 0 while the whole load's is not.
    EXPECT_FALSE(FreeImage_HasPixels(header));
    const Facts a = factsOf(whole), b = factsOf(header);
    EXPECT_EQ(b.info.width, a.info.width);
    EXPECT_EQ(b.info.height, a.info.height);
    EXPECT_EQ(b.info.bitsPerPixel, a.info.bitsPerPixel);
    EXPECT_EQ(b.info.pitch, a.info.pitch);
    EXPECT_EQ(b.info.colorsUsed, a.info.colorsUsed);
    EXPECT_EQ(b.info.dotsPerMeterX, a.info.dotsPerMeterX);
    EXPECT_EQ(b.info.dotsPerMeterY, a.info.dotsPerMeterY);
    EXPECT_EQ(b.info.bitsAddress, 0);
    EXPECT_NE(a.info.bitsAddress, 0);
    EXPECT_EQ(b.models, a.models);
    EXPECT_EQ(b.exifMain, a.exifMain);
    EXPECT_EQ(b.exifSub, a.exifSub);
    EXPECT_EQ(b.comment, a.comment);
    IO_DestroyImage(whole);
    IO_DestroyImage(header);
  }
  // What the test is about is there to compare.
  ImageHandle h = nullptr;
  int format = -2;
  ASSERT_TRUE(IO_LoadHeader(jpeg, h, format));
  const Facts f = factsOf(h);
  EXPECT_TRUE(f.exifMain.contains("Make : Zeiss")) << f.exifMain.toStdString();
  EXPECT_TRUE(f.exifSub.contains("ExposureTime : ")) << f.exifSub.toStdString();
  EXPECT_EQ(f.comment, QStringLiteral("Notre texte, diatomée"));
  EXPECT_EQ(f.info.dotsPerMeterX, 3937);
  IO_DestroyImage(h);
}

TEST_F(KitMetadata, AHeaderReadFailsLikeALoadAndKeepsTheHandle) {
  ImageHandle keep = solid(3, 3, 0xFFFFFF);
  ImageHandle h = keep;
  // 77 is a marker: a failed read must leave both the format and the handle as they were.
  int format = 77;
  testenv::writeFile(path("text.jpg"), "this is not an image\r\n");
  EXPECT_FALSE(IO_LoadHeader(path("text.jpg"), h, format));
  // The error carries the IO_LoadImage prefix even though the call is IO_LoadHeader.
  EXPECT_TRUE(Error_GetLast().startsWith("IO_LoadImage: ")) << Error_GetLast().toStdString();
  EXPECT_EQ(h, keep);
  EXPECT_EQ(format, 77);
  // A file that doesn't exist also fails and keeps the handle.
  EXPECT_FALSE(IO_LoadHeader(path("missing.jpg"), h, format));
  EXPECT_EQ(h, keep);
  // h still points at keep, so destroying keep alone frees the only image.
  IO_DestroyImage(keep);
}
