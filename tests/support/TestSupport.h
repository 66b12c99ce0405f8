#pragma once
// What every test needs: a private program folder and home, the scripted Ui, a pinned
// locale, and small helpers to make and read files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "platform/Ui.h"
#include "tests/support/DiskConditions.h"

namespace testenv {

// The program folder of this test (OSTRAVEL_HOME), emptied by Fresh.
QString programFolder();
QString home();
QString path(const QString& name);  // inside the program folder
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
bool exists(const QString& path);
// The scripted Ui installed for this test.
ui::ScriptedService& ui();
// What a program started by the test left at `path`, once it is there: waits for it as
// long as a busy machine may need (a minute). The program writes it whole, through a
// rename, so that it is never read half written.
QByteArray waitForFile(const QString& path);
// The CPU time this thread has spent, in milliseconds: what a runaway loop spends, and what
// a busy machine, unlike the clock's time, does not stretch.
qint64 threadCpuMs();
// True when an outside program is on the PATH; tests that need one skip without it.
bool hasTool(const QString& name);
// Converts a document with LibreOffice (soffice --headless --convert-to `format`, e.g.
// "txt:Text (encoded):UTF8" or "html") and returns the bytes of the result; empty when the
// conversion failed. The profile lives in this test's home.
QByteArray convertWithLibreOffice(const QString& document, const QString& format, const QString& extension);

// While it lives, a write that would make a file larger than `bytes` fails as on a full
// disk (the size limit of `ulimit -f`, with SIGXFSZ ignored so the write just fails).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// While it lives, the C library writes and reads numbers as in `locale`, whatever locale
// the suite runs in: "fr_FR.UTF-8" for a French user's decimal comma, "C" for the point of
// the decoding helper and the files. installed() is false when the locale is missing.
class CLibraryNumbers {
 public:
  explicit CLibraryNumbers(const char* locale);
  ~CLibraryNumbers();
  bool installed() const { return installed_; }
  CLibraryNumbers(const CLibraryNumbers&) = delete;
  CLibraryNumbers& operator=(const CLibraryNumbers&) = delete;

 private:
  std::string before_;
  bool installed_ = false;
};

}  // namespace testenv

// Base fixture: a fresh program folder and home, a fresh scripted Ui, locale C.
class Fresh : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ui::ScriptedService& ui() { return testenv::ui(); }
  QString path(const QString& name) { return testenv::path(name); }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

#define OV_SKIP_WITHOUT(tool)                                                   \
  do {                                                                          \
    if (!testenv::hasTool(tool)) GTEST_SKIP() << tool << " is not installed";   \
  } while (0)
