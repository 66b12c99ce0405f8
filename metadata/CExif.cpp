#include "metadata/CExif.h"

CIFD* CExif::select(qint32 IFDNumber) {
  if (IFDNumber >= 0) return IFDNumber < ifd_.Count() ? &ifd_.Item(IFDNumber + 1) : nullptr;
  switch (IFDNumber) {
    case -1: return subIfd_.isEmpty() ? nullptr : &subIfd_.Item(1);
    case -2: return gps_.isEmpty() ? nullptr : &gps_.Item(1);
    case -3: return &interop_;
    default: return nullptr;
  }
}

void CExif::AddModifyTag(qint32 IFDNumber, qint32 Tag, qint32 Format, const TagValue& Data,
                         qint32 cbData, qint32 AlignType) {
  CIFD* d = select(IFDNumber);
  if (!d) throw meta::invalidCall(QStringLiteral("No such directory: %1").arg(IFDNumber));
  if (ifdedit::isEmptyValue(Data)) {
    RemoveTag(IFDNumber, Tag);
    return;
  }
  d->AddModifyTag(Tag, Format, Data, cbData, AlignType);
}

void CExif::RemoveTag(qint32 IFDNumber, qint32 Tag) {
  if (CIFD* d = select(IFDNumber)) d->RemoveTag(Tag);
}

void CExif::AddModifyMicrosoftTag(qint32 MTag, const QString& Value) {
  if (MTag < 40091 || MTag > 40095)
    throw meta::invalidCall(QStringLiteral("Not a Windows XP text tag: %1").arg(MTag));
  QByteArray bytes;
  bytes.reserve((Value.size() + 1) * 2);
  for (QChar c : Value) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  bytes.append('\0');
  bytes.append('\0');
  AddModifyTag(0, MTag, CExifDirEnt::BYTE, bytes, qint32(bytes.size()), 1);
}

qint32 CExif::manufacturerOf(const QByteArray& makeText) {
  const QByteArray t = makeText.toLower();
  struct Rule {
    const char* a;
    const char* b;
    qint32 id;
  };
  static const Rule rules[] = {
      {"canon", nullptr, 4},      {"casio", nullptr, 2},   {"fuji", nullptr, 3},
      {"nikon", nullptr, 1},      {"olympus", nullptr, 0}, {"sanyo", nullptr, 6},
      {"sony", nullptr, 8},       {"agfa", nullptr, 9},    {"epson", nullptr, 10},
      {"contax", "kyocera", 11},  {"panasonic", nullptr, 12}, {"asahi", "pentax", 13},
      {"ricoh", nullptr, 14},     {"foveon", "sigma", 5},  {"konica", "minolta", 7},
  };
  for (const Rule& r : rules) {
    if (t.contains(r.a) || (r.b && t.contains(r.b))) return r.id;
  }
  return 15;
}

qint32 CExif::GetManufacturer() const {
  if (ifd_.isEmpty()) return 15;
  const CExifDirEnt* make = ifd_.Item(1).find(kMake);
  // Without a Make entry the maker is unknown (not Olympus, whose id is 0).
  if (!make) return 15;
  return manufacturerOf(make->GetData());
}

bool CExif::damaged() const {
  if (damaged_ || interop_.damaged()) return true;
  for (const auto* list : {&ifd_, &gps_, &subIfd_})
    for (const CIFD& d : *list)
      if (d.damaged()) return true;
  return false;
}
