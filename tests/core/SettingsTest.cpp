/*
 * Tests how RecupereValeurIni loads the user configuration into job: defaults when the file is
 * absent, what a bad or overflowing value does, fields that keep only one character, and boolean
 * words. It also checks that EcrireValeurIni reports a failed write. SetUp points RacineDisque at
 * the test home folder, so the default working folders are built and created there.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/JobState.h"
#include "core/Settings.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

class SettingsTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
    job.RacineDisque = testenv::home() + "/";
  }
};

TEST_F(SettingsTest, NoFileGivesEveryDefault) {
  // Without a file, every field takes its default, the two working folders are created, and
  // nothing is shown.
  RecupereValeurIni();
  const QString root = testenv::home() + "/";
  EXPECT_EQ(job.NumVersion, QString());
  EXPECT_EQ(job.NomAuteurDefaut, QStringLiteral("Votre nom"));
  EXPECT_EQ(job.NomFichImage, QStringLiteral("forum_"));
  EXPECT_EQ(job.NextNumberImage, 1);
  EXPECT_EQ(job.OptionTitreImage.text(), QStringLiteral("1"));
  EXPECT_EQ(job.ImageAccueil, QStringLiteral("1"));
  EXPECT_EQ(job.MessageBox, 0);
  EXPECT_EQ(job.MajAuto.text(), QStringLiteral("1"));
  EXPECT_EQ(job.MethodeRedim.text(), QStringLiteral("0"));
  EXPECT_EQ(job.RepTravail, root + "Ostravel/ImageTravail");
  EXPECT_EQ(job.RepEtalon, root + "Ostravel/ImageEtalon");
  EXPECT_EQ(job.RepApPhoto, root);
  EXPECT_EQ(job.ModeOuvrir.text(), QStringLiteral("0"));
  EXPECT_EQ(job.ChoixFormatMesure, QString());
  EXPECT_EQ(job.PoidsMax, 250);
  EXPECT_EQ(job.EscutelleHB.text(), QStringLiteral("1"));
  EXPECT_EQ(job.ApnLarg, 800);
  EXPECT_EQ(job.ApnHaut, 600);
  EXPECT_EQ(job.FontName1, QStringLiteral("Comic Sans MS"));
  EXPECT_EQ(job.FontSize1, 10);
  EXPECT_TRUE(job.FontBold1);
  EXPECT_FALSE(job.FontItalic1);
  EXPECT_EQ(job.FontName2, QStringLiteral("Arial"));
  EXPECT_EQ(job.FontSize2, 8);
  EXPECT_FALSE(job.FontBold2);
  EXPECT_FALSE(job.FontItalic2);
  EXPECT_EQ(job.PathNav, QStringLiteral("Explorer"));
  for (const auto& a : job.ApExt) EXPECT_TRUE(a.isEmpty());
  EXPECT_TRUE(QDir(root + "Ostravel/ImageTravail").exists());
  EXPECT_TRUE(QDir(root + "Ostravel/ImageEtalon").exists());
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SettingsTest, ABadValueTakesItsDefaultAndTheLaterKeysAreStillRead) {
  // The preset 99 shows that a bad value takes the default 250, not the previous value.
  job.PoidsMax = 99;
  testenv::writeFile(CheminUserConfig(),
                     "[FormatImage]\r\nPoidsMax=abc\r\nApnLarg=1024\r\nFontBold1=Faux\r\n"
                     "[Navigateur]\r\nPathNav=/usr/bin/firefox\r\n");
  RecupereValeurIni();
  EXPECT_EQ(job.PoidsMax, 250);
  EXPECT_EQ(job.ApnLarg, 1024);
  EXPECT_FALSE(job.FontBold1);
  EXPECT_EQ(job.PathNav, QStringLiteral("/usr/bin/firefox"));
  // One message names the error number, the key and the raw value. FontBold1=Faux and the
  // Navigateur section are still read after it.
  ASSERT_EQ(ui().calls().size(), 1u);
  const auto& c = ui().calls()[0];
  EXPECT_EQ(c.text, QStringLiteral(
      "Error 13 (Type mismatch: PoidsMax = \"abc\") in procedure RecupereValeurIni of Module modMain"));
  EXPECT_EQ(c.buttons, QStringList{"OK"});
  EXPECT_EQ(c.icon, QStringLiteral("none"));
}

TEST_F(SettingsTest, OverflowAndSeveralBadKeysMakeOneMessage) {
  // The overflowing 40000 counts as bad like "x", and both keys appear in a single message.
  testenv::writeFile(CheminUserConfig(),
                     "[General]\r\nNextNumberImage=x\r\n[FormatImage]\r\nPoidsMax=40000\r\n");
  RecupereValeurIni();
  EXPECT_EQ(job.NextNumberImage, 1);
  EXPECT_EQ(job.PoidsMax, 250);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(ui().calls()[0].text.contains("NextNumberImage"));
  EXPECT_TRUE(ui().calls()[0].text.contains("PoidsMax"));
}

TEST_F(SettingsTest, OneCharacterFieldsAndWholeValues) {
  const QString longPath = "/" + QString(300, u'p');
  // An empty TitreImage becomes one space, "12" keeps only its first character, and the
  // 301-character path is read whole.
  testenv::writeFile(CheminUserConfig(),
                     ("[General]\r\nTitreImage=\r\nMajAuto=12\r\n[Dossier]\r\nRepTravail=" +
                      longPath + "\r\n").toUtf8());
  RecupereValeurIni();
  EXPECT_EQ(job.OptionTitreImage.text(), QStringLiteral(" "));
  EXPECT_EQ(job.MajAuto.text(), QStringLiteral("1"));
  EXPECT_EQ(job.RepTravail, longPath);
}

TEST_F(SettingsTest, BooleanWordsInAnyLocale) {
  // English and French words and the numbers -1 and 0 are all accepted, with no message.
  testenv::writeFile(CheminUserConfig(),
                     "[FormatImage]\r\nFontBold1=False\r\nFontItalic1=vrai\r\nFontBold2=-1\r\nFontItalic2=0\r\n");
  RecupereValeurIni();
  EXPECT_FALSE(job.FontBold1);
  EXPECT_TRUE(job.FontItalic1);
  EXPECT_TRUE(job.FontBold2);
  EXPECT_FALSE(job.FontItalic2);
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(SettingsTest, AFailedWriteIsReported) {
  ErrorValue e;
  // A write into a missing folder fails with error 75. A written value reads back with the section
  // and key matched regardless of case.
  EXPECT_FALSE(EcrireValeurIni("General", "A", "1", path("none/UserConfig.ini"), &e));
  EXPECT_EQ(e.number, 75);
  EXPECT_TRUE(EcrireValeurIni("General", "NumVersion", "217", CheminUserConfig(), &e));
  EXPECT_EQ(LireValeurIni("general", "numversion", CheminUserConfig(), "x"), QStringLiteral("217"));
}
