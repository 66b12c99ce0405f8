// The quiet update check: what it finds in an update-information file, the whole check
// against a local server, and the OV_CheckUpdate program run headless.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <functional>

#include "UpdaterTestSupport.h"
#include "updater/SingleInstance.h"
#include "updater/UpdateCheck.h"

using namespace ovtest;
using ovu::CheckOutcome;

namespace {

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& folder) {
  // Directories are entered as "<dir>" and hidden or system files are included, so a leftover
  // empty folder or dot file changes the map.
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    out.insert(QDir(folder).relativeFilePath(p), QFileInfo(p).isDir() ? QByteArray("<dir>") : readAll(p));
  }
  return out;
}

// Outcomes are compared by name, so a mismatch prints readably; "?" covers any value outside the
// switch.
const char* outcomeName(CheckOutcome o) {
  switch (o) {
    case CheckOutcome::NewerVersion: return "NewerVersion";
    case CheckOutcome::UpToDate: return "UpToDate";
    case CheckOutcome::NoStartScript: return "NoStartScript";
    case CheckOutcome::NoVersionFile: return "NoVersionFile";
    case CheckOutcome::NotFetched: return "NotFetched";
    case CheckOutcome::BadInformation: return "BadInformation";
  }
  return "?";
}

}  // namespace

// ---- what an update-information file offers ----

TEST(NewerVersionOffered, ReadsTheOffersAsTheUpdaterRunsThem) {
  // Judging by the cases, dots are dropped and the digits are compared as numbers: offer 2.1.8 is
  // 218 against local 217, so it is newer, while 2.1.6 is 216. An expected version is given only
  // for NewerVersion.
  const struct {
    const char* info;
    const char* local;
    CheckOutcome outcome;
    const char* version;
  } cases[] = {
      {"CMV 2.1.8;Nouveau;http://h/s.kdu\r\n", "217", CheckOutcome::NewerVersion, "2.1.8"},
      {"CMV 2.1.7;Pareil;http://h/s.kdu\r\n", "2.1.7", CheckOutcome::UpToDate, ""},
      {"CMV 2.1.6;Ancien;http://h/s.kdu\r\n", "217", CheckOutcome::UpToDate, ""},
      // Numbers, not texts: 2110 is above 219, 99 below 217.
      {"CMV 2.1.10;d;u\r\n", "2.1.9", CheckOutcome::NewerVersion, "2.1.10"},
      {"CMV 9.9;d;u\r\n", "217", CheckOutcome::UpToDate, ""},
      // The first newer line is the offer; older lines are passed over.
      {"CMV 2.0.0;a;u\r\n\r\nCMV 3.0.0;b;u\r\nCMV 4.0.0;c;u\r\n", "217", CheckOutcome::NewerVersion, "3.0.0"},
      // A last line without CR LF still counts; blanks around the version do not.
      {"CMV  2.2.0 ;d;u", "217", CheckOutcome::NewerVersion, "2.2.0"},
      // Other commands are not run, and do not hide a later offer.
      {"MSG Bonjour\r\nCMV 2.2.0;d;u\r\n", "217", CheckOutcome::NewerVersion, "2.2.0"},
      // The updater's run ends at OFF.
      {"OFF\r\nCMV 2.2.0;d;u\r\n", "217", CheckOutcome::UpToDate, ""},
      {"", "217", CheckOutcome::UpToDate, ""},
      // What the updater would refuse with an error.
      {"cmv 2.2.0;d;u\r\n", "217", CheckOutcome::BadInformation, ""},
      {"CMV 2.2.0;d\r\n", "217", CheckOutcome::BadInformation, ""},
      {"CMV 2.x;d;u\r\n", "217", CheckOutcome::BadInformation, ""},
      {"CMV\r\n", "217", CheckOutcome::BadInformation, ""},
      {"CMV 2.2.0;d;u\r\n", "", CheckOutcome::NoVersionFile, ""},
      {"CMV 2.2.0;d;u\r\n", "2.1.a", CheckOutcome::NoVersionFile, ""},
  };
  for (const auto& c : cases) {
    const ovu::CheckResult r = ovu::newerVersionOffered(QString::fromLatin1(c.info), QString::fromLatin1(c.local));
    EXPECT_EQ(outcomeName(r.outcome), std::string(outcomeName(c.outcome))) << c.info << " / " << c.local;
    EXPECT_EQ(r.version, QString::fromLatin1(c.version)) << c.info;
  }
}

