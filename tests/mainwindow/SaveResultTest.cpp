/*
 * Checks the saving of a result. The pure rules come first: the weight in kilobytes against a
 * limit, the quality written into the metadata text, proposed file names and the format table.
 * Then real JPEG, BMP and TIFF files are prepared in the test folder and their bytes are read
 * back. Each preparation returns a Preparation carrying ok, an error text, the comment written and
 * the weight. A last test copies a finished result to its place.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include "mainwindow/SaveResult.h"
#include "platform/TextCodec.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

using namespace saveresult;

namespace {

// A photo-like picture: a gradient with some noise, so that the quality shows in the size.
ImageHandle photo(int w, int h) {
  // Gradient plus noise, so the JPEG size depends on the quality. The generator is seeded with a
  // fixed 7, so every run writes the same picture.
  QImage img(w, h, QImage::Format_RGB32);
  QRandomGenerator rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int n = static_cast<int>(rng.bounded(40));
      img.setPixel(x, y, qRgb((x * 255 / w + n) % 256, (y * 255 / h + n) % 256, (x + y + n) % 256));
    }
  ImageHandle handle = nullptr;
  // The caller owns the returned handle, and each test frees it with IO_DestroyImage.
  Convert_PictureToImage(img, handle);
  return handle;
}

// QualiteJpg= appears twice, once in each [TNum] section, so the filling must reach every
// occurrence. The text ends without a line break.
const QString kTexte = QStringLiteral(
    "[Main]\r\nTitreImage=Diatomée\r\nApplication=Ostravel 217\r\n\r\n"
    "[TNum]\r\nSecondFormatage=Oui\r\nQualiteJpg=\r\nTraitementNum=\r\n\r\n"
    "[KeyWord]\r\n\r\n[OldExif]\r\n[TNum]\r\nQualiteJpg=\r\nMake=NIKON");

class SaveResultTest : public Fresh {};

}  // namespace

// The weight is bytes / 1024, rounded with halves going to the even number, plus one. For example,
// 1535 bytes is 1.499 KB, which rounds to 1 and gives 2. Zero bytes still weighs 1.
TEST(SaveResultRules, WeightIsHalfEvenKilobytesPlusOne) {
  const struct {
    qint64 bytes;
    float weight;
  } cases[] = {{0, 1},          {1024, 2},      {2560, 3} /* 2.5 -> 2 */, {3584, 5} /* 3.5 -> 4 */,
               {1535, 2},       {1537, 3},      {255990, 251} /* 249.99 KB */,
               {254966, 250} /* 248.99 KB */,   {256000, 251} /* 250 KB */};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(poidsKo(c.bytes), c.weight) << c.bytes;
}

// tropLourd refuses only a weight strictly above the limit: 255990 bytes weighs 251 and is refused
// against 250, while exactly 250 passes. A zero limit refuses any weight.
TEST(SaveResultRules, LimitRefusesOnlyAboveIt) {
  EXPECT_TRUE(tropLourd(poidsKo(255990), 250));
  EXPECT_FALSE(tropLourd(poidsKo(254966), 250));
  EXPECT_FALSE(tropLourd(250, 250));
  EXPECT_TRUE(tropLourd(1, 0));
  EXPECT_EQ(messageTropLourd(250),
            QStringLiteral("Le fichier image est trop lourd (>250 ko)\r\nAbaissez la qualité d'image ou modifiez votre "
                           "configuration"));
}

// The number goes after every QualiteJpg= written in that exact case. The lower-case key is left
// unfilled, and an empty text stays empty.
TEST(SaveResultRules, QualityFillsEveryKeyAndOnlyThatKey) {
  EXPECT_EQ(commentaireAvecQualite(QStringLiteral("a\r\nQualiteJpg=\r\nb\r\nQualiteJpg=\r\n"), 94),
            QStringLiteral("a\r\nQualiteJpg=94\r\nb\r\nQualiteJpg=94\r\n"));
  EXPECT_EQ(commentaireAvecQualite(QStringLiteral("sans clef\r\nqualitejpg=\r\n"), 94),
            QStringLiteral("sans clef\r\nqualitejpg=\r\n"));
  EXPECT_EQ(commentaireAvecQualite(QString(), 80), QString());
}

