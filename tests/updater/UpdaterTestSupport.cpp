/*
 * Fixtures for the updater tests: a loopback HTTP server, an Ed25519 key that writes
 * minisign-format public keys and signatures with libsodium, and small file helpers. HttpServer's
 * constructor binds a system-chosen port and starts an accept thread that gives each connection
 * its own worker. The route table, the request log and the worker list share one mutex, so set()
 * may be called while requests are in flight. The destructor sets stop_, which every poll loop
 * rechecks each 50 ms, then joins all threads. ProgramFolderTest ties these together: SetUp writes
 * the key file into a temporary folder, and publish() registers a body and optionally its
 * signature.
 */
#include "UpdaterTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstring>

namespace ovtest {
namespace {

// The accept loop ends on its own after this time even if stop_ is never set. Workers already
// started still run until stop_ or until their client closes.
constexpr auto kServerLife = std::chrono::seconds(120);

// send() may write fewer bytes than asked, so the loop continues from where it stopped.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE to the test process.
// A zero or negative result returns false.
bool sendAll(int fd, const char* data, qint64 n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, data, static_cast<size_t>(n), MSG_NOSIGNAL);
    if (w <= 0) return false;
    data += w;
    n -= w;
  }
  return true;
}

QByteArray b64(const unsigned char* data, size_t n) {
  // ENCODED_LEN counts a terminating NUL, which lets QByteArray(const char*) stop there. For
  // example, 42 bytes become 56 characters plus the NUL.
  std::vector<char> out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_ORIGINAL);
  return QByteArray(out.data());
}

}  // namespace

// Port 0 asks the system for a free port, and getsockname() reads back which one it picked.
// Binding to INADDR_LOOPBACK keeps the server unreachable from other hosts.
HttpServer::HttpServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listenFd_, 16);
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// The acceptor is joined first, so no worker can be added after the swap. Workers are joined
// outside the lock, because serve() takes mutex_ and joining while holding it would deadlock.
HttpServer::~HttpServer() {
  stop_ = true;
  acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
  ::close(listenFd_);
}

void HttpServer::set(const QByteArray& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second set() for the same path replaces the first. serve() copies the reply under the lock,
  // so a change affects only later connections.
  routes_[path] = std::move(reply);
}

QString HttpServer::url(const QByteArray& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path));
}

QList<QByteArray> HttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy; each entry is the raw head of one request, with its request line and headers.
  return requests_;
}

