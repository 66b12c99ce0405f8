/*
 * Shows the working image at display size and lets the user trace on it in three modes kept in
 * job.ModeMesure: 0 calibration, 1 recovering a scale, 2 measuring. Each mouse event on the
 * picture builds a fresh contexte() from job and passes it to the MeasureTrace member `trace`,
 * which holds the measuring state. The window then acts on what `trace` returns: it draws the
 * segment, fills the value fields, or shows the "new table", scale or notebook panels. The
 * magnifier (a zoomed square cut from job.ImageTravail) and the point counter are further paths
 * through the same `trace`. Form_Load builds the display image before InitMenu and runs ModeRecup
 * only in mode 1; any style or mode change ends in ReinitialiserMesure, which erases the current
 * trace.
 */
#include "measure/windows/frmMesure.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "core/ImageState.h"
#include "core/ScreenInfo.h"
#include "core/SharedRoutines.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/MeasureArithmetic.h"
#include "measure/windows/MeasureWindowColours.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmListeMesure.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"

using namespace measurewindow;

namespace {

// The windows this one closes when it goes, in that order.
const QStringList& fenetresFermees() {
  // These names are the strings handed to toolwindows::unloadAll in Form_Unload.
  static const QStringList s{"frmGenMesures", "frmConfig", "frmListeMesure", "frmAppercuRtf"};
  return s;
}

}  // namespace

// Releases the magnifier copy; DessinerCadre and Form_Unload also release it after use.
frmMesure::~frmMesure() { IO_DestroyImage(ImageLoupe); }

// ---------------------------------------------------------------- load, resize, unload

void frmMesure::Form_Load() {
  // Started here with its default interval; TimerAstuce_Timer hides the tip and stops it, so it
  // fires once.
  TimerAstuce->start();
  // Centres the window horizontally, clamped at 0 when it is wider than the screen: for a 1920
  // screen and a 1600 frame x = 160, and for a 2000 frame x = -40 becomes 0.
  if (auto s = screen::info()) move(std::max(0, (s->width - frameGeometry().width()) / 2), 0);
  setWindowState(windowState() | Qt::WindowMaximized);
  ReinitialiserMesure();
  txtLargeurImgOrigine->setText(QString::number(job.Largeur));
  txtFocaleImgOrigine->setText(num::singleToText(job.FocaleAPN));
  masquerCroix();
  combEpaisseurLigne->clear();
  combEpaisseurLigne->addItems({QStringLiteral("1"), QStringLiteral("2")});
  // Index 1 selects the "2" entry, so traces start 2 wide.
  combEpaisseurLigne->setCurrentIndex(1);
  combTaillePoints->clear();
  combTaillePoints->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("8")});
  combTaillePoints->setCurrentIndex(0);
  fraMenuCompteur->setExpanded(false);
  // Must come before Form_Resize, which sizes picCadre from picImage, and picImage only gets its
  // display size here.
  AfficherImageMesure();
  Form_Resize();
  // Where the movable panels first appear: over the picture's corners.
  picRecupEchelle->move(picCadre->pos());
  // Puts the "new table" offer 10 px inside the picture's top-right corner.
  picCreerTable->move(picCadre->x() + picCadre->width() - picCreerTable->width() - 10, picCadre->y() + 10);
  if (forms::isLoaded<frmFichierPhoto>()) frmFichierPhoto::instance()->hide();
  show();
  // InitMenu runs after show(), so its panel placement uses the shown sizes.
  InitMenu();
  trace.cancelScale();
  if (job.ModeMesure == 1) ModeRecup();
  trace.bModeCompteur = false;
  // This runs after InitMenu, so for images under 1500 px wide it overrides InitMenu's enabling of
  // the magnifier.
  if (job.Largeur < 1500) chkModeLoupe->setEnabled(false);
}

void frmMesure::Form_Resize() {
  // LireInfosEcran takes the frame size in twips: pixels times twips per pixel on each axis.
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                 frameGeometry().height() * screen::twipsPerPixelY());
  picCadre->resize(picImage->size());
  // The left menu grows to the window height minus 4 but is never made shorter than it already is.
  picMenuGauche->resize(picMenuGauche->width(), std::max(picMenuGauche->height(), height() - 4));
}

