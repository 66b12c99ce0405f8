// The filters window, its kept-results strip, the colour picker's filters side and the
// main window's filter commands, driven through their controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>

#include "core/JobState.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "escutelle/windows/frmPipette.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Slider.h"
#include "retouch/windows/frmFiltres.h"
#include "retouch/windows/frmFiltresVignette.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Tests the filters window and its kept-results strip through their own controls. Sliders are
// dragged with synthetic mouse events placed from the style's geometry, keys and clicks go
// straight to widgets, and answers to questions are queued in ui() beforehand. Most tests put a
// picture in the job at step 2 and open frmFiltres from the menu, which makes a work copy,
// job.ImageFiltreTravail, of job.ImageFormatee. Effects change only that copy until Appliquer
// hands it to the job with an undo copy. Pixels are read through the image kit and compared with
// the same effect run on a fresh copy. The fixture first resets the static frmFiltres::memoire(),
// whose brightness and contrast pairs outlive the window.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// A solid image of one colour, so that any pixel shows what an effect did to all of them.
QImage uni(int w, int h, QRgb c) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(c);
  return im;
}

// Converts to RGB32 so that images compare equal whatever format the kit hands back.
QImage picture(ImageHandle h) {
  QImage p;
  Convert_ImageToPicture(h, p);
  return p.convertToFormat(QImage::Format_RGB32);
}

