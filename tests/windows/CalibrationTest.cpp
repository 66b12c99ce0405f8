// Calibrating on an image: the measuring window hands its trace to the table creation
// window, which starts with the photo's values filled and locked, lets the user add
// objectives through the options window, and writes the table; the main window's
// calibration entries lead there.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/windows/MeasureActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableEntry.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmMesure.h"
#include "platform/Numbers.h"
#include "platform/widgets/InputBoxes.h"
#include "platform/widgets/PictureBox.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

using namespace tableentry;

namespace {

constexpr int32_t kVert = 0x80FF80;
constexpr int32_t kJaune = 0xC0FFFF;
constexpr int32_t kGris = 0xE0E0E0;

frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// The measuring window in calibration mode on a plain picture of w x h just opened.
frmMesure* etalonner(int w, int h) {
  principal()->Show();
  jobimages::put(principal(), jobimages::picture(w, h, 0), 1);
  testenv::ui().clearCalls();
  measureactions::mnuMesurerEtalon_Click();
  return frmMesure::instance();
}

void tracer(frmMesure* m, QPoint from, QPoint to) {
  emit m->picImage->MouseDown(1, 0, from.x(), from.y());
  emit m->picImage->MouseMove(1, 0, to.x(), to.y());
  emit m->picImage->MouseUp(1, 0, to.x(), to.y());
}

// A trace, then "Créer une nouvelle table =>"; the creation window it opened, if any.
frmGenMesures* passerLaMain(frmMesure* m, QPoint from, QPoint to) {
  tracer(m, from, to);
  m->cmdCopierInfos->click();
  return forms::isLoaded<frmGenMesures>() ? frmGenMesures::instance() : nullptr;
}

void choisir(QComboBox* c, const QString& texte) {
  const int i = c->findText(texte);
  ASSERT_GE(i, 0) << texte.toStdString();
  c->setCurrentIndex(i);
  emit c->activated(i);
}

// A JPEG of w x h whose EXIF names the camera and the focal length (in 1/100 mm).
QString photoExif(const QString& path, int w, int h, const QByteArray& modele, uint32_t focaleCentiemes) {
  testimages::jpeg(path, w, h);
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  const QByteArray jpeg = f.readAll();
  f.close();
  const QByteArray exif =
      kittest::exifBlock({{0x010F, 2, "NIKON"}, {0x0110, 2, modele}}, {{0x920A, 5, {}, focaleCentiemes, 100}});
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(kittest::withSegment(jpeg, 0xE1, exif));
  return path;
}

}  // namespace

class CalibrationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    objectives::writeDefault();
    TableCourante = TableMesure{};
  }
  void TearDown() override {
    WindowTest::TearDown();
    num::resetLocale();
  }
};