void frmMesure::Form_Unload(int& cancel) {
  // The unload is never refused.
  Q_UNUSED(cancel);
  TimerAstuce->stop();
  TimerAjouterTable->stop();
  IO_DestroyImage(ImageLoupe);
  IO_DestroyImage(job.ImageAffichageReduit);
  job.LargeurAffichage = 0;
  job.HauteurAffichage = 0;
  // Zeroes the display size and ratio, so they describe no display copy until AfficherImageMesure
  // runs again.
  job.RatioAffichage = 0;
  toolwindows::unloadAll(fenetresFermees());
  if (forms::isLoaded<frmFichierPhoto>()) frmFichierPhoto::instance()->Show();
}

void frmMesure::AfficherImageMesure() {
  BusyCursor busy;
  // RecalerImageTravailLogic reads job.ChoixFormatMesure, so it is set to "1" for a large screen
  // or "0" for the call and restored afterwards; the call returns an error text, empty on success.
  const QString choix = job.ChoixFormatMesure;
  job.ChoixFormatMesure = job.EcranGrand ? QStringLiteral("1") : QStringLiteral("0");
  const QString echec = RecalerImageTravailLogic();
  job.ChoixFormatMesure = choix;
  QImage picture;
  const bool converti = Convert_ImageToPicture(job.ImageAffichageReduit, picture);
  // The error text is read now, while the conversion's error is still the latest one.
  const QString erreurConversion = converti ? QString() : QStringLiteral("Error - ") + Error_GetLast();
  // On failure the picture is blanked but still resized to the display size.
  picImage->setPicture(converti ? picture : QImage());
  picImage->resize(job.LargeurAffichage, job.HauteurAffichage);
  // The wait cursor is released before either message box appears.
  busy.release();
  if (!echec.isEmpty()) ui::MsgBox(echec);
  if (!erreurConversion.isEmpty()) ui::MsgBox(erreurConversion);
}

// ---------------------------------------------------------------- modes

void frmMesure::InitMenu() {
  try {
    // Any mode other than 0, 1 or 2 leaves the title unchanged.
    const int mode = job.ModeMesure;
    chkModeLoupe->setValue(0);
    if (mode == 0) {
      setWindowTitle(QStringLiteral(" Etalonnage ..."));
    } else if (mode == 1) {
      setWindowTitle(QStringLiteral(" Récupérer une échelle ..."));
    } else if (mode == 2) {
      setWindowTitle(QStringLiteral(" Mesure sur image ..."));
    }
    cmdListeMesure->setVisible(mode == 2);
    lblUniteMesure->setText(mode == 2 ? QStringLiteral("µm") : QStringLiteral("pixels"));
    // The trace option at index 2 is selected when measuring and the one at index 0 otherwise.
    optLigne[mode == 2 ? 2 : 0]->setValue(true);
    picChkModeLoupe->setVisible(mode == 0);
    // In calibration the magnifier is offered only when the image is shown reduced, that is,
    // narrower than its real width.
    if (mode == 0) chkModeLoupe->setEnabled(picImage->width() < job.Largeur);
    cmdRestartRecupEchelle->hide();
    // Light green marks the original width and focal fields in calibration; other modes use the
    // button face colour.
    const OleColor fond = mode == 0 ? kVertClair : kFaceBouton;
    setBackColor(txtLargeurImgOrigine, fond);
    setBackColor(txtFocaleImgOrigine, fond);
    if (mode == 0) {
      trace.bModeCompteur = false;
    } else if (mode == 2) {
      fraMenuCompteur->show();
      fraMenuCompteur->raise();
      picImage->setFillStyle(Canvas::FillSolid);
      combTaillePoints->setCurrentText(QStringLiteral("2"));
    }
    if (mode == 0) {
      picAstuce->move(picImage->x() + picImage->width() - (picAstuce->width() + 10), 10);
      picAstuce->show();
      picAstuce->raise();
      // The calibration tip hides itself after 4000 ms through TimerAstuce_Timer.
      TimerAstuce->start(4000);
    }
    // Pointer index 2 (1500 long, 1 wide) in calibration, index 1 (60 long) otherwise.
    picPointeur_Click(mode == 0 ? 2 : 1);
    picCouleur_Click(0);
    // Each of these three calls ends in ReinitialiserMesure, so entering a mode drops any trace in
    // progress.
    combEpaisseurLigne_Click();
  } catch (const AppError& e) {
    signalerErreur(e, "InitMenu");
  }
}