// With option "1" the name comes from the title: lower case, accents removed, blanks and slashes
// turned into underscores, dots and brackets dropped, so an empty title leaves only the extension.
// Any other option, a blank included, gives the prefix and the counter padded to three digits.
// Longer counters are kept whole, and -5 becomes -005.
TEST(SaveResultRules, ProposedNames) {
  const struct {
    int format;
    const char* option;
    const char* titre;
    const char* prefixe;
    int32_t compteur;
    const char* nom;
  } cases[] = {
      {Jpg, "1", "Vue générale 2.5", "forum_", 1, "vue_generale_25.jpg"},
      {Jpg, "1", "  Vue Générale / été ", "forum_", 1, "vue_generale__ete.jpg"},
      {Jpg, "1", "", "forum_", 1, ".jpg"},
      {Bmp, "1", "Coupe (x40)", "forum_", 1, "coupe_x40.bmp"},
      {Tiff, "1", "Çà", "forum_", 1, "ca.tif"},
      {Jpg, "0", "Vue", "forum_", 41, "forum_041.jpg"},
      {Jpg, "0", "Vue", "forum_", 1, "forum_001.jpg"},
      {Jpg, " ", "Vue", "img", 7, "img007.jpg"},
      {Bmp, "0", "Vue", "forum_", 1234, "forum_1234.bmp"},
      {Jpg, "0", "Vue", "n", -5, "n-005.jpg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nomPropose(c.format, QString::fromUtf8(c.option), QString::fromUtf8(c.titre),
                         QString::fromUtf8(c.prefixe), c.compteur),
              QString::fromUtf8(c.nom))
        << c.titre << " / " << c.compteur;
  EXPECT_TRUE(nomNumerote(QStringLiteral("0")));
  EXPECT_FALSE(nomNumerote(QStringLiteral("1")));
}

// A title with control characters, or too long for a file name, still gives a name the
// file system takes, with its extension.
TEST(SaveResultRules, ProposedNamesFitTheFileSystem) {
  // Tabs, line breaks and other control characters are dropped, not turned into underscores.
  EXPECT_EQ(nomPropose(Jpg, QStringLiteral("1"), QStringLiteral("Vue\tgénérale\r\n2\x01"), QStringLiteral("forum_"), 1),
            QStringLiteral("vuegenerale2.jpg"));
  const QString titre = QString(300, QChar(0x3C9));  // 300 characters of 2 bytes
  for (int format : {Jpg, Bmp, Tiff}) {
    // The title is cut to 125 two-byte characters, which is 250 bytes. With a four-byte extension
    // the name is 254 bytes, under the 255 limit checked below.
    const QString nom = nomPropose(format, QStringLiteral("1"), titre, QStringLiteral("forum_"), 1);
    EXPECT_EQ(nom, QString(125, QChar(0x3C9)) + formatInfo(format).extension);
    EXPECT_LE(nom.toUtf8().size(), 255);
  }
}

TEST(SaveResultRules, FormatsAndQualities) {
  EXPECT_EQ(formatInfo(Jpg).filter, QStringLiteral("Jpeg (*.jpg)|*.jpg"));
  EXPECT_EQ(formatInfo(Bmp).filter, QStringLiteral("BMP (*.bmp)|*.bmp"));
  EXPECT_EQ(formatInfo(Tiff).filter, QStringLiteral("TIFF (*.tif)|*.tif"));
  EXPECT_EQ(formatInfo(Bmp).kitFormat, imageformat::BMP);
  EXPECT_EQ(formatInfo(Tiff).kitFormat, imageformat::TIFF);
  EXPECT_EQ(formatInfo(Tiff).defaultExtension, QStringLiteral("tif"));
  // There are eight qualities, from highest to lowest. The default index points at 94.
  EXPECT_EQ(qualites(), (QStringList{"100", "99", "98", "97", "94", "90", "80", "70"}));
  EXPECT_EQ(qualites().at(kIndexQualiteDefaut), QStringLiteral("94"));
}

