// Import of the EXIF values and of the program's metadata text into the job.
#include "core/JobState.h"
#include "mainwindow/MetadataImport.h"
#include "platform/Numbers.h"
#include "tests/platform/KitTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace {
// The one message the import shows when the text was not written by the program itself. The
// rejection cases expect it exactly once, with the program's name as title and a single OK button.
const QString kRejected = QStringLiteral(
    "Anciens commentaires non récupérés (meta-comments non compatibles)  !\r\n(Application <> Ostravel)");

// Puts CRLF after every line, the last one included, so {"a", "b"} gives "a\r\nb\r\n". fromUtf8
// keeps accented literals such as Diatomée intact.
QString text(std::initializer_list<const char*> lines) {
  QString t;
  for (const char* l : lines) t += QString::fromUtf8(l) + QStringLiteral("\r\n");
  return t;
}
}  // namespace

// Each test starts from an empty job and an empty record of dialogs. Tests that loop over cases
// call resetJob again between them.
class MetadataImport : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    resetJob();
  }
  // A fresh job, as after loading an image; the Ui record starts again.
  void resetJob() {
    // The previous case's image is released before JobState{} replaces every field, ImageTravail
    // included.
    IO_DestroyImage(job.ImageTravail);
    job = JobState{};
    // Cleared so that each case counts only the dialogs its own import opened.
    ui().clearCalls();
    // The separator and units a fresh job holds. The decimal test changes the separator, and the
    // camera test reads another unit from the text.
    job.SeparateurDecimal = QStringLiteral(".");
    job.UniteEtalon = QStringLiteral("um");
    job.UniteObj = QStringLiteral("x");
  }
  void TearDown() override {
    IO_DestroyImage(job.ImageTravail);
    Fresh::TearDown();
  }
  // Loads the comment as the loader does and runs the import.
  void import(const QString& comment) {
    job.CommentaireImage = comment;
    // The check runs first and empties CommentaireImage when the text is not the program's own.
    // The extraction that follows therefore reads only a kept text.
    VerifierEffacerMetaComment();
    ExtraireMetaComment();
  }
};

TEST_F(MetadataImport, OnlyTheProgramsOwnTextIsKept) {
  struct Case {
    const char* application;
    bool kept;
  };
  // Only an Application value that begins with the program's name in this exact case is kept, with
  // or without a version after it. Another case of the name, another program, an empty value and a
  // text without the key are all rejected.
  for (const Case& c : {Case{"Application=Ostravel 217", true}, Case{"Application=Ostravel", true},
                        Case{"Application=ostravel 217", false}, Case{"Application=OstraVel 217", false},
                        Case{"Application=Photo Editor 3", false}, Case{"Application=", false},
                        Case{"Note=made elsewhere", false}}) {
    // Without this reset the fields and dialogs of the previous case would carry into this one.
    resetJob();
    import(text({"[Main]", "TitreImage=Diatomée", c.application, "[KeyWord]", "MotClef=algue"}));
    EXPECT_EQ(!job.CommentaireImage.isEmpty(), c.kept) << c.application;
    EXPECT_EQ(job.SecondFormatage, c.kept) << c.application;
    EXPECT_EQ(job.MotClef, c.kept ? QStringLiteral("algue") : QString()) << c.application;
    EXPECT_EQ(job.TitreImage, c.kept ? QStringLiteral("Diatomée") : QString()) << c.application;
    if (c.kept) {
      EXPECT_TRUE(ui().calls().empty());
    } else {
      ASSERT_EQ(ui().calls().size(), 1u) << c.application;
      EXPECT_EQ(ui().calls()[0].text, kRejected);
      EXPECT_EQ(ui().calls()[0].title, QStringLiteral("Ostravel"));
      EXPECT_EQ(ui().calls()[0].buttons, QStringList{"OK"});
      // A rejected text fills none of the manual fields either.
      EXPECT_TRUE(job.MicroscopeManuel.isEmpty());
    }
  }
}

TEST_F(MetadataImport, ARejectedTextKeepsItsApplicationButNotTheFormattedMark) {
  import(text({"Application=ostravel 217", "Microscope=Zeiss", "ApPhoto=X"}));
  EXPECT_EQ(job.Application, QStringLiteral("ostravel 217"));
  EXPECT_FALSE(job.SecondFormatage);
  EXPECT_TRUE(job.ApPhotoManuel.isEmpty());
  EXPECT_TRUE(job.Microscope.isEmpty());
}

