// Where the keys go, with a window manager and real mouse and key events: after a trace
// the notebook takes what the user types; a click into a box of a tool window makes that
// window the one that gets the keys; the filters window, not its strip, takes the keys
// when it opens; after a message box of a tool window, that window takes them back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/windows/frmConfig.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/MeasureActions.h"
#include "mainwindow/windows/ProgramActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmListeMesure.h"
#include "measure/windows/frmMesure.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/QtUi.h"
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

// Real message boxes for the length of a test.
class RealBoxes {
 public:
  RealBoxes() : scripted_(ui::install(std::make_unique<QtUi>())) {}
  ~RealBoxes() { ui::install(std::move(scripted_)); }

 private:
  std::unique_ptr<ui::Service> scripted_;
};

// Answers the next message box with a real key once the box has the keys.
class BoxAnswer {
 public:
  explicit BoxAnswer(const QString& keysym)
      : next_([](QMessageBox* box) { return desktop::isActive(box); },
              [this, keysym](QMessageBox* box) {
                text_ = box->text();
                desktop::key(keysym);
              }) {}
  // The text of the box answered; empty until then.
  QString text() const { return text_; }

 private:
  QString text_;
  desktop::NextBox next_;
};

QString activeWindowName() {
  return QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none");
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

TEST_F(FocusTest, AfterAMessageOfTheObjectiveEditorTypingLandsInTheOptionsWindow) {
  objectives::writeDefault();
  frmFichierPhoto::instance()->Show();
  ASSERT_TRUE(desktop::waitPlaced(frmFichierPhoto::instance()));
  programactions::showOptions();
  ASSERT_TRUE(forms::isLoaded<frmConfig>());
  frmConfig* o = frmConfig::instance();
  ASSERT_TRUE(desktop::waitPlaced(o));
  o->SSTab1->setCurrentIndex(2);  // "Objectifs"
  QLineEdit* box = o->txtNewObjectif;
  ASSERT_TRUE(desktop::waitUntil([box] { return box->isVisible(); }));
  RealBoxes boxes;

  // An objective already in the list: the duplicate goes with a message.
  ASSERT_TRUE(desktop::click(box, centre(box)));
  ASSERT_TRUE(desktop::waitUntil([box] { return desktop::hasFocus(box); }));
  ASSERT_TRUE(desktop::type(QStringLiteral("40")));
  ASSERT_TRUE(desktop::waitUntil([box] { return box->text() == QStringLiteral("40"); }));
  BoxAnswer answer(QStringLiteral("Return"));
  ASSERT_TRUE(desktop::click(o->cmdAjouterObjectif, centre(o->cmdAjouterObjectif)));
  ASSERT_TRUE(desktop::waitUntil([&answer] { return !answer.text().isEmpty(); }));
  EXPECT_EQ(answer.text().toStdString(), "Doublons supprimés !");

  // The user types the next objective at once.
  EXPECT_TRUE(desktop::waitUntil([box] { return desktop::hasFocus(box); })) << "active window: "
                                                                            << activeWindowName().toStdString();
  ASSERT_TRUE(desktop::type(QStringLiteral("7")));
  EXPECT_TRUE(desktop::waitUntil([box] { return box->text() == QStringLiteral("7"); }))
      << "typed text: \"" << box->text().toStdString() << "\"";
}

TEST_F(FocusTest, AfterTheComposersQuestionItsButtonTakesTheNextKey) {
  openers::formattedPhoto(2);
  frmFichierPhoto::instance()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  ASSERT_TRUE(forms::isLoaded<frmAjouterEscutelle>());
  frmAjouterEscutelle* c = frmAjouterEscutelle::instance();
  ASSERT_TRUE(desktop::waitPlaced(c));
  CommandButton* reset = c->cmdViderChamps;
  ASSERT_TRUE(desktop::waitUntil([reset] { return reset->isVisible(); }));
  RealBoxes boxes;

  // "Ré-Initialiser les textes" asks first; Return takes the default answer, No.
  BoxAnswer first(QStringLiteral("Return"));
  ASSERT_TRUE(desktop::click(reset, centre(reset)));
  ASSERT_TRUE(desktop::waitUntil([&first] { return !first.text().isEmpty(); }));
  EXPECT_TRUE(first.text().startsWith(QStringLiteral("Souhaitez-vous effacer les valeurs actuelles")));
  ASSERT_TRUE(desktop::waitUntil([c, reset] { return desktop::hasFocus(reset) && desktop::hasTheKeys(c); }))
      << "active window: " << activeWindowName().toStdString();

  // The space bar, typed at once, presses the button again: the question comes back.
  BoxAnswer second(QStringLiteral("Escape"));
  ASSERT_TRUE(desktop::key(QStringLiteral("space")));
  EXPECT_TRUE(desktop::waitUntil([&second] { return !second.text().isEmpty(); }))
      << "the key went to: " << activeWindowName().toStdString();
  EXPECT_EQ(second.text().toStdString(), first.text().toStdString());
}
