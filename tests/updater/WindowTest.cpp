// The updater window: start-up, the update sequence against a local server, closing,
// and the program itself run headless.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "UpdaterTestSupport.h"
#include "updater/Cp1252.h"
#include "updater/IniFiles.h"
#include "updater/Signature.h"
#include "updater/SingleInstance.h"
#include "updater/fHelpAbout.h"
#include "updater/fMainWindow.h"

using namespace ovtest;

namespace {

// Short texts, so that a log reads as a list of names.
const char* kLanguage =
    "[Ostravel Update]\r\n"
    "WindowsCaption=%TITLE% - Mise \xE0 jour\r\n"
    "WelcomeMessage=Bienvenue%CRLF%dans %TITLE%\r\n"
    "ButtonUpdate=&Rechercher\r\n"
    "ButtonClose=&Fermer\r\n"
    "ProgressionBar=Progression\r\n"
    "SystemMenu.HelpAbout=A propos de ...\r\n"
    "Erreur de configuration ...=Config%CRLF%absente\r\n"
    "VersionFileError=Version%CRLF%absente\r\n"
    "UpdateInformationsFileResearchMessage=Research\r\n"
    "UdpateInformationsFileErrorMessage=InfoFail\r\n"
    "UpdateInformationsFileFoundAndDownloadedMessage=Found\r\n"
    "UpdateInformationsFileScanMessage=Scan\r\n"
    "NoUpdateAvailableMessage=NoUpdate\r\n"
    "UpdateFailedErrorMessage=Failed\r\n"
    "UpdateInformationsFileEndScanMessage=End\r\n"
    "GenericErrorDialog=Erreur : %ERROR%%CRLF%%CML%\r\n"
    "UnknownCommand=Unknown\r\n"
    "DownloadUpdateScriptError=ScriptFail\r\n"
    "UpdateFound=UpdateFound\r\n"
    "UpdateFoundDescriptionDialog=%TITLE% : %DESCRIPTION%\r\n"
    "InstallUpdate=Install?\r\n"
    "UpdateCanceledByUser=Canceled\r\n"
    "Updating=Updating\r\n"
    "UpdateFinished=UpdateFinished\r\n"
    "CreateDirectory=CreateDirectory\r\n"
    "DirectoryCreated=DirectoryCreated\r\n"
    "HelpAbout.Title=A propos\r\n";

class WindowTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    writeFile(path("Ov_Update.lng"), kLanguage);
    // ADR gives the information file's URL, LOC a version file relative to the program folder
    // (test StartUp expects path("ostravel.ver")), and TIT the title.
    writeFile(path("Ov_Update.cfg"), ("ADR " + server.url("/info.txt") +
                                      "\r\nLOC \\ostravel.ver\r\nTIT Ostravel\r\n")
                                         .toUtf8());
    // Local version 217. In the tests below, entries 2.1.6 and 1.9 lead to NoUpdate, while 2.1.8
    // and 300 lead to an update.
    writeFile(path("ostravel.ver"), "VER 217\r\n");
    auto boxes = std::make_unique<ovu::ScriptedBoxService>();
    // The raw pointer stays valid after ownership moves into installBoxes, as long as that service
    // remains installed.
    boxes_ = boxes.get();
    previous_ = ovu::installBoxes(std::move(boxes));
    // The window is built after the scripted service is installed, so every box it shows is
    // recorded.
    window = std::make_unique<ovu::fMainWindow>(appPath(), "Ov_Update");
  }
  void TearDown() override {
    // The window is destroyed while the scripted service is still installed; only then is the
    // previous service put back.
    window.reset();
    ovu::installBoxes(std::move(previous_));
  }
  // Log entries are joined by CRLF, so splitting gives one entry per message.
  QStringList logLines() const { return window->logText().split("\r\n"); }
  QStringList boxTexts() const { return boxes_->texts(); }
  // The state every finished check must leave: CanClose back to 1, both buttons enabled, the bar
  // at 0, and neither temporary file left in the folder.
  void expectIdleAndClean() {
    EXPECT_EQ(window->CanClose, 1);
    EXPECT_TRUE(window->cbUpdate->isEnabled());
    EXPECT_TRUE(window->cbClose->isEnabled());
    EXPECT_EQ(window->pbProgressBar->value(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("ostravel.ver.tmp")));
    EXPECT_FALSE(QFileInfo::exists(path("Script.kdu")));
  }

  std::unique_ptr<ovu::fMainWindow> window;
  ovu::ScriptedBoxService* boxes_ = nullptr;
  std::unique_ptr<ovu::BoxService> previous_;
};