TEST_F(MetadataImport, KeysAreWholeLinesNotSubstrings) {
  import(text({"[Main]", "TitreImage=Application du bleu de méthylène au microscope",
               "Application=Ostravel 217", "NomAuteur=Jean", "[Scale]", "Microscope=Zeiss",
               "Objectif=40"}));
  // The title holds the words Application and microscope, yet its line is not read as either key.
  // The real Application line is accepted with no dialog.
  EXPECT_FALSE(job.CommentaireImage.isEmpty());
  EXPECT_TRUE(ui().calls().empty());
  EXPECT_EQ(job.TitreImage, QStringLiteral("Application du bleu de méthylène au microscope"));
  EXPECT_EQ(job.Application, QStringLiteral("Ostravel 217"));
  EXPECT_EQ(job.Microscope, QStringLiteral("Zeiss"));
  // Microscope and Objectif also fill their manual counterparts.
  EXPECT_EQ(job.MicroscopeManuel, QStringLiteral("Zeiss"));
  EXPECT_EQ(job.ObjectifManuel, QStringLiteral("40"));
  // Any case of the key, blanks around the value, and the last line without a break.
  job.CommentaireImage = QStringLiteral("nomauteur =  Marie  \r\nGenre=Navicula");
  EXPECT_EQ(ExtractComment("NomAuteur"), QStringLiteral("Marie"));
  EXPECT_EQ(ExtractComment("Genre"), QStringLiteral("Navicula"));
  // An absent key and an empty key both give a null QString.
  EXPECT_EQ(ExtractComment("Espece"), QString());
  EXPECT_EQ(ExtractComment(""), QString());
}

TEST_F(MetadataImport, AKeyWrittenTwiceGivesItsFirstNonEmptyValue) {
  // A typed scale without a table writes the scale's microscope, empty when the job has
  // none, before the manual microscope.
  import(text({"[Main]", "TitreImage=Navicula", "Application=Ostravel 217", "ApPhoto=", "[Scale]",
               "LargeurOrigine=3000", "Microscope=", "Objectif=40", "EchelleMic=50", "EchellePix=426.667",
               "ExtrapolationFoc=0", "UniteEtalon=um", "Microscope=Zeiss Standard", "Objectif=40",
               "UniteObj=x"}));
  // The first Microscope line is empty, so the second value is taken. The empty ApPhoto line
  // leaves Modele empty.
  EXPECT_EQ(job.Microscope, QStringLiteral("Zeiss Standard"));
  EXPECT_EQ(job.MicroscopeManuel, QStringLiteral("Zeiss Standard"));
  EXPECT_EQ(job.Objectif, QStringLiteral("40"));
  EXPECT_EQ(job.Modele, QString());

  struct Case {
    const char* comment;
    const char* value;
  };
  // Values are trimmed before they are tested, so a blank value counts as empty and the search
  // goes on. The key matches in any case.
  for (const Case& c : {Case{"Microscope=Leitz\r\nMicroscope=Zeiss\r\n", "Leitz"},
                        Case{"Microscope=  \r\nmicroscope = Zeiss\r\n", "Zeiss"},
                        Case{"Microscope=\r\nMicroscope=\r\n", ""},
                        Case{"Microscope=\r\n", ""}}) {
    job.CommentaireImage = QString::fromUtf8(c.comment);
    EXPECT_EQ(ExtractComment("Microscope"), QString::fromUtf8(c.value)) << c.comment;
  }
}

TEST_F(MetadataImport, LongValuesAreReadWhole) {
  // Values of these lengths come back whole, not cut at some fixed size.
  const QString keywords = QString(600, u'k');
  const QString title = QString(200, u't');
  import(QStringLiteral("Application=Ostravel 217\r\nTitreImage=") + title + QStringLiteral("\r\nMotClef=") +
         keywords + QStringLiteral("\r\n"));
  EXPECT_EQ(job.MotClef, keywords);
  EXPECT_EQ(job.TitreImage, title);
}

TEST_F(MetadataImport, DecimalKeysFollowTheUsersSeparator) {
  num::setLocale(QLocale(QLocale::French, QLocale::France));
  job.SeparateurDecimal = QStringLiteral(",");
  import(text({"Application=Ostravel 217", "LongueurFocale=7.5", "ZoomNumerique=1.5", "ReductionImage=3.2",
               "EchelleMic=12.5", "EchellePix=80.5"}));
  EXPECT_FLOAT_EQ(job.FocaleAPN, 7.5f);
  EXPECT_FLOAT_EQ(job.DigitalZoom, 1.5f);
  EXPECT_FLOAT_EQ(job.ReductionImage, 3.2f);
  EXPECT_EQ(job.EchelleMic, QStringLiteral("12.5"));  // not a normalised key
  EXPECT_EQ(job.EchellePix, QStringLiteral("80,5"));

  resetJob();
  // The reverse case: with the C locale and the "." separator, "7,5" is still read as 7.5 and
  // "80,5" becomes "80.5".
  num::setLocale(QLocale::c());
  import(text({"Application=Ostravel 217", "LongueurFocale=7,5", "EchellePix=80,5"}));
  EXPECT_FLOAT_EQ(job.FocaleAPN, 7.5f);
  EXPECT_EQ(job.EchellePix, QStringLiteral("80.5"));
}