// The OleColor holds red in its low byte, then green, then blue; (3, 3) is the default point,
// inside every test image.
QRgb at(ImageHandle h, int x = 3, int y = 3) {
  OleColor c = 0;
  Color_GetPixel(h, x, y, c);
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The event goes straight to the widget with its global position mapped from `p`, so no window
// manager or real pointer is involved.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Builds the option from the slider's current state so that the style reports the same groove and
// handle rectangles it uses for painting.
QStyleOptionSlider optionOf(Slider* s) {
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.orientation = Qt::Horizontal;
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.sliderPosition = s->sliderPosition();
  opt.sliderValue = s->value();
  opt.tickPosition = s->tickPosition();
  opt.subControls = QStyle::SC_All;
  return opt;
}

// The user drags the thumb to `value` and lets go.
void drag(Slider* s, int value) {
  // The option is built from the slider's current position, so the handle rectangle below is where
  // the thumb stands now.
  const QStyleOptionSlider opt = optionOf(s);
  const QRect groove = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, s);
  const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
  // Span is the length over which the handle's left edge can travel: the groove width less one
  // handle width.
  const int span = groove.right() - handle.width() + 1 - groove.x();
  const QPoint from = handle.center();
  // sliderPositionFromValue maps the value to a pixel offset along that span; the move is the
  // difference between that left edge and the handle's current one.
  const int left = groove.x() + QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), value, span);
  const QPoint to = from + QPoint(left - handle.x(), 0);
  mouse(s, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(s, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  // The value is checked before the release because these sliders spring back to rest when let go;
  // a failed ASSERT returns only from this helper.
  ASSERT_EQ(s->Value(), value) << "the drag did not reach its value";
  mouse(s, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void key(QWidget* w, int k) {
  // Only a key press is sent, with no release.
  QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void clickPicture(QWidget* w, QPoint p) {
  // A move comes before the press so that widgets tracking the pointer know the position before
  // the click.
  mouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
  mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

}  // namespace

class FiltersWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The pairs in memoire() outlive the window, so each test starts them from a fresh Memoire.
    frmFiltres::memoire() = frmFiltres::Memoire{};
    principal()->Show();
  }
  // The photo resized, at step 2, and the filters window opened from the menu.
  frmFiltres* ouvrir(const QImage& img) {
    // The picture enters the job at step 2, where the menu entry opens the window; the call log is
    // cleared so tests see only their own messages.
    jobimages::put(principal(), img, 2);
    ui().clearCalls();
    principal()->mnuFiltres2->trigger();
    EXPECT_TRUE(forms::isLoaded<frmFiltres>());
    return frmFiltres::instance();
  }
  QStringList messages() { return ui().messageTexts(); }
};

TEST_F(FiltersWindowTest, OpensOnACopyOfTheFormattedPhotoWithEverySettingAtStart) {
  frmFiltres* w = ouvrir(jobimages::picture(320, 240));
  EXPECT_EQ(w->windowTitle(), "  Filtres");
  EXPECT_TRUE(w->isVisible());
  ASSERT_NE(job.ImageFiltreTravail, nullptr);
  // The work copy is a separate handle with the same pixels as the formatted image, which the main
  // window also shows.
  EXPECT_NE(job.ImageFiltreTravail, job.ImageFormatee);
  EXPECT_EQ(picture(job.ImageFiltreTravail), picture(job.ImageFormatee));
  EXPECT_EQ(principal()->imaOrigine->picture().convertToFormat(QImage::Format_RGB32), picture(job.ImageFormatee));

  EXPECT_EQ(w->SSTab1->currentIndex(), 0);
  EXPECT_EQ(w->SSTab1->tabText(1), "Lumières");
  EXPECT_EQ(w->txtValLum->text(), "0");
  EXPECT_EQ(w->txtValCont->text(), "0");
  EXPECT_EQ(w->txtGama->text(), "0");
  // The gamma slider runs from 1 to 9 and rests at 5, its middle.
  EXPECT_EQ(w->sldGama->Value(), 5);
  EXPECT_EQ(w->sldGama->Min(), 1);
  EXPECT_EQ(w->sldGama->Max(), 9);
  EXPECT_EQ(w->sldLuminosite->Value(), 0);
  QStringList refs;
  for (int i = 0; i < w->comboRefGris->count(); ++i) refs << w->comboRefGris->itemText(i);
  EXPECT_EQ(refs.join(' '), "160 170 180 190 210 220 230 240 250");
  // 210 is the default grey reference, and the swatch is filled with that grey.
  EXPECT_EQ(w->comboRefGris->currentText(), "210");
  EXPECT_EQ(w->shpRefGris->FillColor(), Color_OLE(210, 210, 210));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w->txtRGB[i]->text(), "0");
    EXPECT_EQ(w->lblRGB[i]->text(), "000");
  }
  EXPECT_TRUE(w->picPipette->isHidden());
  EXPECT_TRUE(w->lblInfoPipette->isHidden());
  EXPECT_EQ(w->lblInfoPipette->y(), w->picPipette->y());
  EXPECT_TRUE(w->optBasRelief[0]->value());
  EXPECT_TRUE(w->optSharpen[0]->value());
  EXPECT_TRUE(w->optBlur[0]->value());
  EXPECT_EQ(w->chkGrisBasRelief->value(), 1);
  EXPECT_EQ(w->chkNivBasRelief->value(), 0);
  EXPECT_TRUE(w->cmdAppliquerListe->isHidden());
  // At the top right of the screen, with the kept-results strip beside it.
  EXPECT_EQ(w->frameGeometry().right() + 1, 1280);
  EXPECT_EQ(w->y(), 0);
  ASSERT_TRUE(forms::isLoaded<frmFiltresVignette>());
  frmFiltresVignette* v = frmFiltresVignette::instance();
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->windowTitle(), "  Mémorisé");
  EXPECT_TRUE(v->imgOriginale->hasPicture());
  // The strip's original is taken from the formatted image.
  EXPECT_EQ(picture(v->kept().original()), picture(job.ImageFormatee));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FiltersWindowTest, SlidersApplyOnReleaseAddUpAndSpringBack) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  w->SSTab1->setCurrentIndex(1);
  QCoreApplication::processEvents();

  drag(w->sldLuminosite, -20);
  EXPECT_EQ(w->txtValLum->text(), "-20");
  // Each release applies the slider's value, adds it to the total shown in the box and springs the
  // thumb back to 0.
  EXPECT_EQ(w->sldLuminosite->Value(), 0);
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(80, 80, 80));
  EXPECT_EQ(principal()->imaOrigine->picture().pixel(3, 3), qRgb(80, 80, 80));
  drag(w->sldLuminosite, -20);
  EXPECT_EQ(w->txtValLum->text(), "-40");
  // Worked number: -20 turned 100 into 80 and the second -20 turns 80 into 64, not 60, so each
  // step acts on the work copy as it stands.
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(64, 64, 64));

  // A release at rest processes the image with 0: nothing moves.
  drag(w->sldContrast, 0);
  // A release at rest adds nothing and changes no pixel.
  EXPECT_EQ(w->txtValCont->text(), "0");
  drag(w->sldContrast, 12);
  EXPECT_EQ(w->txtValCont->text(), "12");
  EXPECT_EQ(w->sldContrast->Value(), 0);

  // Keys move the thumb and it goes straight back; nothing is applied.
  const QRgb before = at(job.ImageFiltreTravail);
  for (Slider* s : {w->sldLuminosite, w->sldContrast, w->sldGama}) {
    key(s, Qt::Key_Right);
    key(s, Qt::Key_Left);
    key(s, Qt::Key_Left);
  }
  EXPECT_EQ(w->sldLuminosite->Value(), 0);
  EXPECT_EQ(w->sldGama->Value(), 5);
  // Key presses move the thumb only for a moment; no effect is applied and the totals keep their
  // values.
  EXPECT_EQ(at(job.ImageFiltreTravail), before);
  EXPECT_EQ(w->txtValLum->text(), "-40");

  // Gamma: position 1 is 0.6 and -4; position 9 twice is +8 from there.
  drag(w->sldGama, 1);
  // Position 1 is 1 − 5 = −4 from the resting 5.
  EXPECT_EQ(w->txtGama->text(), "-4");
  EXPECT_EQ(w->sldGama->Value(), 5);
  EXPECT_LT(qRed(at(job.ImageFiltreTravail)), qRed(before));
  drag(w->sldGama, 9);
  drag(w->sldGama, 9);
  // Worked number: −4 + 4 + 4 = 4, each release at 9 adding 9 − 5.
  EXPECT_EQ(w->txtGama->text(), "4");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FiltersWindowTest, AFailingPickIsReportedAndLeavesItsTotal) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  w->SSTab1->setCurrentIndex(1);
  QCoreApplication::processEvents();
  // The work copy is destroyed under the window so that every effect call fails.
  IO_DestroyImage(job.ImageFiltreTravail);  // the work copy is gone
  drag(w->sldLuminosite, 10);
  drag(w->sldGama, 7);
  EXPECT_EQ(w->txtValLum->text(), "0");
  // A failed effect adds nothing to its total.
  EXPECT_EQ(w->txtGama->text(), "0");
  w->cmdNivGris->DoClick();
  w->cmdSharpen->DoClick();
  const QStringList m = messages();
  // Each failing call reports its own kit function by name, in click order.
  ASSERT_EQ(m.size(), 4);
  EXPECT_EQ(m[0], "Error - Effect_Brightness: no image (the handle is 0)");
  EXPECT_EQ(m[1], "Error - Effect_Gamma: no image (the handle is 0)");
  EXPECT_EQ(m[2], "Error - Effect_Grayscale: no image (the handle is 0)");
  EXPECT_EQ(m[3], "Error - Effect_Sharpen: no image (the handle is 0)");
}