TEST_F(CalibrationTest, ACalibrationImageEndsInANewTable) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  job.SeparateurDecimal = QStringLiteral(",");
  frmFichierPhoto* f = principal();
  f->Show();
  job.RepEtalon = testenv::home() + "/etalons";
  const QString photo = photoExif(job.RepEtalon + "/micrometre.jpg", 1200, 900, "E4500", 725);

  // "Charger une image d'étalon": the tip, the dialog, the image, the calibration.
  ASSERT_TRUE(f->mnuOuvriFichierEtalon->isEnabled());
  ui().push("OK");
  ui().push("path:" + photo);
  f->mnuOuvriFichierEtalon->trigger();
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  frmMesure* m = frmMesure::instance();
  EXPECT_EQ(job.ModeMesure, 0);
  EXPECT_EQ(job.Modele, QStringLiteral("E4500"));
  EXPECT_FLOAT_EQ(job.FocaleAPN, 7.25f);
  EXPECT_FALSE(f->isVisible());
  ASSERT_FLOAT_EQ(job.RatioAffichage, 1.6f);  // 1200 shown 750 wide
  ASSERT_EQ(ui().calls().size(), 2u);           // the tip and the dialog
  ui().clearCalls();

  // A horizontal trace of 500 display pixels: 800 pixels of the photo.
  frmGenMesures* g = passerLaMain(m, {100, 200}, {600, 200});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("800"));
  EXPECT_TRUE(job.bNouvelleTableMesure);
  EXPECT_FALSE(m->TimerAjouterTable->isActive());
  EXPECT_TRUE(g->modeMesure());
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(forms::owner(g), m);
  EXPECT_EQ(g->pos(), QPoint(300, 0));
  EXPECT_FALSE(g->picInfos->isHidden());
  EXPECT_FALSE(g->cmdAfficherConfig->isHidden());
  EXPECT_FALSE(f->isVisible());

  // Boxes 1 and 5 from the measuring window, the model and the focal length from the
  // photo: filled, locked and green; the objective locked but chosen from the list.
  struct {
    int box;
    const char* texte;
    bool verrou;
    int32_t couleur;
  } attendu[] = {{kApPhoto, "E4500", true, kVert},  {kLargeurPix, "1200", true, kVert},
                 {kMicroscope, "", false, kJaune},  {kCommentaire, "", false, kJaune},
                 {kObjectif, "", true, kGris},      {kPixels, "800", true, kVert},
                 {kMicrons, "", false, kGris},      {kFocale, "7,25", true, kVert}};
  for (const auto& a : attendu) {
    QLineEdit* e = g->txtFields[static_cast<size_t>(a.box)];
    EXPECT_EQ(e->text(), QString::fromLatin1(a.texte)) << a.box;
    EXPECT_EQ(inputbox::isLocked(e), a.verrou) << a.box;
    EXPECT_EQ(inputbox::backColor(e), a.couleur) << a.box;
  }
  EXPECT_FALSE(g->txtFields[kFocale]->isHidden());
  EXPECT_EQ(g->chkZoomApn->value(), 1);
  // The zoom box cannot be unticked while the photo has a focal length.
  g->chkZoomApn->click();
  EXPECT_EQ(g->chkZoomApn->value(), 1);
  EXPECT_FALSE(g->txtFields[kFocale]->isHidden());
  EXPECT_TRUE(ui().messageTexts().isEmpty());

  choisir(g->comboListeObjectif, QStringLiteral("40"));
  EXPECT_EQ(g->txtFields[kObjectif]->text(), QStringLiteral("40"));
  EXPECT_EQ(inputbox::backColor(g->txtFields[kObjectif]), kVert);
  g->txtFields[kMicroscope]->setText(QStringLiteral("Olympus BH2"));
  g->txtFields[kCommentaire]->setText(QStringLiteral("Projectif 2,5x"));
  g->txtFields[kMicrons]->setText(QStringLiteral("100"));
  g->cmdCreFichier->click();
  EXPECT_EQ(ui().messageTexts(),
            QStringList{QStringLiteral("OK, cette configuration à été ajoutée !\r\nCliquez sur Voir/Editer ou Sortir")});
  EXPECT_TRUE(g->cmdCreFichier->isHidden());
  EXPECT_TRUE(g->picInfos->isHidden());

  // The file holds the header N = 2 and the table in slot 2.
  const TableMesure table{QStringLiteral("E4500"), 1200, QStringLiteral("Olympus BH2"), QStringLiteral("Projectif 2,5x"),
                          40, 800, 100, 7.25f};
  const QByteArray octets = testenv::readFile(tablefile::path());
  EXPECT_EQ(octets.left(4), QByteArray("\x02\x00\x02\x00", 4));
  EXPECT_EQ(octets.mid(tablefile::kSlotSize), tablefile::encodeRecord(table));
  EXPECT_EQ(tablefile::readAll(), std::vector<TableMesure>{table});

  // "Sortir": back to the measuring window, its offer gone; the main window stays hidden.
  g->cmdQuitter->click();
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(m->picCreerTable->isVisible());
  EXPECT_FALSE(f->isVisible());
  m->cmdSortirMesurerEtalon->click();
  EXPECT_TRUE(f->isVisible());
}