TEST_F(WindowTest, StartUpFillsTheWindowFromTheLanguageFileAndStartScript) {
  ASSERT_TRUE(window->Form_Load());
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_EQ(window->lTitle->text(), "Ostravel");
  // The language file is read as Windows-1252, so its byte 0xE0 shows as "à". %TITLE% becomes the
  // TIT value.
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Ostravel - Mise à jour"));
  EXPECT_EQ(window->logText(), "Bienvenue\r\ndans Ostravel");
  // The log keeps CRLF from %CRLF%, while the dialog shows a plain newline.
  EXPECT_EQ(window->tbDialog->toPlainText(), "Bienvenue\ndans Ostravel");
  EXPECT_EQ(window->cbUpdate->text(), "&Rechercher");
  EXPECT_EQ(window->cbClose->text(), "&Fermer");
  EXPECT_EQ(window->pbProgressBar->toolTip(), "Progression");
  EXPECT_EQ(window->mnuHelpAbout->text(), "A propos de ...");
  EXPECT_EQ(window->script.VersionFilePath, path("ostravel.ver"));
  EXPECT_EQ(window->script.InfoFileUrl, server.url("/info.txt"));
  // No key in kLanguage sets this notice.
  EXPECT_EQ(window->lblNotice->text(),
            QString::fromUtf8("Veuillez enregistrer votre travail  avant l'éventuelle mise à jour ..."));
}

// Box records pile up across both windows because one scripted service stays installed for the
// whole test. That is why the second record is at index 1.
TEST_F(WindowTest, StartUpFailures) {
  QFile::remove(path("Ov_Update.cfg"));
  ASSERT_FALSE(window->Form_Load());
  ASSERT_EQ(boxes_->records().size(), 1u);
  // The text for key "Erreur de configuration ..." with %CRLF% expanded.
  EXPECT_EQ(boxes_->records()[0].text, "Config\r\nabsente");
  EXPECT_EQ(boxes_->records()[0].icon, "critical");
  EXPECT_EQ(boxes_->records()[0].title, "Ostravel Update");

  QFile::remove(path("Ov_Update.lng"));
  // A new window is needed to read the folder again now that the language file is gone as well.
  window = std::make_unique<ovu::fMainWindow>(appPath(), "Ov_Update");
  ASSERT_FALSE(window->Form_Load());
  ASSERT_EQ(boxes_->records().size(), 2u);
  // Without a language file this text is fixed in the program rather than translated.
  EXPECT_EQ(boxes_->records()[1].text,
            "Error :\r\n\r\nFichier langue (lng) introuvable !\r\n\r\n\r\nPlease contact technical "
            "support of the software.");
  EXPECT_EQ(boxes_->records()[1].icon, "critical");
  EXPECT_EQ(boxes_->records()[1].buttons, QStringList{"OK"});
}

TEST_F(WindowTest, AMissingInformationFileIsOneLogLine) {
  ASSERT_TRUE(window->Form_Load());
  window->cbUpdate_Click();
  // Nothing is published, so the server answers 404 and the check stops after two lines, with no
  // box.
  EXPECT_EQ(logLines(), (QStringList{"Research", "InfoFail"}));
  EXPECT_TRUE(boxTexts().isEmpty());
  expectIdleAndClean();
}

TEST_F(WindowTest, OnlyOlderVersionsMeansNoUpdate) {
  // Each line is "CMV version;description;script URL". Neither version is newer than 217, so no
  // script runs.
  publish("/info.txt", "CMV 2.1.6;old;http://127.0.0.1:1/a\r\nCMV 1.9;older;http://127.0.0.1:1/b\r\n");
  ASSERT_TRUE(window->Form_Load());
  window->show();
  window->cbUpdate_Click();
  EXPECT_EQ(logLines(), (QStringList{"Research", "Found", "Scan", "NoUpdate", "End"}));
  EXPECT_EQ(window->script.LocalVersion, "217");
  EXPECT_TRUE(boxTexts().isEmpty());
  expectIdleAndClean();

  // A second check starts its log afresh.
  window->cbUpdate_Click();
  EXPECT_EQ(logLines(), (QStringList{"Research", "Found", "Scan", "NoUpdate", "End"}));
}

