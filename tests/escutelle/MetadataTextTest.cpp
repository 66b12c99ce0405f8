/*
 * Checks the metadata text that ConstruireTexteMetadonnees builds from the composer fields, the
 * composer state and the job. The text has [Main], [Scale], [TNum], [KeyWord] and [OldExif]
 * sections with CRLF line ends. The build returns the text plus values that appliquer copies back
 * into the job. SetUp fixes a 3000 x 2250 photo formatted to 1024 x 768, a focal length, a camera
 * model and two EXIF texts. maintenant pins the image date, so whole texts can be compared
 * exactly. Further tests cover PartieFinale, emptied hidden fields, locale formatting, the
 * reduction ratio and values that try to inject lines or keys.
 */
#include "escutelle/MetadataText.h"
#include "core/SharedRoutines.h"

#include <functional>

#include "mainwindow/MetadataImport.h"
#include "platform/TextFile.h"

#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class MetadataTextTest : public EscutelleTest {
 protected:
  void SetUp() override {
    EscutelleTest::SetUp();
    photo(3000, 2250, 1024, 768);
    job.FocaleAPN = 7.1f;
    job.Modele = QStringLiteral("E995");
    job.TexteExif1 = QStringLiteral("Make=NIKON\r\nModel=E995");
    job.TexteExif2 = QStringLiteral("ExposureTime=1/60");
  }
  static ComposerFields champs() {
    ComposerFields f;
    f.txtCommentaire = QStringLiteral("Navicula");
    f.txtNomAuteur = QStringLiteral("Jean");
    f.ComboEclairage = QStringLiteral("Fond clair");
    f.comboProvenance = QStringLiteral("Etang");
    f.comboMontage = QStringLiteral("Eau");
    f.comboColoration = QStringLiteral("Aucune");
    // The comma operator makes this one statement that sets all three date fields.
    f.comboJour = "14", f.comboMois = "07", f.comboAnnee = "2019";
    f.txtApPhotoMan = QStringLiteral("Coolpix");
    f.txtMicroMan = QStringLiteral("BH2");
    f.ComboObjectifMan = QStringLiteral("40");
    // The four processing boxes. Boxes 0 and 2 ticked give "TraitementNum=Niveaux/Bruit/" in the
    // expected text.
    f.chkTraitNum = {true, false, true, false};
    return f;
  }
  static QDateTime maintenant() { return QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33)); }
  // The [Main] section shared by the expected texts. Only ApPhoto varies: it is the typed camera
  // without scale, and the job's model in scale mode.
  static QString main(const char* apPhoto) {
    return QStringLiteral(
               "[Main]\r\nTitreImage=Navicula\r\nApplication=Ostravel %1\r\nNomAuteur=Jean\r\n"
               "DateImage=15 Mar 2024 10:22:33\r\nDateObservation=14/07/2019\r\nApPhoto=%2\r\n"
               "LongueurFocale=7.1\r\nZoomNumerique=0\r\nEclairage=Fond clair\r\nProvenance=Etang\r\n"
               "Preparation=Eau\r\nColoration=Aucune\r\n\r\n")
        .arg(versionDigits(), QString::fromLatin1(apPhoto));
  }
};

TEST_F(MetadataTextTest, WithoutScale) {
  ComposerFields f = champs();
  ComposerState st;
  const TexteMetadonnees m = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant());
  // ReductionImage is 3000 / 1024 = 2.9297, printed as 2.93. Without scale, [Scale] carries the
  // manual microscope and objective with unit "x" and no EchelleMic or EchellePix. [OldExif] is
  // the two EXIF texts joined by CRLF.
  EXPECT_EQ(m.texte, main("Coolpix") +
                         "[Scale]\r\nLargeurOrigine=3000\r\nLargeurRecadrer=0\r\nLargeurFormater=1024\r\n"
                         "ReductionImage=2.93\r\nMicroscope=BH2\r\nObjectif=40\r\nUniteObj=x\r\n\r\n"
                         "[TNum]\r\nSecondFormatage=Non\r\nQualiteJpg=\r\nTraitementNum=Niveaux/Bruit/\r\n\r\n"
                         "[KeyWord]\r\n\r\n"
                         "[OldExif]\r\nMake=NIKON\r\nModel=E995\r\nExposureTime=1/60");
  EXPECT_FALSE(m.echelle);
  m.appliquer(job);
  EXPECT_EQ(job.Modele, u"Coolpix");
  EXPECT_EQ(job.UniteObj, u"x");
  EXPECT_EQ(job.TraitementNum, (std::array<int16_t, 4>{1, 0, 1, 0}));
  EXPECT_EQ(job.DateObservation, u"14/07/2019");
}

