/*
 * Tests ConstruireImageFinal. It lays the formatted photo and a drawn escutelle on a background to
 * make a new working image. It also updates the job's size, ratio, flags, comment and title, and
 * resets the bar length. Other tests cover placement, one-pixel resampling, transparency, failures
 * that leave the job unchanged, ConstruireImage's checks before building, and the undo copy. The
 * clock is fixed so that any date written into the comment is the same on every run.
 */
#include "escutelle/FinalImage.h"

#include <FreeImage.h>

#include "platform/Canvas.h"
#include "escutelle/EscutelleDrawing.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/Clock.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

namespace {
// These colours have red in the low byte: kRouge is red and kVert is green.
constexpr OleColor kRouge = 0x0000FF;
constexpr OleColor kVert = 0x00FF00;
QRgb rgb(OleColor c) { return ole::toColor(c).rgb(); }
ImageHandle uni(int w, int h, OleColor c) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(ole::toColor(c));
  ImageHandle out = nullptr;
  EXPECT_TRUE(Convert_PictureToImage(im, out));
  return out;
}
QImage picture(ImageHandle h) {
  QImage out;
  EXPECT_TRUE(Convert_ImageToPicture(h, out));
  return out;
}
}  // namespace

class FinalImageTest : public EscutelleTest {
 protected:
  void SetUp() override {
    EscutelleTest::SetUp();
    clockseam::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33)));
  }
  void TearDown() override {
    // All three kit handles are freed before the fixture clears the job, since these tests create
    // them.
    IO_DestroyImage(job.ImageTravail);
    IO_DestroyImage(job.ImageFormatee);
    IO_DestroyImage(job.ImageAvantRetouche);
    EscutelleTest::TearDown();
  }
  // A formatted photo of one colour, also the working image.
  void photoUnie(int lf, int hf, OleColor c) {
    // The loaded height keeps the formatted ratio: 3000 * 683 / 1024 = 2000.97, cut to 2000.
    photo(3000, 3000 * hf / lf, lf, hf);
    job.ImageFormatee = uni(lf, hf, c);
    // The working image starts as a copy of the formatted image, as after formatting.
    IO_Copy(job.ImageFormatee, job.ImageTravail);
  }
  // An escutelle of the composer's size, white with a black pixel at (5, 1).
  static QImage escutelle(const ComposerState& st) {
    QImage e(st.LargeurFond, st.HauteurEscutelle, QImage::Format_RGB32);
    e.fill(Qt::white);
    // The black pixel marks where the escutelle lands: it appears one row below the escutelle's
    // top.
    e.setPixel(5, 1, qRgb(0, 0, 0));
    return e;
  }
  static ComposerFields champs() {
    ComposerFields f;
    f.txtCommentaire = QStringLiteral("Navicula");
    f.ComboEclairage = QStringLiteral("Fond clair");
    f.comboJour = "14", f.comboMois = "07", f.comboAnnee = "2019";
    return f;
  }
  QImage resultat() const { return picture(job.ImageTravail); }
};

TEST_F(FinalImageTest, EscutelleUnderAThreeByTwoPhoto) {
  photoUnie(1024, 683, kRouge);
  ComposerState st = etatOuvert();
  ComposerFields f = champs();
  f.optAlign = 0;
  ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
  const QImage r = resultat();
  ASSERT_EQ(r.size(), QSize(1024, 828));
  EXPECT_EQ(r.pixel(100, 682), rgb(kRouge));
  // The escutelle starts right under the photo at row 683, so its black pixel is at 684. The
  // background is 1024 x 828.
  EXPECT_EQ(r.pixel(100, 683), qRgb(255, 255, 255));
  EXPECT_EQ(r.pixel(5, 684), qRgb(0, 0, 0));
  EXPECT_EQ(r.pixel(5, 685), qRgb(255, 255, 255));
  EXPECT_EQ(r.pixel(100, 827), qRgb(255, 255, 255));
  EXPECT_EQ(job.Largeur, 1024);
  EXPECT_EQ(job.Hauteur, 828);
  EXPECT_FLOAT_EQ(job.Cadrage, 1024.0f / 828.0f);
  EXPECT_TRUE(job.ImageFinale);
  EXPECT_TRUE(job.CommentaireImage.startsWith(u"[Main]\r\nTitreImage=Navicula\r\n"));
  EXPECT_EQ(job.TitreImage, u"Navicula");
  // The bar length is reset to 0 after building.
  EXPECT_EQ(st.LongueurEchellePix, 0);
}