TEST_F(FiltersWindowTest, EffectButtonsPassTheirOptions) {
  const QImage photo = jobimages::picture(64, 48, 60);
  frmFiltres* w = ouvrir(photo);
  struct Case {
    const char* what;
    std::function<void(frmFiltres*)> choose;
    CommandButton* frmFiltres::*button;
    // Each case sets the options, names the button, and gives the kit call that must produce the
    // same image from a copy of the formatted one.
    std::function<bool(ImageHandle&)> expected;
  };
  const std::vector<Case> cases = {
      {"grey", [](frmFiltres*) {}, &frmFiltres::cmdNivGris, [](ImageHandle& h) { return Effect_Grayscale(h); }},
      {"invert", [](frmFiltres*) {}, &frmFiltres::cmdInversion, [](ImageHandle& h) { return Effect_Invert(h); }},
      {"sharpen normal", [](frmFiltres* f) { f->optSharpen[0]->setValue(true); }, &frmFiltres::cmdSharpen,
       [](ImageHandle& h) { return Effect_Sharpen(h, false); }},
      {"sharpen plus", [](frmFiltres* f) { f->optSharpen[1]->setValue(true); }, &frmFiltres::cmdSharpen,
       [](ImageHandle& h) { return Effect_Sharpen(h, true); }},
      {"blur plus", [](frmFiltres* f) { f->optBlur[1]->setValue(true); }, &frmFiltres::cmdBlur,
       [](ImageHandle& h) { return Effect_Blur(h, true); }},
      {"relief right, grey", [](frmFiltres* f) { f->optBasRelief[1]->setValue(true); }, &frmFiltres::cmdEmbos,
       [](ImageHandle& h) { return Effect_Etch(h, false, true); }},
      {"relief left, strong, colour",
       [](frmFiltres* f) {
         f->optBasRelief[0]->setValue(true);
         f->chkNivBasRelief->setValue(1);
         f->chkGrisBasRelief->setValue(0);
       },
       &frmFiltres::cmdEmbos, [](ImageHandle& h) { return Effect_Emboss(h, true, false); }},
      {"relief, greyed boxes count as unticked",
       [](frmFiltres* f) {
         // The value 2, a greyed box, counts as unticked for both boxes.
         f->chkNivBasRelief->setValue(2);
         f->chkGrisBasRelief->setValue(2);
       },
       &frmFiltres::cmdEmbos, [](ImageHandle& h) { return Effect_Emboss(h, false, false); }},
  };
  for (const Case& c : cases) {
    // Reset starts each case from the formatted image, so the cases do not build on each other.
    w->cmdReinit->DoClick();
    c.choose(w);
    ImageHandle expected = nullptr;
    ASSERT_TRUE(IO_Copy(job.ImageFormatee, expected));
    ASSERT_TRUE(c.expected(expected));
    (w->*c.button)->click();
    EXPECT_EQ(picture(job.ImageFiltreTravail), picture(expected)) << c.what;
    EXPECT_EQ(principal()->imaOrigine->picture().convertToFormat(QImage::Format_RGB32), picture(expected)) << c.what;
    IO_DestroyImage(expected);
  }
  // The one-shot effects leave the totals alone.
  EXPECT_EQ(w->txtValLum->text(), "0");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FiltersWindowTest, ResetPutsEverythingBackButKeepsKeptResultsAndPairs) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  w->SSTab1->setCurrentIndex(1);
  QCoreApplication::processEvents();
  drag(w->sldLuminosite, 10);
  drag(w->sldContrast, -5);
  w->cmdAjouterListe->click();
  w->cmdMemoriserResult->click();
  w->optSharpen[1]->setValue(true);
  w->comboRefGris->setCurrentIndex(0);
  w->txtRGB[1]->setText("7");
  w->cmdReinit->click();
  // Reset restores the formatted image in the work copy and on the main window, and puts the
  // controls back to their starting values.
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(100, 100, 100));
  EXPECT_EQ(principal()->imaOrigine->picture().pixel(3, 3), qRgb(100, 100, 100));
  EXPECT_EQ(w->txtValLum->text(), "0");
  EXPECT_EQ(w->txtValCont->text(), "0");
  EXPECT_TRUE(w->optSharpen[0]->value());
  EXPECT_EQ(w->comboRefGris->currentText(), "210");
  EXPECT_EQ(w->txtRGB[1]->text(), "0");
  EXPECT_EQ(w->comboLumCont->count(), 1);
  // The saved pair and the strip's first kept result survive the reset.
  EXPECT_NE(frmFiltresVignette::instance()->kept().row(0), nullptr);
}

