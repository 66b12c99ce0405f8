/*
 * Tests the composer's four choice-list files, lighting, mounting, origin and staining. Each file
 * holds one double-quoted CP1252 value per CR LF line, headed by an empty value and the "+++
 * Choisir ou ajouter" marker. RemplirComboListe creates or repairs a file and fills a MemoryList
 * with it, and AjouterNouveauxElements and AjouterLstItem add values just after the marker.
 * ReinitialiserListes asks first, then puts the chosen lists back to their defaults.
 */
#include "escutelle/ChoiceLists.h"

#include <QFile>

#include "platform/ItemList.h"
#include "platform/TextCodec.h"
#include "tests/escutelle/EscutelleFixture.h"

using namespace escutelle;

class ChoiceListsTest : public EscutelleTest {
 protected:
  // Builds the expected file bytes: "Eau" becomes a quote, E, a, u and a quote, then CR LF, with
  // accented letters as single CP1252 bytes.
  static QByteArray fichier(std::initializer_list<const char*> valeurs) {
    QByteArray out;
    for (const char* v : valeurs) out += codec::toCp1252(u'"' + QString::fromUtf8(v) + u'"') + "\r\n";
    return out;
  }
  // Opens the composer's four lists in its order.
  void ouvrir() {
    // textes keeps each list's starting text in this order: 0 lighting, 1 mounting, 2 origin, 3
    // staining.
    textes[0] = RemplirComboListe(Liste::Eclairage, eclairage);
    textes[1] = RemplirComboListe(Liste::Montage, montage);
    textes[2] = RemplirComboListe(Liste::Provenance, provenance);
    textes[3] = RemplirComboListe(Liste::Coloration, coloration);
  }
  // These are the mounting file's bytes as written on creation or repair, 15 lines.
  static QByteArray defautsMontage() {
    return fichier({"", "+++ Choisir ou ajouter", "Eau", "Liquide glycériné", "Glycérine gélatinée",
                    "Glycerol", "Alcool polyvinylique", "Baume du Canada", "Naphrax", "Styrax",
                    "Couramonne", "Merckoglas", "Entellan", "Chloral Lactophénol", "Sans lamelle"});
  }
  MemoryList eclairage, montage, provenance, coloration;
  QString textes[4];
};

