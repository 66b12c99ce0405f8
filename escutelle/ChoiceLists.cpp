/*
 * Manages the four caption choice lists, each kept as a file in the program folder. Each list maps
 * to a file name, built-in entries and a report name. A missing file is created from the defaults
 * before it is loaded into a box, new user entries are added by rewriting the whole file, and
 * ticked lists are reset after a confirmation. Every file these functions write starts with the
 * empty value and the marker, then the entries. Errors go to a message box that names the
 * procedure and the window.
 */
#include "escutelle/ChoiceLists.h"

#include <QFile>
#include <QFileInfo>

#include "escutelle/ListFile.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

namespace escutelle {
namespace {

// Builds the error report from the error, the procedure name and the window's name, and shows it
// in a message box.
void rapport(const ErrorValue& e, const char* procedure) {
  ui::MsgBox(errors::reportForm(e, QString::fromUtf8(procedure), nomFeuille()));
}

QStringList liste(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* s : items) out << QString::fromUtf8(s);
  return out;
}

// Procedure names used in reports when a default file cannot be written; an out-of-range enum
// value gets an empty name.
const char* nomProcedure(Liste l) {
  switch (l) {
    case Liste::Eclairage: return "RemplirComboEclairage";
    case Liste::Coloration: return "RemplirComboColoration";
    case Liste::Provenance: return "RemplirComboProvenance";
    case Liste::Montage: return "RemplirComboMontage";
  }
  return "";
}

}  // namespace

QString NomFichierListe(Liste l) {
  switch (l) {
    case Liste::Eclairage: return QStringLiteral("lstEclairage.dat");
    case Liste::Coloration: return QStringLiteral("lstColoration.dat");
    case Liste::Provenance: return QStringLiteral("lstProvenance.dat");
    case Liste::Montage: return QStringLiteral("lstMontage.dat");
  }
  return {};
}

QString CheminListe(Liste l) { return paths::inProgramFolder(NomFichierListe(l)); }

QStringList EntreesParDefaut(Liste l) {
  switch (l) {
    case Liste::Eclairage:
      return liste({"Fond Clair", "Fond Noir", "Eclairage oblique", "Polarisation",
                    "Contraste de phase", "Contraste interférentiel", "Modulation Hoffman",
                    "Disque de Rheinberg", "Episcopie", "Fluorescence"});
    case Liste::Coloration:
      return liste({"Aucune", "Lugol", "Rouge neutre", "Bleu de méthylène", "Eosine",
                    "Double coloration"});
    case Liste::Provenance:
      return liste({"Source", "Ruisseau", "Marais", "Etang", "Lac", "Tourbière", "Mer", "Océan"});
    case Liste::Montage:
      return liste({"Eau", "Liquide glycériné", "Glycérine gélatinée", "Glycerol",
                    "Alcool polyvinylique", "Baume du Canada", "Naphrax", "Styrax",
                    "Couramonne", "Merckoglas", "Entellan", "Chloral Lactophénol",
                    "Sans lamelle"});
  }
  return {};
}

QStringList ContenuParDefaut(Liste l) {
  return QStringList{QString(), marqueurChoisir()} + EntreesParDefaut(l);
}

void RemplirComboLst(const QString& path, ItemList& box) {
  // Which list a path is decides the defaults a damaged file gets back.
  const QStringList* defauts = nullptr;
  QStringList contenu;
  // Only the file-name part is compared, without regard to case, so a path ending in
  // "LSTMONTAGE.DAT" still matches the mounting list. An unrelated path leaves defauts null.
  // contenu is declared outside the loop because defauts points into it during the call below.
  for (Liste l : {Liste::Eclairage, Liste::Coloration, Liste::Provenance, Liste::Montage}) {
    if (paths::fileName(path).compare(NomFichierListe(l), Qt::CaseInsensitive) == 0) {
      contenu = ContenuParDefaut(l);
      defauts = &contenu;
    }
  }
  listfile::remplir(path, box, defauts,
                    [](const ErrorValue& e) { rapport(e, "RemplirComboLst"); });
}