TEST_F(FinalImageTest, EscutelleOnAThreeByTwoPhoto) {
  job.EscutelleHB = QStringLiteral("0");
  photoUnie(1024, 683, kRouge);
  ComposerState st = etatOuvert();
  ASSERT_EQ(st.HauteurEscutelle, 64);
  ComposerFields f = champs();
  f.optAlign = 0;
  ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
  const QImage r = resultat();
  ASSERT_EQ(r.size(), QSize(1024, 768));
  // With the escutelle on the photo, the background stays 1024 x 768. The 64-pixel escutelle
  // covers rows 683 to 746, and rows 747 to 767 remain background.
  EXPECT_EQ(EscutelleY(st, job), 683);
  EXPECT_EQ(r.pixel(100, 682), rgb(kRouge));
  EXPECT_EQ(r.pixel(5, 684), qRgb(0, 0, 0));
  EXPECT_EQ(r.pixel(100, 746), qRgb(255, 255, 255));
  EXPECT_EQ(r.pixel(100, 767), qRgb(255, 255, 255));  // background under the escutelle
}

TEST_F(FinalImageTest, PortraitPhotoCentred) {
  photoUnie(547, 768, kRouge);
  ComposerState st = etatOuvert();
  ComposerFields f = champs();
  f.optAlign = 1;
  ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
  const QImage r = resultat();
  ASSERT_EQ(r.size(), QSize(1024, 828));
  // A centred 547-wide photo starts at (1024 - 547) / 2 = 238.5, cut to 238, and ends at 784.
  EXPECT_EQ(r.pixel(237, 10), qRgb(255, 255, 255));
  EXPECT_EQ(r.pixel(238, 0), rgb(kRouge));
  EXPECT_EQ(r.pixel(238 + 546, 767), rgb(kRouge));
  EXPECT_EQ(r.pixel(238 + 547, 10), qRgb(255, 255, 255));
  // The escutelle sits under the 768 photo rows, so its black pixel is at row 769.
  EXPECT_EQ(r.pixel(5, 769), qRgb(0, 0, 0));

  // Option 2 puts the photo at the right, 1024 - 547 = 477; option 0 puts it at the left.
  EXPECT_EQ(PositionPhoto(2, st, 768, 547, 768), QPoint(477, 0));
  EXPECT_EQ(PositionPhoto(0, st, 768, 547, 768), QPoint(0, 0));
}

TEST_F(FinalImageTest, CentredThreeByTwoPhotoStaysAboveTheEscutelle) {
  photoUnie(1024, 683, kRouge);
  ComposerState st = etatOuvert();
  ComposerFields f = champs();
  f.optAlign = 1;
  ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
  const QImage r = resultat();
  EXPECT_EQ(r.pixel(100, 0), rgb(kRouge));
  EXPECT_EQ(r.pixel(100, 682), rgb(kRouge));
  EXPECT_EQ(r.pixel(5, 684), qRgb(0, 0, 0));
  // A smaller photo is centred in the rows above the escutelle.
  EXPECT_EQ(PositionPhoto(1, st, 768, 800, 600), QPoint(112, 84));
}

TEST_F(FinalImageTest, OnePixelWidthDifferenceIsResampled) {
  photoUnie(1023, 768, kRouge);
  ComposerState st = etatOuvert();
  ASSERT_EQ(st.LargeurFond, 1024);
  ComposerFields f = champs();
  ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
  // A 1023-wide photo is resampled to the 1024 background. LargeurFormatee, the formatted image
  // and the comment all follow.
  EXPECT_EQ(job.LargeurFormatee, 1024);
  EXPECT_EQ(Info_Width(job.ImageFormatee), 1024);
  EXPECT_EQ(resultat().pixel(1023, 10), rgb(kRouge));
  EXPECT_TRUE(job.CommentaireImage.contains(u"LargeurFormater=1024\r\n"));
}

TEST_F(FinalImageTest, OnePixelHeightDifferenceOnThePhotoIsResampled) {
  job.EscutelleHB = QStringLiteral("0");
  photoUnie(1024, 767, kRouge);
  ComposerState st = etatOuvert();
  ComposerFields f = champs();
  ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
  // With the escutelle on the photo, a 767-high photo is stretched to the background's 768 rows.
  EXPECT_EQ(job.HauteurFormatee, 768);
  EXPECT_EQ(Info_Height(job.ImageFormatee), 768);
}

TEST_F(FinalImageTest, TransparencyOnThePhoto) {
  job.EscutelleHB = QStringLiteral("0");
  struct {
    int option;
    QRgb fondEscutelle;
  } cas[] = {
      {0, qRgb(255, 255, 255)},
      {1, qRgb((100 * 255 + 155 * 0 + 127) / 255, (100 * 255 + 155 * 255 + 127) / 255,
               (100 * 255 + 155 * 0 + 127) / 255)},
      {2, qRgb(0, 255, 0)},
  };
  for (const auto& c : cas) {
    // The handles are freed before photoUnie replaces them in each round.
    IO_DestroyImage(job.ImageTravail);
    IO_DestroyImage(job.ImageFormatee);
    photoUnie(1024, 768, kVert);
    ComposerState st = etatOuvert();
    ASSERT_EQ(st.HauteurEscutelle, 40);
    ComposerFields f = champs();
    f.optTransparence = c.option;
    ASSERT_TRUE(ConstruireImageFinal(f, st, job, escutelle(st)));
    const QImage r = resultat();
    EXPECT_EQ(r.pixel(100, 10), qRgb(0, 255, 0)) << c.option;
    // The 40-pixel escutelle starts at row 728, so row 730 shows its background and row 729 holds
    // the black pixel.
    EXPECT_EQ(r.pixel(100, 730), c.fondEscutelle) << c.option;
    EXPECT_EQ(r.pixel(5, 729), qRgb(0, 0, 0)) << c.option;  // the text stays black
  }
}

