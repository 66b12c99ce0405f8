/*
 * Decides which calibration tables the chooser lists for the current photo and keeps the visible
 * table list and its hidden list of table numbers in step. It turns a position in the visible list
 * into a table number and applies or cancels the chosen table on a ComposerFields snapshot.
 * OuvrirChoixTables or BasculerSansFiltrage fill the lists, ChoisirTable reads the picked table
 * into the shared TableCourante, and AppliquerTable reads it again and copies its microscope,
 * camera and scaled pixel count into the fields and the job. The index list holds numbers only
 * while filtered; unfiltered, the position itself is the table number, so both lists must change
 * together.
 */
#include "escutelle/TableChooser.h"

#include "escutelle/Scale.h"
#include "measure/TableMesureFile.h"
#include "measure/TableQueries.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace escutelle {

// A camera model wins whatever the focal length, so a model with FocaleAPN 0 still gives
// AvecModele. Without a model, a focal length of 0 gives SansModele and any other value gives
// Aucun.
FiltreTables ChoisirFiltre(const JobState& j) {
  if (!j.Modele.isEmpty()) return FiltreTables::AvecModele;
  if (j.FocaleAPN == 0) return FiltreTables::SansModele;
  return FiltreTables::Aucun;
}

// Needs both a model and a strictly positive focal length: a photo with a model and focal length 0
// is filtered by model but gets no extrapolation offer.
bool ExtrapolationProposee(const JobState& j) { return !j.Modele.isEmpty() && j.FocaleAPN > 0; }

QString TexteFiltreActif() {
  return QStringLiteral("Etat = activé !\r\nVérifiez : obj/micro/connection");
}

QString TexteAucuneCorrespondance() {
  return QStringLiteral("Aucune correspondance\r\ntoutes les tables sont visibles");
}

bool AccepterTableDifferente(int32_t largeurTable, float focaleTable, const JobState& j,
                             bool& corrigerLargeur) {
  // Reset before any return, so the caller always reads a defined value, including on the early
  // match return.
  corrigerLargeur = false;
  // The photo's width as the filter compares it, whatever its orientation.
  if (LargeurPhotoComparee(j) == largeurTable && j.FocaleAPN == focaleTable) return true;
  // vbDefaultButton2 makes No the default button, so pressing Enter refuses the mismatching table.
  const int r = ui::MsgBox(
      QStringLiteral("La largeur ou la focale de l'image source ne correspond pas à cette table !\r\n"
                     "Voulez-vous quand même appliquer cette table ?\r\n"
                     "(si seule la largeur est différente, vous pourrez la corriger à l'étape suivante)"),
      ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2, QStringLiteral("Largeur et/ou Focale"));
  if (r != ui::vbYes) return false;
  // A Yes with the same focal length means only the width differed, which the next step can
  // correct; a different focal length, with or without a width change, gets no correction offer.
  corrigerLargeur = j.FocaleAPN == focaleTable;
  return true;
}

void MessageChoixIncomplet() {
  ui::MsgBox(QStringLiteral("Vous devez choisir une table et un objectif !"), ui::vbOKOnly,
             QStringLiteral(" Champs vide"));
}

namespace {

// Shows the standard error form for the failure, naming the given event procedure and the sheet
// returned by nomFeuille.
void rapport(const AppError& e, const char* procedure) {
  ui::MsgBox(errors::reportForm(e.value(), QString::fromLatin1(procedure), nomFeuille()));
}

// Emptying the index list matters: with it empty, NumeroTableChoisi is called unfiltered by the
// window and takes the position itself as the table number.
void listerTout(const ListesTables& l) {
  if (l.index) l.index->clear();
  if (l.tables) RemplirComboTable(*l.tables);
}

}  // namespace

EtatChoixTables OuvrirChoixTables(const ListesTables& l, const JobState& j) {
  EtatChoixTables e;
  e.extrapolation = ExtrapolationProposee(j);
  const FiltreTables filtre = ChoisirFiltre(j);
  // Filtering needs both lists, because the filtered table lines are matched by position to the
  // numbers in the index list.
  if (filtre != FiltreTables::Aucun && l.tables && l.index) {
    e.txtChoixTableAuto = TexteFiltreActif();
    RemplirComboTableFiltre(*l.tables, *l.index, filtre == FiltreTables::AvecModele);
  } else if (l.index) {
    l.index->clear();
  }
  // Position 0 is the empty entry and never maps to a table, so fewer than two index entries means
  // no table fits; the filter text is then replaced and every table is listed.
  if (!l.index || l.index->count() < 2) {
    e.sansFiltrage = true;
    e.txtChoixTableAuto = TexteAucuneCorrespondance();
    listerTout(l);
  }
  return e;
}

EtatChoixTables BasculerSansFiltrage(bool coche, const ListesTables& l, const JobState& j) {
  // Both lists are emptied before either branch refills them.
  if (l.index) l.index->clear();
  if (l.tables) l.tables->clear();
  if (coche) {
    EtatChoixTables e;
    e.sansFiltrage = true;
    e.extrapolation = ExtrapolationProposee(j);
    e.txtChoixTableAuto = TexteAucuneCorrespondance();
    listerTout(l);
    return e;
  }
  // Unticked goes through the normal opening path, which ticks the box again through sansFiltrage
  // when no table fits.
  return OuvrirChoixTables(l, j);
}

