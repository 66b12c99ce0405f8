#pragma once
// HTTP(S) downloads of the updater, over libcurl.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace ovu {

// What a download shows and lets run meanwhile: the window's progress bar and its events.
class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  virtual void setMaximum(int maximum) = 0;
  virtual void setValue(int value) = 0;
  virtual void processEvents() = 0;
};

// Shows nothing and lets nothing run.
class NoProgress : public DownloadProgress {
 public:
  void setMaximum(int) override {}
  void setValue(int) override {}
  void processEvents() override {}
};

struct DownloadOptions {
  // A body announced or received larger than this is a failure; negative for no limit.
  qint64 maxBytes = -1;
  // Called with the complete received file before it takes the destination's place;
  // false makes the download fail.
  std::function<bool(const QString& receivedFile)> verify;
};

// Fetches `url` (http or https only) into `destination`: true when the whole announced
// body arrived with a 2xx status and passed `verify`. The body is written to a temporary
// file in the destination's folder, renamed over the destination on success, so a
// failure keeps the old file and leaves no partial one. The progress maximum is the
// announced length, its value the bytes received (blocks of at most 2048 bytes); it is
// back at 0 when the call returns.
bool DownloadFile(const QString& url, const QString& destination, DownloadProgress& progress,
                  const DownloadOptions& options = {});

// The same rules, into memory: the body, or nothing on any failure or when larger than
// `maxBytes`.
std::optional<QByteArray> FetchToMemory(const QString& url, qint64 maxBytes,
                                        DownloadProgress& progress);

// The address of a file's detached signature: ".minisig" added to the path.
QString signatureUrl(const QString& url);

}  // namespace ovu