TEST(NewerVersionOffered, TheOfferFieldsAreThoseTheUpdaterReads) {
  // The version keeps its leading blank while the address is trimmed. %CRLF% becomes CR LF and
  // %PTV% becomes ';', so a description can hold the field separator. Two fields give no offer.
  const auto offer = ovu::parseVersionOffer(" 2.1.8;Ligne 1%CRLF%a%PTV%b; http://h/s.kdu ");
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->version, " 2.1.8");
  EXPECT_EQ(offer->description, "Ligne 1\r\na;b");
  EXPECT_EQ(offer->scriptUrl, "http://h/s.kdu");
  EXPECT_FALSE(ovu::parseVersionOffer("2.1.8;sans adresse").has_value());
}

// ---- the whole check, in-process ----

class CheckForNewerVersionTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(work_.isValid());
    prepare();
  }
  // The files of an installed program folder.
  void prepare() {
    // The public key that signatures are verified against; the "no public key" case removes it as
    // Ov_Update.pub.
    key.writePublicKey(appPath());
    writeFile(path("Ov_Update.cfg"),
              ("ADR " + server.url("/ostravel.inf") + "\r\nLOC \\ostravel.ver\r\nTIT Ostravel\r\n").toUtf8());
    // A local version of 217, so an offer of 2.1.8 is newer.
    writeFile(path("ostravel.ver"), "VER 217\r\n");
  }
  ovu::CheckResult check() {
    ovu::NoProgress quiet;
    // The working folder is work_, which every test requires to be empty afterwards.
    return ovu::checkForNewerVersion(appPath(), path("Ov_Update.cfg"), work_.path(), quiet);
  }
  QTemporaryDir work_;
};

TEST_F(CheckForNewerVersionTest, AVerifiedNewerVersionIsFoundAndNothingIsLeft) {
  // Without a false third argument publish signs the file, as the "unsigned" case shows, so the
  // check fetches the file and its .minisig.
  publish("/ostravel.inf", "CMV 2.1.8;Corrections;http://h/Script.kdu\r\n");
  const auto before = contentsOf(appPath());
  const ovu::CheckResult r = check();
  EXPECT_STREQ(outcomeName(r.outcome), "NewerVersion");
  EXPECT_EQ(r.version, "2.1.8");
  // Byte-for-byte equality with the earlier snapshot shows the check writes nothing into the
  // program folder.
  EXPECT_EQ(contentsOf(appPath()), before);
  EXPECT_TRUE(contentsOf(work_.path()).isEmpty());
  EXPECT_EQ(server.requests().size(), 2);  // the file and its signature
}

TEST_F(CheckForNewerVersionTest, EveryFailureIsReportedAndLeavesNothing) {
  // A second key whose signatures must not verify against the installed public key.
  TestKey stranger;
  const struct {
    const char* name;
    std::function<void()> arrange;
    CheckOutcome outcome;
  } cases[] = {
      {"unsigned",
       [&] { publish("/ostravel.inf", "CMV 2.1.8;d;u\r\n", false); }, CheckOutcome::NotFetched},
      {"signed by another key",
       [&] {
         // The file and its signature are set by hand, so the signature comes from the stranger
         // key.
         server.set("/ostravel.inf", Reply{200, "CMV 2.1.8;d;u\r\n"});
         server.set("/ostravel.inf.minisig", Reply{200, stranger.sign("CMV 2.1.8;d;u\r\n")});
       },
       CheckOutcome::NotFetched},
      {"server answers 404", [&] { server.set("/ostravel.inf", Reply{404, "absent"}); }, CheckOutcome::NotFetched},
      {"no start script", [&] { QFile::remove(path("Ov_Update.cfg")); }, CheckOutcome::NoStartScript},
      {"a start script that does more than set",
       [&] { writeFile(path("Ov_Update.cfg"), "MSG Bonjour\r\nADR http://127.0.0.1:1/i\r\n"); },
       CheckOutcome::NoStartScript},
      {"no version file", [&] { QFile::remove(path("ostravel.ver")); }, CheckOutcome::NoVersionFile},
      {"a version file without a version", [&] { writeFile(path("ostravel.ver"), "VER \r\n"); },
       CheckOutcome::NoVersionFile},
      {"no public key", [&] {
         publish("/ostravel.inf", "CMV 2.1.8;d;u\r\n");
         QFile::remove(path("Ov_Update.pub"));
       },
       CheckOutcome::NotFetched},
      {"a signed file the updater would refuse", [&] { publish("/ostravel.inf", "XYZ\r\n"); },
       CheckOutcome::BadInformation},
  };
  for (const auto& c : cases) {
    // prepare rewrites the three files each round, so a file removed by one case is back for the
    // next.
    prepare();
    c.arrange();
    // The snapshot is taken after arrange, so the arranged removal is not counted as a change made
    // by the check.
    const auto before = contentsOf(appPath());
    EXPECT_STREQ(outcomeName(check().outcome), outcomeName(c.outcome)) << c.name;
    EXPECT_EQ(contentsOf(appPath()), before) << c.name;
    EXPECT_TRUE(contentsOf(work_.path()).isEmpty()) << c.name;
  }
}