TEST_F(CalibrationTest, OnlyARealCameraModelIsLocked) {
  // A table in the file, so that the "Liste" buttons are offered.
  TableCourante = TableMesure{QStringLiteral("Coolpix"), 2048, QStringLiteral("BH2"), QStringLiteral("T2"), 10, 500, 100, 0};
  {
    TableMesureFile fichier;
    fichier.open();
    fichier.append();
    fichier.close();
  }
  struct {
    const char* modele;
    float focale;
    bool verrou;
  } cas[] = {{"", 0, false}, {"E45", 5.8f, false}, {"E450", 0, true}, {"Canon PowerShot G9", 7.4f, true}};
  for (const auto& c : cas) {
    frmMesure* m = etalonner(700, 500);
    job.Modele = QString::fromLatin1(c.modele);
    job.FocaleAPN = c.focale;
    frmGenMesures* g = passerLaMain(m, {100, 100}, {300, 100});
    ASSERT_NE(g, nullptr) << c.modele;
    QLineEdit* boite = g->txtFields[kApPhoto];
    EXPECT_EQ(boite->text(), QString::fromLatin1(c.modele));
    EXPECT_EQ(inputbox::isLocked(boite), c.verrou) << c.modele;
    EXPECT_EQ(inputbox::backColor(boite), c.verrou ? kVert : kJaune) << c.modele;
    EXPECT_EQ(g->cmdAfficherChoixLst[0]->isEnabled(), !c.verrou) << c.modele;
    EXPECT_TRUE(g->cmdAfficherChoixLst[1]->isEnabled());
    EXPECT_EQ(g->txtFields[kPixels]->text(), QStringLiteral("200"));
    // Without a focal length the zoom box is the user's, as when typing by hand.
    const bool zoom = c.focale > 0;
    EXPECT_EQ(g->chkZoomApn->value(), zoom ? 1 : 0) << c.modele;
    EXPECT_EQ(g->txtFields[kFocale]->isHidden(), !zoom) << c.modele;
    EXPECT_EQ(inputbox::isLocked(g->txtFields[kFocale]), zoom) << c.modele;
    if (!zoom) {
      g->chkZoomApn->click();
      EXPECT_EQ(ui().messageTexts().size(), 1) << "the zero focal length warning";
      g->chkZoomApn->click();
      EXPECT_EQ(g->chkZoomApn->value(), 0);
      EXPECT_TRUE(g->txtFields[kFocale]->isHidden());
    }
    // Closing the measuring window takes the creation window with it.
    m->cmdSortirMesurerEtalon->click();
    EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
    EXPECT_FALSE(forms::isLoaded<frmMesure>());
    ui().clearCalls();
  }
}

// A camera name from the photo that the table file cannot store is locked as any other;
// its refusal hands the box over to the user, who mends it and creates the table.
TEST_F(CalibrationTest, ACameraNameTheFileCannotStoreIsHandedBackToTheUser) {
  frmMesure* m = etalonner(700, 500);
  job.Modele = QStringLiteral("Caméra ≈ 2");  // from the text of a photo of this program's
  frmGenMesures* g = passerLaMain(m, {100, 100}, {300, 100});
  ASSERT_NE(g, nullptr);
  QLineEdit* boite = g->txtFields[kApPhoto];
  ASSERT_TRUE(inputbox::isLocked(boite));
  g->txtFields[kMicroscope]->setText(QStringLiteral("BH2"));
  g->txtFields[kCommentaire]->setText(QStringLiteral("T2"));
  choisir(g->comboListeObjectif, QStringLiteral("40"));
  g->txtFields[kMicrons]->setText(QStringLiteral("100"));
  ui().clearCalls();
  g->cmdCreFichier->click();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral(
                                     "Le champ « Appareil photo » contient le caractère « ≈ » (U+2248), que la table "
                                     "ne peut pas enregistrer.\r\nRemplacez-le ou supprimez-le.")});
  EXPECT_EQ(boite->text(), QStringLiteral("Caméra ≈ 2"));
  EXPECT_FALSE(inputbox::isLocked(boite));
  EXPECT_EQ(inputbox::backColor(boite), kJaune);
  EXPECT_TRUE(tablefile::readAll().empty());

  boite->setText(QStringLiteral("Caméra 2"));
  ui().clearCalls();
  g->cmdCreFichier->click();
  ASSERT_EQ(tablefile::readAll().size(), 1u);
  EXPECT_EQ(tablefile::readAll()[0].ApPhoto, QStringLiteral("Caméra 2"));
  m->cmdSortirMesurerEtalon->click();
}