TEST_F(SaveResultTest, JpegCarriesOneCommentWithTheQualityAndIsWeighedFromTheFile) {
  ImageHandle image = photo(320, 240);
  ASSERT_TRUE(image);
  const QString p = cheminResultat();
  // The result is written at p with quality 94, and the text's empty QualiteJpg keys are filled in
  // the returned comment.
  const Preparation r = preparerJpeg(image, p, 94, kTexte);
  ASSERT_TRUE(r.ok) << r.erreur.toStdString();
  const QString rempli = QString(kTexte).replace(QStringLiteral("QualiteJpg="), QStringLiteral("QualiteJpg=94"));
  EXPECT_EQ(r.commentaire, rempli);
  EXPECT_EQ(r.commentaire.count(QStringLiteral("QualiteJpg=94")), 2);

  const QByteArray bytes = testenv::readFile(p);
  // Exactly one comment segment is expected, holding the filled text encoded as CP1252. The weight
  // comes from the size of the file actually written.
  const QList<QByteArray> com = kittest::jpegSegments(bytes, 0xFE);
  ASSERT_EQ(com.size(), 1);
  EXPECT_EQ(com.first(), codec::toCp1252(rempli));
  EXPECT_FLOAT_EQ(r.poids, poidsKo(bytes.size()));
  // The stored quality is checked with an external identify tool only where one is installed.
  if (testenv::hasTool("/usr/bin/identify")) {
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", p}).trimmed(), QByteArray("94"));
  }

  // A second preparation fills the key anew from the unfilled text.
  const Preparation again = preparerJpeg(image, p, 70, kTexte);
  ASSERT_TRUE(again.ok);
  const QList<QByteArray> com2 = kittest::jpegSegments(testenv::readFile(p), 0xFE);
  ASSERT_EQ(com2.size(), 1);
  // The new file holds 70 and not 94, which shows that kTexte itself was never changed by the
  // first call.
  EXPECT_TRUE(com2.first().contains("QualiteJpg=70\r\n"));
  EXPECT_FALSE(com2.first().contains("QualiteJpg=94"));
  if (testenv::hasTool("/usr/bin/identify")) {
    EXPECT_EQ(kittest::run("/usr/bin/identify", {"-format", "%Q", p}).trimmed(), QByteArray("70"));
  }
  IO_DestroyImage(image);
}

TEST_F(SaveResultTest, AnImageWithAnOldCommentEndsWithTheNewOneOnly) {
  ImageHandle image = photo(64, 48);
  // The image already carries a comment before it is saved.
  ASSERT_TRUE(Metadata_Set_Comments(image, QStringLiteral("ancien commentaire")));
  const Preparation r = preparerJpeg(image, cheminResultat(), 90, QStringLiteral("nouveau QualiteJpg="));
  ASSERT_TRUE(r.ok);
  const QList<QByteArray> com = kittest::jpegSegments(testenv::readFile(cheminResultat()), 0xFE);
  // The old comment is replaced, not kept beside the new one.
  ASSERT_EQ(com.size(), 1);
  EXPECT_EQ(com.first(), QByteArray("nouveau QualiteJpg=90"));
  IO_DestroyImage(image);
}