TEST_F(CheckForNewerVersionTest, AServerThatIsDownIsAFailure) {
  // A loopback port where nothing is expected to listen, so the fetch fails without a reply.
  writeFile(path("Ov_Update.cfg"), "ADR http://127.0.0.1:1/ostravel.inf\r\nLOC \\ostravel.ver\r\n");
  EXPECT_STREQ(outcomeName(check().outcome), "NotFetched");
  EXPECT_TRUE(contentsOf(work_.path()).isEmpty());
}

// ---- the program ----

class CheckUpdateProgramTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(outside_.isValid());
    // tempFolder becomes the child's TMPDIR; it lies outside the program folder, so it can be
    // checked on its own.
    ASSERT_TRUE(QDir().mkpath(tempFolder()));
    exe_ = path("OV_CheckUpdate");
    // The copy sits in the program folder beside the files prepare writes; environment() removes
    // OSTRAVEL_HOME from the child.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/OV_CheckUpdate", exe_));
    prepare();
  }
  // The files of an installed program folder, beside the program.
  void prepare() {
    key.writePublicKey(appPath());
    writeFile(path("Ov_Update.cfg"),
              ("ADR " + server.url("/ostravel.inf") + "\r\nLOC \\ostravel.ver\r\nTIT Ostravel\r\n").toUtf8());
    writeFile(path("ostravel.ver"), "VER 217\r\n");
    // A stand-in updater: it notes the folder it was started in and its arguments.
    writeFile(path("Ov_Update"), ("#!/bin/sh\necho \"$PWD|$#\" > '" + marker() + "'\n").toUtf8());
    QFile::setPermissions(path("Ov_Update"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An empty answers file; tests that need an answer overwrite it.
    writeFile(answersFile(), "");
  }
  QString marker() const { return outside_.path() + "/updater-started"; }
  QString answersFile() const { return outside_.path() + "/answers.txt"; }
  QString uiLog() const { return outside_.path() + "/ui.jsonl"; }
  QString tempFolder() const { return outside_.path() + "/tmp"; }

  // The child answers boxes from answersFile and logs each box as one JSON line to uiLog, which
  // boxes() reads. It also runs offscreen with leak checks off.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("OSTRAVEL_HOME");
    env.insert("OSTRAVEL_UI_SCRIPT", answersFile());
    env.insert("OSTRAVEL_UI_LOG", uiLog());
    env.insert("TMPDIR", tempFolder());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
  }
  void start(QProcess& p) {
    p.setProcessEnvironment(environment());
    p.start(exe_, {});
    ASSERT_TRUE(p.waitForStarted());
  }
  int run() {
    QProcess p;
    start(p);
    EXPECT_TRUE(p.waitForFinished(60000));
    // A normal exit is required, so a crash fails even when the exit code happens to match.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return p.exitCode();
  }
  QList<QJsonObject> boxes() const {
    QList<QJsonObject> out;
    // Each non-empty line is parsed as one object; a missing log gives an empty list.
    for (const QByteArray& line : readAll(uiLog()).split('\n'))
      if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
  }
  // The loop is a do-while, so a waitMs of 0 still looks at the marker once.
  bool updaterStarted(int waitMs) const {
    QElapsedTimer t;
    t.start();
    do {
      if (!readAll(marker()).isEmpty()) return true;
      QThread::msleep(10);
    } while (t.elapsed() < waitMs);
    return false;
  }
  // Nothing of a check stays behind: the program folder as before, the temp folder empty,
  // the lock given up.
  void expectNothingLeft(const QMap<QString, QByteArray>& before, const char* what = "") {
    EXPECT_EQ(contentsOf(appPath()), before) << what;
    EXPECT_TRUE(contentsOf(tempFolder()).isEmpty()) << what;
    // The lock named after the copy's canonical path must be gone, meaning the run gave it up.
    EXPECT_FALSE(QFileInfo::exists(
        ovu::SingleInstance::lockPath(QFileInfo(exe_).canonicalFilePath(), "OV_CheckUpdate")))
        << what;
  }
  // Ends the running check as OV_Kill does, once the server has had `requests` requests
  // and `ready` holds (each waited for as long as a busy machine may need).
  void stopAfter(QProcess& p, int requests, const std::function<bool()>& ready = [] { return true; }) {
    QElapsedTimer t;
    t.start();
    while ((server.requests().size() < requests || !ready()) && t.elapsed() < 60000) QThread::msleep(10);
    ASSERT_EQ(server.requests().size(), requests);
    ASSERT_TRUE(ready());
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // After terminate's SIGTERM, a normal exit with 143 (128 + 15) means the program handled the
    // signal and exited by itself.
    EXPECT_EQ(p.exitCode(), 143);
  }

  QTemporaryDir outside_;
  QString exe_;
};

