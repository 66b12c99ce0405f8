// The updater's own copy of the routine that replaces a file, on the same table of cases
// as the program's.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/DiskConditions.h"
#include "updater/FileReplace.h"

namespace {

TEST(UpdaterFileReplace, WritePassesEveryCase) {
  OV_SKIP_WITHOUT_SCRATCH_DISK();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  testenv::checkReplaceRoutine(folder.path(), [](const QString& target, const QByteArray& data, QString* error) {
    return ovu::filereplace::write(target, data, error);
  });
}

TEST(UpdaterFileReplace, CopyPassesEveryCase) {
  OV_SKIP_WITHOUT_SCRATCH_DISK();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  testenv::checkCopyRoutine(folder.path(), [](const QString& source, const QString& target, QString* error) {
    return ovu::filereplace::copy(source, target, error);
  });
}

}  // namespace