TEST_F(CalibrationTest, MoreObjectivesWhileCalibrating) {
  frmMesure* m = etalonner(700, 500);
  frmGenMesures* g = passerLaMain(m, {100, 100}, {300, 100});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->comboListeObjectif->count(), 5);

  // "+ lst. obj.": the creation window steps aside, the options window opens on the
  // objectives, owned by the measuring window; the main window stays hidden.
  g->cmdAfficherConfig->click();
  EXPECT_FALSE(g->isVisible());
  EXPECT_TRUE(forms::isLoaded<frmGenMesures>());
  EXPECT_TRUE(job.AppelDepuisGenMesures);
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  frmConfig* c = frmConfig::instance();
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(forms::owner(c), m);
  EXPECT_EQ(c->SSTab1->currentIndex(), 2);
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(principal()->isVisible());
  c->txtNewObjectif->setText(QStringLiteral("60"));
  c->cmdAjouterObjectif->click();
  c->cmdAnnuler->click();
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  EXPECT_FALSE(job.AppelDepuisGenMesures);
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(g->comboListeObjectif->count(), 6);
  choisir(g->comboListeObjectif, QStringLiteral("60"));
  EXPECT_EQ(g->txtFields[kObjectif]->text(), QStringLiteral("60"));
  EXPECT_FALSE(principal()->isVisible());
  EXPECT_TRUE(m->isVisible());

  // Away again, then the creation window is closed (with the measuring window's
  // "Annuler"): the options window goes with it, and shows nothing on its way out.
  g->cmdAfficherConfig->click();
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  QPointer<frmGenMesures> parti = g;
  m->cmdAnnulerDialogue->click();
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  EXPECT_TRUE(!parti || !parti->isVisible());
  EXPECT_FALSE(job.AppelDepuisGenMesures);
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(principal()->isVisible());

  // With the options open, the measuring window's close box closes everything and brings
  // the main window back.
  g = passerLaMain(m, {100, 100}, {300, 100});
  ASSERT_NE(g, nullptr);
  g->cmdAfficherConfig->click();
  m->close();
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  EXPECT_FALSE(forms::isLoaded<frmGenMesures>());
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  EXPECT_TRUE(principal()->isVisible());
}

TEST_F(CalibrationTest, ASecondTraceStartsTheCreationWindowAgain) {
  frmMesure* m = etalonner(700, 500);
  frmGenMesures* g = passerLaMain(m, {100, 100}, {300, 100});
  ASSERT_NE(g, nullptr);
  choisir(g->comboListeObjectif, QStringLiteral("40"));
  g->txtFields[kMicroscope]->setText(QStringLiteral("BH2"));
  g->txtFields[kCommentaire]->setText(QStringLiteral("T2"));
  g->txtFields[kMicrons]->setText(QStringLiteral("100"));
  g->txtFields[kApPhoto]->setText(QStringLiteral("Cam"));
  g->cmdCreFichier->click();
  ASSERT_TRUE(g->cmdCreFichier->isHidden());

  // A longer trace over the same micrometer: the window holds that one, ready to create.
  QPointer<frmGenMesures> premier = g;
  g = passerLaMain(m, {100, 100}, {450, 100});
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g, premier.data());
  EXPECT_EQ(g->txtFields[kPixels]->text(), QStringLiteral("350"));
  EXPECT_FALSE(g->cmdCreFichier->isHidden());
  EXPECT_EQ(g->lblNbConfig->text(), QStringLiteral("Vous avez en ce moment 1 table(s) en mémoire"));
  EXPECT_TRUE(m->picCreerTable->isVisible());
  EXPECT_EQ(forms::owner(g), m);
}

