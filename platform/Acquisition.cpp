#include "platform/Acquisition.h"

#include <FreeImage.h>
#include <sane/sane.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Ui.h"

namespace acquisition {
namespace {

// One SANE session at a time in the whole process.
std::mutex& sessionMutex() {
  static std::mutex m;
  return m;
}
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

// Scans larger than this are refused rather than risking the machine's memory.
constexpr qint64 kMaxFrameBytes = qint64(1) << 31;
constexpr int kMaxSide = 65535;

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

QString statusText(SANE_Status s) { return QString::fromLocal8Bit(sane_strstatus(s)); }

// A SANE session on the calling thread: init on construction, exit on destruction.
class Session {
 public:
  Session() : lock_(sessionMutex()) {
    SANE_Int code = 0;
    status_ = sane_init(&code, nullptr);
    version_ = code;
  }
  ~Session() {
    if (status_ == SANE_STATUS_GOOD) sane_exit();
  }
  bool ok() const { return status_ == SANE_STATUS_GOOD; }
  SANE_Status status() const { return status_; }
  SANE_Int version() const { return version_; }

 private:
  std::lock_guard<std::mutex> lock_;
  SANE_Status status_;
  SANE_Int version_ = 0;
};

std::vector<Device> listDevices(QString* error) {
  std::vector<Device> out;
  Session session;
  if (!session.ok()) {
    if (error) *error = QStringLiteral("SANE cannot start: ") + statusText(session.status());
    return out;
  }
  const SANE_Device** list = nullptr;
  const SANE_Status s = sane_get_devices(&list, SANE_FALSE);
  if (s != SANE_STATUS_GOOD) {
    if (error) *error = QStringLiteral("SANE cannot list the devices: ") + statusText(s);
    return out;
  }
  for (int i = 0; list && list[i]; ++i) {
    const SANE_Device* d = list[i];
    out.push_back({QString::fromLocal8Bit(d->name ? d->name : ""),
                   QString::fromLocal8Bit(d->vendor ? d->vendor : ""),
                   QString::fromLocal8Bit(d->model ? d->model : ""),
                   QString::fromLocal8Bit(d->type ? d->type : "")});
  }
  return out;
}

// Runs `work` on a thread of its own; the caller's thread keeps its events flowing and
// feeds the progress handler until the work ends.
void runAside(QObject* owner, const QString& text, const std::atomic<int>& percent,
              std::atomic<bool>& cancel, const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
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
      if (!done && handler.update && !cancel && !handler.update(percent.load())) cancel = true;
    });
    timer.start();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  } else {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  if (handler.end) handler.end();
}

struct Frame {
  SANE_Parameters p{};
  std::vector<uint8_t> data;
};

// The scan's outcome, filled on the worker thread.
struct Scan {
  int result = kFailed;
  QString error;
  std::vector<Frame> frames;
};

bool validParameters(const SANE_Parameters& p, QString& error) {
  const bool knownFormat = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ||
                           p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN ||
                           p.format == SANE_FRAME_BLUE;
  if (!knownFormat) {
    error = QStringLiteral("the device sends a frame format this program cannot read (%1)")
                .arg(int(p.format));
    return false;
  }
  if (p.depth != 1 && p.depth != 8 && p.depth != 16) {
    error = QStringLiteral("the device sends %1-bit samples").arg(p.depth);
    return false;
  }
  const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
  const qint64 needed = (qint64(p.pixels_per_line) * channels * p.depth + 7) / 8;
  if (p.pixels_per_line <= 0 || p.pixels_per_line > kMaxSide || p.bytes_per_line < needed ||
      p.lines > kMaxSide) {
    error = QStringLiteral("the device sends an image of an impossible size");
    return false;
  }
  return true;
}