TEST_F(FinalImageTest, AKitFailureLeavesTheJobAsItWas) {
  photoUnie(1024, 768, kRouge);
  ComposerState st = etatOuvert();
  ComposerFields f = champs();
  FIBITMAP* formatee = job.ImageFormatee;
  // Without a formatted image, step 4 fails.
  job.ImageFormatee = nullptr;
  FIBITMAP* travail = job.ImageTravail;
  job.CommentaireImage = QStringLiteral("avant");
  st.LongueurEchellePix = 100;
  EXPECT_FALSE(ConstruireImageFinal(f, st, job, escutelle(st)));
  EXPECT_EQ(job.ImageTravail, travail);
  EXPECT_EQ(job.CommentaireImage, u"avant");
  EXPECT_FALSE(job.ImageFinale);
  EXPECT_TRUE(job.TitreImage.isEmpty());
  // Even on this failure, the bar length is reset to 0.
  EXPECT_EQ(st.LongueurEchellePix, 0);
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(u"Error - 4"));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(u"\r\nin Sub ConstruireImageFinal"));
  // The handle is put back so that TearDown frees it.
  job.ImageFormatee = formatee;

  // A background of no size: step 1.
  ui().clearCalls();
  ComposerState vide;
  // A default state gives a background of no size, which fails at the first conversion.
  EXPECT_FALSE(ConstruireImageFinal(f, vide, job, QImage()));
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(u"Error - 1:Convert_PictureToImage"));
  EXPECT_EQ(job.ImageTravail, travail);
}

TEST_F(FinalImageTest, BuildOnlyAfterAValidRedraw) {
  photoUnie(1024, 768, kRouge);
  ComposerState st = etatOuvert();
  ComposerFields f = champs();
  // An empty title fails the checks before any building; the working image, the memo title and the
  // final flag stay as they were.
  f.txtCommentaire.clear();  // refused by the checks
  f.chkColoration = true;
  f.comboColoration = QStringLiteral("Safranine");
  FIBITMAP* travail = job.ImageTravail;
  Canvas picEscutelle;
  EXPECT_FALSE(ConstruireImage(f, st, job, picEscutelle, {}));
  EXPECT_EQ(job.ImageTravail, travail);
  EXPECT_TRUE(job.MemoTitre.isEmpty());
  EXPECT_FALSE(job.ImageFinale);

  f.txtCommentaire = QStringLiteral("Navicula");
  testenv::writeFile(path("lstColoration.dat"), "\"\"\r\n\"+++ Choisir ou ajouter\"\r\n\"Aucune\"\r\n");
  ASSERT_TRUE(ConstruireImage(f, st, job, picEscutelle, {}));
  EXPECT_NE(job.ImageTravail, travail);
  EXPECT_EQ(job.MemoTitre, u"Navicula");
  EXPECT_TRUE(job.ImageFinale);
  // The new staining is written to the list file after its first two lines and before the earlier
  // entries.
  EXPECT_EQ(testenv::readFile(path("lstColoration.dat")),
            "\"\"\r\n\"+++ Choisir ou ajouter\"\r\n\"Safranine\"\r\n\"Aucune\"\r\n");
}

TEST_F(FinalImageTest, UndoCopyWhenTheComposerOpens) {
  photoUnie(640, 480, kRouge);
  // The undo copy is its own handle, not the working image, and has the same pixels.
  ASSERT_TRUE(CopierAvantRetouche(job));
  ASSERT_NE(job.ImageAvantRetouche, nullptr);
  EXPECT_NE(job.ImageAvantRetouche, job.ImageTravail);
  EXPECT_EQ(picture(job.ImageAvantRetouche).pixel(3, 3), rgb(kRouge));

  // A final or annotated image keeps the earlier copy.
  FIBITMAP* avant = job.ImageAvantRetouche;
  job.ImageFinale = true;
  // When the image is already final, the call succeeds and keeps the earlier copy.
  EXPECT_TRUE(CopierAvantRetouche(job));
  EXPECT_EQ(job.ImageAvantRetouche, avant);

  // No working image: reported, the earlier copy stays.
  job.ImageFinale = false;
  FIBITMAP* travail = job.ImageTravail;
  job.ImageTravail = nullptr;
  // A null working image is reported through an IO_Copy error, and the earlier copy is kept.
  EXPECT_FALSE(CopierAvantRetouche(job));
  EXPECT_EQ(job.ImageAvantRetouche, avant);
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(u"Error - IO_Copy"));
  job.ImageTravail = travail;
}
