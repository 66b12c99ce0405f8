// The update-script interpreter on a fresh program folder, with a recording window.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "UpdaterTestSupport.h"
#include "updater/Cp1252.h"

using namespace ovtest;

namespace {

// This is the specific error text expected in the box whenever a path is refused for leaving the
// program folder.
const QString kOutside = QStringLiteral("chemin hors du dossier du programme");
// This is the specific error text expected when a line lacks its argument or a field separator.
const QString kInvalid = QStringLiteral("Invalid procedure call or argument");

// SetUp points the interpreter at the fixture's program folder and sets an error template. Every
// error box then reads ERR[specific|line], which is the form err() rebuilds.
class InterpreterTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    script.AppPath = appPath();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
  }
  // Runs `text` as a script file.
  void run(const QByteArray& text) {
    // The file is removed before interpreting, so it never shows among the folder's files, which
    // RenCopiesOverTheDestinationAndNeverFails checks.
    writeFile(path("run.txt"), text);
    // This drops any rest left by an earlier run of the same interpreter, so only this text runs.
    script.clearScript();
    ASSERT_TRUE(script.LoadScriptFile(path("run.txt")));
    QFile::remove(path("run.txt"));
    script.InterpretScript();
  }
  QString err(const QString& specific, const QString& line) {
    return "ERR[" + specific + "|" + line + "]";
  }
  QStringList boxTexts() const { return host.boxes.texts(); }

  // host is declared before script, so it is constructed first. Tests reset it by assigning a
  // fresh RecordingHost to this same member.
  RecordingHost host;
  ovu::ScriptInterpreter script{host};
};

// ---- reading lines ----

