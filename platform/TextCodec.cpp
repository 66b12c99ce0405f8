/*
 * Converts between QString and Windows-1252 bytes: kHigh fills the 0x80..0x9F range, and every
 * other byte below 0x100 stands for the same code point. Encoding puts '?' for characters the
 * table lacks, while encode() switches to UTF-8 whenever any character lacks a byte. Decoding
 * reads text as UTF-8 when it starts with a UTF-8 byte-order mark or is valid non-ASCII UTF-8, and
 * as Windows-1252 otherwise.
 */
#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace codec {
namespace {

// 0x80..0x9F; the undefined bytes keep their own code point so they round-trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of `c`, or -1 when Windows-1252 has none.
int byteOf(char16_t c) {
  // Code points below 0x80 and 0xA0..0xFF are their own bytes; only the rest need the scan, where
  // a character found at kHigh[i] gives byte 0x80 + i.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

char encodeChar(char16_t c) {
  const int b = byteOf(c);
  return b < 0 ? '?' : static_cast<char>(b);
}

}  // namespace

QByteArray toCp1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    // A surrogate pair is one character outside the table: one "?".
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out.append('?');
      ++i;
      continue;
    }
    out.append(encodeChar(ch.unicode()));
  }
  return out;
}

std::optional<char> cp1252Byte(char16_t c) {
  const char b = encodeChar(c);
  // A real '?' is kept as a byte; only a '?' that stands in for a missing byte becomes nullopt.
  if (b == '?' && c != u'?') return std::nullopt;
  return b;
}

QString firstOutsideCp1252(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (byteOf(text.at(i).unicode()) >= 0) continue;
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    // A surrogate pair is returned whole, so the caller sees the full character.
    return text.mid(i, pair ? 2 : 1);
  }
  return {};
}

bool fitsCp1252(const QString& text) { return firstOutsideCp1252(text).isEmpty(); }

QByteArray encode(const QString& text) {
  return fitsCp1252(text) ? toCp1252(text) : text.toUtf8();
}

QString fromCp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    out.append(QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u)));
  }
  return out;
}

bool looksLikeUtf8(const QByteArray& bytes) {
  bool nonAscii = false;
  for (char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) {
      nonAscii = true;
      break;
    }
  // Pure ASCII reads the same either way, so it is left to the Windows-1252 path.
  if (!nonAscii) return false;
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = dec.decode(bytes);
  return !dec.hasError();
}

QString decode(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (looksLikeUtf8(bytes)) return QString::fromUtf8(bytes);
  return fromCp1252(bytes);
}

}  // namespace codec
