/*
 * The updater window drives a check and acts as the UpdaterHost the interpreter calls for texts,
 * log lines, message boxes and progress. Form_Load must run first: it requires the language file
 * and start script and interprets the start script, which sets the title and version-file path
 * used afterwards. cbUpdate_Click then loads the version file, fetches and verifies the
 * update-information file into a .tmp file, interprets it and logs the outcome. CanClose blocks
 * closing while a check runs, and closeEvent emits programEnded once.
 */
#include "updater/fMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "updater/IniFiles.h"
#include "updater/UpdateCheck.h"
#include "updater/fHelpAbout.h"

namespace ovu {
namespace {

const QString kSection = QStringLiteral("Ostravel Update");
const QString kCrlf = QStringLiteral("\r\n");

// Only %CRLF% is replaced, so "A%CRLF%B" becomes "A", CR LF, "B". Other placeholders stay as they
// are.
QString withCrlf(const QString& text) {
  return expandPlaceholders(text, {{QStringLiteral("%CRLF%"), kCrlf}});
}

// CR LF is replaced before lone CR. In the other order each CR LF would become two line breaks.
// Example: "a\r\nb\rc" gives "a\nb\nc".
QString forDisplay(QString text) {
  return text.replace(kCrlf, QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The header picture: a download arrow in a disc.
QPixmap headerPicture() {
  // The picture is 48 by 48 with a transparent background. The disc leaves a 2-pixel margin, and
  // the arrow is symmetric about x = 24: shaft from 20 to 28, head from 13 to 35, tip at (24, 37).
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(38, 110, 180));
  p.drawEllipse(2, 2, 44, 44);
  QPainterPath arrow;
  arrow.moveTo(20, 11);
  arrow.lineTo(28, 11);
  arrow.lineTo(28, 24);
  arrow.lineTo(35, 24);
  arrow.lineTo(24, 37);
  arrow.lineTo(13, 24);
  arrow.lineTo(20, 24);
  arrow.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  return pm;
}

}  // namespace

// Only the widgets are built here. Their texts come from the language file and are set later, in
// Form_Load.
fMainWindow::fMainWindow(const QString& appPath, const QString& ownName, QWidget* parent)
    : QWidget(parent), script(*this), ownName_(ownName) {
  setObjectName(QStringLiteral("fMainWindow"));
  QString folder = appPath;
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  script.AppPath = folder;

  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  imgHeader = new QLabel(this);
  imgHeader->setObjectName(QStringLiteral("imgHeader"));
  imgHeader->setPixmap(headerPicture());
  lTitle = new QLabel(this);
  lTitle->setObjectName(QStringLiteral("lTitle"));
  lTitle->setTextFormat(Qt::PlainText);
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setPointSize(18);
  titleFont.setBold(true);
  lTitle->setFont(titleFont);
  header->addWidget(imgHeader);
  header->addWidget(lTitle, 1);
  layout->addLayout(header);

  lblNotice = new QLabel(
      QStringLiteral("Veuillez enregistrer votre travail  avant l'éventuelle mise à jour ..."), this);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setTextFormat(Qt::PlainText);
  layout->addWidget(lblNotice);

  tbDialog = new QPlainTextEdit(this);
  tbDialog->setObjectName(QStringLiteral("tbDialog"));
  tbDialog->setReadOnly(true);
  tbDialog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(tbDialog, 1);

  pbProgressBar = new QProgressBar(this);
  pbProgressBar->setObjectName(QStringLiteral("pbProgressBar"));
  pbProgressBar->setRange(0, 100);
  pbProgressBar->setValue(0);
  pbProgressBar->setTextVisible(false);
  layout->addWidget(pbProgressBar);

  auto* buttons = new QHBoxLayout;
  cbUpdate = new QPushButton(this);
  cbUpdate->setObjectName(QStringLiteral("cbUpdate"));
  cbClose = new QPushButton(this);
  cbClose->setObjectName(QStringLiteral("cbClose"));
  buttons->addStretch();
  buttons->addWidget(cbUpdate);
  buttons->addWidget(cbClose);
  layout->addLayout(buttons);

  mnuHelpAbout = new QAction(this);
  mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
  contextMenu_ = new QMenu(this);
  contextMenu_->addAction(mnuHelpAbout);

  connect(cbUpdate, &QPushButton::clicked, this, [this] { cbUpdate_Click(); });
  connect(cbClose, &QPushButton::clicked, this, [this] { cbClose_Click(); });
  connect(mnuHelpAbout, &QAction::triggered, this, [this] { showAbout(); });
  resize(520, 400);
}

fMainWindow::~fMainWindow() = default;

// The name is the program name plus ".lng" in the program folder. For ownName "Ov_Update" it is
// AppPath + "/Ov_Update.lng".
QString fMainWindow::languageFile() const {
  return script.AppPath + u'/' + ownName_ + QStringLiteral(".lng");
}

QString fMainWindow::startScriptFile() const {
  return script.AppPath + u'/' + ownName_ + QStringLiteral(".cfg");
}

QString fMainWindow::text(const QString& key) {
  return ReadIniString(languageFile(), kSection, key);
}

// log_ keeps CR LF line ends, which logText returns; only the display copy is converted.
void fMainWindow::setLog(const QString& text) {
  log_ = text;
  tbDialog->setPlainText(forDisplay(log_));
  // The newest line stays in view.
  tbDialog->moveCursor(QTextCursor::End);
  tbDialog->verticalScrollBar()->setValue(tbDialog->verticalScrollBar()->maximum());
}

// A CR LF is always put before the new line, even when log_ is empty. Each line therefore starts
// on its own line below the previous text.
void fMainWindow::log(const QString& line) { setLog(log_ + kCrlf + line); }

int fMainWindow::box(const BoxRequest& request) { return boxes().show(request); }

void fMainWindow::setMaximum(int maximum) { pbProgressBar->setMaximum(maximum); }

void fMainWindow::setValue(int value) { pbProgressBar->setValue(value); }

// Lets the window repaint during the long synchronous check. The buttons are disabled meanwhile,
// so no second check can start from here.
void fMainWindow::processEvents() { QApplication::processEvents(); }

// ended_ is set on each failure so that a later closeEvent does not emit programEnded.
bool fMainWindow::Form_Load() {
  script.QuitRequested = 0;
  CanClose = 1;
  // The caption is set before any check so that the error boxes below, and the window, already
  // have one.
  setWindowTitle(boxTitle());
  if (!QFileInfo(languageFile()).isFile()) {
    // This text is hard-coded because the language file it would come from is the one that is
    // missing.
    box({boxTitle(),
         QStringLiteral("Error :") + kCrlf + kCrlf +
             QStringLiteral("Fichier langue (lng) introuvable !") + kCrlf + kCrlf + kCrlf +
             QStringLiteral("Please contact technical support of the software."),
         BoxIcon::Critical, {QStringLiteral("OK")}, 0});
    ended_ = true;
    return false;
  }
  if (!QFileInfo(startScriptFile()).isFile() || !script.LoadScriptFile(startScriptFile())) {
    box({boxTitle(), withCrlf(text(QStringLiteral("Erreur de configuration ..."))),
         BoxIcon::Critical, {QStringLiteral("OK")}, 0});
    ended_ = true;
    return false;
  }
  // Interpreting the start script fills UpdateTitle, VersionFilePath and InfoFileUrl, which the
  // texts below and cbUpdate_Click rely on.
  InterpretScript();

  lTitle->setText(script.UpdateTitle);
  setWindowTitle(expandPlaceholders(text(QStringLiteral("WindowsCaption")),
                                    {{QStringLiteral("%TITLE%"), script.UpdateTitle}}));
  setLog(expandPlaceholders(text(QStringLiteral("WelcomeMessage")),
                            {{QStringLiteral("%CRLF%"), kCrlf},
                             {QStringLiteral("%TITLE%"), script.UpdateTitle}}));
  cbUpdate->setText(text(QStringLiteral("ButtonUpdate")));
  cbClose->setText(text(QStringLiteral("ButtonClose")));
  pbProgressBar->setToolTip(text(QStringLiteral("ProgressionBar")));
  mnuHelpAbout->setText(text(QStringLiteral("SystemMenu.HelpAbout")));
  return true;
}

// Flags and verified files from any earlier run are reset, so pressing Update again starts afresh.
// CanClose = 0 and the disabled buttons keep the window open and idle until the check ends.
void fMainWindow::cbUpdate_Click() {
  script.clearScript();
  script.ErrorFlag = 0;
  script.UpdateAvailable = 0;
  script.forgetVerifiedFiles();
  CanClose = 0;
  cbUpdate->setEnabled(false);
  cbClose->setEnabled(false);

  // A missing or unloadable version file ends the program instead of re-enabling the buttons.
  if (!QFileInfo(script.VersionFilePath).isFile() ||
      !script.LoadScriptFile(script.VersionFilePath)) {
    CanClose = 1;
    box({boxTitle(), withCrlf(text(QStringLiteral("VersionFileError"))), BoxIcon::Critical,
         {QStringLiteral("OK")}, 0});
    endProgram();
    return;
  }
  InterpretScript();

  setLog(text(QStringLiteral("UpdateInformationsFileResearchMessage")));
  processEvents();
  // The temporary file sits beside the version file, for example "ver.txt" gives "ver.txt.tmp".
  const QString infoFile = script.VersionFilePath + QStringLiteral(".tmp");
  // Only a file signed by the publisher is run.
  const bool fetched =
      fetchInformationFile(script.AppPath, script.InfoFileUrl, infoFile, *this, [this] {
        log(text(QStringLiteral("UpdateInformationsFileFoundAndDownloadedMessage")));
        processEvents();
      });
  // A fetch that downloads but then fails to load still leaves the file, so finishCheck removes it
  // in both cases.
  if (!fetched || !script.LoadScriptFile(infoFile)) {
    log(withCrlf(text(QStringLiteral("UdpateInformationsFileErrorMessage"))));
    finishCheck(infoFile);
    return;
  }
  log(text(QStringLiteral("UpdateInformationsFileScanMessage")));
  processEvents();
  InterpretScript();
  QFile::remove(infoFile);

  // The script asked to quit, for example after starting an installer. The window closes without
  // re-enabling its buttons.
  if (script.QuitRequested == 1) {
    CanClose = 1;
    endProgram();
    return;
  }
  // Both messages can appear: "no update" followed by either the error message or the end-of-scan
  // message.
  if (script.UpdateAvailable == 0) log(text(QStringLiteral("NoUpdateAvailableMessage")));
  if (script.ErrorFlag == 1)
    log(text(QStringLiteral("UpdateFailedErrorMessage")));
  else
    log(text(QStringLiteral("UpdateInformationsFileEndScanMessage")));
  finishCheck(infoFile);
}

// Removing an absent file does nothing, so this is harmless after a fetch that left no file.
void fMainWindow::finishCheck(const QString& infoFile) {
  QFile::remove(infoFile);
  CanClose = 1;
  cbUpdate->setEnabled(true);
  cbClose->setEnabled(true);
}

void fMainWindow::cbClose_Click() { close(); }

// CanClose must be 1 before close(), or closeEvent would refuse.
void fMainWindow::endProgram() {
  CanClose = 1;
  close();
}

// WA_DeleteOnClose deletes the dialog when it closes, and the QPointer about_ then becomes null. A
// later call therefore either raises the open box or builds a new one.
void fMainWindow::showAbout() {
  if (about_) {
    about_->raise();
    about_->activateWindow();
    return;
  }
  about_ = new fHelpAbout(languageFile(), this);
  about_->setAttribute(Qt::WA_DeleteOnClose);
  about_->setWindowModality(Qt::ApplicationModal);
  // Shown without a loop of its own, so a running download goes on meanwhile.
  about_->show();
}

// The menu holds only the About action and opens where the user right-clicked.
void fMainWindow::contextMenuEvent(QContextMenuEvent* event) {
  contextMenu_->popup(event->globalPos());
  event->accept();
}

// Closing is refused while a check runs. ended_ ensures programEnded, which main connects to quit,
// is emitted only once.
void fMainWindow::closeEvent(QCloseEvent* event) {
  if (CanClose == 0) {
    event->ignore();
    return;
  }
  if (about_) about_->close();
  event->accept();
  if (!ended_) {
    ended_ = true;
    emit programEnded();
  }
}

}  // namespace ovu