void frmMesure::ReinitialiserMesure() {
  // Clears the trace state, the value fields, the "new table" offer and everything drawn on the
  // picture.
  trace.ReinitialiserMesure();
  if (job.ModeMesure == 1) lblUniteMesure->setText(QStringLiteral("pixels"));
  txtMesurePixel->clear();
  txtMicTemp->clear();
  txtPixTemp->clear();
  picCreerTable->hide();
  picImage->Cls();
}

// ---------------------------------------------------------------- drawing options

int frmMesure::traceChoisie() const {
  // The first checked option among the three wins; when none is checked the trace is
  // mesure::TraceLibre.
  for (int i = 0; i < 3; ++i)
    if (optLigne[static_cast<size_t>(i)]->value()) return i;
  return mesure::TraceLibre;
}

MeasureTrace::Context frmMesure::contexte() const {
  // Built fresh for each call to `trace`, so it always carries the current job values and options.
  MeasureTrace::Context c;
  c.mode = job.ModeMesure;
  c.trace = traceChoisie();
  c.loupe = chkModeLoupe->value() != 0;
  c.largeur = job.Largeur;
  c.hauteur = job.Hauteur;
  c.largeurAffichage = job.LargeurAffichage;
  c.ratio = job.RatioAffichage;
  c.imageFinale = job.ImageFinale;
  c.micronsParPixel = job.MicronsParPixel;
  return c;
}

void frmMesure::optLigne_Click(int index) {
  // Changing the trace type drops the trace in progress.
  Q_UNUSED(index);
  ReinitialiserMesure();
}

void frmMesure::picCouleur_Click(int index) {
  // The index is clamped to 0–5, so an out-of-range index gives the nearest end colour; pointer
  // and trace share the colour.
  CouleurPointeur = CouleurTrace = kCouleurs[std::clamp(index, 0, 5)];
  AppliquerStyleTrace();
  AppliquerStylePointeur();
}

void frmMesure::combEpaisseurLigne_Click() {
  // The thickness comes from the combo's text, which holds "1" or "2".
  EpaisseurTrace = num::toInt16(combEpaisseurLigne->currentText());
  AppliquerStyleTrace();
}

void frmMesure::picPointeur_Click(int index) {
  // Pointer {length, width} per index; index 0 gives a zero-length cross, and for example index 3
  // gives 60 long and 2 wide. Indexes outside 0–4 are clamped.
  static const int16_t tailles[5][2] = {{0, 1}, {60, 1}, {1500, 1}, {60, 2}, {1500, 2}};
  const auto& t = tailles[std::clamp(index, 0, 4)];
  TaillePointeur = t[0];
  EpaisseurPointeur = t[1];
  AppliquerStylePointeur();
}

// The style change is followed by ReinitialiserMesure, so the picture is cleared.
void frmMesure::AppliquerStyleTrace() {
  picImage->setForeColor(CouleurTrace);
  picImage->setDrawWidth(EpaisseurTrace);
  ReinitialiserMesure();
}

void frmMesure::AppliquerStylePointeur() {
  for (LineItem* l : {linCrossH, linCrossV}) {
    l->setBorderColor(CouleurPointeur);
    l->setBorderWidth(EpaisseurPointeur);
  }
  ReinitialiserMesure();
}

// Puts back the trace style after box drawing without clearing the picture, unlike
// AppliquerStyleTrace.
void frmMesure::retablirStyleDessin() {
  picImage->setDrawStyle(Canvas::DrawSolid);
  picImage->setFillStyle(Canvas::FillSolid);
  picImage->setDrawWidth(EpaisseurTrace);
  picImage->setForeColor(CouleurTrace);
}

void frmMesure::masquerCroix() {
  linCrossH->hide();
  linCrossV->hide();
}

// ---------------------------------------------------------------- tracing

void frmMesure::DessinerPointeur(float x, float y) {
  // The cross is centred on (x, y): with l = 60 and x = 100 the horizontal line runs from 70 to
  // 130.
  const double l = TaillePointeur;
  linCrossH->setLine(x - l / 2, y, x - l / 2 + l, y);
  linCrossH->show();
  linCrossV->setLine(x, y - l / 2, x, y - l / 2 + l);
  linCrossV->show();
}

