// The crop window and the main window's crop command, driven through their controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include "core/JobState.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/PictureItems.h"
#include "platform/widgets/Slider.h"
#include "retouch/windows/frmRecadrage.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Shorthand for the main window singleton used by every test.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
  // The global position is mapped from the widget's own coordinates. sendEvent delivers the event
  // synchronously, so the handlers have run by the time the call returns.
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The user presses on the view at `from`, drags to `to` and lets go.
void glisser(PictureBox* p, QPoint from, QPoint to) {
  // When from and to are the same point, the move goes nowhere; the tests use this as a plain
  // click on the view.
  mouse(p, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(p, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  mouse(p, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Clicks the first tool button inside the MaxBox, which the tests use to expand the ratio panel.
void ouvrirPanneau(MaxBox* m) { m->findChild<QToolButton*>()->click(); }

// A picture whose every pixel tells where it is.
QImage reperes(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
  return img;
}

QRgb at(ImageHandle h, int x, int y) {
  OleColor c = 0;
  Color_GetPixel(h, x, y, c);
  // The OleColor packs red in the low byte, green in the next and blue in the third. It is
  // unpacked into a QRgb so it compares directly with QImage::pixel.
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace

class CropWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Shown first because the tests check that the main window hides while the crop window is open
    // and reappears afterwards.
    principal()->Show();
  }
  // An opened photo (step 1) and the crop window from the menu.
  frmRecadrage* ouvrir(int w, int h) {
    jobimages::put(principal(), reperes(w, h), 1);
    // Cleared after putting the image, so messages() holds only what opening the crop window and
    // later actions produce.
    ui().clearCalls();
    principal()->mnuRecadrer->trigger();
    EXPECT_TRUE(forms::isLoaded<frmRecadrage>());
    return frmRecadrage::instance();
  }
  QStringList messages() { return ui().messageTexts(); }
};

TEST_F(CropWindowTest, OpensOnTheReducedViewWithTheFrameAtTheOutputWidth) {
  job.EscutelleHB = "0";
  frmRecadrage* w = ouvrir(1600, 1200);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(principal()->isVisible());
  EXPECT_EQ(w->windowTitle(), " Ostravel : Recadrer, ratio = 1.333 x 1");
  EXPECT_EQ(job.LargeurAffichage, 750);
  EXPECT_EQ(job.HauteurAffichage, 562);
  ASSERT_NE(job.ImageAffichageReduit, nullptr);
  EXPECT_EQ(w->Picture1->size(), QSize(750, 562));
  EXPECT_EQ(w->Picture1->Picture().size(), QSize(750, 562));
  EXPECT_EQ(w->Picture1->cursor().shape(), Qt::BitmapCursor);
  // 1600 working pixels shown in a 750-pixel view give a factor of 1600 / 750 ≈ 2.1333. The
  // 800-pixel output width becomes 800 / 2.1333 = 375 view pixels, which is the frame width
  // checked next.
  EXPECT_NEAR(w->cadre().FacteurAffichage, 2.1333, 1e-4);
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Width(), 375.0f);
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 0.0f);
  EXPECT_EQ(w->lblLcadrage->text(), "L: 800");
  EXPECT_EQ(w->lblHcadrage->text(), "H: 600");
  EXPECT_EQ(w->lblRatio->text(), "R=1: 1");
  // The slider scale maps 10000 to the full image width: 5000 × 1600 / 10000 = 800. The selection
  // starting at 5000 marks the smallest frame allowed.
  EXPECT_EQ(w->Slider1->Value(), 5000);
  EXPECT_EQ(w->Slider1->SelStart(), 5000);
  EXPECT_EQ(w->Slider1->SelLength(), 5000);
  EXPECT_TRUE(w->Slider1->SelectRange());
  EXPECT_EQ(w->txtLargeurPix->text(), "800");
  EXPECT_EQ(w->txtHauteurPix->text(), "600");
  EXPECT_FALSE(w->fraRatioRecadrage->isExpanded());
  EXPECT_TRUE(w->optRatioRecadrage[0]->value());
  EXPECT_EQ(w->chkDebriderCadrage->value(), 0);
  EXPECT_EQ(w->chkBloquerDeplacement->value(), 0);
  EXPECT_TRUE(w->shpEscutelle->Visible());
  EXPECT_FLOAT_EQ(w->shpEscutelle->Height(), 375.0f * 40.0f / 562.0f);
  EXPECT_FALSE(w->fraSlider->isHidden());
  // These y positions are the slider layout. In fixed-size mode the slider is hidden and the same
  // frames move up (see RatiosCustomRatioAndFixedSize).
  EXPECT_EQ(w->fraTaille->y(), 304);
  EXPECT_EQ(w->fraPosition->y(), 368);
  EXPECT_TRUE(w->VScroll1->isHidden());  // a large screen
  EXPECT_GE(w->width(), 800);
  EXPECT_NEAR(w->frameGeometry().center().x(), 640, 1);
  EXPECT_TRUE(messages().isEmpty());

  // What the user sees: the frame's outline over the view.
  const QImage shown = w->Picture1->shown();
  // The frame starts at left 0 with a 375-pixel width, so x 200 on the top row lies on its red
  // outline.
  EXPECT_EQ(shown.pixel(200, 0), qRgb(255, 0, 0));
}

TEST_F(CropWindowTest, TheSliderHoldsItsStartUnlessReleased) {
  job.ApnLarg = 750;
  frmRecadrage* w = ouvrir(1600, 1200);
  ui().clearCalls();
  // Below the selection start the slider snaps back to it, so the frame keeps its 800-pixel
  // minimum.
  w->Slider1->setValue_(3000);
  EXPECT_EQ(w->Slider1->Value(), w->Slider1->SelStart());
  EXPECT_EQ(w->lblLcadrage->text(), "L: 800");
  w->Slider1->setValue_(10000);
  EXPECT_EQ(w->lblLcadrage->text(), "L: 1600");
  EXPECT_EQ(w->lblHcadrage->text(), "H: 1200");
  // At 10000 the frame covers the whole 1600 x 1200 image, twice the 800 output width, hence "R=1:
  // 2".
  EXPECT_EQ(w->lblRatio->text(), "R=1: 2");

  w->chkDebriderCadrage->click();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, "   Curseur débridé");
  EXPECT_EQ(ui().calls()[0].text, "Attention, le format 750 x 562 ne sera plus contrôlé !");
  EXPECT_EQ(ui().calls()[0].icon, "information");
  // Once released, the slider may go below its start, down to a zero-width frame.
  w->Slider1->setValue_(0);
  EXPECT_EQ(w->Slider1->Value(), 0);
  EXPECT_EQ(w->lblLcadrage->text(), "L: 0");

  // Unticked again: the frame goes back to the output format at the corner.
  glisser(w->Picture1, QPoint(300, 300), QPoint(300, 300));
  w->chkDebriderCadrage->click();
  EXPECT_EQ(w->lblLcadrage->text(), "L: 800");
  EXPECT_EQ(w->Slider1->Value(), 5000);
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 0.0f);
  EXPECT_EQ(w->chkBloquerDeplacement->value(), 0);
}

