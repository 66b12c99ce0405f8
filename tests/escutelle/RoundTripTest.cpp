// A composed image saved as a JPEG with its metadata text, opened again: the text comes
// back through the metadata import, and a reader we did not write sees it too; the save
// window's two passes keep the caption as it was composed.
#include <QImage>
#include <QProcess>
#include <algorithm>

#include "escutelle/FinalImage.h"
#include "escutelle/Keywords.h"
#include "mainwindow/MetadataImport.h"
#include "mainwindow/SaveResult.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class RoundTripTest : public EscutelleTest {
 protected:
  void SetUp() override {
    EscutelleTest::SetUp();
    clockseam::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33)));
  }
  void TearDown() override {
    IO_DestroyImage(job.ImageTravail);
    IO_DestroyImage(job.ImageFormatee);
    EscutelleTest::TearDown();
  }

  // Composes a 1024 x 768 photo with a typed scale and keywords, the escutelle under it.
  void composer(const QString& microscope = {}) {
    photo(3000, 2250, 1024, 768);
    QImage im(1024, 768, QImage::Format_RGB32);
    im.fill(qRgb(90, 140, 60));
    EXPECT_TRUE(Convert_PictureToImage(im, job.ImageFormatee));
    EXPECT_TRUE(IO_Copy(job.ImageFormatee, job.ImageTravail));

    ValiderMotsClef(QStringLiteral("diatomée, lac"),
                    {QStringLiteral("Protistes"), QString(), QString(), QString(), QString(),
                     QStringLiteral("Navicula"), QStringLiteral("radiosa")},
                    {}, {}, job);

    ComposerFields f;
    f.txtCommentaire = QStringLiteral("Navicula radiosa");
    f.txtNomAuteur = QStringLiteral("Jean Martin");
    f.ComboEclairage = QStringLiteral("Fond clair");
    f.comboMontage = QStringLiteral("Naphrax");
    f.comboColoration = QStringLiteral("Aucune");
    f.comboJour = "14", f.comboMois = "07", f.comboAnnee = "2019";
    f.chkTraitNum = {false, true, false, false};
    f.modeEchelle = true;
    f.txtPix = QStringLiteral("250");
    f.txtMic = QStringLiteral("10");
    f.txtLongueur = QStringLiteral("50");
    f.ComboObjectif = QStringLiteral("40");
    f.txtMicroMan = microscope;
    ComposerState st = etatOuvert();
    Canvas picEscutelle;
    EXPECT_TRUE(ConstruireImage(f, st, job, picEscutelle, {}));
  }

  // Composes and saves at quality 94 as the save window does (QualiteJpg filled in);
  // returns the file's path.
  QString composerEtEnregistrer(const QString& microscope = {}) {
    composer(microscope);
    QString texte = job.CommentaireImage;
    texte.replace(QStringLiteral("\r\nQualiteJpg=\r\n"), QStringLiteral("\r\nQualiteJpg=94\r\n"));
    const QString fichier = path("Navicula radiosa.jpg");
    EXPECT_TRUE(Metadata_Set_Comments(job.ImageTravail, texte));
    EXPECT_TRUE(IO_SaveImage(job.ImageTravail, fichier, imageformat::JPEG, 94, true));
    return fichier;
  }
};

TEST_F(RoundTripTest, ComposeSaveReopen) {
  const QString fichier = composerEtEnregistrer();

  // A new image: the per-image fields are reset, then the file is read back.
  const JobState avant = job;
  job = JobState{};
  job.SeparateurDecimal = avant.SeparateurDecimal;
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_LoadImage(fichier, h));
  EXPECT_EQ(Info_Width(h), 1024);
  EXPECT_EQ(Info_Height(h), 828);
  ASSERT_TRUE(Metadata_Get_Comments(h, job.CommentaireImage));
  IO_DestroyImage(h);
  ASSERT_TRUE(VerifierEffacerMetaComment());
  ExtraireMetaComment();

  EXPECT_EQ(job.TitreImage, u"Navicula radiosa");
  EXPECT_EQ(job.NomAuteur, u"Jean Martin");
  EXPECT_EQ(job.Preparation, u"Naphrax");
  EXPECT_EQ(job.DateObservation, u"14/07/2019");
  EXPECT_EQ(job.EchellePix, u"426.667");
  EXPECT_EQ(job.EchelleMic, u"50");
  EXPECT_EQ(job.Objectif, u"40");
  EXPECT_EQ(job.UniteEtalon, u"um");
  EXPECT_FLOAT_EQ(job.ReductionImage, 2.93f);
  EXPECT_EQ(job.TraitementNum, (std::array<int16_t, 4>{0, 1, 0, 0}));
  EXPECT_EQ(job.MotClef, u"diatomée, lac");
  EXPECT_EQ(job.Classement[0], u"Protistes");
  EXPECT_EQ(job.Classement[5], u"Navicula");
  EXPECT_EQ(job.Classement[6], u"radiosa");
  EXPECT_TRUE(job.SecondFormatage);
  EXPECT_TRUE(job.CommentaireImage.contains(u"\r\nQualiteJpg=94\r\n"));
}