TEST_F(InterpreterTest, LinesAreReadAsTheLanguageSays) {
  // Only CR LF ends a line, so "VER 1\nTIT x\n" gives the version "1\nTIT x\n". A lone CR also
  // drops the character after it, so "VER 1\rXVER 2" leaves "VER 2" and the version 2. Commands
  // must be upper case with no leading blank. A failing line stops the run, so the VER after it
  // never sets a version.
  struct Case {
    const char* name;
    QByteArray text;
    QString version, title, box;
    qint16 quit;
  } cases[] = {
      {"empty", "", "", "", "", 0},
      {"no final CR LF", "VER 217", "217", "", "", 0},
      {"trailing blank kept", "TIT A \r\n", "", "A ", "", 0},
      {"blank lines skipped", "\r\n\r\nVER 5\r\n\r\n", "5", "", "", 0},
      {"lower case", "adr x\r\nVER 1\r\n", "", "", "ERR[UnknownCommand|adr x]", 0},
      {"leading blank", " ADR x\r\n", "", "", "ERR[UnknownCommand| ADR x]", 0},
      {"OFF stops", "OFF\r\nVER 1\r\n", "", "", "", 1},
      {"LF only is one line", "VER 1\nTIT x\n", "1\nTIT x\n", "", "", 0},
      {"CR eats the next character", "VER 1\rXVER 2", "2", "", "", 0},
      {"argument needed", "VER\r\nTIT x", "", "", "ERR[" + kInvalid + "|VER]", 0},
      {"short unknown", "AB\r\n", "", "", "ERR[UnknownCommand|AB]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The interpreter is reused across cases, so the host and every field checked below are reset
    // first.
    host = RecordingHost();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
    script.LocalVersion.clear();
    script.UpdateTitle.clear();
    script.QuitRequested = script.ErrorFlag = script.UpdateAvailable = 0;
    run(c.text);
    EXPECT_EQ(script.LocalVersion, c.version);
    EXPECT_EQ(script.UpdateTitle, c.title);
    EXPECT_EQ(script.QuitRequested, c.quit);
    EXPECT_EQ(boxTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    // ErrorFlag is expected to be set exactly when an error box appeared.
    EXPECT_EQ(script.ErrorFlag, c.box.isEmpty() ? 0 : 1);
    EXPECT_TRUE(host.logLines.isEmpty());
  }
}

TEST_F(InterpreterTest, StartScriptLinesSetTheFields) {
  // ADR drops the blanks around its argument, unlike TIT, which keeps a trailing blank. LOC
  // resolves a leading backslash against the program folder.
  run("ADR   https://h/info.txt  \r\nLOC \\ostravel.ver\r\nTIT Ostravel\r\n");
  EXPECT_EQ(script.InfoFileUrl, "https://h/info.txt");
  EXPECT_EQ(script.VersionFilePath, appPath() + "/ostravel.ver");
  EXPECT_EQ(script.UpdateTitle, "Ostravel");
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(InterpreterTest, WindowsTextOfTheScriptIsRead) {
  // The script bytes are read as Windows-1252, which gives "Été €".
  run("TIT \xC9t\xE9 \x80\r\n");
  EXPECT_EQ(script.UpdateTitle, QString::fromUtf8("Été €"));
}

TEST_F(InterpreterTest, AFailureShowsOneBoxAndEndsTheRun) {
  // MSG shows an information box with %CRLF% turned into CR LF. The unknown XYZ then ends the run,
  // so VER 9 and the last MSG never run and nothing of the script remains.
  run("MSG un%CRLF%deux\r\nXYZ 1\r\nVER 9\r\nMSG never\r\n");
  ASSERT_EQ(host.boxes.records().size(), 2u);
  EXPECT_EQ(host.boxes.records()[0].text, "un\r\ndeux");
  EXPECT_EQ(host.boxes.records()[0].icon, "information");
  EXPECT_EQ(host.boxes.records()[0].title, "Ostravel Update");
  EXPECT_EQ(host.boxes.records()[1].text, err("UnknownCommand", "XYZ 1"));
  EXPECT_EQ(host.boxes.records()[1].icon, "critical");
  EXPECT_EQ(host.boxes.records()[1].buttons, QStringList{"OK"});
  EXPECT_EQ(script.LocalVersion, "");
  EXPECT_EQ(script.ErrorFlag, 1);
  EXPECT_EQ(script.UpdateAvailable, 1);
  EXPECT_TRUE(script.remainingScript().isEmpty());
}

TEST_F(InterpreterTest, ErrorTextIsFilledInOnePass) {
  // Markers are replaced in one pass, and text put in by a replacement is not scanned again. So
  // the %CML% and %CRLF% inside UnknownCommand's text, and the markers in the line itself, come
  // out as written.
  host.texts["GenericErrorDialog"] = "E:%ERROR%%CRLF%L:%CML%";
  host.texts["UnknownCommand"] = "bad %CML% %CRLF%";
  run("zz %ERROR% %CML%\r\n");
  EXPECT_EQ(boxTexts(), QStringList{"E:bad %CML% %CRLF%\r\nL:zz %ERROR% %CML%"});
}

TEST_F(InterpreterTest, AnOversizedScriptIsRefused) {
  // A file one byte over kMaxScriptSize is refused, as is a missing file, and neither leaves any
  // script to run.
  writeFile(path("big"), QByteArray(ovu::ScriptInterpreter::kMaxScriptSize + 1, 'x'));
  EXPECT_FALSE(script.LoadScriptFile(path("big")));
  EXPECT_FALSE(script.LoadScriptFile(path("missing")));
  EXPECT_TRUE(script.remainingScript().isEmpty());
}

// ---- folders and files ----

TEST_F(InterpreterTest, FolderCommandsLogAndSkip) {
  // A second MKD of an existing folder is skipped without logging, and so is a second RMD of a
  // missing one, so each pair logs only once.
  run("MKD \\Data\r\nMKD \\Data\r\n");
  EXPECT_TRUE(QFileInfo(path("Data")).isDir());
  EXPECT_EQ(host.logLines, (QStringList{"CreateDirectory", "DirectoryCreated"}));

  host.logLines.clear();
  run("RMD \\Data\r\nRMD \\Data\r\n");
  EXPECT_FALSE(QFileInfo::exists(path("Data")));
  EXPECT_EQ(host.logLines, (QStringList{"DeleteMessage", "EndDeleteMessage"}));
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(InterpreterTest, FolderCommandsReportTheSystemsFailure) {
  // Making a folder whose parent is missing fails, and the box carries the system's own message
  // for ENOENT.
  run("MKD \\no\\such\\parent\r\n");
  ASSERT_EQ(boxTexts().size(), 1);
  EXPECT_EQ(boxTexts()[0], err(QString::fromLocal8Bit(strerror(ENOENT)), "MKD \\no\\such\\parent"));

  QDir(appPath()).mkpath("Full/inner");
  host = RecordingHost();
  host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
  // RMD removes only an empty folder. Here it logs its start, then fails with the system's
  // ENOTEMPTY message and leaves the tree.
  run("RMD \\Full\r\n");
  EXPECT_EQ(boxTexts(), QStringList{err(QString::fromLocal8Bit(strerror(ENOTEMPTY)), "RMD \\Full")});
  EXPECT_EQ(host.logLines, QStringList{"DeleteMessage"});
  EXPECT_TRUE(QFileInfo(path("Full/inner")).isDir());
}

TEST_F(InterpreterTest, EraseAndDeleteRemoveHiddenFilesAndSkipWhatIsMissing) {
  QDir(appPath()).mkpath("Tree/sub/deeper");
  writeFile(path("Tree/sub/.hidden"), "h");
  // The next line makes deeper readable but not writable (0500), so its file cannot be removed
  // unless that permission is dealt with. ERD must still remove the whole tree.
  writeFile(path("Tree/sub/deeper/f"), "f");
  ::chmod(QFile::encodeName(path("Tree/sub/deeper")).constData(), 0500);
  writeFile(path(".secret"), "s");
  // The repeated ERD and DEL, and the DEL of a missing file, find nothing and log nothing, so only
  // two start-and-end pairs appear.
  run("ERD \\Tree\r\nERD \\Tree\r\nDEL \\.secret\r\nDEL \\.secret\r\nDEL \\nothing\r\n");
  EXPECT_FALSE(QFileInfo::exists(path("Tree")));
  EXPECT_FALSE(QFileInfo::exists(path(".secret")));
  EXPECT_EQ(host.logLines, (QStringList{"DeleteMessage", "EndDeleteMessage", "DeleteMessage",
                                        "EndDeleteMessage"}));
  EXPECT_TRUE(boxTexts().isEmpty());
}

// DEL acts only on files, so a folder of that name is left alone with no log line or box.
TEST_F(InterpreterTest, DelSkipsAFolder) {
  QDir(appPath()).mkdir("Folder");
  run("DEL \\Folder\r\n");
  EXPECT_TRUE(QFileInfo(path("Folder")).isDir());
  EXPECT_TRUE(host.logLines.isEmpty());
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(InterpreterTest, RenCopiesOverTheDestinationAndNeverFails) {
  writeFile(path("a.tmp"), "new content");
  writeFile(path("a.exe"), "old content that is longer");
  // REN copies rather than moves: a.tmp stays, and a.exe takes its shorter content in full. A
  // missing source, or one without the leading backslash, is logged and skipped without a box, and
  // the run goes on to VER 3.
  run("REN \\a.tmp;\\a.exe  \r\nREN \\missing;\\b\r\nREN a.tmp;\\b\r\nVER 3\r\n");
  EXPECT_EQ(readAll(path("a.exe")), "new content");
  EXPECT_EQ(readAll(path("a.tmp")), "new content");
  EXPECT_FALSE(QFileInfo::exists(path("b")));
  EXPECT_EQ(host.logLines, (QStringList{"RenameFileMessage", "RenameFileMessage", "RenameFileMessage"}));
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_EQ(script.LocalVersion, "3");
  // No leftover work file may remain beside the two files and the key.
  QStringList left = QDir(appPath()).entryList(QDir::Files | QDir::Hidden);
  left.sort();
  EXPECT_EQ(left, (QStringList{"Ov_Update.pub", "a.exe", "a.tmp"}));
}

TEST_F(InterpreterTest, FieldSeparatorsAreRequired) {
  // DWN and REN need a ';' between their fields, and CMV needs two. Without them the line fails as
  // an invalid call.
  for (const char* line : {"DWN http://127.0.0.1/x", "REN \\a", "CMV 2", "CMV 2;desc"}) {
    SCOPED_TRACE(line);
    host = RecordingHost();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
    run(QByteArray("VER 1\r\n") + line + "\r\n");
    EXPECT_EQ(boxTexts(), QStringList{err(kInvalid, line)});
  }
}

// ---- the program folder is the limit ----

class OutsideTest : public InterpreterTest {
 protected:
  // This builds a victim tree outside the program folder that no command may touch. It also puts a
  // link named link inside the program folder that points at that tree.
  void SetUp() override {
    InterpreterTest::SetUp();
    ASSERT_TRUE(outside_.isValid());
    QDir(outside_.path()).mkpath("victim/sub");
    writeFile(outside_.path() + "/victim/sub/keep", "keep");
    writeFile(outside_.path() + "/victim/file", "keep");
    ::symlink(QFile::encodeName(outside_.path() + "/victim").constData(),
              QFile::encodeName(path("link")).constData());
  }
  void expectOutsideIntact() {
    EXPECT_EQ(readAll(outside_.path() + "/victim/sub/keep"), "keep");
    EXPECT_EQ(readAll(outside_.path() + "/victim/file"), "keep");
  }
  QTemporaryDir outside_;
};

TEST_F(OutsideTest, NoCommandReachesOutsideTheProgramFolder) {
  const QString victim = outside_.path() + "/victim";
  // The program folder's own parent, reached by "..".
  const QString up = "\\..\\" + QFileInfo(outside_.path()).fileName();
  QDir(appPath()).mkdir("inner");
  // Each line must be refused with the same box. The lines cover the folder itself in three
  // spellings, paths through the link, absolute paths, a long chain of .. before an absolute path,
  // and the folder's parent.
  const QStringList lines = {
      "ERD \\",
      "ERD \\.",
      "ERD \\inner\\..",
      "RMD \\",
      "DEL \\",
      "ERD \\link",
      "ERD \\link\\sub",
      "DEL \\link\\file",
      "RMD \\link\\sub",
      "ERD " + victim,
      "DEL " + victim + "/file",
      "ERD \\..\\..\\..\\..\\..\\..\\..\\.." + victim,
      "MKD " + victim + "/new",
      "MKD \\link\\new",
      "REN \\a;" + victim + "/file",
      "REN \\a;\\link\\file",
      "DWN " + server.url("/x") + ";\\link\\file",
      "EXE " + victim + "/file",
      "LOC " + victim + "/v.ver",
      "ERD " + up,
  };
  // This is the source for the REN lines, so only their targets decide whether they are refused.
  writeFile(path("a"), "a");
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    host = RecordingHost();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
    // Script files are read as Windows-1252, so the line is encoded that way.
    run(ovu::toCp1252(line + "\r\n"));
    EXPECT_EQ(boxTexts(), QStringList{err(kOutside, line)});
    expectOutsideIntact();
  }
  EXPECT_FALSE(QFileInfo::exists(victim + "/new"));
  // ERD \inner\.. names the program folder itself, and refusing it must leave inner in place.
  EXPECT_TRUE(QFileInfo(path("inner")).isDir());
  // DWN targets must be checked before any download starts.
  EXPECT_TRUE(server.requests().isEmpty());
}

// The file system takes a path only up to a NUL, while the rule checks the whole text:
// a path holding a NUL or any other control character is refused before any file
// system call. The program folder lies two levels down in the test's own folder, so
// that even a rule that let "\..<NUL>" through could only harm the test's files.
class ControlCharacterTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // The program folder moves two levels down, and outer/keep is a file that a refused path must
    // not reach.
    QDir(appPath()).mkpath("outer/app");
    script.AppPath = path("outer/app");
    writeFile(path("outer/keep"), "keep");
  }
  QString inApp(const QString& name) const { return path("outer/app/" + name); }
  void expectRefused(const QString& line) {
    SCOPED_TRACE(line.toStdString());
    host = RecordingHost();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
    run(ovu::toCp1252(line + "\r\n"));
    EXPECT_EQ(boxTexts(), QStringList{err(kOutside, line)});
    // No log line means the refusal came before the command began its work.
    EXPECT_TRUE(host.logLines.isEmpty());
    EXPECT_EQ(readAll(path("outer/keep")), "keep");
  }
};

TEST_F(ControlCharacterTest, APathWithANulOrAControlCharacterIsRefusedInEveryCommand) {
  const QChar nul(0);
  // The parent of the program folder, reached through the cut at the NUL.
  for (const QString& line : {"ERD \\.." + QString(nul), "ERD \\.." + QString(nul) + "\\",
                              "RMD \\.." + QString(nul), "DEL \\..\\keep" + QString(nul),
                              "DEL \\..\\keep" + QString(nul) + ".txt"})
    expectRefused(line);

  // This collects every character below 0x20 except CR, which would end the line, plus the six
  // listed next.
  QList<QChar> controls;
  for (char16_t c = 0; c < 0x20; ++c)
    if (c != u'\r') controls << QChar(c);  // CR ends the line
  for (char16_t c : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) controls << QChar(c);
  writeFile(inApp("a"), "a");
  for (const QChar c : controls) {
    const QString name = "x" + QString(c) + "y";
    const QString arg = "\\" + name;
    // A file name cannot hold NUL, so only the other characters get a real file to show that it is
    // left unchanged.
    const bool creatable = !c.isNull();
    if (creatable) writeFile(inApp(name), "inside");
    // Each character is tried in every command's path field, including the quoted and WAIT: forms
    // of EXE.
    for (const QString& line :
         {"MKD " + arg + "d", "RMD " + arg, "ERD " + arg, "DEL " + arg, "LOC " + arg,
          "DWN " + server.url("/x") + ";" + arg, "REN \\a;" + arg, "REN " + arg + ";\\copy",
          "EXE \"" + arg + "\"", "EXE WAIT:\"" + arg + "\" x"})
      expectRefused(line);
    if (creatable) {
      EXPECT_EQ(readAll(inApp(name)), "inside");
    }
    EXPECT_FALSE(QFileInfo::exists(inApp(name + "d")));
  }
  // No refused line may have copied, downloaded or set the version file.
  EXPECT_FALSE(QFileInfo::exists(inApp("copy")));
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_TRUE(script.VersionFilePath.isEmpty());
}

// Even relative paths are refused when the program folder's own name holds a tab.
TEST_F(ControlCharacterTest, AProgramFolderWhoseNameHoldsAControlCharacterRefusesEveryPath) {
  QDir(appPath()).mkpath("outer/a\tb");
  script.AppPath = path("outer/a\tb");
  for (const char* line : {"MKD \\Data", "DEL \\keep", "LOC \\ostravel.ver"}) expectRefused(line);
  EXPECT_FALSE(QFileInfo::exists(path("outer/a\tb/Data")));
}

// Every file under `folder` with its bytes, links as "-> target".
QMap<QString, QByteArray> snapshot(const QString& folder) {
  // The walk goes into subdirectories without following links, so a link is recorded by its
  // target. Comparing two snapshots then shows any entry made, changed or removed.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    if (info.isSymLink())
      files[info.filePath()] = "-> " + QFile::encodeName(info.symLinkTarget());
    else if (info.isFile())
      files[info.filePath()] = readAll(info.filePath());
    else
      files[info.filePath()] = "<dir>";
  }
  return files;
}

void link(const QString& target, const QString& name) {
  // A failed ASSERT here ends only this helper, and the calling test goes on.
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
}

// A link that is the last part of a path leads where it points, whether or not its target
// exists yet, through chains of links and relative targets alike.
TEST_F(OutsideTest, ALinkAsTheLastPartIsFollowedBeforeAnyCommandUsesIt) {
  const QString out = outside_.path();
  // These links reach outside targets in every way: dangling, existing, relative, a chain mixing
  // absolute and relative targets, a loop, and .. after a link.
  link(out + "/created", path("dangling_out"));
  link(out + "/victim/file", path("existing_out"));
  // The target is made relative to the program folder, where the link stands.
  link(QDir(appPath()).relativeFilePath(out + "/relative"), path("relative_out"));
  link(path("chain2"), path("chain1"));
  link("chain3", path("chain2"));
  link(out + "/chained", path("chain3"));
  link(out + "/newdir", path("dangling_dir"));
  link(path("loop2"), path("loop1"));
  link(path("loop1"), path("loop2"));
  // ".." after a link goes up from where the link leads, not from where it stands.
  link(out + "/victim/sub", path("sub_out"));
  // This resolves from victim/sub, where sub_out leads, up to victim/escaped, which is outside.
  // Read as plain text from the program folder, it would seem to stay inside.
  link("sub_out/../escaped", path("dotdot_out"));
  writeFile(path("a"), "a");
  const QString good = publish("/good.bin", "payload");
  // dangling_dir is left out here and is tried below through paths beneath it.
  const QStringList outsideLinks = {"dangling_out", "existing_out", "relative_out", "chain1",
                                    "loop1", "dotdot_out"};
  QStringList lines;
  for (const QString& name : outsideLinks)
    for (const QString& command : {"DWN " + good + ";\\" + name, "REN \\a;\\" + name,
                                   "DEL \\" + name, "LOC \\" + name, "MKD \\" + name,
                                   "RMD \\" + name, "ERD \\" + name, "EXE \\" + name})
      lines << command;
  lines << "DWN " + good + ";\\dangling_dir\\file" << "REN \\a;\\dangling_dir\\file"
        << "MKD \\dangling_dir\\sub";

  const auto before = snapshot(out);
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    host = RecordingHost();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
    // The path is cleared so that a LOC which was wrongly accepted would show.
    script.VersionFilePath.clear();
    run(ovu::toCp1252(line + "\r\n"));
    EXPECT_EQ(boxTexts(), QStringList{err(kOutside, line)});
    EXPECT_TRUE(script.VersionFilePath.isEmpty());
    EXPECT_EQ(snapshot(out), before);
  }
  EXPECT_TRUE(server.requests().isEmpty());
  // The links themselves stay in place.
  for (const QString& name : outsideLinks) EXPECT_TRUE(QFileInfo(path(name)).isSymLink()) << name.toStdString();
}

