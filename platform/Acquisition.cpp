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
#include <cstring>
#include <thread>

#include "platform/ScanClient.h"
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

using scanhelper::Frame;
using scanprotocol::kMaxSide;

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
// feeds the progress handler until the work ends. A cancel from the handler makes the
// descriptor given to the work readable. True when the user cancelled before the work
// ended: whatever it made is not wanted.
bool runAside(QObject* owner, const QString& text, const std::atomic<int>& percent,
              const std::function<void(int cancelFd)>& work) {
  const int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work(cancelFd);
    done = true;
    // The caller's thread may be waiting for its next event: it goes on at once.
    if (QAbstractEventDispatcher* events = QCoreApplication::eventDispatcher()) events->wakeUp();
  });
  const ProgressHandler handler = progress();
  QPointer<QObject> guardedOwner(owner);
  if (handler.begin) handler.begin(guardedOwner.data(), text);
  QCoreApplication* app = QCoreApplication::instance();
  bool cancelled = false;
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

// One sample of a line, scaled to 0..255: the sample at `index` in a line of samples of
// `Depth` bits, 16-bit ones in the host's order. One-bit grey is 1 for black.
template <int Depth>
inline BYTE sampleAt(const uint8_t* row, int64_t index, bool lineart) {
  if constexpr (Depth == 1) {
    const bool bit = (row[index >> 3] >> (7 - (index & 7))) & 1;
    return lineart == bit ? 0 : 255;
  } else if constexpr (Depth == 8) {
    return row[index];
  } else {
    uint16_t v;
    std::memcpy(&v, row + 2 * index, 2);
    return BYTE(v >> 8);
  }
}

// Where channel `c` of pixel `x` is in a line of interleaved colour. At one bit a sample,
// each byte holds eight samples of one channel: a byte of red, one of green, one of blue
// for every eight pixels; at 8 and 16 bits the samples of a pixel follow one another.
template <int Depth>
inline int64_t colourSample(int x, int c) {
  if constexpr (Depth == 1) return 8 * (3 * int64_t(x >> 3) + c) + (x & 7);
  return 3 * int64_t(x) + c;
}

int linesOf(const Frame& f) {
  const qint64 full = qint64(f.size()) / f.p.bytes_per_line;
  return int(f.p.lines > 0 ? std::min<qint64>(full, f.p.lines) : std::min<qint64>(full, kMaxSide));
}

// Line `y` of the frames into a line of the bitmap, `Depth` bits a sample: grey, colour
// in one frame, or colour in planes.
template <int Depth>
void convertLine(const std::vector<Frame>& frames, int y, int width, BYTE* out) {
  const Frame& first = frames.front();
  const uint8_t* row = first.data() + qint64(y) * first.p.bytes_per_line;
  if (first.p.format == SANE_FRAME_GRAY) {
    for (int x = 0; x < width; ++x) out[x] = sampleAt<Depth>(row, x, true);
  } else if (first.p.format == SANE_FRAME_RGB) {
    for (int x = 0; x < width; ++x) {
      out[3 * x + FI_RGBA_RED] = sampleAt<Depth>(row, colourSample<Depth>(x, 0), false);
      out[3 * x + FI_RGBA_GREEN] = sampleAt<Depth>(row, colourSample<Depth>(x, 1), false);
      out[3 * x + FI_RGBA_BLUE] = sampleAt<Depth>(row, colourSample<Depth>(x, 2), false);
    }
  } else {
    for (const Frame& f : frames) {
      const int channel = f.p.format == SANE_FRAME_RED     ? FI_RGBA_RED
                          : f.p.format == SANE_FRAME_GREEN ? FI_RGBA_GREEN
                                                           : FI_RGBA_BLUE;
      const uint8_t* plane = f.data() + qint64(y) * f.p.bytes_per_line;
      for (int x = 0; x < width; ++x) out[3 * x + channel] = sampleAt<Depth>(plane, x, false);
    }
  }
}

// The frames as one bitmap: 8-bit grey for a grey frame, 24-bit otherwise. A grey or a
// colour frame is a whole image; planes make one only as one red, one green and one blue
// of the same size, in any order. What cannot be read so is refused, not guessed at.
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
    constexpr unsigned kAllPlanes = 1u << SANE_FRAME_RED | 1u << SANE_FRAME_GREEN | 1u << SANE_FRAME_BLUE;
    const QString notOneImage = QStringLiteral("the device sent colour planes that do not make one image");
    unsigned planes = 0;
    for (const Frame& f : frames) {
      const unsigned plane = 1u << f.p.format;
      if (!(plane & kAllPlanes) || (planes & plane)) {
        error = notOneImage;
        return nullptr;
      }
      planes |= plane;
      if (f.p.pixels_per_line != width || f.p.depth != first.p.depth) {
        error = QStringLiteral("the device sent colour planes of different sizes");
        return nullptr;
      }
      height = std::min(height, linesOf(f));
    }
    if (planes != kAllPlanes) {
      error = notOneImage;
      return nullptr;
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
  const auto convert = depth == 1 ? convertLine<1> : depth == 8 ? convertLine<8> : convertLine<16>;
  for (int y = 0; y < height; ++y)
    convert(frames, y, width, FreeImage_GetScanLine(dib, height - 1 - y));  // bitmaps are stored bottom-up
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
                                  [&](int cancelFd) { listing = scanhelper::listDevices(cancelFd); });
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
  // while to turn into a bitmap.
  const bool cancelled =
      runAside(owner, QStringLiteral("Acquisition en cours ..."), percent, [&](int cancelFd) {
        scan = scanhelper::scan(name, percent, cancelFd);
        if (scan.result == kOk) dib = buildImage(scan.frames, buildError);
        scan.frames.clear();
      });
  // Cancelled once the helper had answered, or while the picture was made: the box still
  // offered the cancel, and the user took it.
  if (cancelled && dib) {
    FreeImage_Unload(dib);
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
