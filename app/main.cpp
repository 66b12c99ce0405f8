// Ostravel: builds the application and hands over to the start-up.
#include <QApplication>

#include "core/JobState.h"
#include "core/windows/frmMain.h"
#include "mainwindow/windows/ProgramActions.h"
#include "platform/Canvas.h"
#include "platform/Ui.h"
#include "platform/widgets/QtUi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  installFontSubstitutions();
  ui::installFromEnvironment(std::make_unique<QtUi>());
  job.LigneCommande = QApplication::arguments().mid(1).join(u' ');
  frmMain::instance();
  if (programactions::endRequested()) return 0;
  return QApplication::exec();
}
