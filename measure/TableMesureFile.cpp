/*
 * Reads and writes table_mesure.dat in the program folder, a file of fixed-size slots. Slot 1
 * starts with a tag and N, the last slot in use; slots 2 to N each start with one little-endian
 * record of three Windows-1252 texts and five numbers. Every operation reloads the file through
 * load, which classifies it (missing, unreadable, no table, damaged, tables) and decodes each
 * record up to N. Writers load the whole file, patch the bytes in memory and store them back, so
 * bytes past slot N are kept. TableMesureFile wraps these calls, keeps the count in n_ and moves
 * tables through the global TableCourante; the copy functions handle the backup, rescue and
 * installer copies.
 */
#include "measure/TableMesureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileReplace.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

// The current table, shared by every reader and writer. readTable fills it, append and rewrite
// store it, and remove sets it to the table moved into the freed slot.
TableMesure TableCourante;

namespace tablefile {
namespace {

// The largest file the writers can make: slot 32767 filled to its end.
constexpr qint64 kMaxFileSize = qint64(kMaxSlot) * kSlotSize;
constexpr int kFixedBytes = 20;  // three length prefixes and the five numbers

// Slot 1 starts at offset 0 and slot 2 at kSlotSize.
qint64 slotStart(int slot) { return qint64(slot - 1) * kSlotSize; }

uint8_t byteAt(const QByteArray& b, qsizetype at) { return static_cast<uint8_t>(b.at(at)); }
// Assembled byte by byte as little-endian, so the result does not depend on the host's byte order.
uint16_t readU16(const QByteArray& b, qsizetype at) {
  return static_cast<uint16_t>(byteAt(b, at) | (byteAt(b, at + 1) << 8));
}
int16_t readI16(const QByteArray& b, qsizetype at) { return static_cast<int16_t>(readU16(b, at)); }
float readF32(const QByteArray& b, qsizetype at) {
  // The 32 bits come from two little-endian halves; memcpy reinterprets them as a float.
  const uint32_t bits = uint32_t(readU16(b, at)) | (uint32_t(readU16(b, at + 2)) << 16);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void putI16(QByteArray& b, int16_t v) {
  char raw[2];
  qToLittleEndian<int16_t>(v, raw);
  b.append(raw, 2);
}
void putF32(QByteArray& b, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  char raw[4];
  qToLittleEndian<uint32_t>(bits, raw);
  b.append(raw, 4);
}
// The length prefix is a 16-bit count of the encoded bytes, not of characters.
void putText(QByteArray& b, const QByteArray& text) {
  char raw[2];
  qToLittleEndian<uint16_t>(static_cast<uint16_t>(text.size()), raw);
  b.append(raw, 2);
  b.append(text);
}

AppError damagedSlot(int slot) {
  return AppError(kPastEndOfFile,
                  QStringLiteral("Input past end of file: table_mesure.dat is damaged (slot %1)")
                      .arg(slot));
}
AppError damagedHeader() {
  return AppError(errors::kTypeMismatch,
                  QStringLiteral("Type mismatch: table_mesure.dat is damaged (slot 1 holds no "
                                 "table count)"));
}
AppError noTableIn(int slot) {
  return AppError(kBadRecordNumber,
                  QStringLiteral("Bad record number: slot %1 holds no table").arg(slot));
}

// The file as read now. For a read, `bytes` stops at the end of slot N; for a write it
// is the whole file, so that the bytes after N are kept.
struct Loaded {
  // The state stays Missing when the file does not exist, and n stays 1 unless the state ends as
  // Tables.
  State state = State::Missing;
  int16_t n = 1;
  QByteArray bytes;
  ErrorValue error;
};

// Checks the tables of slots 2..n inside `bytes` (which end where the file or slot n
// ends); the first one that runs past its slot or the file makes the file damaged.
std::optional<AppError> checkTables(const QByteArray& bytes, int n) {
  for (int slot = 2; slot <= n; ++slot) {
    const qint64 start = slotStart(slot);
    const qint64 end = std::min<qint64>(start + kSlotSize, bytes.size());
    // For example, a file that ends 10 bytes into slot 3 gives 10, below the 20 fixed bytes, so
    // slot 3 is damaged. A slot that starts past the last byte gives a negative length and is also
    // damaged.
    if (end - start < kFixedBytes) return damagedSlot(slot);
    if (!decodeRecord(bytes.mid(start, end - start))) return damagedSlot(slot);
  }
  return std::nullopt;
}

Loaded load(bool whole) {
  Loaded d;
  const QString p = path();
  const QFileInfo fi(p);
  // A missing file is no error: the result is Missing with n = 1.
  if (!fi.exists()) return d;
  QFile f(p);
  if (fi.isDir() || !f.open(QIODevice::ReadOnly)) {
    d.state = State::Unreadable;
    // A directory is reported with the system text for EISDIR.
    const QString why = fi.isDir() ? qt_error_string(EISDIR) : f.errorString();
    d.error = errors::pathAccess(p + QStringLiteral(" (") + why + u')').value();
    return d;
  }
  const qint64 size = f.size();
  // A whole-file load refuses anything larger than the slots can address, so a writer never loads
  // or rewrites more than that.
  if (whole && size > kMaxFileSize) {
    d.state = State::Unreadable;
    d.error = errors::pathAccess(p + QStringLiteral(" is larger than a table file can be")).value();
    return d;
  }
  // A partial load reads only the 4 header bytes at first.
  d.bytes = f.read(std::min<qint64>(size, whole ? size : 4));
  // A file shorter than 4 bytes only needs its own size read.
  if (d.bytes.size() < std::min<qint64>(size, 4)) {
    d.state = State::Unreadable;
    d.error = errors::pathAccess(p + QStringLiteral(" (") + f.errorString() + u')').value();
    return d;
  }
  d.state = State::NoTable;
  // A file of 0 to 3 bytes is treated as having no table, not as damaged.
  if (size < 4) return d;  // no header: no table
  if (readI16(d.bytes, 0) != kHeaderTag) {
    d.state = State::Damaged;
    d.error = damagedHeader().value();
    return d;
  }
  const int16_t n = readI16(d.bytes, 2);
  // A count of 1, or any lower value, means no table.
  if (n <= 1) return d;
  if (!whole) {
    // Only slots 1..N are ever read.
    const qint64 want = std::min<qint64>(size, slotStart(n + 1));
    // want is capped at the file size, so a file that ends inside slot N is read to its end and
    // checkTables then judges it.
    d.bytes += f.read(want - d.bytes.size());
    if (d.bytes.size() != want) {
      d.state = State::Unreadable;
      d.error = errors::pathAccess(p + QStringLiteral(" (") + f.errorString() + u')').value();
      return d;
    }
  }
  // Only slots up to N are checked; bytes after them are kept for the write but never decoded.
  const QByteArray upToN = whole ? d.bytes.left(slotStart(n + 1)) : d.bytes;
  if (auto e = checkTables(upToN, n)) {
    d.state = State::Damaged;
    d.error = e->value();
    return d;
  }
  d.state = State::Tables;
  d.n = n;
  return d;
}

void throwIfBad(const Loaded& d) {
  // Missing and NoTable pass through; callers tell them apart by state.
  if (d.state == State::Damaged || d.state == State::Unreadable) throw AppError(d.error);
}

// The whole file before a write; a damaged or unreadable file is never written.
Loaded loadForWrite() {
  Loaded d = load(true);
  throwIfBad(d);
  return d;
}

// The record bytes of slot `slot`, already checked by load.
QByteArray rawRecord(const QByteArray& bytes, int slot, TableMesure* table) {
  const qint64 start = slotStart(slot);
  // The last slot may be shorter than kSlotSize when the file ends inside it.
  const qint64 end = std::min<qint64>(start + kSlotSize, bytes.size());
  int used = 0;
  auto t = decodeRecord(bytes.mid(start, end - start), &used);
  if (!t) throw damagedSlot(slot);
  if (table) *table = *t;
  // Only the bytes the record uses are returned, without the slot's padding.
  return bytes.mid(start, used);
}

// Puts a table at the start of its slot; the rest of the slot, as far as the file
// already goes, is zeroed so no stale text stays behind.
void placeRecord(QByteArray& bytes, int slot, const QByteArray& record) {
  const qint64 start = slotStart(slot);
  // The file grows only as far as the record needs.
  if (bytes.size() < start + record.size()) bytes.append(start + record.size() - bytes.size(), '\0');
  std::memcpy(bytes.data() + start, record.constData(), static_cast<size_t>(record.size()));
  const qint64 end = std::min<qint64>(start + kSlotSize, bytes.size());
  // Zeroing stops at the current end of the bytes, so the file is never padded to a full slot.
  // Appending after slot N's end therefore gives a file that ends where the new record ends.
  for (qint64 i = start + record.size(); i < end; ++i) bytes[i] = '\0';
}

void placeHeader(QByteArray& bytes, int16_t n) {
  // An empty or shorter file is first grown to the 4 header bytes.
  if (bytes.size() < 4) bytes.append(4 - bytes.size(), '\0');
  qToLittleEndian<int16_t>(kHeaderTag, bytes.data());
  qToLittleEndian<int16_t>(n, bytes.data() + 2);
}

void store(const QByteArray& bytes) {
  QString why;
  if (!filereplace::write(path(), bytes, &why)) throw errors::pathAccess(why);
}

bool copyIfPresent(const QString& from, const QString& to, ErrorValue* error) {
  // A missing source counts as success, and nothing is copied.
  if (!QFileInfo(from).isFile()) return true;
  QString why;
  if (filereplace::copy(from, to, &why)) return true;
  if (error) *error = errors::pathAccess(why).value();
  return false;
}

}  // namespace

QString path() { return paths::inProgramFolder(QStringLiteral("table_mesure.dat")); }
QString backupPath() { return paths::inProgramFolder(QStringLiteral("table_mesure.bak")); }
QString installerPath() { return paths::inProgramFolder(QStringLiteral("table_mesure.cfg")); }
QString rescuePath() { return paths::inProgramFolder(QStringLiteral("table_mesure_secours.bak")); }

QByteArray encodeRecord(const TableMesure& t) {
  // The slot's texts are Windows-1252: a character it has no byte for is refused rather
  // than stored as a "?".
  for (const QString* text : {&t.ApPhoto, &t.Microscope, &t.Commentaire})
    if (const QString c = codec::firstOutsideCp1252(*text); !c.isEmpty())
      throw AppError(errors::kInvalidArgument,
                     QStringLiteral("Invalid procedure call or argument: the table file cannot store \"%1\"").arg(c));
  // Converted only after the check, so no character is replaced in the encoded bytes.
  const QByteArray photo = codec::toCp1252(t.ApPhoto);
  const QByteArray micro = codec::toCp1252(t.Microscope);
  const QByteArray comment = codec::toCp1252(t.Commentaire);
  // For example, texts of 10, 20 and 0 bytes give 20 + 30 = 50 bytes.
  const qsizetype size = kFixedBytes + photo.size() + micro.size() + comment.size();
  if (size > kSlotSize)
    throw AppError(kBadRecordLength,
                   QStringLiteral("Bad record length: the table needs %1 bytes, a slot holds %2")
                       .arg(size)
                       .arg(kSlotSize));
  QByteArray b;
  b.reserve(size);
  // The field order must match decodeRecord.
  putText(b, photo);
  putI16(b, t.LargeurPix);
  putText(b, micro);
  putText(b, comment);
  putF32(b, t.Objectif);
  putI16(b, t.Pixels);
  putI16(b, t.Microns);
  putF32(b, t.Focale);
  return b;
}

std::optional<TableMesure> decodeRecord(const QByteArray& bytes, int* used) {
  qsizetype at = 0;
  const qsizetype size = bytes.size();
  // n is compared with the bytes left, so at + n is never formed.
  auto has = [&](qsizetype n) { return n <= size - at; };
  auto text = [&](QString& out) {
    if (!has(2)) return false;
    const uint16_t len = readU16(bytes, at);
    at += 2;
    if (!has(len)) return false;
    out = codec::decode(bytes.mid(at, len));
    at += len;
    return true;
  };
  TableMesure t;
  // Any step that runs out of bytes returns nothing. Bytes after the last field are ignored, and
  // used reports how many were consumed.
  if (!text(t.ApPhoto) || !has(2)) return std::nullopt;
  t.LargeurPix = readI16(bytes, at);
  at += 2;
  if (!text(t.Microscope) || !text(t.Commentaire) || !has(12)) return std::nullopt;
  t.Objectif = readF32(bytes, at);
  t.Pixels = readI16(bytes, at + 4);
  t.Microns = readI16(bytes, at + 6);
  t.Focale = readF32(bytes, at + 8);
  at += 12;
  if (used) *used = static_cast<int>(at);
  return t;
}

Status status() {
  // Never throws for a bad file: the state and the error come back in the Status.
  const Loaded d = load(false);
  return Status{d.state, d.n, d.error};
}

std::vector<TableMesure> readAll() {
  const Loaded d = load(false);
  throwIfBad(d);
  std::vector<TableMesure> out;
  // A missing file or one with no table gives an empty list.
  if (d.state != State::Tables) return out;
  out.reserve(static_cast<size_t>(d.n - 1));
  for (int slot = 2; slot <= d.n; ++slot) {
    TableMesure t;
    rawRecord(d.bytes, slot, &t);
    out.push_back(std::move(t));
  }
  return out;
}

bool readTable(int slot) {
  const Loaded d = load(false);
  throwIfBad(d);
  // An out-of-range slot returns false and leaves TableCourante unchanged.
  if (d.state != State::Tables || slot < 2 || slot > d.n) return false;
  rawRecord(d.bytes, slot, &TableCourante);
  return true;
}

bool deleteIfNoTable() {
  const QString p = path();
  const QFileInfo fi(p);
  if (!fi.exists()) return true;
  if (!fi.isFile()) return false;
  // An empty file has no table. A file of 1 to 3 bytes, or one that cannot be opened, is kept.
  bool noTable = fi.size() == 0;
  if (!noTable && fi.size() >= 4) {
    QFile f(p);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray head = f.read(4);
      // Only a correct tag with N = 1 marks the file as holding no table.
      noTable = head.size() == 4 && readI16(head, 0) == kHeaderTag && readI16(head, 2) == 1;
    }
  }
  if (!noTable) return false;
  QFile f(p);
  // A failed removal throws, whereas a file that still holds tables just returns false.
  if (!f.remove()) throw errors::pathAccess(p + QStringLiteral(" (") + f.errorString() + u')');
  return true;
}

bool adoptInstallerCopy(ErrorValue* error) {
  const QString cfg = installerPath();
  if (!QFileInfo(cfg).isFile()) return true;
  // The installer copy is removed only after it has been copied. A failed removal leaves both
  // files and reports the error.
  if (!copyIfPresent(cfg, path(), error)) return false;
  QFile f(cfg);
  if (f.remove()) return true;
  if (error) *error = errors::pathAccess(cfg + QStringLiteral(" (") + f.errorString() + u')').value();
  return false;
}

// For these three copies, a missing source file counts as success.
bool writeRescueCopy(ErrorValue* error) { return copyIfPresent(path(), rescuePath(), error); }
bool backupTables(ErrorValue* error) { return copyIfPresent(path(), backupPath(), error); }
bool restoreTables(ErrorValue* error) { return copyIfPresent(backupPath(), path(), error); }

}  // namespace tablefile