TEST_F(FiltersWindowTest, ApplyMakesTheWorkCopyTheJobsImageWithAnUndoCopy) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  // The handle the job held before Appliquer, kept to show that the undo copy is a new one.
  const ImageHandle avant = job.ImageTravail;
  w->cmdInversion->click();
  ui().clearCalls();
  w->cmdAppliquer->click();
  EXPECT_FALSE(forms::isLoaded<frmFiltres>());
  EXPECT_FALSE(forms::isLoaded<frmFiltresVignette>());
  EXPECT_EQ(job.ImageFiltreTravail, nullptr);
  // Worked number: inverting grey 100 gives 255 − 100 = 155, in both the job's image and the
  // formatted one, held as two separate handles.
  EXPECT_EQ(at(job.ImageTravail), qRgb(155, 155, 155));
  EXPECT_EQ(at(job.ImageFormatee), qRgb(155, 155, 155));
  EXPECT_NE(job.ImageTravail, job.ImageFormatee);
  ASSERT_NE(job.ImageAvantRetouche, nullptr);
  EXPECT_NE(job.ImageAvantRetouche, avant);
  // The undo copy holds the image as it was before the filters, 100.
  EXPECT_EQ(at(job.ImageAvantRetouche), qRgb(100, 100, 100));
  EXPECT_EQ(principal()->imaOrigine->picture().pixel(3, 3), qRgb(155, 155, 155));
  EXPECT_TRUE(principal()->cmdAgrandirTxtExif->isHidden());
  EXPECT_TRUE(principal()->cmdReduirTxtExif->isHidden());
  // Applying leaves the job at step 2.
  EXPECT_EQ(job.EtapeTravail, 2);
  ASSERT_EQ(ui().calls().size(), 1u);
  const ui::Call& c = ui().calls()[0];
  EXPECT_EQ(c.title, "Filtres OK");
  EXPECT_EQ(c.icon, "information");
  EXPECT_EQ(c.text, "Vos filtres sont maintenant appliqués à l'image.\r\n(Vous pouvez encore les annuler avec : "
                    "Outils/Filtres/Annuler tous les filtres)");

  // Applying with no filter still refreshes the images and the undo copy.
  ui().clearCalls();
  principal()->mnuFiltres2->trigger();
  frmFiltres::instance()->cmdAppliquer->click();
  // The second Appliquer, with no filter, refreshes the undo copy to the already filtered 155.
  EXPECT_EQ(at(job.ImageAvantRetouche), qRgb(155, 155, 155));
  EXPECT_EQ(messages(), QStringList{"Vos filtres sont maintenant appliqués à l'image.\r\n(Vous pouvez encore les annuler "
                                    "avec : Outils/Filtres/Annuler tous les filtres)"});
}

TEST_F(FiltersWindowTest, CancelAndAFailedApplyChangeNothing) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  const ImageHandle travail = job.ImageTravail, formatee = job.ImageFormatee;
  w->cmdInversion->click();
  w->cmdSortir->click();
  EXPECT_FALSE(forms::isLoaded<frmFiltres>());
  EXPECT_FALSE(forms::isLoaded<frmFiltresVignette>());
  EXPECT_EQ(job.ImageTravail, travail);
  EXPECT_EQ(job.ImageFormatee, formatee);
  EXPECT_EQ(job.ImageAvantRetouche, nullptr);
  // Sortir drops the work copy; the job's handles, pixels and the main window's picture are those
  // from before, with no undo copy.
  EXPECT_EQ(at(job.ImageTravail), qRgb(100, 100, 100));
  EXPECT_EQ(principal()->imaOrigine->picture().pixel(3, 3), qRgb(100, 100, 100));
  EXPECT_TRUE(principal()->isVisible());

  // A copy that fails at apply: the error, the window stays, the job's images stay.
  principal()->mnuFiltres2->trigger();
  w = frmFiltres::instance();
  // Destroying the work copy makes the copy taken at Appliquer fail.
  IO_DestroyImage(job.ImageFiltreTravail);
  ui().clearCalls();
  w->cmdAppliquer->click();
  // After the failed copy the window stays open and the job keeps its handles.
  EXPECT_TRUE(forms::isLoaded<frmFiltres>());
  EXPECT_EQ(messages(), QStringList{"Error - IO_Copy: no image (the handle is 0)"});
  EXPECT_EQ(job.ImageTravail, travail);
  EXPECT_EQ(job.ImageFormatee, formatee);
  EXPECT_EQ(job.ImageAvantRetouche, nullptr);
}