TEST_F(CropWindowTest, DraggingTheLockAndTheColours) {
  job.EscutelleHB = "0";
  frmRecadrage* w = ouvrir(1600, 1200);
  // Pressing and letting go without moving centres the frame on the click.
  glisser(w->Picture1, QPoint(400, 300), QPoint(400, 300));
  // A click centres the frame: 400 − 375 / 2 = 212.5. Its height is 375 × 600 / 800 = 281.25, half
  // of which is 140.625.
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 212.5f);
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Top(), 300 - 140.625f);
  // The labels are in working pixels: 212.5 × 2.1333 ≈ 453 and 159.375 × 2.1333 = 340.
  EXPECT_EQ(w->lblPosX->text(), "G: 453");
  EXPECT_EQ(w->lblPosY->text(), "H: 340");
  EXPECT_FLOAT_EQ(w->shpEscutelle->Left(), 212.5f);
  EXPECT_FLOAT_EQ(w->shpEscutelle->Top() + w->shpEscutelle->Height(), 300 + 140.625f);
  glisser(w->Picture1, QPoint(400, 300), QPoint(450, 320));
  // Whether read as a 50-pixel move from 212.5 or as centring on x 450 (450 − 187.5), the left
  // edge lands at 262.5.
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 262.5f);
  // Near the corner the frame sticks out.
  glisser(w->Picture1, QPoint(30, 30), QPoint(30, 30));
  // Centring on x 30 puts the left edge at 30 − 187.5, so the position goes negative and is not
  // clamped.
  EXPECT_TRUE(w->lblPosX->text().startsWith("G: -"));

  // The lock pins it to the corner and makes clicks inert.
  w->chkBloquerDeplacement->click();
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 0.0f);
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Top(), 0.0f);
  EXPECT_EQ(w->lblPosX->text(), "G: 0");
  glisser(w->Picture1, QPoint(400, 300), QPoint(420, 300));
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 0.0f);
  w->chkBloquerDeplacement->click();
  glisser(w->Picture1, QPoint(400, 300), QPoint(400, 300));
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 212.5f);

  // A colour swatch gives its colour to the frame and the band.
  mouse(w->picCouleur[2], QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  mouse(w->picCouleur[2], QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(w->shpCadreSelection->BorderColor(), Color_OLE(0, 0, 255));
  EXPECT_EQ(w->shpEscutelle->FillColor(), Color_OLE(0, 0, 255));
}

TEST_F(CropWindowTest, RatiosCustomRatioAndFixedSize) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  job.SeparateurDecimal = ",";
  job.EscutelleHB = "0";
  frmRecadrage* w = ouvrir(1900, 1425);
  EXPECT_EQ(w->windowTitle(), " Ostravel : Recadrer, ratio = 1,333 x 1");
  struct Case { int option; const char* caption; const char* height; };
  for (const Case& c : {Case{1, "1,504", "H: 532"}, Case{2, "1,206", "H: 663"}, Case{3, "1", "H: 800"},
                        Case{0, "1,333", "H: 600"}}) {
    ouvrirPanneau(w->fraRatioRecadrage);
    ASSERT_TRUE(w->fraRatioRecadrage->isExpanded());
    // Heights follow 800 / ratio with rounding: 800 / 1.504 ≈ 532, 800 / 1.206 ≈ 663, 800 / 1 =
    // 800. Option 0 returns to 600. The band is shown only for option 0.
    w->optRatioRecadrage[c.option]->click();
    w->cmdValiderRatio->click();
    EXPECT_FALSE(w->fraRatioRecadrage->isExpanded());
    // Streaming c.option labels a failure with the case that produced it.
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Ostravel : Recadrer, ratio = %1 x 1").arg(c.caption)) << c.option;
    EXPECT_EQ(w->lblLcadrage->text(), "L: 800");
    EXPECT_EQ(w->lblHcadrage->text(), c.height) << c.option;
    EXPECT_EQ(w->shpEscutelle->Visible(), c.option == 0) << c.option;
  }

  // A typed ratio: a click in the box picks the option; a point becomes the comma.
  ouvrirPanneau(w->fraRatioRecadrage);
  mouse(w->txtValRatio, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(w->optRatioRecadrage[4]->value());
  w->txtValRatio->setText("1.25");
  w->cmdValiderRatio->click();
  EXPECT_EQ(w->txtValRatio->text(), "1,25");
  EXPECT_EQ(w->windowTitle(), " Ostravel : Recadrer, ratio = 1,25 x 1");
  // 800 / 1.25 = 640.
  EXPECT_EQ(w->lblHcadrage->text(), "H: 640");
  // Not a number: the standard message, the panel stays open.
  ouvrirPanneau(w->fraRatioRecadrage);
  w->txtValRatio->setText("abc");
  w->cmdValiderRatio->click();
  EXPECT_EQ(messages(), QStringList{"Chiffres uniquement et non nul !"});
  EXPECT_TRUE(w->fraRatioRecadrage->isExpanded());

  // Fixed size: larger than the image is refused, the image's own size accepted.
  ui().clearCalls();
  w->chkTaille->click();
  // Ticking the fixed size also releases the slider limit and clears every ratio option.
  EXPECT_EQ(w->chkDebriderCadrage->value(), 1);
  EXPECT_TRUE(w->txtLargeurPix->isEnabled());
  for (OptionButton* o : w->optRatioRecadrage) EXPECT_FALSE(o->value());
  w->txtLargeurPix->setText("2000");
  w->txtHauteurPix->setText("1000");
  w->cmdValiderRatio->click();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, "Erreur option taille fixe");
  EXPECT_EQ(ui().calls()[0].icon, "warning");
  // The limit is the working image's own 1900 x 1425: 2000 is wider, so only one dialog is
  // recorded.
  EXPECT_EQ(ui().calls()[0].text, "Dimensions du cadre supérieurs à l'image !\r\nVeuillez corriger : Max = 1900 x 1425");
  w->txtLargeurPix->setText("1900");
  w->txtHauteurPix->setText("950");
  w->cmdValiderRatio->click();
  EXPECT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(w->lblLcadrage->text(), "L: 1900");
  EXPECT_EQ(w->lblHcadrage->text(), "H: 950");
  // 1900 / 950 = 2, shown both in the label and in the window title.
  EXPECT_EQ(w->lblRatioFixe->text(), "2");
  EXPECT_EQ(w->windowTitle(), " Ostravel : Recadrer, ratio = 2 x 1");
  EXPECT_TRUE(w->fraSlider->isHidden());
  EXPECT_FALSE(w->fraRatioFixe->isHidden());
  // With the slider hidden, the size, fixed-ratio and position frames move up from their
  // slider-layout positions.
  EXPECT_EQ(w->fraTaille->y(), 40);
  EXPECT_EQ(w->fraRatioFixe->y(), 104);
  EXPECT_EQ(w->fraPosition->y(), 152);
  EXPECT_FALSE(w->shpEscutelle->Visible());
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 0.0f);

  // Choosing a ratio leaves the fixed size: back to option 0 and the output format.
  ouvrirPanneau(w->fraRatioRecadrage);
  w->optRatioRecadrage[2]->click();
  // Clicking a ratio while in fixed-size mode turns fixed size off. The option, the slider limit
  // and the 800 width then go back to their defaults, not to the clicked ratio.
  EXPECT_EQ(w->chkTaille->value(), 0);
  EXPECT_TRUE(w->optRatioRecadrage[0]->value());
  EXPECT_EQ(w->chkDebriderCadrage->value(), 0);
  EXPECT_FALSE(w->fraSlider->isHidden());
  EXPECT_EQ(w->lblLcadrage->text(), "L: 800");
  w->cmdAnnulerRatio->click();
  EXPECT_FALSE(w->fraRatioRecadrage->isExpanded());
}

