#pragma once
// The read-only queries over the table file that fill the windows' pick lists. Each one
// clears the lists it fills, reads the whole file once, table by table through
// TableCourante, and reports its own failures under its own name; the lists then hold
// their first entries only.
//
// Table numbers: table n is slot n + 1. Table lists start with an empty entry and keep
// the file order; the index list of a filtered query is parallel to its table list,
// starting with "0", and holds n as text. Table lines and index entries also carry n as
// item data (0 for the first entry).
#include <QString>
#include <cstdint>

class ItemList;

// The line a list shows for the table in TableCourante, numbered `tableNumber`:
// "1: Cam A  (2048) obj. x40 - F: 0 mm - Micro / ".
QString tableLine(int tableNumber);
// The photo width compared with LargeurPix: the height when the photo was loaded in
// portrait or has been turned a quarter (not both), else the width.
int32_t photoWidth();

// Every table.
void RemplirComboTable(ItemList& tables);
// The tables that fit the photo: its width and its focal length to one decimal; with
// `avecModele` also the camera model (job.Modele is left trimmed).
void RemplirComboTableFiltre(ItemList& tables, ItemList& index, bool avecModele);
// The distinct values of field 1 ApPhoto, 2 Microscope, 3 Commentaire or 4 LargeurPix,
// sorted as text after a first entry of two spaces.
void ExtraireChoix(ItemList& pick, int field);
// The tables whose field (1 to 4, as ExtraireChoix) equals `value`; the blank first
// entry of a pick list lists nothing.
void ComboTableSelonChoix(ItemList& tables, ItemList& index, int field, const QString& value);
// The tables of the photo's camera model and width, whatever their focal length
// (job.Modele is left trimmed).
void RemplirComboTableExrapol(ItemList& tables, ItemList& index);
// The focal lengths and table numbers of the tables that differ from table
// `tableNumber` by their focal length only, in file order; no first entries. While the
// focal extrapolation is opened from the composer, each member also sets job.Microscope
// and job.Modele.
void SelectionnerGroupe(int tableNumber, ItemList& focals, ItemList& numbers);