TEST_F(FiltersWindowTest, GreyReferenceThroughThePicker) {
  // French locale and comma separator, so the computed percentages are written with a comma.
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  job.SeparateurDecimal = ",";
  frmFiltres* w = ouvrir(uni(400, 300, qRgb(200, 190, 180)));
  // Before any pick, "corriger %" computes 50 for each channel.
  w->cmdCalculerNivGris->click();
  // Worked number: with no pick the picked grey is 0, and (210 − 0) / 210 × 50 gives 50.
  EXPECT_EQ(w->txtRGB[0]->text(), "50");
  w->cmdInitRGB->click();

  w->cmdPipette->click();
  ASSERT_TRUE(forms::isLoaded<frmPipette>());
  frmPipette* p = frmPipette::instance();
  EXPECT_EQ(p->imgImage->Picture().size(), QSize(400, 300));
  // The picker window shows the whole 400 x 300 picture; a click inside it picks the uniform
  // colour.
  clickPicture(p->imgImage, QPoint(120, 90));
  p->cmdOK->click();
  EXPECT_FALSE(forms::isLoaded<frmPipette>());
  EXPECT_EQ(w->lblRGB[0]->text(), "200");
  EXPECT_EQ(w->lblRGB[1]->text(), "190");
  EXPECT_EQ(w->lblRGB[2]->text(), "180");
  EXPECT_FALSE(w->picPipette->isHidden());
  EXPECT_EQ(w->shpPipette->FillColor(), Color_OLE(200, 190, 180));
  // Worked number: (210 − 200) / 210 × 50 = 2.38095…, (210 − 190) / 210 × 50 = 4.7619… and (210 −
  // 180) / 210 × 50 = 7.1428… per channel.
  EXPECT_EQ(w->txtRGB[0]->text(), "2,38095238095238");
  EXPECT_EQ(w->txtRGB[1]->text(), "4,76190476190476");
  EXPECT_EQ(w->txtRGB[2]->text(), "7,14285714285715");
  EXPECT_TRUE(w->cmdAjusterRGB->font().bold());

  // Another reference recomputes at once while the pick is shown.
  w->comboRefGris->setCurrentIndex(8);  // 250
  EXPECT_EQ(w->shpRefGris->FillColor(), Color_OLE(250, 250, 250));
  // Worked number: with reference 250, (250 − 200) / 250 × 50 = 10.
  EXPECT_EQ(w->txtRGB[0]->text(), "10");
  // Index 4 is 210 again, so the adjustment below uses the first percentages.
  w->comboRefGris->setCurrentIndex(4);

  w->cmdAjusterRGB->click();
  // Worked number: 200 × 1.0238 ≈ 204.8 → 205, 190 × 1.0476 ≈ 199.0 → 199, 180 × 1.0714 ≈ 192.9 →
  // 193.
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(205, 199, 193));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->txtRGB[i]->text(), "0");
  EXPECT_FALSE(w->cmdAjusterRGB->font().bold());
  EXPECT_TRUE(w->picPipette->isHidden());
  EXPECT_FALSE(w->lblInfoPipette->isHidden());
  // Applied: a new reference only changes the swatch.
  w->comboRefGris->setCurrentIndex(0);
  // Once the adjustment is applied, a new reference computes nothing, and the boxes stay 0.
  EXPECT_EQ(w->txtRGB[0]->text(), "0");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FiltersWindowTest, TypedChangesAreCheckedAndPresetsApply) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  job.SeparateurDecimal = ",";
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(200, 190, 180)));
  w->txtRGB[0]->setText("");
  w->txtRGB[1]->setText("abc");
  w->txtRGB[2]->setText("5");
  w->cmdAjusterRGB->click();
  // Any box that is empty or not a number brings the message, and all three boxes go back to 0
  // with the image untouched.
  EXPECT_EQ(messages(), QStringList{"Valeurs numériques uniquement !"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->txtRGB[i]->text(), "0");
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(200, 190, 180));

  // A point typed on a comma locale becomes a comma.
  ui().clearCalls();
  w->txtRGB[0]->setText("100");
  for (const char* typed : {".", "5"}) {
    QKeyEvent k(QEvent::KeyPress, typed[0] == '.' ? Qt::Key_Period : Qt::Key_5, Qt::NoModifier, QString::fromLatin1(typed));
    QApplication::sendEvent(w->txtRGB[0], &k);
  }
  // Key events are used so that the comma locale's replacement of a typed point takes place.
  EXPECT_EQ(w->txtRGB[0]->text(), "100,5");
  w->txtRGB[0]->setText("100,5");
  w->cmdAjusterRGB->click();
  // Out of the range −100 to 100 the boxes keep their text and nothing is applied.
  EXPECT_EQ(messages(), QStringList{"100 ou -100 maximum !"});
  EXPECT_EQ(w->txtRGB[0]->text(), "100,5");
  EXPECT_EQ(w->txtRGB[1]->text(), "0");

  // The strong yellow preset: red and green down by 10 %.
  ui().clearCalls();
  w->chkCorCouleurFort->setValue(1);
  w->cmdCorrCouleur[2]->click();
  // Worked number: the strong yellow preset takes 10 % off red and green, 200 → 180 and 190 → 171;
  // blue stays 180.
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(180, 171, 180));
  EXPECT_EQ(w->txtRGB[0]->text(), "100,5");  // the presets leave the boxes alone
  w->chkCorCouleurFort->setValue(0);
  w->cmdCorrCouleur[0]->click();  // cyan cast: red up by 3 %
  // Worked number: the weak cyan preset adds 3 % to red, 180 × 1.03 = 185.4 → 185.
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(185, 171, 180));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FiltersWindowTest, KeptResultsKeepTheLastFourAndGiveThemBack) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  w->SSTab1->setCurrentIndex(1);
  QCoreApplication::processEvents();
  frmFiltresVignette* v = frmFiltresVignette::instance();
  std::vector<QRgb> results;
  for (int n = 1; n <= 5; ++n) {
    drag(w->sldLuminosite, 5);
    results.push_back(at(job.ImageFiltreTravail));
    w->cmdMemoriserResult->click();
  }
  for (int i = 0; i < 4; ++i) {
    // Five results were kept; the strip holds the last four, results 2 to 5, at rows 0 to 3.
    EXPECT_EQ(at(v->kept().row(i)), results[static_cast<size_t>(i + 1)]) << i;
    EXPECT_TRUE(v->imgVignette[i]->hasPicture());
  }
  // Worked number: five drags of 5 give a total of 25.
  EXPECT_EQ(w->txtValLum->text(), "25");

  // A click on thumbnail "2" takes result 3 back and starts the totals again.
  clickPicture(v->imgVignette[1], QPoint(10, 10));
  EXPECT_EQ(at(job.ImageFiltreTravail), results[2]);
  EXPECT_EQ(principal()->imaOrigine->picture().pixel(3, 3), results[2]);
  // Taking a kept result back zeroes the totals and puts gamma to rest.
  EXPECT_EQ(w->txtValLum->text(), "0");
  EXPECT_EQ(w->sldGama->Value(), 5);
  drag(w->sldLuminosite, 10);
  EXPECT_EQ(w->txtValLum->text(), "10");

  // The original thumbnail resets the filters window.
  clickPicture(v->imgOriginale, QPoint(10, 10));
  EXPECT_EQ(at(job.ImageFiltreTravail), qRgb(100, 100, 100));
  EXPECT_EQ(w->txtValLum->text(), "0");

  // Clearing asks first; afterwards an empty thumbnail does nothing, and clearing again
  // asks nothing.
  ui().push("No");
  v->cmdEffacerVignette->click();
  // With No the strip keeps its results.
  EXPECT_NE(v->kept().row(0), nullptr);
  ui().push("Yes");
  v->cmdEffacerVignette->click();
  ASSERT_EQ(ui().calls().size(), 2u);
  EXPECT_EQ(ui().calls()[1].title, " Filtres mémorisés");
  EXPECT_EQ(ui().calls()[1].text, "Souhaitez-vous effacer toute la liste des filtres en mémoire ?");
  // The first button of this question is its default.
  EXPECT_EQ(ui().calls()[1].defaultButton, ui().calls()[1].buttons.value(0));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(v->imgVignette[i]->hasPicture());
  drag(w->sldLuminosite, 10);
  const QRgb now = at(job.ImageFiltreTravail);
  clickPicture(v->imgVignette[0], QPoint(10, 10));
  // An empty thumbnail changes neither the image nor the totals.
  EXPECT_EQ(at(job.ImageFiltreTravail), now);
  EXPECT_EQ(w->txtValLum->text(), "10");
  v->cmdEffacerVignette->click();
  // A second clearing on an empty strip asks no question, so the call count stays at two.
  EXPECT_EQ(ui().calls().size(), 2u);

  // "Mémoriser" reopens a strip the user closed, which takes the current image as its
  // original, and keeps the result at once.
  v->close();
  QCoreApplication::processEvents();
  ASSERT_FALSE(forms::isLoaded<frmFiltresVignette>());
  w->cmdMemoriserResult->click();
  v = frmFiltresVignette::instance();
  // The reopened strip takes the current work copy as its original and keeps it at once as row 0.
  EXPECT_EQ(at(v->kept().original()), now);
  EXPECT_EQ(at(v->kept().row(0)), now);
}