TEST_F(CalibrationTest, AHandOffLeftBehindOpensNoMeasuringWindow) {
  frmMesure* m = etalonner(700, 500);
  ASSERT_NE(passerLaMain(m, {100, 100}, {300, 100}), nullptr);
  m->cmdSortirMesurerEtalon->click();
  ASSERT_FALSE(forms::isLoaded<frmMesure>());
  ASSERT_TRUE(job.bNouvelleTableMesure);  // cleared by the next image only

  // The options from the menu: owned by the main window, no measuring window.
  principal()->mnuOptions->trigger();
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  EXPECT_EQ(forms::owner(frmConfig::instance()), principal());
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  frmConfig::instance()->cmdAnnuler->click();
  EXPECT_TRUE(principal()->isVisible());

  // A table by hand: the manual window, the main window still there.
  principal()->mnuAjoutTable->trigger();
  ASSERT_TRUE(forms::isLoaded<frmGenMesures>());
  frmGenMesures* g = frmGenMesures::instance();
  EXPECT_FALSE(g->modeMesure());
  EXPECT_EQ(forms::owner(g), principal());
  EXPECT_TRUE(g->picInfos->isHidden());
  EXPECT_TRUE(g->cmdAfficherConfig->isHidden());
  EXPECT_TRUE(g->txtFields[kPixels]->text().isEmpty());
  EXPECT_FALSE(inputbox::isLocked(g->txtFields[kPixels]));
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  g->cmdQuitter->click();
  EXPECT_TRUE(principal()->isVisible());
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
}

// The creation window over the measuring window, into the folder named by OSTRAVEL_SHOTS
// (under a real X server the whole screen is taken).
TEST_F(CalibrationTest, PictureOfTheCreationWindowOverTheMeasuringWindow) {
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  job.SeparateurDecimal = QStringLiteral(",");
  // A stage micrometer: a scale of 100 divisions, one every 20 pixels.
  QImage photo(2400, 1800, QImage::Format_RGB32);
  photo.fill(QColor(225, 228, 236));
  {
    QPainter p(&photo);
    p.setPen(QPen(QColor(30, 30, 40), 3));
    p.drawLine(200, 900, 2200, 900);
    for (int i = 0; i <= 100; ++i) {
      const int x = 200 + i * 20;
      p.drawLine(x, 900, x, i % 10 == 0 ? 820 : (i % 5 == 0 ? 850 : 870));
    }
  }
  principal()->Show();
  jobimages::put(principal(), photo, 1);
  job.Modele = QStringLiteral("E4500");
  job.FocaleAPN = 7.25f;
  job.ModeMesure = 0;
  frmMesure* m = frmMesure::instance();
  m->Show();
  m->resize(1280, 1000);
  m->TimerAstuce_Timer();
  frmGenMesures* g = passerLaMain(m, {62, 281}, {688, 281});
  ASSERT_NE(g, nullptr);
  choisir(g->comboListeObjectif, QStringLiteral("40"));
  g->txtFields[kMicroscope]->setText(QStringLiteral("Olympus BH2"));
  g->txtFields[kCommentaire]->setText(QStringLiteral("Projectif 2,5x + bague T2"));
  g->txtFields[kMicrons]->setText(QStringLiteral("1000"));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  QDir().mkpath(dossier);
  const QString fichier = QDir(dossier).filePath(QStringLiteral("calibration-creation.png"));
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(fichier));
  } else {
    // Without a screen: the two windows painted where they stand.
    QPixmap image = m->grab();
    QPainter p(&image);
    p.drawPixmap(g->pos() - m->pos(), g->grab());
    p.end();
    ASSERT_TRUE(image.save(fichier));
  }
}
