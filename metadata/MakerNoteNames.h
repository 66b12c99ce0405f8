#pragma once
// Names and value texts of the tags in camera makers' notes: one table a maker (two for
// makers whose notes come in two versions), and the rules shared by all of them.
#include <QString>
#include <cstdint>
#include <span>

#include "metadata/ExifValue.h"

namespace tagtext {

// What picks the text of a row's value.
enum class MakerDecode : std::uint8_t {
  Generic,      // the display text of the value
  ByNumber,     // the first component, as a number
  ByFirstByte,  // the first value byte
};

// The text of a number that no pair names.
enum class Unmatched : std::uint8_t { EmptyText, GenericText };

// A row whose numbers stand for a 16- or 32-bit pattern: a number from 2^15 (2^31) upward
// also matches the same bits read as a signed number.
enum class BitPattern : std::uint8_t { None, Bits16, Bits32 };

struct MakerRow {
  int tag;
  const char* name;
  MakerDecode decode;
  Unmatched unmatched;
  BitPattern pattern;
  std::span<const NumberText> pairs;
};

// What a tag without a row gives.
enum class NoRow : std::uint8_t {
  Unknown,  // the name "Unknown" and the display text
  Nothing,  // the caller's name kept, an empty text
};

struct MakerTable {
  const char* maker;
  std::span<const MakerRow> rows;
  NoRow noRow;
};

extern const MakerTable olympusMakerTable;  // also Konica/Minolta, Agfa and Epson
extern const MakerTable nikonFirstByteMakerTable;
extern const MakerTable nikonMakerTable;
extern const MakerTable fujiMakerTable;
extern const MakerTable casioMakerTable1;
extern const MakerTable casioMakerTable2;
extern const MakerTable sanyoMakerTable;
extern const MakerTable panasonicMakerTable;
extern const MakerTable canonMakerTable;
extern const MakerTable sigmaMakerTable;
extern const MakerTable sonyMakerTable;
extern const MakerTable kyoceraMakerTable;
extern const MakerTable ricohMakerTable;
extern const MakerTable pentaxMakerTable1;
extern const MakerTable pentaxMakerTable2;

// How a maker id and note version are named.
struct MakerChoice {
  enum Kind { Table, UnknownMaker, Nothing } kind;
  const MakerTable* table;  // Table only
};
MakerChoice chooseMakerTable(int manufacture, int tagVersion);

// The row of a tag in a table, or null.
const MakerRow* findMakerRow(const MakerTable& table, int tag);
// Whether a pair's number names the value number under the row's bit pattern.
bool pairMatches(const NumberText& pair, BitPattern pattern, double value);

// The value text of a maker-note entry; title receives the tag name, or keeps the
// caller's text where the rules give no name.
QString makerNoteText(int manufacture, int tagVersion, const EntryValue& v, QString& title);

}  // namespace tagtext