TEST_F(OutsideTest, ALinkThatStaysInsideIsFollowedToWhereItLeads) {
  // Both links are dangling when made, since sub is created later. The chain passes through the
  // relative inner_link.
  link(path("target_dwn"), path("dangling_dwn"));
  link("inner_link", path("chained_ren"));
  link(path("sub/target_ren"), path("inner_link"));
  QDir(appPath()).mkdir("sub");
  writeFile(path("a"), "copied");
  const QString good = publish("/good.bin", "payload");
  const auto before = snapshot(outside_.path());
  run(ovu::toCp1252("DWN " + good + ";\\dangling_dwn\r\nREN \\a;\\chained_ren\r\n"));
  EXPECT_TRUE(boxTexts().isEmpty());
  // The writes land at the link targets, and the links stay links.
  EXPECT_EQ(readAll(path("target_dwn")), "payload");
  EXPECT_EQ(readAll(path("sub/target_ren")), "copied");
  EXPECT_TRUE(QFileInfo(path("dangling_dwn")).isSymLink());
  EXPECT_TRUE(QFileInfo(path("chained_ren")).isSymLink());
  EXPECT_EQ(snapshot(outside_.path()), before);
}

// A source outside the folder counts as missing: each REN is logged once, with no box and no copy.
TEST_F(OutsideTest, ARenSourceOutsideIsAMissingSource) {
  run(ovu::toCp1252("REN \\link\\file;\\copy\r\nREN \\..\\x;\\copy\r\n"));
  EXPECT_FALSE(QFileInfo::exists(path("copy")));
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_EQ(host.logLines.size(), 2);
}