TEST_F(CropWindowTest, OkCropsTheWorkingImageToTheFrame) {
  frmRecadrage* w = ouvrir(1600, 1200);
  const QImage original = reperes(1600, 1200);
  glisser(w->Picture1, QPoint(400, 300), QPoint(400, 300));  // frame at 453, 340 working
  // The label is set to a placeholder so the pattern check below proves OK rewrote it with the
  // crop timing.
  principal()->lblTickCount->setText("x");
  w->cmdOK->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_FALSE(forms::isLoaded<frmRecadrage>());
  EXPECT_TRUE(principal()->isVisible());
  EXPECT_EQ(Info_Width(job.ImageTravail), 800);
  EXPECT_EQ(Info_Height(job.ImageTravail), 600);
  EXPECT_EQ(at(job.ImageTravail, 0, 0), original.pixel(453, 340));
  // An 800 x 600 crop starting at (453, 340) ends at (453 + 799, 340 + 599) = (1252, 939). The
  // position-encoding pixels make both corners prove the offset.
  EXPECT_EQ(at(job.ImageTravail, 799, 599), original.pixel(1252, 939));
  EXPECT_EQ(job.Largeur, 800);
  EXPECT_EQ(job.Hauteur, 600);
  EXPECT_EQ(job.LargeurRecadrer, 800);
  EXPECT_EQ(job.HauteurRecadrer, 600);
  EXPECT_FLOAT_EQ(job.CadrageRecadrer, 800.0f / 600.0f);
  EXPECT_FLOAT_EQ(job.Cadrage, 800.0f / 600.0f);
  // After the crop the reduced view is freed and its display size reset.
  EXPECT_EQ(job.ImageAffichageReduit, nullptr);
  EXPECT_EQ(job.LargeurAffichage, 0);
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(principal()->txtTaille->text(), "800 x 600");
  EXPECT_FALSE(principal()->Toolbar2->buttonEnabled("Rotation"));
  EXPECT_FALSE(principal()->mnuRotation->menuAction()->isEnabled());
  EXPECT_TRUE(QRegularExpression("^cadr\\. = \\d+ ms$").match(principal()->lblTickCount->text()).hasMatch())
      << principal()->lblTickCount->text().toStdString();

  // The next opening starts from the cropped image.
  principal()->mnuRecadrer->trigger();
  EXPECT_EQ(frmRecadrage::instance()->Picture1->Picture().size(), QSize(750, 562));
  // The reopened view is built from the 800-pixel crop, so the factor becomes 800 / 750.
  EXPECT_NEAR(frmRecadrage::instance()->cadre().FacteurAffichage, 800.0 / 750.0, 1e-5);
}

