/*
 * Holds IPTC-IIM datasets as an ordered list of tags and moves them between two containers: the
 * Photoshop image resources of a JPEG APP13 segment and the value of a TIFF directory entry.
 * readSegment walks the resources, feeds each 0x0404 resource to readDatasets, which calls
 * CIPTCTag::ReadTag once per dataset, and keeps every other resource whole. segmentBytes rebuilds
 * the segment from the name, those kept resources and the datasets re-encoded by datasetBytes.
 * Both writers call AdjustIPTCLengths first, which recomputes length_ from the current datasets.
 * Bytes that do not fit or are left over set damaged_ instead of throwing.
 */
#include "metadata/CIPTC.h"

#include <cstring>

#include "platform/TextCodec.h"

quint8 CIPTCTag::Data(qint32 lIndex) const {
  // The index is 0-based. Data, setData and dataPtr share this bound, so an empty dataset refuses
  // every index.
  if (lIndex < 0 || lIndex >= data_.size()) throw meta::subscriptError();
  return quint8(data_[lIndex]);
}

void CIPTCTag::setData(qint32 lIndex, quint8 vData) {
  if (lIndex < 0 || lIndex >= data_.size()) throw meta::subscriptError();
  data_[lIndex] = char(vData);
}

uchar* CIPTCTag::dataPtr(qint32 lOffset) {
  if (lOffset < 0 || lOffset >= data_.size()) throw meta::subscriptError();
  return reinterpret_cast<uchar*>(data_.data()) + lOffset;
}

void CIPTCTag::ModifyTagString(const QString& strData) { data_ = codec::toCp1252(strData); }

// A dataset is 5 header bytes (marker, record, dataset number, then a big-endian 16-bit length)
// followed by that many data bytes.
bool CIPTCTag::ReadTag(const meta::ByteView& v, qint64& Offset) {
  if (!v.has(Offset, 5)) return false;
  const qint64 n = v.u16(Offset + 3, meta::kMotorola);
  // The whole dataset is charged to the view's budget before anything is stored, so a refused
  // dataset leaves the tag's fields unset.
  if (!v.has(Offset + 5, n) || !v.take(meta::ReadBudget::kItemCost + n)) return false;
  marker_ = v.u8(Offset);
  record_ = v.u8(Offset + 1);
  dataset_ = v.u8(Offset + 2);
  // A zero length leaves data_ as it was, which is empty for a freshly made tag.
  if (n > 0) data_ = v.bytes(Offset + 5, n);
  Offset += 5 + n;
  return true;
}

// Big-endian 4-byte encoding of the low 32 bits; for example, 0x01020304 gives the bytes 01 02 03
// 04.
static QByteArray mt32(qint64 v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[3 - i] = char(v >> (8 * i));
  return b;
}

QString CIPTC::Name() const { return codec::fromCp1252(name_); }

static bool sameTag(const CIPTCTag& t, quint8 m, quint8 r, quint8 d) {
  return t.TagMarker() == m && t.RecordNumber() == r && t.DataSetNumber() == d;
}

static AppError unwritableEntry() {
  return meta::invalidCall(
      QStringLiteral("The IPTC record of this file is stored in a form that cannot be written back"));
}

void CIPTC::AddModifyTagBinary(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber,
                               const QByteArray& Data, qint32 InstanceNumber, bool bForceAdd) {
  // The refusal comes before any search, so nothing changes.
  if (entryUnwritable_) throw unwritableEntry();
  if (!bForceAdd) {
    qint32 count = 0;
    for (CIPTCTag& t : tags_) {
      // Instances are counted from 1 among the datasets with the same three numbers. With two 2:25
      // datasets, InstanceNumber 2 changes the second; 3, or any value of 0 or below, falls
      // through to inserting a new one.
      if (sameTag(t, TagMarker, RecordNumber, DataSetNumber) && ++count == InstanceNumber) {
        t.ModifyTagBinary(Data);
        return;
      }
    }
  }
  auto tag = std::make_unique<CIPTCTag>();
  tag->setTagMarker(TagMarker);
  tag->setRecordNumber(RecordNumber);
  tag->setDataSetNumber(DataSetNumber);
  tag->ModifyTagBinary(Data);
  // tags_ is 1-based, and Insert(i + 1) places the new dataset right after item i.
  for (int i = 1; i <= tags_.Count(); ++i) {
    const CIPTCTag& t = tags_.Item(i);
    if (t.TagMarker() >= TagMarker && t.RecordNumber() >= RecordNumber && t.DataSetNumber() >= DataSetNumber) {
      tags_.Insert(i + 1, std::move(tag));
      return;
    }
  }
  tags_.Add(std::move(tag));
}

void CIPTC::AddModifyTagString(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber,
                               const QString& strData, qint32 InstanceNumber, bool bForceAdd) {
  if (entryUnwritable_) throw unwritableEntry();
  // An empty text is never stored as an empty dataset.
  if (strData.isEmpty()) {
    DelTagString(TagMarker, RecordNumber, DataSetNumber, InstanceNumber);
    return;
  }
  AddModifyTagBinary(TagMarker, RecordNumber, DataSetNumber, codec::toCp1252(strData), InstanceNumber, bForceAdd);
}

