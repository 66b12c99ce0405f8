// The labels and boxes that show a measured value (the annotation editor's " Infos " and
// its grid, the measuring window's position, measure and photo boxes, the main window's
// information panel) show the longest value each can hold whole: its text fits the room
// the window gives it, by the font's metrics, cut by nothing around it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "core/JobState.h"
#include "core/ScreenInfo.h"
#include "core/Settings.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmMesure.h"
#include "platform/Screen.h"
#include "platform/imagekit/ImageKit.h"
#include "retouch/windows/frmAnnotations2.h"
#include "tests/windows/JobImages.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// Where a widget writes its text, in its own pixels: a label's contents, a text box's
// text area (inside its frame, with the two pixels a line edit keeps on each side).
QRect textArea(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    const QMargins m = e->textMargins();
    return r.adjusted(m.left() + 2, m.top(), -(m.right() + 2), -m.bottom());
  }
  auto* l = qobject_cast<QLabel*>(w);
  const int m = l->margin();
  return l->contentsRect().adjusted(m, m, -m, -m);
}

// That area as the window shows it: cut by every widget it lies in, the window included.
QRect shownArea(QWidget* w) {
  const QRect own = textArea(w);
  QRect r(w->mapTo(w->window(), own.topLeft()), own.size());
  for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
    r &= QRect(p->isWindow() ? QPoint(0, 0) : p->mapTo(w->window(), QPoint(0, 0)), p->size());
  return r;
}

// The widget shows its text whole: a line that fits its width and height, or, wrapped,
// every word within the width and every line within the height.
void expectWhole(QWidget* w) {
  auto* label = qobject_cast<QLabel*>(w);
  const QString text = label ? label->text() : qobject_cast<QLineEdit*>(w)->text();
  const QFontMetrics fm(w->font());
  const QRect area = shownArea(w);
  const std::string what = w->objectName().toStdString() + " \"" + text.toStdString() + "\"";
  if (label && label->wordWrap()) {
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
      EXPECT_LE(fm.horizontalAdvance(word), area.width()) << what;
    EXPECT_LE(fm.boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, text).height(), area.height())
        << what << " on " << area.width() << " x " << area.height();
    return;
  }
  EXPECT_LE(fm.horizontalAdvance(text), area.width()) << what << " in " << area.width() << " pixels";
  EXPECT_LE(fm.height(), area.height()) << what << " in " << area.height() << " pixels high";
}

// The window as a maximised window of a screen of 1024 x 768 is, a title bar and a frame
// aside.
void asOnTheSmallScreen(QWidget* w) {
  w->setWindowState(Qt::WindowNoState);
  w->resize(1020, 740);
  QCoreApplication::processEvents();
}

// A picture of the window, for people to look at, when OSTRAVEL_SHOTS names a folder (run
// under a real X server for the desktop's fonts).
void picture(QWidget* w, const QString& name) {
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (shots.isEmpty()) return;
  QDir().mkpath(shots);
  EXPECT_TRUE(w->grab().save(QDir(shots).filePath(name)));
}

}  // namespace

class ValueLabelsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The smallest of the large screens: what the windows are laid out for.
    screen::setOverride(ScreenInfo{1024, 768, 24, 60, false, 0, 96, 96});
    LireInfosEcran(0, 0);
    principal()->Show();
  }
};

TEST_F(ValueLabelsTest, TheAnnotationEditorsInfosShowTheirLongestValuesWhole) {
  jobimages::put(principal(), jobimages::picture(400, 300), 3);
  job.EchellePix = QStringLiteral("1");
  frmAnnotations2* w = frmAnnotations2::instance();
  w->Show();
  asOnTheSmallScreen(w);
  auto infos = [w] {
    for (QWidget* l : {w->lblLongueurLigne, w->lblAngle, w->lblCompteur, w->lblX, w->lblY, w->lblGaucheDroite})
      expectWhole(l);
  };
  infos();

  // Traces through the canvas's own events, each drawn and released: the longest length
  // (a 16-bit count of pixels), snapped ends that are no whole pixel, in each direction,
  // the marked angles in bold and the widest plain one.
  struct Trace {
    QPointF from, to;
    int snapping;
  } traces[] = {
      {{0, 0}, {32767, 0}, 0},
      {{20000, 20000}, {11000, 29000}, 1},
      {{20000, 20000}, {29000, 11000}, 1},
      {{20000, 20000}, {11000, 11030}, 1},
      {{100, 100}, {200, 200}, 0},
      {{0, 0}, {1000, 7}, 0},
  };
  qsizetype longestOffset = 0;
  for (const Trace& t : traces) {
    SCOPED_TRACE(testing::Message() << t.from.x() << "," << t.from.y() << " -> " << t.to.x() << "," << t.to.y());
    w->chkBriderLigne->setValue(t.snapping);
    emit w->picImage->MouseDown(1, 0, t.from.x(), t.from.y());
    emit w->picImage->MouseMove(1, 0, t.to.x(), t.to.y());
    infos();
    emit w->picImage->MouseUp(1, 0, t.to.x(), t.to.y());
    infos();
    longestOffset = std::max({longestOffset, w->lblX->text().size(), w->lblY->text().size()});
  }
  // Seven figures, a sign and a separator.
  EXPECT_EQ(longestOffset, QStringLiteral("l.X = -9000.051").size());
  emit w->picImage->MouseDown(1, 0, 20000, 20000);
  emit w->picImage->MouseMove(1, 0, 11000, 29000);
  emit w->picImage->MouseUp(1, 0, 11000, 29000);
  emit w->picImage->MouseDown(1, 0, 0, 0);
  emit w->picImage->MouseMove(1, 0, 32767, 0);
  picture(w, QStringLiteral("value-labels-annotations.png"));
  emit w->picImage->MouseUp(1, 0, 32767, 0);

  // As many undo steps as the editor keeps.
  w->NbUndo = static_cast<int16_t>(annotation::PileUndo::kEmplacements);
  w->RazInfos();
  expectWhole(w->lblCompteur);

  // The grid: the most lines and columns, the largest cells in micrometres.
  for (const int pas : {1, 300}) {
    job.EchelleMic = QStringLiteral("7158278");
    w->UpDownL->setValue(pas);
    w->UpDownH->setValue(pas);
    w->cmdGrille[0]->DoClick();
    expectWhole(w->lblInfoGrille);
    expectWhole(w->lblEquivMicrons);
  }
  EXPECT_EQ(w->lblEquivMicrons->text(), QStringLiteral("2147483400 x 2147483400"));
  picture(w, QStringLiteral("value-labels-annotations-grid.png"));
}