TEST_F(CropWindowTest, AFrameOutsideTheImageIsRefusedAndChangesNothing) {
  frmRecadrage* w = ouvrir(1600, 1200);
  const ImageHandle before = job.ImageTravail;
  // Past the right edge.
  glisser(w->Picture1, QPoint(700, 300), QPoint(700, 300));
  w->cmdOK->click();
  EXPECT_EQ(messages(), QStringList{"Cadre plus large que l'image ou débordant !"});
  EXPECT_EQ(ui().calls().back().icon, "warning");
  // Past the left edge: the kit refuses it.
  ui().clearCalls();
  // Centring on x 100 gives a left edge of −87.5. That passes the window's own check but is
  // refused by the kit's zoom, and the kit's text follows the "Erreur position du cadre" prefix
  // with no space.
  glisser(w->Picture1, QPoint(100, 300), QPoint(100, 300));
  w->cmdOK->click();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(ui().calls()[0].text.startsWith("Erreur position du cadreEffect_Zoom: the rectangle ("))
      << ui().calls()[0].text.toStdString();
  EXPECT_EQ(ui().calls()[0].icon, "none");
  EXPECT_TRUE(forms::isLoaded<frmRecadrage>());
  // A refused crop leaves the working image, sizes, toolbar and reduced view exactly as they were.
  EXPECT_EQ(job.ImageTravail, before);
  EXPECT_EQ(job.Largeur, 1600);
  EXPECT_EQ(job.LargeurRecadrer, 0);
  EXPECT_TRUE(principal()->Toolbar2->buttonEnabled("Rotation"));
  EXPECT_NE(job.ImageAffichageReduit, nullptr);

  // With the minimum released, a frame of one pixel is cropped.
  w->chkDebriderCadrage->click();
  w->chkBloquerDeplacement->click();
  // 1600 × 6 / 10000 = 0.96 and 1200 × 6 / 10000 = 0.72, both shown as 1. The lock keeps the frame
  // at the corner so the one-pixel crop lands inside the image.
  w->Slider1->setValue_(6);
  EXPECT_EQ(w->lblLcadrage->text(), "L: 1");
  EXPECT_EQ(w->lblHcadrage->text(), "H: 1");
  w->cmdOK->click();
  EXPECT_EQ(Info_Width(job.ImageTravail), 1);
  EXPECT_EQ(job.HauteurRecadrer, 1);
}