TEST_F(OutsideTest, ErdDeletesALinkInsideButNotWhatItNames) {
  QDir(appPath()).mkpath("Tree");
  ::symlink(QFile::encodeName(outside_.path() + "/victim").constData(),
            QFile::encodeName(path("Tree/out")).constData());
  ::symlink(QFile::encodeName(outside_.path() + "/victim/file").constData(),
            QFile::encodeName(path("Tree/outfile")).constData());
  // ERD removes the two links inside Tree as links and leaves the folder and file they point to.
  run("ERD \\Tree\r\n");
  EXPECT_TRUE(boxTexts().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path("Tree")));
  expectOutsideIntact();
}

// ---- downloads and version checks ----

TEST_F(InterpreterTest, DwnPutsOnlyASignedFileInPlace) {
  const QString good = publish("/good.bin", patterned(3000));
  // This is served without a valid signature.
  const QString unsigned_ = publish("/unsigned.bin", "evil", false);
  writeFile(path("target"), "old");
  // The blanks around both DWN fields are dropped.
  run(("DWN  " + good + " ;\\target  \r\n").toUtf8());
  EXPECT_EQ(readAll(path("target")), patterned(3000));
  EXPECT_EQ(host.logLines, (QStringList{"DownloadMessage", "EndDownloadMessage"}));
  EXPECT_TRUE(boxTexts().isEmpty());

  host.logLines.clear();
  // The unsigned download fails. The target keeps its earlier content, only the start is logged,
  // and VER 4 never runs.
  run(("DWN " + unsigned_ + ";\\target\r\nVER 4\r\n").toUtf8());
  EXPECT_EQ(readAll(path("target")), patterned(3000));
  EXPECT_EQ(boxTexts(), QStringList{err("DownloadError", "DWN " + unsigned_ + ";\\target")});
  EXPECT_EQ(host.logLines, QStringList{"DownloadMessage"});
  EXPECT_EQ(script.LocalVersion, "");
}

