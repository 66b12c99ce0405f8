// UserAnnotation.ini: defaults, the file the editor writes, reading damaged or foreign
// files, and the quick styles.
#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>

#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "retouch/AnnotationSettings.h"
#include "tests/support/TestSupport.h"

using namespace annotation;

namespace {

// Builds the bytes the editor writes for default settings, with CRLF line ends, the locale's word
// for false and its spelling of the arrow angle, so that a test can compare the whole file.
QByteArray fichierParDefaut(const char* faux, const char* angle) {
  QByteArray b;
  auto l = [&b](const QByteArray& s) { b += s + "\r\n"; };
  l("[Texte]");
  l("TxtFontName=Comic Sans MS");
  l("TxtFontColor=4210752");
  l("TxtFontSize=12");
  l(QByteArray("TxtFontBold=") + faux);
  l(QByteArray("TxtFontItalic=") + faux);
  l(QByteArray("TxtFontUnderline=") + faux);
  l("[Fond]");
  l(QByteArray("TxtBack=") + faux);
  l("TxtBackColor=-1");
  l("[Ligne]");
  l("LineBorder=2");
  l("LineColor=4210752");
  l("[Pointeur]");
  l("PointerChoose=3");
  l("PointerSize=16");
  l(QByteArray("AngleFleche=") + angle);
  l("[Cotes]");
  l("CoteFontName=Arial");
  l("CoteFontSize=12");
  l("CoteColor=16777215");
  l("CoteUnite=\xB5m");  // Windows-1252
  return b;
}

}  // namespace

class AnnotationSettingsTest : public Fresh {
 protected:
  QString fichier() { return CheminIniAnnotation(); }
  // "<absent>" is the fallback, so a key that was never written cannot pass for an empty value.
  QString valeur(const char* section, const char* cle) {
    return ini::read(fichier(), QString::fromLatin1(section), QString::fromLatin1(cle), QStringLiteral("<absent>"));
  }
};