using tablefile::State;

void TableMesureFile::requireOpen() const {
  if (!open_)
    throw AppError(tablefile::kBadFileNumber,
                   QStringLiteral("Bad file name or number: the table file is closed"));
}

void TableMesureFile::open() {
  const QString p = tablefile::path();
  QString why;
  // A missing file is created empty, and readHeader then finds no table with n = 1.
  if (!QFileInfo::exists(p) && !filereplace::write(p, QByteArray(), &why)) throw errors::pathAccess(why);
  open_ = true;
  readHeader();
}

int16_t TableMesureFile::readHeader() {
  requireOpen();
  const tablefile::Status s = tablefile::status();
  // n_ takes the loaded count before any throw, so a damaged file leaves n_ at 1.
  n_ = s.n;
  if (s.state == State::Damaged || s.state == State::Unreadable) throw AppError(s.error);
  return n_;
}

void TableMesureFile::readTable(int slot) {
  requireOpen();
  const tablefile::Loaded d = tablefile::load(false);
  n_ = d.n;
  tablefile::throwIfBad(d);
  // Unlike the free readTable, a missing table here throws instead of returning false.
  if (d.state != State::Tables || slot < 2 || slot > d.n) throw tablefile::noTableIn(slot);
  tablefile::rawRecord(d.bytes, slot, &TableCourante);
}

