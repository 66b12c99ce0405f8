// The naming member of the maker note.
#include "metadata/CMakerNote.h"
#include "metadata/MakerNoteNames.h"

QString CMakerNote::GetMakerNoteFormatted(qint32 TagNumber, QString& Title) const {
  // TagNumber is 1-based, the same position as Directories().Item().
  const CExifDirEnt& e = entries_.Item(TagNumber);
  const QByteArray data = e.GetData();
  // The view points into `data`, which stays alive until makerNoteText returns.
  const tagtext::EntryValue v{e.Tag(), e.DataFormat(), e.NumberOfComponent(),
                              {reinterpret_cast<const std::uint8_t*>(data.constData()),
                               static_cast<std::size_t>(data.size())}};
  return tagtext::makerNoteText(manufacture_, version_, v, Title);
}
