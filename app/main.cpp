// Ostravel: builds the application and hands over to the start-up.
#include <QApplication>
#include <memory>

#include "core/JobState.h"
#include "core/Settings.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"
#include "platform/widgets/QtUi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ui::installFromEnvironment(std::make_unique<QtUi>());
  job.RacineDisque = paths::homeRoot();
  job.SeparateurDecimal = num::decimalSeparator();
  RecupereValeurIni();
  return 0;
}
