// Ostravel: builds the application and hands over to the start-up.
#include <QApplication>

#include "core/JobState.h"
#include "core/Settings.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ui::installFromEnvironment(nullptr);
  job.RacineDisque = paths::homeRoot();
  job.SeparateurDecimal = num::decimalSeparator();
  RecupereValeurIni();
  return 0;
}