TEST_F(CheckUpdateProgramTest, ANewerVersionAsksOnceAndYesStartsTheUpdater) {
  publish("/ostravel.inf", "CMV 2.1.8;Corrections;http://h/Script.kdu\r\n");
  writeFile(answersFile(), "Yes\n");
  const auto before = contentsOf(appPath());
  EXPECT_EQ(run(), 0);
  const QList<QJsonObject> calls = boxes();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["kind"].toString(), "message");
  EXPECT_EQ(calls[0]["title"].toString(), "Mise à jour d'Ostravel");
  EXPECT_EQ(calls[0]["icon"].toString(), "information");
  EXPECT_EQ(calls[0]["buttons"].toArray(), QJsonArray({"Yes", "No"}));
  EXPECT_EQ(calls[0]["default"].toString(), "No");
  EXPECT_EQ(calls[0]["text"].toString(),
            "Une nouvelle version d'Ostravel est disponible : la version 2.1.8.\n\n"
            "Voulez-vous lancer la mise à jour maintenant ?");
  EXPECT_EQ(calls[0]["answer"].toString(), "Yes");
  // The updater starts outside the run, so the marker is waited for.
  ASSERT_TRUE(updaterStarted(60000));
  // Started from the program folder, without arguments.
  EXPECT_EQ(readAll(marker()).trimmed(), (QFileInfo(appPath()).canonicalFilePath() + "|0").toUtf8());
  expectNothingLeft(before);
}

TEST_F(CheckUpdateProgramTest, NoStartsNothingAndNeitherDoesTheDefault) {
  publish("/ostravel.inf", "CMV 2.1.8;Corrections;http://h/Script.kdu\r\n");
  const auto before = contentsOf(appPath());
  // The second round has no scripted answer, so the box's default, No, is taken. The log is
  // removed each round, so boxes() counts only that run.
  for (const QByteArray& answers : {QByteArray("No\n"), QByteArray()}) {
    QFile::remove(uiLog());
    writeFile(answersFile(), answers);
    EXPECT_EQ(run(), 0);
    const QList<QJsonObject> calls = boxes();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0]["answer"].toString(), "No");
  }
  // A 200 ms grace period catches a late start.
  EXPECT_FALSE(updaterStarted(200));
  expectNothingLeft(before);
}

TEST_F(CheckUpdateProgramTest, TheSameOrAnOlderVersionShowsNothing) {
  // "217" equals 2.1.7, and 1.9.9 (199) is older.
  for (const char* version : {"2.1.7", "217", "2.1.6", "1.9.9"}) {
    publish("/ostravel.inf", QByteArray("CMV ") + version + ";d;http://h/Script.kdu\r\n");
    const auto before = contentsOf(appPath());
    EXPECT_EQ(run(), 0) << version;
    EXPECT_TRUE(boxes().isEmpty()) << version;
    expectNothingLeft(before, version);
  }
  // A single look, since every run has already ended.
  EXPECT_FALSE(updaterStarted(0));
}