void scanDevice(const QString& wanted, std::atomic<int>& percent, const std::atomic<bool>& cancel,
                Scan& scan) {
  Session session;
  if (!session.ok()) {
    scan.result = kNoDevice;
    return;
  }
  QByteArray name = wanted.toLocal8Bit();
  if (name.isEmpty()) {
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !list[0]) {
      scan.result = kNoDevice;
      return;
    }
    name = list[0]->name;
  }
  SANE_Handle h = nullptr;
  SANE_Status s = sane_open(name.constData(), &h);
  if (s != SANE_STATUS_GOOD) {
    // An unknown name and an empty configuration both end here.
    scan.result = (s == SANE_STATUS_INVAL || s == SANE_STATUS_UNSUPPORTED) ? kNoDevice : kFailed;
    scan.error = QString::fromLocal8Bit(name) + QStringLiteral(": ") + statusText(s);
    return;
  }
  auto finish = [&](int result, const QString& error) {
    sane_cancel(h);
    sane_close(h);
    scan.result = result;
    scan.error = error.isEmpty() ? QString() : QString::fromLocal8Bit(name) + ": " + error;
  };
  std::vector<uint8_t> buffer(256 * 1024);
  for (;;) {
    if (cancel) return finish(kCancelled, {});
    s = sane_start(h);
    if (s == SANE_STATUS_CANCELLED) return finish(kCancelled, {});
    if (s != SANE_STATUS_GOOD) return finish(kFailed, statusText(s));
    Frame frame;
    s = sane_get_parameters(h, &frame.p);
    if (s != SANE_STATUS_GOOD) return finish(kFailed, statusText(s));
    QString error;
    if (!validParameters(frame.p, error)) return finish(kFailed, error);
    const qint64 expected =
        frame.p.lines > 0 ? qint64(frame.p.lines) * frame.p.bytes_per_line : -1;
    if (expected > kMaxFrameBytes) return finish(kFailed, QStringLiteral("the image is too large"));
    if (expected > 0) frame.data.reserve(size_t(expected));
    for (;;) {
      if (cancel) return finish(kCancelled, {});
      SANE_Int len = 0;
      s = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &len);
      if (s == SANE_STATUS_EOF) break;
      if (s == SANE_STATUS_CANCELLED) return finish(kCancelled, {});
      if (s != SANE_STATUS_GOOD) return finish(kFailed, statusText(s));
      if (len < 0 || len > SANE_Int(buffer.size()))
        return finish(kFailed, QStringLiteral("the device returned a bad read length"));
      if (qint64(frame.data.size()) + len > kMaxFrameBytes)
        return finish(kFailed, QStringLiteral("the image is too large"));
      frame.data.insert(frame.data.end(), buffer.data(), buffer.data() + len);
      if (expected > 0) {
        const int framesBefore = int(scan.frames.size());
        const int framesTotal = frame.p.format == SANE_FRAME_GRAY || frame.p.format == SANE_FRAME_RGB
                                    ? 1
                                    : 3;
        const qint64 done = qint64(framesBefore) * expected + qint64(frame.data.size());
        percent = int(std::min<qint64>(100, done * 100 / (expected * framesTotal)));
      }
    }
    const bool last = frame.p.last_frame;
    scan.frames.push_back(std::move(frame));
    if (last || scan.frames.size() >= 3) break;
  }
  finish(kOk, {});
}

// One sample of a row, scaled to 0..255. Lineart grey is 1 for black.
inline int sampleAt(const uint8_t* row, int index, int depth, bool lineart) {
  switch (depth) {
    case 1: {
      const bool bit = (row[index >> 3] >> (7 - (index & 7))) & 1;
      return lineart ? (bit ? 0 : 255) : (bit ? 255 : 0);
    }
    case 8:
      return row[index];
    default: {
      uint16_t v;
      std::memcpy(&v, row + 2 * index, 2);  // host byte order
      return v >> 8;
    }
  }
}

int linesOf(const Frame& f) {
  const qint64 full = qint64(f.data.size()) / f.p.bytes_per_line;
  return int(f.p.lines > 0 ? std::min<qint64>(full, f.p.lines) : std::min<qint64>(full, kMaxSide));
}

