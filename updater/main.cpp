// Ov_Update: checks for a newer Ostravel and carries out its update script.
#include <QApplication>
#include <QFileInfo>

#include "updater/Boxes.h"
#include "updater/SingleInstance.h"
#include "updater/UpdateCheck.h"
#include "updater/fMainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const QString executable = QCoreApplication::applicationFilePath();

  // A second copy ends at once, silently.
  ovu::SingleInstance instance(executable);
  if (!instance.acquired()) return 0;

  ovu::installBoxesFromEnvironment();
  const QString appPath = ovu::updaterProgramFolder();
  QString ownName = QFileInfo(executable).fileName();
  if (ownName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) ownName.chop(4);

  ovu::fMainWindow window(appPath, ownName);
  if (!window.Form_Load()) return 0;
  QObject::connect(&window, &ovu::fMainWindow::programEnded, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  return app.exec();
}