TEST_F(WindowTest, AnAcceptedUpdateRunsToItsEnd) {
  // The update script is published signed, and the information file points at its URL.
  const QString script = publish("/Script.kdu", "MKD \\Nouveau\r\n");
  publish("/info.txt", ("CMV 2.1.8;Corrections;" + script + "\r\n").toUtf8());
  ASSERT_TRUE(window->Form_Load());
  window->cbUpdate_Click();
  EXPECT_EQ(logLines(), (QStringList{"Research", "Found", "Scan", "UpdateFound", "Updating",
                                     "CreateDirectory", "DirectoryCreated", "UpdateFinished", "End"}));
  // The first box is UpdateFoundDescriptionDialog with %TITLE% and %DESCRIPTION% filled in. The
  // scripted answers then let the install go ahead, so MKD creates the folder.
  EXPECT_EQ(boxTexts(), (QStringList{"Ostravel : Corrections", "Install?"}));
  EXPECT_TRUE(QFileInfo(path("Nouveau")).isDir());
  expectIdleAndClean();
}

TEST_F(WindowTest, AFailedCommandEndsWithTheFailureLine) {
  const QString script = publish("/Script.kdu", "XYZ\r\n");
  publish("/info.txt", ("CMV 2.1.8;Corrections;" + script + "\r\n").toUtf8());
  ASSERT_TRUE(window->Form_Load());
  window->cbUpdate_Click();
  EXPECT_EQ(logLines(), (QStringList{"Research", "Found", "Scan", "UpdateFound", "Updating", "Failed"}));
  // GenericErrorDialog with %ERROR% set to the UnknownCommand text and %CML% set to the failing
  // line. The log then ends at "Failed", with no "End".
  EXPECT_EQ(boxTexts().last(), "Erreur : Unknown\r\nXYZ");
  expectIdleAndClean();
}

TEST_F(WindowTest, AnUnsignedInformationFileIsNeverRun) {
  // No .minisig is published. The file is still fetched ("Found"), but it fails verification
  // before any of its lines is interpreted.
  publish("/info.txt", "MKD \\evil\r\n", false);
  ASSERT_TRUE(window->Form_Load());
  window->cbUpdate_Click();
  EXPECT_EQ(logLines(), (QStringList{"Research", "Found", "InfoFail"}));
  EXPECT_FALSE(QFileInfo::exists(path("evil")));
  EXPECT_TRUE(boxTexts().isEmpty());
  expectIdleAndClean();
}

TEST_F(WindowTest, AMissingVersionFileEndsTheProgram) {
  ASSERT_TRUE(window->Form_Load());
  window->show();
  bool ended = false;
  QObject::connect(window.get(), &ovu::fMainWindow::programEnded, [&] { ended = true; });
  // Removed after Form_Load, so the failure only shows once the button is clicked.
  QFile::remove(path("ostravel.ver"));
  window->cbUpdate_Click();
  EXPECT_EQ(boxTexts(), QStringList{"Version\r\nabsente"});
  EXPECT_EQ(boxes_->records()[0].icon, "critical");
  EXPECT_TRUE(ended);
  EXPECT_FALSE(window->isVisible());
  // No request reaches the server, which shows the version file is read before any download.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WindowTest, OffInTheUpdateScriptClosesTheWindow) {
  // OFF stops everything: the script's later MKD, the information file's remaining line, and the
  // rest of the check. The temporary files are still removed.
  const QString script = publish("/Script.kdu", "MKD \\Fait\r\nOFF\r\nMKD \\Jamais\r\n");
  publish("/info.txt", ("CMV 300;Fin;" + script + "\r\nMKD \\Jamais2\r\n").toUtf8());
  ASSERT_TRUE(window->Form_Load());
  window->show();
  bool ended = false;
  QObject::connect(window.get(), &ovu::fMainWindow::programEnded, [&] { ended = true; });
  window->cbUpdate_Click();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(QFileInfo(path("Fait")).isDir());
  EXPECT_FALSE(QFileInfo::exists(path("Jamais")));
  EXPECT_FALSE(QFileInfo::exists(path("Jamais2")));
  EXPECT_FALSE(QFileInfo::exists(path("Script.kdu")));
  EXPECT_FALSE(QFileInfo::exists(path("ostravel.ver.tmp")));
}

