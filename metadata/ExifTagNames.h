#pragma once
// English names of EXIF and TIFF tags and the texts of their values.
#include <QString>
#include <cstdint>
#include <span>

#include "metadata/ExifValue.h"

namespace tagtext {

// How the value text of a tag is made.
enum class ExifValueRule : std::uint8_t {
  Formatted,               // the display text of the value
  Enumerated,              // the first component picks a text
  YCbCrSubSampling,        // bytes 0 and 2 pick a text
  NameOnly,                // no value text
  Iso,                     // "ISO" then the display text
  PixelFormat,             // byte 0 picks a text
  SecurityClassification,  // the one-letter text picks a word
};

struct ExifTagRow {
  int tag;
  const char* name;
  ExifValueRule rule;
  std::span<const NumberText> values;  // Enumerated only
};

struct SubSamplingText {
  int horizontal;
  int vertical;
  const char* text;
};

struct LetterText {
  const char* letter;
  const char* text;
};

// The tag table, sorted by tag number.
std::span<const ExifTagRow> exifTagTable();
std::span<const NumberText> pixelFormatTable();
std::span<const SubSamplingText> subSamplingTable();
std::span<const LetterText> securityClassificationTable();
// Sentences for the Orientation values 1 to 8.
std::span<const NumberText> orientationSentenceTable();

// The row of a tag, or null.
const ExifTagRow* findExifTag(int tag);

// The tag's name (empty for a tag outside the table). Where its rule gives a text, it is
// written into valueText; otherwise valueText keeps what the caller passed.
QString exifTagName(const EntryValue& v, QString& valueText);
// Which sides of the picture the first row and column show, by byte 0 of the value.
QString orientationSentence(std::span<const std::uint8_t> bytes);

}  // namespace tagtext
