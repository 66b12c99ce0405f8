/*
 * Tests that drive the start-up window and the options window through their controls, then check
 * the files written under the test home, the user settings file and the dialogs recorded by
 * `ui()`. A `StartupWindowsTest` run begins when a test first calls `frmMain::instance()`. That
 * start-up either stays on the main window (first run) or goes straight to the photo window with
 * normalised settings. Answers queued with `ui().push` are used by the next question or file
 * dialog in order, and `ui().calls()` keeps every dialog shown. `OptionsTest` keeps a byte copy of
 * the settings file so a refused OK can be shown to have written nothing.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "core/JobState.h"
#include "core/Settings.h"
#include "core/windows/frmConfig.h"
#include "core/windows/frmMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "tests/windows/WindowTestSupport.h"

namespace {
// Returns the keys in file order, so the comparisons below also check the order in which start-up
// writes them.
QStringList keysOf(const QString& section) { return ini::keys(CheminUserConfig(), section); }
QString setting(const char* section, const char* key) {
  return ini::read(CheminUserConfig(), QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}
}  // namespace

class StartupWindowsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Clears the job state shared between windows, so nothing set by an earlier test reaches this
    // start.
    job = JobState{};  // a start begins with nothing loaded
    // The start-up ends a running updater through these two programs.
    testenv::writeFile(path("OV_Kill"), "#!/bin/sh\nexit 0\n");
    testenv::writeFile(path("Ov_Update"), "x");
    // The kill script must be executable by its owner for start-up to run it; it exits 0 so the
    // run succeeds.
    QFile::setPermissions(path("OV_Kill"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

// With no settings file, start-up writes its files and folders, then stays on the main window
// without asking anything until Suite is clicked.
TEST_F(StartupWindowsTest, FirstRunWritesTheVersionFileObjectivesAndFoldersThenWaits) {
  frmMain* m = frmMain::instance();
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(forms::isLoaded<frmFichierPhoto>());
  EXPECT_EQ(testenv::readFile(path("ostravel.ver")), "VER " + versionDigits().toLatin1() + "\r\n");
  const QByteArray objectives = testenv::readFile(path("objectif.dat"));
  // The five default objectives come first, then empty quoted entries, 30 CRLF-ended lines in all.
  EXPECT_TRUE(objectives.startsWith("4\r\n10\r\n20\r\n40\r\n100\r\n\"\"\r\n"));
  EXPECT_EQ(objectives.count("\r\n"), 30);
  // At this point only the version is stored; every other key is written by Suite.
  EXPECT_EQ(testenv::readFile(CheminUserConfig()), "[General]\r\nNumVersion=" + versionDigits().toLatin1() + "\r\n");
  EXPECT_TRUE(QDir(testenv::home() + "/Ostravel/ImageTravail").exists());
  EXPECT_TRUE(QDir(testenv::home() + "/Ostravel/ImageEtalon").exists());
  // The C locale has no country: the line starts with its text.
  EXPECT_TRUE(m->Text1->toPlainText().endsWith("numériques: \nVotre séparateur décimal est le point"))
      << m->Text1->toPlainText().toStdString();
  // The label uses the dotted form of the version, while the files hold the digits form.
  EXPECT_EQ(m->lblVersion->text(), QStringLiteral("Version ") + versionDotted());
  EXPECT_TRUE(ui().calls().empty());
}

// Changing the locale after load updates both the welcome text and the separator kept in the job
// state.
TEST_F(StartupWindowsTest, TheWelcomeTextFollowsTheLocale) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_TRUE(frmMain::instance()->Text1->toPlainText().endsWith("France: Votre séparateur décimal est la virgule"));
  EXPECT_EQ(job.SeparateurDecimal, QStringLiteral(","));
}

TEST_F(StartupWindowsTest, SuiteWritesEverySettingAndAsksToConfigure) {
  frmMain* m = frmMain::instance();
  // Answers the "configure now?" question with No, so the options window is not opened.
  ui().push("No");
  m->cmdSuite->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmMain>());
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  ASSERT_TRUE(forms::isLoaded<frmFichierPhoto>());
  EXPECT_TRUE(frmFichierPhoto::instance()->isVisible());
  // Each section's keys must appear in exactly this order.
  EXPECT_EQ(keysOf("General"), (QStringList{"NumVersion", "NomAuteur", "NomFichImage", "NextNumberImage", "TitreImage",
                                            "ImageAccueil", "MajAuto", "MessageBox", "MethodeRedim"}));
  EXPECT_EQ(keysOf("Dossier"), (QStringList{"RepTravail", "RepEtalon", "RepApPhoto", "ModeOuvrir"}));
  EXPECT_EQ(keysOf("FormatImage"), (QStringList{"EscutelleHB", "ChoixFormatMesure", "PoidsMax"}));
  EXPECT_EQ(keysOf("Navigateur"), QStringList{"PathNav"});
  EXPECT_EQ(keysOf("Application"), (QStringList{"ApExt0", "ApExt1", "ApExt2", "ApExt3"}));
  EXPECT_EQ(setting("FormatImage", "ChoixFormatMesure"), QStringLiteral("1"));  // a large screen
  EXPECT_EQ(setting("General", "NomAuteur"), QStringLiteral("Votre nom"));
  // The last recorded call is the welcome question asked after the settings are written.
  const auto& q = ui().calls().back();
  EXPECT_EQ(q.text, QStringLiteral("Nouvelle installation:\r\nVoulez vous configurer le programme maintenant ?"));
  EXPECT_EQ(q.title, QStringLiteral("Bienvenue !"));
  EXPECT_EQ(q.icon, QStringLiteral("information"));
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
}

// A settings file with the current version skips the main window, and each stored value is
// normalised. For example, MessageBox 2 and EscutelleHB 7 both become 1, and an empty TitreImage
// becomes 0. In the author name '=' turns into a space and quotes are dropped. In the file name
// the dot and parentheses are removed.
TEST_F(StartupWindowsTest, ANormalStartNormalisesTheSettings) {
  testenv::writeFile(CheminUserConfig(),
                     ("[General]\r\nNumVersion=" + versionDigits().toLatin1() +
                      "\r\nMessageBox=2\r\nTitreImage=\r\nNomAuteur=Jean=Paul \"Le Grand\"\r\nNomFichImage=ma.photo(1)\r\n"
                      "[FormatImage]\r\nEscutelleHB=7\r\n"));
  // An empty table file is written so the check below can show that start-up deletes it.
  testenv::writeFile(tablefile::path(), "");
  frmMain::instance();
  EXPECT_FALSE(forms::isLoaded<frmMain>());
  ASSERT_TRUE(forms::isLoaded<frmFichierPhoto>());
  EXPECT_TRUE(frmFichierPhoto::instance()->isVisible());
  EXPECT_EQ(setting("General", "MessageBox"), QStringLiteral("1"));
  EXPECT_EQ(setting("FormatImage", "EscutelleHB"), QStringLiteral("1"));
  EXPECT_EQ(setting("General", "TitreImage"), QStringLiteral("0"));
  EXPECT_EQ(setting("General", "NomAuteur"), QStringLiteral("Jean Paul Le Grand"));
  EXPECT_EQ(setting("General", "NomFichImage"), QStringLiteral("maphoto1"));
  EXPECT_EQ(job.NomAuteurDefaut, QStringLiteral("Jean Paul Le Grand"));
  EXPECT_FALSE(testenv::exists(tablefile::path()));  // an empty table file is removed
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(StartupWindowsTest, AVersionChangeResetsAndAsks) {
  // Both an empty stored version and a different one count as a version change: the listed
  // settings are reset, the recent list is deleted and the welcome question is asked.
  for (const char* stored : {"", "159"}) {
    testenv::writeFile(CheminUserConfig(), QByteArray("[General]\r\nNumVersion=") + stored +
                                               "\r\nMessageBox=1\r\nImageAccueil=0\r\n[FormatImage]\r\nFontName2=Times\r\n");
    testenv::writeFile(path("recent.dat"), "\"/x.jpg\"\r\n");
    // Cleared each round so `back()` reads this round's question, with No queued to answer it.
    ui().clearCalls();
    ui().push("No");
    frmMain::instance();
    EXPECT_EQ(setting("General", "NumVersion"), versionDigits()) << stored;
    EXPECT_EQ(setting("General", "ImageAccueil"), QStringLiteral("1"));
    EXPECT_EQ(setting("General", "MessageBox"), QStringLiteral("0"));
    EXPECT_EQ(setting("FormatImage", "FontName2"), QStringLiteral("Arial"));
    EXPECT_FALSE(testenv::exists(path("recent.dat")));
    ASSERT_FALSE(ui().calls().empty());
    EXPECT_EQ(ui().calls().back().title, QStringLiteral("Bienvenue !"));
    // Unloading every window lets the next round's `instance()` run start-up again.
    unloadAll();
  }
}

// An installer objectives file replaces the user's list byte for byte and is then deleted.
TEST_F(StartupWindowsTest, InstallerObjectivesReplaceTheUsersList) {
  testenv::writeFile(CheminUserConfig(), "[General]\r\nNumVersion=" + versionDigits().toLatin1() + "\r\n");
  testenv::writeFile(path("objectif.dat"), "\"4\"\r\n");
  const QByteArray installer = "\"5\"\r\n\"50\"\r\n";
  testenv::writeFile(path("objectif.txt"), installer);
  frmMain::instance();
  EXPECT_EQ(testenv::readFile(path("objectif.dat")), installer);
  EXPECT_FALSE(testenv::exists(path("objectif.txt")));
}

class OptionsTest : public WindowTest {
 protected:
  frmConfig* options() { return frmConfig::instance(); }
  QByteArray settingsBefore_;
  // Must be called before the action under test; `unchanged` compares the settings file against
  // these bytes.
  void remember() { settingsBefore_ = testenv::readFile(CheminUserConfig()); }
  bool unchanged() { return testenv::readFile(CheminUserConfig()) == settingsBefore_; }
};

// In the French locale the comma is the decimal separator and halves go to the even number: 12,5
// gives 12, 13,5 gives 14, and 12,6 gives 13.
TEST_F(OptionsTest, NumbersAreRoundedHalfToEvenInTheLocale) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"12,6", "13"}, {"12,5", "12"}, {"13,5", "14"}};
  for (auto c : cases) {
    // OK unloads the window, so each case gets a newly loaded one.
    frmConfig* o = options();
    o->txtNextNumberImage->setText(QString::fromLatin1(c.typed));
    o->cmdOK->DoClick();
    EXPECT_EQ(setting("General", "NextNumberImage"), QString::fromLatin1(c.stored)) << c.typed;
    EXPECT_FALSE(forms::isLoaded<frmConfig>());
  }
}

// A non-number keeps the window open with a message and writes nothing. A weight over 250 asks
// first, with No as default, and No writes nothing. At 250 the value is written.
TEST_F(OptionsTest, InvalidNumbersAndARefusedWeightWriteNothing) {
  options();
  remember();
  options()->txtNextNumberImage->setText("abc");
  options()->cmdOK->DoClick();
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Chiffres uniquement et non nul !"));
  EXPECT_TRUE(forms::isLoaded<frmConfig>());
  EXPECT_TRUE(unchanged());

  options()->txtNextNumberImage->setText("5");
  options()->txtPoidsMax->setText("251");
  ui().push("No");
  options()->cmdOK->DoClick();
  const auto& q = ui().calls().back();
  EXPECT_EQ(q.title, QStringLiteral("Poids image sortie"));
  EXPECT_EQ(q.text, QStringLiteral("Poids image = 251 ko\r\nAttention, vérifiez si votre forum le permet !\r\n\r\nContinuer ?"));
  EXPECT_EQ(q.defaultButton, QStringLiteral("No"));
  EXPECT_TRUE(unchanged());
  options()->txtPoidsMax->setText("250");
  options()->cmdOK->DoClick();
  EXPECT_EQ(setting("FormatImage", "PoidsMax"), QStringLiteral("250"));
}

// Programs chosen in slots 0 and 2 are compacted on OK, so the second moves to ApExt1 and the
// empty slots go last. The menu then holds a separator and one entry per program, named by its
// file name.
TEST_F(OptionsTest, OutsideProgramsAreCompactedAndListedInTheMenu) {
  const QString gimp = path("bin/gimp"), krita = path("bin/krita");
  testenv::writeFile(gimp, "x");
  testenv::writeFile(krita, "x");
  // An answer with the "path:" prefix is what the next file dialog returns.
  ui().push("path:" + gimp);
  options()->cmdChoisirApExt[0]->DoClick();
  ui().push("path:" + krita);
  options()->cmdChoisirApExt[2]->DoClick();
  EXPECT_EQ(options()->txtApExtName[2]->text(), QStringLiteral("krita"));
  options()->cmdOK->DoClick();
  EXPECT_EQ(setting("Application", "ApExt0"), gimp);
  EXPECT_EQ(setting("Application", "ApExt1"), krita);
  EXPECT_EQ(setting("Application", "ApExt2"), QString());
  EXPECT_EQ(setting("Application", "ApExt3"), QString());
  const auto items = frmFichierPhoto::instance()->mnuApExtmnu->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("----------------"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("gimp"));
  EXPECT_EQ(items[2]->text(), QStringLiteral("krita"));
}

// The default-weight button writes 250 to the file and to the job state at once, so Cancel cannot
// undo it.
TEST_F(OptionsTest, DefaultWeightIsWrittenAtOnceEvenAfterCancel) {
  ini::write(CheminUserConfig(), "FormatImage", "PoidsMax", "300");
  options()->cmdValParDefautPoidsImage->DoClick();
  options()->cmdAnnuler->DoClick();
  EXPECT_FALSE(forms::isLoaded<frmConfig>());
  EXPECT_EQ(setting("FormatImage", "PoidsMax"), QStringLiteral("250"));
  EXPECT_EQ(job.PoidsMax, 250);
}

// The second browser option shows the browse button. A chosen file that does not exist brings the
// message and a return to the first option, which OK stores as "Explorer".
TEST_F(OptionsTest, ChoosingAMissingBrowserGoesBackToTheDefault) {
  options()->optNav[1]->setValue(true);
  EXPECT_FALSE(options()->cmdChoisirNav->isHidden());
  ui().push("path:" + path("nowhere/firefox"));
  options()->cmdChoisirNav->DoClick();
  EXPECT_TRUE(options()->optNav[0]->value());
  EXPECT_EQ(ui().messageTexts().last(), QStringLiteral("Fichier introuvable !"));
  options()->cmdOK->DoClick();
  EXPECT_EQ(setting("Navigateur", "PathNav"), QStringLiteral("Explorer"));
}

TEST_F(OptionsTest, TheOutputFormatShortcutsApplyAndShowTheFormat) {
  // Yes answers the question raised by the default output-format button before the format is
  // applied.
  ui().push("Yes");
  options()->cmdFormatSortieDefaut->MouseDown(1, 0, 1, 1);
  EXPECT_EQ(job.LargeurSortie, 750);
  EXPECT_EQ(options()->txtFormatEnCours->text(), QStringLiteral("750 x 562"));
  EXPECT_EQ(options()->cmdFormatSortieDefaut2->value(), 1);
  EXPECT_EQ(setting("FormatImage", "ApnLarg"), QStringLiteral("750"));
}

// Ticking the title box disables the file-name fields, and unticking enables them again.
TEST_F(OptionsTest, TheTitleBoxLocksTheFileNameFields) {
  options()->chkTitreImage->setValue(1);
  EXPECT_FALSE(options()->txtNomFichImage->isEnabled());
  EXPECT_FALSE(options()->txtNextNumberImage->isEnabled());
  options()->chkTitreImage->setValue(0);
  EXPECT_TRUE(options()->txtNomFichImage->isEnabled());
}