TEST_F(FiltersWindowTest, MemorisedPairsOutliveTheWindow) {
  frmFiltres* w = ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  w->SSTab1->setCurrentIndex(1);
  QCoreApplication::processEvents();
  // A pair whose two totals are 0 is not added.
  w->cmdAjouterListe->click();  // both totals 0: nothing
  EXPECT_EQ(w->comboLumCont->count(), 0);
  drag(w->sldLuminosite, 12);
  drag(w->sldContrast, -4);
  w->cmdAjouterListe->click();
  ASSERT_EQ(w->comboLumCont->count(), 1);
  // Pairs added in the open window are worded "filtreN".
  EXPECT_EQ(w->comboLumCont->itemText(0), "filtre1 = 12 et -4");
  EXPECT_FALSE(w->cmdAppliquerListe->isHidden());
  w->cmdReinit->click();
  drag(w->sldContrast, 15);
  w->cmdAjouterListe->click();
  EXPECT_EQ(w->comboLumCont->currentText(), "filtre2 = 0 et 15");

  // Closed and opened again during the run: the reload's wording, the last one selected.
  w->cmdSortir->click();
  principal()->Toolbar2_ButtonClick("Filtres");
  w = frmFiltres::instance();
  ASSERT_EQ(w->comboLumCont->count(), 2);
  // Reloaded pairs are worded "Filtre N", and the last one is selected.
  EXPECT_EQ(w->comboLumCont->itemText(0), "Filtre 1 = 12 et -4");
  EXPECT_EQ(w->comboLumCont->currentText(), "Filtre 2 = 0 et 15");
  EXPECT_FALSE(w->cmdAppliquerListe->isHidden());

  // The pair (0, 15): only the contrast is applied; the totals take the pair's values.
  ImageHandle expected = nullptr;
  IO_Copy(job.ImageFormatee, expected);
  Effect_Contrast(expected, 15);
  // The reopened window starts from the formatted image, so the pair (0, 15) gives the formatted
  // image with contrast 15 only.
  w->cmdAppliquerListe->click();
  EXPECT_EQ(at(job.ImageFiltreTravail), at(expected));
  EXPECT_EQ(w->txtValLum->text(), "0");
  EXPECT_EQ(w->txtValCont->text(), "15");
  w->comboLumCont->setCurrentIndex(0);
  Effect_Brightness(expected, 12);
  Effect_Contrast(expected, -4);
  // The second pair acts on the current work copy, which already has the contrast 15.
  w->cmdAppliquerListe->click();
  EXPECT_EQ(at(job.ImageFiltreTravail), at(expected));
  EXPECT_EQ(w->txtValLum->text(), "12");
  // The totals take the pair's values instead of adding them.
  EXPECT_EQ(w->txtValCont->text(), "-4");
  IO_DestroyImage(expected);

  // Up to 21 pairs.
  for (int i = 3; i <= 21; ++i) frmFiltres::memoire().MemoLumCont.add(i, 0);
  w->cmdAjouterListe->click();
  EXPECT_EQ(messages(), QStringList{"Liste maximum atteinte!"});

  // "x" asks, No the default, then empties the list.
  ui().clearCalls();
  // The empty answer queue gives the question's default answer, No, so the list stays.
  w->cmdEffacerListe->click();  // the script is empty: the default, No
  EXPECT_EQ(w->comboLumCont->count(), 2);
  ui().push("Yes");
  w->cmdEffacerListe->click();
  EXPECT_EQ(ui().calls().back().title, "Liste de filtres en mémoire");
  EXPECT_EQ(ui().calls().back().text, "Supprimer définitivement cette liste ?");
  EXPECT_EQ(w->comboLumCont->count(), 0);
  EXPECT_TRUE(w->cmdAppliquerListe->isHidden());
  EXPECT_EQ(frmFiltres::memoire().MemoLumCont.used(), 0);
}