// In manual scale mode, Microscope and Objectif appear twice. The first pair holds an empty
// microscope and the scale objective 40. The second pair, after UniteEtalon, holds the manual BH2
// and 7.1 with UniteObj "mm" from OptUniteObj 1. EchelleMic is the bar length 50, and EchellePix
// is LongueurEchellePix as given in the state.
TEST_F(MetadataTextTest, ManualScaleWritesMicroscopeAndObjectiveTwice) {
  ComposerFields f = champs();
  f.modeEchelle = true;
  f.txtPix = QStringLiteral("250");
  f.txtMic = QStringLiteral("10");
  f.txtLongueur = QStringLiteral("50");
  f.ComboObjectif = QStringLiteral("40");
  f.OptUniteObj = 1;
  f.ComboObjectifMan = QStringLiteral("7.1");
  f.chkTraitNum = {};
  ComposerState st;
  st.LongueurEchellePix = 426.667f;
  const TexteMetadonnees m = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant());
  EXPECT_EQ(m.texte, main("E995") +
                         "[Scale]\r\nLargeurOrigine=3000\r\nLargeurRecadrer=0\r\nLargeurFormater=1024\r\n"
                         "ReductionImage=2.93\r\nMicroscope=\r\nObjectif=40\r\nEchelleMic=50\r\n"
                         "EchellePix=426.667\r\nExtrapolationFoc=0\r\nUniteEtalon=um\r\n"
                         "Microscope=BH2\r\nObjectif=7.1\r\nUniteObj=mm\r\n\r\n"
                         "[TNum]\r\nSecondFormatage=Non\r\nQualiteJpg=\r\nTraitementNum=\r\n\r\n"
                         "[KeyWord]\r\n\r\n"
                         "[OldExif]\r\nMake=NIKON\r\nModel=E995\r\nExposureTime=1/60");
  m.appliquer(job);
  EXPECT_EQ(job.Modele, u"E995");  // scale mode: the camera field is not taken
  EXPECT_EQ(job.EchellePix, u"426.667");
  EXPECT_EQ(job.EchelleMic, u"50");
  EXPECT_EQ(job.Objectif, u"40");
  EXPECT_EQ(job.UniteEtalon, u"um");
  EXPECT_EQ(job.UniteObj, u"mm");
}

// A second formatting prints LargeurOrigine from MetaLargeurOrigine, and ReductionImage as the
// job's 2.5, not a ratio worked out here. With the table applied there is no second microscope or
// objective pair and UniteObj has no value. optUnite 1 gives "mm". [KeyWord] lists only the set
// ranks and the keywords. [OldExif] is taken from the previous comment instead of the EXIF texts.
TEST_F(MetadataTextTest, TableScaleWithKeywordsOnASecondFormatting) {
  job.SecondFormatage = true;
  job.ReductionImage = 2.5f;
  job.MetaLargeurOrigine = QStringLiteral("4000");
  job.LargeurRecadrer = 2000;
  job.Microscope = QStringLiteral("Olympus BH2");
  job.ExtrapolationFoc = false;
  job.Classement[0] = QStringLiteral("Protistes");
  job.Classement[5] = QStringLiteral("Navicula");
  job.MotClef = QStringLiteral("lac rare");
  job.CommentaireImage = QStringLiteral("[Main]\r\nTitreImage=Ancien\r\n\r\n[OldExif]\r\nMake=CANON\r\n");
  ComposerFields f = champs();
  f.modeEchelle = true;
  f.txtPix = QStringLiteral("2000");
  f.txtMic = QStringLiteral("100");
  f.txtLongueur = QStringLiteral("500");
  f.ComboObjectif = QStringLiteral("40");
  f.optUnite = 1;
  f.chkTraitNum = {false, true, false, true};
  ComposerState st;
  st.TableAppliquee = true;
  st.LongueurEchellePix = 120.5f;
  const TexteMetadonnees m = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant());
  EXPECT_EQ(m.texte, main("E995") +
                         "[Scale]\r\nLargeurOrigine=4000\r\nLargeurRecadrer=2000\r\nLargeurFormater=1024\r\n"
                         "ReductionImage=2.5\r\nMicroscope=Olympus BH2\r\nObjectif=40\r\nEchelleMic=500\r\n"
                         "EchellePix=120.5\r\nExtrapolationFoc=0\r\nUniteEtalon=mm\r\n\r\n"
                         "[TNum]\r\nSecondFormatage=Oui\r\nQualiteJpg=\r\nTraitementNum=Poussières/Déconvolution/\r\n\r\n"
                         "[KeyWord]\r\nRegne=Protistes\r\nGenre=Navicula\r\nMotClef=lac rare\r\n\r\n"
                         "[OldExif]\r\nMake=CANON\r\n");
  EXPECT_FALSE(m.UniteObj.has_value());
}