TEST_F(WindowTest, DuringADownloadTheWindowStaysAndTheAboutBoxOpens) {
  // An information file in slow pieces; the close and the About item come as soon as the
  // progress bar shows the first of them, so always during the download.
  QByteArray info = "CMV 1.0;old;http://127.0.0.1:1/a\r\n";
  // The 6 counts "TIT " and CRLF, so info ends at exactly 12288 bytes, which is 12 paced chunks.
  info += "TIT " + QByteArray(12 * 1024 - info.size() - 6, 'x') + "\r\n";
  // Arguments: status 200, length sent, body's own length, no headers, no stall, 120 ms per KiB.
  // publish() can't set a pace, hence the explicit set() calls.
  server.set("/info.txt", Reply(200, info, true, -1, {}, -1, 120));
  server.set("/info.txt.minisig", Reply(200, key.sign(info)));
  ASSERT_TRUE(window->Form_Load());
  window->show();
  bool ended = false;
  QObject::connect(window.get(), &ovu::fMainWindow::programEnded, [&] { ended = true; });
  bool checkedDuring = false;
  // Queued: the checks run from the download's own event handling, not inside libcurl.
  QObject::connect(window->pbProgressBar, &QProgressBar::valueChanged, window.get(), [&](int value) {
    // Value 0 is the bar being reset. checkedDuring limits the checks to the first positive value.
    if (value <= 0 || checkedDuring) return;
    EXPECT_EQ(window->CanClose, 0);
    EXPECT_FALSE(window->cbUpdate->isEnabled());
    EXPECT_FALSE(window->cbClose->isEnabled());
    // close() is refused while CanClose is 0.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->mnuHelpAbout->trigger();
    ASSERT_NE(window->aboutBox(), nullptr);
    EXPECT_TRUE(window->aboutBox()->isVisible());
    EXPECT_EQ(window->aboutBox()->windowTitle(), "A propos");
    EXPECT_TRUE(window->aboutBox()->lblApropos->text().startsWith(
        QString::fromUtf8("Ce module est basé sur une idée et un script\nde ")));
    checkedDuring = true;
  }, Qt::QueuedConnection);
  window->cbUpdate_Click();
  // The queued slot ran before cbUpdate_Click returned, so the click processes events while it
  // downloads.
  EXPECT_TRUE(checkedDuring);
  EXPECT_FALSE(ended);
  EXPECT_EQ(logLines(), (QStringList{"Research", "Found", "Scan", "NoUpdate", "End"}));
  // The About box is still open; once the check is over the window closes, and it too.
  ASSERT_NE(window->aboutBox(), nullptr);
  QPointer<QWidget> about = window->aboutBox();
  // Once the check is over, close() is accepted and emits programEnded. processEvents lets the
  // About box's closing take effect, and the QPointer becomes null if the box is deleted.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(ended);
  QCoreApplication::processEvents();
  EXPECT_TRUE(!about || !about->isVisible());
}

TEST_F(WindowTest, TheAboutBoxClosesWithItsButton) {
  ASSERT_TRUE(window->Form_Load());
  window->show();
  window->showAbout();
  QPointer<ovu::fHelpAbout> about = window->aboutBox();
  ASSERT_TRUE(about);
  EXPECT_EQ(about->cbOk->text(), "&Ok");
  about->cbOk->click();
  // Flushes deferred deletes, so `about` may become null here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(!about || !about->isVisible());
}

// ---- the files shipped beside the program ----

QString shipped(const QString& name) { return QCoreApplication::applicationDirPath() + "/" + name; }