TEST_F(InterpreterTest, WithoutAPublicKeyNothingVerifies) {
  const QString good = publish("/good.bin", "payload");
  // Without the public key beside the program no signature can verify, so the download is refused
  // and no target is made.
  QFile::remove(path("Ov_Update.pub"));
  run(("DWN " + good + ";\\target\r\n").toUtf8());
  EXPECT_FALSE(QFileInfo::exists(path("target")));
  EXPECT_EQ(boxTexts().size(), 1);
}

class VersionTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    script.UpdateTitle = "Ostravel";
    // The templates have visible markers, so each box and log line shows how it was filled in.
    host.texts["UpdateFoundDescriptionDialog"] = "Desc[%TITLE%|%DESCRIPTION%]%CRLF%end";
    host.texts["InvalidVersionNumberInVersionFileError"] = "BadLocal%CRLF%x";
    host.texts["Updating"] = "Updating%CRLF%";
  }
};

TEST_F(VersionTest, ANewerVersionAcceptedRunsTheSignedUpdateScript) {
  const QString url = publish("/Script.kdu", "MKD \\made\r\nTIT inner\r\n");
  // The CMV fields are the new version, the description and the script URL. %PTV% becomes ';'
  // inside the description, and the blanks around the URL are dropped. 1.0.10 is newer than 1.0.9,
  // so the description box and the install question come up.
  run(("VER 1.0.9\r\nCMV 1.0.10;Line 1%CRLF%a%PTV%b;  " + url + "  \r\nVER 7\r\n").toUtf8());
  const auto& boxes = host.boxes.records();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Desc[Ostravel|Line 1\r\na;b]\r\nend");
  EXPECT_EQ(boxes[0].icon, "information");
  EXPECT_EQ(boxes[1].text, "InstallUpdate");
  EXPECT_EQ(boxes[1].icon, "question");
  EXPECT_EQ(boxes[1].buttons, (QStringList{"Yes", "No"}));
  EXPECT_EQ(boxes[1].defaultButton, "Yes");
  EXPECT_EQ(host.logLines, (QStringList{"UpdateFound", "Updating\r\n", "CreateDirectory",
                                        "DirectoryCreated", "UpdateFinished"}));
  EXPECT_TRUE(QFileInfo(path("made")).isDir());
  EXPECT_EQ(script.UpdateTitle, "inner");
  EXPECT_EQ(script.LocalVersion, "7");  // the outer script went on
  // The downloaded script is deleted once it has run.
  EXPECT_FALSE(QFileInfo::exists(path("Script.kdu")));
  EXPECT_EQ(script.UpdateAvailable, 1);
  EXPECT_EQ(script.ErrorFlag, 0);
}