void HttpServer::acceptLoop() {
  const auto end = std::chrono::steady_clock::now() + kServerLife;
  while (!stop_ && std::chrono::steady_clock::now() < end) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms timeout makes the loop recheck stop_ and the deadline even when no client
    // connects. A failed accept4 is skipped.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void HttpServer::serve(int fd) {
  QByteArray head;
  char buf[4096];
  // Reading stops at the blank line ending the headers, at 64 KiB, on stop_, or when the peer
  // closes. Any request body is neither read on purpose nor used.
  while (!head.contains("\r\n\r\n") && head.size() < 65536 && !stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
    if (r <= 0) break;
    head.append(buf, r);
  }
  // "GET /info.txt HTTP/1.1" splits into three parts, and parts[1] is "/info.txt". value(1) yields
  // an empty array when the line is short. A query string stays in the path, so "/a?x" does not
  // match "/a".
  const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
  const QByteArray path = parts.value(1);
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_ << head;
    auto it = routes_.find(path);
    if (it != routes_.end())
      reply = it->second;
    else
      reply = Reply{404, "not here", true, -1, {}, -1, 0};
  }
  // The reason phrase is the same for every status.
  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n";
  // `announced` can differ from the real body. For example, announcing 100 with a 40-byte body
  // lets tests see a short transfer.
  if (reply.sendLength)
    out += "Content-Length: " +
           QByteArray::number(reply.announced >= 0 ? reply.announced : reply.body.size()) + "\r\n";
  for (const QByteArray& h : reply.headers) out += h + "\r\n";
  // Each connection carries one request and is closed after it. This also marks the body's end
  // when no length is sent.
  out += "Connection: close\r\n\r\n";
  bool ok = sendAll(fd, out.constData(), out.size());
  // With stallAfter 500 and a 2000-byte body, 500 bytes go out before the stall; -1 sends
  // everything.
  const qint64 limit = reply.stallAfter >= 0 ? std::min<qint64>(reply.stallAfter, reply.body.size())
                                             : reply.body.size();
  for (qint64 sent = 0; ok && sent < limit && !stop_;) {
    // Sending in 1 KiB chunks is what msPerKiB paces. For example, 12 KiB at 120 ms comes to about
    // 1.44 s, because a sleep also follows the last chunk.
    const qint64 n = std::min<qint64>(1024, limit - sent);
    ok = sendAll(fd, reply.body.constData() + sent, n);
    sent += n;
    if (reply.msPerKiB > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.msPerKiB));
  }
  if (ok && reply.stallAfter >= 0) {
    // Silent until the client gives up or the server ends.
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      // Incoming data is read and dropped. Only the peer closing (recv <= 0) or stop_ ends the
      // wait.
      if (::poll(&p, 1, 50) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

TestKey::TestKey() {
  // The process aborts if libsodium can't initialise. A random key id makes two TestKeys differ in
  // id as well as in key.
  if (sodium_init() < 0) std::abort();
  crypto_sign_keypair(pk_, sk_);
  randombytes_buf(id_, sizeof id_);
}

QByteArray TestKey::publicKeyFile() const {
  // The layout is 2 bytes "Ed", then the 8-byte id, then the 32-byte key: 42 bytes in all.
  unsigned char raw[42];
  std::memcpy(raw, "Ed", 2);
  std::memcpy(raw + 2, id_, 8);
  std::memcpy(raw + 10, pk_, 32);
  return "untrusted comment: minisign public key of the tests\n" + b64(raw, sizeof raw) + "\n";
}

QByteArray TestKey::sign(const QByteArray& data, bool prehashed,
                         const QByteArray& trustedComment) const {
  unsigned char sig[64];
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  if (prehashed) {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes, static_cast<unsigned long long>(data.size()),
                       nullptr, 0);
    // Prehashed form: the 64-byte BLAKE2b digest is signed, not the data.
    crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk_);
  } else {
    crypto_sign_detached(sig, nullptr, bytes, static_cast<unsigned long long>(data.size()), sk_);
  }
  // The layout is the 2-byte tag, the 8-byte id and the 64-byte signature: 74 bytes.
  unsigned char line[74];
  std::memcpy(line, prehashed ? "ED" : "Ed", 2);
  std::memcpy(line + 2, id_, 8);
  std::memcpy(line + 10, sig, 64);
  // The global signature covers the file signature followed by the trusted comment, which binds
  // that comment to this signature.
  QByteArray covered(reinterpret_cast<const char*>(sig), 64);
  covered += trustedComment;
  unsigned char global[64];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(covered.constData()),
                       static_cast<unsigned long long>(covered.size()), sk_);
  // Four lines, each ending in '\n', in the order the tests split them.
  return "untrusted comment: signature from the tests\n" + b64(line, sizeof line) +
         "\ntrusted comment: " + trustedComment + "\n" + b64(global, sizeof global) + "\n";
}

QByteArray TestKey::signFile(const QString& path, bool prehashed) const {
  return sign(readAll(path), prehashed);
}

void TestKey::writePublicKey(const QString& folder) const {
  writeFile(folder + QStringLiteral("/Ov_Update.pub"), publicKeyFile());
}

void RecordingHost::processEvents() {
  // Counting lets tests see how often the interpreter gave way to the event loop.
  ++events;
  QCoreApplication::processEvents();
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  // A missing or unreadable file reads the same as an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // True only when the file opened and every byte was written.
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray patterned(int size) {
  QByteArray b(size, '\0');
  // For example, i=1 gives 7, and i=251 gives (1757 + 1) & 0xFF = 222. The i/251 term shifts the
  // sequence every 251 bytes, so it does not simply repeat every 256.
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return b;
}

void ProgramFolderTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // The key file is named Ov_Update.pub and sits in the folder root, where the program and
  // verifies() look for it.
  key.writePublicKey(dir_.path());
}

QString ProgramFolderTest::publish(const QByteArray& urlPath, const QByteArray& body, bool sign) {
  server.set(urlPath, Reply{200, body});
  // The signature uses the defaults: prehashed form and the standard trusted comment. It is served
  // at urlPath + ".minisig". The returned URL is the body's.
  if (sign) server.set(urlPath + ".minisig", Reply{200, key.sign(body)});
  return server.url(urlPath);
}

}  // namespace ovtest