void CIPTC::DelTagString(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber, qint32 InstanceNumber) {
  qint32 count = 0;
  // Only the InstanceNumber-th match is removed; with fewer matches nothing changes.
  for (int i = 1; i <= tags_.Count(); ++i) {
    if (sameTag(tags_.Item(i), TagMarker, RecordNumber, DataSetNumber) && ++count == InstanceNumber) {
      tags_.Remove(i);
      return;
    }
  }
}

void CIPTC::DelRepeatTag(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber) {
  // Walking backwards keeps the positions of the items not yet visited unchanged by each Remove.
  for (int i = tags_.Count(); i >= 1; --i)
    if (sameTag(tags_.Item(i), TagMarker, RecordNumber, DataSetNumber)) tags_.Remove(i);
}

void CIPTC::readDatasets(const meta::ByteView& v) {
  qint64 off = 0;
  while (off < v.size) {
    auto tag = std::make_unique<CIPTCTag>();
    if (!tag->ReadTag(v, off)) {
      // Zero bytes that pad the record to whole words are not a dataset.
      bool padding = true;
      for (qint64 i = off; i < v.size; ++i) padding = padding && v.u8(i) == 0;
      // Non-zero bytes left over mean a dataset that did not fit. Reading stops there and the
      // datasets already taken stay.
      if (!padding) damaged_ = true;
      return;
    }
    tags_.Add(std::move(tag));
  }
}

bool CIPTC::ReadIPTCJPEG(const QString& Fichier, const CMarker& MarkerIPTC) {
  // lpData is the 1-based position of the FF byte and Length includes the 2 marker bytes, so the
  // whole segment is read from its FF.
  const QByteArray s = meta::files::readAt(Fichier, qint64(MarkerIPTC.lpData()) - 1, MarkerIPTC.Length());
  // A short read still parses the bytes that did arrive.
  if (s.size() < MarkerIPTC.Length()) damaged_ = true;
  return readSegment(s);
}

bool CIPTC::readSegment(const QByteArray& s) {
  meta::ReadBudget budget(s.size());
  return readSegment(meta::ByteView(s, &budget));
}

bool CIPTC::readSegment(const meta::ByteView& v) {
  if (!v.has(0, 4) || v.u8(0) != 0xFF || v.u8(1) != 0xED) return false;
  qint64 pos = 4;
  QByteArray name;
  // With no "8BIM" right after the length field, the bytes from offset 4 up to the first NUL are
  // the segment's name, and the resources start after that NUL.
  if (!(v.has(4, 4) && std::memcmp(v.data + 4, "8BIM", 4) == 0)) {
    const void* nul = v.size > 5 ? std::memchr(v.data + 5, 0, size_t(v.size - 5)) : nullptr;
    if (!nul) return false;
    name = v.bytes(4, static_cast<const uchar*>(nul) - v.data - 4);
    pos = static_cast<const uchar*>(nul) - v.data + 1;
  }
  // Only Photoshop's segments hold image resources; any other APP13 is copied unread.
  if (!name.isEmpty() && name != "Photoshop 3.0") return false;
  // The first segment's name is kept for the rewritten segment.
  if (name_.isEmpty()) name_ = name;

  while (pos < v.size) {
    if (!v.has(pos, 12)) break;
    const qint64 start = pos;
    const quint16 id = v.u16(pos + 4, meta::kMotorola);
    const qint64 k = v.u8(pos + 6);
    // The resource name is a length byte plus k bytes, padded to an even total. For k = 0: p = pos
    // + 8, the size is at pos + 8 and the data at pos + 12, which is why 12 bytes are required.
    qint64 p = pos + 6 + 1 + k + ((1 + k) & 1);
    if (!v.has(p, 4)) break;
    const qint64 size = v.u32(p, meta::kMotorola);
    p += 4;
    if (!v.has(p, size)) break;
    const qint64 end = p + size + (size & 1);
    // Several 0x0404 resources all add to the same dataset list. iptcIndex_ records how many other
    // resources came before the first one.
    if (id == 0x0404) {
      if (!sawIptc_) {
        sawIptc_ = true;
        iptcIndex_ = int(resources_.size());
      }
      readDatasets(v.sub(p, size));
      length_ += qint32(size & 0xFFFF);
    } else if (id != 0x0425) {
      // 0x0425 is the digest of the IPTC record: it would be stale once the record changes.
      const qint64 n = std::min(end, v.size) - start;
      if (!v.take(meta::ReadBudget::kRecordCost + n)) {
        damaged_ = true;
        break;
      }
      resources_.push_back(v.bytes(start, n));
    }
    // A pos past the view's end ends the loop, and the padding check below then checks nothing.
    pos = end;
  }
  // What is left must be padding.
  for (qint64 i = pos; i < v.size; ++i)
    if (v.u8(i) != 0) {
      damaged_ = true;
      break;
    }
  return true;
}

