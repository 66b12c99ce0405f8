// The naming member of an IPTC dataset.
#include "metadata/CIPTC.h"
#include "metadata/IptcNames.h"

QString CIPTCTag::GetDataFormatted(QString& TitleEnglish) const {
  return tagtext::iptcDatasetText(
      record_, dataset_,
      {reinterpret_cast<const std::uint8_t*>(data_.constData()), static_cast<std::size_t>(data_.size())},
      TitleEnglish);
}
