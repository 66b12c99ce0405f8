/*
 * Checks detached Ed25519 signatures with libsodium. A public-key file yields a key id and a
 * 32-byte key. A four-line signature text yields a signature over the file, or over its BLAKE2b
 * hash, and a global signature over that signature plus the trusted comment. Both must verify
 * under the same key, and the key id in the signature must match the key's. libsodium is
 * initialised once, on first use.
 */
#include "updater/Signature.h"

#include <sodium.h>

#include <QFile>
#include <QList>
#include <cstring>

namespace ovu {
namespace {

// A public-key file holds a comment line and one short base64 line, so a file larger than this is
// refused before it is read.
constexpr qint64 kMaxKeyFile = 4096;
// The legacy form signs the whole file in memory; updates are far smaller than this.
constexpr qint64 kMaxLegacyFile = 256 * 1024 * 1024;

bool sodiumReady() {
  // A function-local static, so sodium_init runs once and a failure is remembered; every later
  // check then refuses.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Strict base64 (standard alphabet, padded) of exactly `size` bytes.
bool decodeExact(const QByteArray& b64, unsigned char* out, size_t size) {
  // Decoding fails on any non-alphabet character. Example: the 42-byte key blob needs exactly 56
  // base64 characters, and any trailing text leaves end short of the input's end.
  size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out, size, b64.constData(), static_cast<size_t>(b64.size()), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  return len == size && end == b64.constData() + b64.size();
}

// Splits on LF, drops one CR per line and drops trailing empty lines, so CR LF files and a final
// newline give the same lines.
QList<QByteArray> textLines(const QByteArray& text) {
  QList<QByteArray> lines;
  for (QByteArray line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    lines << line;
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

std::optional<PublicKey> parsePublicKey(const QByteArray& text) {
  QList<QByteArray> lines = textLines(text);
  if (!lines.isEmpty() && lines.first().startsWith("untrusted comment:")) lines.removeFirst();
  if (lines.size() != 1 || !sodiumReady()) return std::nullopt;
  // The layout is a 2-byte algorithm tag "Ed", an 8-byte key id and the 32-byte Ed25519 key.
  unsigned char raw[2 + 8 + 32];
  if (!decodeExact(lines.first().trimmed(), raw, sizeof raw)) return std::nullopt;
  if (raw[0] != 'E' || raw[1] != 'd') return std::nullopt;
  PublicKey k;
  std::memcpy(k.keyId.data(), raw + 2, 8);
  std::memcpy(k.key.data(), raw + 10, 32);
  return k;
}

std::optional<PublicKey> loadPublicKey(const QString& path) {
  QFile f(path);
  if (f.size() > kMaxKeyFile || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  return parsePublicKey(f.readAll());
}

bool verifyFileSignature(const QString& path, const QByteArray& signature, const PublicKey& key) {
  if (!sodiumReady()) return false;
  const QList<QByteArray> lines = textLines(signature);
  if (lines.size() != 4 || !lines[0].startsWith("untrusted comment:")) return false;
  static const QByteArray kTrusted = "trusted comment: ";
  if (!lines[2].startsWith(kTrusted)) return false;

  // The layout is a 2-byte tag, an 8-byte key id and a 64-byte signature. "ED" means the signature
  // covers the 64-byte BLAKE2b hash of the file; "Ed" means it covers the file bytes themselves.
  unsigned char sig[2 + 8 + 64];
  if (!decodeExact(lines[1].trimmed(), sig, sizeof sig)) return false;
  const bool prehashed = sig[0] == 'E' && sig[1] == 'D';
  const bool legacy = sig[0] == 'E' && sig[1] == 'd';
  if (!prehashed && !legacy) return false;
  if (std::memcmp(sig + 2, key.keyId.data(), 8) != 0) return false;
  const unsigned char* fileSig = sig + 10;

  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bool fileOk = false;
  if (prehashed) {
    crypto_generichash_state st;
    // Unkeyed BLAKE2b with the 64-byte output, fed in 64 KiB chunks, so a large file is never held
    // whole in memory.
    crypto_generichash_init(&st, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray chunk;
    while (!(chunk = f.read(64 * 1024)).isEmpty())
      crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                static_cast<unsigned long long>(chunk.size()));
    if (f.error() != QFileDevice::NoError) return false;
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&st, digest, sizeof digest);
    fileOk = crypto_sign_verify_detached(fileSig, digest, sizeof digest, key.key.data()) == 0;
  } else {
    if (f.size() > kMaxLegacyFile) return false;
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    fileOk = crypto_sign_verify_detached(fileSig,
                                         reinterpret_cast<const unsigned char*>(all.constData()),
                                         static_cast<unsigned long long>(all.size()),
                                         key.key.data()) == 0;
  }
  if (!fileOk) return false;

  unsigned char global[64];
  if (!decodeExact(lines[3].trimmed(), global, sizeof global)) return false;
  // The global signature covers the 64-byte file signature followed by the trusted comment without
  // its "trusted comment: " prefix, which ties the comment to this signature.
  QByteArray covered(reinterpret_cast<const char*>(fileSig), 64);
  covered += lines[2].mid(kTrusted.size());
  return crypto_sign_verify_detached(global,
                                     reinterpret_cast<const unsigned char*>(covered.constData()),
                                     static_cast<unsigned long long>(covered.size()),
                                     key.key.data()) == 0;
}

}  // namespace ovu