TEST_F(FiltersWindowTest, MainWindowEntriesAndTheRemovalOfAllFilters) {
  frmFichierPhoto* f = principal();
  jobimages::put(f, uni(40, 30, qRgb(100, 100, 100)), 1);
  // At step 1 the filters entry is unavailable, either itself or through its menu.
  EXPECT_FALSE(f->mnuFiltres2->isEnabled() && f->mnuFiltre->menuAction()->isEnabled());
  EXPECT_FALSE(f->Toolbar2->buttonEnabled("Filtres"));
  job.EtapeTravail = 2;
  // AfficherEtape refreshes the menus and toolbar for the step set by hand.
  AfficherEtape();
  EXPECT_TRUE(f->mnuFiltre->menuAction()->isEnabled());
  EXPECT_TRUE(f->mnuFiltres2->isEnabled());
  EXPECT_TRUE(f->mnuAnnulerFiltres->isEnabled());
  EXPECT_TRUE(f->Toolbar2->buttonEnabled("Filtres"));

  f->lblTickCount->setText("redim = 5 ms");
  // Text is put in the timing label and an EXIF button shown so the toolbar click can be seen to
  // clear the one and hide the other.
  f->cmdAgrandirTxtExif->show();
  f->Toolbar2_ButtonClick("Filtres");
  ASSERT_TRUE(forms::isLoaded<frmFiltres>());
  EXPECT_TRUE(f->lblTickCount->text().isEmpty());
  EXPECT_TRUE(f->cmdAgrandirTxtExif->isHidden());
  EXPECT_TRUE(f->cmdReduirTxtExif->isHidden());
  frmFiltres::instance()->cmdInversion->click();
  frmFiltres::instance()->cmdAppliquer->click();
  EXPECT_EQ(at(job.ImageTravail), qRgb(155, 155, 155));

  // No: nothing changes.
  ui().clearCalls();
  ui().push("No");
  f->mnuAnnulerFiltres->trigger();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, "Supprimer filtres");
  EXPECT_EQ(ui().calls()[0].text, "Souhaitez-vous supprimer définitivement les filtres ?");
  EXPECT_EQ(ui().calls()[0].icon, "warning");
  // Here the default is the second button.
  EXPECT_EQ(ui().calls()[0].defaultButton, ui().calls()[0].buttons.value(1));
  EXPECT_EQ(at(job.ImageTravail), qRgb(155, 155, 155));

  // Yes: the unfiltered image is back in both; the undo copy is used up.
  ui().clearCalls();
  ui().push("Yes");
  f->mnuAnnulerFiltres->trigger();
  // Yes restores the unfiltered 100 in both images, still separate handles, and uses up the undo
  // copy.
  EXPECT_EQ(at(job.ImageTravail), qRgb(100, 100, 100));
  EXPECT_EQ(at(job.ImageFormatee), qRgb(100, 100, 100));
  EXPECT_NE(job.ImageTravail, job.ImageFormatee);
  EXPECT_EQ(job.ImageAvantRetouche, nullptr);
  EXPECT_EQ(f->imaOrigine->picture().pixel(3, 3), qRgb(100, 100, 100));
  EXPECT_EQ(messages().last(), "Filtres supprimés !");
  // Yes again: nothing to restore, the message all the same.
  const ImageHandle travail = job.ImageTravail;
  ui().clearCalls();
  ui().push("Yes");
  f->mnuAnnulerFiltres->trigger();
  // With no undo copy a second Yes replaces nothing: the job keeps the same work image handle, yet
  // shows the notice.
  EXPECT_EQ(job.ImageTravail, travail);
  EXPECT_EQ(messages().last(), "Filtres supprimés !");
}