TEST_F(CropWindowTest, CancelAndCloseLeaveTheImageAndFreeTheView) {
  frmRecadrage* w = ouvrir(1600, 1200);
  const ImageHandle before = job.ImageTravail;
  glisser(w->Picture1, QPoint(300, 200), QPoint(320, 240));
  w->Slider1->setValue_(8000);
  w->cmdAnnuler->click();
  EXPECT_FALSE(forms::isLoaded<frmRecadrage>());
  EXPECT_EQ(job.ImageTravail, before);
  EXPECT_EQ(job.Largeur, 1600);
  EXPECT_EQ(job.Hauteur, 1200);
  EXPECT_EQ(job.ImageAffichageReduit, nullptr);
  EXPECT_EQ(job.LargeurAffichage, 0);
  EXPECT_EQ(job.HauteurAffichage, 0);
  EXPECT_TRUE(principal()->isVisible());

  // The close box does the same.
  w = ouvrir(1600, 1200);
  w->close();
  // Lets queued events from the close run before the checks.
  QCoreApplication::processEvents();
  EXPECT_FALSE(forms::isLoaded<frmRecadrage>());
  EXPECT_EQ(job.ImageAffichageReduit, nullptr);
  EXPECT_TRUE(principal()->isVisible());
}

TEST_F(CropWindowTest, TheCropCommandAndItsGuard) {
  frmFichierPhoto* f = principal();
  struct Case { int w, h; bool opens; };
  // The cases sit on the size guard: 640 x 480 is refused, one more row opens, and a width of 639
  // is refused even with a tall image.
  for (const Case& c : {Case{640, 480, false}, Case{640, 481, true}, Case{639, 2000, false}}) {
    jobimages::put(f, reperes(c.w, c.h), 1);
    ui().clearCalls();
    f->mnuRecadrer->trigger();
    EXPECT_EQ(forms::isLoaded<frmRecadrage>(), c.opens) << c.w << "x" << c.h;
    if (!c.opens) {
      ASSERT_EQ(ui().calls().size(), 1u);
      EXPECT_EQ(ui().calls()[0].text, "Vous ne pouvez pas recadrer cette image : <= 640 x 480");
      EXPECT_EQ(ui().calls()[0].icon, "warning");
      EXPECT_EQ(ui().calls()[0].title, "Ostravel");
    }
    // Unloaded after each case so the next case starts with the window closed.
    forms::unload<frmRecadrage>();
  }
  // The tool button: enabled at step 1, not at step 2; it clears the timing label.
  jobimages::put(f, reperes(1000, 800), 1);
  EXPECT_TRUE(f->Toolbar2->buttonEnabled("Recadrer"));
  EXPECT_TRUE(f->mnuRecadrer->isEnabled());
  f->lblTickCount->setText("charg. = 3 ms");
  f->Toolbar2_ButtonClick("Recadrer");
  EXPECT_TRUE(forms::isLoaded<frmRecadrage>());
  EXPECT_TRUE(f->lblTickCount->text().isEmpty());
  // A new image closes the window.
  const QString photo = testimages::jpeg(path("photo.jpg"), 800, 600);
  ASSERT_TRUE(f->ChargerImage(photo));
  EXPECT_FALSE(forms::isLoaded<frmRecadrage>());
  EXPECT_TRUE(f->isVisible());
  // Step 2 is set directly and AfficherEtape refreshes the toolbar states from it.
  job.EtapeTravail = 2;
  AfficherEtape();
  EXPECT_FALSE(f->Toolbar2->buttonEnabled("Recadrer"));
}

