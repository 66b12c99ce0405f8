#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace ovu {

// Held while this copy of the program runs: a lock file named from the executable's path.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& executablePath);
  bool acquired() const { return acquired_; }
  static QString lockPath(const QString& executablePath);

 private:
  std::unique_ptr<QLockFile> lock_;
  bool acquired_ = false;
};

}  // namespace ovu
