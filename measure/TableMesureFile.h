#pragma once
// The calibration tables file table_mesure.dat: 400-byte slots numbered from 1; slot 1
// holds the tagged 16-bit count N (the last slot in use), slots 2..N one table each, so
// table n lives in slot n + 1. Every read lands in TableCourante and every write takes
// its fields from it.
//
// Nothing here holds the file open between calls: each operation reads the file again,
// checks it, and a write replaces it whole through a temp file and a rename. Two windows
// may therefore work on the file at once without losing each other's tables.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/AppError.h"

// One calibration table. Its scale is Microns / Pixels micrometres per pixel, for
// photos LargeurPix wide through objective Objectif (at focal length Focale, 0 = no zoom).
struct TableMesure {
  QString ApPhoto;         // camera model, as the EXIF Model tag
  int16_t LargeurPix = 0;  // raw width of the reference photo
  QString Microscope;
  QString Commentaire;     // the optical connection
  float Objectif = 0;
  int16_t Pixels = 0;
  int16_t Microns = 0;
  float Focale = 0;        // mm
  bool operator==(const TableMesure&) const = default;
};

// The one table buffer: after any read it holds the last table read.
extern TableMesure TableCourante;

namespace tablefile {

// The module named in the error reports of the table routines.
constexpr char kModule[] = "modOpTableMesure";
constexpr int kSlotSize = 400;
constexpr int kMaxSlot = 32767;  // N is a 16-bit count
constexpr int16_t kHeaderTag = 2;
// Error numbers of the table file, beside 6 (N full), 13 (no count in slot 1) and
// 75 (the file cannot be read or written).
constexpr int kBadFileNumber = 52;    // the handle is closed
constexpr int kBadRecordLength = 59;  // a table longer than its slot
constexpr int kPastEndOfFile = 62;    // a damaged table
constexpr int kBadRecordNumber = 63;  // no table in that slot

// Files in the program folder.
QString path();           // table_mesure.dat
QString backupPath();     // table_mesure.bak
QString installerPath();  // table_mesure.cfg
QString rescuePath();     // table_mesure_secours.bak

// A table's bytes as stored in its slot; AppError 59 when they would not fit in a slot,
// 5 when a text holds a character Windows-1252 has no byte for.
QByteArray encodeRecord(const TableMesure& t);
// Decodes the table at the start of `bytes` (which hold at most the rest of its slot
// and of the file); nullopt when a field runs past them. `used` receives its length.
std::optional<TableMesure> decodeRecord(const QByteArray& bytes, int* used = nullptr);

// What the file holds now. Damaged: slot 1 is not a count, or a table runs past its slot
// or past the end of the file; such a file is read as holding no table, never written
// and never deleted by the program.
enum class State { Missing, NoTable, Tables, Damaged, Unreadable };
struct Status {
  State state = State::Missing;
  int16_t n = 1;     // last slot in use; 1 unless state is Tables
  ErrorValue error;  // why the file is damaged or unreadable
};
Status status();

// Every table in file order (table n at index n - 1), read in one pass. Empty when the
// file is missing or holds no table; AppError when it is damaged or unreadable.
std::vector<TableMesure> readAll();

// Reads slot `slot` (table slot - 1) into TableCourante, opening and closing the file.
// False when the file is missing or holds no table in that slot; AppError when the file
// is damaged or unreadable.
bool readTable(int slot);

// Deletes table_mesure.dat when it is 0 bytes long or a sound header with N = 1; any
// other file stays. True when the file is gone afterwards; AppError 75 when the deletion
// fails.
bool deleteIfNoTable();

// Companion copies, each through a temp file and a rename. True on success or when
// there is nothing to copy; false with `error` filled when the copy failed.
// table_mesure.cfg over table_mesure.dat, then the .cfg is deleted (it is kept when the
// copy failed, so the installer's tables are not lost).
bool adoptInstallerCopy(ErrorValue* error = nullptr);
// table_mesure.dat to table_mesure_secours.bak, when the table file exists.
bool writeRescueCopy(ErrorValue* error = nullptr);
// table_mesure.dat to table_mesure.bak, when the table file exists.
bool backupTables(ErrorValue* error = nullptr);
// table_mesure.bak over table_mesure.dat, when the backup exists.
bool restoreTables(ErrorValue* error = nullptr);

}  // namespace tablefile

// A window's hold on the table file, from its load to its close. It keeps N as last
// read for the window's labels, but every write reads N again from the file just before
// writing, so a table added or deleted meanwhile by another window is never lost.
// Failures throw AppError (the window reports it under its own name); nothing is
// written then.
class TableMesureFile {
 public:
  // Creates the file empty when it is missing, then reads N. A damaged file leaves the
  // handle open with no table (N = 1) and throws its error; every write then refuses.
  void open();
  // A no-op when already closed.
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  // N as last read (1 when the file holds no table); the tables are slots 2..N.
  int16_t lastSlot() const { return n_; }
  int tableCount() const { return n_ - 1; }

  // Reads N again.
  int16_t readHeader();
  // Slot `slot` (2..N) into TableCourante; error 63 when it holds no table.
  void readTable(int slot);
  // TableCourante into slot N + 1, N counted from the file now; returns the new N.
  int16_t append();
  // TableCourante into slot `slot`, which must still hold a table (2..N, N read now).
  void rewrite(int slot);
  // Deletes the table in slot `slot` (2..N, N read now): the last table fills the hole
  // (it passes through TableCourante), the former last slot gets its first two bytes
  // zeroed, N goes down by one; the file keeps its length. Returns the slot to show
  // next: `slot`, or slot - 1 when it was the last one. When N is 1 afterwards the
  // caller deletes the file (tablefile::deleteIfNoTable).
  int remove(int slot);

 private:
  void requireOpen() const;
  bool open_ = false;
  int16_t n_ = 1;
};

// Deletes a 0-byte table_mesure.dat, then a 0-byte table_mesure.bak; files of any other
// length stay. A failure is reported and the routine returns.
void EffacerFichierMesureVide();