TEST_F(ChoiceListsTest, EmptyProgramFolderGetsTheFourDefaultFiles) {
  ouvrir();
  EXPECT_EQ(testenv::readFile(path("lstEclairage.dat")),
            fichier({"", "+++ Choisir ou ajouter", "Fond Clair", "Fond Noir", "Eclairage oblique",
                     "Polarisation", "Contraste de phase", "Contraste interférentiel",
                     "Modulation Hoffman", "Disque de Rheinberg", "Episcopie", "Fluorescence"}));
  EXPECT_EQ(testenv::readFile(path("lstColoration.dat")),
            fichier({"", "+++ Choisir ou ajouter", "Aucune", "Lugol", "Rouge neutre",
                     "Bleu de méthylène", "Eosine", "Double coloration"}));
  EXPECT_EQ(testenv::readFile(path("lstProvenance.dat")),
            fichier({"", "+++ Choisir ou ajouter", "Source", "Ruisseau", "Marais", "Etang", "Lac",
                     "Tourbière", "Mer", "Océan"}));
  EXPECT_EQ(testenv::readFile(path("lstMontage.dat")),
            fichier({"", "+++ Choisir ou ajouter", "Eau", "Liquide glycériné", "Glycérine gélatinée",
                     "Glycerol", "Alcool polyvinylique", "Baume du Canada", "Naphrax", "Styrax",
                     "Couramonne", "Merckoglas", "Entellan", "Chloral Lactophénol", "Sans lamelle"}));
  // The accents are stored as one CP1252 byte per letter, not as UTF-8.
  EXPECT_TRUE(testenv::readFile(path("lstColoration.dat")).contains("\"Bleu de m\xE9thyl\xE8ne\"\r\n"));
  // The lighting box starts on "Fond clair", spelled unlike the file's "Fond Clair", and the
  // origin box starts empty.
  EXPECT_EQ(textes[0], u"Fond clair");
  EXPECT_EQ(textes[1], u"Eau");
  EXPECT_EQ(textes[2], u"");
  EXPECT_EQ(textes[3], u"Aucune");
  // Each box holds the whole file, including the empty value and the marker, hence 12 and 15
  // entries.
  EXPECT_EQ(eclairage.count(), 12);
  EXPECT_EQ(eclairage.item(0), u"");
  EXPECT_EQ(eclairage.item(1), u"+++ Choisir ou ajouter");
  EXPECT_EQ(montage.count(), 15);
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(ChoiceListsTest, NewValueGoesAtTheHeadOnce) {
  ouvrir();
  ComposerFields f;
  f.comboColoration = QStringLiteral("Safranine");
  f.chkColoration = true;
  f.comboMontage = QStringLiteral("eau");  // another case is another value
  f.chkMontage = true;
  f.ComboEclairage = QStringLiteral("Fond Noir");  // already listed
  f.chkEclairage = true;
  f.comboProvenance = QStringLiteral("Mare");  // not ticked
  // Only ticked values are added. The lists are passed here in the order lighting, origin,
  // mounting, staining, not in ouvrir's order.
  AjouterNouveauxElements(f, {&eclairage, &provenance, &montage, &coloration});
  EXPECT_EQ(testenv::readFile(path("lstColoration.dat")),
            fichier({"", "+++ Choisir ou ajouter", "Safranine", "Aucune", "Lugol", "Rouge neutre",
                     "Bleu de méthylène", "Eosine", "Double coloration"}));
  // Matching is case-sensitive, so "eau" goes in front of "Eau" instead of matching it.
  EXPECT_TRUE(testenv::readFile(path("lstMontage.dat")).startsWith(fichier({"", "+++ Choisir ou ajouter", "eau", "Eau"})));
  // A value the list already holds leaves the file unchanged byte for byte.
  EXPECT_EQ(testenv::readFile(path("lstEclairage.dat")), fichier({"", "+++ Choisir ou ajouter", "Fond Clair", "Fond Noir", "Eclairage oblique",
                     "Polarisation", "Contraste de phase", "Contraste interférentiel",
                     "Modulation Hoffman", "Disque de Rheinberg", "Episcopie", "Fluorescence"}));
  EXPECT_FALSE(testenv::readFile(path("lstProvenance.dat")).contains("Mare"));

  // Next opening: the value is in the box and is not added again.
  ouvrir();
  AjouterNouveauxElements(f, {&eclairage, &provenance, &montage, &coloration});
  EXPECT_EQ(testenv::readFile(path("lstColoration.dat")).count("Safranine"), 1);
}

TEST_F(ChoiceListsTest, OldEntriesAreWrittenBackTrimmed) {
  testenv::writeFile(path("lstProvenance.dat"), fichier({"", "+++ Choisir ou ajouter", "  Lac  ", "Mer"}));
  // The new value is written as given, spaces kept, while the entries already in the file are
  // trimmed as the file is written back.
  EXPECT_TRUE(AjouterLstItem(path("lstProvenance.dat"), QStringLiteral(" Mare ")));
  EXPECT_EQ(testenv::readFile(path("lstProvenance.dat")),
            fichier({"", "+++ Choisir ou ajouter", " Mare ", "Lac", "Mer"}));
  // The marker is never added as a value.
  EXPECT_TRUE(AjouterLstItem(path("lstProvenance.dat"), QStringLiteral(" +++ Choisir ou ajouter")));
  // Adding the marker returns true and still rewrites the file, so " Mare ", now an old entry,
  // comes back trimmed.
  EXPECT_EQ(testenv::readFile(path("lstProvenance.dat")),
            fichier({"", "+++ Choisir ou ajouter", "Mare", "Lac", "Mer"}));
}

TEST_F(ChoiceListsTest, AddingToAMissingFileIsReported) {
  // On a missing file the call returns false, creates no file and reports one "Error 53" message
  // naming AjouterLstItem and frmAjouterEscutelle.
  EXPECT_FALSE(AjouterLstItem(path("lstMontage.dat"), QStringLiteral("Eau")));
  EXPECT_FALSE(testenv::exists(path("lstMontage.dat")));
  ASSERT_EQ(ui().messageTexts().size(), 1);
  EXPECT_TRUE(ui().messageTexts()[0].startsWith(u"Error 53 ("));
  EXPECT_TRUE(ui().messageTexts()[0].endsWith(u") in procedure AjouterLstItem of Feuille frmAjouterEscutelle"));
}

TEST_F(ChoiceListsTest, DamagedFileIsRewrittenWithItsDefaultsNeverDeletedSilently) {
  // An empty file, or a single empty value ended by CR LF, LF or CR, counts as damaged. Each is
  // rewritten with the defaults, the box gets 15 lines, and one message naming the file is shown.
  for (const QByteArray& contenu : {QByteArray(), QByteArray("\"\"\r\n"), QByteArray("\"\"\n"),
                                    QByteArray("\"\"\r")}) {
    ui().clearCalls();
    testenv::writeFile(path("lstMontage.dat"), contenu);
    MemoryList boite;
    EXPECT_EQ(RemplirComboListe(Liste::Montage, boite), u"Eau");
    EXPECT_EQ(boite.count(), 15);
    EXPECT_EQ(testenv::readFile(path("lstMontage.dat")), defautsMontage());
    ASSERT_EQ(ui().calls().size(), 1u);
    EXPECT_TRUE(ui().calls()[0].text.contains(u"lstMontage.dat"));
  }
  // Lines count alike for CR LF, LF and CR: two LF lines are a good file.
  testenv::writeFile(path("lstMontage.dat"), "\"\"\n\"Eau\"\n");
  MemoryList boite;
  ui().clearCalls();
  RemplirComboListe(Liste::Montage, boite);
  EXPECT_EQ(boite.items(), (QStringList{"", "Eau"}));
  EXPECT_TRUE(ui().calls().empty());
}

TEST_F(ChoiceListsTest, ResetOfOneListLeavesTheOthers) {
  ouvrir();
  ComposerFields f;
  // "Glycérine" differs from the default "Glycérine gélatinée", so it is added. The later check
  // includes the closing quote to tell the two apart.
  f.comboMontage = QStringLiteral("Glycérine");
  f.chkMontage = true;
  f.ComboEclairage = QStringLiteral("Darkfield");
  f.chkEclairage = true;
  f.comboProvenance = QStringLiteral("Mare");
  f.chkProvenance = true;
  AjouterNouveauxElements(f, {&eclairage, &provenance, &montage, &coloration});
  const QByteArray eclairageAvant = testenv::readFile(path("lstEclairage.dat"));
  const QByteArray provenanceAvant = testenv::readFile(path("lstProvenance.dat"));

  // Nothing ticked: nothing asked, nothing changed.
  ReinitialisationListes r = ReinitialiserListes({false, false, false}, {&provenance, &montage, &coloration});
  EXPECT_FALSE(r.replierCadre);
  EXPECT_TRUE(ui().calls().empty());

  // No: no file changes, the frame collapses.
  ui().push(QStringLiteral("No"));
  // Answering No still collapses the frame but changes no file.
  r = ReinitialiserListes({false, true, false}, {&provenance, &montage, &coloration});
  EXPECT_TRUE(r.replierCadre);
  EXPECT_FALSE(r.confirmee);
  EXPECT_TRUE(testenv::readFile(path("lstMontage.dat")).contains(codec::toCp1252(QStringLiteral("Glycérine\""))));
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].title, u"Listes par défaut");
  EXPECT_EQ(ui().calls()[0].text, u"Souhaitez-vous effacer vos entrées et\r\nremettre les listes à choix par défaut ?");
  EXPECT_EQ(ui().calls()[0].icon, u"information");
  EXPECT_EQ(ui().calls()[0].defaultButton, u"No");

  ui().push(QStringLiteral("Yes"));
  // On Yes only the ticked mounting list is reset: its box gets 15 lines again and starts on
  // "Eau", and the lighting and origin files keep their bytes.
  r = ReinitialiserListes({false, true, false}, {&provenance, &montage, &coloration});
  EXPECT_TRUE(r.confirmee);
  EXPECT_EQ(r.reinitialisee, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(r.texteDepart[1], u"Eau");
  EXPECT_EQ(montage.count(), 15);
  EXPECT_EQ(testenv::readFile(path("lstMontage.dat")), defautsMontage());
  EXPECT_EQ(testenv::readFile(path("lstEclairage.dat")), eclairageAvant);
  EXPECT_EQ(testenv::readFile(path("lstProvenance.dat")), provenanceAvant);
}