// Position 0 (the empty entry) or -1 gives 0. Unfiltered, position 3 is table 3. Filtered, the
// number is read from the index list at the same position: with entries "", "7", "12", position 2
// gives table 12, and position 3 is out of range and gives 0.
int NumeroTableChoisi(int position, bool filtre, const ListesTables& l) {
  if (position <= 0) return 0;
  if (!filtre) return position;
  if (!l.index || position >= l.index->count()) return 0;
  return static_cast<int>(num::val(l.index->item(position)));
}

QString ChoisirTable(int position, bool filtre, const ListesTables& l) {
  const int n = NumeroTableChoisi(position, filtre, l);
  if (n <= 0) return {};
  try {
    // Table n is read as n + 1 (table 3 is read as 4); a false return leaves txtObjRef empty.
    if (!tablefile::readTable(n + 1)) return {};
  } catch (const AppError& e) {
    // Reported under the window's event name, so the error form points at the handler the user
    // triggered.
    rapport(e, "comboTables_Click");
    return {};
  }
  // TableCourante was filled by the readTable call just above.
  return TexteObjectifReference(TableCourante.Objectif);
}

ApplicationTable AppliquerTable(ComposerFields& f, ComposerState& st, JobState& j,
                                const QString& objectifChoisi, const QString& texteTable,
                                int position, bool filtre, const ListesTables& l) {
  ApplicationTable a;
  // Both the table line and the objective are needed; the refusal also clears TableAppliquee so a
  // previously applied table no longer counts.
  if (objectifChoisi.isEmpty() || texteTable.isEmpty()) {
    MessageChoixIncomplet();
    st.TableAppliquee = false;
    return a;
  }
  const int n = NumeroTableChoisi(position, filtre, l);
  // Only an unfiltered choice is compared with the photo, using the values ChoisirTable last read
  // into TableCourante; a filtered list already holds matching tables only.
  if (!filtre && !AccepterTableDifferente(TableCourante.LargeurPix, TableCourante.Focale, j,
                                          a.corrigerLargeur)) {
    st.TableAppliquee = false;
    return a;
  }
  int32_t pixels = 0;
  try {
    // The chosen table, or the one the choice read when the file has no such table.
    if (n >= 1) tablefile::readTable(n + 1);
    // Converts the table's reference pixels-per-microns at its own objective into the pixel count
    // of 100 micrometres at the objective picked in comboListeObjectif.
    pixels = PixelsPour100Microns(TableCourante.Objectif, TableCourante.Pixels,
                                  TableCourante.Microns, objectifChoisi);
  } catch (const AppError& e) {
    rapport(e, "cmdAppliquerTable_Click");
    // A failure must not leave the width correction offered, even if the width question set it.
    a.corrigerLargeur = false;
    return a;
  }
  const TableMesure& t = TableCourante;
  f.ComboObjectif = objectifChoisi;
  f.txtMic = QStringLiteral("100");
  f.txtPix = QString::number(pixels);
  // The microscope and camera go both to the job's current values and to its remembered copies,
  // then to the manual fields below.
  j.MemoMicroscope = t.Microscope;
  j.Microscope = t.Microscope;
  j.MemoApPhoto = t.ApPhoto;
  j.Modele = t.ApPhoto;
  st.TableAppliquee = true;
  // A table now sets the scale, so any extrapolated focal length is dropped.
  j.ExtrapolationFoc = false;
  f.txtMicroMan = t.Microscope;
  f.txtApPhotoMan = t.ApPhoto;
  f.ComboObjectifMan = objectifChoisi;
  a.appliquee = true;
  return a;
}

QString AnnulerTable(ComposerFields& f, ComposerState& st, JobState& j, const ListesTables& l) {
  st.TableAppliquee = false;
  // Selects the empty entry, or nothing (-1) when the list is empty.
  if (l.tables) l.tables->setListIndex(l.tables->count() > 0 ? 0 : -1);
  Debloquer(f, st, j);
  return TexteAucuneCorrespondance();
}

namespace {
// The marker both heads the manual lists and, when picked, means cancel in ChoixListeManuelle;
// both uses compare against this one string.
QString choisirAnnuler() { return QStringLiteral("*Choisir / Annuler*"); }
}  // namespace

bool RemplirListeManuelle(ItemList& liste, int champ) {
  // ExtractChoix receives the field number the caller passes, 1 for the camera list or 2 for the
  // microscope list.
  ExtraireChoix(liste, champ);
  // The marker is inserted at position 0 and selected, so the list opens on it rather than on a
  // table value.
  liste.addItem(choisirAnnuler(), 0);
  liste.setListIndex(0);
  // The blank entry and the first line do not count.
  if (liste.count() > 2) return true;
  ui::MsgBox(QStringLiteral("Aucune table en mémoire ..."));
  return false;
}

std::optional<QString> ChoixListeManuelle(const QString& entree) {
  // Picking the marker yields nothing, so the caller leaves its text box as it was.
  if (entree == choisirAnnuler()) return std::nullopt;
  return entree;
}

}  // namespace escutelle
