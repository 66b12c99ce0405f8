// The program's one way of replacing a file, on the table of cases the updater's copy
// of it passes too.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/FileReplace.h"
#include "tests/support/DiskConditions.h"

namespace {

TEST(FileReplace, WritePassesEveryCase) {
  OV_SKIP_WITHOUT_SCRATCH_DISK();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  testenv::checkReplaceRoutine(folder.path(), [](const QString& target, const QByteArray& data, QString* error) {
    return filereplace::write(target, data, error);
  });
}

TEST(FileReplace, CopyPassesEveryCase) {
  OV_SKIP_WITHOUT_SCRATCH_DISK();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  testenv::checkCopyRoutine(folder.path(), [](const QString& source, const QString& target, QString* error) {
    return filereplace::copy(source, target, error);
  });
}

// A writer that gives up leaves the old file and no new one, and its reason is told.
TEST(FileReplace, AWriterThatGivesUpChangesNothing) {
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("table_mesure.dat"));
  testenv::putBytes(target, "old tables");
  QString error;
  QString tempSeen;
  EXPECT_FALSE(filereplace::replace(
      target,
      [&](QFile& out, QString* why) {
        tempSeen = out.fileName();
        out.write("half of the new tab");
        *why = QStringLiteral("the record is damaged");
        return false;
      },
      &error));
  EXPECT_EQ(error, target + QStringLiteral(": the record is damaged"));
  EXPECT_EQ(testenv::bytesOf(target), QByteArray("old tables"));
  EXPECT_FALSE(tempSeen.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tempSeen));
  EXPECT_EQ(testenv::entriesBelow(folder.path()), QStringList{QStringLiteral("/table_mesure.dat")});
}

// A source that cannot be read is named in the failure; the target stays.
TEST(FileReplace, AnUnreadableSourceIsNamed) {
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("final.jpg"));
  testenv::putBytes(target, "earlier picture");
  QString error;
  EXPECT_FALSE(filereplace::copy(folder.filePath(QStringLiteral("resultat.jpg")), target, &error));
  EXPECT_TRUE(error.startsWith(target + QStringLiteral(": cannot read "))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("resultat.jpg"))) << error.toStdString();
  EXPECT_EQ(testenv::bytesOf(target), QByteArray("earlier picture"));
  EXPECT_EQ(testenv::entriesBelow(folder.path()), QStringList{QStringLiteral("/final.jpg")});
}

}  // namespace
