#pragma once
// Image acquisition from scanners and cameras, through SANE. The four calls the windows
// use keep their classic names and results: 0 is success, anything else a cancel, no
// device or a failure (AcquisitionResult.h).
//
// Each call opens a SANE session of its own (sane_init .. sane_exit) in a new process of
// our scanning helper (ScanClient.h), so the device configuration (SANE_CONFIG_DIR) is
// read afresh every time, and a driver that crashes or hangs ends the session, never the
// program. The caller's events keep flowing meanwhile: a window stays drawn and its
// progress handler can cancel. One acquisition at a time; a call made while another runs
// returns kBusy at once.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/AcquisitionResult.h"
#include "platform/imagekit/ImageKit.h"

class QObject;

namespace acquisition {

struct Device {
  QString name;  // SANE device name, e.g. "test:0"
  QString vendor;
  QString model;
  QString type;
  // "name  (vendor model type)"
  QString label() const;
};

// The sources SANE offers; empty when none, or when the listing failed (`error` tells
// why) or was cancelled. `result` is kOk for a listing that ended, found or not.
std::vector<Device> devices(QString* error = nullptr, int* result = nullptr);

// The source chosen by the source dialog for this run; empty = the first one found.
QString selectedSource();
void setSelectedSource(const QString& name);

// The source dialog: gets the devices and the index of the current source (-1 when
// none), returns the chosen index or nothing on cancel. The default one is a message
// box of the Ui service with one button per source and "Annuler".
using SourceChooser =
    std::function<std::optional<int>(QObject* owner, const std::vector<Device>&, int current)>;
void setSourceChooser(SourceChooser chooser);  // an empty chooser restores the default
std::optional<int> defaultChooser(QObject* owner, const std::vector<Device>& list, int current);

// Progress of the device work, called on the caller's thread: begin once, update about
// every 50 ms (percent 0..100, or -1 when the total is not known; false cancels), end
// once. Without a handler the work simply runs to its end.
struct ProgressHandler {
  std::function<void(QObject* owner, const QString& text)> begin;
  std::function<bool(int percent)> update;
  std::function<void()> end;
};
void setProgressHandler(ProgressHandler handler);

// True while an acquisition or a device listing runs.
bool busy();

// Scans one image from `deviceName` (empty: the selected source, else the first one)
// into a new handle, whose dots per metre are the resolution the device scanned at (when
// it says one). On kFailed `error` holds the cause (not yet shown). A cancel while the
// picture is being made stops it there: kCancelled, nothing kept.
int acquireImage(QObject* owner, const QString& deviceName, ImageHandle& image,
                 QString* error = nullptr);

// The SANE library's version as "major.minor.build"; empty when SANE cannot start.
QString versionText();

}  // namespace acquisition

// The source dialog over the available devices; 0 when a source was chosen. A listing
// that fails shows its cause ("Error - " and the cause) before the box that says no source
// was found; one the user cancels ends there, as a cancel.
int TWAIN_SelectImageSource(QObject* window);
// Acquires one image from the current source straight into a new image handle (the
// caller frees it); 0 on success, when `image` holds the picture. pixelTypes 0 = any.
// A device failure is shown to the user ("Error - " and the cause) before returning.
int TWAIN_AcquireToImage(QObject* window, int pixelTypes, ImageHandle& image);
// Acquires one image and writes it to `fileName`; with an empty name the user is asked
// for the file after the scan (save dialog starting in the current folder; JPEG at
// quality 100, BMP, PNG or TIFF by the file's extension). 0 when the file was written.
int TWAIN_AcquireToFilename(QObject* window, const QString& fileName);
// The SANE version as major x 100 + minor (101 for 1.1.x); 0 when SANE cannot start.
int TWAIN_EasyVersion();
