// Ostravel: builds the application and hands over to the start-up.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

#include "core/JobState.h"
#include "core/windows/frmMain.h"
#include "mainwindow/windows/ProgramActions.h"
#include "platform/Canvas.h"
#include "platform/Ui.h"
#include "platform/widgets/QtUi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt set the C library's locale from the environment. What the user reads and types
  // follows Qt's locale; the C libraries loaded here (scanners, printers, images) read and
  // write their numbers with a point, as in their files.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(false);
  installFontSubstitutions();
  // The standard buttons of boxes and dialogs in the user's language.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  ui::installFromEnvironment(std::make_unique<QtUi>());
  job.LigneCommande = QApplication::arguments().mid(1).join(u' ');
  frmMain::instance();
  if (programactions::endRequested()) return 0;
  return QApplication::exec();
}
