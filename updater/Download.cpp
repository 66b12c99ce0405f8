/*
 * Runs each HTTP(S) transfer on a libcurl multi handle polled in steps of at most 20 ms, so the
 * caller's processEvents runs between steps. onHeader decides, at the end of each response's
 * headers, whether that response is the final 2xx one with an acceptable Content-Length. onBody
 * writes only that body, to a file or to memory, in blocks of at most 2048 bytes. perform judges
 * success from curl's result, both callbacks' flags, the final status and received equalling
 * announced. DownloadFile runs it inside filereplace::replace on a temporary file, and
 * FetchToMemory runs it into a QByteArray without progress.
 */
#include "updater/Download.h"

#include <curl/curl.h>

#include <QFile>
#include <QUrl>
#include <limits>
#include <mutex>

#include "updater/FileReplace.h"

namespace ovu {
namespace {

constexpr qint64 kBlock = 2048;
constexpr long kConnectTimeout = 30;  // seconds
constexpr long kLowSpeedTime = 60;    // seconds under 1 byte/s before giving up

// A missing, non-numeric, zero or negative value gives the fallback. "abc" or "0" gives 30 for the
// connect timeout, and "5" gives 5.
long secondsFromEnvironment(const char* name, long fallback) {
  bool ok = false;
  const long v = qEnvironmentVariable(name).toLong(&ok);
  return ok && v > 0 ? v : fallback;
}

// curl_global_init runs once per process, even with several callers.
void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body goes: a file or memory.
struct Sink {
  QFile* file = nullptr;
  QByteArray* memory = nullptr;
  bool write(const char* data, qint64 n) {
    if (file) return file->write(data, n) == n;
    memory->append(data, n);
    return true;
  }
};

struct Transfer {
  CURL* easy = nullptr;
  DownloadProgress* progress = nullptr;
  Sink sink;
  qint64 maxBytes = -1;
  bool showProgress = true;
  bool accepting = false;  // the current response is the final 2xx one
  // Stays -1 until a response is accepted, so no body byte can pass the check in onBody before
  // that.
  qint64 announced = -1;
  qint64 received = 0;
  qint64 shown = 0;
  bool failed = false;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  const QByteArray line(data, static_cast<qsizetype>(n));
  // Each status line starts a new response, so state from a redirect's headers never carries over
  // to the next response.
  if (line.startsWith("HTTP/")) {  // a new response begins (redirects bring several)
    t->accepting = false;
    t->announced = -1;
    return n;
  }
  // Only the blank line ending a header block triggers the decision below. Other header lines are
  // just consumed.
  if (line != "\r\n" && line != "\n") return n;
  long code = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
  // Interim 1xx answers, such as 100 Continue, are followed by the real response.
  if (code < 200) return n;                       // interim answer
  // curl follows 3xx itself. A 3xx that ends the transfer is rejected by the final status check in
  // perform.
  if (code >= 300 && code < 400) return n;        // followed, or judged at the end
  if (code >= 300) {
    t->failed = true;
    // Returning fewer bytes than given makes libcurl abort the transfer with a write error.
    return 0;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // No length, or one the progress bar cannot hold, or too large: refused.
  if (length < 0 || length > std::numeric_limits<int>::max() ||
      (t->maxBytes >= 0 && length > t->maxBytes)) {
    t->failed = true;
    return 0;
  }
  t->announced = length;
  t->accepting = true;
  // An empty body (length 0) leaves the bar untouched.
  if (t->showProgress && length > 0) {
    t->progress->setMaximum(static_cast<int>(length));
    t->progress->setValue(0);
  }
  return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const qint64 n = static_cast<qint64>(size * count);
  // Returning the full count tells libcurl the redirect's bytes were consumed.
  if (!t->accepting) return static_cast<size_t>(n);  // body of a redirect: dropped
  for (qint64 done = 0; done < n;) {
    const qint64 block = std::min(kBlock, n - done);
    // Example: with 3000 announced, the blocks are 2048 and 952. Any byte past 3000 fails the
    // transfer.
    if (t->received + block > t->announced || !t->sink.write(data + done, block)) {
      t->failed = true;
      return 0;
    }
    t->received += block;
    done += block;
    if (t->showProgress && t->announced > 0) {
      t->shown += block;
      t->progress->setValue(static_cast<int>(t->shown));
    }
    // Events run after each block even when progress is hidden, so the event loop also gets a turn
    // during large writes.
    t->progress->processEvents();
  }
  return static_cast<size_t>(n);
}

bool allowedScheme(const QUrl& u) {
  const QString s = u.scheme().toLower();
  return s == u"http" || s == u"https";
}

// Runs one transfer to its end, letting the window's events run meanwhile.
bool perform(const QString& url, Transfer& t) {
  const QUrl u(url.trimmed());
  if (!u.isValid() || !allowedScheme(u) || u.host().isEmpty()) return false;
  initCurl();
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  t.easy = easy;
  const QByteArray address = u.toEncoded();
  // The scheme of the first address decides which protocols redirects may use.
  const bool secure = u.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");

  curl_easy_setopt(easy, CURLOPT_URL, address.constData());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Ostravel Update");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects stay on the web, and never leave https for http.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT,
                   secondsFromEnvironment("OV_UPDATE_CONNECT_TIMEOUT", kConnectTimeout));
  // The transfer aborts if it stays under 1 byte/s for the whole low-speed time.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                   secondsFromEnvironment("OV_UPDATE_LOW_SPEED_TIME", kLowSpeedTime));
  // Keeps libcurl from using signals for its timeouts.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);

