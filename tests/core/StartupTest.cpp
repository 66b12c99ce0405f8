/*
 * Exercises the startup steps: writing the version file, swapping in a new updater through
 * OV_Kill, adopting files left by the installer, composing the welcome text from the locale's
 * decimal separator, resetting settings after a version change, and setting up the default
 * folders. The fixture resets the global JobState before each test. standInKill() puts an
 * executable script named OV_Kill in the test folder, and that script logs its arguments to
 * kill.log.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "tests/support/TestSupport.h"

class StartupTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
  }
  // A stand-in OV_Kill that records its arguments.
  void standInKill() {
    const QString p = path("OV_Kill");
    const QString log = path("kill.log");
    // The log is written to a .part file and renamed, so a waiting reader sees either nothing or
    // the whole argument list.
    testenv::writeFile(p, ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log + ".part' && mv '" + log + ".part' '" + log +
                           "'\n")
                              .toUtf8());
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

// The file holds a single "VER " line ending in CR LF, and the test pins the digits at "217".
TEST_F(StartupTest, VersionFileIsOneCrLfLine) {
  ASSERT_TRUE(startup::writeVersionFile());
  EXPECT_EQ(testenv::readFile(path("ostravel.ver")), "VER " + versionDigits().toLatin1() + "\r\n");
  EXPECT_EQ(versionDigits(), QStringLiteral("217"));
}

// The new copy's bytes replace Ov_Update, and the result gets the owner execute bit even though
// the new copy lacked it. The new copy is then removed, and OV_Kill runs with the single argument
// "/P1=Ov_Update". Success is an empty string.
TEST_F(StartupTest, UpdaterHandOverThroughOvKill) {
  standInKill();
  testenv::writeFile(path("Ov_Update"), "old");
  QFile::setPermissions(path("Ov_Update"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  testenv::writeFile(path("Ov_Update_new"), "new bytes");
  QFile::setPermissions(path("Ov_Update_new"), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(startup::replaceUpdater(), QString());
  EXPECT_EQ(testenv::readFile(path("Ov_Update")), QByteArray("new bytes"));
  EXPECT_TRUE(QFile::permissions(path("Ov_Update")) & QFile::ExeOwner);
  EXPECT_FALSE(testenv::exists(path("Ov_Update_new")));
  EXPECT_EQ(testenv::waitForFile(path("kill.log")), QByteArray("/P1=Ov_Update\n"));
}

// With OV_Kill absent, the returned message names it, and both updater files stay as they were.
// With OV_Kill present but Ov_Update gone, the message names Ov_Update.
TEST_F(StartupTest, WithoutOvKillTheNewCopyStays) {
  testenv::writeFile(path("Ov_Update"), "old");
  testenv::writeFile(path("Ov_Update_new"), "new");
  EXPECT_EQ(startup::replaceUpdater(), QStringLiteral("Fichier /OV_Kill introuvable !"));
  EXPECT_EQ(testenv::readFile(path("Ov_Update")), QByteArray("old"));
  EXPECT_TRUE(testenv::exists(path("Ov_Update_new")));
  standInKill();
  QFile::remove(path("Ov_Update"));
  EXPECT_EQ(startup::replaceUpdater(), QStringLiteral("Fichier /Ov_Update introuvable !"));
}

// objectif.txt replaces the existing objectif.dat byte for byte, and table_mesure.cfg becomes
// table_mesure.dat. Both sources are deleted, and success is an empty result.
TEST_F(StartupTest, InstallerFilesReplaceTheirDataFiles) {
  testenv::writeFile(path("objectif.dat"), "mine");
  testenv::writeFile(path("objectif.txt"), "\"4\"\r\n\"\xE9\"\r\n");
  testenv::writeFile(path("table_mesure.cfg"), QByteArray("\x02\x00\x01\x00", 4));
  EXPECT_TRUE(startup::adoptInstallerFiles().isEmpty());
  EXPECT_EQ(testenv::readFile(path("objectif.dat")), QByteArray("\"4\"\r\n\"\xE9\"\r\n"));
  EXPECT_EQ(testenv::readFile(path("table_mesure.dat")), QByteArray("\x02\x00\x01\x00", 4));
  EXPECT_FALSE(testenv::exists(path("objectif.txt")));
  EXPECT_FALSE(testenv::exists(path("table_mesure.cfg")));
}

TEST_F(StartupTest, WelcomeTextEndsWithTheSeparatorLine) {
  struct {
    QLocale locale;
    const char* end;
  } cases[] = {{QLocale(QLocale::French, QLocale::France), "\r\nFrance: Votre séparateur décimal est la virgule"},
               {QLocale(QLocale::English, QLocale::UnitedStates),
                "\r\nUnited States: Votre séparateur décimal est le point"},
               // A locale without a country (C.UTF-8): no country, and no colon before the line.
               {QLocale::c(), "numériques: \r\nVotre séparateur décimal est le point"}};
  // The job is reset and the separator detected again for each locale, because welcomeText reads
  // what DetecterSeparateurDecimal stored.
  for (const auto& c : cases) {
    num::setLocale(c.locale);
    job = JobState{};
    startup::DetecterSeparateurDecimal();
    const QString t = startup::welcomeText();
    EXPECT_TRUE(t.endsWith(QString::fromUtf8(c.end))) << t.toStdString();
    EXPECT_TRUE(t.startsWith("\r\nVous utilisez Ostravel pour la première fois"));
  }
}

// Any difference counts as a change, including an older version ("300" to "217") and an empty
// stored one. "159" against "1510" differs as text.
TEST_F(StartupTest, VersionChangeResetsKeysAndRecentFiles) {
  EXPECT_FALSE(startup::versionChanged("217", "217"));
  EXPECT_TRUE(startup::versionChanged("", "217"));
  EXPECT_TRUE(startup::versionChanged("159", "1510"));
  EXPECT_TRUE(startup::versionChanged("300", "217"));

  testenv::writeFile(CheminUserConfig(), "[General]\r\nNumVersion=210\r\nMessageBox=1\r\n[FormatImage]\r\nFontName2=Times\r\n");
  testenv::writeFile(path("recent.dat"), "\"/a.jpg\"\r\n");
  job.FichiersRecents[1] = "/a.jpg";
  // The reset writes the current version, sets ImageAccueil to 1 and MessageBox to 0, and
  // overwrites the second font keys, so Times becomes Arial. It also deletes recent.dat and clears
  // the recent files held in the job.
  startup::resetAfterUpdate();
  const QString f = CheminUserConfig();
  EXPECT_EQ(ini::read(f, "General", "NumVersion"), QStringLiteral("217"));
  EXPECT_EQ(ini::read(f, "General", "ImageAccueil"), QStringLiteral("1"));
  EXPECT_EQ(ini::read(f, "General", "MessageBox"), QStringLiteral("0"));
  EXPECT_EQ(ini::read(f, "FormatImage", "EscutelleHB"), QStringLiteral("1"));
  EXPECT_EQ(ini::read(f, "FormatImage", "FontName2"), QStringLiteral("Arial"));
  EXPECT_EQ(ini::read(f, "FormatImage", "FontSize2"), QStringLiteral("8"));
  EXPECT_EQ(ini::read(f, "FormatImage", "FontBold2"), QStringLiteral("FAUX"));
  EXPECT_EQ(ini::read(f, "FormatImage", "FontItalic2"), QStringLiteral("FAUX"));
  EXPECT_FALSE(testenv::exists(path("recent.dat")));
  EXPECT_TRUE(job.FichiersRecents[1].isEmpty());
}

// The disk root is the home folder with a trailing "/", and the programs folder is "/usr/bin/".
TEST_F(StartupTest, DefaultFoldersUnderTheHome) {
  startup::readMachineFacts();
  EXPECT_EQ(job.RacineDisque, testenv::home() + "/");
  EXPECT_EQ(job.DossierProgrammes, QStringLiteral("/usr/bin/"));
  ASSERT_TRUE(startup::createDefaultFolders());
  EXPECT_TRUE(QDir(testenv::home() + "/Ostravel/ImageTravail").exists());
  EXPECT_TRUE(QDir(testenv::home() + "/Ostravel/ImageEtalon").exists());
  // For a root that does not exist, createDefaultFolders returns false.
  job.RacineDisque = path("nowhere/");
  EXPECT_FALSE(startup::createDefaultFolders());
}
