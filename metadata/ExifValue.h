#pragma once
// Display texts and typed values of EXIF, TIFF and maker-note entry values.
#include <QString>
#include <cstdint>
#include <span>

// The first component of an entry's value as a number of its own kind, or empty.
// Kinds compare by numeric value; an empty value counts as 0.
class ExifVariant {
 public:
  enum class Kind { Empty, Byte, Int32, UInt32, Single, Double };

  ExifVariant() = default;
  static ExifVariant fromByte(std::uint8_t v) { return {Kind::Byte, static_cast<double>(v)}; }
  static ExifVariant fromInt32(std::int32_t v) { return {Kind::Int32, static_cast<double>(v)}; }
  static ExifVariant fromUInt32(std::uint32_t v) { return {Kind::UInt32, static_cast<double>(v)}; }
  static ExifVariant fromSingle(float v) { return {Kind::Single, static_cast<double>(v)}; }
  static ExifVariant fromDouble(double v) { return {Kind::Double, v}; }

  Kind kind() const { return kind_; }
  bool isEmpty() const { return kind_ == Kind::Empty; }
  // Every kind is held exactly as a double (32-bit integers and singles fit).
  double toDouble() const { return number_; }
  float toSingle() const { return static_cast<float>(number_); }

  friend bool operator==(const ExifVariant& a, const ExifVariant& b) {
    return a.kind_ == b.kind_ && a.number_ == b.number_;
  }

 private:
  ExifVariant(Kind k, double n) : kind_(k), number_(n) {}
  Kind kind_ = Kind::Empty;
  double number_ = 0;
};

namespace tagtext {

// What the formatters read of one entry: tag, data format code, component count and the
// value bytes, each component little-endian.
struct EntryValue {
  int tag = 0;
  int format = 0;
  std::int32_t count = 0;
  std::span<const std::uint8_t> bytes;
};

// Bytes per component of a format code; 0 for codes outside 1 to 12.
int componentSize(int format);

// The whole value as display text. Never fails: components the bytes do not hold are left
// out, an unknown format gives the empty text.
QString formattedValue(const EntryValue& v);
// The first component as a typed value; empty for texts, undefined bytes, a zero
// denominator, an unknown format or too few bytes.
ExifVariant firstComponent(const EntryValue& v);
// A Windows XP text tag: UTF-16LE code units up to, not including, the last one.
QString microsoftText(std::span<const std::uint8_t> bytes);

// One number of an enumeration and its text.
struct NumberText {
  double number;
  const char* text;
};

// The first pair whose number equals n, or null.
const NumberText* findNumber(std::span<const NumberText> pairs, double n);

}  // namespace tagtext