TEST(ShippedFiles, TheLanguageFileHasATextForEveryKey) {
  const char* keys[] = {
      "WindowsCaption", "WelcomeMessage", "ButtonUpdate", "ButtonClose", "ProgressionBar",
      "SystemMenu.HelpAbout", "Erreur de configuration ...", "VersionFileError",
      "UpdateInformationsFileResearchMessage", "UdpateInformationsFileErrorMessage",
      "UpdateInformationsFileFoundAndDownloadedMessage", "UpdateInformationsFileScanMessage",
      "NoUpdateAvailableMessage", "UpdateFailedErrorMessage",
      "UpdateInformationsFileEndScanMessage", "GenericErrorDialog", "UnknownCommand",
      "LaunchError", "EraseDirectoryError", "DownloadError", "DownloadUpdateScriptError",
      "InvalidVersionNumberError", "InvalidVersionNumberInVersionFileError", "UpdateFound",
      "UpdateFoundDescriptionDialog", "InstallUpdate", "UpdateCanceledByUser", "Updating",
      "UpdateFinished", "CreateDirectory", "DirectoryCreated", "DeleteMessage",
      "EndDeleteMessage", "DownloadMessage", "EndDownloadMessage", "RenameFileMessage",
      "HelpAbout.Title"};
  const QByteArray bytes = readAll(shipped("Ov_Update.lng"));
  ASSERT_FALSE(bytes.isEmpty());
  // In UTF-8, 0xC3 leads every accented Latin letter. Its absence points to a single-byte
  // encoding, but it also rules out "Ã" in Windows-1252.
  EXPECT_FALSE(bytes.contains("\xC3")) << "written in Windows-1252";
  for (const char* k : keys)
    EXPECT_FALSE(ovu::ReadIniString(shipped("Ov_Update.lng"), "Ostravel Update", k).isEmpty()) << k;
  // These placeholders must be present for the texts to be filled in.
  for (const char* k : {"GenericErrorDialog"}) {
    const QString t = ovu::ReadIniString(shipped("Ov_Update.lng"), "Ostravel Update", k);
    EXPECT_TRUE(t.contains("%ERROR%") && t.contains("%CML%")) << k;
  }
  EXPECT_TRUE(ovu::ReadIniString(shipped("Ov_Update.lng"), "Ostravel Update",
                                 "UpdateFoundDescriptionDialog").contains("%DESCRIPTION%"));
}

// The shipped config is interpreted in an empty folder with a recording host. The version path is
// resolved against AppPath.
TEST(ShippedFiles, TheStartScriptAndThePublicKeyAreUsable) {
  QTemporaryDir dir;
  RecordingHost host;
  ovu::ScriptInterpreter script(host);
  script.AppPath = dir.path();
  ASSERT_TRUE(script.LoadScriptFile(shipped("Ov_Update.cfg")));
  script.InterpretScript();
  EXPECT_TRUE(host.boxes.records().empty());
  EXPECT_TRUE(script.InfoFileUrl.startsWith("https://"));
  EXPECT_EQ(script.VersionFilePath, dir.path() + "/ostravel.ver");
  EXPECT_EQ(script.UpdateTitle, "Ostravel");
  EXPECT_TRUE(ovu::loadPublicKey(shipped("Ov_Update.pub")).has_value());
}

TEST_F(WindowTest, TheShippedTextsAfterACheck) {
  QFile::remove(path("Ov_Update.lng"));
  ASSERT_TRUE(QFile::copy(shipped("Ov_Update.lng"), path("Ov_Update.lng")));
  publish("/info.txt", "CMV 2.1.6;old;http://127.0.0.1:1/a\r\n");
  // The window is recreated so Form_Load reads the copied shipped file.
  window = std::make_unique<ovu::fMainWindow>(appPath(), "Ov_Update");
  ASSERT_TRUE(window->Form_Load());
  window->show();
  window->cbUpdate_Click();
  const auto lng = [&](const char* key) {
    return ovu::ReadIniString(path("Ov_Update.lng"), "Ostravel Update", key);
  };
  EXPECT_EQ(window->logText(), lng("UpdateInformationsFileResearchMessage") + "\r\n" +
                                   lng("UpdateInformationsFileFoundAndDownloadedMessage") + "\r\n" +
                                   lng("UpdateInformationsFileScanMessage") + "\r\n" +
                                   lng("NoUpdateAvailableMessage") + "\r\n" +
                                   lng("UpdateInformationsFileEndScanMessage"));
  // A picture of the window for people to look at, when asked for.
  const QString shot = qEnvironmentVariable("OV_UPDATE_SHOT");
  if (!shot.isEmpty()) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(shot));
  }
}

// ---- the program itself ----