TEST_F(AnnotationSettingsTest, WithoutAFileTheDefaultsAreReadAndWrittenInOrder) {
  EXPECT_EQ(fichier(), path("UserAnnotation.ini"));
  for (const bool francais : {false, true}) {
    num::setLocale(francais ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
    // The file is removed each round so that every default comes from no file at all, under both
    // locales.
    QFile::remove(fichier());
    Lecture l = LectureIni(fichier());
    EXPECT_TRUE(l.erreur.isEmpty());
    const Reglages d;
    EXPECT_EQ(l.reglages.TxtFontName, QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(l.reglages.TxtFontColor, 0x404040);
    EXPECT_EQ(l.reglages.TxtBackColor, -1);
    EXPECT_EQ(l.reglages.PointerChoose, 3);
    EXPECT_EQ(l.reglages.AngleFleche, 22.5f);
    EXPECT_EQ(l.reglages.CoteColor, 0xFFFFFF);
    EXPECT_EQ(l.reglages.CoteUnite, QStringLiteral("µm"));
    // EcritureIni answers an empty optional on success and the error otherwise (its number and
    // description are read further down).
    EXPECT_FALSE(EcritureIni(l.reglages, fichier()));
    // The written file follows the locale: "Faux" and "22,5" in French, "False" and "22.5" in the
    // C locale.
    EXPECT_EQ(testenv::readFile(fichier()), francais ? fichierParDefaut("Faux", "22,5")
                                                     : fichierParDefaut("False", "22.5"));
  }
}

TEST_F(AnnotationSettingsTest, AValueThatDoesNotConvertTakesItsDefaultAndTheRestIsRead) {
  // Three values fail: "abc" and "peut-etre" do not convert, and 99999 overflows, while the keys
  // around them must still be read.
  testenv::writeFile(fichier(),
                     "[Texte]\r\nTxtFontSize=abc\r\nTxtFontColor=255\r\n[Fond]\r\nTxtBack=peut-etre\r\n"
                     "[Pointeur]\r\nPointerChoose=7\r\nPointerSize=99999\r\n"
                     "[Cotes]\r\nCoteFontName=Verdana\r\nCoteUnite=mm\r\n");
  // Each failing key keeps its default, and all the failures are gathered into one error 13
  // message instead of stopping at the first.
  const Lecture l = LectureIni(fichier());
  EXPECT_EQ(l.reglages.TxtFontSize, 12);
  EXPECT_EQ(l.reglages.TxtFontColor, 255);
  EXPECT_FALSE(l.reglages.TxtBack);
  EXPECT_EQ(l.reglages.PointerChoose, 7);     // read as it stands; the window chooses no option
  EXPECT_EQ(l.reglages.PointerSize, 16);      // beyond 16 bits
  EXPECT_EQ(l.reglages.CoteFontName, QStringLiteral("Verdana"));
  EXPECT_EQ(l.reglages.CoteUnite, QStringLiteral("mm"));
  EXPECT_EQ(l.erreur,
            QStringLiteral("Error 13 (Type mismatch: TxtFontSize = \"abc\"; Type mismatch: TxtBack = \"peut-etre\"; "
                           "Overflow: PointerSize = \"99999\") in procedure LectureIni of Feuille frmAnnotations2"));
}

// Each row reads one locale's words and decimal mark while the other locale is set, so reading
// must accept both whatever the locale.
TEST_F(AnnotationSettingsTest, FrenchAndEnglishWordsAndBothDecimalMarksAreRead) {
  const struct {
    QLocale locale;
    const char* bold;
    const char* back;
    const char* angle;
  } cas[] = {{QLocale::c(), "Vrai", "Faux", "22,5"},
             {QLocale::c(), "TRUE", "0", "30.25"},
             {QLocale(QLocale::French, QLocale::France), "true", "FALSE", "22.5"},
             {QLocale(QLocale::French, QLocale::France), "1", "vrai", "30,25"}};
  for (const auto& c : cas) {
    num::setLocale(c.locale);
    testenv::writeFile(fichier(), QByteArray("[Texte]\r\nTxtFontBold=") + c.bold + "\r\n[Fond]\r\nTxtBack=" + c.back +
                                      "\r\n[Pointeur]\r\nAngleFleche=" + c.angle + "\r\n");
    const Lecture l = LectureIni(fichier());
    EXPECT_TRUE(l.erreur.isEmpty()) << l.erreur.toStdString();
    EXPECT_TRUE(l.reglages.TxtFontBold) << c.bold;
    // Only "vrai" among the background words is true; "Faux", "0" and "FALSE" are false.
    EXPECT_EQ(l.reglages.TxtBack, QByteArray(c.back).toLower() == "vrai") << c.back;
    EXPECT_EQ(l.reglages.AngleFleche, QByteArray(c.angle).contains("22") ? 22.5f : 30.25f) << c.angle;
  }
}

// TxtBack is read as it stands, but it is written from the colour: -1 writes False even though
// True was read.
TEST_F(AnnotationSettingsTest, TheBackgroundFlagIsReadAsItStandsAndWrittenFromTheColour) {
  testenv::writeFile(fichier(), "[Fond]\r\nTxtBack=True\r\nTxtBackColor=-1\r\n");
  Lecture l = LectureIni(fichier());
  EXPECT_TRUE(l.reglages.TxtBack);
  EXPECT_EQ(l.reglages.TxtBackColor, -1);
  ASSERT_FALSE(EcritureIni(l.reglages, fichier()));
  EXPECT_EQ(valeur("Fond", "TxtBack"), QStringLiteral("False"));
  // A black background is a colour.
  l.reglages.TxtBackColor = 0;
  // Colour 0 is a real background, so True is written alongside it.
  ASSERT_FALSE(EcritureIni(l.reglages, fichier()));
  EXPECT_EQ(valeur("Fond", "TxtBack"), QStringLiteral("True"));
  EXPECT_EQ(valeur("Fond", "TxtBackColor"), QStringLiteral("0"));
}

TEST_F(AnnotationSettingsTest, QuickStylesWriteTheirValuesAndLeaveTheDimensionsAlone) {
  const struct {
    int index;
    const char* texte;
    const char* ligne;
    const char* fond;
    const char* back;
    const char* taille;
  } cas[] = {{0, "4210752", "4210752", "-1", "False", "12"},   {1, "4210752", "4210752", "16777215", "True", "10"},
             {2, "4210752", "16777215", "16777215", "True", "10"}, {3, "16777215", "16777215", "4210752", "True", "10"},
             {4, "16777215", "16777215", "-1", "False", "12"}, {5, "16777215", "4210752", "4210752", "True", "10"}};
  for (const auto& c : cas) {
    // Every field is set away from its default first, so each expected value below shows whether
    // the quick style overwrote it.
    Reglages r;
    r.TxtFontName = QStringLiteral("Verdana");
    r.TxtFontBold = r.TxtFontItalic = r.TxtFontUnderline = true;
    r.LineBorder = 5;
    r.PointerChoose = 1;
    r.PointerSize = 60;
    r.AngleFleche = 45;
    r.CoteFontName = QStringLiteral("Courier New");
    r.CoteFontSize = 20;
    r.CoteColor = kGrisClair;
    r.CoteUnite = QStringLiteral("mm");
    const StyleRapide& s = StylesRapides()[static_cast<size_t>(c.index)];
    // The style's font name, size, text, line and background colours and the cleared bold, italic
    // and underline flags are applied; the background flag again follows the colour, False when it
    // is -1.
    StylePerso(r, QStringLiteral("Comic Sans MS"), s.taille, s.texte, false, false, false, s.ligne, s.fond);
    ASSERT_FALSE(EcritureIni(r, fichier()));
    EXPECT_EQ(valeur("Texte", "TxtFontColor"), QLatin1String(c.texte)) << c.index;
    EXPECT_EQ(valeur("Ligne", "LineColor"), QLatin1String(c.ligne)) << c.index;
    EXPECT_EQ(valeur("Fond", "TxtBackColor"), QLatin1String(c.fond)) << c.index;
    EXPECT_EQ(valeur("Fond", "TxtBack"), QLatin1String(c.back)) << c.index;
    EXPECT_EQ(valeur("Texte", "TxtFontSize"), QLatin1String(c.taille)) << c.index;
    EXPECT_EQ(valeur("Texte", "TxtFontName"), QStringLiteral("Comic Sans MS"));
    for (const char* k : {"TxtFontBold", "TxtFontItalic", "TxtFontUnderline"})
      EXPECT_EQ(valeur("Texte", k), QStringLiteral("False"));
    // The line width and the pointer settings go back to their defaults (2, 3, 16, 22.5) though r
    // held 5, 1, 60 and 45.
    EXPECT_EQ(valeur("Ligne", "LineBorder"), QStringLiteral("2"));
    EXPECT_EQ(valeur("Pointeur", "PointerChoose"), QStringLiteral("3"));
    EXPECT_EQ(valeur("Pointeur", "PointerSize"), QStringLiteral("16"));
    EXPECT_EQ(valeur("Pointeur", "AngleFleche"), QStringLiteral("22.5"));
    // The dimension settings keep what r held; kGrisClair is written as 12632256.
    EXPECT_EQ(valeur("Cotes", "CoteFontName"), QStringLiteral("Courier New"));
    EXPECT_EQ(valeur("Cotes", "CoteFontSize"), QStringLiteral("20"));
    EXPECT_EQ(valeur("Cotes", "CoteColor"), QStringLiteral("12632256"));
    EXPECT_EQ(valeur("Cotes", "CoteUnite"), QStringLiteral("mm"));
  }
}

TEST_F(AnnotationSettingsTest, AFileThatCannotBeWrittenIsReportedAndKeptAsItWas) {
  Reglages r;
  // The parent directory does not exist, so the write fails with error 75 and creates no file.
  const auto e = EcritureIni(r, path("absent/UserAnnotation.ini"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, 75);
  EXPECT_FALSE(testenv::exists(path("absent/UserAnnotation.ini")));
}

// On a nearly full disk the file is written whole or not at all: never the first keys
// of the table without the others.
TEST_F(AnnotationSettingsTest, ANearlyFullDiskLeavesThePreviousFileWhole) {
  OV_SKIP_WITHOUT_SCRATCH_DISK();
  const QString disque = path("disque");
  QDir().mkpath(disque);
  const QString f = disque + QStringLiteral("/UserAnnotation.ini");
  // The user's notes fill two pages but for a few bytes; the settings need a third page.
  const qint64 page = ::sysconf(_SC_PAGESIZE);
  QByteArray avant = "; mes réglages\r\n";
  while (avant.size() < 2 * page - 60) avant += "; " + QByteArray(70, 'n') + "\r\n";
  avant.truncate(2 * page - 60);
  avant += "\r\n";
  // With two pages free the settings cannot fit; with three they fit after the notes.
  for (const qint64 libre : {2 * page, 3 * page}) {
    SCOPED_TRACE(libre);
    testenv::ScratchDisk scratch(disque, 1 << 20);
    testenv::putBytes(f, avant);
    scratch.leaveFree(libre);
    Reglages r;
    r.TxtFontName = QStringLiteral("Verdana");
    const auto e = EcritureIni(r, f);
    if (libre == 2 * page) {
      ASSERT_TRUE(e);
      EXPECT_EQ(e->number, 75);
      EXPECT_EQ(e->description, QStringLiteral("Path/File access error: ") + f + QStringLiteral(": ") + qt_error_string(ENOSPC))
          << e->description.toStdString();
      // The bytes must equal the notes exactly, so no key may have reached the disk.
      EXPECT_EQ(testenv::bytesOf(f), avant) << "some keys were written";
    } else {
      EXPECT_FALSE(e) << e->description.toStdString();
      const QByteArray apres = testenv::bytesOf(f);
      EXPECT_TRUE(apres.startsWith(avant));
      // All four dimension keys present shows the write finished to the end of the table.
      EXPECT_EQ(ini::keys(f, QStringLiteral("Cotes")).size(), 4);
      EXPECT_EQ(ini::read(f, QStringLiteral("Texte"), QStringLiteral("TxtFontName")), QStringLiteral("Verdana"));
    }
    // Either way the directory holds only the settings file and the scratch disk's filler, so no
    // other file is left behind.
    EXPECT_EQ(testenv::entriesBelow(disque), (QStringList{QStringLiteral("/UserAnnotation.ini"), QStringLiteral("/filler")}));
  }
}
