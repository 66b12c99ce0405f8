// OV_CheckUpdate: the quiet update check Ostravel starts at start-up. It makes the same
// check as the updater's search (its start script, the version file, the signed
// update-information file) and shows nothing unless a newer version is offered; then it
// asks once whether to start the updater. Every failure ends silently.
//
// Exit status: 0 checked (nothing newer, or the question answered), 1 the check could not
// be made, 2 not checked because another check or the updater runs, 3 the updater could
// not be started, 143 ended by a signal (OV_Kill at Ostravel's close).
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>

#include "updater/Boxes.h"
#include "updater/SingleInstance.h"
#include "updater/UpdateCheck.h"

namespace {

constexpr int kChecked = 0;
constexpr int kCheckFailed = 1;
constexpr int kNotNow = 2;
constexpr int kNotStarted = 3;
constexpr int kStopped = 128 + SIGTERM;

const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int) { stopRequested = 1; }

void catchStopSignals(bool on) {
  struct sigaction action {};
  action.sa_handler = on ? onStopSignal : SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kStopSignals) sigaction(s, &action, nullptr);
}

// The download shows nothing. Asked to end meanwhile, the check removes its work folder
// first, so nothing of it stays behind.
class QuietProgress : public ovu::DownloadProgress {
 public:
  explicit QuietProgress(QTemporaryDir& work) : work_(work) {}
  void setMaximum(int) override {}
  void setValue(int) override {}
  void processEvents() override {
    if (!stopRequested) return;
    work_.remove();
    std::_Exit(kStopped);
  }

 private:
  QTemporaryDir& work_;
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
  catchStopSignals(true);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  // Two starts never make two checks.
  ovu::SingleInstance instance(QCoreApplication::applicationFilePath(),
                               QStringLiteral("OV_CheckUpdate"));
  if (!instance.acquired()) return kNotNow;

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
    QuietProgress progress(work);
    result = ovu::checkForNewerVersion(appPath, appPath + QStringLiteral("/Ov_Update.cfg"),
                                       work.path(), progress);
  }
  catchStopSignals(false);
  if (stopRequested) return kStopped;

  if (result.outcome == ovu::CheckOutcome::UpToDate) return kChecked;
  if (result.outcome != ovu::CheckOutcome::NewerVersion) return kCheckFailed;
  if (ovu::SingleInstance::heldByAnother(updaterLock)) return kNotNow;
  if (!askToStartUpdater(result.version)) return kChecked;

  // Started as Ostravel starts it: no shell, no arguments, from the program folder.
  QProcess process;
  process.setProgram(updater);
  process.setWorkingDirectory(appPath);
  return process.startDetached() ? kChecked : kNotStarted;
}
