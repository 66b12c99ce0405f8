/*
 * Builds the about window: the constructor lays out the labels, a read-only credits box and two
 * buttons, and Form_Load fills the version, notice year and credits text each time the window
 * loads. Clicking the mail label goes through eventFilter, which tries to open a mailto link and
 * otherwise shows the address. The system-information button looks for a desktop program and
 * starts it detached.
 */
#include "core/windows/frmAbout.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/JobState.h"
#include "mainwindow/windows/Icons.h"
#include "platform/Acquisition.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"


frmAbout::frmAbout() {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("  À propos de Ostravel"));
  setWindowIcon(icons::program());
  auto* grid = new QGridLayout(this);

  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  // The program icon is drawn at 64 by 64 pixels.
  picIcon->setPixmap(icons::program().pixmap(64, 64));
  lblTitle = new QLabel(QStringLiteral("Ostravel"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setToolTip(QStringLiteral("Titre de l'application"));
  QFont big = lblTitle->font();
  // The title uses twice the label's default point size, in bold.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  lblTitle->setFont(big);
  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblCopyright = new QLabel(this);
  lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
  lblMail = new QLabel(contactAddress(), this);
  lblMail->setObjectName(QStringLiteral("lblMail"));
  QFont mail = lblMail->font();
  mail.setUnderline(true);
  lblMail->setFont(mail);
  // Blue, underlined text and a hand cursor make the label look like a link.
  lblMail->setStyleSheet(QStringLiteral("color: #0000FF;"));
  lblMail->setCursor(Qt::PointingHandCursor);
  // The filter is what turns a release of the mouse on this label into the mail action.
  lblMail->installEventFilter(this);

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setMinimumSize(460, 220);
  lblPicture = new QLabel(QStringLiteral("Image d'accueil :\ndessinée par le programme lui-même."), this);
  lblPicture->setObjectName(QStringLiteral("lblPicture"));

  cmdOK = new CommandButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdSysInfo = new CommandButton(QStringLiteral("Infos &système..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  // OK only unloads the window; nothing is stored.
  connect(cmdOK, &CommandButton::Click, this, [this] { Unload(); });
  connect(cmdSysInfo, &CommandButton::Click, this, &frmAbout::StartSysInfo);

  // The icon spans the first three rows of column 0, beside the title, version and notice.
  grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(lblTitle, 0, 1);
  grid->addWidget(lblVersion, 1, 1);
  grid->addWidget(lblCopyright, 2, 1);
  grid->addWidget(lblMail, 3, 1);
  // The credits box runs across all three columns.
  grid->addWidget(Text1, 4, 0, 1, 3);
  grid->addWidget(lblPicture, 5, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  grid->addLayout(buttons, 5, 2);
}

// The label text and the mailto link both come from here, so one change updates both.
QString frmAbout::contactAddress() { return QStringLiteral("contact@ostravel.example"); }

void frmAbout::Form_Load() {
  // versionDotted gives the version text shown here.
  lblVersion->setText(QStringLiteral("Version ") + versionDotted());
  // The year is taken from the clock at each load, not fixed at build time.
  lblCopyright->setText(QStringLiteral("Ostravel, logiciel libre de ses auteurs - %1").arg(clockseam::now().date().year()));
  const QString nl = QStringLiteral("\r\n");
  Text1->setPlainText(
      QStringLiteral("Testé sous Debian 12 (Linux)") + nl + nl +
      QStringLiteral("Avec mes remerciements pour tous les bêta-testeurs !") + nl + nl +
      QStringLiteral("Et enfin un grand merci pour les programmeurs des librairies open source :") + nl + nl +
      DLL_Copyright() + nl + nl +
      QStringLiteral("Gestion des scanners et caméras : SANE ver. ") + acquisition::versionText() + nl +
      QStringLiteral("http://www.sane-project.org") + nl + nl +
      QStringLiteral("Ostravel Update est basé sur un script de ") + nl +
      QStringLiteral("téléchargement écrit avec libcurl (Daniel Stenberg) et libsodium (Frank Denis)") + nl +
      QStringLiteral("https://curl.se - https://libsodium.org") + nl + nl +
      QStringLiteral("Merci aux auteurs de Qt pour les contrôles de l'interface (https://www.qt.io)"));
}

// The message appears only when openUrl reports failure; a successful start shows nothing.
bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  // No mail program could be started: the user is given the address to write to.
  if (watched == lblMail && event->type() == QEvent::MouseButtonRelease &&
      !shell::openUrl(QStringLiteral("mailto:") + contactAddress()))
    ui::MsgBox(QStringLiteral("Aucun logiciel de messagerie n'a pu être lancé.\r\nVous pouvez écrire à l'adresse :\r\n") +
                   contactAddress(),
               ui::vbExclamation, QStringLiteral("À propos de Ostravel"));
  // Every event, the mail click included, still goes on to the base filter.
  return forms::Form::eventFilter(watched, event);
}

void frmAbout::StartSysInfo() {
  // The desktop's system-information program, if one is installed.
  const auto program = shell::lookupProgram(QStringLiteral("OSTRAVEL_SYSINFO"),
                                            {QStringLiteral("hardinfo"), QStringLiteral("hardinfo2"),
                                             QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor")});
  // An empty lookup and a failed detached start both give the same message.
  if (!program || !shell::startDetached(*program))
    ui::MsgBox(QStringLiteral("Les informations système ne sont pas disponibles pour l'instant"));
}
