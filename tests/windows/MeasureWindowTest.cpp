/*
 * Drives the measuring window (frmMesure) and the main photo window through their own widgets,
 * signals and handlers, then checks the shared `job` state and the message calls logged by the
 * test UI. The namespace helpers set up each case in a fixed order. `ecran` fixes the screen
 * width, `image` puts a picture in the job and clears the log, and `ouvrir` writes
 * `job.ModeMesure` before showing the window, which then builds itself for that mode. `tracer` and
 * `cliquer` replay left-button events on picImage. Most tests unload the window between cases. The
 * last two tests only save screenshots, and only when OSTRAVEL_SHOTS names a folder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include "core/JobState.h"
#include "core/ScreenInfo.h"
#include "mainwindow/windows/MeasureActions.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmMesure.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// The main window is a single instance; every helper and test reaches it through this accessor.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// The job holds a plain picture of w x h at `step`; the main window is shown.
void image(int w, int h, int step = 3) {
  // The window is shown before the picture is put, and the call log is cleared last. Calls made
  // while loading therefore never count toward a test's message assertions.
  principal()->Show();
  jobimages::put(principal(), jobimages::picture(w, h, 0), step);
  testenv::ui().clearCalls();
}

// The mode must be stored in the job before Show, because the window reads it while building its
// caption, unit and menus. The same single instance is returned, so later `ouvrir` calls reuse it
// unless it was unloaded.
frmMesure* ouvrir(int mode) {
  job.ModeMesure = static_cast<int16_t>(mode);
  frmMesure::instance()->Show();
  return frmMesure::instance();
}

// A trace with the left button, through the picture's own events.
void tracer(frmMesure* m, QPoint from, QPoint to) {
  // Button 1 with no shift is sent as press, one move and release. The length, value and angle
  // read after this come only from the start and end points.
  emit m->picImage->MouseDown(1, 0, from.x(), from.y());
  emit m->picImage->MouseMove(1, 0, to.x(), to.y());
  emit m->picImage->MouseUp(1, 0, to.x(), to.y());
}

// Press and release at the same point, then Click, in the order a real click arrives. Both the
// counter and the magnifier react to this sequence.
void cliquer(frmMesure* m, QPoint p) {
  emit m->picImage->MouseDown(1, 0, p.x(), p.y());
  emit m->picImage->MouseUp(1, 0, p.x(), p.y());
  emit m->picImage->Click();
}

// A screen of the given width, as the screen class reads it.
void ecran(int width) {
  // Only the width changes between cases. LireInfosEcran is called afterwards so that the screen
  // class is read again from the override before the window is opened.
  screen::setOverride(ScreenInfo{width, 768, 24, 60, false, 0, 96, 96});
  LireInfosEcran(0, 0);
}

// True when anything (a trace, dots or a cross) has been composed over the base picture; false
// once the display matches the plain picture again.
bool dessine(const frmMesure* m) { return m->picImage->composed() != m->picImage->Picture(); }

// Pure red, compared against single pixels of the composed image to show where a trace or dot was
// drawn.
const QColor kRouge(255, 0, 0);

}  // namespace

// All set-up and tear-down come from WindowTest; this subclass only gives the suite its name.
class MeasureWindowTest : public WindowTest {};

// At 1024 wide and above the copy is 750 x 562, and below that it is 640 x 480. For 2048 x 1536
// the ratio is 2048/750 = 2.7306666 or 2048/640 = 3.2. ChoixFormatMesure is read back unchanged,
// so opening the window does not rewrite it.
TEST_F(MeasureWindowTest, TheDisplayCopyFollowsTheScreenClassNotTheSetting) {
  struct {
    int screenWidth;
    const char* setting;
    int w, h;
    float ratio;
  } cases[] = {{1280, "0", 750, 562, 2.7306666f}, {1024, "0", 750, 562, 2.7306666f}, {1023, "1", 640, 480, 3.2f},
               {800, "1", 640, 480, 3.2f}};
  // Each pass sets the screen and image again, because unloading at the end of a pass resets the
  // display fields in the job.
  for (const auto& c : cases) {
    ecran(c.screenWidth);
    image(2048, 1536);
    job.ChoixFormatMesure = QString::fromLatin1(c.setting);
    frmMesure* m = ouvrir(2);
    EXPECT_EQ(m->picImage->width(), c.w) << c.screenWidth;
    EXPECT_EQ(m->picImage->height(), c.h) << c.screenWidth;
    EXPECT_EQ(m->picCadre->size(), m->picImage->size());
    EXPECT_EQ(m->picImage->Picture().size(), QSize(c.w, c.h));
    EXPECT_FLOAT_EQ(job.RatioAffichage, c.ratio);
    EXPECT_EQ(job.ChoixFormatMesure, QString::fromLatin1(c.setting));
    EXPECT_EQ(m->txtLargeurImgOrigine->text(), QStringLiteral("2048"));
    forms::unload<frmMesure>();
    // The display copy goes with the window.
    EXPECT_EQ(job.ImageAffichageReduit, nullptr);
    // Width and ratio go back to zero with the display image, so a later open cannot reuse a stale
    // ratio.
    EXPECT_EQ(job.LargeurAffichage, 0);
    EXPECT_EQ(job.RatioAffichage, 0.0f);
  }
}

// The table lists, per mode, the caption, the unit, which trace option is preselected, and which
// of the notebook button, magnifier switch, hint and counter menu are visible.
TEST_F(MeasureWindowTest, EachModeSetsUpItsOwnMenu) {
  struct {
    int mode;
    const char* caption;
    const char* unit;
    int trace;
    bool carnet, loupe, astuce, compteur;
  } cases[] = {{0, " Etalonnage ...", "pixels", 0, false, true, true, false},
               {1, " Récupérer une échelle ...", "pixels", 0, false, false, false, false},
               {2, " Mesure sur image ...", "µm", 2, true, false, false, true}};
  for (const auto& c : cases) {
    image(1600, 1200);
    // A focal value with two decimals checks that the origin box shows it as written: "7.25".
    job.FocaleAPN = 7.25f;
    frmMesure* m = ouvrir(c.mode);
    EXPECT_EQ(m->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(m->lblUniteMesure->text(), QString::fromUtf8(c.unit));
    EXPECT_TRUE(m->optLigne[static_cast<size_t>(c.trace)]->value()) << c.mode;
    EXPECT_EQ(m->cmdListeMesure->isVisible(), c.carnet) << c.mode;
    EXPECT_EQ(m->picChkModeLoupe->isVisible(), c.loupe) << c.mode;
    EXPECT_EQ(m->picAstuce->isVisible(), c.astuce) << c.mode;
    EXPECT_EQ(m->fraMenuCompteur->isVisible(), c.compteur) << c.mode;
    EXPECT_FALSE(m->cmdRestartRecupEchelle->isVisible());
    EXPECT_EQ(m->txtFocaleImgOrigine->text(), QStringLiteral("7.25"));
    // Only mode 0 gives the width box its distinct colour; the two values are compared as given.
    EXPECT_EQ(m->txtLargeurImgOrigine->property("BackColor").toInt(), c.mode == 0 ? 0x80FF80 : int(0x8000000F));
    // Every mode starts red, two pixels wide.
    EXPECT_EQ(m->CouleurTrace, 0x000000FF);
    EXPECT_EQ(m->EpaisseurTrace, 2);
    // The pointer size is 1500 in calibration and 60 in the other modes; the magnifier test later
    // shows it also drops to 60 once the magnifier is on.
    EXPECT_EQ(m->TaillePointeur, c.mode == 0 ? 1500 : 60);
    // Opening the measuring window hides the main window; unloading it at the end of the pass
    // shows it again.
    EXPECT_FALSE(principal()->isVisible());
    if (c.mode == 0) {
      // In mode 0 the hint sits 10 pixels in from the top right of the image and stays for one
      // 4-second tick. The first tick hides it and stops its timer.
      EXPECT_EQ(m->TimerAstuce->interval(), 4000);
      EXPECT_TRUE(m->TimerAstuce->isActive());
      EXPECT_EQ(m->picAstuce->x(), m->picImage->width() - m->picAstuce->width() - 10);
      EXPECT_EQ(m->picAstuce->y(), 10);
      m->TimerAstuce_Timer();
      EXPECT_FALSE(m->picAstuce->isVisible());
      EXPECT_FALSE(m->TimerAstuce->isActive());
    } else {
      // In the other modes the hint is already hidden, and a tick keeps it that way.
      m->TimerAstuce_Timer();
      EXPECT_FALSE(m->picAstuce->isVisible());
    }
    if (c.mode == 1) {
      // Only mode 1 logs a message at opening, and its scale panel is placed exactly over the
      // picture frame.
      EXPECT_EQ(testenv::ui().messageTexts(), QStringList{"Récupérer l'échelle manuellement ..."});
      EXPECT_TRUE(m->picRecupEchelle->isVisible());
      EXPECT_EQ(m->picRecupEchelle->pos(), m->picCadre->pos());
    } else {
      EXPECT_TRUE(testenv::ui().calls().empty());
    }
    forms::unload<frmMesure>();
    EXPECT_TRUE(principal()->isVisible());
  }
}

// With a 1280 screen the copy is 750 wide. Then 1500 gives a ratio of 2 and the switch is on,
// while 1499 stays just under that and 750, shown at ratio 1, stays off. A 3000-wide image on a
// 900 screen is shown 640 wide and turns it on too.
TEST_F(MeasureWindowTest, TheMagnifierSwitchNeedsAWideImageShownReduced) {
  struct {
    int w, h, screenWidth;
    bool enabled;
  } cases[] = {{1499, 1000, 1280, false}, {1500, 1124, 1280, true}, {750, 500, 1280, false}, {3000, 2000, 900, true}};
  for (const auto& c : cases) {
    ecran(c.screenWidth);
    image(c.w, c.h, 1);
    frmMesure* m = ouvrir(0);
    EXPECT_EQ(m->chkModeLoupe->isEnabled(), c.enabled) << c.w;
    forms::unload<frmMesure>();
  }
}

TEST_F(MeasureWindowTest, TracesShowTheirValueAngleAndPosition) {
  // 1600 shown 640 wide: ratio 1600/640 = 2.5.
  ecran(900);  // 1600 x 1200 shown 640 wide: ratio 2.5
  image(1600, 1200, 1);
  frmMesure* m = ouvrir(0);
  m->optLigne[2]->setValue(true);
  tracer(m, {100, 100}, {124, 132});
  EXPECT_FLOAT_EQ(job.RatioAffichage, 2.5f);
  // From (100,100) to (124,132): dx 24, dy 32, so 40 display pixels. Times 2.5 this gives 100
  // image pixels, which both value boxes show.
  EXPECT_FLOAT_EQ(m->LongueurTrace, 40);
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("100"));
  EXPECT_EQ(m->txtPixTemp->text(), QStringLiteral("100"));
  // The position labels give the end point in display coordinates, not scaled by the ratio.
  EXPECT_EQ(m->lblPosX->text(), QStringLiteral("X: 124"));
  EXPECT_EQ(m->lblPosY->text(), QStringLiteral("Y: 132"));
  EXPECT_EQ(m->picImage->composed().pixelColor(124, 132), kRouge);
  // The cross-hair lies over the drawing and follows the pointer.
  EXPECT_TRUE(m->linCrossH->Visible());
  EXPECT_DOUBLE_EQ(m->linCrossH->Y1(), 132);
  EXPECT_DOUBLE_EQ(m->linCrossV->X1(), 124);
  // The horizontal line of the cross spans 1500 units, more than the 640-wide copy, so it crosses
  // the whole picture.
  EXPECT_DOUBLE_EQ(m->linCrossH->X2() - m->linCrossH->X1(), 1500);

  // A held trace measures and draws its own axis only.
  m->optLigne[0]->setValue(true);
  // Option 0 keeps only dx: 40 x 2.5 = 100. The pixel at the real end (140,130) stays unpainted,
  // because the line runs along y = 100.
  tracer(m, {100, 100}, {140, 130});
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("100"));
  EXPECT_EQ(m->picImage->composed().pixelColor(140, 100), kRouge);
  EXPECT_NE(m->picImage->composed().pixelColor(140, 130), kRouge);
  m->optLigne[1]->setValue(true);
  // Option 1 keeps only dy: 40 x 2.5 = 100, drawn along x = 100.
  tracer(m, {100, 100}, {130, 140});
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("100"));
  EXPECT_EQ(m->picImage->composed().pixelColor(100, 140), kRouge);
  EXPECT_NE(m->picImage->composed().pixelColor(130, 140), kRouge);

  m->optLigne[2]->setValue(true);
  struct {
    QPoint to;
    const char* label;
  } angles[] = {{{150, 100}, "Angle = 0°"},   {{100, 50}, "Angle = 90°"},   {{50, 100}, "Angle = 180°"},
                {{100, 150}, "Angle = 270°"}, {{130, 70}, "Angle = 45°"},   {{70, 70}, "Angle = 135°"},
                {{70, 130}, "Angle = 225°"},  {{130, 130}, "Angle = 315°"}};
  for (const auto& a : angles) {
    tracer(m, {100, 100}, a.to);
    EXPECT_EQ(m->lblAngle->text(), QString::fromUtf8(a.label));
  }
  // Any drawing option erases the trace and its value.
  m->picCouleur_Click(2);
  EXPECT_TRUE(m->txtMesurePixel->text().isEmpty());
  EXPECT_FALSE(dessine(m));
  // The colour choice also recolours the cross-hair; the value is compared as given.
  EXPECT_EQ(m->linCrossH->BorderColor(), 0x00FF0000);
}

TEST_F(MeasureWindowTest, MeasuringTheFinalImageInMicrometres) {
  ecran(900);
  image(1600, 1200, 3);
  // With 0.8 µm per pixel, the 100 image pixels of the same trace (40 display x 2.5) show as 80
  // µm.
  job.MicronsParPixel = 0.8f;
  frmMesure* m = ouvrir(2);
  tracer(m, {100, 100}, {124, 132});
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("80"));
  // Without a final image the trace is drawn but the value stays.
  job.ImageFinale = false;
  tracer(m, {10, 10}, {200, 10});
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("80"));
  EXPECT_TRUE(dessine(m));
  // The right button moves the cross-hair but draws nothing.
  m->cmdEffacerMesurerEtalon->DoClick();
  // Button 2 press and move: the vertical line jumps to x = 90, and nothing is drawn over the
  // picture.
  emit m->picImage->MouseDown(2, 0, 50, 60);
  emit m->picImage->MouseMove(2, 0, 90, 60);
  EXPECT_FALSE(dessine(m));
  EXPECT_DOUBLE_EQ(m->linCrossV->X1(), 90);
}

TEST_F(MeasureWindowTest, ACalibrationOfMoreThanTenPixelsOffersANewTable) {
  image(700, 500, 1);
  frmMesure* m = ouvrir(0);
  // 700 fits on the display unchanged, so one display pixel is one image pixel and trace lengths
  // can be read directly.
  const double ratio = static_cast<double>(job.Largeur) / job.LargeurAffichage;
  ASSERT_DOUBLE_EQ(ratio, 1.0);
  // Exactly 10 pixels is not enough: no table offer, no blink timer, and the hint stays visible.
  tracer(m, {100, 100}, {110, 100});
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("10"));
  EXPECT_FALSE(m->picCreerTable->isVisible());
  EXPECT_FALSE(m->TimerAjouterTable->isActive());
  EXPECT_TRUE(m->picAstuce->isVisible());
  // 11 pixels goes past the bound. The offer appears, the blink timer starts, the hint is hidden
  // and the copy button changes its caption.
  tracer(m, {100, 100}, {111, 100});
  EXPECT_TRUE(m->picCreerTable->isVisible());
  EXPECT_TRUE(m->TimerAjouterTable->isActive());
  EXPECT_FALSE(m->picAstuce->isVisible());
  EXPECT_EQ(m->cmdCopierInfos->text(), QStringLiteral("Créer une nouvelle table =>"));
  // It blinks.
  m->TimerAjouterTable_Timer();
  EXPECT_EQ(m->cmdCopierInfos->property("BackColor").toInt(), 0x80FF80);
  m->TimerAjouterTable_Timer();
  EXPECT_EQ(m->cmdCopierInfos->property("BackColor").toInt(), int(0x8000000F));
  // A new press hides the offer.
  emit m->picImage->MouseDown(1, 0, 5, 5);
  EXPECT_FALSE(m->picCreerTable->isVisible());

  tracer(m, {100, 100}, {150, 100});
  // Emptying the value box before copying makes the button report a missing measure. It also stops
  // the blink, hides the panel, leaves bNouvelleTableMesure false and clears the drawing.
  m->txtMesurePixel->clear();
  m->cmdCopierInfos->DoClick();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Il manque votre mesure ..."));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral(" Nouvelle table"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));
  EXPECT_FALSE(m->TimerAjouterTable->isActive());
  EXPECT_FALSE(m->picCreerTable->isVisible());
  EXPECT_FALSE(job.bNouvelleTableMesure);
  EXPECT_FALSE(dessine(m));

  // "Annuler" of the panel drops the trace.
  tracer(m, {100, 100}, {150, 100});
  // The panel's cancel both hides it and empties the value box, so no measure is left to copy.
  m->cmdAnnulerDialogue->DoClick();
  EXPECT_FALSE(m->picCreerTable->isVisible());
  EXPECT_TRUE(m->txtMesurePixel->text().isEmpty());
}

TEST_F(MeasureWindowTest, CountingPoints) {
  image(800, 600, 3);
  job.MicronsParPixel = 1;
  frmMesure* m = ouvrir(2);
  // Mode 2 starts the dot size at 2. The filled dot covering (101,80) next to the click at
  // (100,80) comes from that radius.
  EXPECT_EQ(m->combTaillePoints->currentText(), QStringLiteral("2"));
  m->fraMenuCompteur->setExpanded(true);
  // Button 1 of the counter menu starts counting. It also folds the menu and hides the cross-hair.
  m->cmdMnuCompteur[1]->DoClick();
  EXPECT_TRUE(m->bModeCompteur);
  EXPECT_TRUE(m->picCompteur->isVisible());
  EXPECT_FALSE(m->fraMenuCompteur->isExpanded());
  EXPECT_FALSE(m->linCrossH->Visible());
  for (QPoint p : {QPoint(50, 50), QPoint(100, 80), QPoint(200, 120)}) cliquer(m, p);
  // Both counter boxes show the total after three clicks.
  EXPECT_EQ(m->txtCompteurPoints[0]->text(), QStringLiteral("3"));
  EXPECT_EQ(m->txtCompteurPoints[1]->text(), QStringLiteral("3"));
  EXPECT_EQ(m->picImage->composed().pixelColor(100, 80), kRouge);
  EXPECT_EQ(m->picImage->composed().pixelColor(101, 80), kRouge);  // filled, radius 2
  // While counting neither the cross-hair nor a trace follows the mouse.
  emit m->picImage->MouseMove(1, 0, 300, 300);
  EXPECT_FALSE(m->linCrossH->Visible());
  EXPECT_TRUE(m->txtMesurePixel->text().isEmpty());

  // Button 0 resets both boxes to zero and removes every dot.
  m->cmdMnuCompteur[0]->DoClick();
  EXPECT_EQ(m->txtCompteurPoints[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(m->txtCompteurPoints[1]->text(), QStringLiteral("0"));
  EXPECT_FALSE(dessine(m));

  // "Désactiver" keeps the dots and ends counting.
  cliquer(m, {60, 60});
  // Button 2 leaves counting mode but keeps the dot already drawn. The boxes keep their reset
  // value, so this click after the reset was not counted.
  m->cmdMnuCompteur[2]->DoClick();
  EXPECT_FALSE(m->bModeCompteur);
  EXPECT_FALSE(m->picCompteur->isVisible());
  EXPECT_EQ(m->txtCompteurPoints[0]->text(), QStringLiteral("0"));
  EXPECT_TRUE(dessine(m));
}

TEST_F(MeasureWindowTest, RecoveringAScaleFromATrace) {
  // At ratio 1 the 200-pixel trace below gives 200 directly in the temporary pixel box.
  image(600, 400, 1);  // shown at full size: ratio 1
  frmMesure* m = ouvrir(1);
  ui().clearCalls();
  tracer(m, {50, 50}, {250, 50});
  EXPECT_EQ(m->txtPixTemp->text(), QStringLiteral("200"));
  EXPECT_TRUE(m->picRecupEchelle->isVisible());

  // Zero, negative, non-numeric and empty inputs each log one warning. Each leaves mode 1 and no
  // temporary scale.
  for (const char* refus : {"0", "-5", "abc", ""}) {
    ui().clearCalls();
    m->txtMicTemp->setText(QString::fromLatin1(refus));
    m->cmdValiderMesureTemp->DoClick();
    ASSERT_EQ(ui().calls().size(), 1u) << refus;
    EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Valeur numérique uniquement et > 0 !"));
    EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Equivalence Microns :"));
    EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
    EXPECT_EQ(job.ModeMesure, 1);
    EXPECT_FALSE(m->bEchelleTemporaire);
  }

  ui().clearCalls();
  // 50 µm over 200 pixels gives 0.25 µm per pixel. The window switches to mode 2 with its caption,
  // notebook button and restart button, and reports one confirmation.
  m->txtMicTemp->setText(QStringLiteral("50"));
  m->cmdValiderMesureTemp->DoClick();
  EXPECT_EQ(job.ModeMesure, 2);
  EXPECT_TRUE(m->bEchelleTemporaire);
  EXPECT_FLOAT_EQ(m->EchelleTemporaire, 0.25f);
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Mesure sur image ..."));
  EXPECT_FALSE(m->picRecupEchelle->isVisible());
  EXPECT_TRUE(m->cmdRestartRecupEchelle->isVisible());
  EXPECT_TRUE(m->cmdListeMesure->isVisible());
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Vous pouvez mesurer sur l'image !"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Echelle OK"));

  // A 400-pixel trace at 0.25 µm per pixel reads 100. The temporary pixel box is emptied once the
  // window is in mode 2.
  tracer(m, {10, 10}, {410, 10});
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("100"));
  EXPECT_TRUE(m->txtPixTemp->text().isEmpty());

  // "Re-étalonner" starts again in mode 1; the scale stays until a new one is accepted.
  ui().clearCalls();
  // Restart puts mode 1 back, with its caption and its opening message, but keeps
  // EchelleTemporaire at 0.25. Cancelling then clears only the flag and the panel; the restart
  // button stays.
  m->cmdRestartRecupEchelle->DoClick();
  EXPECT_EQ(job.ModeMesure, 1);
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Récupérer une échelle ..."));
  EXPECT_FLOAT_EQ(m->EchelleTemporaire, 0.25f);
  EXPECT_EQ(ui().messageTexts(), QStringList{"Récupérer l'échelle manuellement ..."});
  m->cmdAnnulerMesureTemp->DoClick();
  EXPECT_FALSE(m->bEchelleTemporaire);
  EXPECT_FALSE(m->picRecupEchelle->isVisible());
  EXPECT_TRUE(m->cmdRestartRecupEchelle->isVisible());
  EXPECT_EQ(job.ModeMesure, 1);
}

TEST_F(MeasureWindowTest, ATraceOfNoLengthGivesNoScale) {
  image(600, 400, 1);
  frmMesure* m = ouvrir(1);
  tracer(m, {50, 50}, {250, 50});
  m->txtMicTemp->setText(QStringLiteral("50"));
  m->cmdValiderMesureTemp->DoClick();
  m->cmdRestartRecupEchelle->DoClick();
  // A trace whose two ends match gives 0 pixels.
  tracer(m, {80, 80}, {80, 80});
  EXPECT_EQ(m->txtPixTemp->text(), QStringLiteral("0"));
  ui().clearCalls();
  m->txtMicTemp->setText(QStringLiteral("50"));
  m->cmdValiderMesureTemp->DoClick();
  // Validating 50 µm over 0 pixels logs this error text instead of a scale. The mode, the caption
  // and the earlier 0.25 all stay as they were.
  EXPECT_EQ(ui().messageTexts(),
            QStringList{"Error 11 (Division by zero) in procedure cmdValiderMesureTemp_Click of Feuille frmMesure"});
  EXPECT_EQ(job.ModeMesure, 1);
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Récupérer une échelle ..."));
  // The earlier scale is not changed either.
  EXPECT_FLOAT_EQ(m->EchelleTemporaire, 0.25f);
  // Enter in the micrometre box validates too; "." is typed as the user's separator.
  tracer(m, {50, 50}, {250, 50});
  m->txtMicTemp->clear();
  // The digits are inserted directly, but the comma goes through the key handler, which itself
  // puts the separator into the box. The key code is passed by reference.
  m->txtMicTemp->insert(QStringLiteral("0"));
  int16_t k = ',';
  m->txtMicTemp_KeyPress(k);
  m->txtMicTemp->insert(QStringLiteral("4"));
  EXPECT_EQ(m->txtMicTemp->text(), QStringLiteral("0.4"));
  // Key 13 (Enter) validates like the button: 0.4 µm over 200 pixels gives 0.002.
  k = 13;
  m->txtMicTemp_KeyPress(k);
  EXPECT_EQ(job.ModeMesure, 2);
  EXPECT_FLOAT_EQ(m->EchelleTemporaire, 0.002f);
}

TEST_F(MeasureWindowTest, TheScaleOfTheImageMetadataIsOffered) {
  struct {
    const char* pix;
    const char* mic;
    const char* answer;
    int mode;
    bool question, manual, panel;
  } cases[] = {{"250", "100", "Yes", 2, true, false, false},
               {"250", "100", "No", 1, true, true, true},
               {"0", "100", "Yes", 1, false, false, false},
               {"", "100", "Yes", 1, false, true, true}};
  for (const auto& c : cases) {
    image(1000, 750, 1);
    job.EchellePix = QString::fromLatin1(c.pix);
    job.EchelleMic = QString::fromLatin1(c.mic);
    // The answer is queued before opening, because the question is asked during Show.
    if (c.question) ui().push(QString::fromLatin1(c.answer));
    frmMesure* m = ouvrir(1);
    EXPECT_EQ(job.ModeMesure, c.mode) << c.pix << c.answer;
    const QStringList texts = ui().messageTexts();
    EXPECT_EQ(!texts.isEmpty() && texts[0].startsWith("Cette image contient des métadonnées propriétaires.\r\n"),
              c.question);
    EXPECT_EQ(texts.contains("Récupérer l'échelle manuellement ..."), c.manual);
    EXPECT_EQ(m->picRecupEchelle->isVisible(), c.panel);
    if (c.mode == 2) {
      EXPECT_FLOAT_EQ(m->EchelleTemporaire, 0.4f);
      EXPECT_EQ(texts.last(), QStringLiteral("Vous pouvez mesurer sur l'image !"));
      EXPECT_EQ(ui().calls()[0].title, QStringLiteral(" Récupérer une échelle "));
      EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("information"));
    }
    forms::unload<frmMesure>();
  }
}

TEST_F(MeasureWindowTest, TheMagnifierMeasuresBetweenTwoPointedPoints) {
  // Expected values below follow from ratio 2: a display point times 2 gives image coordinates,
  // and the box covers 100 image pixels centred there.
  image(1500, 1124, 1);  // 750 x 562 on a large screen: ratio 2
  // The working image is converted before the window opens, so the box contents can be compared
  // pixel for pixel.
  const QImage travail = [] {
    QImage p;
    Convert_ImageToPicture(job.ImageTravail, p);
    return p;
  }();
  frmMesure* m = ouvrir(0);
  ASSERT_TRUE(m->chkModeLoupe->isEnabled());
  ui().clearCalls();
  m->chkModeLoupe->setValue(1);
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Mode loupe"));
  EXPECT_EQ(ui().messageTexts(), QStringList{"Cliquez sur le premier point de l'étalon, à gauche (ou en haut) ..."});
  EXPECT_EQ(m->TaillePointeur, 60);

  ui().clearCalls();
  // (20,20) is 40 in the image. With a half-width of 50 the box would begin at -10, so it is
  // refused and the step stays at 0.
  cliquer(m, {20, 20});
  EXPECT_EQ(ui().messageTexts(), QStringList{"Loupe en dehors de l'image ..."});
  EXPECT_EQ(m->EtapeLoupe, 0);
  EXPECT_FALSE(m->picLoupe->isVisible());

  // (30,30) is 60 in the image, so the box starts at 60 - 50 = 10. On screen it is placed at the
  // frame offset by 30 - 50 + 1.
  cliquer(m, {30, 30});
  EXPECT_EQ(m->EtapeLoupe, 1);
  EXPECT_FLOAT_EQ(m->XCadre1, 10);
  EXPECT_FLOAT_EQ(m->YCadre1, 10);
  ASSERT_TRUE(m->picLoupe->isVisible());
  EXPECT_EQ(m->picLoupe->pos(), m->picCadre->pos() + QPoint(30 - 50 + 1, 30 - 50 + 1));
  // One pixel of the box is one pixel of the working image.
  EXPECT_EQ(m->picLoupe->Picture(), travail.copy(10, 10, 100, 100));
  EXPECT_EQ(m->lblLoupe->text(), QStringLiteral("point 1"));

  // Validating before pointing keeps the step.
  ui().clearCalls();
  // Validating before a point is picked in the box logs one pointing error and keeps step 1.
  m->cmdLoupe[1]->DoClick();
  EXPECT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral(" Erreur pointage"));
  EXPECT_EQ(m->EtapeLoupe, 1);

  // Box coordinates add to the box origin: 10 + 90 = 100 and 10 + 40 = 50.
  emit m->picLoupe->MouseDown(1, 0, 90, 40);
  emit m->picLoupe->MouseUp(1, 0, 90, 40);
  EXPECT_FLOAT_EQ(m->XPoint1, 100);
  EXPECT_FLOAT_EQ(m->YPoint1, 50);
  ui().clearCalls();
  m->cmdLoupe[1]->DoClick();
  EXPECT_EQ(m->EtapeLoupe, 2);
  EXPECT_FALSE(m->picLoupe->isVisible());
  EXPECT_EQ(ui().messageTexts(), QStringList{"1er point ok, pointez le deuxième ..."});
  // The green cross through point 1.
  EXPECT_EQ(m->picImage->composed().pixelColor(50, 25), QColor(0, 255, 0));

  // (200,225) is (400,450) in the image, so the second box starts at (350,400). The release at
  // (50,50) in it gives point 2 = (400,450).
  cliquer(m, {200, 225});
  EXPECT_EQ(m->EtapeLoupe, 3);
  EXPECT_EQ(m->lblLoupe->text(), QStringLiteral("point 2"));
  emit m->picLoupe->MouseUp(1, 0, 50, 50);
  ui().clearCalls();
  m->cmdLoupe[1]->DoClick();
  EXPECT_EQ(m->EtapeLoupe, 4);
  // From (100,50) to (400,450): dx 300, dy 400, so 500 pixels. As with a long trace, the table
  // offer and its blink timer start.
  EXPECT_EQ(m->txtMesurePixel->text(), QStringLiteral("500"));
  EXPECT_EQ(ui().messageTexts(),
            QStringList{"Votre 2ème point est défini.\r\nLa longeur du tracé (taille réelle)\r\n est de : 500 pixels"});
  EXPECT_TRUE(m->picCreerTable->isVisible());
  EXPECT_TRUE(m->TimerAjouterTable->isActive());

  // A release dragged out of the box counts at its edge.
  m->cmdEffacerMesurerEtalon->DoClick();
  EXPECT_EQ(m->EtapeLoupe, 0);
  cliquer(m, {30, 30});
  // The release at (160,-20) is clamped to the box, to 99 and 0, so point 1 becomes (10 + 99, 10 +
  // 0).
  emit m->picLoupe->MouseUp(1, 0, 160, -20);
  EXPECT_FLOAT_EQ(m->XPoint1, 10 + 99);
  EXPECT_FLOAT_EQ(m->YPoint1, 10);

  // A second box outside the image drops point 1 too.
  m->cmdLoupe[1]->DoClick();
  ASSERT_EQ(m->EtapeLoupe, 2);
  // (740,300) is 1480 in the image, and its box would pass the 1500-pixel width. The refusal
  // resets the step to 0 and clears point 1.
  cliquer(m, {740, 300});
  EXPECT_EQ(m->EtapeLoupe, 0);
  EXPECT_FLOAT_EQ(m->XPoint1, 0);

  // Unticking leaves the magnifier.
  cliquer(m, {30, 30});
  // Unticking ends the magnifier at any step: the step goes back to 0, the box is hidden and the
  // caption returns to calibration.
  m->chkModeLoupe->setValue(0);
  EXPECT_EQ(m->EtapeLoupe, 0);
  EXPECT_FALSE(m->picLoupe->isVisible());
  EXPECT_EQ(m->windowTitle(), QStringLiteral(" Etalonnage ..."));
}

TEST_F(MeasureWindowTest, MovablePanelsFollowThePointer) {
  image(600, 400, 1);
  frmMesure* m = ouvrir(1);
  const QPoint avant = m->picRecupEchelle->pos();
  // A move with button 1 held shifts the panel by the move's own offset; a move with no button
  // leaves it where it is.
  emit m->picRecupEchelle->MouseMove(1, 0, 30, 12);
  EXPECT_EQ(m->picRecupEchelle->pos(), avant + QPoint(30, 12));
  emit m->picRecupEchelle->MouseMove(0, 0, 30, 12);
  EXPECT_EQ(m->picRecupEchelle->pos(), avant + QPoint(30, 12));
  // The cross-hair shows while the pointer is over the picture and hides when it moves over the
  // left menu.
  emit m->picImage->MouseMove(0, 0, 40, 40);
  EXPECT_TRUE(m->linCrossH->Visible());
  emit m->picMenuGauche->MouseMove(0, 0, 5, 5);
  EXPECT_FALSE(m->linCrossH->Visible());
}

// ---------------------------------------------------------------- the main window's side

TEST_F(MeasureWindowTest, TheMainWindowOpensEachMode) {
  // Step 3 stands for a processed image, on which the measure menu is enabled.
  image(1600, 1200, 3);
  frmFichierPhoto* f = principal();
  // Measuring asks for a scale.
  job.MicronsParPixel = 0;
  EXPECT_TRUE(f->mnuMesureImage->isEnabled());
  f->mnuMesureImage->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Mesure sur image :\r\nAjoutez une échelle à votre image (Escutelle)"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
  EXPECT_FALSE(forms::isLoaded<frmMesure>());

  job.MicronsParPixel = 0.5f;
  f->mnuMesureImage->trigger();
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  EXPECT_EQ(job.ModeMesure, 2);
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(frmMesure::instance()->isVisible());
  EXPECT_TRUE(job.ImageAffichageReduit);

  // The close box shows the main window again and frees the display copy.
  frmMesure::instance()->close();
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(job.ImageAffichageReduit, nullptr);
  EXPECT_EQ(job.LargeurAffichage, 0);
  EXPECT_EQ(job.HauteurAffichage, 0);

  // The step toolbar's button measures too, after closing the windows that compete.
  EXPECT_TRUE(f->Toolbar1->buttonEnabled("Mesure"));
  // The toolbar handler is addressed by the button's name.
  f->Toolbar1_ButtonClick("Mesure");
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  EXPECT_EQ(job.ModeMesure, 2);
  frmMesure::instance()->cmdSortirMesurerEtalon->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  EXPECT_TRUE(f->isVisible());

  // Scale recovery is offered on an opened image.
  EXPECT_FALSE(f->mnuMesureImageTemp->isEnabled());
  // On a step 1 image the measure menu and toolbar button are off, and scale recovery is on.
  // Opening it sets MesureTemp.
  image(1600, 1200, 1);
  EXPECT_FALSE(f->mnuMesureImage->isEnabled());
  EXPECT_FALSE(f->Toolbar1->buttonEnabled("Mesure"));
  job.MesureTemp = false;
  f->mnuMesureImageTemp->trigger();
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  EXPECT_EQ(job.ModeMesure, 1);
  EXPECT_TRUE(job.MesureTemp);
  EXPECT_FALSE(f->isVisible());

  // The escutelle button closes the measuring window.
  f->Toolbar1_ButtonClick("Escutelle");
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
}

TEST_F(MeasureWindowTest, CalibrationIsRefusedAfterADigitalZoom) {
  image(1600, 1200, 1);
  // Any digital zoom other than 1 stops calibration with a critical message before the window is
  // loaded.
  job.DigitalZoom = 1.1f;
  measureactions::mnuMesurerEtalon_Click();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Etalonnage :\r\nL'utilisation d'un zoom numérique n'est pas prise "
                                                 "en charge.\r\nUtilisez uniquement le zoom optique !"));
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("critical"));
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  job.DigitalZoom = 1;
  measureactions::mnuMesurerEtalon_Click();
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  EXPECT_EQ(job.ModeMesure, 0);
  // Offered by the main window on an image just opened.
  EXPECT_TRUE(principal()->mnuMesurerEtalon->isEnabled());
  EXPECT_TRUE(principal()->mnuOuvriFichierEtalon->isEnabled());
  EXPECT_TRUE(principal()->Toolbar2->buttonEnabled("Etalonner"));
}

TEST_F(MeasureWindowTest, ACalibrationImageIsOpenedThenCalibrated) {
  frmFichierPhoto* f = principal();
  f->Show();
  const QString photo = testimages::jpeg(testenv::home() + "/etalons/micrometre.jpg", 1200, 900);
  job.RepEtalon = testenv::home() + "/etalons";
  // The test UI answers in queue order: "OK" to the notice, then a path to the open dialog, which
  // must show the calibration folder.
  ui().push("OK");
  ui().push("path:" + photo);
  f->mnuOuvriFichierEtalon_Click();
  ASSERT_GE(ui().calls().size(), 2u);
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Dans la fenêtre suivante\r\nchosissez votre image d'étalon ..."));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Etalonnage et création de tables"));
  EXPECT_EQ(ui().calls()[1].kind, QStringLiteral("open"));
  EXPECT_EQ(ui().calls()[1].title, QStringLiteral("  IMAGE D'ETALON"));
  EXPECT_TRUE(ui().calls()[1].text.contains(job.RepEtalon));
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  EXPECT_EQ(job.ModeMesure, 0);
  EXPECT_EQ(job.Largeur, 1200);
  // A calibration image is not added to the recent files.
  EXPECT_TRUE(job.FichiersRecents[1].isEmpty());  // not a recent file
  forms::unload<frmMesure>();

  // A file that does not load starts no calibration.
  testenv::writeFile(testenv::home() + "/etalons/faux.jpg", "not an image");
  ui().clearCalls();
  ui().push("OK");
  ui().push("path:" + testenv::home() + "/etalons/faux.jpg");
  f->Toolbar2_ButtonClick("Etalonner");
  EXPECT_FALSE(forms::isLoaded<frmMesure>());
  EXPECT_EQ(job.Largeur, 1200);
}

// ---------------------------------------------------------------- a picture for people

TEST_F(MeasureWindowTest, PictureOfAMeasurementInMode2) {
  // The picture tests only write PNG files. They assert nothing about values and are skipped
  // unless OSTRAVEL_SHOTS names a folder.
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (shots.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
  // A bright-field view of a few round cells with nuclei.
  QImage photo(1024, 768, QImage::Format_RGB32);
  // Five cells, each an outlined ellipse with a darker nucleus offset from its centre, painted
  // with antialiasing.
  photo.fill(QColor(236, 232, 214));
  {
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint centres[] = {{260, 250}, {520, 330}, {760, 220}, {380, 560}, {700, 560}};
    for (QPoint c : centres) {
      p.setPen(QPen(QColor(120, 90, 140), 4));
      p.setBrush(QColor(205, 185, 210));
      p.drawEllipse(c, 110, 95);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(110, 70, 130));
      p.drawEllipse(c + QPoint(20, -10), 30, 26);
    }
  }
  principal()->Show();
  jobimages::put(principal(), photo, 3);
  job.MicronsParPixel = 0.4f;
  frmMesure* m = ouvrir(2);
  // The window is resized before grabbing so the saved images have a fixed size.
  m->resize(1280, 800);
  QDir().mkpath(shots);
  // A length across a cell, the cross-hair at its end, the counter's panel open.
  tracer(m, {150, 170}, {355, 305});
  m->fraMenuCompteur->setExpanded(true);
  // Pending events are processed first so that grab() shows the trace and the opened menu.
  QCoreApplication::processEvents();
  ASSERT_TRUE(m->grab().save(QDir(shots).filePath("measure-mode2.png")));
  // Counting the nuclei with bigger dots.
  m->combTaillePoints->setCurrentText("8");
  m->cmdMnuCompteur[1]->DoClick();
  for (QPoint p : {QPoint(205, 176), QPoint(395, 234), QPoint(571, 154), QPoint(293, 403), QPoint(527, 403)})
    cliquer(m, p);
  QCoreApplication::processEvents();
  ASSERT_TRUE(m->grab().save(QDir(shots).filePath("measure-mode2-counting.png")));
}

TEST_F(MeasureWindowTest, PictureOfACalibrationAndOfTheMagnifier) {
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (shots.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
  // A stage micrometer: a scale of 100 divisions, one every 20 pixels.
  QImage photo(2400, 1800, QImage::Format_RGB32);
  // 101 ticks from x = 200 to 2200 along y = 900. Every tenth tick is longest and every fifth is
  // of middle length.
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
  job.FocaleAPN = 7.25f;
  frmMesure* m = ouvrir(0);
  m->resize(1280, 800);
  QDir().mkpath(shots);
  tracer(m, {62, 281}, {688, 281});
  QCoreApplication::processEvents();
  ASSERT_TRUE(m->grab().save(QDir(shots).filePath("measure-mode0.png")));
  // The trace is cleared before turning on the magnifier. The box is then opened at the start of
  // the trace and pressed at its centre (50,50) before the grab.
  m->cmdEffacerMesurerEtalon->DoClick();
  m->chkModeLoupe->setValue(1);
  cliquer(m, {62, 281});
  emit m->picLoupe->MouseDown(1, 0, 50, 50);
  QCoreApplication::processEvents();
  ASSERT_TRUE(m->grab().save(QDir(shots).filePath("measure-magnifier.png")));
}
