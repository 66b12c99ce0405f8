// Detached minisign signatures, made here with libsodium.
#include <QFile>

#include "UpdaterTestSupport.h"
#include "updater/Signature.h"

using namespace ovtest;

namespace {

// Each test gets a fresh program folder holding the public key of `key` and a 70000-byte payload.
// verifies() reloads the key file on every call, so a test can rewrite or delete that file between
// checks.
class SignatureTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    writeFile(path("payload"), data);
  }
  bool verifies(const QByteArray& signature) {
    const auto k = ovu::loadPublicKey(path("Ov_Update.pub"));
    // `k &&` short-circuits, so a key file that is missing or can't be read counts as a failed
    // check and is never dereferenced.
    return k && ovu::verifyFileSignature(path("payload"), signature, *k);
  }
  QByteArray data = patterned(70000);
};

TEST_F(SignatureTest, PrehashedAndLegacySignaturesVerify) {
  // true gives the "ED" form, which signs a BLAKE2b-512 digest of the data; false gives the "Ed"
  // form, which signs the bytes themselves.
  EXPECT_TRUE(verifies(key.sign(data, true)));
  EXPECT_TRUE(verifies(key.sign(data, false)));
  // Lines ended by CR LF are read too.
  QByteArray crlf = key.sign(data);
  crlf.replace("\n", "\r\n");
  EXPECT_TRUE(verifies(crlf));
}

TEST_F(SignatureTest, AnythingChangedOrMissingFails) {
  const QByteArray good = key.sign(data);
  // lines[0] is the untrusted comment, [1] the base64 signature line, [2] the trusted comment and
  // [3] the global signature. The trailing newline leaves an empty [4].
  const QList<QByteArray> lines = good.split('\n');

  QByteArray flipped = data;
  // The signatures below cover the original data, so flipping the lowest bit of one byte must fail
  // both forms.
  flipped[1234] = static_cast<char>(flipped[1234] ^ 1);
  writeFile(path("payload"), flipped);
  EXPECT_FALSE(verifies(good)) << "a flipped byte of the file";
  EXPECT_FALSE(verifies(key.sign(data, false))) << "a flipped byte, legacy form";
  // The payload is restored so that each later case fails only for its own reason.
  writeFile(path("payload"), data);

  QByteArray altered = good;
  // Only the global signature covers the trusted comment. The file signature stays valid, so this
  // failure shows that the global signature is checked.
  altered.replace("file:test", "file:tesT");
  EXPECT_FALSE(verifies(altered)) << "an altered trusted comment";

  TestKey other;
  EXPECT_FALSE(verifies(other.sign(data))) << "another key";

  // The signature line holds 74 bytes, which is 100 base64 characters with the last group carrying
  // 2 bytes. Dropping 4 characters removes that group and leaves 72 bytes.
  QByteArray truncated = lines[0] + "\n" + lines[1].left(lines[1].size() - 4) + "\n" + lines[2] +
                         "\n" + lines[3] + "\n";
  EXPECT_FALSE(verifies(truncated)) << "truncated base64";

  EXPECT_FALSE(verifies(lines[0] + "\n" + lines[1] + "\n")) << "no trusted comment";
  EXPECT_FALSE(verifies("")) << "empty signature";

  ASSERT_TRUE(QFile::remove(path("Ov_Update.pub")));
  EXPECT_FALSE(verifies(good)) << "no public key";
  writeFile(path("Ov_Update.pub"), "untrusted comment: junk\nnot base64 at all\n");
  EXPECT_FALSE(verifies(good)) << "an unreadable public key";
}

TEST_F(SignatureTest, ASignatureOfAnotherKeyIdIsRefusedEvenWithTheSameKey) {
  // Same key bytes, different key id in the public-key file.
  QByteArray pub = key.publicKeyFile();
  QList<QByteArray> lines = pub.split('\n');
  QByteArray raw = QByteArray::fromBase64(lines[1]);
  // raw[0..1] is "Ed" and raw[2..9] is the key id. Changing raw[3] alters only the id; the 32 key
  // bytes at raw[10..] are untouched.
  raw[3] = static_cast<char>(raw[3] ^ 0x55);
  writeFile(path("Ov_Update.pub"), lines[0] + "\n" + raw.toBase64() + "\n");
  EXPECT_FALSE(verifies(key.sign(data)));
}

}  // namespace