QString RemplirComboListe(Liste l, ItemList& box) {
  const QString path = CheminListe(l);
  // Only a path that is not an existing regular file gets the defaults written. A failed write is
  // reported, and loading is still attempted.
  if (!QFileInfo(path).isFile()) {
    ErrorValue e;
    if (!listfile::ecrire(path, ContenuParDefaut(l), &e)) rapport(e, nomProcedure(l));
  }
  RemplirComboLst(path, box);
  switch (l) {
    case Liste::Eclairage: return QStringLiteral("Fond clair");
    case Liste::Coloration: return QStringLiteral("Aucune");
    case Liste::Montage: return QStringLiteral("Eau");
    // For the origin list, the starting text is the box's first item. After a default file is
    // written, that item is the empty value.
    case Liste::Provenance: return box.count() > 0 ? box.item(0) : QString();
  }
  return {};
}

bool AjouterLstItem(const QString& path, const QString& item) {
  ErrorValue e;
  auto anciens = listfile::lire(path, &e);
  if (!anciens) {
    rapport(e, "AjouterLstItem");
    return false;
  }
  // The new file is the empty value, the marker, the new item (unless it is empty or is the marker
  // once trimmed), then the old entries without empty and marker lines, each trimmed. Example: old
  // file ["", marker, "Eau", "Lugol"] and item "Sel" give ["", marker, "Sel", "Eau", "Lugol"].
  // Duplicates are not removed here.
  QStringList values{QString(), marqueurChoisir()};
  if (!item.isEmpty() && item.trimmed() != marqueurChoisir()) values << item;
  for (const QString& v : *anciens)
    if (!v.isEmpty() && v != marqueurChoisir()) values << v.trimmed();
  if (!listfile::ecrire(path, values, &e)) {
    rapport(e, "AjouterLstItem");
    return false;
  }
  return true;
}

void AjouterNouveauxElements(const ComposerFields& f, const BoitesListes& boites) {
  struct Paire {
    bool coche;
    // A reference into f, which stays valid because paires lives only within this call.
    const QString& texte;
    const ItemList* boite;
    Liste liste;
  };
  const Paire paires[] = {
      {f.chkEclairage, f.ComboEclairage, boites.eclairage, Liste::Eclairage},
      {f.chkProvenance, f.comboProvenance, boites.provenance, Liste::Provenance},
      {f.chkMontage, f.comboMontage, boites.montage, Liste::Montage},
      {f.chkColoration, f.comboColoration, boites.coloration, Liste::Coloration},
  };
  for (const Paire& p : paires) {
    if (!p.coche || p.texte.isEmpty()) continue;
    // The duplicate check is case-sensitive, and it is done only when a box was given. A null box
    // lets the text through unchecked. Each addition rewrites its whole file.
    if (p.boite && p.boite->items().contains(p.texte, Qt::CaseSensitive)) continue;
    AjouterLstItem(CheminListe(p.liste), p.texte);
  }
}

ReinitialisationListes ReinitialiserListes(const std::array<bool, 3>& coches,
                                          const std::array<ItemList*, 3>& boites) {
  ReinitialisationListes r;
  // When no list is ticked, nothing is asked and every flag stays false.
  if (!coches[0] && !coches[1] && !coches[2]) return r;
  const int reponse = ui::MsgBox(
      QStringLiteral("Souhaitez-vous effacer vos entrées et\r\nremettre les listes à choix par défaut ?"),
      ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2, QStringLiteral("Listes par défaut"));
  // The frame is collapsed whatever the answer.
  r.replierCadre = true;
  if (reponse != ui::vbYes) return r;
  r.confirmee = true;
  // This order matches the indexes of coches and boites: origin 0, mounting 1, staining 2.
  const Liste ordre[] = {Liste::Provenance, Liste::Montage, Liste::Coloration};
  for (int i = 0; i < 3; ++i) {
    if (!coches[i]) continue;
    const QString path = CheminListe(ordre[i]);
    // The defaults are written over the user's file through a temp file, so a failed
    // write never leaves the list without a file.
    ErrorValue e;
    if (!listfile::ecrire(path, ContenuParDefaut(ordre[i]), &e)) {
      rapport(e, "cmdListeDefaut_Click");
      // A failed list is reported and left out of reinitialisee; the remaining ticked lists are
      // still processed.
      continue;
    }
    r.reinitialisee[i] = true;
    if (boites[i]) r.texteDepart[i] = RemplirComboListe(ordre[i], *boites[i]);
  }
  return r;
}

}  // namespace escutelle
