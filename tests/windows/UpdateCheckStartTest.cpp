// The main window starts the update checker at start-up when MajAuto is "1", and its
// close ends the checker through OV_Kill.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "core/JobState.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "tests/windows/WindowTestSupport.h"

namespace {

// A stand-in program of the program folder that notes its folder and arguments.
void standIn(const QString& program, const QString& marker) {
  testenv::writeFile(testenv::path(program),
                     ("#!/bin/sh\necho \"$PWD|$*\" >> '" + marker + "'\n").toUtf8());
  QFile::setPermissions(testenv::path(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray waitForLine(const QString& marker, int waitMs) {
  QElapsedTimer t;
  t.start();
  do {
    const QByteArray bytes = testenv::readFile(marker);
    if (bytes.endsWith('\n')) return bytes.trimmed();
    QThread::msleep(10);
  } while (t.elapsed() < waitMs);
  return {};
}

}  // namespace

class UpdateCheckStartTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    checkerMarker_ = testenv::home() + "/checker-started";
    killMarker_ = testenv::home() + "/kill-started";
    standIn("OV_CheckUpdate", checkerMarker_);
    standIn("OV_Kill", killMarker_);
  }
  QString checkerMarker_;
  QString killMarker_;
};

TEST_F(UpdateCheckStartTest, MajAutoStartsTheCheckerAndTheCloseEndsIt) {
  ASSERT_TRUE(job.MajAuto == "1");  // the default
  frmFichierPhoto::instance()->Show();
  // Started without arguments (the checker does not depend on the current folder).
  EXPECT_TRUE(waitForLine(checkerMarker_, 60000).endsWith("|"));
  EXPECT_TRUE(testenv::readFile(killMarker_).isEmpty());
  unloadAll();
  EXPECT_TRUE(waitForLine(killMarker_, 60000).endsWith("|/P1=OV_CheckUpdate"));
  EXPECT_EQ(testenv::readFile(checkerMarker_).count('\n'), 1);
}

TEST_F(UpdateCheckStartTest, WithoutMajAutoNothingIsCheckedButTheCloseStillEndsTheChecker) {
  job.MajAuto = "0";
  frmFichierPhoto::instance()->Show();
  unloadAll();
  EXPECT_TRUE(waitForLine(killMarker_, 60000).endsWith("|/P1=OV_CheckUpdate"));
  EXPECT_TRUE(testenv::readFile(checkerMarker_).isEmpty());
}

TEST_F(UpdateCheckStartTest, WithoutTheCheckerNothingIsStartedOrEnded) {
  QFile::remove(testenv::path("OV_CheckUpdate"));
  frmFichierPhoto::instance()->Show();
  unloadAll();
  QThread::msleep(200);
  EXPECT_TRUE(testenv::readFile(killMarker_).isEmpty());
  EXPECT_TRUE(ui().calls().size() == 1);  // only the question to quit
}