class ProgramTest : public ::testing::Test {
 protected:
  // An empty answers file, so every box takes its default button. Each box shown is logged as one
  // JSON line.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    uiLog_ = dir_.path() + "/ui.jsonl";
    writeFile(dir_.path() + "/answers.txt", "");
  }
  // A copy of the program under `name` in a program folder of its own.
  QString install(const QString& name) {
    // The copy is renamed so a test can check that the program names its files after its
    // executable.
    const QString built = QCoreApplication::applicationDirPath() + "/Ov_Update";
    const QString exe = dir_.path() + "/" + name;
    EXPECT_TRUE(QFile::copy(built, exe));
    return exe;
  }
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("OSTRAVEL_HOME");
    env.insert("OSTRAVEL_UI_LOG", uiLog_);
    // No answers: every box takes its default button.
    env.insert("OSTRAVEL_UI_SCRIPT", dir_.path() + "/answers.txt");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
  }
  // Each non-empty line of the UI log is one box call.
  QList<QJsonObject> uiCalls() const {
    QList<QJsonObject> out;
    for (const QByteArray& line : readAll(uiLog_).split('\n'))
      if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
  }
  int runToEnd(const QString& exe, QProcess& p) {
    p.setProcessEnvironment(environment());
    p.start(exe, {});
    // The exit code is read even if the 60 s wait ran out; the EXPECT reports that case.
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.exitCode();
  }
  QTemporaryDir dir_;
  QString uiLog_;
};

TEST_F(ProgramTest, WithoutItsLanguageFileTheProgramSaysSoOnceAndEnds) {
  const QString exe = install("Ov_Update");
  QProcess p;
  EXPECT_EQ(runToEnd(exe, p), 0);
  const QList<QJsonObject> calls = uiCalls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["kind"].toString(), "message");
  EXPECT_EQ(calls[0]["title"].toString(), "Ostravel Update");
  EXPECT_EQ(calls[0]["icon"].toString(), "critical");
  // Here the line breaks are plain "\n", unlike the CRLF in the in-process box record of the same
  // text.
  EXPECT_EQ(calls[0]["text"].toString(),
            "Error :\n\nFichier langue (lng) introuvable !\n\n\nPlease contact technical support "
            "of the software.");
  EXPECT_EQ(calls[0]["answer"].toString(), "OK");
}

TEST_F(ProgramTest, ARenamedCopyReadsItsOwnFiles) {
  const QString exe = install("MonUpdate");
  // Only MonUpdate.lng and the absence of MonUpdate.cfg count. Ov_Update.cfg is present but
  // ignored, so the missing-config text from its own language file appears.
  writeFile(dir_.path() + "/MonUpdate.lng", "[Ostravel Update]\r\nErreur de configuration ...=Pas de cfg%CRLF%!\r\n");
  writeFile(dir_.path() + "/Ov_Update.cfg", "TIT not mine\r\n");
  QProcess p;
  EXPECT_EQ(runToEnd(exe, p), 0);
  const QList<QJsonObject> calls = uiCalls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["text"].toString(), "Pas de cfg\n!");
}

TEST_F(ProgramTest, ASecondCopyEndsAtOnceAndSilently) {
  const QString exe = install("Ov_Update");
  writeFile(dir_.path() + "/Ov_Update.lng", kLanguage);
  // The server address is never answered, which keeps the first copy running.
  writeFile(dir_.path() + "/Ov_Update.cfg", "ADR http://127.0.0.1:1/i\r\nLOC \\ostravel.ver\r\nTIT T\r\n");
  QProcess first;
  first.setProcessEnvironment(environment());
  first.start(exe, {});
  ASSERT_TRUE(first.waitForStarted());
  QElapsedTimer t;
  t.start();
  // The lock file marks the first copy as holding the single-instance lock. The extra 200 ms
  // confirms it is still running.
  while (!QFileInfo::exists(ovu::SingleInstance::lockPath(exe)) && t.elapsed() < 60000)
    QThread::msleep(20);
  ASSERT_TRUE(QFileInfo::exists(ovu::SingleInstance::lockPath(exe)));
  QThread::msleep(200);
  EXPECT_EQ(first.state(), QProcess::Running);

  QProcess second;
  EXPECT_EQ(runToEnd(exe, second), 0);
  // The second copy shows no box and exits 0, leaving the first one running until it is killed.
  EXPECT_TRUE(uiCalls().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

}  // namespace