TEST_F(CropWindowTest, CropThenResizeKeepsTheProportions) {
  frmFichierPhoto* f = principal();
  job.MessageBox = 1;
  job.MethodeRedim = "1";
  const QString photo = testimages::jpeg(path("photo.jpg"), 1600, 1200);
  ASSERT_TRUE(f->ChargerImage(photo));
  f->Toolbar2_ButtonClick("Recadrer");
  frmRecadrage* w = frmRecadrage::instance();
  ouvrirPanneau(w->fraRatioRecadrage);
  // Option 3 is the square ratio: 800 / 1 = 800 in height.
  w->optRatioRecadrage[3]->click();  // square
  w->cmdValiderRatio->click();
  w->cmdOK->click();
  ASSERT_EQ(job.LargeurRecadrer, 800);
  ASSERT_EQ(job.HauteurRecadrer, 800);

  // The resize button closes a crop window still open, then resizes the square crop.
  f->Toolbar2_ButtonClick("Recadrer");
  ASSERT_TRUE(forms::isLoaded<frmRecadrage>());
  // The automatic resize closes the crop window reopened above, then resizes the 800 x 800 crop to
  // 600 x 600 at step 2.
  f->Toolbar1_ButtonClick("RedimAuto");
  EXPECT_FALSE(forms::isLoaded<frmRecadrage>());
  EXPECT_EQ(job.EtapeTravail, 2);
  EXPECT_EQ(job.Largeur, 600);
  EXPECT_EQ(job.Hauteur, 600);
  EXPECT_EQ(Info_Width(job.ImageFormatee), 600);
}