QByteArray CIPTC::datasetBytes() const {
  QByteArray out;
  for (const CIPTCTag& t : tags_) {
    // The dataset length field is 16 bits, so larger data cannot be encoded.
    if (t.DataSize() > 0xFFFF) throw meta::cannotEncode(QStringLiteral("IPTC dataset of %1 bytes").arg(t.DataSize()));
    out.append(char(t.TagMarker())).append(char(t.RecordNumber())).append(char(t.DataSetNumber()));
    out.append(char(t.DataSize() >> 8)).append(char(t.DataSize() & 0xFF));
    out.append(t.GetData());
  }
  return out;
}

qint32 CIPTC::AdjustIPTCLengths() {
  // A record built from scratch gets the Photoshop name.
  if (name_.isEmpty()) name_ = "Photoshop 3.0";
  if (!tags_.isEmpty()) {
    qint64 n = 0;
    for (const CIPTCTag& t : tags_) n += 5 + t.DataSize();
    // With no datasets, length_ keeps the length that was read.
    length_ = qint32(std::min<qint64>(n, 0x7FFFFFFF));
  }
  qint64 total = 0;
  // This counts the 2 length bytes, the name and its NUL, a 12-byte resource header ("8BIM", id,
  // empty name, size), the data and its pad. Example: the 13-byte name with one 10-byte dataset
  // gives length_ 15 and 2+13+1+12+15+1 = 44.
  if (!tags_.isEmpty()) total += 2 + name_.size() + 1 + 12 + length_ + (length_ & 1);
  for (const QByteArray& r : resources_) total += r.size();
  if (total == 0) return 0;
  // With only other resources, the length bytes, name and NUL are not yet counted, so they are
  // added here.
  if (tags_.isEmpty()) total += 2 + name_.size() + 1;
  return qint32(std::min<qint64>(total, 0x7FFFFFFF));
}

QByteArray CIPTC::segmentBytes() {
  const qint32 L = AdjustIPTCLengths();
  if (L == 0) return {};
  // L excludes the 2 marker bytes, so the segment is L + 2 bytes.
  if (L > 0xFFFF) throw meta::cannotEncode(QStringLiteral("APP13 segment of %1 bytes").arg(L + 2));
  QByteArray iptc;
  if (!tags_.isEmpty()) {
    const QByteArray data = datasetBytes();
    // The resource is "8BIM", id 0x0404, a zero-length name padded to two bytes, then the 32-bit
    // size.
    iptc = QByteArray("8BIM\x04\x04\0\0", 8) + mt32(data.size()) + data;
    if (data.size() & 1) iptc.append('\0');
  }
  QByteArray seg("\xFF\xED", 2);
  seg.append(char(L >> 8)).append(char(L & 0xFF));
  seg.append(name_).append('\0');
  // The loop runs one step past the last resource so the IPTC resource can go at the end. A record
  // with no 0x0404 read has iptcIndex_ 0 and goes first.
  for (size_t i = 0; i <= resources_.size(); ++i) {
    if (int(i) == std::min<int>(iptcIndex_, int(resources_.size()))) seg.append(iptc);
    if (i < resources_.size()) seg.append(resources_[i]);
  }
  return seg;
}

void CIPTC::WriteIPTCDataJPEG(const QString& TempFile) {
  const QByteArray seg = segmentBytes();
  if (!seg.isEmpty()) meta::files::append(TempFile, seg);
}

void CIPTC::ReadIPTCTIFF(const CExifDirEnt& IPTCNAA, meta::ReadBudget* budget) {
  // The writer fills the first entry read.
  if (!sawEntry_) {
    sawEntry_ = true;
    // An entry whose format has no component size marks the record as not writable back.
    entryUnwritable_ = CExifDirEnt::GetDataSize(IPTCNAA.DataFormat()) == 0;
  }
  length_ = IPTCNAA.getDataLength();
  if (length_ == 0) return;
  const QByteArray bytes = IPTCNAA.GetData();
  readDatasets(meta::ByteView(bytes, budget));
}

bool CIPTC::WriteIPTCTIFF(CExifDirEnt& IPTCNAA) {
  // Called only to refresh length_; its segment length is not needed here.
  AdjustIPTCLengths();
  if (tags_.isEmpty()) return false;
  // Without a component size the entry would be written with no value at all.
  const qint32 s = CExifDirEnt::GetDataSize(IPTCNAA.DataFormat());
  if (s == 0) throw unwritableEntry();
  QByteArray data = datasetBytes();
  // Whole components of the entry's format (a LONG entry takes 4-byte units).
  while (data.size() % s) data.append('\0');
  IPTCNAA.setDataBytes(data);
  IPTCNAA.setNumberOfComponent(CExifDirEnt::CalcNumberOfComponent(IPTCNAA.DataFormat(), data));
  return true;
}
