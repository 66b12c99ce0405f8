#pragma once
// Detached signatures in the minisign format: Ed25519 over the BLAKE2b-512 hash of the
// file ("ED"), or over the file itself (the legacy "Ed"), with the trusted comment
// covered by the global signature.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace ovu {

struct PublicKey {
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 32> key{};
};

// The key of a minisign public-key file (an optional "untrusted comment:" line, then the
// base64 line), or nothing when the text is not one.
std::optional<PublicKey> parsePublicKey(const QByteArray& text);
std::optional<PublicKey> loadPublicKey(const QString& path);

// True only when `signature` (the text of a .minisig file) is a valid signature of the
// file at `path` by `key`, trusted comment included.
bool verifyFileSignature(const QString& path, const QByteArray& signature, const PublicKey& key);

}  // namespace ovu