TEST_F(VersionTest, VersionTable) {
  struct Case {
    const char* name;
    QByteArray script;
    QString answer;
    QStringList log;
    QStringList boxes;
    qint16 available, error;
    QString versionAfter;  // the VER after the CMV line ran when the run went on
  } cases[] = {
      {"equal", "VER 217\r\nCMV 2.1.7;d;http://127.0.0.1:1/s\r\nVER 8\r\n", "", {}, {}, 0, 0, "8"},
      {"older", "VER 1.0.10\r\nCMV 1.0.9;d;u\r\nVER 8\r\n", "", {}, {}, 0, 0, "8"},
      {"leading zeros", "VER 0217\r\nCMV 217;d;u\r\nVER 8\r\n", "", {}, {}, 0, 0, "8"},
      {"refused", "VER 1\r\nCMV 2;d;u\r\nVER 8\r\n", "No", {"UpdateFound", "UpdateCanceledByUser"},
       {"Desc[Ostravel|d]\r\nend", "InstallUpdate"}, 1, 0, "1"},
      {"no local version", "CMV 2;d;u\r\nVER 8\r\n", "", {}, {"BadLocal\r\nx"}, 1, 1, ""},
      {"invalid local version", "VER 1b\r\nCMV 2;d;u\r\nVER 8\r\n", "", {}, {"BadLocal\r\nx"}, 1, 1, "1b"},
      {"invalid new version", "VER 1\r\nCMV 2x;d;u\r\nVER 8\r\n", "", {},
       {"ERR[InvalidVersionNumberError|CMV 2x;d;u]"}, 1, 1, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.logLines.clear();
    // The service is given OK for the description box, then the case's answer for the install
    // question. An empty list is given where no question is expected.
    host.boxes = ovu::ScriptedBoxService(c.answer.isEmpty() ? QStringList() : QStringList{"OK", c.answer});
    script.UpdateAvailable = script.ErrorFlag = 0;
    script.LocalVersion.clear();
    run(c.script);
    EXPECT_EQ(host.logLines, c.log);
    EXPECT_EQ(boxTexts(), c.boxes);
    EXPECT_EQ(script.UpdateAvailable, c.available);
    EXPECT_EQ(script.ErrorFlag, c.error);
    EXPECT_EQ(script.LocalVersion, c.versionAfter);
  }
  EXPECT_TRUE(server.requests().isEmpty());
}

// The expectations agree with dropping the dots and comparing the digits as numbers. 1.0.10 gives
// 1010, which is above 109, and 0217 and 2.1.7 both give 217.
TEST_F(VersionTest, VersionsCompareAsNumbers) {
  EXPECT_GT(ovu::compareVersions("1.0.10", "1.0.9"), 0);
  EXPECT_LT(ovu::compareVersions("109", "1010"), 0);
  EXPECT_EQ(ovu::compareVersions("0217", "2.1.7"), 0);
  EXPECT_GT(ovu::compareVersions("100", "99"), 0);
  // Empty text, an exponent and a sign are rejected, while leading zeros are accepted.
  EXPECT_FALSE(ovu::isNumericVersion(""));
  EXPECT_FALSE(ovu::isNumericVersion("1e5"));
  EXPECT_FALSE(ovu::isNumericVersion("-1"));
  EXPECT_TRUE(ovu::isNumericVersion("0123"));
}

TEST_F(VersionTest, AnUnsignedUpdateScriptIsNeverRunAndIsDeleted) {
  const QString url = publish("/Script.kdu", "MKD \\evil\r\n", false);
  // A stale Script.kdu already in the folder must not be run in place of the refused download.
  writeFile(path("Script.kdu"), "MKD \\stale\r\n");
  run(("VER 1\r\nCMV 2;d;" + url + "\r\nVER 8\r\n").toUtf8());
  EXPECT_FALSE(QFileInfo::exists(path("evil")));
  EXPECT_FALSE(QFileInfo::exists(path("stale")));
  EXPECT_FALSE(QFileInfo::exists(path("Script.kdu")));
  EXPECT_EQ(boxTexts().last(), err("DownloadUpdateScriptError", "CMV 2;d;" + url));
  // The failed download flags an error and stops the outer run, so VER 8 never replaces version 1.
  EXPECT_EQ(script.ErrorFlag, 1);
  EXPECT_EQ(script.UpdateAvailable, 1);
  EXPECT_EQ(script.LocalVersion, "1");
}

TEST_F(VersionTest, ANestedFailureShowsOneBoxAndStopsTheOuterRun) {
  const QString url = publish("/Script.kdu", "MKD \\one\r\nXYZ\r\nMKD \\two\r\n");
  // The failing inner line ends both levels. There is one error box, the rest of both scripts is
  // dropped, the script file is deleted, and no UpdateFinished is logged.
  run(("VER 1\r\nCMV 2;d;" + url + "\r\nMKD \\three\r\n").toUtf8());
  EXPECT_EQ(boxTexts(), (QStringList{"Desc[Ostravel|d]\r\nend", "InstallUpdate",
                                     err("UnknownCommand", "XYZ")}));
  EXPECT_TRUE(QFileInfo::exists(path("one")));
  EXPECT_FALSE(QFileInfo::exists(path("two")));
  EXPECT_FALSE(QFileInfo::exists(path("three")));
  EXPECT_FALSE(QFileInfo::exists(path("Script.kdu")));
  EXPECT_FALSE(host.logLines.contains("UpdateFinished"));
  EXPECT_EQ(script.ErrorFlag, 1);
}

TEST_F(VersionTest, OffInTheUpdateScriptStopsEverything) {
  const QString url = publish("/Script.kdu", "MKD \\one\r\nOFF\r\nMKD \\two\r\n");
  // OFF inside the update script sets QuitRequested and ends the outer script as well.
  run(("VER 1\r\nCMV 2;d;" + url + "\r\nMKD \\three\r\n").toUtf8());
  EXPECT_EQ(script.QuitRequested, 1);
  EXPECT_TRUE(QFileInfo::exists(path("one")));
  EXPECT_FALSE(QFileInfo::exists(path("two")));
  EXPECT_FALSE(QFileInfo::exists(path("three")));
  EXPECT_FALSE(QFileInfo::exists(path("Script.kdu")));
  EXPECT_FALSE(host.logLines.contains("UpdateFinished"));
}

TEST_F(VersionTest, EachNestingLevelKeepsItsOwnRest) {
  const QString inner = publish("/inner.kdu", "MKD \\two\r\n");
  const QString outer = publish("/outer.kdu", ("CMV 3;i;" + inner + "\r\nMKD \\one\r\n").toUtf8());
  // Each level resumes its own rest after the level below returns. The log and folders show two
  // made first, then one, then zero.
  run(("VER 1\r\nCMV 2;o;" + outer + "\r\nMKD \\zero\r\n").toUtf8());
  EXPECT_TRUE(boxTexts().filter("ERR").isEmpty());
  EXPECT_EQ(host.logLines,
            (QStringList{"UpdateFound", "Updating\r\n", "UpdateFound", "Updating\r\n",
                         "CreateDirectory", "DirectoryCreated", "UpdateFinished",
                         "CreateDirectory", "DirectoryCreated", "UpdateFinished",
                         "CreateDirectory", "DirectoryCreated"}));
  for (const char* d : {"zero", "one", "two"}) EXPECT_TRUE(QFileInfo(path(d)).isDir()) << d;
}

// ---- starting programs ----

class LaunchTest : public InterpreterTest {
 protected:
  // A program that writes its arguments, one a line, to `out`, then `then`.
  QByteArray program(const QString& out, const QString& then = {}) {
    // The program writes to out.part and renames it to out at the end, so once out exists it is
    // complete.
    return ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + ".part'\n" + then +
            "\nmv '" + out + ".part' '" + out + "'\n")
        .toUtf8();
  }
  // This checks every 20 ms until the file appears or ms milliseconds have passed.
  bool waitFor(const QString& file, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(file) && t.elapsed() < ms) QThread::msleep(20);
    return QFileInfo::exists(file);
  }
};

