// Where the keys go, with a window manager and real mouse and key events: after a trace
// the notebook takes what the user types; a click into a box of a tool window makes that
// window the one that gets the keys; the filters window, not its strip, takes the keys
// when it opens.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "core/JobState.h"
#include "mainwindow/windows/MeasureActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmListeMesure.h"
#include "measure/windows/frmMesure.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "retouch/windows/frmFiltres.h"
#include "retouch/windows/frmFiltresVignette.h"
#include "tests/desktop/DesktopTest.h"
#include "tests/windows/WindowOpeners.h"

namespace {

QPoint centre(QWidget* w) { return w->rect().center(); }

// A horizontal trace of `length` pixels on the picture, in a stretch no other window
// covers.
std::pair<QPoint, QPoint> freeTrace(QWidget* picture, const QList<QRect>& others, int length) {
  const QRect area = desktop::globalRect(picture);
  for (int y = 40; y < area.height() - 40; y += 40)
    for (int x = 20; x + length < area.width() - 20; x += 20) {
      const QRect trace(area.topLeft() + QPoint(x, y - 2), QSize(length + 1, 5));
      bool free = true;
      for (const QRect& o : others) free = free && !o.adjusted(-8, -8, 8, 8).intersects(trace);
      if (free) return {QPoint(x, y), QPoint(x + length, y)};
    }
  return {};
}

}  // namespace

class FocusTest : public DesktopTest {};

TEST_F(FocusTest, AfterATraceTheNotebookTakesTheDescription) {
  openers::finalImage();
  ASSERT_TRUE(job.ImageFinale);
  measureactions::mnuMesureImage_Click();
  ASSERT_TRUE(forms::isLoaded<frmMesure>());
  frmMesure* m = frmMesure::instance();
  ASSERT_TRUE(desktop::waitPlaced(m));

  // The notebook, through its button.
  ASSERT_TRUE(desktop::waitUntil([m] { return m->cmdListeMesure->isVisible(); }));
  ASSERT_TRUE(desktop::click(m->cmdListeMesure, centre(m->cmdListeMesure)));
  ASSERT_TRUE(desktop::waitUntil([] { return forms::isLoaded<frmListeMesure>() && frmListeMesure::instance()->isVisible(); }));
  frmListeMesure* carnet = frmListeMesure::instance();
  ASSERT_TRUE(desktop::waitPlaced(carnet));
  const auto notebookFrame = desktop::frameOf(carnet);
  ASSERT_TRUE(notebookFrame);

  // A trace on the picture where the notebook does not lie.
  const auto [from, to] = freeTrace(m->picImage, {*notebookFrame}, 120);
  ASSERT_NE(from, to) << "no free stretch on the picture";
  ASSERT_TRUE(desktop::drag(m->picImage, from, to));
  ASSERT_TRUE(desktop::waitUntil([carnet] { return !carnet->txtMesure[1]->text().isEmpty(); }))
      << "the trace wrote no value into the notebook";

  // The user types at once: the description box of the notebook has the keys.
  EXPECT_TRUE(desktop::waitUntil([carnet] { return desktop::hasFocus(carnet->txtMesure[2]); }))
      << "active window: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  const QString description = QStringLiteral("Diamètre cellule");
  ASSERT_TRUE(desktop::type(description));
  ASSERT_TRUE(desktop::key(QStringLiteral("Return")));
  EXPECT_TRUE(desktop::waitUntil([carnet] { return carnet->lstMesure[2]->count() == 1; }))
      << "typed text: \"" << carnet->txtMesure[2]->text().toStdString() << "\"";
  ASSERT_EQ(carnet->lstMesure[2]->count(), 1);
  EXPECT_EQ(carnet->lstMesure[2]->item(0)->text(), description);
  EXPECT_EQ(carnet->lstMesure[0]->item(0)->text(), QStringLiteral("1"));
  EXPECT_FALSE(carnet->lstMesure[1]->item(0)->text().isEmpty());

  // Back to the measuring window by a click on its menu, then a click into the notebook's
  // comment box: the notebook takes the keys again.
  ASSERT_TRUE(desktop::click(m->picMenuGauche, QPoint(10, m->picMenuGauche->height() - 10)));
  ASSERT_TRUE(desktop::waitUntil([m] { return desktop::isActive(m); }));
  ASSERT_TRUE(desktop::click(carnet->txtAnnotations, centre(carnet->txtAnnotations)));
  EXPECT_TRUE(desktop::waitUntil([carnet] { return desktop::hasFocus(carnet->txtAnnotations); }));
  ASSERT_TRUE(desktop::type(QStringLiteral("noyau visible")));
  EXPECT_TRUE(desktop::waitUntil(
      [carnet] { return carnet->txtAnnotations->toPlainText() == QStringLiteral("noyau visible"); }))
      << "comment: \"" << carnet->txtAnnotations->toPlainText().toStdString() << "\"";
}

TEST_F(FocusTest, TheFiltersWindowTakesTheKeysNotItsStrip) {
  openers::formattedPhoto();
  frmFichierPhoto::instance()->Toolbar2_ButtonClick(QStringLiteral("Filtres"));
  ASSERT_TRUE(forms::isLoaded<frmFiltres>() && forms::isLoaded<frmFiltresVignette>());
  frmFiltres* f = frmFiltres::instance();
  frmFiltresVignette* strip = frmFiltresVignette::instance();
  ASSERT_TRUE(desktop::waitPlaced(f));
  ASSERT_TRUE(desktop::waitPlaced(strip));
  EXPECT_TRUE(desktop::waitUntil([f] { return desktop::isActive(f); }))
      << "active window: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");

  // A click into the strip, then into a box of the filters window: the keys follow.
  ASSERT_TRUE(desktop::click(strip, QPoint(strip->width() / 2, strip->height() - 5)));
  ASSERT_TRUE(desktop::waitUntil([strip] { return desktop::isActive(strip); }));
  QLineEdit* box = f->txtRGB[0];
  ASSERT_TRUE(desktop::click(box, centre(box)));
  EXPECT_TRUE(desktop::waitUntil([box] { return desktop::hasFocus(box); }));
  ASSERT_TRUE(desktop::key(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(desktop::type(QStringLiteral("12")));
  EXPECT_TRUE(desktop::waitUntil([box] { return box->text() == QStringLiteral("12"); }))
      << "box: \"" << box->text().toStdString() << "\"";
}
