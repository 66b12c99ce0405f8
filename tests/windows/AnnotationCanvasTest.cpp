// The annotation editor's canvas: traces with the mouse, commits of lines, texts and
// dimension lines, the collage, the grid, the cross-hair, and the whole road from an
// opened photo to a saved annotated image.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/windows/frmAnnotations2.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Every test reaches the main window through its single instance; SetUp shows it before any editor
// is opened over it.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// A plain image of one colour, so any pixel of another colour that a test counts was drawn by the
// editor.
QImage uni(int w, int h, QRgb c) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(c);
  return im;
}

// The result is RGB32 whatever format the conversion yields, so pixel reads, compter and ==
// comparisons with uni images and composed views use one layout.
QImage picture(ImageHandle h) {
  QImage img;
  Convert_ImageToPicture(h, img);
  return img.convertToFormat(QImage::Format_RGB32);
}

// Pixels of colour `c` inside a rectangle.
int compter(const QImage& im, const QRect& r, QRgb c) {
  // The loops clamp the rectangle to the image, so a rectangle may overhang the edges. QRect's
  // right() and bottom() are inclusive. For example, QRect(100, 100, 10, 5) covers x 100..109 and
  // y 100..104, which is 50 pixels. Alpha is masked off on both sides so only RGB is compared.
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(im.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(im.width() - 1, r.right()); ++x)
      if ((im.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) ++n;
  return n;
}

// A trace with the left button: press, moves along the way, release.
void tracer(frmAnnotations2* w, QPointF a, QPointF b, int pas = 4) {
  // Button code 1 is the left button, as the handlers expect. The last move lands exactly on b
  // before the release, so the handlers see the end point while dragging too.
  w->picImage_MouseDown(1, 0, a.x(), a.y());
  for (int i = 1; i <= pas; ++i) {
    // Evenly spaced points. With a = (100, 100), b = (300, 200) and pas = 4, the moves go to (150,
    // 125), (200, 150), (250, 175) and (300, 200).
    const QPointF p = a + (b - a) * i / pas;
    w->picImage_MouseMove(1, 0, static_cast<float>(p.x()), static_cast<float>(p.y()));
  }
  w->picImage_MouseUp(1, 0, b.x(), b.y());
}

}  // namespace

class AnnotationCanvasTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    principal()->Show();
  }
  // The image is placed in the job through jobimages::put. Recorded calls are cleared next, so
  // each test sees only the dialogs and messages the editor itself raises.
  frmAnnotations2* ouvrir(const QImage& img) {
    jobimages::put(principal(), img, 3);
    ui().clearCalls();
    frmAnnotations2* w = frmAnnotations2::instance();
    w->Show();
    return w;
  }
};

// (109, 103) is √90 ≈ 9.49 px, shown as 9 and dropped. (109, 104) is √97 ≈ 9.85 px, shown as 10
// and committed. The cut falls between the two. The trace back to (100, 100) has zero length and
// leaves the count at 1.
TEST_F(AnnotationCanvasTest, ShortTracesAndClicksAreDroppedLongerOnesCommitted) {
  frmAnnotations2* w = ouvrir(uni(400, 300, qRgb(0, 0, 0)));
  w->optTexteEtLigne[1]->setValue(true);  // "Ligne unique."
  // Snapping is off. It is on when the editor opens, as the snapping test shows, and would move
  // the ends of these short traces.
  w->chkBriderLigne->setValue(0);
  const struct {
    QPointF fin;
    int nbUndo;
    const char* longueur;
  } traces[] = {{{109, 103}, 0, "Long. = 9 pix"}, {{109, 104}, 1, "Long. = 10 pix"}, {{100, 100}, 1, "Long. = 0 pix"}};
  for (const auto& t : traces) {
    tracer(w, {100, 100}, t.fin, 1);
    EXPECT_EQ(w->NbUndo, t.nbUndo) << t.longueur;
    // The length label is checked only for the committed trace.
    if (t.nbUndo == 1 && QByteArray(t.longueur).contains("10"))
      EXPECT_EQ(w->lblLongueurLigne->text(), QStringLiteral("Long. = ") + "10 pix");
  }
  // A press and release without a move.
  w->picImage_MouseDown(1, 0, 50, 50);
  w->picImage_MouseUp(1, 0, 50, 50);
  EXPECT_EQ(w->NbUndo, 1);
  // The committed line is in the bitmap, in the line colour, as wide as set (2).
  const QImage bitmap = picture(w->ImageTravailAnnot);
  // The region holds 50 pixels. The committed line runs about 10 pixels across it and is 2 wide,
  // so it covers well over 10 of them.
  EXPECT_GT(compter(bitmap, QRect(100, 100, 10, 5), qRgb(64, 64, 64)), 10);
  // The right button draws nothing.
  w->picImage_MouseDown(2, 0, 200, 200);
  w->picImage_MouseMove(2, 0, 300, 250);
  w->picImage_MouseUp(2, 0, 300, 250);
  EXPECT_EQ(w->NbUndo, 1);
  // The composed view is checked rather than the bitmap, so not even a temporary drawing may
  // appear for the right button.
  EXPECT_EQ(compter(w->picImage->composed(), QRect(210, 200, 80, 50), qRgb(64, 64, 64)), 0);
}