TEST_F(CheckUpdateProgramTest, FailuresEndSilentlyWithAFailureStatus) {
  TestKey stranger;
  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"unverifiable signature",
       [&] {
         server.set("/ostravel.inf", Reply{200, "CMV 2.1.8;d;u\r\n"});
         server.set("/ostravel.inf.minisig", Reply{200, stranger.sign("CMV 2.1.8;d;u\r\n")});
       }},
      {"no Ov_Update.cfg", [&] { QFile::remove(path("Ov_Update.cfg")); }},
      {"no ostravel.ver", [&] { QFile::remove(path("ostravel.ver")); }},
      {"server down",
       [&] { writeFile(path("Ov_Update.cfg"), "ADR http://127.0.0.1:1/ostravel.inf\r\nLOC \\ostravel.ver\r\n"); }},
      {"no updater to start", [&] { QFile::remove(path("Ov_Update")); }},
  };
  for (const auto& c : cases) {
    prepare();
    // The signed offer is published before arrange, so a case can replace the server's replies.
    publish("/ostravel.inf", "CMV 2.1.8;d;u\r\n");
    c.arrange();
    const auto before = contentsOf(appPath());
    // Even with no updater to start, the run ends with status 1 and shows no box.
    EXPECT_EQ(run(), 1) << c.name;
    EXPECT_TRUE(boxes().isEmpty()) << c.name;
    expectNothingLeft(before, c.name);
  }
  EXPECT_FALSE(updaterStarted(0));
}

TEST_F(CheckUpdateProgramTest, NothingRunsWhileTheUpdaterRuns) {
  publish("/ostravel.inf", "CMV 2.1.8;d;u\r\n");
  // The lock the updater of this folder takes while it runs.
  ovu::SingleInstance updater(QFileInfo(path("Ov_Update")).canonicalFilePath());
  ASSERT_TRUE(updater.acquired());
  EXPECT_EQ(run(), 2);
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CheckUpdateProgramTest, TwoStartsNeverMakeTwoChecks) {
  publish("/ostravel.inf", "CMV 2.1.8;d;u\r\n");
  // The lock the program itself takes, so the run sees another instance and exits with 2.
  ovu::SingleInstance running(QFileInfo(exe_).canonicalFilePath(), "OV_CheckUpdate");
  ASSERT_TRUE(running.acquired());
  EXPECT_EQ(run(), 2);
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CheckUpdateProgramTest, EndedDuringTheDownloadItLeavesNothing) {
  // The information file arrives slowly, as OV_Kill ends the check at Ostravel's close.
  server.set("/ostravel.inf", Reply{200, QByteArray(64 * 1024, 'x'), true, -1, {}, 1024});
  const auto before = contentsOf(appPath());
  QProcess p;
  start(p);
  // Ended once a part of the body is on disk.
  stopAfter(p, 1, [this] {
    const auto files = contentsOf(tempFolder());
    return std::any_of(files.begin(), files.end(), [](const QByteArray& b) { return b.startsWith('x'); });
  });
  EXPECT_TRUE(boxes().isEmpty());
  expectNothingLeft(before);
}

TEST_F(CheckUpdateProgramTest, EndedWhileAskingItLeavesNothingAndStartsNothing) {
  publish("/ostravel.inf", "CMV 2.1.8;d;http://h/Script.kdu\r\n");
  const auto before = contentsOf(appPath());
  QProcess p;
  QProcessEnvironment env = environment();
  // The box is drawn on the offscreen platform and stays open, so the check is stuck at the
  // question.
  env.remove("OSTRAVEL_UI_SCRIPT");  // a real box, which waits for the user
  p.setProcessEnvironment(env);
  p.start(exe_, {});
  ASSERT_TRUE(p.waitForStarted());
  // Two requests, the file and its signature, show the check has reached the question.
  stopAfter(p, 2);
  EXPECT_FALSE(updaterStarted(200));
  expectNothingLeft(before);
}
