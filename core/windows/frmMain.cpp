/*
 * Runs the program's start-up sequence from frmMain::Form_Load in a fixed order. First it writes
 * the version file, replaces the updater and adopts installer files. Each failure is reported in a
 * message box, and loading then continues. A run counts as the first one when the user config file
 * is missing. On a first run, the welcome window is centred and shown, and cmdSuite_Click waits to
 * be pressed. On later runs, the settings are read and the next windows open straight away.
 * Unloading this window unloads every other loaded form, and ends the application if the user
 * closed it from the control menu.
 */
#include "core/windows/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSysInfo>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/windows/frmConfig.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

// True only when Qt reports a Windows product type and a kernel version beginning with "5.1".
bool AfCls_Manifest::IsWindowsXP() {
  return QSysInfo::productType() == u"windows" && QSysInfo::kernelVersion().startsWith(QStringLiteral("5.1"));
}

// Ignores restart and returns true every time, so callers never see the end-program result.
bool AfCls_Manifest::Run(bool restart) {
  Q_UNUSED(restart);
  // The visual-styles manifest only ever mattered to that one system version.
  return true;
}

frmMain::frmMain() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Ostravel : Configuration du logiciel"));
  setWindowIcon(icons::program());
  // Keeps the welcome window above the others while the start-up steps show their message boxes.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* grid = new QGridLayout(this);
  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setPixmap(icons::program().pixmap(64, 64));
  lblTitle = new QLabel(QStringLiteral("Ostravel"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setToolTip(QStringLiteral("Titre de l'application"));
  QFont big = lblTitle->font();
  // Doubles the inherited size, so a 9 pt default becomes 18 pt bold.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  lblTitle->setFont(big);
  Label1 = new QLabel(QStringLiteral("Bienvenue !"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setMinimumSize(520, 230);
  cmdSuite = new CommandButton(QStringLiteral("Suite =>"), this);
  cmdSuite->setObjectName(QStringLiteral("cmdSuite"));
  // The icon spans rows 0 to 2 of column 0; the text box takes the full width of row 3; the button
  // sits under column 2.
  grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(lblTitle, 0, 1);
  grid->addWidget(Label1, 1, 1);
  grid->addWidget(lblVersion, 2, 1);
  grid->addWidget(Text1, 3, 0, 1, 3);
  grid->addWidget(cmdSuite, 4, 2);
  connect(cmdSuite, &CommandButton::Click, this, &frmMain::cmdSuite_Click);
}

void frmMain::Form_Load() {
  // The return value is dropped, which is harmless because Run always returns true.
  manifest_.Run(true);
  raise();
  lblVersion->setText(QStringLiteral("Version ") + versionDotted());

  QString error;
  if (!startup::writeVersionFile(&error))
    ui::MsgBox(errors::reportForm(errors::pathAccess(error).value(), QStringLiteral("Form_Load"), QStringLiteral("frmMain")));
  const QString updater = startup::replaceUpdater();
  if (!updater.isEmpty()) ui::MsgBox(updater);
  const QStringList failures = startup::adoptInstallerFiles();
  if (!failures.isEmpty())
    ui::MsgBox(errors::reportForm(errors::pathAccess(failures.join(QStringLiteral("; "))).value(),
                                  QStringLiteral("Form_Load"), QStringLiteral("frmMain")));

  startup::readMachineFacts();
  Text1->setPlainText(startup::welcomeText());

  // Tested once, before NumVersion is written below, so both branches below rely on this value.
  const bool firstRun = !QFileInfo::exists(CheminUserConfig());
  // Default folders are only created on a first run; if that fails, the user gets a message and
  // the load still continues.
  if (firstRun && !startup::createDefaultFolders()) ui::MsgBox(startup::missingRootMessage());
  // Switches the working folder only when Ostravel exists under job.RacineDisque, so relative
  // paths used later resolve there.
  if (QDir(job.RacineDisque + QStringLiteral("Ostravel")).exists())
    QDir::setCurrent(job.RacineDisque + QStringLiteral("Ostravel"));
  // The objectives file is recreated whenever it is missing, on first runs and later runs alike.
  if (!QFileInfo::exists(objectives::filePath())) {
    if (!objectives::writeDefault(&error))
      ui::MsgBox(errors::reportForm(errors::pathAccess(error).value(), QStringLiteral("Form_Load"), QStringLiteral("frmMain")));
  }

  if (!firstRun) {
    RecupereValeurIni();
    EffacerFichierMesureVide();
    // When startup::versionChanged reports false, NumVersion is written again and the later
    // windows open directly.
    if (!startup::versionChanged(job.NumVersion, versionDigits())) {
      EcrireConfig(QStringLiteral("General"), QStringLiteral("NumVersion"), versionDigits(), QStringLiteral("Form_Load"),
                   QStringLiteral("frmMain"));
      // The start-up window is gone before the others open; the rest of this load goes on.
      Unload();
      frmConfig::instance()->cmdOK->DoClick();
      frmFichierPhoto::instance()->Show();
    } else {
      startup::resetAfterUpdate();
      // Goes through the same path as pressing "Suite =>", including the offer to open the options
      // window.
      cmdSuite_Click();
    }
    // Returns early, so the welcome window is never shown outside a first run.
    return;
  }
  EcrireConfig(QStringLiteral("General"), QStringLiteral("NumVersion"), versionDigits(), QStringLiteral("Form_Load"),
               QStringLiteral("frmMain"));
  adjustSize();
  forms::placeWindow(this, forms::place::centred());
  Show();
}

void frmMain::cmdSuite_Click() {
  // Unloading comes first because Form_Unload unloads every other loaded form. Windows loaded
  // before this call would be closed again.
  Unload();
  frmConfig::instance()->cmdOK->DoClick();
  frmFichierPhoto::instance()->Show();
  if (ui::MsgBox(QStringLiteral("Nouvelle installation:\r\nVoulez vous configurer le programme maintenant ?"),
                 ui::vbYesNo + ui::vbInformation, QStringLiteral("Bienvenue !")) == ui::vbYes)
    frmConfig::instance()->Show();
}

void frmMain::Form_QueryUnload(int& cancel, int unloadMode) {
  Q_UNUSED(cancel);
  // Only a close from the window's control menu sets this flag; unloads started in code leave it
  // false, so the application keeps running.
  closedByUser_ = unloadMode == forms::vbFormControlMenu;
}

void frmMain::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  const QList<forms::Form*> loaded = forms::loadedForms();
  // Unloads the other forms in reverse order of loading, skipping this window, which is already
  // being unloaded.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
    if (*it != this) forms::unload(*it);
  // Closing the welcome window ends the program.
  if (closedByUser_) QApplication::quit();
}