int16_t TableMesureFile::append() {
  requireOpen();
  // Encoding comes first, so an unstorable table throws before the file is read or changed.
  const QByteArray record = tablefile::encodeRecord(TableCourante);
  tablefile::Loaded d = tablefile::loadForWrite();
  n_ = d.n;
  // No slot is left past kMaxSlot, so the count is full.
  if (d.n >= tablefile::kMaxSlot) throw errors::overflow();
  const int16_t n = static_cast<int16_t>(d.n + 1);
  tablefile::placeRecord(d.bytes, n, record);
  tablefile::placeHeader(d.bytes, n);
  tablefile::store(d.bytes);
  // n_ moves to the new count only after the store succeeded.
  n_ = n;
  return n_;
}

void TableMesureFile::rewrite(int slot) {
  requireOpen();
  const QByteArray record = tablefile::encodeRecord(TableCourante);
  tablefile::Loaded d = tablefile::loadForWrite();
  n_ = d.n;
  // Only slot data changes here; the header and its count stay as they were.
  if (slot < 2 || slot > d.n) throw tablefile::noTableIn(slot);
  tablefile::placeRecord(d.bytes, slot, record);
  tablefile::store(d.bytes);
}

int TableMesureFile::remove(int slot) {
  requireOpen();
  tablefile::Loaded d = tablefile::loadForWrite();
  n_ = d.n;
  if (slot < 2 || slot > d.n) throw tablefile::noTableIn(slot);
  const int last = d.n;
  // The last table moves into the freed slot, so table order is not kept. With N = 5, removing
  // slot 3 moves table 5 into slot 3.
  if (slot != last) {
    TableMesure moved;
    const QByteArray record = tablefile::rawRecord(d.bytes, last, &moved);
    tablefile::placeRecord(d.bytes, slot, record);
    TableCourante = moved;
  }
  const qint64 lastStart = tablefile::slotStart(last);
  // Only the photo length prefix of the old last slot is cleared. Its other bytes remain and the
  // file keeps its length; the header alone puts the slot out of use.
  d.bytes[lastStart] = '\0';
  d.bytes[lastStart + 1] = '\0';
  tablefile::placeHeader(d.bytes, static_cast<int16_t>(last - 1));
  tablefile::store(d.bytes);
  n_ = static_cast<int16_t>(last - 1);
  // Returns the slot that now holds a table: removing 3 of 5 gives 3, and removing 5 of 5 gives 4.
  return slot == last ? slot - 1 : slot;
}

void EffacerFichierMesureVide() {
  for (const QString& p : {tablefile::path(), tablefile::backupPath()}) {
    const QFileInfo fi(p);
    // Only files of exactly zero bytes are removed.
    if (!fi.isFile() || fi.size() != 0) continue;
    QFile f(p);
    if (!f.remove()) {
      const AppError e = errors::pathAccess(p + QStringLiteral(" (") + f.errorString() + u')');
      ui::MsgBox(errors::reportModule(e.value(), QStringLiteral("EffacerFichierMesureVide"),
                                      QString::fromLatin1(tablefile::kModule)));
      // Stops at the first failure, so the other file is not tried.
      return;
    }
  }
}
