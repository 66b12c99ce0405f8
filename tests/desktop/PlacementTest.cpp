// Every window opened at its default place keeps its whole frame, title bar included,
// inside the part of the screen the window manager leaves to windows; a window that grows
// (its panels, its collapsible frames, its buttons) keeps it there too.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

#include "core/JobState.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "escutelle/windows/frmPipette.h"
#include "mainwindow/windows/TableMenus.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmGestionTables.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "tests/desktop/DesktopTest.h"
#include "tests/windows/WindowOpeners.h"

namespace {

QString describe(const QRect& r) {
  return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Pictures of each window at its place on this screen, for people to look at: the window
// alone, or the whole screen.
void picture(QWidget* w, const QRect& area, const QString& name, bool wholeScreen = false) {
  const QString shots = qEnvironmentVariable("OSTRAVEL_SHOTS");
  if (shots.isEmpty()) return;
  QString file = QStringLiteral("%1x%2-%3.png").arg(area.width()).arg(area.height()).arg(name);
  file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"));
  const QPixmap p = wholeScreen ? w->screen()->grabWindow(0) : w->grab();
  EXPECT_TRUE(p.save(QDir(shots).filePath(file)));
}

// Waits for the window manager to frame the window at the size the program gave it, and
// for that frame to lie inside the area; the frame as it is in the end.
std::optional<QRect> settledInside(QWidget* w, const QRect& area, bool* inside) {
  std::optional<QRect> frame;
  // The window manager may still be moving it to where it was asked to be.
  *inside = desktop::waitUntil(
      [&] {
        frame = desktop::frameOf(w);
        return frame && frame->size() == w->frameGeometry().size() && area.contains(*frame);
      });
  return frame;
}

// Opens a window and checks that its frame lies inside the area; nothing (and a failure)
// when it could not be opened or placed.
QWidget* openedInside(const QString& name, const std::function<QWidget*()>& open, const QRect& area) {
  QWidget* w = open();
  if (!w) {
    ADD_FAILURE() << "cannot open " << name.toStdString() << ": " << testenv::ui().messageTexts().join(" | ").toStdString();
    return nullptr;
  }
  if (!desktop::waitPlaced(w)) {
    ADD_FAILURE() << name.toStdString() << " was never placed";
    return nullptr;
  }
  bool inside = false;
  const auto frame = settledInside(w, area, &inside);
  if (!frame) {
    ADD_FAILURE() << name.toStdString() << ": no frame";
    return nullptr;
  }
  EXPECT_TRUE(inside) << name.toStdString() << " opened: frame " << describe(*frame).toStdString()
                      << " on a work area of " << describe(area).toStdString();
  return w;
}

// A collapsible frame opened as a click on its header opens it.
void openFrame(MaxBox* m) { m->findChild<QToolButton*>()->click(); }

struct Growth {
  QString how;
  std::function<void()> grow;
};

struct GrowingWindow {
  QString name;
  std::function<QWidget*()> open;
  std::vector<Growth> ways;  // one after the other, as a user would
};

frmAjouterEscutelle* composer(int formatIndex) {
  openers::calibrationTables();
  openers::formattedPhoto(formatIndex);
  frmFichierPhoto::instance()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  return forms::isLoaded<frmAjouterEscutelle>() ? frmAjouterEscutelle::instance() : nullptr;
}

std::vector<Growth> composerGrowths() {
  auto c = [] { return frmAjouterEscutelle::instance(); };
  return {
      {QStringLiteral("Ajouter une échelle ?"), [c] { c()->cmdEtalonner->click(); }},
      {QStringLiteral("tables de mesures"), [c] { openFrame(c()->fraChoixTable); }},
      {QStringLiteral("Polices"), [c] { openFrame(c()->fraPolices); }},
      {QStringLiteral("Champs affichés"), [c] { openFrame(c()->fraChoixChamp); }},
      {QStringLiteral("Listes"), [c] { openFrame(c()->fraListe); }},
      {QStringLiteral("escutelle dessiné"),
       [c] {
         // Drawing closes the frames; the preview and "Construire l'image" appear.
         c()->txtCommentaire->setText(QStringLiteral("Navicula radiosa"));
         c()->txtPix->setText(QStringLiteral("250"));
         c()->txtMic->setText(QStringLiteral("10"));
         c()->ComboObjectif->setEditText(QStringLiteral("40"));
         c()->txtLongueur->setText(QStringLiteral("20"));
         c()->cmdDessiner->click();
       }},
      {QStringLiteral("tous les cadres ouverts après le dessin"),
       [c] {
         for (MaxBox* m : {c()->fraChoixTable, c()->fraPolices, c()->fraChoixChamp, c()->fraListe}) openFrame(m);
       }},
  };
}

std::vector<GrowingWindow> growingWindows() {
  std::vector<GrowingWindow> list;
  for (int format : {2, 3, 4})
    list.push_back({QStringLiteral("frmAjouterEscutelle (format %1)").arg(format),
                    [format] { return static_cast<QWidget*>(composer(format)); }, composerGrowths()});
  list.push_back({QStringLiteral("frmChooseRessampl"),
                  [] {
                    openers::formattedPhoto();
                    job.MethodeRedim = QStringLiteral("0");
                    frmFichierPhoto::instance()->Toolbar1_ButtonClick(QStringLiteral("RedimAuto"));
                    return forms::isLoaded<frmChooseRessampl>() ? static_cast<QWidget*>(frmChooseRessampl::instance())
                                                                : nullptr;
                  },
                  {{QStringLiteral("Appliquer"), [] { frmChooseRessampl::instance()->cmdAppliquer->click(); }}}});
  list.push_back({QStringLiteral("frmGestionTables"),
                  [] {
                    openers::calibrationTables();
                    frmFichierPhoto::instance()->Show();
                    tablemenus::mnuGestionTables_Click();
                    return forms::isLoaded<frmGestionTables>() ? static_cast<QWidget*>(frmGestionTables::instance())
                                                               : nullptr;
                  },
                  {{QStringLiteral("Copie de secours (+/-)"), [] { openFrame(frmGestionTables::instance()->MaxBox1); }}}});
  list.push_back({QStringLiteral("frmGenMesures"),
                  [] {
                    frmFichierPhoto::instance()->Show();
                    tablemenus::mnuAjoutTable_Click();
                    return forms::isLoaded<frmGenMesures>() ? static_cast<QWidget*>(frmGenMesures::instance()) : nullptr;
                  },
                  {{QStringLiteral("zoom APN"), [] { frmGenMesures::instance()->chkZoomApn->click(); }}}});
  list.push_back({QStringLiteral("frmPipette"),
                  [] {
                    frmAjouterEscutelle* c = composer(3);
                    if (c) c->cmdPipette->click();
                    return forms::isLoaded<frmPipette>() ? static_cast<QWidget*>(frmPipette::instance()) : nullptr;
                  },
                  {{QStringLiteral("couleur prélevée"), [] { emit frmPipette::instance()->imgImage->Click(); }}}});
  return list;
}

}  // namespace

class PlacementTest : public DesktopTest {};

TEST_F(PlacementTest, EveryWindowsFrameLiesInsideTheScreen) {
  const auto area = desktop::workArea();
  ASSERT_TRUE(area);
  for (const openers::Opener& o : openers::all()) {
    SCOPED_TRACE(o.name.toStdString());
    QWidget* w = openedInside(o.name, o.open, *area);
    if (!w) return;
    picture(w, *area, o.name);
    unloadAll();
  }
}

TEST_F(PlacementTest, AWindowThatGrowsKeepsItsFrameInsideTheScreen) {
  const auto area = desktop::workArea();
  ASSERT_TRUE(area);
  for (const GrowingWindow& g : growingWindows()) {
    SCOPED_TRACE(g.name.toStdString());
    QWidget* w = openedInside(g.name, g.open, *area);
    if (!w) return;
    for (const Growth& step : g.ways) {
      const QSize before = w->frameGeometry().size();
      step.grow();
      ASSERT_TRUE(w->isVisible()) << step.how.toStdString();
      bool inside = false;
      const auto frame = settledInside(w, *area, &inside);
      ASSERT_TRUE(frame) << step.how.toStdString();
      EXPECT_TRUE(inside) << step.how.toStdString() << ": frame " << describe(*frame).toStdString() << " (was "
                          << before.width() << " x " << before.height() << ") on a work area of "
                          << describe(*area).toStdString();
      picture(w, *area, g.name + QStringLiteral(" ") + step.how, true);
    }
    unloadAll();
  }
}