TEST_F(MetadataImport, ABadNumberReadsAsZeroAndTheLaterKeysAreStillRead) {
  // Set beforehand to show that an empty value writes 0 instead of keeping the old focal length.
  job.FocaleAPN = 9;
  import(text({"Application=Ostravel 217", "LongueurFocale=", "ZoomNumerique=abc", "ReductionImage=x2",
               "Microscope=Olympus", "MotClef=diatomée", "Regne=Chromista", "Espece=sp."}));
  EXPECT_FLOAT_EQ(job.FocaleAPN, 0);
  EXPECT_FLOAT_EQ(job.DigitalZoom, 0);
  EXPECT_FLOAT_EQ(job.ReductionImage, 0);
  EXPECT_EQ(job.Microscope, QStringLiteral("Olympus"));
  EXPECT_EQ(job.MotClef, QStringLiteral("diatomée"));
  // Regne goes to the first element of Classement and Espece to the seventh.
  EXPECT_EQ(job.Classement[0], QStringLiteral("Chromista"));
  EXPECT_EQ(job.Classement[6], QStringLiteral("sp."));
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(MetadataImport, TreatmentsSetOnlyTheNamedElements) {
  struct Case {
    const char* value;
    std::array<int16_t, 4> before, after;
  };
  // Each name in the slash-separated list sets one element to 1: Niveaux and Bruit set elements 0
  // and 2, Poussières and Déconvolution set 1 and 3. Elements already at 1 stay at 1. Names match
  // only in their exact case, so "niveaux/" sets nothing, and neither does an empty value.
  for (const Case& c : {Case{"Niveaux/Bruit/", {0, 0, 0, 0}, {1, 0, 1, 0}},
                        Case{"Niveaux/Bruit/", {0, 1, 0, 1}, {1, 1, 1, 1}},
                        Case{"Poussières/Déconvolution/", {0, 0, 0, 0}, {0, 1, 0, 1}},
                        Case{"niveaux/", {0, 0, 0, 0}, {0, 0, 0, 0}}, Case{"", {0, 0, 0, 0}, {0, 0, 0, 0}}}) {
    resetJob();
    job.TraitementNum = c.before;
    import(QStringLiteral("Application=Ostravel 217\r\nTraitementNum=") + QString::fromUtf8(c.value) +
           QStringLiteral("\r\n"));
    EXPECT_EQ(job.TraitementNum, c.after) << c.value;
  }
}

TEST_F(MetadataImport, TheTextTakesOverTheCameraValuesButNotTheExifDate) {
  job.Modele = QStringLiteral("EXIF model");
  job.DateImage = QStringLiteral("2020:01:02 10:11:12");
  job.FocaleAPN = 5.8f;
  import(text({"Application=Ostravel 217", "DateImage=03/04/2021 10:00:00", "ApPhoto=Coolpix 4500",
               "LongueurFocale=7.5", "ExtrapolationFoc=1", "UniteEtalon=mm"}));
  EXPECT_EQ(job.DateImage, QStringLiteral("2020:01:02 10:11:12"));
  EXPECT_EQ(job.Modele, QStringLiteral("Coolpix 4500"));
  EXPECT_EQ(job.ApPhotoManuel, QStringLiteral("Coolpix 4500"));
  EXPECT_FLOAT_EQ(job.FocaleAPN, 7.5f);
  EXPECT_TRUE(job.ExtrapolationFoc);
  EXPECT_EQ(job.UniteEtalon, QStringLiteral("mm"));

  resetJob();
  import(text({"Application=Ostravel 217", "DateImage=03/04/2021 10:00:00", "ExtrapolationFoc=0"}));
  EXPECT_EQ(job.DateImage, QStringLiteral("03/04/2021 10:00:00"));
  EXPECT_FALSE(job.ExtrapolationFoc);
  job.ExtrapolationFoc = true;
  import(text({"Application=Ostravel 217"}));
  EXPECT_TRUE(job.ExtrapolationFoc);  // unchanged when absent
}

TEST_F(MetadataImport, ExifValuesOfTheOpenedImage) {
  using kittest::Tag;
  // A JPEG built with two lists of EXIF entries. The entry with 58 and 10 is read back below as
  // the focal length 5.8, and the one with 0 and 100 as a zero zoom.
  const QString p = kittest::jpegWithExif(
      path("e.jpg"), kittest::exifBlock({{0x0110, 2, "E-330"}, {0x0132, 2, "2021:03:04 05:06:07"}},
                                        {{0x9003, 2, "2020:01:02 10:11:12"}, {0x920A, 5, {}, 58, 10},
                                         {0xA404, 5, {}, 0, 100}}));
  ASSERT_TRUE(IO_LoadImage(p, job.ImageTravail, -1, 0));
  job.CommentaireImage = text({"Application=Ostravel 217", "DateImage=03/04/2021"});
  // Returns true because the text is kept. ExtraireMeta then reads the EXIF values and lets the
  // text override them.
  ASSERT_TRUE(VerifierEffacerMetaComment());
  ExtraireMeta();
  EXPECT_EQ(job.DateImage, QStringLiteral("2020:01:02 10:11:12"));
  EXPECT_EQ(job.Modele, QString());  // the text has no ApPhoto: it replaces the EXIF model
  EXPECT_FLOAT_EQ(job.FocaleAPN, 0);  // and no focal length either

  resetJob();
  ASSERT_TRUE(IO_LoadImage(p, job.ImageTravail, -1, 0));
  // Without a comment the EXIF values stand, and the model also fills ApPhotoManuel. Of the two
  // dates, the one in the second list is taken.
  ExtraireMeta();
  EXPECT_EQ(job.Modele, QStringLiteral("E-330"));
  EXPECT_EQ(job.ApPhotoManuel, QStringLiteral("E-330"));
  EXPECT_EQ(job.DateImage, QStringLiteral("2020:01:02 10:11:12"));
  EXPECT_FLOAT_EQ(job.FocaleAPN, 5.8f);
  EXPECT_FLOAT_EQ(job.DigitalZoom, 0);
  EXPECT_FALSE(job.SecondFormatage);
  EXPECT_TRUE(ui().calls().empty());

  // Only the main date: it is taken.
  resetJob();
  kittest::jpegWithExif(path("d.jpg"), kittest::exifBlock({{0x0132, 2, "2019:05:06 07:08:09"}}, {}));
  ASSERT_TRUE(IO_LoadImage(path("d.jpg"), job.ImageTravail, -1, 0));
  ExtraireMetaExif();
  EXPECT_EQ(job.DateImage, QStringLiteral("2019:05:06 07:08:09"));
}

TEST_F(MetadataImport, NoImageStopsTheExifPartOnlyWithTheKitsText) {
  job.Modele = QStringLiteral("keep");
  job.CommentaireImage = text({"Application=Ostravel 217", "MotClef=x"});
  // After resetJob there is no image, so reading the EXIF values fails with one error dialog. The
  // text's keys are still read, and no model reaches ApPhotoManuel.
  ExtraireMeta();
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_TRUE(ui().calls()[0].text.startsWith("Error - Metadata_Get: ")) << ui().calls()[0].text.toStdString();
  EXPECT_EQ(job.MotClef, QStringLiteral("x"));
  EXPECT_TRUE(job.ApPhotoManuel.isEmpty());
}

TEST_F(MetadataImport, RationalsAsNumbers) {
  struct Case {
    const char* text;
    int decimals;
    double value;
  };
  // exifQuotient divides an "a/b" text, or reads a plain number, then rounds to the given decimals
  // with halves going to the even digit. So 1/8 = 0.125 gives 0.12, 3/8 = 0.375 gives 0.38 and 5/4
  // = 1.25 gives 1.2. A zero denominator, or a part that is not a number, gives 0.
  for (const Case& c : {Case{"58/10", 2, 5.8}, Case{"0/100", 1, 0}, Case{"29/5", 2, 5.8},
                        Case{"5/0", 2, 0}, Case{"7", 2, 7}, Case{"abc", 2, 0}, Case{"x/3", 1, 0},
                        Case{"1/8", 2, 0.12}, Case{"3/8", 2, 0.38}, Case{"5/4", 1, 1.2},
                        Case{"7/4", 1, 1.8}, Case{"-3/2", 1, -1.5}}) {
    EXPECT_DOUBLE_EQ(exifQuotient(c.text, c.decimals), c.value) << c.text;
  }
}

TEST_F(MetadataImport, TheBoxShowsTheCommentElseTheExifTexts) {
  // With no comment the box joins TexteExif1 and TexteExif2 with CRLF, and the break is there even
  // when the first is empty. Any comment replaces both.
  EXPECT_EQ(metadataBoxText(), QString());
  job.TexteExif2 = QStringLiteral("FocalLength : 5.8mm");
  EXPECT_EQ(metadataBoxText(), QStringLiteral("\r\nFocalLength : 5.8mm"));
  job.TexteExif1 = QStringLiteral("Model : E-330");
  EXPECT_EQ(metadataBoxText(), QStringLiteral("Model : E-330\r\nFocalLength : 5.8mm"));
  job.CommentaireImage = QStringLiteral("Application=Ostravel 217\r\n");
  EXPECT_EQ(metadataBoxText(), job.CommentaireImage);
}
