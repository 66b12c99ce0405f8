/*
 * Checks the notebook sheet from end to end, using the global job state that travailFixe fills.
 * ListeMesures collects the measurement rows and series rows, and its texte() becomes the
 * measurement part of the sheet. That text and a comment go through donneesDuTravail and
 * composerCarnet, which yield the list of Morceau pieces that texteCarnet joins. Separate tests
 * cover the helpers for the reduction ratio, the treatment list, the proposed file name and the
 * thumbnail.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "core/JobState.h"
#include "measure/Notebook.h"
#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "tests/support/TestSupport.h"

using namespace carnet;

// Each test starts from a default JobState, so fields that one test sets never leak into the next
// through the global job.
class NotebookTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
  }
};

// Rows are numbered by their position in the list, and series rows count too, so the measure after
// one series row is number 4, not 3.
TEST_F(NotebookTest, RowsAreNumberedByPositionSeriesIncluded) {
  ListeMesures l;
  EXPECT_TRUE(l.ajouterMesure("10,2", "paroi"));
  EXPECT_TRUE(l.ajouterMesure("8", ""));
  EXPECT_TRUE(l.ajouterSerie(1, ""));
  EXPECT_TRUE(l.ajouterMesure("12,5", "noyau"));
  // A series row gets "**** " in place of a number, and its value column holds "Série n : ".
  EXPECT_EQ(l.numeros(), (QStringList{"1", "2", "**** ", "4"}));
  EXPECT_EQ(l.valeurs(), (QStringList{"10,2", "8", "Série 1 : ", "12,5"}));
  EXPECT_EQ(l.texte(), QStringLiteral("Mesure 1 = 10,2 µm : paroi\r\n"
                                      "Mesure 2 = 8 µm : \r\n"
                                      "**** Série 1 : \r\n"
                                      "Mesure 4 = 12,5 µm : noyau\r\n"));
  // After effacer the list is empty and texte() gives an empty string, not a lone line break.
  l.effacer();
  EXPECT_EQ(l.count(), 0);
  EXPECT_TRUE(l.texte().isEmpty());
}

// The limit is on rows, and measures and series count alike: 199 measures plus one series fill it.
TEST_F(NotebookTest, TheListHoldsTwoHundredRows) {
  ListeMesures l;
  for (int i = 0; i < 199; ++i) ASSERT_TRUE(l.ajouterMesure("1", ""));
  EXPECT_TRUE(l.ajouterSerie(1, "dernière"));
  EXPECT_EQ(l.count(), 200);
  // Once the list is full, both kinds of add return false and leave the count unchanged.
  EXPECT_FALSE(l.ajouterMesure("1", ""));
  EXPECT_FALSE(l.ajouterSerie(2, ""));
  EXPECT_EQ(l.count(), 200);
}

namespace {
// Fills the global job with known values so the whole sheet can be compared as one string.
void travailFixe() {
  job.TitreImage = QStringLiteral("Cellule d'oignon (x40)");
  job.DateObservation = QStringLiteral("12/03/2024");
  job.Provenance = QStringLiteral("Jardin");
  job.NomAuteur = QStringLiteral("A. Martin");
  job.Modele = QStringLiteral("Canon PowerShot G9");
  job.LargeurOrigine = 2000;
  // A crop width of 0 is shown as "Pas de recadrage", and the reduction is then taken from the
  // original width: 2000 / 800 gives 2.5.
  job.LargeurRecadrer = 0;
  job.Largeur = 800;
  job.FocaleAPN = 7.25f;
  // Each set flag adds its word and a slash, in flag order, so {1,0,1,0} gives "Niveaux/Bruit/".
  job.TraitementNum = {1, 0, 1, 0};
  job.Microscope = QStringLiteral("Olympus CH2");
  job.Eclairage = QStringLiteral("Fond clair");
  job.Objectif = QStringLiteral("40");
  job.EchellePix = QStringLiteral("250");
  job.EchelleMic = QStringLiteral("100");
  job.Coloration = QStringLiteral("Rouge neutre");
  job.Preparation = QStringLiteral("Eau");
}
}  // namespace

TEST_F(NotebookTest, TheSheetFollowsItsTemplate) {
  // The French locale gives the comma in "1/2,5" and "7,25 mm" below, while the measure texts keep
  // exactly what was typed.
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  travailFixe();
  ListeMesures l;
  l.ajouterMesure("52,3", "cellule");
  l.ajouterSerie(1, "noyaux");
  l.ajouterMesure("12,5", "noyau");
  // The measure list's text and the comment go into the job data, then into the pieces of the
  // sheet.
  const QList<Morceau> sheet = composerCarnet(donneesDuTravail(l.texte(), QStringLiteral("Cellules jeunes")));
  const QString expected = QStringLiteral(
      "Cellule d'oignon (x40)\r\n"
      "Date: 12/03/2024   Provenance: Jardin\r\n"
      "\r\n"
      "\r\n"
      "\r\n"
      "Infos photo\r\n"
      "Auteur : A. Martin\r\n"
      "Application : Ostravel %1\r\n"
      "Appareil photo : Canon PowerShot G9\r\n"
      "Largeur original : 2000 pix\r\n"
      "Largeur après recadrage : Pas de recadrage\r\n"
      "Largeur après redimensionnement : 800 pix\r\n"
      "Réduction définition : 1/2,5\r\n"
      "Longueur focale : 7,25 mm\r\n"
      "Traitements numérique : Niveaux/Bruit/\r\n"
      "\r\n"
      "Microscope\r\n"
      "Modèle : Olympus CH2\r\n"
      "Eclairage : Fond clair\r\n"
      "Objectif : 40\r\n"
      "Echelle (image formatée) : 250 pixels = 100 microns\r\n"
      "\r\n"
      "Préparation\r\n"
      "Coloration : Rouge neutre\r\n"
      "Montage : Eau\r\n"
      "\r\n"
      "Liste de mesures\r\n"
      "Mesure 1 = 52,3 µm : cellule\r\n"
      "**** Série 1 : noyaux\r\n"
      "Mesure 3 = 12,5 µm : noyau\r\n"
      "\r\n"
      "Commentaires\r\n"
      "Cellules jeunes\r\n"
      "\r\n").arg(versionDigits());
  // The version in the "Application" line comes from versionDigits(), so the expected text does
  // not change when the version does.
  EXPECT_EQ(texteCarnet(sheet), expected);

  // The title block is blue, the rest black; everything from the title on is emphasised;
  // the thumbnail comes between the title block and "Infos photo".
  qsizetype image = -1;
  for (qsizetype i = 0; i < sheet.size(); ++i) {
    EXPECT_TRUE(sheet[i].gras);
    if (sheet[i].image) image = i;
  }
  // Pieces 0 to 2 hold the title block, and the line starting with "Provenance: " is its own
  // piece, so the image sits at index 3.
  ASSERT_EQ(image, 3);
  EXPECT_TRUE(sheet[2].texte.startsWith("Provenance: "));
  EXPECT_TRUE(sheet[4].texte.contains("Infos photo"));
  for (qsizetype i = 0; i < image; ++i) EXPECT_EQ(sheet[i].couleur, 0xFF0000);
  for (qsizetype i = image + 1; i < sheet.size(); ++i) EXPECT_EQ(sheet[i].couleur, 0);
}

// Each ratio is the cropped width, or the original width when the crop is 0, divided by the final
// width: 3000 / 1024 = 2.9296 is shown as 2.93, and a final width of 0 gives "1/0" instead of
// failing.
TEST_F(NotebookTest, ReductionTreatmentsAndEmptyParts) {
  struct {
    int origine, recadrer, largeur;
    const char* texte;
  } cases[] = {{2000, 0, 800, "1/2.5"}, {2000, 1200, 800, "1/1.5"}, {3000, 0, 1024, "1/2.93"}, {800, 0, 800, "1/1"},
               {1000, 0, 0, "1/0"}};
  // No locale is set in this test, so the decimal point is a dot.
  for (const auto& c : cases)
    EXPECT_EQ(reductionDefinition(c.origine, c.recadrer, c.largeur), QString::fromLatin1(c.texte)) << c.origine;
  EXPECT_EQ(traitementsTexte({1, 1, 1, 1}), QStringLiteral("Niveaux/Poussières/Bruit/Déconvolution/"));
  // With no flag set the treatment text is empty, not a stray slash.
  EXPECT_EQ(traitementsTexte({0, 0, 0, 0}), QString());

  travailFixe();
  job.LargeurRecadrer = 1200;
  job.TraitementNum = {0, 0, 0, 0};
  // An empty measure list and an empty comment still keep their headings, each followed by an
  // empty line.
  const QString t = texteCarnet(composerCarnet(donneesDuTravail(QString(), QString())));
  // With a crop of 1200 the crop width is printed and the ratio becomes 1200 / 800 = 1.5.
  EXPECT_TRUE(t.contains("Largeur après recadrage : 1200 pix\r\nLargeur après redimensionnement : 800 pix\r\n"
                         "Réduction définition : 1/1.5\r\n"));
  EXPECT_TRUE(t.contains("Traitements numérique : \r\n\r\nMicroscope"));
  EXPECT_TRUE(t.endsWith("Liste de mesures\r\n\r\nCommentaires\r\n\r\n\r\n"));
}

// Spaces become underscores, accents are dropped, and apostrophes, brackets and other marks are
// removed. A title that is empty, or that keeps nothing, leaves only the extension.
TEST_F(NotebookTest, TheProposedFileName) {
  struct {
    const char* titre;
    const char* ext;
    const char* nom;
  } cases[] = {{"Cellule d'oignon (x40)", ".rtf", "Cellule_doignon_x40.rtf"},
               {"", ".rtf", ".rtf"},
               {"  Étude à l'été  ", ".txt", "Etude_a_lete.txt"},
               {"(+/*)", ".rtf", ".rtf"},
               {"Diatomée 1:2", ".rtf", "Diatomee_12.rtf"}};
  for (const auto& c : cases)
    EXPECT_EQ(nomFichierCarnet(QString::fromUtf8(c.titre), QString::fromLatin1(c.ext)), QString::fromUtf8(c.nom));
}

// A title pasted with control characters, or longer than a file name may be, still gives
// a name the file system takes: no control character, at most 255 bytes, the extension
// whole, no character cut in two.
TEST_F(NotebookTest, TheProposedFileNameFitsTheFileSystem) {
  // Control characters are dropped outright and leave no underscore, unlike spaces.
  EXPECT_EQ(nomFichierCarnet(QStringLiteral("Cellule\td'oignon\r\n(x40)\x7F"), QStringLiteral(".txt")),
            QStringLiteral("Celluledoignonx40.txt"));
  // Ω takes two bytes in UTF-8, so the 19-character prefix, the 4-byte extension and 116 Ω come to
  // exactly 255 bytes. Any cut that must fall on a whole character may leave one byte unused,
  // which is why 254 is also accepted.
  const QString longTitle = QStringLiteral("Coupe transversale ") + QString(281, QChar(0x3A9));  // 300 characters
  for (const char* ext : {".rtf", ".txt"}) {
    const QString nom = nomFichierCarnet(longTitle, QString::fromLatin1(ext));
    SCOPED_TRACE(nom.toStdString());
    EXPECT_LE(nom.toUtf8().size(), 255);
    EXPECT_GE(nom.toUtf8().size(), 254);
    EXPECT_TRUE(nom.startsWith(QStringLiteral("Coupe_transversale_\u03A9")));
    EXPECT_TRUE(nom.endsWith(QStringLiteral("\u03A9") + QString::fromLatin1(ext)));
    // A round trip through UTF-8 that changes nothing shows the cut did not split a character.
    EXPECT_EQ(QString::fromUtf8(nom.toUtf8()), nom);
  }
}

TEST_F(NotebookTest, TheThumbnailKeepsTheShapeAndNeverEnlarges) {
  // The left half is red and the right half blue, so the checks on the scaled image show whether
  // the shape was kept.
  QImage photo(1200, 800, QImage::Format_RGB32);
  photo.fill(QColor(20, 120, 200));
  {
    QPainter p(&photo);
    p.fillRect(0, 0, 600, 800, QColor(220, 40, 40));
  }
  ImageHandle h = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(photo, h));
  QString erreur;
  const QImage v = vignette(h, 300, &erreur);
  EXPECT_TRUE(erreur.isEmpty());
  // 1200 × 800 scaled to width 300 gives height 800 × 300 / 1200 = 200.
  EXPECT_EQ(v.size(), QSize(300, 200));
  EXPECT_EQ(v.pixelColor(40, 100), QColor(220, 40, 40));
  EXPECT_EQ(v.pixelColor(260, 100), QColor(20, 120, 200));
  // Width 500 gives 800 × 500 / 1200 = 333.3, which comes out as 333.
  EXPECT_EQ(vignette(h, 500, nullptr).size(), QSize(500, 333));
  IO_DestroyImage(h);

  ASSERT_TRUE(IO_CreateNew(h, 200, 100, 24));
  // An image narrower than the width asked for keeps its own size and is not enlarged.
  EXPECT_EQ(vignette(h, 500, nullptr).size(), QSize(200, 100));
  IO_DestroyImage(h);

  // A null handle gives a null image and puts an error text into the out parameter.
  EXPECT_TRUE(vignette(nullptr, 300, &erreur).isNull());
  EXPECT_TRUE(erreur.startsWith("Error - "));
}