TEST_F(LaunchTest, ADownloadedProgramRunsAndWaitIsHonoured) {
  // If after already exists when the program checks, it adds "early". sleep 0.3 delays the rename,
  // so out is ready for the check below only if the run waited for the program to exit.
  const QByteArray prog = program(
      path("out"), "[ -d '" + path("after") + "' ] && echo early >> '" + path("out") + ".part'; sleep 0.3");
  const QString url = publish("/setup.sh", prog);
  // The quoted "arg one" stays a single argument.
  run(("DWN " + url + ";\\setup.sh\r\nEXE WAIT:\\setup.sh \"arg one\" two\r\nMKD \\after\r\n").toUtf8());
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
  EXPECT_EQ(readAll(path("out")), "arg one\ntwo\n");
  // DWN leaves the downloaded program executable by its owner.
  EXPECT_TRUE(QFileInfo(path("setup.sh")).permissions() & QFileDevice::ExeOwner);
}

TEST_F(LaunchTest, WithoutWaitTheNextLineRunsFirst) {
  // The program looks for the folder the next line makes, for as long as a busy machine
  // may need (a minute): found, the interpreter went on without waiting for it.
  const QString after = path("after");
  writeFile(path("bg.sh"), program(path("out"), "i=0; while [ ! -d '" + after + "' ] && [ $i -lt 1200 ]; do "
                                                "sleep 0.05; i=$((i+1)); done; [ -d '" + after +
                                                    "' ] && echo next-line-ran-first >> '" +
                                                    path("out") + ".part'"));
  // A program not fetched by DWN needs a signature file beside it, made here with the test key.
  writeFile(path("bg.sh.minisig"), key.signFile(path("bg.sh")));
  run("EXE \\bg.sh\r\nMKD \\after\r\n");
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
  ASSERT_TRUE(waitFor(path("out")));
  EXPECT_EQ(readAll(path("out")), "next-line-ran-first\n");
}

