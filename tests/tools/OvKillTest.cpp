/*
 * Runs the built OV_Kill program, copied into a test folder, against copies of sleep named
 * Ov_Update that were started from two different folders. The checks require that only the copy
 * beside OV_Kill ends, and that OV_Kill exits with 0 when there is nothing to end, when the name
 * holds a path into another folder, or when it gets no argument. Afterwards the other copy must
 * still be running.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "tests/support/TestSupport.h"

class OvKillTest : public Fresh {
 protected:
  // A copy of `sleep` named like the updater, in `folder`, started.
  std::unique_ptr<QProcess> startCopy(const QString& folder) {
    QDir().mkpath(folder);
    const QString exe = folder + "/Ov_Update";
    // Because sleep is copied, the running process's executable lies in `folder`; 600 seconds
    // outlasts any test.
    QFile::copy("/bin/sleep", exe);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    auto p = std::make_unique<QProcess>();
    p->start(exe, {"600"});
    EXPECT_TRUE(p->waitForStarted());
    return p;
  }
  QString killIn(const QString& folder) {
    const QString kill = folder + "/OV_Kill";
    // The built OV_Kill lies beside the test executable.
    QFile::copy(QCoreApplication::applicationDirPath() + "/OV_Kill", kill);
    QFile::setPermissions(kill, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    return kill;
  }
};

TEST_F(OvKillTest, EndsOnlyTheProgramOfItsOwnFolder) {
  const QString a = path("a"), b = path("b");
  auto mine = startCopy(a);
  auto other = startCopy(b);
  const QString kill = killIn(a);
  EXPECT_EQ(QProcess::execute(kill, {"/P1=Ov_Update"}), 0);
  EXPECT_TRUE(mine->waitForFinished(60000));
  EXPECT_EQ(other->state(), QProcess::Running);
  // Killed by hand, so no sleep outlives the test.
  other->kill();
  other->waitForFinished();
}

TEST_F(OvKillTest, ExitsZeroWithNothingToEndAndRefusesPaths) {
  const QString a = path("a");
  QDir().mkpath(a);
  const QString kill = killIn(a);
  auto other = startCopy(path("b"));
  EXPECT_EQ(QProcess::execute(kill, {"/P1=Ov_Update"}), 0);
  // A relative path that reaches the other folder's program must not end it.
  EXPECT_EQ(QProcess::execute(kill, {"/P1=../b/Ov_Update"}), 0);
  EXPECT_EQ(QProcess::execute(kill, {}), 0);
  EXPECT_EQ(other->state(), QProcess::Running);
  other->kill();
  other->waitForFinished();
}
