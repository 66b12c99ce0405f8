/*
 * Turns the raw little-endian bytes of an EXIF, TIFF or maker-note entry into display text and
 * into a typed first number. componentSize gives the bytes per component of a format code.
 * formattedValue uses it to limit how many components it reads from the bytes, and joins each
 * component's text with commas. firstComponent decodes only component 0 into an ExifVariant.
 * microsoftText decodes UTF-16LE text tags, and findNumber looks a number up in an enumeration
 * table.
 */
#include "metadata/ExifValue.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace tagtext {

namespace {

// Builds an unsigned value from sizeof(T) bytes starting at `at`, lowest byte first, then copies
// its bits into T. This gives signed types their two's-complement value without signed overflow:
// bytes FE FF read as int16_t give 0xFFFF, which is -2. The caller must make sure at + sizeof(T)
// lies inside b.
template <typename T>
T readLE(std::span<const std::uint8_t> b, std::size_t at) {
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(b[at + i]) << (8 * i));
  T out;
  std::memcpy(&out, &u, sizeof(T));
  return out;
}

// Reads the 4 little-endian bytes as an IEEE single by copying the bits, not by converting the
// integer.
float readFloat(std::span<const std::uint8_t> b, std::size_t at) {
  const std::uint32_t u = readLE<std::uint32_t>(b, at);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

double readDouble(std::span<const std::uint8_t> b, std::size_t at) {
  const std::uint64_t u = readLE<std::uint64_t>(b, at);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// Text of component j (its bytes are known to be there).
QString componentText(int format, std::span<const std::uint8_t> b, std::size_t at) {
  // Formats 5 and 10 hold two 32-bit numbers, the numerator at `at` and the denominator at at + 4.
  // They are shown undivided as "n/d", so a zero denominator still prints, for example "1/0".
  switch (format) {
    case 1: return QString::number(b[at]);
    case 3: return QString::number(readLE<std::uint16_t>(b, at));
    case 4: return QString::number(readLE<std::uint32_t>(b, at));
    case 5:
      return QString::number(readLE<std::uint32_t>(b, at)) + u'/' +
             QString::number(readLE<std::uint32_t>(b, at + 4));
    case 6: return QString::number(static_cast<std::int8_t>(b[at]));
    case 8: return QString::number(readLE<std::int16_t>(b, at));
    case 9: return QString::number(readLE<std::int32_t>(b, at));
    case 10:
      return QString::number(readLE<std::int32_t>(b, at)) + u'/' +
             QString::number(readLE<std::int32_t>(b, at + 4));
    case 11: return num::singleToText(readFloat(b, at));
    case 12: return num::doubleToText(readDouble(b, at));
    default: return {};
  }
}

}  // namespace

int componentSize(int format) {
  // The array is indexed by the format code itself, so entry 0 only pads the array. For example,
  // code 5 gives 8 bytes for two 32-bit numbers, and codes 2 and 7 give 1 byte each.
  static constexpr int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return format >= 1 && format <= 12 ? sizes[format] : 0;
}

QString formattedValue(const EntryValue& v) {
  const auto& b = v.bytes;
  // A negative count is treated as 0.
  const std::size_t count = v.count > 0 ? static_cast<std::size_t>(v.count) : 0;
  if (v.format == 2) {
    // One character per byte, the terminating NUL included, as the count says.
    const std::size_t n = std::min(count, b.size());
    return codec::fromCp1252(QByteArray(reinterpret_cast<const char*>(b.data()),
                                        static_cast<qsizetype>(n)));
  }
  // Undefined bytes are shown as one hex string: bytes 01 AB give "0x01AB", and a count of 0 gives
  // just "0x".
  if (v.format == 7) {
    const std::size_t n = std::min(count, b.size());
    QString s = QStringLiteral("0x");
    s.reserve(static_cast<qsizetype>(2 + 2 * n));
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < n; ++i) {
      s += QLatin1Char(digits[b[i] >> 4]);
      s += QLatin1Char(digits[b[i] & 0x0F]);
    }
    return s;
  }
  const int size = componentSize(v.format);
  if (size == 0) return {};
  // A count below 2 still shows the first component.
  const std::size_t shown = std::max<std::size_t>(count, 1);
  // The count is capped by the whole components the bytes hold. For example, format 3 with count 4
  // and 6 bytes gives shown = 4, present = min(4, 3) = 3, so three numbers are printed.
  const std::size_t present = std::min(shown, b.size() / static_cast<std::size_t>(size));
  QStringList parts;
  parts.reserve(static_cast<qsizetype>(present));
  for (std::size_t j = 0; j < present; ++j) parts << componentText(v.format, b, j * size);
  return parts.join(u',');
}

ExifVariant firstComponent(const EntryValue& v) {
  const auto& b = v.bytes;
  const int size = componentSize(v.format);
  // At least one complete component must be present before any byte is read.
  if (size == 0 || b.size() < static_cast<std::size_t>(size)) return {};
  switch (v.format) {
    case 1: return ExifVariant::fromByte(b[0]);
    // An unsigned 16-bit value always fits Int32, so it is stored with that kind.
    case 3: return ExifVariant::fromInt32(readLE<std::uint16_t>(b, 0));
    case 4: return ExifVariant::fromUInt32(readLE<std::uint32_t>(b, 0));
    case 5: {
      const std::uint32_t den = readLE<std::uint32_t>(b, 4);
      if (den == 0) return {};
      // The rational is divided out into a double, so 1/4 gives 0.25.
      return ExifVariant::fromDouble(static_cast<double>(readLE<std::uint32_t>(b, 0)) / den);
    }
    case 6: return ExifVariant::fromInt32(static_cast<std::int8_t>(b[0]));
    case 8: return ExifVariant::fromInt32(readLE<std::int16_t>(b, 0));
    case 9: return ExifVariant::fromInt32(readLE<std::int32_t>(b, 0));
    case 10: {
      const std::int32_t den = readLE<std::int32_t>(b, 4);
      if (den == 0) return {};
      return ExifVariant::fromDouble(static_cast<double>(readLE<std::int32_t>(b, 0)) / den);
    }
    case 11: return ExifVariant::fromSingle(readFloat(b, 0));
    case 12: return ExifVariant::fromDouble(readDouble(b, 0));
    default: return {};  // ASCII and UNDEFINED carry no number
  }
}

QString microsoftText(std::span<const std::uint8_t> bytes) {
  // The last code unit (the terminator) is never part of the text; an odd last byte is
  // not read.
  const std::size_t n = bytes.size();
  QString s;
  if (n < 3) return s;
  s.reserve(static_cast<qsizetype>((n - 1) / 2));
  // The condition i + 3 <= n keeps a pair only when at least one more byte follows it. With n = 6,
  // pairs 0-1 and 2-3 are read and pair 4-5 is dropped. With n = 5, the same two pairs are read
  // and byte 4 is left unread.
  for (std::size_t i = 0; i + 3 <= n; i += 2)
    s += QChar(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return s;
}

// The match is exact double equality, and the first matching pair in table order wins.
const NumberText* findNumber(std::span<const NumberText> pairs, double n) {
  for (const NumberText& p : pairs)
    if (p.number == n) return &p;
  return nullptr;
}

}  // namespace tagtext