TEST_F(AnnotationCanvasTest, TheMouseReachesTheHandlersWithTheClassicButtonCodes) {
  frmAnnotations2* w = ouvrir(uni(400, 300, qRgb(0, 0, 0)));
  w->optTexteEtLigne[1]->setValue(true);
  w->chkBriderLigne->setValue(0);
  // Real Qt mouse events go to the canvas widget, which must turn Qt's buttons into the numeric
  // codes the handlers take. The global position comes from mapToGlobal, as it would for a real
  // pointer.
  auto envoyer = [w](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(t, QPointF(p), w->picImage->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
    QApplication::sendEvent(w->picImage, &e);
  };
  envoyer(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  // A drag's move event names no button but holds the left one, as real drags do.
  envoyer(QEvent::MouseMove, {120, 20}, Qt::NoButton, Qt::LeftButton);
  envoyer(QEvent::MouseButtonRelease, {120, 20}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(w->NbUndo, 1);
  // (20, 20) to (120, 20) is exactly 100 pixels.
  EXPECT_EQ(w->lblLongueurLigne->text(), QStringLiteral("Long. = 100 pix"));
  // The cross-hair follows the mouse.
  EXPECT_TRUE(w->linCrossH->Visible());
  // The vertical line of the cross-hair stands at the last mouse x, 120.
  EXPECT_EQ(w->linCrossV->X1(), 120);
}

TEST_F(AnnotationCanvasTest, SnappedTracesEndOnTheSnappedLineAndTheAngleShows) {
  frmAnnotations2* w = ouvrir(uni(600, 400, qRgb(0, 0, 0)));
  // 50 degrees, 100 pixels from (200, 200): the text editor goes to the snapped end.
  const double r = 50 * 3.14159265358979 / 180;
  // Screen y grows downward, so the end goes up: (264.28, 123.40) for 100 px at 50°. Snapping to
  // 45° keeps the distance and gives (200 + 70.71, 200 − 70.71) = (270.71, 129.29).
  tracer(w, {200, 200}, {200 + 100 * std::cos(r), 200 - 100 * std::sin(r)});
  EXPECT_NEAR(w->FinX, 270.71, 0.02);
  EXPECT_NEAR(w->FinY, 129.29, 0.02);
  EXPECT_EQ(w->lblAngle->text(), QStringLiteral("Angle = 45°"));
  EXPECT_FALSE(w->picEditeur->isHidden());
  EXPECT_FALSE(w->picValidation->isHidden());
  // The editor sits at the rounded end, (271, 129), lifted by 13 pixels.
  EXPECT_EQ(w->picEditeur->pos(), QPoint(271, 129 - 13));
  EXPECT_EQ(w->lblGaucheDroite->text(), QStringLiteral("Texte à droite"));
  EXPECT_EQ(w->NbUndo, 0);  // waits for its text

  // Without snapping: 45 shows bold on light green, 44 plainly; the release is plain.
  w->chkBriderLigne->setValue(0);
  // (100, 300) to (150, 250) is dx 50 and dy −50, exactly 45°, so it shows in bold on the light
  // green.
  w->picImage_MouseDown(1, 0, 100, 300);
  w->picImage_MouseMove(1, 0, 150, 250);
  EXPECT_EQ(w->lblAngle->text(), QStringLiteral("Angle = 45°"));
  EXPECT_TRUE(w->lblAngle->font().bold());
  EXPECT_EQ(w->lblAngle->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x80));
  // dx 100 and dy −98 give atan(98/100) ≈ 44.42°, shown as 44.
  w->picImage_MouseMove(1, 0, 200, 202);  // 44.4 degrees
  EXPECT_EQ(w->lblAngle->text(), QStringLiteral("Angle = 44°"));
  EXPECT_FALSE(w->lblAngle->font().bold());
  w->picImage_MouseMove(1, 0, 150, 250);
  // The release lies at 45° again yet stays plain: the highlight exists only while dragging.
  w->picImage_MouseUp(1, 0, 150, 250);
  EXPECT_FALSE(w->lblAngle->font().bold());
  // The offsets use screen y, so going up from 300 to 250 reads as −50.
  EXPECT_EQ(w->lblX->text(), QStringLiteral("l.X = 50"));
  EXPECT_EQ(w->lblY->text(), QStringLiteral("l.Y = -50"));
}

TEST_F(AnnotationCanvasTest, TextsGoBesideTheEndOfTheLineOrAloneAtTheAnchor) {
  frmAnnotations2* w = ouvrir(uni(600, 400, qRgb(0, 0, 0)));
  w->chkBriderLigne->setValue(0);
  w->picStyle_Click(1);  // dark text on white, size 10
  // Mode 0, a line to the right: the text starts 5 pixels right of the end.
  tracer(w, {100, 200}, {300, 200});
  w->txtEdition->setText(QStringLiteral("Navicula"));
  // The first validation button commits the waiting line and its text together as one undo step,
  // taking the count from 0 to 1.
  w->cmdDialogueTexte[0]->DoClick();
  EXPECT_EQ(w->NbUndo, 1);
  EXPECT_TRUE(w->picEditeur->isHidden());
  QImage b = picture(w->ImageTravailAnnot);
  EXPECT_GT(compter(b, QRect(300, 190, 80, 20), qRgb(255, 255, 255)), 100);  // the opaque box
  EXPECT_GT(compter(b, QRect(306, 190, 80, 20), qRgb(64, 64, 64)), 30);      // the letters
  EXPECT_EQ(compter(b, QRect(230, 170, 60, 20), qRgb(255, 255, 255)), 0);    // nothing left of the end

  // Cancel: nothing committed, the line goes.
  tracer(w, {100, 300}, {300, 300});
  w->cmdDialogueTexte[1]->DoClick();
  EXPECT_EQ(w->NbUndo, 1);
  EXPECT_EQ(compter(w->picImage->composed(), QRect(150, 295, 100, 10), qRgb(64, 64, 64)), 0);

  // Mode 2: the editor hangs under the mouse, the validation box under it, above it
  // near the bottom.
  w->optTexteEtLigne[2]->setValue(true);
  w->picImage_MouseDown(1, 0, 450, 100);
  w->picImage_MouseMove(1, 0, 460, 110);
  w->picImage_MouseUp(1, 0, 460, 110);
  // The editor is 85 pixels left of the mouse, (460 − 85, 110) = (375, 110). The validation box
  // sits 28 pixels below that top.
  EXPECT_EQ(w->picEditeur->pos(), QPoint(460 - 85, 110));
  EXPECT_EQ(w->picValidation->pos(), QPoint(460 - 85, 110 + 26 + 2));
  EXPECT_TRUE(w->lngRepereH->Visible());
  // The reference mark starts 30 above the anchor's y of 110.
  EXPECT_EQ(w->lngRepereV->Y1(), 80);
  // A click elsewhere keeps the editor where it was; the anchor moves.
  w->picImage_MouseDown(1, 0, 100, 350);
  w->picImage_MouseUp(1, 0, 100, 350);
  EXPECT_EQ(w->picEditeur->pos(), QPoint(375, 110));
  // Only the validation box follows the new anchor. At y 350 in a 400-high image it goes above, to
  // 350 − 28 = 322, instead of below at 378.
  EXPECT_EQ(w->picValidation->pos(), QPoint(100 - 85, 350 - 28));
  w->txtEdition->clear();
  w->cmdDialogueTexte[0]->DoClick();  // an empty text: one space, a small white box
  EXPECT_EQ(w->NbUndo, 2);
  b = picture(w->ImageTravailAnnot);
  // The empty text's box lands around the anchor (100, 350).
  EXPECT_GT(compter(b, QRect(90, 345, 20, 20), qRgb(255, 255, 255)), 10);
}

// Keys typed into the text editor are drawn as typed, in either locale; the number boxes
// alone turn a typed "." or "," into the locale's decimal separator.
TEST_F(AnnotationCanvasTest, TypedTextsKeepTheirPunctuationNumberBoxesTakeTheLocalesSeparator) {
  const QString texte = QStringLiteral("N. radiosa, fig. 2");
  const struct {
    QLocale locale;
    const char* separateur;
    const char* autre;
  } locales[] = {{QLocale(QLocale::French, QLocale::France), ",", "."}, {QLocale::c(), ".", ","}};
  for (const auto& l : locales) {
    SCOPED_TRACE(l.locale.name().toStdString());
    // The number formatting and the job's separator are both set, so the editor and its number
    // boxes agree on the separator.
    num::setLocale(l.locale);
    job.SeparateurDecimal = QString::fromLatin1(l.separateur);
    // A fresh editor opens for each locale. It is unloaded at the end of the loop body so the next
    // locale starts clean.
    frmAnnotations2* w = ouvrir(uni(600, 400, qRgb(0, 0, 0)));
    w->chkBriderLigne->setValue(0);
    w->picStyle_Click(1);  // dark text on white
    // A line and its text, typed or set, committed; the bitmap, then undone.
    auto dessiner = [&](const QString& t, bool tape) {
      tracer(w, {100, 200}, {300, 200});
      w->txtEdition->clear();
      if (tape)
        QTest::keyClicks(w->txtEdition, t);
      else
        w->txtEdition->setText(t);
      EXPECT_EQ(w->txtEdition->text().toStdString(), t.toStdString());
      w->cmdDialogueTexte[0]->DoClick();
      const QImage b = picture(w->ImageTravailAnnot);
      w->cmdUndo->DoClick();
      return b;
    };
    const QImage tape = dessiner(texte, true);
    EXPECT_TRUE(tape == dessiner(texte, false));
    // Where the marks would have been changed, the drawing differs.
    QString change = texte;
    // In French "N. radiosa, fig. 2" becomes "N, radiosa, fig, 2"; in C it becomes "N. radiosa.
    // fig. 2". If the image differs, the comparison above can see a changed mark.
    change.replace(QString::fromLatin1(l.autre), QString::fromLatin1(l.separateur));
    EXPECT_FALSE(tape == dessiner(change, false));

    // The number boxes, typed into where the keys go (an editable list takes them itself).
    w->chkNumAuto->setValue(1);
    // Each pair holds the widget the keys are sent to and the line edit whose text changes are
    // watched. For the editable combo boxes that is their own line edit.
    const std::pair<QWidget*, QLineEdit*> boites[] = {
        {w->txtCptNumAuto, w->txtCptNumAuto},
        {w->combEpaisseurLigne, w->combEpaisseurLigne->lineEdit()},
        {w->combTaillePointeur, w->combTaillePointeur->lineEdit()},
        {w->combAngleFleche, w->combAngleFleche->lineEdit()},
        {w->txtgrilleL, w->txtgrilleL},
        {w->txtgrilleH, w->txtgrilleH}};
    for (const auto& [cible, edition] : boites) {
      SCOPED_TRACE(cible->objectName().toStdString());
      QStringList vus;
      // Every intermediate text is recorded. Typing "1" then the other mark must pass through "1"
      // plus the separator, never through the other mark.
      const QMetaObject::Connection c =
          QObject::connect(edition, &QLineEdit::textChanged, [&vus](const QString& t) { vus << t; });
      edition->clear();
      QTest::keyClicks(cible, QStringLiteral("1") + QString::fromLatin1(l.autre));
      // The connection is dropped before the next box, so each box's record holds only its own
      // texts.
      QObject::disconnect(c);
      EXPECT_TRUE(vus.contains(QStringLiteral("1") + QString::fromLatin1(l.separateur))) << vus.join('|').toStdString();
      EXPECT_FALSE(vus.contains(QStringLiteral("1") + QString::fromLatin1(l.autre))) << vus.join('|').toStdString();
    }
    w->combAngleFleche->clearEditText();
    // "22", the other mark and "5" must read as "22,5" in French and "22.5" in C. Either way the
    // setting is 22.5, which a float holds exactly, so EXPECT_EQ is sound.
    QTest::keyClicks(w->combAngleFleche, QStringLiteral("22") + QString::fromLatin1(l.autre) + QStringLiteral("5"));
    EXPECT_EQ(w->combAngleFleche->currentText().toStdString(), std::string("22") + l.separateur + "5");
    EXPECT_EQ(w->reglages.AngleFleche, 22.5f);
    ui().clearCalls();
    forms::unload<frmAnnotations2>();
  }
}

// 100 px for 50 µm is 0.5 µm per pixel. The 250-pixel line therefore reads 250 × 0.5 = 125 µm.
TEST_F(AnnotationCanvasTest, DimensionLinesAreLabelledFromTheScale) {
  job.EchellePix = QStringLiteral("100");
  job.EchelleMic = QStringLiteral("50");
  job.MicronsParPixel = 0.5f;
  frmAnnotations2* w = ouvrir(uni(600, 400, qRgb(0, 0, 0)));
  // The dimension option must be available with this scale set before it can be chosen.
  ASSERT_TRUE(w->optTexteEtLigne[3]->isEnabled());
  w->optTexteEtLigne[3]->setValue(true);
  w->CompteurNumAuto = 4;
  tracer(w, {100, 200}, {350, 200});  // 250 px, snapped to 0 degrees
  EXPECT_EQ(w->NbUndo, 1);
  // Dimension lines leave the text counter untouched.
  EXPECT_EQ(w->CompteurNumAuto, 4);
  const QImage b = picture(w->ImageTravailAnnot);
  // The line and its two ticks, white and 2 wide.
  EXPECT_GT(compter(b, QRect(110, 198, 230, 4), qRgb(255, 255, 255)), 400);
  EXPECT_GT(compter(b, QRect(98, 195, 4, 3), qRgb(255, 255, 255)), 2);
  EXPECT_GT(compter(b, QRect(348, 203, 4, 3), qRgb(255, 255, 255)), 2);
  // The label " 125 µm" hangs from the middle, left-aligned, in bold white.
  EXPECT_GT(compter(b, QRect(225, 202, 80, 20), qRgb(255, 255, 255)), 40);
  EXPECT_EQ(compter(b, QRect(140, 205, 80, 20), qRgb(255, 255, 255)), 0);
  // The same label as the kit draws it on the line alone.
  ImageHandle attendu = nullptr;
  QImage ligne = picture(w->PileUndo.initiale());
  ASSERT_TRUE(Convert_PictureToImage(b, attendu));
  ImageHandle seul = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(uni(600, 400, qRgb(0, 0, 0)), seul));
  // The same string, in Arial 12 and white, is drawn by the kit onto a plain black image of the
  // same size for comparison.
  ASSERT_TRUE(Effect_OverlayText(seul, QStringLiteral(" 125 µm"), 200, 225, 200, 225, 3, 1, true, false, false,
                                 QStringLiteral("Arial"), 12, true, false, false, false, -1, 0xFFFFFF, 0));
  const QImage texte = picture(seul);
  // Each white pixel of the kit's text in 225..319 × 202..224 must also be white in the editor's
  // bitmap. Requiring more than 40 makes sure the comparison is not empty.
  int communs = 0, total = 0;
  for (int y = 202; y < 225; ++y)
    for (int x = 225; x < 320; ++x)
      if ((texte.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        ++total;
        if ((b.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++communs;
      }
  EXPECT_GT(total, 40);
  EXPECT_EQ(communs, total);
  IO_DestroyImage(attendu);
  IO_DestroyImage(seul);
  Q_UNUSED(ligne);

  // A scale of "0" is no scale: the line goes alone, with its undo snapshot.
  job.EchellePix = QStringLiteral("0");
  // With a scale of "0" there is no message and no label. The undo that follows must give back
  // exactly the earlier bitmap, which proves a snapshot was taken.
  tracer(w, {100, 300}, {350, 300});
  EXPECT_EQ(w->NbUndo, 2);
  EXPECT_EQ(ui().messageTexts(), QStringList());
  const QImage c = picture(w->ImageTravailAnnot);
  EXPECT_GT(compter(c, QRect(110, 298, 230, 4), qRgb(255, 255, 255)), 400);
  EXPECT_EQ(compter(c, QRect(225, 303, 80, 20), qRgb(255, 255, 255)), 0);
  w->cmdUndo->DoClick();
  EXPECT_EQ(picture(w->ImageTravailAnnot), b);
}

TEST_F(AnnotationCanvasTest, NumbersFollowTheTextsAndComeBackWithTheirUndo) {
  frmAnnotations2* w = ouvrir(uni(400, 300, qRgb(0, 0, 0)));
  w->chkBriderLigne->setValue(0);
  w->optTexteEtLigne[2]->setValue(true);
  w->chkNumAuto->setValue(1);
  // On each press the editor is prefilled with the current counter between spaces. Validating
  // commits it.
  auto texte = [w](float x, float y) {
    w->picImage_MouseDown(1, 0, x, y);
    EXPECT_EQ(w->txtEdition->text(), QStringLiteral(" %1 ").arg(w->CompteurNumAuto));
    w->picImage_MouseUp(1, 0, x, y);
    w->cmdDialogueTexte[0]->DoClick();
  };
  texte(50, 50);
  texte(150, 50);
  // Two numbered texts leave the counter at 3, and its box shows the same.
  EXPECT_EQ(w->CompteurNumAuto, 3);
  EXPECT_EQ(w->txtCptNumAuto->text(), QStringLiteral("3"));
  w->optTexteEtLigne[1]->setValue(true);
  // A line does not count. It only adds an undo step, bringing the count to 3.
  tracer(w, {50, 200}, {250, 200});
  EXPECT_EQ(w->CompteurNumAuto, 3);
  EXPECT_EQ(w->NbUndo, 3);
  w->cmdUndo->DoClick();
  w->optTexteEtLigne[2]->setValue(true);
  w->picImage_MouseDown(1, 0, 100, 150);
  // After the line is undone, the next text is still offered number 3.
  EXPECT_EQ(w->txtEdition->text(), QStringLiteral(" 3 "));
  w->picImage_MouseUp(1, 0, 100, 150);
  // Unticked, texts do not count.
  w->chkNumAuto->setValue(0);
  // With numbering unticked, a validated text leaves the counter at 3.
  w->cmdDialogueTexte[0]->DoClick();
  EXPECT_EQ(w->CompteurNumAuto, 3);
}

TEST_F(AnnotationCanvasTest, TheHundredAndNinetyNinthCommitIsTheLast) {
  frmAnnotations2* w = ouvrir(uni(200, 150, qRgb(0, 0, 0)));
  w->optTexteEtLigne[1]->setValue(true);
  w->chkBriderLigne->setValue(0);
  // i % 70 keeps every trace inside the 150-pixel height, from y 10..79 to 20..89. Each is √(50² +
  // 10²) ≈ 51 px, long enough to commit.
  for (int i = 0; i < 199; ++i) tracer(w, QPointF(10, 10 + i % 70), QPointF(60, 20 + i % 70), 1);
  EXPECT_EQ(w->NbUndo, 199);
  EXPECT_TRUE(ui().messageTexts().isEmpty());
  // The 200th commit is refused with a warning, and nothing is drawn where it would go.
  tracer(w, {10, 120}, {100, 120}, 1);
  EXPECT_EQ(w->NbUndo, 199);
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Attention, maximum de textes (undo) atteint !")});
  EXPECT_EQ(compter(picture(w->ImageTravailAnnot), QRect(10, 119, 91, 3), qRgb(64, 64, 64)), 0);
}

TEST_F(AnnotationCanvasTest, ACollageFromAFileIsCheckedBorderedPlacedAndPasted) {
  frmAnnotations2* w = ouvrir(uni(1000, 760, qRgb(0, 0, 0)));
  // Writes a solid PNG named by its size and returns its path, to be answered to the open dialog.
  auto fichier = [this](int l, int h, QRgb c) {
    ImageHandle x = nullptr;
    Convert_PictureToImage(uni(l, h, c), x);
    const QString p = path(QStringLiteral("vignettes/%1x%2.png").arg(l).arg(h));
    QDir().mkpath(QFileInfo(p).absolutePath());
    IO_SaveImage(x, p, imageformat::PNG, 0, true);
    IO_DestroyImage(x);
    return p;
  };
  // 941 pixels wide is too large for a file picture.
  ui().push(QStringLiteral("path:") + fichier(941, 700, qRgb(200, 0, 0)));
  w->cmdOuvrirImage[0]->DoClick();
  ASSERT_FALSE(ui().calls().empty());
  EXPECT_EQ(ui().calls()[0].kind, QStringLiteral("open"));
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("  Choisir une image ..."));
  EXPECT_EQ(ui().calls().back().title, QStringLiteral(" Erreur collage"));
  EXPECT_EQ(ui().calls().back().text, QStringLiteral("Votre collage est plus grand que l'image de destination !"));
  EXPECT_FALSE(w->CollageEnCours);
  EXPECT_EQ(w->ImageCollage, nullptr);

  // 940 x 700 fits, with a 2-pixel white border of its own.
  w->optEpBord[1]->setValue(true);
  w->optCoulBord[2]->setValue(true);
  ui().clearCalls();
  ui().push(QStringLiteral("path:") + fichier(940, 700, qRgb(200, 0, 0)));
  w->cmdOuvrirImage[0]->DoClick();
  ASSERT_TRUE(w->CollageEnCours);
  EXPECT_EQ(ui().calls().back().title, QStringLiteral(" Infos collage"));
  EXPECT_EQ(ui().calls().back().icon, QStringLiteral("information"));
  EXPECT_EQ(Info_Width(w->ImageCollage), 940);
  EXPECT_EQ(Info_Height(w->ImageCollage), 700);
  const QImage vignette = picture(w->ImageCollage);
  // The border is drawn inside the picture, which keeps its 940 × 700 size. The top 2 rows and the
  // right 2 columns are white; the remaining 936 × 696 are red.
  EXPECT_EQ(compter(vignette, QRect(0, 0, 940, 2), qRgb(255, 255, 255)), 2 * 940);
  EXPECT_EQ(compter(vignette, QRect(938, 0, 2, 700), qRgb(255, 255, 255)), 2 * 700);
  EXPECT_EQ(compter(vignette, QRect(2, 2, 936, 696), qRgb(200, 0, 0)), 936 * 696);
  EXPECT_FALSE(w->picCollage->isHidden());
  EXPECT_EQ(w->picCollage->pos(), QPoint(0, 0));

  // Another source while it is in progress is refused, the clipboard not even read.
  QApplication::clipboard()->setImage(uni(10, 10, qRgb(0, 255, 0)));
  ui().clearCalls();
  w->cmdOuvrirImage[1]->DoClick();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Collage en cours"));
  EXPECT_EQ(ui().calls()[0].text, QStringLiteral("Vous avez déjà un collage en cours ...\r\nVeuillez finaliser celui-ci !"));
  EXPECT_EQ(Info_Width(w->ImageCollage), 940);

  // Taken up and dropped centred on (500, 400), then validated: pasted there, opaque.
  w->picImage_MouseDown(1, 0, 500, 400);
  EXPECT_FALSE(w->CollageFige);
  w->picImage_MouseMove(1, 0, 510, 410);
  w->picImage_MouseUp(1, 0, 510, 410);
  EXPECT_TRUE(w->CollageFige);
  EXPECT_EQ(w->picCollage->pos(), QPoint(40, 60));
  // At the undo limit the validation is refused and the collage stays.
  w->NbUndo = 199;
  ui().clearCalls();
  w->cmdDialogueCollage[0]->DoClick();
  EXPECT_EQ(ui().messageTexts(), QStringList{QStringLiteral("Attention, maximum de textes (undo) atteint !")});
  EXPECT_TRUE(w->CollageEnCours);
  w->NbUndo = 0;
  w->cmdDialogueCollage[0]->DoClick();
  EXPECT_FALSE(w->CollageEnCours);
  EXPECT_TRUE(w->picCollage->isHidden());
  EXPECT_EQ(w->ImageCollage, nullptr);
  EXPECT_EQ(w->NbUndo, 1);
  EXPECT_EQ(w->lblCompteur->text(), QStringLiteral("Undo : 1"));
  const QImage b = picture(w->ImageTravailAnnot);
  EXPECT_EQ(b.size(), QSize(1000, 760));
  // The pasted border runs from (40, 60) to (40 + 939, 60 + 699) = (979, 759). The red starts at
  // (42, 62) and ends at (977, 757). (39, 60) is outside it and stays black.
  EXPECT_EQ(b.pixel(40, 60) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(b.pixel(42, 62) & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(b.pixel(977, 757) & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(b.pixel(979, 759) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(b.pixel(39, 60) & 0xFFFFFF, 0u);
}

TEST_F(AnnotationCanvasTest, AClipboardCollageMayFillTheImageAndIsClippedAtItsEdges) {
  frmAnnotations2* w = ouvrir(uni(1000, 760, qRgb(0, 0, 0)));
  // Empty clipboard.
  QApplication::clipboard()->clear();
  w->cmdOuvrirImage[1]->DoClick();
  EXPECT_EQ(ui().calls().back().title, QStringLiteral("Presse-papier"));
  EXPECT_EQ(ui().calls().back().text, QStringLiteral("Votre presse papier semble vide\r\nou ne contient pas d'image ..."));
  EXPECT_FALSE(w->CollageEnCours);

  // Unlike a file, a clipboard picture as large as the image itself is accepted.
  QApplication::clipboard()->setImage(uni(1000, 760, qRgb(0, 0, 200)));
  w->optBordVignette[1]->setValue(true);  // no border, whatever the other options say
  w->cmdOuvrirImage[1]->DoClick();
  ASSERT_TRUE(w->CollageEnCours);
  EXPECT_EQ(compter(picture(w->ImageCollage), QRect(0, 0, 1000, 760), qRgb(0, 0, 200)), 1000 * 760);

  // Cancelling leaves the bitmap and the count as they were.
  const QImage avant = picture(w->ImageTravailAnnot);
  w->cmdDialogueCollage[1]->DoClick();
  EXPECT_FALSE(w->CollageEnCours);
  EXPECT_EQ(picture(w->ImageTravailAnnot), avant);
  EXPECT_EQ(w->NbUndo, 0);

  // Dragged partly outside: what lies outside is cut off, the bitmap keeps its size.
  QApplication::clipboard()->setImage(uni(200, 100, qRgb(0, 0, 200)));
  w->cmdOuvrirImage[1]->DoClick();
  // The 200 × 100 picture is dropped centred on (950, 740), with its top left at (850, 690).
  w->picImage_MouseDown(1, 0, 950, 740);
  w->picImage_MouseUp(1, 0, 950, 740);
  // A click on the picture leaves only its outline following the mouse.
  w->picCollage_Click();
  EXPECT_TRUE(w->picCollage->isHidden());
  EXPECT_TRUE(w->shpCollage->Visible());
  w->picImage_MouseMove(0, 0, 960, 745);
  EXPECT_EQ(w->shpCollage->Left(), 860);
  // The second drop puts the top left at (860, 695). Only 1000 − 860 = 140 columns and 760 − 695 =
  // 65 rows fall inside the image.
  w->picImage_MouseDown(1, 0, 960, 745);
  w->picImage_MouseUp(1, 0, 960, 745);
  w->cmdDialogueCollage[0]->DoClick();
  const QImage b = picture(w->ImageTravailAnnot);
  EXPECT_EQ(b.size(), QSize(1000, 760));
  EXPECT_EQ(compter(b, QRect(860, 695, 140, 65), qRgb(0, 0, 200)), 140 * 65);
  EXPECT_EQ(b.pixel(859, 700) & 0xFFFFFF, 0u);
  // Undo restores the bitmap as it was before the paste.
  w->cmdUndo->DoClick();
  EXPECT_EQ(picture(w->ImageTravailAnnot), avant);
}

TEST_F(AnnotationCanvasTest, TheGridShowsOnTheDrawingLayerOnly) {
  frmAnnotations2* w = ouvrir(uni(1024, 768, qRgb(255, 255, 255)));
  // The grid step is 100 both ways. Lines lie at y 0..700 and x 0..1000. A row between them, such
  // as y 50, crosses only the 11 vertical lines.
  w->cmdGrille[0]->DoClick();
  const QImage vue = w->picImage->composed();
  for (int y = 0; y <= 700; y += 100) EXPECT_EQ(compter(vue, QRect(0, y, 1024, 1), qRgb(64, 64, 64)), 1024) << y;
  for (int x = 0; x <= 1000; x += 100) EXPECT_EQ(compter(vue, QRect(x, 0, 1, 768), qRgb(64, 64, 64)), 768) << x;
  EXPECT_EQ(compter(vue, QRect(0, 50, 1024, 1), qRgb(64, 64, 64)), 11);
  EXPECT_EQ(w->lblInfoGrille->text(), QStringLiteral("Ligne : 7 - Colonne : 10"));
  EXPECT_EQ(w->lblEquivMicrons->text(), QStringLiteral("pas d'échelle"));
  EXPECT_EQ(w->picImage->DrawWidth(), 2);
  // The grid is absent from the bitmap, so it can never be committed.
  EXPECT_EQ(compter(picture(w->ImageTravailAnnot), QRect(0, 0, 1024, 768), qRgb(64, 64, 64)), 0);

  job.EchellePix = QStringLiteral("150");
  job.EchelleMic = QStringLiteral("100");
  // The stored colour 0xFF0000 is drawn as qRgb(0, 0, 255), so these values keep blue in the high
  // byte.
  w->picColorGrille[3]->Click();
  EXPECT_EQ(w->CouleurGrille, 0xFF0000);
  EXPECT_EQ(w->shpColorEnCours->BackColor(), 0xFF0000);
  // The width box is held to 1..300: "0" becomes 1 and "500" becomes 300. The spin box follows,
  // while text that is not a number leaves the height at 100.
  w->txtgrilleL->setText(QStringLiteral("0"));
  EXPECT_EQ(w->txtgrilleL->text(), QStringLiteral("1"));
  w->txtgrilleL->setText(QStringLiteral("500"));
  EXPECT_EQ(w->txtgrilleL->text(), QStringLiteral("300"));
  EXPECT_EQ(w->UpDownL->value(), 300);
  w->txtgrilleH->setText(QStringLiteral("abc"));
  EXPECT_EQ(w->UpDownH->value(), 100);
  w->txtgrilleL->setText(QStringLiteral("100"));
  EXPECT_EQ(w->UpDownL->value(), 100);
  w->cmdGrille[0]->DoClick();
  // 100 px at 100 µm per 150 px is 66.7 µm, shown rounded as 67.
  EXPECT_EQ(w->lblEquivMicrons->text(), QStringLiteral("67 x 67"));
  EXPECT_EQ(compter(w->picImage->composed(), QRect(0, 100, 1024, 1), qRgb(0, 0, 255)), 1024);
  // "Effacer" and a new trace take it away.
  w->cmdGrille[1]->DoClick();
  EXPECT_EQ(w->picImage->composed(), picture(w->ImageTravailAnnot));
  w->cmdGrille[0]->DoClick();
  // Starting a new trace removes the shown grid.
  w->picImage_MouseDown(1, 0, 10, 10);
  w->picImage_MouseMove(1, 0, 20, 12);
  EXPECT_EQ(compter(w->picImage->composed(), QRect(0, 700, 1024, 1), qRgb(0, 0, 255)), 0);
}

TEST_F(AnnotationCanvasTest, TheCrossHairHasItsKindsAndColoursAndLeavesOverTheEditor) {
  frmAnnotations2* w = ouvrir(uni(400, 300, qRgb(0, 0, 0)));
  EXPECT_EQ(w->TailleCroix, 60);
  EXPECT_EQ(w->CouleurCroix, 255);
  w->picImage_MouseMove(0, 0, 100, 100);
  // The default size of 60 spans 30 on each side of the mouse: 100 − 30 = 70 to 100 + 30 = 130.
  EXPECT_EQ(w->linCrossH->X1(), 70);
  EXPECT_EQ(w->linCrossH->X2(), 130);
  EXPECT_EQ(w->linCrossV->Y1(), 70);
  w->picPointeur[4]->Click();
  w->picCouleur[2]->Click();
  EXPECT_EQ(w->TailleCroix, 1500);
  EXPECT_EQ(w->linCrossH->BorderWidth(), 2);
  EXPECT_EQ(w->linCrossH->BorderColor(), 0xFF0000);
  w->picImage_MouseMove(0, 0, 100, 100);
  // A size of 1500 spans 750 each side: 100 − 750 = −650 to 850.
  EXPECT_EQ(w->linCrossH->X1(), -650);
  EXPECT_EQ(w->linCrossH->X2(), 850);
  w->picPointeur[0]->Click();
  w->picImage_MouseMove(0, 0, 100, 100);
  // The first pointer kind gives a zero-length line.
  EXPECT_EQ(w->linCrossH->X1(), w->linCrossH->X2());
  // Over the text editor the cross-hair goes; the next move over the canvas brings it back.
  QEvent entree(QEvent::Enter);
  QApplication::sendEvent(w->txtEdition, &entree);
  EXPECT_FALSE(w->linCrossH->Visible());
  EXPECT_FALSE(w->linCrossV->Visible());
  w->picImage_MouseMove(0, 0, 100, 100);
  EXPECT_TRUE(w->linCrossH->Visible());
  // The cross-hair is never part of what is committed.
  EXPECT_EQ(w->picImage->composed(), picture(w->ImageTravailAnnot));
}

TEST_F(AnnotationCanvasTest, TheStepButtonOpensTheEditorToUsers) {
  jobimages::put(principal(), uni(400, 300, qRgb(10, 10, 10)), 3);
  // The escutcheon window is loaded beforehand so the test can check that opening the editor
  // unloads it.
  frmAjouterEscutelle::instance();
  EXPECT_TRUE(principal()->Toolbar1->buttonEnabled(QStringLiteral("anotations")));
  principal()->Toolbar1_ButtonClick(QStringLiteral("anotations"));
  EXPECT_FALSE(forms::isLoaded<frmAjouterEscutelle>());
  ASSERT_TRUE(forms::isLoaded<frmAnnotations2>());
  EXPECT_TRUE(frmAnnotations2::instance()->isVisible());
  EXPECT_FALSE(principal()->isVisible());
  // A new image closes it.
  job.EtapeTravail = 1;
  AfficherEtape();
  EXPECT_FALSE(forms::isLoaded<frmAnnotations2>());
  EXPECT_FALSE(principal()->Toolbar1->buttonEnabled(QStringLiteral("anotations")));
}

namespace {
// The step toolbar's resize with the method dialog: Lanczos, then keep it.
void redimensionner(frmFichierPhoto* f) {
  f->Toolbar1_ButtonClick(QStringLiteral("RedimAuto"));
  ASSERT_TRUE(forms::isLoaded<frmChooseRessampl>());
  // Apply runs the resize, and Keep accepts it, which takes the job to step 2.
  frmChooseRessampl::instance()->cmdAppliquer->DoClick();
  frmChooseRessampl::instance()->cmdConsever->DoClick();
}
}  // namespace

TEST_F(AnnotationCanvasTest, TheWholeRoadToASavedAnnotatedImage) {
  // The default objectives are written first because the escutcheon window's objective list reads
  // them.
  objectives::writeDefault();
  job.IndexFormatSortie = 2;  // 800 x 600
  G_FormatSortie();
  ImageHandle h = nullptr;
  // The 1600 × 1200 photo is larger than the output format, so the resize has work to do.
  ASSERT_TRUE(Convert_PictureToImage(uni(1600, 1200, qRgb(30, 60, 90)), h));
  const QString source = path("photos/frustule.jpg");
  QDir().mkpath(QFileInfo(source).absolutePath());
  ASSERT_TRUE(IO_SaveImage(h, source, imageformat::JPEG, 90, true));
  IO_DestroyImage(h);

  frmFichierPhoto* f = principal();
  ASSERT_TRUE(f->ChargerImage(source));
  f->ControleImage();
  redimensionner(f);
  ASSERT_EQ(job.EtapeTravail, 2);
  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
  c->txtCommentaire->setText(QStringLiteral("Frustule"));
  // Calibration of 250 px for 10 µm gives the job a scale. That scale is what makes the dimension
  // option available in the editor.
  c->cmdEtalonner->DoClick();
  c->txtPix->setText(QStringLiteral("250"));
  c->txtMic->setText(QStringLiteral("10"));
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("20"));
  c->cmdDessiner->DoClick();
  c->cmdSuite->DoClick();
  ASSERT_EQ(job.EtapeTravail, 3) << ui().messageTexts().join("|").toStdString();
  ASSERT_GT(job.MicronsParPixel, 0);

  f->Toolbar1_ButtonClick(QStringLiteral("anotations"));
  frmAnnotations2* w = frmAnnotations2::instance();
  ASSERT_TRUE(w->isVisible());
  EXPECT_TRUE(w->optTexteEtLigne[3]->isEnabled());
  // A thick white line and a text alone in a white box.
  w->optTexteEtLigne[1]->setValue(true);
  w->chkBriderLigne->setValue(0);
  w->combEpaisseurLigne->setEditText(QStringLiteral("6"));
  w->picColorNB3[2]->Click();
  // Both ends are inside the resized 800 × 600 image.
  tracer(w, {100, 100}, {500, 100});
  w->optTexteEtLigne[2]->setValue(true);
  w->picStyle_Click(1);
  w->picImage_MouseDown(1, 0, 300, 300);
  w->picImage_MouseUp(1, 0, 300, 300);
  w->txtEdition->setText(QStringLiteral("Frustule en vue connective"));
  w->cmdDialogueTexte[0]->DoClick();
  ASSERT_EQ(w->NbUndo, 2);
  // "Yes" answers the question asked when leaving, which commits the annotations and moves the job
  // to step 6.
  ui().push(QStringLiteral("Yes"));
  w->cmdValiderSortir->DoClick();
  ASSERT_EQ(job.EtapeTravail, 6);
  ASSERT_TRUE(job.Annotations);

  // Saved through the save window, then opened again: the annotations are in it.
  f->Toolbar1_ButtonClick(QStringLiteral("Sauver"));
  frmEnregistrer* e = frmEnregistrer::instance();
  // The image is prepared and then confirmed with the answered path. Saving takes the job to step
  // 4.
  e->cmdPreparer->DoClick();
  const QString fichier = QDir(testenv::home()).filePath(QStringLiteral("frustule-annotee.jpg"));
  ui().push(QStringLiteral("path:") + fichier);
  e->cmdConfirmer->DoClick();
  ASSERT_EQ(job.EtapeTravail, 4);
  ASSERT_TRUE(QFileInfo::exists(fichier));
  ASSERT_TRUE(f->ChargerImage(fichier));
  const QImage relue = picture(job.ImageTravail);
  // The mean qGray over a rectangle, summed in a long.
  auto moyenne = [&](const QRect& r) {
    long s = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) s += qGray(relue.pixel(x, y));
    return s / (r.width() * r.height());
  };
  EXPECT_GT(moyenne(QRect(150, 99, 300, 2)), 220);  // the line
  // qGray of the photo's (30, 60, 90) is (30·11 + 60·16 + 90·5)/32 = 54, well under 90 even after
  // JPEG.
  EXPECT_LT(moyenne(QRect(150, 140, 300, 4)), 90);  // the photo under it
  // The text's white box, with dark letters in it, where the photo was dark.
  int clairs = 0;
  // The band 260..339 × 301..308 lies just under the anchor (300, 300). More than a sixth of its
  // 640 pixels must be light, and the photo alone has none.
  const QRect boite(300 - 40, 300 + 1, 80, 8);
  for (int y = boite.top(); y <= boite.bottom(); ++y)
    for (int x = boite.left(); x <= boite.right(); ++x) clairs += qGray(relue.pixel(x, y)) > 200;
  EXPECT_GT(clairs, boite.width() * boite.height() / 6);  // none in the photo alone
}

namespace {
// A bright-field view of a diatom frustule and a few smaller cells, drawn.
QImage frustules(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  // A radial light-to-dark background.
  QRadialGradient fond(QPointF(w * 0.5, h * 0.45), w * 0.75);
  fond.setColorAt(0, QColor(232, 230, 214));
  fond.setColorAt(1, QColor(168, 160, 130));
  p.fillRect(im.rect(), fond);
  struct Cellule {
    double x, y, l, e, angle;
  };
  // x and y are fractions of the width and height. Length and thickness are both fractions of the
  // width, and the angle is in degrees.
  const Cellule cellules[] = {{0.45, 0.45, 0.55, 0.12, -8}, {0.80, 0.22, 0.18, 0.05, 40}, {0.18, 0.80, 0.20, 0.05, 75}};
  for (const Cellule& c : cellules) {
    p.save();
    p.translate(c.x * w, c.y * h);
    p.rotate(c.angle);
    const double lw = c.l * w, lh = c.e * w;
    p.setPen(QPen(QColor(90, 75, 40), 2));
    p.setBrush(QColor(200, 184, 120));
    p.drawEllipse(QPointF(0, 0), lw / 2, lh / 2);
    p.setPen(QPen(QColor(130, 110, 60), 1));
    // Striae run every 1/45 of the length, stopping half a thickness from each end, in two rows
    // that leave a gap about the central line.
    for (double x = -lw / 2 + lh / 2; x < lw / 2 - lh / 2; x += lw / 45) {
      p.drawLine(QPointF(x, -lh / 2.3), QPointF(x, -lh / 9));
      p.drawLine(QPointF(x, lh / 9), QPointF(x, lh / 2.3));
    }
    p.setPen(QPen(QColor(80, 60, 25), 2));
    p.drawLine(QPointF(-lw / 2.3, 0), QPointF(lw / 2.3, 0));
    p.restore();
  }
  return im;
}

// Keeps processing events for the given time so pending paints and timers run before a grab.
void attendre(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents();
}
}  // namespace

// Pictures of an annotated photo for people to look at, written into the folder named by
// OSTRAVEL_SHOTS (run under a real X server for real fonts).
TEST_F(AnnotationCanvasTest, PicturesForPeopleToLookAt) {
  const QString dossier = qEnvironmentVariable("OSTRAVEL_SHOTS");
  // Only runs when a folder is named, so ordinary runs skip it.
  if (dossier.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS names no folder for the pictures";
  objectives::writeDefault();
  job.IndexFormatSortie = 3;  // 1024 x 768
  G_FormatSortie();
  ImageHandle h = nullptr;
  ASSERT_TRUE(Convert_PictureToImage(frustules(3000, 2000), h));
  const QString source = path("photos/pinnularia.jpg");
  QDir().mkpath(QFileInfo(source).absolutePath());
  ASSERT_TRUE(IO_SaveImage(h, source, imageformat::JPEG, 92, true));
  IO_DestroyImage(h);

  frmFichierPhoto* f = principal();
  f->Timer1_Timer();  // the welcome picture goes
  ASSERT_TRUE(f->ChargerImage(source));
  redimensionner(f);
  f->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
  c->txtCommentaire->setText(QStringLiteral("Pinnularia viridis"));
  c->txtNomAuteur->setText(QStringLiteral("Jean Martin"));
  c->cmdEtalonner->DoClick();
  c->txtPix->setText(QStringLiteral("250"));
  c->txtMic->setText(QStringLiteral("10"));
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("50"));
  c->cmdDessiner->DoClick();
  c->cmdSuite->DoClick();
  ASSERT_EQ(job.EtapeTravail, 3);

  f->Toolbar1_ButtonClick(QStringLiteral("anotations"));
  frmAnnotations2* w = frmAnnotations2::instance();
  // An arrow from the raphe with its text, a dimension line along the frustule, a
  // numbered text alone in a white box, and the grid shown.
  w->picStyle_Click(1);
  w->picColorNB3[0]->Click();
  // A line from the raphe, in six moves, waiting for its text.
  tracer(w, {520, 345}, {700, 520}, 6);
  w->txtEdition->setText(QStringLiteral("raphé"));
  w->cmdDialogueTexte[0]->DoClick();
  w->optTexteEtLigne[3]->setValue(true);
  w->optCouleurCotes[1]->setValue(true);
  // A dimension line in the chosen colour along the frustule, labelled from the calibrated scale.
  tracer(w, {185, 375}, {745, 300}, 6);
  w->optTexteEtLigne[2]->setValue(true);
  w->chkNumAuto->setValue(1);
  // Two numbered texts alone, with numbering ticked so each is prefilled with the counter.
  w->picImage_MouseDown(1, 0, 818, 250);
  w->picImage_MouseUp(1, 0, 818, 250);
  w->cmdDialogueTexte[0]->DoClick();
  w->picImage_MouseDown(1, 0, 190, 470);
  w->picImage_MouseUp(1, 0, 190, 470);
  w->cmdDialogueTexte[0]->DoClick();
  w->picColorGrille[1]->Click();
  w->cmdGrille[0]->DoClick();
  // A move brings the cross-hair into the shot.
  w->picImage_MouseMove(0, 0, 610, 600);
  attendre(300);
  EXPECT_TRUE(w->grab().save(QDir(dossier).filePath(QStringLiteral("annotations-annotated.png"))));

  // The grid is cleared before leaving.
  w->cmdGrille[1]->DoClick();
  ui().push(QStringLiteral("Yes"));
  w->cmdValiderSortir->DoClick();
  ASSERT_EQ(job.EtapeTravail, 6);
  attendre(300);
  // The main window is grabbed after validation to show the committed annotations.
  EXPECT_TRUE(f->grab().save(QDir(dossier).filePath(QStringLiteral("annotations-validated.png"))));
}
