#include "platform/Acquisition.h"

#include <FreeImage.h>
#include <sane/sane.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ScanClient.h"
#include "platform/ScanImage.h"
#include "platform/Ui.h"

namespace acquisition {
namespace {

std::atomic<bool> g_busy{false};
QString& selected() {
  static QString s;
  return s;
}
SourceChooser& chooser() {
  static SourceChooser c;
  return c;
}
ProgressHandler& progress() {
  static ProgressHandler h;
  return h;
}

class BusyGuard {
 public:
  BusyGuard() { owned_ = !g_busy.exchange(true); }
  ~BusyGuard() {
    if (owned_) g_busy = false;
  }
  bool owned() const { return owned_; }

 private:
  bool owned_ = false;
};

// Runs `work` on a thread of its own; the caller's thread keeps its events flowing and
// feeds the progress handler until the work ends. A cancel from the handler sets the flag
// given to the work and makes the descriptor given to it readable. True when the user
// cancelled before the work ended: whatever it made is not wanted.
bool runAside(QObject* owner, const QString& text, const std::atomic<int>& percent,
              const std::function<void(int cancelFd, const std::atomic<bool>& cancelled)>& work) {
  const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  std::thread worker([&] {
    work(cancelFd, cancelled);
    done = true;
    // The caller's thread may be waiting for its next event: it goes on at once.
    if (QAbstractEventDispatcher* events = QCoreApplication::eventDispatcher()) events->wakeUp();
  });
  const ProgressHandler handler = progress();
  QPointer<QObject> guardedOwner(owner);
  if (handler.begin) handler.begin(guardedOwner.data(), text);
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) {
    // Events are handled here rather than in a nested event loop, which would return at
    // once once the application has been asked to quit.
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!done && handler.update && !cancelled && !handler.update(percent.load())) {
        cancelled = true;
        if (cancelFd >= 0) ::eventfd_write(cancelFd, 1);
      }
    });
    timer.start();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  } else {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  if (cancelFd >= 0) ::close(cancelFd);
  if (handler.end) handler.end();
  return cancelled;
}

int formatFor(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == u"bmp") return imageformat::BMP;
  if (ext == u"png") return imageformat::PNG;
  if (ext == u"tif" || ext == u"tiff") return imageformat::TIFF;
  return imageformat::JPEG;
}

}  // namespace

QString Device::label() const {
  QString details = (vendor + u' ' + model + u' ' + type).simplified();
  return details.isEmpty() ? name : name + QStringLiteral("  (") + details + u')';
}

std::vector<Device> devices(QString* error, int* result) {
  std::vector<Device> out;
  BusyGuard guard;
  if (!guard.owned()) {
    if (error) *error = QStringLiteral("another acquisition is running");
    if (result) *result = kBusy;
    return out;
  }
  std::atomic<int> percent{-1};
  scanhelper::Outcome listing;
  const bool cancelled = runAside(nullptr, QStringLiteral("Recherche des sources d'acquisition ..."), percent,
                                  [&](int cancelFd, const std::atomic<bool>&) {
                                    listing = scanhelper::listDevices(cancelFd);
                                  });
  // A listing the user gave up on is not offered, even when it came in.
  if (cancelled && listing.result == kOk) listing.result = kCancelled;
  if (error) *error = listing.error;
  if (result) *result = listing.result;
  if (listing.result == kOk) out = std::move(listing.devices);
  return out;
}

QString selectedSource() { return selected(); }
void setSelectedSource(const QString& name) { selected() = name; }

void setSourceChooser(SourceChooser c) { chooser() = std::move(c); }
void setProgressHandler(ProgressHandler handler) { progress() = std::move(handler); }
bool busy() { return g_busy; }

std::optional<int> defaultChooser(QObject*, const std::vector<Device>& list, int current) {
  QString text = QStringLiteral("Choisissez la source d'acquisition :\r\n");
  QStringList buttons;
  for (const Device& d : list) {
    text += QStringLiteral("\r\n") + d.label();
    buttons << d.name;
  }
  buttons << QStringLiteral("Annuler");
  const int chosen = ui::ask(text, buttons, current >= 0 ? current : 0,
                             QStringLiteral("Sélectionner la source"), ui::Icon::Question);
  if (chosen < 0 || chosen >= int(list.size())) return std::nullopt;
  return chosen;
}

