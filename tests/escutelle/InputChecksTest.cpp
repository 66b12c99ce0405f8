/*
 * Checks that ControleErreur refuses bad composer fields with the exact messages the user sees,
 * and cleans the fields it accepts. Each case starts from a field set that passes, changes one
 * thing, then runs the check through controler. controler clears the recorded UI calls, sets
 * EchelleValide to true, runs the check, and returns the message texts and the resulting flag.
 * Refusals expect that message list and a false flag. Accepted inputs expect no message, a true
 * flag and cleaned text. The last test shows that decimal separators follow the locale.
 */
#include "escutelle/InputChecks.h"

#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class InputChecksTest : public EscutelleTest {
 protected:
  // Fields that pass with no message. Because every refusal starts from here, only the field a
  // case changes can cause its message.
  static ComposerFields bons() {
    ComposerFields f;
    f.txtCommentaire = QStringLiteral("Navicula");
    f.txtNomAuteur = QStringLiteral("Jean");
    f.ComboEclairage = QStringLiteral("Fond clair");
    f.comboMontage = QStringLiteral("Eau");
    f.comboColoration = QStringLiteral("Aucune");
    return f;
  }
  // Turns scale mode on over the passing fields. The four scale texts are read as Latin-1, so the
  // cases can hold signs, letters and decimal points.
  static ComposerFields echelle(const char* pix, const char* mic, const char* longueur,
                                const char* objectif) {
    ComposerFields f = bons();
    f.modeEchelle = true;
    f.txtPix = QString::fromLatin1(pix);
    f.txtMic = QString::fromLatin1(mic);
    f.txtLongueur = QString::fromLatin1(longueur);
    f.ComboObjectif = QString::fromLatin1(objectif);
    return f;
  }
  // Runs the checks and returns the messages they showed.
  QStringList controler(ComposerFields& f, bool& valide) {
    // Clears the calls of the previous run, so the returned list holds only this run's messages.
    ui().clearCalls();
    ComposerState st;
    // Starts the flag at true, so a false result can only come from ControleErreur.
    st.EchelleValide = true;
    ControleErreur(f, st, job);
    valide = st.EchelleValide;
    return ui().messageTexts();
  }
};

TEST_F(InputChecksTest, RefusalsAndTheirMessages) {
  const QString limites = QStringLiteral(
      "Valeurs limites dépassées ...\r\n-----------------------------\r\n"
      "Microns max = 32767\r\nPixels max = 15000\r\n");
  EXPECT_EQ(MessageLimites(), limites);
  // The underline under the first line of the limits message is 29 hyphens.
  EXPECT_EQ(MessageLimites().count(u'-'), 29);

  // Each case has a name for failure output, a change applied to the passing fields, and the
  // messages expected in order. A manual objective of "*Nouv.val*" gives two messages. "bar length
  // 0" uses 99999 pixels, above the limit, yet expects only the scale-values message, not the
  // limits message.
  struct Cas {
    const char* nom;
    std::function<void(ComposerFields&)> changer;
    QStringList messages;
  } cas[] = {
      {"empty title", [](ComposerFields& f) { f.txtCommentaire.clear(); },
       {QStringLiteral("Titre : le texte est absent ou trop long (max 70 char.)")}},
      {"71-character title", [](ComposerFields& f) { f.txtCommentaire = QString(71, u'a'); },
       {QStringLiteral("Titre : le texte est absent ou trop long (max 70 char.)")}},
      {"lighting not chosen", [](ComposerFields& f) { f.ComboEclairage = marqueurChoisir(); },
       {QStringLiteral("Eclairage : Choisir dans la liste, éditer ou effacer ...")}},
      {"71-character lighting", [](ComposerFields& f) { f.ComboEclairage = QString(71, u'b'); },
       {QStringLiteral("Champs : Un des textes est trop long (max 70 char.)")}},
      {"71-character staining", [](ComposerFields& f) { f.comboColoration = QString(71, u'b'); },
       {QStringLiteral("Champs : Un des textes est trop long (max 70 char.)")}},
      {"new objective value", [](ComposerFields& f) { f.ComboObjectifMan = QStringLiteral("*Nouv.val*"); },
       {QStringLiteral("Chiffres uniquement et non nul !"),
        QStringLiteral("Modifiez le champ Objectif (partie sans étalon)")}},
      {"pixels 15001", [](ComposerFields& f) { f = echelle("15001", "100", "50", "40"); }, {limites}},
      {"microns 32768", [](ComposerFields& f) { f = echelle("400", "32768", "50", "40"); }, {limites}},
      {"bar length 0", [](ComposerFields& f) { f = echelle("99999", "100", "0", "40"); },
       {MessageValeursEchelle()}},
      {"negative pixels", [](ComposerFields& f) { f = echelle("-400", "100", "50", "40"); },
       {MessageValeursEchelle()}},
      {"negative micrometres", [](ComposerFields& f) { f = echelle("400", "-100", "50", "40"); },
       {MessageValeursEchelle()}},
      {"no objective", [](ComposerFields& f) { f = echelle("400", "100", "50", ""); },
       {MessageValeursEchelle()}},
      {"letters", [](ComposerFields& f) { f = echelle("4OO", "100", "50", "40"); },
       {MessageValeursEchelle()}},
  };
  for (Cas& c : cas) {
    ComposerFields f = bons();
    c.changer(f);
    // Keeps a copy so a refusal outside scale mode can be shown to leave the title as typed. For
    // example, the 71-character title is not trimmed or cut.
    const ComposerFields avant = f;
    bool valide = true;
    EXPECT_EQ(controler(f, valide), c.messages) << c.nom;
    EXPECT_FALSE(valide) << c.nom;
    if (!f.modeEchelle) {
      EXPECT_EQ(f.txtCommentaire, avant.txtCommentaire) << c.nom;
    }
  }
  EXPECT_TRUE(MessageValeursEchelle().endsWith(
      u"\r\nSi vous ne désirez pas d'échelle cliquez sur \"Sans échelle\" ..."));
}

