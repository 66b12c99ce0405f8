#pragma once
// Shared pieces of the updater's tests: a local HTTP server, a signing key, a recording
// host for the interpreter and a fresh program folder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "updater/Boxes.h"
#include "updater/ScriptInterpreter.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovtest {

// One answer of the test server.
struct Reply {
  Reply(int status_ = 200, QByteArray body_ = {}, bool sendLength_ = true,
        qint64 announced_ = -1, QList<QByteArray> headers_ = {}, qint64 stallAfter_ = -1,
        int msPerKiB_ = 0)
      : status(status_), body(std::move(body_)), sendLength(sendLength_),
        announced(announced_), headers(std::move(headers_)), stallAfter(stallAfter_),
        msPerKiB(msPerKiB_) {}
  int status;
  QByteArray body;
  bool sendLength;            // a Content-Length header
  qint64 announced;           // the length announced; -1 for the body's
  QList<QByteArray> headers;  // further header lines, e.g. "Location: ..."
  qint64 stallAfter;          // bytes sent before the connection goes silent
  int msPerKiB;               // a slow body: pause after every KiB
};

// An HTTP/1.1 server on 127.0.0.1 (port chosen by the system) living at most a minute.
class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  void set(const QByteArray& path, Reply reply);
  // Serves `body` at `path` and its minisign signature at `path`.minisig.
  QString url(const QByteArray& path) const;
  QList<QByteArray> requests() const;
  int port() const { return port_; }

 private:
  void acceptLoop();
  void serve(int fd);
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<QByteArray, Reply> routes_;
  QList<QByteArray> requests_;
};

// An Ed25519 key pair in the minisign formats.
class TestKey {
 public:
  TestKey();
  QByteArray publicKeyFile() const;
  QByteArray sign(const QByteArray& data, bool prehashed = true,
                  const QByteArray& trustedComment = "timestamp:1700000000\tfile:test") const;
  QByteArray signFile(const QString& path, bool prehashed = true) const;
  void writePublicKey(const QString& folder) const;  // folder/Ov_Update.pub

 private:
  unsigned char pk_[32]{};
  unsigned char sk_[64]{};
  unsigned char id_[8]{};
};

// The interpreter's window, recorded: a text is its key unless set; the log, the boxes,
// the progress values and the events processed are kept.
class RecordingHost : public ovu::UpdaterHost {
 public:
  QMap<QString, QString> texts;
  QStringList logLines;
  ovu::ScriptedBoxService boxes;
  std::vector<int> maxima;
  std::vector<int> values;
  int events = 0;

  QString text(const QString& key) override { return texts.value(key, key); }
  void log(const QString& line) override { logLines << line; }
  int box(const ovu::BoxRequest& r) override { return boxes.show(r); }
  void setMaximum(int m) override { maxima.push_back(m); }
  void setValue(int v) override { values.push_back(v); }
  void processEvents() override;
};

QByteArray readAll(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray patterned(int size);

// A fresh program folder with the public key of `key` in it.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  QString path(const QString& name) const { return dir_.path() + u'/' + name; }
  QString appPath() const { return dir_.path(); }
  // Publishes `body` (and its signature by `key`) at `urlPath` of the server.
  QString publish(const QByteArray& urlPath, const QByteArray& body, bool sign = true);

  QTemporaryDir dir_;
  TestKey key;
  HttpServer server;
};

}  // namespace ovtest
