#pragma once
// Entries for the naming and formatting tests: a tag, a format, a count and value bytes.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <ostream>
#include <vector>

#include "metadata/CExifDirEnt.h"
#include "metadata/ExifValue.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tagtest {

struct Entry {
  int tag = 0;
  int format = 0;
  std::int32_t count = 0;
  std::vector<std::uint8_t> bytes;

  tagtext::EntryValue view() const { return {tag, format, count, bytes}; }

  // The same as a directory entry, the count kept as given (it may disagree with the bytes).
  CExifDirEnt dirEnt() const {
    CExifDirEnt e;
    e.setTag(tag);
    e.setDataFormat(static_cast<qint16>(format));
    e.setDataBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size())));
    e.setNumberOfComponent(count);
    return e;
  }
};

inline std::vector<std::uint8_t> le16(std::initializer_list<int> values) {
  std::vector<std::uint8_t> b;
  for (int v : values) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return b;
}

inline std::vector<std::uint8_t> le32(std::initializer_list<std::int64_t> values) {
  std::vector<std::uint8_t> b;
  for (std::int64_t v : values)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
  return b;
}

inline Entry shortEntry(int tag, std::initializer_list<int> values) {
  return {tag, 3, static_cast<std::int32_t>(values.size()), le16(values)};
}

inline Entry longEntry(int tag, std::int64_t value) { return {tag, 4, 1, le32({value})}; }

inline Entry asciiEntry(int tag, const char* text) {
  std::vector<std::uint8_t> b(text, text + std::char_traits<char>::length(text) + 1);
  return {tag, 2, static_cast<std::int32_t>(b.size()), b};
}

inline const QLocale kFrench(QLocale::French, QLocale::France);

}  // namespace tagtest