int acquireImage(QObject* owner, const QString& deviceName, ImageHandle& image, QString* error) {
  BusyGuard guard;
  if (!guard.owned()) return kBusy;
  const QString name = deviceName.isEmpty() ? selected() : deviceName;
  std::atomic<int> percent{-1};
  scanhelper::Outcome scan;
  FIBITMAP* dib = nullptr;
  QString buildError;
  // The picture is made aside too, while the progress box stays: a large scan takes a
  // while to turn into a bitmap, and a cancel meanwhile stops it there.
  const bool cancelled = runAside(
      owner, QStringLiteral("Acquisition en cours ..."), percent, [&](int cancelFd, const std::atomic<bool>& cancel) {
        scan = scanhelper::scan(name, percent, cancelFd);
        if (scan.result == kOk) dib = scanimage::make(scan.frames, buildError, [&] { return cancel.load(); });
        scan.frames.clear();
      });
  // Cancelled once the helper had answered, or while the picture was made: the box still
  // offered the cancel, and the user took it.
  if (cancelled && scan.result == kOk) {
    if (dib) FreeImage_Unload(dib);
    dib = nullptr;
    scan.result = kCancelled;
  }
  if (scan.result != kOk) {
    if (error) *error = scan.error;
    return scan.result;
  }
  if (!dib) {
    if (error) *error = scanhelper::scanError(scan, name, buildError);
    return kFailed;
  }
  IO_DestroyImage(image);
  image = dib;
  return kOk;
}

QString versionText() {
  static QString cached;
  if (cached.isEmpty()) {
    const scanhelper::Outcome v = scanhelper::version();
    if (v.result == kOk)
      cached = QStringLiteral("%1.%2.%3")
                   .arg(SANE_VERSION_MAJOR(v.saneVersion))
                   .arg(SANE_VERSION_MINOR(v.saneVersion))
                   .arg(SANE_VERSION_BUILD(v.saneVersion));
  }
  return cached;
}

}  // namespace acquisition

using namespace acquisition;

int TWAIN_SelectImageSource(QObject* window) {
  if (busy()) return kBusy;
  QString error;
  int listed = kOk;
  const std::vector<Device> list = devices(&error, &listed);
  if (listed == kCancelled) return kCancelled;
  if (list.empty()) {
    // Why there is none, when the listing itself failed, as a failed scan says it.
    if (listed != kOk) ui::MsgBox(QStringLiteral("Error - ") + error);
    ui::MsgBox(QStringLiteral("Aucune source d'acquisition n'a été trouvée."), ui::vbExclamation,
               QStringLiteral("Sélectionner la source"));
    return listed == kOk ? kNoDevice : kFailed;
  }
  int current = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == selectedSource()) current = int(i);
  const SourceChooser c = chooser();
  const std::optional<int> chosen = c ? c(window, list, current) : defaultChooser(window, list, current);
  if (!chosen || *chosen < 0 || *chosen >= int(list.size())) return kCancelled;
  setSelectedSource(list[size_t(*chosen)].name);
  return kOk;
}

int TWAIN_AcquireToImage(QObject* window, int pixelTypes, ImageHandle& image) {
  (void)pixelTypes;  // the device's own mode decides
  QString error;
  const int r = acquireImage(window, QString(), image, &error);
  if (r == kFailed) ui::MsgBox(QStringLiteral("Error - ") + error);
  return r;
}

int TWAIN_AcquireToFilename(QObject* window, const QString& fileName) {
  ImageHandle image = nullptr;
  const int r = TWAIN_AcquireToImage(window, 0, image);
  if (r != kOk) return r;
  QString path = fileName;
  if (path.isEmpty()) {
    ui::FileRequest req;
    req.title = QStringLiteral("Enregistrer l'image acquise");
    req.filter = QStringLiteral(
        "Jpeg (*.jpg *.jpeg);;Bitmap (*.bmp);;Portable Network Graphics (*.png);;Tiff (*.tif *.tiff)");
    req.initialFolder = QDir::currentPath();
    req.proposedName = QStringLiteral("acquisition.jpg");
    req.defaultExtension = QStringLiteral("jpg");
    const std::optional<QString> chosen = ui::service().save(req);
    if (!chosen || chosen->isEmpty()) {
      IO_DestroyImage(image);
      return kCancelled;
    }
    path = *chosen;
  }
  const int format = formatFor(path);
  const bool saved = IO_SaveImage(image, path, format, format == imageformat::JPEG ? 100 : 0, true);
  IO_DestroyImage(image);
  if (!saved) {
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
    return kFailed;
  }
  return kOk;
}

int TWAIN_EasyVersion() {
  const QStringList parts = versionText().split(u'.');
  if (parts.size() < 2) return 0;
  return parts[0].toInt() * 100 + parts[1].toInt();
}
