/*
 * Keeps the seven rank list files lstArbre_0.dat to lstArbre_6.dat in the program folder, reading
 * and writing them through listfile. ChargerArbre first writes file 0, an empty value followed by
 * the default kingdoms, when it is missing, and then fills each given box. Only file 0 is given
 * defaults, so a damaged file for another rank is loaded as it stands. ValiderMotsClef cleans the
 * keywords and the ranks, copies them into the job's MotClef and Classement, and passes each new
 * ticked rank name to AjouterEntreeListe, which puts it at the head of its file.
 */
#include "escutelle/Keywords.h"

#include <QFileInfo>

#include "core/SharedRoutines.h"
#include "escutelle/ListFile.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

namespace escutelle {
namespace {

QString feuille() { return QStringLiteral("frmMotClef"); }

// The leading empty string makes the first item of the kingdom list blank.
QStringList contenuArbre0() { return QStringList{QString()} + RegnesParDefaut(); }

}  // namespace

QString CheminArbre(int rang) {
  return paths::inProgramFolder(QStringLiteral("lstArbre_%1.dat").arg(rang));
}

QString LibelleRang(int rang) {
  static const char* const labels[] = {"Règne", "Embranchement", "Classe", "Ordre",
                                       "Famille", "Genre", "Espèce"};
  // An index outside 0 to 6, such as 7 or -1, gives an empty caption.
  return rang >= 0 && rang < kRangs ? QString::fromUtf8(labels[rang]) : QString();
}

QStringList RegnesParDefaut() {
  return {QStringLiteral("Procaryotes"), QStringLiteral("Protistes"), QStringLiteral("Champignons"),
          QStringLiteral("Végétaux"), QStringLiteral("Animaux")};
}

void RemplirComboLstArbre(const QString& path, ItemList& boite) {
  // The name is compared without regard to case, so "LSTARBRE_0.DAT" is also given the defaults.
  const bool regnes = paths::fileName(path).compare(QStringLiteral("lstArbre_0.dat"),
                                                    Qt::CaseInsensitive) == 0;
  const QStringList defauts = contenuArbre0();
  listfile::remplir(path, boite, regnes ? &defauts : nullptr, [](const ErrorValue&) {
    ui::MsgBox(QStringLiteral("Erreur sub FrmMotClef/RemplirComboLst ..."));
  });
}

// A null entry in boites is skipped, and its file is not read.
void ChargerArbre(const std::array<ItemList*, kRangs>& boites) {
  const QString arbre0 = CheminArbre(0);
  // A failed write is reported, but loading goes on; box 0 then stays as it was.
  if (!QFileInfo(arbre0).isFile()) {
    ErrorValue e;
    if (!listfile::ecrire(arbre0, contenuArbre0(), &e))
      ui::MsgBox(errors::reportForm(e, QStringLiteral("ChargerArbre"), feuille()));
  }
  for (int i = 0; i < kRangs; ++i)
    if (boites[i]) RemplirComboLstArbre(CheminArbre(i), *boites[i]);
}

bool AjouterEntreeListe(const QString& path, const QString& nom) {
  // An empty name leaves the file untouched and still counts as success.
  if (nom.isEmpty()) return true;
  QStringList anciens;
  ErrorValue e;
  // A missing file starts from an empty list. An existing file that cannot be read stops here,
  // before any write, so its content is kept.
  if (QFileInfo(path).isFile()) {
    auto lus = listfile::lire(path, &e);
    if (!lus) {
      ui::MsgBox(errors::reportForm(e, QStringLiteral("AjouterEntreeListe"), feuille()));
      return false;
    }
    anciens = *lus;
  }
  // The new file is an empty value, then the name, then the old non-empty values trimmed. For
  // example, ["", "Felidae"] with "Canidae" gives ["", "Canidae", "Felidae"]. Duplicates are not
  // checked here.
  QStringList values{QString(), nom};
  for (const QString& v : anciens)
    if (!v.isEmpty()) values << v.trimmed();
  if (!listfile::ecrire(path, values, &e)) {
    ui::MsgBox(errors::reportForm(e, QStringLiteral("AjouterEntreeListe"), feuille()));
    return false;
  }
  return true;
}

QString NettoyerMotsClef(const QString& texte) {
  // A text box may hand over LF or CR alone; each line break counts as CR LF.
  QString t = texte;
  // Line breaks are first made all LF so that a CR LF is not doubled: "a\r\nb\rc" becomes
  // "a\nb\nc" and then "a\r\nb\r\nc".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  t.replace(u'\n', QStringLiteral("\r\n"));
  NettoyerSautsDeLigne(t);
  NettoyerGuillemets(t);
  NettoyerEgal(t);
  return t;
}

QString NettoyerRang(const QString& texte) {
  QString t = texte;
  NettoyerGuillemets(t);
  NettoyerEgal(t);
  return t;
}

ValidationMotsClef ValiderMotsClef(const QString& txtMotClef,
                                   const std::array<QString, kRangs>& combClassement,
                                   const std::array<bool, kRangs - 1>& chkClassement,
                                   const std::array<QStringList, kRangs>& items, JobState& j) {
  ValidationMotsClef v;
  v.motClef = NettoyerMotsClef(txtMotClef);
  // The kingdom is taken as chosen; only ranks 1 to 6 are cleaned.
  v.rangs[0] = combClassement[0];
  for (int i = 1; i < kRangs; ++i) v.rangs[i] = NettoyerRang(combClassement[i]);

  // The job state is set before any list write, whatever those writes return.
  j.MotClef = v.motClef;
  for (int i = 0; i < kRangs; ++i) j.Classement[i] = v.rangs[i];

  for (int i = 1; i < kRangs; ++i) {
    // The tick for rank i is at index i - 1, and the kingdom is never added. The contains test is
    // case-sensitive, so "felidae" is added even when "Felidae" is listed.
    if (!chkClassement[i - 1] || v.rangs[i].isEmpty()) continue;
    if (items[i].contains(v.rangs[i], Qt::CaseSensitive)) continue;
    AjouterEntreeListe(CheminArbre(i), v.rangs[i]);
  }

  // The marker shows when the keywords or any rank, the kingdom included, is non-empty.
  v.marqueurVisible = !v.motClef.isEmpty();
  for (const QString& r : v.rangs)
    if (!r.isEmpty()) v.marqueurVisible = true;
  return v;
}

}  // namespace escutelle