TEST_F(MetadataTextTest, ClosingPart) {
  // Built again from its own text: one [OldExif], not nested.
  ComposerFields f = champs();
  ComposerState st;
  const QString premier = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant()).texte;
  job.CommentaireImage = premier;
  const QString second = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant()).texte;
  // Feeding the built text back as the previous comment must not nest a second [OldExif]: the
  // section is carried over once.
  EXPECT_EQ(second.count(u"[OldExif]"), 1);
  EXPECT_TRUE(second.endsWith(u"\r\n\r\n[OldExif]\r\nMake=NIKON\r\nModel=E995\r\nExposureTime=1/60"));

  const QString hyphens(30, u'-');
  // Text after a line of 30 hyphens under the "ANCIENNES INFOS" header is kept, and the other two
  // arguments are ignored. Without a marker, the two arguments are joined by CRLF. A lowercase
  // "[oldexif]" is not taken as the marker.
  EXPECT_EQ(PartieFinale("Titre\r\nANCIENNES INFOS (original) :\r\n" + hyphens + "\r\nMake=X", "a", "b"),
            u"[OldExif]\r\nMake=X");
  EXPECT_EQ(PartieFinale("Un commentaire d'un autre programme", "Make=X", "F=2"),
            u"[OldExif]\r\nMake=X\r\nF=2");
  EXPECT_EQ(PartieFinale("[oldexif] en minuscules", "", ""), u"[OldExif]\r\n\r\n");
}

// Fields holding the unused marker are emptied. Title and preparation keep their keys with empty
// values. Outside scale mode, an empty manual microscope leaves no Microscope key at all.
TEST_F(MetadataTextTest, HiddenFieldsAreWrittenEmpty) {
  ComposerFields f = champs();
  f.txtCommentaire = champInutilise();
  f.comboMontage = champInutilise();
  f.txtMicroMan = champInutilise();
  ViderChampsInutilises(f);
  EXPECT_TRUE(f.txtCommentaire.isEmpty());
  EXPECT_TRUE(f.txtMicroMan.isEmpty());
  ComposerState st;
  const QString t = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant()).texte;
  EXPECT_TRUE(t.startsWith(u"[Main]\r\nTitreImage=\r\nApplication="));
  EXPECT_TRUE(t.contains(u"\r\nPreparation=\r\n"));
  EXPECT_FALSE(t.contains(u"Microscope="));
}

// Under francais(), focal length, zoom, reduction and EchellePix use a decimal comma. DateGenerale
// follows the locale's short date: day first in French, and month first with AM in US English.
TEST_F(MetadataTextTest, LocaleNumbersAndDate) {
  francais();
  job.DigitalZoom = 1.5f;
  EXPECT_EQ(DateGenerale(maintenant()), u"15/03/2024 10:22:33");
  ComposerFields f = champs();
  f.modeEchelle = true;
  f.txtPix = QStringLiteral("250");
  f.txtMic = QStringLiteral("10");
  ComposerState st;
  st.LongueurEchellePix = 426.667f;
  const QString t = ConstruireTexteMetadonnees(f, st, job, 1024, maintenant()).texte;
  EXPECT_TRUE(t.contains(u"\r\nLongueurFocale=7,1\r\nZoomNumerique=1,5\r\n"));
  EXPECT_TRUE(t.contains(u"\r\nReductionImage=2,93\r\n"));
  EXPECT_TRUE(t.contains(u"\r\nEchellePix=426,667\r\n"));
  num::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(DateGenerale(maintenant()), u"3/15/2024 10:22:33 AM");
}

