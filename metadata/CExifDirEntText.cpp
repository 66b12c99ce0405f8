// The naming and formatting members of a directory entry.
#include "metadata/CExifDirEnt.h"
#include "metadata/ExifTagNames.h"

namespace {

// Views the QByteArray's bytes in place, without a copy, so the span is valid only while data_ is
// neither changed nor destroyed.
std::span<const std::uint8_t> valueBytes(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()),
          static_cast<std::size_t>(data.size())};
}

}  // namespace

// Each accessor passes the entry's tag, format, count and value bytes to a tagtext helper, so the
// format and count travel with bytes that are given in file order.
QString CExifDirEnt::GetDataFormatted() const {
  return tagtext::formattedValue({tag_, format_, count_, valueBytes(data_)});
}

ExifVariant CExifDirEnt::GetDataVariant() const {
  return tagtext::firstComponent({tag_, format_, count_, valueBytes(data_)});
}

QString CExifDirEnt::GetMicrosoftTagFormatted() const {
  return tagtext::microsoftText(valueBytes(data_));
}

QString CExifDirEnt::GetTagName(QString& ValueText) const {
  return tagtext::exifTagName({tag_, format_, count_, valueBytes(data_)}, ValueText);
}

QString CExifDirEnt::GetOrientation() const {
  return tagtext::orientationSentence(valueBytes(data_));
}