TEST_F(FiltersWindowTest, NewImageOrTheEscutelleStepClosesTheWindows) {
  frmFichierPhoto* f = principal();
  ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  ASSERT_TRUE(forms::isLoaded<frmFiltresVignette>());
  const QString photo = testimages::jpeg(path("photo.jpg"), 800, 600);
  // Loading a new image closes both filter windows and frees the work copy.
  ASSERT_TRUE(f->ChargerImage(photo));
  EXPECT_FALSE(forms::isLoaded<frmFiltres>());
  EXPECT_FALSE(forms::isLoaded<frmFiltresVignette>());
  EXPECT_EQ(job.ImageFiltreTravail, nullptr);

  // The escutelle step closes both before the composer opens.
  ouvrir(uni(40, 30, qRgb(100, 100, 100)));
  job.LargeurOrigine = job.Largeur;
  job.HauteurOrigine = job.Hauteur;
  // The escutelle command closes both filter windows and opens its composer.
  f->Toolbar1_ButtonClick("Escutelle");
  EXPECT_FALSE(forms::isLoaded<frmFiltres>());
  EXPECT_FALSE(forms::isLoaded<frmFiltresVignette>());
  EXPECT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
}

// Pictures of the windows, written to $OSTRAVEL_SHOTS when it is set (under Xvfb).
TEST_F(FiltersWindowTest, Screenshots) {
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  // The test is skipped unless OSTRAVEL_SHOTS names a folder.
  if (shots.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
  frmFichierPhoto* f = principal();
  job.MessageBox = 1;
  job.MethodeRedim = "1";
  const QString photo = testimages::jpeg(path("photo.jpg"), 2000, 1500);
  f->Timer1_Timer();
  ASSERT_TRUE(f->ChargerImage(photo));
  // The automatic resize takes the job to step 2, where the filters toolbar button opens the
  // window.
  f->Toolbar1_ButtonClick("RedimAuto");
  ASSERT_EQ(job.EtapeTravail, 2);
  f->Toolbar2_ButtonClick("Filtres");
  frmFiltres* w = frmFiltres::instance();
  w->SSTab1->setCurrentIndex(1);
  QCoreApplication::processEvents();
  drag(w->sldLuminosite, 8);
  w->cmdMemoriserResult->click();
  drag(w->sldContrast, 10);
  w->cmdMemoriserResult->click();
  // Two kept results and one saved pair fill the strip and the list for the pictures.
  w->cmdAjouterListe->click();
  // Events run for 20 rounds before each grab so the window is laid out and painted.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("filters-lumieres.png")));
  w->SSTab1->setCurrentIndex(0);
  w->cmdPipette->click();
  clickPicture(frmPipette::instance()->imgImage, QPoint(40, 40));
  frmPipette::instance()->cmdOK->click();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("filters-couleurs.png")));
  w->SSTab1->setCurrentIndex(2);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("filters-effets.png")));
  ASSERT_TRUE(frmFiltresVignette::instance()->grab().save(QDir(shots).filePath("filters-kept.png")));
  // A whole-screen picture is also saved when a primary screen exists; its result is not checked.
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(QDir(shots).filePath("filters-screen.png"));
}