void frmMesure::picImage_MouseDown(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  try {
    if (trace.crossHairFollows()) DessinerPointeur(x, y);
    const MeasureTrace::Press p = trace.press(contexte(), button, x, y);
    // A press with no display copy is reported as error 11 through signalerErreur.
    if (p.noDisplayCopy) throw AppError(11, QStringLiteral("Division by zero"));
    if (!p.started) return;
    // The press gives the display ratio that later box validation and DessinerPointsLoupe read
    // from job.
    job.RatioAffichage = p.ratio;
    picCreerTable->hide();
    linCrossH->show();
    linCrossV->show();
    lblPosX->setText(QStringLiteral("X: ") + num::singleToText(x));
    lblPosY->setText(QStringLiteral("Y: ") + num::singleToText(y));
  } catch (const AppError& e) {
    signalerErreur(e, "picImage_MouseDown");
  }
}

void frmMesure::picImage_MouseMove(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  try {
    if (trace.crossHairFollows()) DessinerPointeur(x, y);
    const MeasureTrace::Move m = trace.move(contexte(), button, x, y);
    if (!m.traced) return;
    // Only the latest trace is on the picture.
    picImage->Cls();
    lblAngle->setText(mesure::texteAngle(AngleTrace));
    lblPosX->setText(QStringLiteral("X: ") + num::singleToText(x));
    lblPosY->setText(QStringLiteral("Y: ") + num::singleToText(y));
    if (m.value) txtMesurePixel->setText(*m.value);
    // `trace` decides whether the temporary pixel field copies the new value, is cleared, or is
    // left alone.
    if (m.pixTemp == MeasureTrace::Move::CopyValue)
      txtPixTemp->setText(txtMesurePixel->text());
    else if (m.pixTemp == MeasureTrace::Move::ClearPixTemp)
      txtPixTemp->clear();
    // The segment is drawn after Cls, so it is the only trace on the picture.
    if (m.segment) picImage->Line(m.segment->x1, m.segment->y1, m.segment->x2, m.segment->y2);
  } catch (const AppError& e) {
    signalerErreur(e, "picImage_MouseMove");
  }
}

void frmMesure::picImage_MouseUp(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  Q_UNUSED(x);
  Q_UNUSED(y);
  try {
    // Whatever `trace` decides on release picks one panel or action; the cursor position is not
    // used.
    switch (trace.release(contexte(), button)) {
      case MeasureTrace::OfferNewTable:
        picCreerTable->show();
        picCreerTable->raise();
        // Makes the copy button blink until cmdCopierInfos_Click stops the timer.
        TimerAjouterTable->start();
        picAstuce->hide();
        break;
      case MeasureTrace::AskMicrons:
        picRecupEchelle->show();
        picRecupEchelle->raise();
        txtMicTemp->setFocus();
        break;
      case MeasureTrace::ToNotebook:
        // The value reaches the notebook only while its window is loaded and visible; otherwise it
        // stays in txtMesurePixel alone.
        if (forms::isLoaded<frmListeMesure>() && frmListeMesure::instance()->isVisible()) {
          frmListeMesure* carnet = frmListeMesure::instance();
          carnet->txtMesure[1]->setText(txtMesurePixel->text());
          // What the user types next is the measurement's text: the notebook takes the keys.
          forms::focusControl(carnet->txtMesure[2]);
        }
        break;
      case MeasureTrace::Nothing:
        break;
    }
  } catch (const AppError& e) {
    signalerErreur(e, "picImage_MouseUp");
  }
}

void frmMesure::picImage_Click() {
  // One click can both count a point and step the magnifier's box, as `trace` reports.
  const MeasureTrace::Click k = trace.click(contexte());
  if (k.counted) {
    // Marks the counted point with a circle at XDepart, YDepart whose radius is read from the
    // point size combo.
    picImage->Circle(XDepart, YDepart, num::val(combTaillePoints->currentText()));
    for (QLineEdit* t : txtCompteurPoints) t->setText(QString::number(NbPoints));
  }
  if (k.box != 0) {
    // k.box is 1 or 2, naming which point the magnifier box is for; `trace` is told after the box
    // is drawn.
    lblLoupe->setText(k.box == 1 ? QStringLiteral("point 1") : QStringLiteral("point 2"));
    DessinerCadre();
    trace.afterBox(k.box);
  }
}