TEST_F(ValueLabelsTest, TheMeasuringWindowShowsItsLongestValuesWhole) {
  jobimages::put(principal(), jobimages::picture(1024, 768, 0), 3);
  // Micrometres of a long trace with a decimal: six figures and one after the separator.
  job.MicronsParPixel = 7.3f;
  job.FocaleAPN = 1234.567f;
  job.ModeMesure = 2;
  frmMesure* m = frmMesure::instance();
  m->Show();
  asOnTheSmallScreen(m);
  auto boxes = [m] {
    for (QWidget* b : std::initializer_list<QWidget*>{m->lblAngle, m->lblPosX, m->lblPosY, m->txtMesurePixel,
                                                      m->lblUniteMesure, m->txtLargeurImgOrigine, m->txtFocaleImgOrigine,
                                                      m->txtCompteurPoints[1]})
      expectWhole(b);
  };
  // The pointer's positions run over the 16-bit range of the screen's coordinates.
  const QPoint traces[][2] = {{{0, 0}, {-32768, -32768}}, {{0, 0}, {1000, 7}}, {{0, 0}, {32767, 0}}};
  for (const auto& t : traces) {
    emit m->picImage->MouseDown(1, 0, t[0].x(), t[0].y());
    emit m->picImage->MouseMove(1, 0, t[1].x(), t[1].y());
    emit m->picImage->MouseUp(1, 0, t[1].x(), t[1].y());
    boxes();
  }
  // The counter at its largest count, its panel open.
  m->fraMenuCompteur->setExpanded(true);
  m->cmdMnuCompteur[1]->DoClick();
  m->trace.NbPoints = 32767;
  emit m->picImage->MouseDown(1, 0, 10, 10);
  emit m->picImage->MouseUp(1, 0, 10, 10);
  emit m->picImage->Click();
  EXPECT_EQ(m->txtCompteurPoints[1]->text(), QStringLiteral("32767"));
  m->fraMenuCompteur->setExpanded(true);
  boxes();
  expectWhole(m->txtCompteurPoints[0]);
  picture(m, QStringLiteral("value-labels-measure.png"));
  forms::unload<frmMesure>();

  // The widest image an image may be here (its bytes within the decoder's 2 GiB), in
  // calibration, where the width goes into the new table.
  job.Largeur = 536870912;
  job.ModeMesure = 0;
  m = frmMesure::instance();
  m->Show();
  asOnTheSmallScreen(m);
  EXPECT_EQ(m->txtLargeurImgOrigine->text(), QStringLiteral("536870912"));
  boxes();
  picture(m, QStringLiteral("value-labels-calibration.png"));
}

TEST_F(ValueLabelsTest, TheMainWindowsInformationPanelShowsItsValuesFromTheirStart) {
  frmFichierPhoto* f = principal();
  asOnTheSmallScreen(f);
  // A photo of 12000 x 9000 pixels, opened as the user opens one: plain, so it is quick.
  ImageHandle h = nullptr;
  ASSERT_TRUE(IO_CreateNew(h, 12000, 9000, 1));
  const QString photo = path(QStringLiteral("grande.png"));
  ASSERT_TRUE(IO_SaveImage(h, photo, imageformat::PNG, 0, true));
  IO_DestroyImage(h);
  ui().push(QStringLiteral("path:") + photo);
  f->mnuOuvriFichier_Click();
  ASSERT_EQ(job.PathOrigine, photo);
  EXPECT_EQ(f->txtTaille->text(), QStringLiteral("12000 x 9000"));
  picture(f, QStringLiteral("value-labels-main-window.png"));

  // Each box shows its text from its first character, also when a layout gives it the
  // text it holds again (the first case); the usual values whole.
  const struct {
    int largeur, hauteur;
    float focale, zoom;
    bool entier;
  } cas[] = {{12000, 9000, 18.3f, 2, true},
             {12000, 12000, 0, 1, false},
             {536870912, 4, 1234.567f, 1.333333f, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.largeur << " x " << c.hauteur);
    job.Largeur = c.largeur;
    job.Hauteur = c.hauteur;
    job.Cadrage = static_cast<float>(c.largeur) / static_cast<float>(c.hauteur);
    job.FocaleAPN = c.focale;
    job.DigitalZoom = c.zoom;
    f->AfficherInfosImage();
    for (QLineEdit* b : {f->txtTaille, f->txtCadrage, f->txtFocale, f->txtDigitalZoom}) {
      SCOPED_TRACE(b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"");
      EXPECT_EQ(b->cursorPosition(), 0);
      if (c.entier) expectWhole(b);
    }
    ui().clearCalls();
  }
  for (const char* poids : {"N/A", "1234,567 ko"}) {
    f->txtPoidsFichier->setText(QString::fromUtf8(poids));
    EXPECT_EQ(f->txtPoidsFichier->cursorPosition(), 0);
    expectWhole(f->txtPoidsFichier);
  }
}