// Each failing preparation must report an "Error - " text and leave the bytes already at p
// untouched.
TEST_F(SaveResultTest, FailuresStopAtTheFirstStepAndLeaveAnOlderFileAlone) {
  const QString p = cheminResultat();
  testenv::writeFile(p, "older result");
  const Preparation none = preparerJpeg(nullptr, p, 94, kTexte);
  EXPECT_FALSE(none.ok);
  EXPECT_TRUE(none.erreur.startsWith(QStringLiteral("Error - ")));
  EXPECT_EQ(testenv::readFile(p), QByteArray("older result"));

  const Preparation bmp = preparerSansPerte(nullptr, p, Bmp);
  EXPECT_FALSE(bmp.ok);
  EXPECT_TRUE(bmp.erreur.startsWith(QStringLiteral("Error - ")));
  EXPECT_EQ(testenv::readFile(p), QByteArray("older result"));

  // A folder in the way of the file.
  QFile::remove(p);
  // A folder at the target path makes the write fail. The weight then stays 0.
  ASSERT_TRUE(QDir().mkpath(p));
  ImageHandle image = photo(16, 16);
  const Preparation blocked = preparerJpeg(image, p, 94, kTexte);
  EXPECT_FALSE(blocked.ok);
  EXPECT_TRUE(blocked.erreur.startsWith(QStringLiteral("Error - ")));
  EXPECT_FLOAT_EQ(blocked.poids, 0);
  IO_DestroyImage(image);
}

TEST_F(SaveResultTest, BmpAndTiffDataUnderTheSameNameWithoutComment) {
  ImageHandle image = photo(40, 30);
  // This comment must not reach the lossless files, which carry no comment.
  ASSERT_TRUE(Metadata_Set_Comments(image, QStringLiteral("QualiteJpg=")));
  const QString p = cheminResultat();

  // BMP and then TIFF are written to the same path, each replacing the file before.
  const Preparation bmp = preparerSansPerte(image, p, Bmp);
  ASSERT_TRUE(bmp.ok);
  QByteArray bytes = testenv::readFile(p);
  EXPECT_TRUE(bytes.startsWith("BM"));
  EXPECT_FALSE(bytes.contains("QualiteJpg"));
  EXPECT_FLOAT_EQ(bmp.poids, poidsKo(bytes.size()));

  const Preparation tif = preparerSansPerte(image, p, Tiff);
  ASSERT_TRUE(tif.ok);
  bytes = testenv::readFile(p);
  // A TIFF file may begin in either byte order.
  EXPECT_TRUE(bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)));
  if (testenv::hasTool("tiffinfo")) {
    bool ok = false;
    const QByteArray info = kittest::run("tiffinfo", {p}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(info.contains("Image Width: 40 Image Length: 30")) << info.toStdString();
  }
  IO_DestroyImage(image);
}

TEST_F(SaveResultTest, CopyIsByteForByteAndReplacesOnlyOnSuccess) {
  const QString source = path("resultat.jpg");
  QByteArray data;
  // i * 31 wraps when cast to char, so every byte value, zero included, appears in the data. A
  // copy that stopped early or altered bytes would not compare equal.
  for (int i = 0; i < 70000; ++i) data.append(static_cast<char>(i * 31));
  testenv::writeFile(source, data);
  const QString target = testenv::home() + "/Mes images/vue.jpg";
  ASSERT_TRUE(QDir().mkpath(testenv::home() + "/Mes images"));
  testenv::writeFile(target, "old");
  // The existing "old" target is replaced by the full source.
  ASSERT_TRUE(copierResultat(source, target));
  EXPECT_EQ(testenv::readFile(target), data);

  QString error;
  // A target in a missing folder fails and creates nothing. A missing source fails and leaves the
  // earlier copy as it was.
  EXPECT_FALSE(copierResultat(source, testenv::home() + "/absent/vue.jpg", &error));
  EXPECT_FALSE(testenv::exists(testenv::home() + "/absent/vue.jpg"));
  EXPECT_FALSE(copierResultat(path("missing.jpg"), target, &error));
  EXPECT_EQ(testenv::readFile(target), data);
}
