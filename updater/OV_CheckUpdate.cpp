// OV_CheckUpdate: the quiet update check Ostravel starts at start-up. It makes the same
// check as the updater's search (its start script, the version file, the signed
// update-information file) and shows nothing unless a newer version is offered; then it
// asks once whether to start the updater. Every failure ends silently.
//
// Exit status: 0 checked (nothing newer, or the question answered), 1 the check could not
// be made, 2 not checked because another check or the updater runs, 3 the updater could
// not be started, 143 ended by a signal (OV_Kill at Ostravel's close).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTranslator>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

#include "updater/Boxes.h"
#include "updater/SingleInstance.h"
#include "updater/UpdateCheck.h"

namespace {

constexpr int kChecked = 0;
constexpr int kCheckFailed = 1;
constexpr int kNotNow = 2;
constexpr int kNotStarted = 3;
constexpr int kStopped = 128 + SIGTERM;

// Asked to end (OV_Kill at Ostravel's close, or the session ending), the program first
// removes what it holds, so nothing of it stays behind: at the download's next step, or
// at once from the event loop while the question is shown.
volatile std::sig_atomic_t stopRequested = 0;
int stopPipe[2] = {-1, -1};
std::function<void()> cleanUp;

extern "C" void onStopSignal(int) {
  stopRequested = 1;
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
}

void catchStopSignals() {
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

[[noreturn]] void stopNow() {
  if (cleanUp) cleanUp();
  std::_Exit(kStopped);
}

// The download shows nothing.
class QuietProgress : public ovu::DownloadProgress {
 public:
  void setMaximum(int) override {}
  void setValue(int) override {}
  void processEvents() override {
    if (stopRequested) stopNow();
  }
};

bool askToStartUpdater(const QString& version) {
  const QString text =
      QStringLiteral("Une nouvelle version d'Ostravel est disponible : la version %1.\r\n\r\n"
                     "Voulez-vous lancer la mise à jour maintenant ?")
          .arg(version);
  const int answer = ovu::boxes().show({QStringLiteral("Mise à jour d'Ostravel"), text,
                                        ovu::BoxIcon::Information,
                                        {QStringLiteral("Yes"), QStringLiteral("No")}, 1});
  return answer == 0;
}

}  // namespace

int main(int argc, char** argv) {
  catchStopSignals();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::unique_ptr<QSocketNotifier> stopNotifier;
  if (stopPipe[0] >= 0) {
    stopNotifier = std::make_unique<QSocketNotifier>(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, [] { stopNow(); });
  }

  // Two starts never make two checks.
  ovu::SingleInstance instance(QCoreApplication::applicationFilePath(),
                               QStringLiteral("OV_CheckUpdate"));
  if (!instance.acquired()) return kNotNow;
  cleanUp = [&instance] { instance.release(); };
  if (stopRequested) stopNow();

  ovu::installBoxesFromEnvironment();
  const QString appPath = ovu::updaterProgramFolder();
  const QString updater = appPath + QStringLiteral("/Ov_Update");
  const QFileInfo updaterFile(updater);
  // Without an updater to start there is nothing to offer.
  if (!updaterFile.isFile() || !updaterFile.isExecutable()) return kCheckFailed;
  // The updater may be checking or updating right now; its lock is named from the path
  // it runs from, links resolved.
  const QString updaterLock = updaterFile.canonicalFilePath();
  if (ovu::SingleInstance::heldByAnother(updaterLock)) return kNotNow;

  ovu::CheckResult result;
  {
    // Everything downloaded goes to a folder of our own, gone when the check ends.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/OV_CheckUpdate-XXXXXX"));
    if (!work.isValid()) return kCheckFailed;
    cleanUp = [&work, &instance] {
      work.remove();
      instance.release();
    };
    QuietProgress progress;
    result = ovu::checkForNewerVersion(appPath, appPath + QStringLiteral("/Ov_Update.cfg"),
                                       work.path(), progress);
    cleanUp = [&instance] { instance.release(); };
  }
  if (stopRequested) stopNow();

  if (result.outcome == ovu::CheckOutcome::UpToDate) return kChecked;
  if (result.outcome != ovu::CheckOutcome::NewerVersion) return kCheckFailed;
  if (ovu::SingleInstance::heldByAnother(updaterLock)) return kNotNow;

  // The buttons in the user's language, as Ostravel's own boxes.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  if (!askToStartUpdater(result.version)) return kChecked;

  // Started as Ostravel starts it: no shell, no arguments, from the program folder.
  QProcess process;
  process.setProgram(updater);
  process.setWorkingDirectory(appPath);
  return process.startDetached() ? kChecked : kNotStarted;
}
