#pragma once
// IPTC-IIM datasets: from the Photoshop image resource 0x0404 of a JPEG APP13 segment, or
// from the value of the TIFF tag 33723; written back in the same two forms.
#include <QByteArray>
#include <QString>
#include <vector>

#include "metadata/CExifDirEnt.h"
#include "metadata/CMarker.h"
#include "metadata/MetaBytes.h"

class CIPTCTag {
 public:
  quint8 TagMarker() const { return marker_; }
  void setTagMarker(quint8 v) { marker_ = v; }
  quint8 RecordNumber() const { return record_; }
  void setRecordNumber(quint8 v) { record_ = v; }
  quint8 DataSetNumber() const { return dataset_; }
  void setDataSetNumber(quint8 v) { dataset_ = v; }
  // One data byte; an index outside the data is error 9.
  quint8 Data(qint32 lIndex) const;
  void setData(qint32 lIndex, quint8 vData);
  QByteArray GetData() const { return data_; }
  uchar* dataPtr(qint32 lOffset);
  void RedimData(qint32 lSize) {
    if (lSize > 0) data_ = QByteArray(lSize, '\0');
  }
  qint32 DataSize() const { return qint32(data_.size()); }
  void ModifyTagBinary(const QByteArray& Data) { data_ = Data; }
  // The text in Windows-1252.
  void ModifyTagString(const QString& strData);
  // Reads one dataset at Offset of the view and moves Offset past it. False when the
  // dataset does not lie inside the view or past the view's budget (Offset then stays).
  bool ReadTag(const meta::ByteView& lpData, qint64& Offset);
  static void CopyMemory(void* d, const void* s, qint64 n, qint32 typ) { meta::CopyMemory(d, s, n, typ); }

  // The dataset's name (into TitleEnglish) and value text (CIPTCTagText.cpp). A dataset
  // outside the name table leaves TitleEnglish alone and gives the empty text.
  QString GetDataFormatted(QString& TitleEnglish) const;

 private:
  quint8 marker_ = 0, record_ = 0, dataset_ = 0;
  QByteArray data_;
};

class CIPTC {
 public:
  // The APP13 identifier ("Photoshop 3.0"), decoded for display.
  QString Name() const;
  meta::OrderedList<CIPTCTag>& Tags() { return tags_; }
  const meta::OrderedList<CIPTCTag>& Tags() const { return tags_; }
  qint32 IPTCLength() const { return length_; }

  // Replaces the data of the InstanceNumber-th dataset with these numbers, or inserts a
  // new one (always with bForceAdd) after the first dataset whose three numbers are each
  // at least the new one's, or at the end. A record that cannot be written back (read from
  // a TIFF entry whose format has no component size) refuses it with error 5.
  void AddModifyTagBinary(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber,
                          const QByteArray& Data, qint32 InstanceNumber, bool bForceAdd);
  // The same with a text (Windows-1252); an empty text deletes that occurrence.
  void AddModifyTagString(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber,
                          const QString& strData, qint32 InstanceNumber, bool bForceAdd);
  void DelTagString(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber, qint32 InstanceNumber);
  void DelRepeatTag(quint8 TagMarker, quint8 RecordNumber, quint8 DataSetNumber);

  // Reads an APP13 segment. A Photoshop segment is taken in whole (its datasets and every
  // other resource) and true is returned: the writer then replaces it. Any other APP13
  // gives false and is copied as it stands.
  bool ReadIPTCJPEG(const QString& Fichier, const CMarker& MarkerIPTC);
  bool readSegment(const QByteArray& segment);
  // The same from a view of the file read: copies are charged to its budget, and what does
  // not fit leaves the record damaged.
  bool readSegment(const meta::ByteView& segment);
  // Sets IPTCLength and returns the length field of the APP13 segment to write (0: none).
  qint32 AdjustIPTCLengths();
  // Appends the APP13 segment: the IPTC resource and the other resources kept from the
  // source (the stale IPTC digest dropped). Nothing when there is nothing to keep.
  void WriteIPTCDataJPEG(const QString& TempFile);
  QByteArray segmentBytes();
  // The datasets of the IPTC-NAA entry of a TIFF file (bytes in file order), charged to
  // the read's budget when one is given.
  void ReadIPTCTIFF(const CExifDirEnt& IPTCNAA, meta::ReadBudget* budget = nullptr);
  // Makes the entry's value the datasets, padded to whole components of its format.
  // Returns false, leaving the entry alone, when there are no datasets. An entry whose
  // format has no component size cannot hold them: error 5.
  bool WriteIPTCTIFF(CExifDirEnt& IPTCNAA);
  // The TIFF entry the record was read from has a format without a component size: its
  // bytes were not read, and the record cannot be written back into it.
  bool entryUnwritable() const { return entryUnwritable_; }

  bool damaged() const { return damaged_; }

 private:
  // Reads datasets from a resource or entry value; trailing zero padding ends them.
  void readDatasets(const meta::ByteView& v);
  QByteArray datasetBytes() const;

  meta::OrderedList<CIPTCTag> tags_;
  QByteArray name_;
  qint32 length_ = 0;
  // Other Photoshop resources, whole (signature to padded data), in source order; the
  // IPTC resource goes back where the first one stood.
  std::vector<QByteArray> resources_;
  int iptcIndex_ = 0;
  bool sawIptc_ = false;
  bool damaged_ = false;
  bool sawEntry_ = false;
  bool entryUnwritable_ = false;
};