// On acceptance, quotes are dropped, each '=' becomes a space and outer spaces are trimmed. So "
// \"Navicula\" = sp  " becomes "Navicula", three spaces, "sp". A 70-character author passes, so
// the 70 limit is inclusive.
TEST_F(InputChecksTest, AcceptedInputsAreCleaned) {
  ComposerFields f = bons();
  f.txtCommentaire = QStringLiteral("  \"Navicula\" = sp  ");
  f.txtNomAuteur = QString(70, u'x');
  f.txtMicroMan = QStringLiteral(" \"BH2\" ");
  f.txtApPhotoMan = QStringLiteral("a=b");
  bool valide = false;
  EXPECT_TRUE(controler(f, valide).isEmpty());
  EXPECT_TRUE(valide);
  EXPECT_EQ(f.txtCommentaire, u"Navicula   sp");
  EXPECT_EQ(f.txtMicroMan, u"BH2");
  EXPECT_EQ(f.txtApPhotoMan, u"a b");

  // The exact limits, 15000 pixels and 32767 microns, pass, while 15001 and 32768 are refused in
  // the cases above.
  f = echelle("15000", "32767", "50", "40");
  EXPECT_TRUE(controler(f, valide).isEmpty());
  EXPECT_TRUE(valide);

  // Without scale mode the empty scale fields are not looked at.
  f = bons();
  f.txtLongueur.clear();
  EXPECT_TRUE(controler(f, valide).isEmpty());
  EXPECT_TRUE(valide);
}

// Under francais() a typed point is rewritten as a comma in both the pixel field and the
// objective. Under the C locale with a "." separator, a typed comma comes back as a point.
TEST_F(InputChecksTest, DecimalSeparatorOfTheLocale) {
  francais();
  ComposerFields f = echelle("12.5", "10", "50", "2.5");
  bool valide = false;
  EXPECT_TRUE(controler(f, valide).isEmpty());
  EXPECT_TRUE(valide);
  EXPECT_EQ(f.txtPix, u"12,5");
  EXPECT_EQ(f.ComboObjectif, u"2,5");

  // Sets both the number locale and the job's separator, so the point case does not depend on
  // which of the two the check reads.
  num::setLocale(QLocale::c());
  job.SeparateurDecimal = QStringLiteral(".");
  f = echelle("12,5", "10", "50", "40");
  EXPECT_TRUE(controler(f, valide).isEmpty());
  EXPECT_EQ(f.txtPix, u"12.5");
}