TEST_F(RoundTripTest, AnOutsideReaderSeesTheText) {
  OV_SKIP_WITHOUT("exiftool");
  const QString fichier = composerEtEnregistrer();
  QProcess p;
  p.start(QStringLiteral("exiftool"), {QStringLiteral("-b"), QStringLiteral("-Comment"), fichier});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QByteArray sortie = p.readAllStandardOutput();
  EXPECT_TRUE(sortie.startsWith("[Main]\r\nTitreImage=Navicula radiosa\r\nApplication=Ostravel "));
  EXPECT_TRUE(sortie.contains("\r\n[Scale]\r\nLargeurOrigine=3000\r\n"));
  EXPECT_TRUE(sortie.contains("\r\nTraitementNum=Poussi\xE8res/\r\n"));  // Windows-1252
  EXPECT_TRUE(sortie.contains("\r\n[KeyWord]\r\nRegne=Protistes\r\nGenre=Navicula\r\nEspece=radiosa\r\n"));
}

// A camera model read from the photo goes into the text on one line of its own: a model
// that holds a line break and "Microscope=..." cannot stand in for what the user typed.
TEST_F(RoundTripTest, TheCameraModelCannotForgeTheMicroscope) {
  OV_SKIP_WITHOUT("exiftool");
  QImage im(64, 48, QImage::Format_RGB32);
  im.fill(qRgb(90, 140, 60));
  ImageHandle h = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(im, h));
  const QString appareil = path("appareil.jpg");
  ASSERT_TRUE(IO_SaveImage(h, appareil, imageformat::JPEG, 90, true));
  IO_DestroyImage(h);
  QProcess p;
  p.start(QStringLiteral("exiftool"),
          {QStringLiteral("-overwrite_original"),
           QStringLiteral("-Model=Canon EOS 450D\r\nMicroscope=Zeiss (faux)\r\nReductionImage=9"), appareil});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  ASSERT_TRUE(IO_LoadImage(appareil, job.ImageTravail));
  ExtraireMetaExif();
  ASSERT_TRUE(job.Modele.contains(u"\nMicroscope=Zeiss (faux)"));
  IO_DestroyImage(job.ImageTravail);

  const QString fichier = composerEtEnregistrer(QStringLiteral("Olympus BH2"));
  const JobState avant = job;
  job = JobState{};
  job.SeparateurDecimal = avant.SeparateurDecimal;
  ASSERT_TRUE(IO_LoadImage(fichier, h));
  ASSERT_TRUE(Metadata_Get_Comments(h, job.CommentaireImage));
  IO_DestroyImage(h);
  ASSERT_TRUE(VerifierEffacerMetaComment());
  ExtraireMetaComment();
  EXPECT_EQ(job.Microscope, u"Olympus BH2");
  EXPECT_FLOAT_EQ(job.ReductionImage, 2.93f);
  EXPECT_EQ(job.Modele, u"Canon EOS 450D Microscope Zeiss (faux) ReductionImage 9");
}

// The save window's two passes (quality 100 written and read back, then the chosen
// quality) on a composed escutelle: every pixel of the caption within a few levels of the
// composition, as a reader we did not write sees the file. On this caption one save at 94
// is within 17 levels and the two passes within 24; a fast read-back (the inverse DCT
// that approximates, no smooth chroma) put pixels 255 levels off, a dash after "Aucune".
TEST_F(RoundTripTest, TheSavesTwoPassesKeepTheCaptionAsComposed) {
  OV_SKIP_WITHOUT("/usr/bin/convert");
  composer();
  QImage compose;
  ASSERT_TRUE(Convert_ImageToPicture(job.ImageTravail, compose));
  compose = compose.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(compose.size(), QSize(1024, 828));
  constexpr int kPlusGrand = 48;
  for (int qualite : {100, 94}) {
    SCOPED_TRACE(qualite);
    const QString resultat = path("resultat.jpg");
    const saveresult::Preparation r =
        saveresult::preparerJpeg(job.ImageTravail, resultat, qualite, job.CommentaireImage);
    ASSERT_TRUE(r.ok) << r.erreur.toStdString();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/convert"), {resultat, QStringLiteral("-depth"), QStringLiteral("8"),
                                                 QStringLiteral("PNG24:") + path("resultat.png")});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    const QImage lu = QImage(path("resultat.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(lu.size(), compose.size());
    int ecart = 0, egares = 0;
    for (int y = 768; y < compose.height(); ++y)
      for (int x = 0; x < compose.width(); ++x) {
        const QRgb a = compose.pixel(x, y), b = lu.pixel(x, y);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        ecart = std::max(ecart, d);
        egares += d > kPlusGrand;
      }
    EXPECT_EQ(egares, 0) << "largest difference " << ecart;
  }
}
