#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace ovu {

// Held while this copy of a program runs: a lock file named from the program's name and
// its executable's path.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& executablePath,
                          const QString& program = QStringLiteral("Ov_Update"));
  bool acquired() const { return acquired_; }
  // Gives the lock up before the program ends.
  void release();
  static QString lockPath(const QString& executablePath,
                          const QString& program = QStringLiteral("Ov_Update"));
  // True while a running copy of `program` at `executablePath` holds its lock. The lock
  // is not kept: it is only tried.
  static bool heldByAnother(const QString& executablePath,
                            const QString& program = QStringLiteral("Ov_Update"));

 private:
  std::unique_ptr<QLockFile> lock_;
  bool acquired_ = false;
};

}  // namespace ovu