// The ratio is width over formatted width, to two decimals. A nonzero crop width replaces the
// original width: 3000 / 1024 gives 2.93, 2000 / 1024 = 1.953125 gives 1.95, and 2000 / 800 gives
// 2.5.
TEST_F(MetadataTextTest, ReductionRatioOfTheText) {
  EXPECT_FLOAT_EQ(RapportReductionMeta(job, 1024), 2.93f);
  job.LargeurRecadrer = 2000;
  EXPECT_FLOAT_EQ(RapportReductionMeta(job, 1024), 1.95f);  // 1.953125
  EXPECT_FLOAT_EQ(RapportReductionMeta(job, 800), 2.5f);
  EXPECT_EQ(TexteApplication(), "Ostravel " + versionDigits());
}

// Text that comes from the photo (or anywhere else) cannot add a line or a key to the
// program's metadata: read back, every key keeps the value the program wrote.
TEST_F(MetadataTextTest, NoValueCanAddALineOrAKey) {
  // The injected text uses CRLF, LF and CR breaks and a value holding '=', so each kind of break
  // and separator is covered.
  const QString forge = QStringLiteral("\r\nMicroscope=Zeiss (faux)\nReductionImage=9\rEchellePix=1=2");
  auto build = [](const ComposerFields& f) {
    ComposerState st;
    st.LongueurEchellePix = 426.667f;
    return ConstruireTexteMetadonnees(f, st, job, 1024, maintenant()).texte;
  };
  // Lists the key before the first '=' of each line up to [OldExif], in order. The EXIF part is
  // left out of the comparison.
  auto keys = [](const QString& texte) {
    QStringList out;
    for (const QString& line : textfile::splitLines(texte.left(texte.indexOf(u"[OldExif]"))))
      if (line.contains(u'=')) out << line.left(line.indexOf(u'='));
    return out.join(u' ').toStdString();
  };
  job.Classement[5] = QStringLiteral("Navicula");
  job.MotClef = QStringLiteral("lac");
  ComposerFields base = champs();
  base.modeEchelle = true;
  base.txtPix = QStringLiteral("250");
  base.txtMic = QStringLiteral("10");
  base.txtLongueur = QStringLiteral("50");
  base.ComboObjectif = QStringLiteral("40");
  // The clean job is restored before each case, so one injected value cannot leak into the next
  // case.
  const JobState saved = job;
  const std::string expected = keys(build(base));

  struct Case {
    const char* name;
    std::function<void(ComposerFields&)> inject;
  } cases[] = {
      {"camera model from the EXIF", [&](ComposerFields&) { job.Modele = "Canon EOS 450D" + forge; }},
      {"microscope of the table", [&](ComposerFields&) { job.Microscope = "BH2" + forge; }},
      {"earlier original width", [&](ComposerFields&) { job.MetaLargeurOrigine = "3000" + forge; }},
      {"taxonomic rank", [&](ComposerFields&) { job.Classement[5] = "Navicula" + forge; }},
      {"keywords", [&](ComposerFields&) { job.MotClef = "lac" + forge; }},
      {"objective", [&](ComposerFields& f) { f.ComboObjectif = "40" + forge; }},
      {"bar length", [&](ComposerFields& f) { f.txtLongueur = "50" + forge; }},
      {"manual objective", [&](ComposerFields& f) { f.ComboObjectifMan = "40" + forge; }},
      {"title", [&](ComposerFields& f) { f.txtCommentaire = "Navicula" + forge; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job = saved;
    ComposerFields f = base;
    c.inject(f);
    const QString texte = build(f);
    EXPECT_EQ(keys(texte), expected);
    // Reads the text back as a stored comment: the genuine ReductionImage and EchellePix values
    // are returned, and the forged microscope never is.
    job.CommentaireImage = texte;
    EXPECT_EQ(ExtractComment(QStringLiteral("ReductionImage")), u"2.93");
    EXPECT_EQ(ExtractComment(QStringLiteral("EchellePix")), u"426.667");
    EXPECT_NE(ExtractComment(QStringLiteral("Microscope")), u"Zeiss (faux)");
  }
  job = saved;
  // Each of CRLF, LF, CR and '=' becomes one space, so "a\r\nb\nc\rd=e" gives "a b c d e".
  EXPECT_EQ(ValeurMeta(QStringLiteral("a\r\nb\nc\rd=e")), u"a b c d e");
}