TEST_F(CropWindowTest, AMediumScreenGetsTheSmallViewAndAScrollBar) {
  // A 900 x 700 screen makes the main window's layout switch to the medium-screen mode read
  // through job.EcranMoyen.
  screen::setOverride(ScreenInfo{900, 700, 24, 60, false, 0, 96, 96});
  principal()->layoutWindow();
  ASSERT_TRUE(job.EcranMoyen);
  job.ChoixFormatMesure = "1";
  frmRecadrage* w = ouvrir(1600, 1200);
  EXPECT_EQ(job.ChoixFormatMesure, "1");  // borrowed for the view, then given back
  EXPECT_EQ(w->Picture1->size(), QSize(640, 480));
  EXPECT_EQ(w->picConteneur->size(), QSize(640, 480));
  EXPECT_FALSE(w->VScroll1->isHidden());
  EXPECT_EQ(w->VScroll1->y(), 50);
  EXPECT_EQ(w->VScroll1->minimum(), 0);
  EXPECT_EQ(w->VScroll1->maximum(), static_cast<int>(num::roundHalfEven(job.HauteurFeuillePix / 20.0)));
  EXPECT_EQ(w->VScroll1->height(), job.HauteurFeuillePix - 150);
  // Each scroll step moves the view up by 5 pixels: 4 steps give y = −20.
  w->VScroll1->setValue(4);
  EXPECT_EQ(w->Picture1->y(), -20);
  EXPECT_EQ(w->lblLcadrage->text(), "L: 800");
  // The window must fit within the 900-pixel screen width.
  EXPECT_LE(w->geometry().right(), 900);
  // The ratio panel opens over the view, its right edge on the panel's.
  EXPECT_EQ(w->fraRatioRecadrage->geometry().right(), w->cmdAnnuler->mapTo(w, QPoint(w->cmdAnnuler->width() - 1, 0)).x());
}

TEST_F(CropWindowTest, AnImageMadeByTheProgramOpensPinned) {
  job.SecondFormatage = true;
  frmRecadrage* w = ouvrir(1600, 1200);
  // An image marked as a second formatting opens with the frame pinned to the corner and no ratio
  // label.
  EXPECT_EQ(w->chkBloquerDeplacement->value(), 1);
  EXPECT_TRUE(w->lblRatio->text().isEmpty());
  glisser(w->Picture1, QPoint(400, 300), QPoint(400, 300));
  EXPECT_FLOAT_EQ(w->shpCadreSelection->Left(), 0.0f);
  w->Slider1->setValue_(7000);
  EXPECT_TRUE(w->lblRatio->text().isEmpty());
  // 1600 × 7000 / 10000 = 1120, with the ratio label still empty.
  EXPECT_EQ(w->lblLcadrage->text(), "L: 1120");
}

// Pictures of the window, written to $OSTRAVEL_SHOTS when it is set (under Xvfb).
TEST_F(CropWindowTest, Screenshots) {
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  // Skipped unless the variable names a folder, so normal runs write no files.
  if (shots.isEmpty()) GTEST_SKIP() << "OSTRAVEL_SHOTS is not set";
  frmFichierPhoto* f = principal();
  f->Timer1_Timer();
  job.EscutelleHB = "0";
  const QString photo = testimages::jpeg(path("photo.jpg"), 2400, 1800);
  ASSERT_TRUE(f->ChargerImage(photo));
  f->Toolbar2_ButtonClick("Recadrer");
  frmRecadrage* w = frmRecadrage::instance();
  w->Slider1->setValue_(6500);
  glisser(w->Picture1, QPoint(360, 270), QPoint(380, 280));
  // Repeated event processing gives pending paints time to finish before the grab.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("crop.png")));
  ouvrirPanneau(w->fraRatioRecadrage);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("crop-ratio-panel.png")));
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(QDir(shots).filePath("crop-screen.png"));
  w->cmdAnnulerRatio->click();
  w->cmdOK->click();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  if (QScreen* s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(QDir(shots).filePath("crop-after.png"));

  // The smallest screen the program accepts.
  screen::setOverride(ScreenInfo{800, 600, 24, 60, false, 0, 96, 96});
  ASSERT_TRUE(f->ChargerImage(photo));
  f->layoutWindow();
  f->Toolbar2_ButtonClick("Recadrer");
  w = frmRecadrage::instance();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_LE(w->frameGeometry().width(), 800);
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("crop-800.png")));
  ouvrirPanneau(w->fraRatioRecadrage);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(QDir(shots).filePath("crop-800-ratio-panel.png")));
}