  CURLcode result = CURLE_FAILED_INIT;
  if (CURLM* multi = curl_multi_init()) {
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running) {
      // On a multi error the loop stops and result keeps CURLE_FAILED_INIT, so the transfer counts
      // as failed.
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      // The poll waits at most 20 ms, which bounds how long events wait between steps.
      if (running) curl_multi_poll(multi, nullptr, 0, 20, nullptr);
      t.progress->processEvents();
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
  }
  long code = 0;
  // Read before cleanup. This is the status of the last response after any redirects.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  t.easy = nullptr;
  // Even with CURLE_OK, a body shorter than announced fails here. Example: 5000 announced and 4096
  // received.
  return result == CURLE_OK && !t.failed && code >= 200 && code < 300 && t.accepting &&
         t.received == t.announced;
}

}  // namespace

QString signatureUrl(const QString& url) {
  const QString u = url.trimmed();
  qsizetype cut = u.size();
  for (QChar c : {QChar(u'?'), QChar(u'#')}) {
    const qsizetype i = u.indexOf(c);
    if (i >= 0 && i < cut) cut = i;
  }
  return u.left(cut) + QStringLiteral(".minisig") + u.mid(cut);
}

bool DownloadFile(const QString& url, const QString& destination, DownloadProgress& progress,
                  const DownloadOptions& options) {
  // The lambda's result decides the outcome of replace. flush pushes QFile's buffer to disk before
  // verify reads the file by name.
  const bool ok = filereplace::replace(destination, [&](QFile& temp, QString*) {
    Transfer t;
    t.progress = &progress;
    t.sink.file = &temp;
    t.maxBytes = options.maxBytes;
    return perform(url, t) && temp.flush() && (!options.verify || options.verify(temp.fileName()));
  });
  // The bar is reset to 0 whether the download succeeded or not.
  progress.setValue(0);
  return ok;
}

std::optional<QByteArray> FetchToMemory(const QString& url, qint64 maxBytes,
                                        DownloadProgress& progress) {
  QByteArray body;
  Transfer t;
  t.progress = &progress;
  t.sink.memory = &body;
  t.maxBytes = maxBytes;
  // The bar is never touched here, but processEvents still runs during the transfer.
  t.showProgress = false;
  if (!perform(url, t)) return std::nullopt;
  return body;
}

}  // namespace ovu