TEST_F(LaunchTest, AnUnverifiedProgramNeverRuns) {
  // The program is made executable on the next line, so only the signature stands between it and
  // running.
  writeFile(path("p.sh"), program(path("out")));
  ::chmod(QFile::encodeName(path("p.sh")).constData(), 0755);
  TestKey other;
  struct Case {
    const char* name;
    QByteArray signature;  // empty: none
  } cases[] = {{"no signature", {}},
               {"another key", other.signFile(path("p.sh"))},
               {"signature of other bytes", key.sign("something else")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = RecordingHost();
    host.texts["GenericErrorDialog"] = "ERR[%ERROR%|%CML%]";
    QFile::remove(path("p.sh.minisig"));
    if (!c.signature.isEmpty()) writeFile(path("p.sh.minisig"), c.signature);
    run("EXE WAIT:\\p.sh x\r\n");
    EXPECT_EQ(boxTexts(), QStringList{err("LaunchError", "EXE WAIT:\\p.sh x")});
  }
  // "EXE WAIT:" with no program fails with one box and stops the run before EXE \missing. The
  // pause gives any program that was wrongly started time to leave its output.
  host = RecordingHost();
  run("EXE WAIT:\r\nEXE \\missing\r\n");
  EXPECT_EQ(boxTexts().size(), 1);
  QThread::msleep(300);
  EXPECT_FALSE(QFileInfo::exists(path("out")));
  EXPECT_FALSE(QFileInfo::exists(path("out.part")));
}

TEST_F(LaunchTest, TheCommandLineNeverReachesAShell) {
  writeFile(path("p.sh"), program(path("out")));
  writeFile(path("p.sh.minisig"), key.signFile(path("p.sh")));
  const QString x = path("X"), y = path("Y");
  // Arguments go straight to the program, split at blanks. Shell characters arrive as literal
  // text, and none of the touch or tee targets appear.
  run(ovu::toCp1252("EXE WAIT:\\p.sh a;b $(touch " + x + ") `touch " + y + "` | tee " + path("Z") +
                    " ; touch " + path("W") + "\r\n"));
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
  EXPECT_EQ(readAll(path("out")), ("a;b\n$(touch\n" + x + ")\n`touch\n" + y + "`\n|\ntee\n" + path("Z") +
                                   "\n;\ntouch\n" + path("W") + "\n")
                                      .toUtf8());
  for (const char* f : {"X", "Y", "Z", "W"}) EXPECT_FALSE(QFileInfo::exists(path(f))) << f;
}

}  // namespace