// ---------------------------------------------------------------- point counter

void frmMesure::cmdMnuCompteur_Click(int index) {
  // Index 1 starts counting, 2 stops it, 0 resets the count and clears the picture; other indexes
  // do nothing.
  switch (index) {
    case 1:
      trace.startCounting();
      masquerCroix();
      picCompteur->show();
      picCompteur->raise();
      // The arrow cursor marks counting; stopping puts the cross cursor back.
      picImage->setCursor(Qt::UpArrowCursor);
      picImage->setFillStyle(Canvas::FillSolid);
      // Circles are filled with the trace colour and drawn 1 wide; stopping restores the trace
      // width.
      picImage->setFillColor(CouleurTrace);
      picImage->setDrawWidth(1);
      fraMenuCompteur->setExpanded(false);
      break;
    case 2:
      trace.stopCounting();
      picCompteur->hide();
      picImage->setCursor(Qt::CrossCursor);
      picImage->setDrawWidth(EpaisseurTrace);
      for (QLineEdit* t : txtCompteurPoints) t->setText(QStringLiteral("0"));
      fraMenuCompteur->setExpanded(false);
      break;
    case 0:
      trace.clearCount();
      for (QLineEdit* t : txtCompteurPoints) t->setText(QStringLiteral("0"));
      picImage->Cls();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- buttons and timers

void frmMesure::cmdEffacerMesurerEtalon_Click() {
  ReinitialiserMesure();
  ReinitialiserLoupe();
}

void frmMesure::cmdSortirMesurerEtalon_Click() {
  // Unloading runs Form_Unload, which also closes the dependent windows.
  Unload();
  if (forms::isLoaded<frmFichierPhoto>()) frmFichierPhoto::instance()->Show();
}

void frmMesure::cmdListeMesure_Click() { frmListeMesure::instance()->Show(); }

void frmMesure::TimerAstuce_Timer() {
  picAstuce->hide();
  TimerAstuce->stop();
}

void frmMesure::TimerAjouterTable_Timer() {
  // Each tick swaps the button between light green and the button face, so it blinks.
  setBackColor(cmdCopierInfos, backColor(cmdCopierInfos) != kVertClair ? kVertClair : kFaceBouton);
}

void frmMesure::cmdCopierInfos_Click() {
  // The flag is cleared first and set again only in ouvrirCreationTable, once a value is present.
  job.bNouvelleTableMesure = false;
  TimerAjouterTable->stop();
  setWindowState(windowState() | Qt::WindowMaximized);
  // A table needs a measured value; without one the trace is dropped.
  if (!txtMesurePixel->text().isEmpty()) {
    ouvrirCreationTable();
  } else {
    ui::MsgBox(QStringLiteral("Il manque votre mesure ..."), ui::vbInformation, QStringLiteral(" Nouvelle table"));
    job.bNouvelleTableMesure = false;
    ReinitialiserMesure();
  }
}

void frmMesure::ouvrirCreationTable() {
  job.bNouvelleTableMesure = true;
  // A creation window still open holds an earlier trace (or none, opened by hand): it
  // starts again from this one. Its closing takes the offer away; the offer stays.
  const bool offre = !picCreerTable->isHidden();
  // Unloads any open creation window so the one shown next starts from this trace.
  forms::unload<frmGenMesures>();
  picCreerTable->setVisible(offre);
  frmGenMesures::instance()->Show();
}

void frmMesure::cmdAnnulerDialogue_Click() {
  ReinitialiserMesure();
  ReinitialiserLoupe();
  toolwindows::unloadByName(QStringLiteral("frmGenMesures"));
}

void frmMesure::DeplacerPanneau(QWidget* panel, float x, float y) {
  // x and y are offsets added to the panel's current position, not a new position.
  panel->move(panel->x() + static_cast<int>(x), panel->y() + static_cast<int>(y));
}

bool frmMesure::eventFilter(QObject* watched, QEvent* event) {
  // A press on the info label hides the tip at once.
  if (watched == lblInfosMesure && event->type() == QEvent::MouseButtonPress) {
    picAstuce->hide();
  } else if (watched == txtMicTemp && event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Return or Enter becomes key 13, which clicks the validation button.
      int16_t key = 13;
      txtMicTemp_KeyPress(key);
      return true;
    }
    // Both separators go through txtMicTemp_KeyPress; returning true stops the field from also
    // inserting the typed key.
    if (k->text() == QStringLiteral(".") || k->text() == QStringLiteral(",")) {
      int16_t key = static_cast<int16_t>(k->text().at(0).unicode());
      txtMicTemp_KeyPress(key);
      return true;
    }
  }
  return forms::Form::eventFilter(watched, event);
}

void frmMesure::txtMicTemp_KeyPress(int16_t& keyAscii) {
  if (keyAscii == 13) {
    cmdValiderMesureTemp->DoClick();
    return;
  }
  // ConvertirSeparateurDecimal may change the key before it is inserted at the cursor.
  ConvertirSeparateurDecimal(keyAscii);
  txtMicTemp->insert(QString(QChar(keyAscii)));
}

void frmMesure::signalerErreur(const AppError& e, const char* procedure) const {
  // Removes a wait cursor left by the failing step before the report is shown.
  QApplication::restoreOverrideCursor();
  ui::MsgBox(errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmMesure")));
}

// ---------------------------------------------------------------- magnifier

void frmMesure::chkModeLoupe_Click() {
  // Unchecking returns to the calibration title and drops the box and the drawing.
  if (chkModeLoupe->value() == 0) {
    setWindowTitle(QStringLiteral(" Etalonnage ..."));
    ReinitialiserLoupe();
    picImage->Cls();
    return;
  }
  setWindowTitle(QStringLiteral(" Mode loupe"));
  lblPosX->setText(QStringLiteral("X:"));
  lblPosY->setText(QStringLiteral("Y:"));
  lblAngle->setText(QStringLiteral("Angle :"));
  // EtapeLoupe 0 means no point has been taken yet: the pointer is set to index 1 and the user is
  // asked for the first point.
  if (EtapeLoupe == 0) {
    picPointeur_Click(1);
    ui::MsgBox(QStringLiteral("Cliquez sur le premier point de l'étalon, à gauche (ou en haut) ..."), ui::vbInformation,
               QStringLiteral(" Mode Loupe (Zoom étalon)"));
  }
}

void frmMesure::DessinerCadre() {
  try {
    const float x0 = XDepart;
    const float y0 = YDepart;
    picImage->setFillStyle(Canvas::FillTransparent);
    picImage->setDrawWidth(2);
    picImage->setDrawStyle(Canvas::DrawSolid);
    // Outlines a 100 × 100 square centred on the click, matching the 50 px offsets used to place
    // picLoupe.
    picImage->Line(x0 - 50, y0 - 50, x0 + 50, y0 + 50, picImage->ForeColor(), Canvas::Box::Outline);

    // `trace` decides whether the zoom square fits the image and gives its top-left corner.
    const MeasureTrace::Box r = trace.openBox(contexte());
    if (!r.inside) {
      ui::MsgBox(QStringLiteral("Loupe en dehors de l'image ..."));
      picLoupe->hide();
      picImage->Cls();
      retablirStyleDessin();
      return;
    }

    QString erreur;
    {
      BusyCursor busy;
      QImage coupe;
      // Copy, zoom and convert run in order; the first failure skips the rest and keeps
      // Error_GetLast's text.
      if (!IO_Copy(job.ImageTravail, ImageLoupe) ||
          !Effect_Zoom(ImageLoupe, r.left, r.top, r.left + mesure::kCoteLoupe, r.top + mesure::kCoteLoupe) ||
          !Convert_ImageToPicture(ImageLoupe, coupe)) {
        erreur = QStringLiteral("Error - ") + Error_GetLast();
      } else {
        picLoupe->setPicture(coupe);
      }
    }
    // Sets the magnifier's corner 1 px inside the outlined square, in picCadre's coordinates.
    picLoupe->move(picCadre->x() + static_cast<int>(x0) - 50 + 1, picCadre->y() + static_cast<int>(y0) - 50 + 1);
    picLoupe->resize(mesure::kCoteLoupe, mesure::kCoteLoupe);
    picLoupe->show();
    picLoupe->raise();
    const int cote = mesure::kCoteLoupe;
    // Validate and cancel sit in the bottom corners of the square, with the point label centred
    // between them.
    cmdLoupe[1]->move(cote - cmdLoupe[0]->width(), cote - cmdLoupe[0]->height());
    cmdLoupe[0]->move(0, cote - cmdLoupe[1]->height());
    lblLoupe->move(cote / 2 - lblLoupe->width() / 2, cote - cmdLoupe[0]->height());
    // The copy is released whether or not the zoom succeeded.
    IO_DestroyImage(ImageLoupe);
    retablirStyleDessin();
    if (!erreur.isEmpty()) ui::MsgBox(erreur);
  } catch (const AppError& e) {
    QApplication::restoreOverrideCursor();
    ReinitialiserMesure();
    ReinitialiserLoupe();
    signalerErreur(e, "DessinerCadre");
  }
}

void frmMesure::picLoupe_MouseDown(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  // Only button 1 moves the cross inside the magnifier.
  if (button != 1) return;
  picLoupe->Cls();
  DessinerCroixLoupe(x, y);
}

void frmMesure::picLoupe_MouseMove(int button, int shift, float x, float y) {
  Q_UNUSED(shift);
  // Any move over the magnifier hides the main picture's cross.
  masquerCroix();
  if (button != 1) return;
  picLoupe->Cls();
  DessinerCroixLoupe(x, y);
}

void frmMesure::DessinerCroixLoupe(float x, float y) {
  const float cote = mesure::kCoteLoupe;
  // Points outside the square are ignored; the four arms reach one side length out and are cut by
  // the square.
  if (x < 0 || x > cote || y < 0 || y > cote) return;
  picLoupe->Line(x, y, x, y + cote);
  picLoupe->Line(x, y, x, y - cote);
  picLoupe->Line(x, y, x - cote, y);
  picLoupe->Line(x, y, x + cote, y);
}

void frmMesure::picLoupe_MouseUp(int button, int shift, float x, float y) {
  Q_UNUSED(button);
  Q_UNUSED(shift);
  // The release point is recorded whichever button was used.
  trace.releaseInBox(x, y);
}

void frmMesure::cmdLoupe_Click(int index) {
  try {
    // Index 0 cancels: the trace and the magnifier are dropped.
    if (index == 0) {
      ReinitialiserMesure();
      ReinitialiserLoupe();
      return;
    }
    auto erreurPointage = [] {
      ui::MsgBox(QStringLiteral("Vous devez positionner le pointeur sur la loupe ...\r\n"
                                "(cliquez-déplacez la souris sur le cadre loupe)"),
                 ui::vbExclamation, QStringLiteral(" Erreur pointage"));
    };
    // `trace` checks the pointed positions using the display ratio and says which step was
    // reached.
    const MeasureTrace::Validation v = trace.validateBox(job.RatioAffichage);
    switch (v.kind) {
      case MeasureTrace::Validation::PointingError:
        erreurPointage();
        break;
      case MeasureTrace::Validation::FirstPoint:
        picLoupe->hide();
        DessinerPointsLoupe();
        ui::MsgBox(QStringLiteral("1er point ok, pointez le deuxième ..."), ui::vbOKOnly,
                   QStringLiteral("Mode loupe : 1er point"));
        break;
      case MeasureTrace::Validation::HideCrossHair:
        masquerCroix();
        break;
      case MeasureTrace::Validation::SecondPoint: {
        picLoupe->hide();
        picImage->Line(v.segment.x1, v.segment.y1, v.segment.x2, v.segment.y2);
        // The length is in real image pixels, as the message to the user says.
        const QString longueur = QString::number(v.length);
        txtMesurePixel->setText(longueur);
        ui::MsgBox(QStringLiteral("Votre 2ème point est défini.\r\nLa longeur du tracé (taille réelle)\r\n est de : ") +
                       longueur + QStringLiteral(" pixels"),
                   ui::vbOKOnly, QStringLiteral("Mode loupe : 2ème point"));
        // Offers a new table and starts the blink, as on a traced release.
        picCreerTable->show();
        picCreerTable->raise();
        TimerAjouterTable->start();
        break;
      }
      case MeasureTrace::Validation::Nothing:
        break;
    }
  } catch (const AppError& e) {
    signalerErreur(e, "cmdLoupe_Click");
  }
}

void frmMesure::DessinerPointsLoupe() {
  const float r = job.RatioAffichage;
  picImage->setDrawStyle(Canvas::DrawDashDotDot);
  picImage->setDrawWidth(1);
  masquerCroix();
  // The first point divided by the display ratio gives display coordinates: 3000 / 2.5 = 1200.
  const float x = XPoint1 / r;
  const float y = YPoint1 / r;
  // Draws green dash-dot-dot arms LargeurSortie long in each direction, then puts back the trace
  // style.
  const float l = job.LargeurSortie;
  picImage->Line(x, y, x + l, y, kVert);
  picImage->Line(x, y, x - l, y, kVert);
  picImage->Line(x, y, x, y + l, kVert);
  picImage->Line(x, y, x, y - l, kVert);
  picImage->setDrawStyle(Canvas::DrawSolid);
  picImage->setDrawWidth(EpaisseurTrace);
  picImage->setForeColor(CouleurTrace);
}

void frmMesure::ReinitialiserLoupe() {
  trace.ReinitialiserLoupe();
  picLoupe->hide();
}

// ---------------------------------------------------------------- scale recovery

void frmMesure::ModeRecup() {
  try {
    auto manuel = [] {
      ui::MsgBox(QStringLiteral("Récupérer l'échelle manuellement ..."), ui::vbOKOnly, QStringLiteral("Etalonnage manuel"));
    };
    // Automatic recovery needs both metadata strings; a value that is not above zero, or not a
    // number, returns here with neither message nor panel.
    if (!job.EchellePix.isEmpty() && !job.EchelleMic.isEmpty()) {
      const float pix = num::toSingle(job.EchellePix);
      const float mic = num::toSingle(job.EchelleMic);
      if (!(pix > 0) || !(mic > 0)) return;
      const int answer = ui::MsgBox(QStringLiteral("Cette image contient des métadonnées propriétaires.\r\n"
                                                   "Vous pouvez  récupérer l'echelle automatiquement.\r\n"
                                                   "\r\n"
                                                   "Récupérer l'échelle ?\r\n"
                                                   "(Si vous répondez non , vous pourrez récupérer\r\n"
                                                   "l'échelle manuellement)"),
                                    ui::vbYesNo + ui::vbInformation, QStringLiteral(" Récupérer une échelle "));
      if (answer == ui::vbYes) {
        // Fills the fields as a user would and validates them through the same path.
        txtMicTemp->setText(job.EchelleMic);
        txtPixTemp->setText(job.EchellePix);
        cmdValiderMesureTemp_Click();
        return;
      }
      manuel();
    } else {
      manuel();
    }
    // The manual path shows the scale panel at the picture's top-left corner.
    picRecupEchelle->move(picCadre->pos());
    picRecupEchelle->show();
    picRecupEchelle->raise();
  } catch (const AppError& e) {
    signalerErreur(e, "ModeRecup");
  }
}

void frmMesure::cmdValiderMesureTemp_Click() {
  try {
    // When the two texts are refused the window stays in scale recovery and asks again.
    if (!trace.acceptScale(txtMicTemp->text(), txtPixTemp->text())) {
      job.ModeMesure = 1;
      ui::MsgBox(QStringLiteral("Valeur numérique uniquement et > 0 !"), ui::vbExclamation,
                 QStringLiteral("Equivalence Microns :"));
      txtMicTemp->setFocus();
      return;
    }
    // Switches to measuring; InitMenu then sets the title, unit and options for mode 2.
    job.ModeMesure = 2;
    InitMenu();
    picRecupEchelle->hide();
    cmdRestartRecupEchelle->show();
    ui::MsgBox(QStringLiteral("Vous pouvez mesurer sur l'image !"), ui::vbOKOnly, QStringLiteral("Echelle OK"));
  } catch (const AppError& e) {
    signalerErreur(e, "cmdValiderMesureTemp_Click");
  }
}

void frmMesure::cmdAnnulerMesureTemp_Click() {
  // Cancelling keeps scale recovery and shows the restart button.
  job.ModeMesure = 1;
  ReinitialiserMesure();
  trace.cancelScale();
  picRecupEchelle->hide();
  cmdRestartRecupEchelle->show();
}

void frmMesure::cmdRestartRecupEchelle_Click() {
  // Closes the notebook and preview before the scale is asked again.
  toolwindows::unloadAll({QStringLiteral("frmListeMesure"), QStringLiteral("frmAppercuRtf")});
  job.ModeMesure = 1;
  ReinitialiserMesure();
  InitMenu();
  ModeRecup();
}
