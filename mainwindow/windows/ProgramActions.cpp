/*
 * Gathers the main window's handlers that open other windows or act on the program as a whole.
 * connectMenus first lets the save and table modules hook their own items, then binds the
 * remaining items to handlers that need no window pointer. A function-local flag records that the
 * end was asked for, and the digital-zoom warning defers its message box to the event loop behind
 * its own pending flag.
 */
#include "mainwindow/windows/ProgramActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/frmAbout.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/windows/AcquisitionMenu.h"
#include "mainwindow/windows/ExportImport.h"
#include "mainwindow/windows/SaveActions.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/frmSearch.h"
#include "mainwindow/windows/TableMenus.h"
#include "metadata/windows/frmEditComments.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "platform/widgets/BusyCursor.h"

namespace programactions {
namespace {
// Function-local static, so the flag exists before first use and is shared by endProgram and
// endRequested alone.
bool& quitFlag() {
  static bool q = false;
  return q;
}
}  // namespace

void connectMenus(frmFichierPhoto* f) {
  saveactions::connectMenus(f);
  tablemenus::connectMenus(f);
  QObject::connect(f->mnuSearch, &QAction::triggered, f, [] { mnuSearch_Click(); });
  QObject::connect(f->mnuSelectSrcTwain, &QAction::triggered, f, [] { mnuSelectSrcTwain_Click(); });
  QObject::connect(f->mnuAcquireTwain, &QAction::triggered, f, [] { mnuAcquireTwain_Click(); });
  QObject::connect(f->mnuAcquireFileTwain, &QAction::triggered, f, [] { mnuAcquireFileTwain_Click(); });
  QObject::connect(f->mnuEditComments, &QAction::triggered, f, [] { mnuEditComments_Click(); });
}

void mnuEditComments_Click() {
  // Only for an image this program made, just opened.
  if (job.SecondFormatage && job.EtapeTravail == 1)
    frmEditComments::instance()->Show();
  else
    ui::MsgBox(QStringLiteral("Veuillez charger une image formatée OV ..."));
}

void imaOrigine_OLEDragDrop(frmFichierPhoto* f, const QStringList& files) {
  if (files.isEmpty()) return;
  // Pending events run before the busy cursor goes up and the load starts; ControleImage runs only
  // when ChargerImage reports success.
  QCoreApplication::processEvents();
  BusyCursor busy;
  if (f->ChargerImage(files.first())) f->ControleImage();
}

void warnDigitalZoom(float zoom) {
  // Stays true from the first call until the queued message runs, so calls in between are dropped
  // and only the first zoom value of a burst is shown.
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, qApp, [zoom] {
    pending = false;
    ui::MsgBox(QStringLiteral("Attention, vous avez utilisé un zoom numérique x") + num::singleToText(zoom) +
                   QStringLiteral("\r\nVous ne pourrez pas étallonner avec cette photo !"),
               ui::vbExclamation, QStringLiteral("Zoom numérique !"));
  });
}

void endProgram() {
  // Set before the exit request, so code still running after the event loop returns can learn
  // through endRequested that the end was asked for; the exit code is 0.
  quitFlag() = true;
  QCoreApplication::exit(0);
}

bool endRequested() { return quitFlag(); }

QString helpAddress() {
  // Read from the user config file, section Navigateur, key AideWeb, with a built-in address
  // passed as the last argument.
  return LireValeurIni(QStringLiteral("Navigateur"), QStringLiteral("AideWeb"), CheminUserConfig(),
                       QStringLiteral("https://ostravel.example/aide/"));
}

void showAbout() { frmAbout::instance()->Show(); }

void showOptions() { frmConfig::instance()->Show(); }

void mnuApExterne_Click(frmFichierPhoto* f, int index) { exportimport::mnuApExterne_Click(f, index); }

}  // namespace programactions
