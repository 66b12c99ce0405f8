#pragma once
// What the image-file facade needs of a format object: read a file, and write a new one
// from the file read.
#include <QString>

namespace meta {
class SourceFile;
}

class MetadataFormat {
 public:
  virtual ~MetadataFormat() = default;
  // Reads the metadata from the file opened by the facade (the only open of the read).
  virtual void read(meta::SourceFile& file) = 0;
  // False for a format without a writer (BMP).
  virtual bool hasWriter() const { return true; }
  // Writes a complete new file at path (an empty file other than the one read). A refusal
  // or a failure is an AppError; the file at path is then incomplete.
  virtual void writeFile(const QString& path) = 0;
  // True when the file could not be read whole (its metadata, or the blocks that carry its
  // picture): such a model is not written back.
  virtual bool damaged() const { return false; }
};