// The frames as one bitmap: 8-bit grey for a grey frame, 24-bit otherwise.
FIBITMAP* buildImage(const std::vector<Frame>& frames, QString& error) {
  if (frames.empty()) {
    error = QStringLiteral("the device sent no image");
    return nullptr;
  }
  const Frame& first = frames.front();
  const int width = first.p.pixels_per_line;
  int height = linesOf(first);
  const bool grey = first.p.format == SANE_FRAME_GRAY;
  const bool interleaved = first.p.format == SANE_FRAME_RGB;
  if (!grey && !interleaved) {
    for (const Frame& f : frames) {
      if (f.p.pixels_per_line != width || f.p.depth != first.p.depth) {
        error = QStringLiteral("the device sent colour planes of different sizes");
        return nullptr;
      }
      height = std::min(height, linesOf(f));
    }
  }
  if (height <= 0) {
    error = QStringLiteral("the device sent no image");
    return nullptr;
  }
  FIBITMAP* dib = FreeImage_Allocate(width, height, grey ? 8 : 24);
  if (!dib) {
    error = QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height);
    return nullptr;
  }
  if (grey) {
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    for (int i = 0; i < 256; ++i) pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = BYTE(i);
  }
  const int depth = first.p.depth;
  for (int y = 0; y < height; ++y) {
    BYTE* out = FreeImage_GetScanLine(dib, height - 1 - y);  // bitmaps are stored bottom-up
    if (grey) {
      const uint8_t* row = first.data.data() + qint64(y) * first.p.bytes_per_line;
      for (int x = 0; x < width; ++x) out[x] = BYTE(sampleAt(row, x, depth, true));
    } else if (interleaved) {
      const uint8_t* row = first.data.data() + qint64(y) * first.p.bytes_per_line;
      for (int x = 0; x < width; ++x) {
        out[3 * x + FI_RGBA_RED] = BYTE(sampleAt(row, 3 * x, depth, false));
        out[3 * x + FI_RGBA_GREEN] = BYTE(sampleAt(row, 3 * x + 1, depth, false));
        out[3 * x + FI_RGBA_BLUE] = BYTE(sampleAt(row, 3 * x + 2, depth, false));
      }
    } else {
      std::memset(out, 0, size_t(width) * 3);
      for (const Frame& f : frames) {
        const int channel = f.p.format == SANE_FRAME_RED     ? FI_RGBA_RED
                            : f.p.format == SANE_FRAME_GREEN ? FI_RGBA_GREEN
                                                             : FI_RGBA_BLUE;
        const uint8_t* row = f.data.data() + qint64(y) * f.p.bytes_per_line;
        for (int x = 0; x < width; ++x)
          out[3 * x + channel] = BYTE(sampleAt(row, x, depth, false));
      }
    }
  }
  return dib;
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

std::vector<Device> devices(QString* error) {
  std::vector<Device> out;
  BusyGuard guard;
  if (!guard.owned()) {
    if (error) *error = QStringLiteral("another acquisition is running");
    return out;
  }
  std::atomic<int> percent{-1};
  std::atomic<bool> cancel{false};
  QString err;
  runAside(nullptr, QStringLiteral("Recherche des sources d'acquisition ..."), percent, cancel,
           [&] { out = listDevices(&err); });
  if (error) *error = err;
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
  std::atomic<bool> cancel{false};
  Scan scan;
  runAside(owner, QStringLiteral("Acquisition en cours ..."), percent, cancel,
           [&] { scanDevice(name, percent, cancel, scan); });
  if (scan.result != kOk) {
    if (error) *error = scan.error;
    return scan.result;
  }
  QString buildError;
  FIBITMAP* dib = buildImage(scan.frames, buildError);
  if (!dib) {
    if (error) *error = QString::fromLocal8Bit(name.toLocal8Bit()) + u' ' + buildError;
    return kFailed;
  }
  IO_DestroyImage(image);
  image = dib;
  return kOk;
}

QString versionText() {
  static QString cached;
  if (cached.isEmpty()) {
    Session session;
    if (session.ok())
      cached = QStringLiteral("%1.%2.%3")
                   .arg(SANE_VERSION_MAJOR(session.version()))
                   .arg(SANE_VERSION_MINOR(session.version()))
                   .arg(SANE_VERSION_BUILD(session.version()));
  }
  return cached;
}

}  // namespace acquisition

using namespace acquisition;

int TWAIN_SelectImageSource(QObject* window) {
  if (busy()) return kBusy;
  QString error;
  const std::vector<Device> list = devices(&error);
  if (list.empty()) {
    ui::MsgBox(QStringLiteral("Aucune source d'acquisition n'a été trouvée."), ui::vbExclamation,
               QStringLiteral("Sélectionner la source"));
    return kNoDevice;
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
