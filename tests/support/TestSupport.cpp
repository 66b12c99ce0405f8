/*
 * Implements the shared test helpers. Every path helper reads the OSTRAVEL_HOME and HOME
 * environment variables on each call, so when Fresh::SetUp points them at a new temporary folder,
 * every helper follows. The scripted Ui is reached through a non-owning pointer that
 * installFreshUi refreshes each time it installs a new ScriptedService. FileSizeLimit and
 * CLibraryNumbers save a process-wide setting in their constructors and put it back in their
 * destructors.
 */
#include "tests/support/TestSupport.h"

#include <clocale>
#include <csignal>
#include <ctime>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QStandardPaths>
#include <QThread>

#include "platform/Clock.h"
#include "platform/Numbers.h"

namespace testenv {
namespace {
// Set by installFreshUi, which main calls before any test runs; the installed service is owned by
// ui::install.
ui::ScriptedService* gUi = nullptr;
}

QString programFolder() { return qEnvironmentVariable("OSTRAVEL_HOME"); }
QString home() { return qEnvironmentVariable("HOME"); }
// With OSTRAVEL_HOME set to /t/prog, path("a") gives /t/prog/a.
QString path(const QString& name) { return programFolder() + u'/' + name; }

void writeFile(const QString& p, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(p).absolutePath());
  QFile f(p);
  // The failure is recorded and the function goes on; the write on the unopened file then stores
  // nothing.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << p.toStdString();
  f.write(bytes);
}

QByteArray readFile(const QString& p) {
  QFile f(p);
  // A missing or unreadable file gives an empty array, just as an empty file does.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool exists(const QString& p) { return QFileInfo::exists(p); }

QByteArray waitForFile(const QString& p) {
  // Polls every 10 ms for up to 60000 ms; after a timeout, readFile gives an empty array when the
  // file never appeared.
  QDeadlineTimer deadline(60000);
  while (!QFileInfo::exists(p) && !deadline.hasExpired()) QThread::msleep(10);
  return readFile(p);
}

ui::ScriptedService& ui() { return *gUi; }

qint64 threadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // For example, 2 s and 345678901 ns give 2000 + 345 = 2345 ms.
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool hasTool(const QString& name) {
  if (name.startsWith(u'/')) return QFileInfo(name).isExecutable();
  return !QStandardPaths::findExecutable(name).isEmpty();
}

CLibraryNumbers::CLibraryNumbers(const char* locale) {
  // The result is copied because the next setlocale call may overwrite the string it points to.
  if (const char* now = std::setlocale(LC_NUMERIC, nullptr)) before_ = now;
  installed_ = std::setlocale(LC_NUMERIC, locale) != nullptr;
}

// Falls back to "C" when the query in the constructor returned nothing.
CLibraryNumbers::~CLibraryNumbers() { std::setlocale(LC_NUMERIC, before_.empty() ? "C" : before_.c_str()); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // Ignoring SIGXFSZ makes an oversized write return an error instead of the signal's default
  // action, which ends the process.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit limit = old_;
  // Only the soft limit changes; the hard limit stays, so the destructor may raise it back.
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "cannot set the file size limit";
}

FileSizeLimit::~FileSizeLimit() {
  // The limit is restored while SIGXFSZ is still ignored, and the handler afterwards.
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

QByteArray convertWithLibreOffice(const QString& document, const QString& format, const QString& extension) {
  const QString out = home() + QStringLiteral("/lo-out");
  QDir().mkpath(out);
  QProcess p;
  p.start(QStringLiteral("soffice"),
          {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(home() + QStringLiteral("/lo-profile")).toString(),
           QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), out,
           document});
  // After two minutes the process is killed and reaped, so it never outlives the call.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  // The output is named after all but the last suffix: a.report.odt converted with extension "txt"
  // is read as lo-out/a.report.txt.
  return readFile(out + u'/' + QFileInfo(document).completeBaseName() + u'.' + extension);
}

void installFreshUi() {
  auto s = std::make_unique<ui::ScriptedService>();
  // The raw pointer is taken before the move, which leaves s empty.
  gUi = s.get();
  ui::install(std::move(s));
}

}  // namespace testenv

void Fresh::SetUp() {
  folder_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(folder_->isValid());
  const QString prog = folder_->path() + "/prog";
  const QString home = folder_->path() + "/home";
  QDir().mkpath(prog);
  QDir().mkpath(home);
  qputenv("OSTRAVEL_HOME", prog.toUtf8());
  qputenv("HOME", home.toUtf8());
  num::setLocale(QLocale::c());
  // Resets the shared number locale and the clock seam, so nothing a previous test set carries
  // over.
  clockseam::setFixed({});
  testenv::installFreshUi();
}

void Fresh::TearDown() {
  // The Ui is replaced before the folder is removed, so answers scripted by this test never reach
  // the next one.
  testenv::installFreshUi();
  folder_.reset();
}
