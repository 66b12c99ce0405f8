// The main window's toolbar buttons pressed through the accessibility interface, as a
// screen reader or an automation tool presses them: each runs its step.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>

#include "core/JobState.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/widgets/KeyedToolBar.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// Runs the first action the button offers to assistive technology.
void pressAccessibly(KeyedToolBar* bar, const QString& key) {
  QWidget* w = bar->widgetForAction(bar->button(key));
  ASSERT_TRUE(w) << key.toStdString();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  ASSERT_TRUE(iface && iface->actionInterface()) << key.toStdString();
  const QStringList actions = iface->actionInterface()->actionNames();
  ASSERT_FALSE(actions.isEmpty()) << key.toStdString();
  iface->actionInterface()->doAction(actions.first());
  QCoreApplication::processEvents();
}

}  // namespace

class AccessibilityTest : public WindowTest {};

TEST_F(AccessibilityTest, TheStepAndToolButtonsRunTheirStep) {
  frmFichierPhoto* f = frmFichierPhoto::instance();
  f->Show();

  // Step 1: the file dialog (the setting that opens it rather than the search), then
  // the photo is loaded.
  job.ModeOuvrir = QStringLiteral("1");
  ui().push("path:" + testimages::jpeg(path("photo.jpg"), 1600, 1200));
  pressAccessibly(f->Toolbar1, QStringLiteral("Ouvrir"));
  ASSERT_FALSE(ui().calls().empty());
  EXPECT_EQ(ui().calls().front().kind, QStringLiteral("open"));
  EXPECT_EQ(job.EtapeTravail, 1);
  EXPECT_EQ(job.LargeurOrigine, 1600);

  // Step 2: the resize offers its methods.
  pressAccessibly(f->Toolbar1, QStringLiteral("RedimAuto"));
  EXPECT_TRUE(forms::isLoaded<frmChooseRessampl>());
  forms::unload<frmChooseRessampl>();

  // A tool button: the quarter turn swaps the sides.
  const int largeur = job.Largeur, hauteur = job.Hauteur;
  pressAccessibly(f->Toolbar2, QStringLiteral("Rotation"));
  EXPECT_EQ(job.Largeur, hauteur);
  EXPECT_EQ(job.Hauteur, largeur);
}
