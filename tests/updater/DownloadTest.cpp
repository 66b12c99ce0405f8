// Downloads against a local server: results, files and progress.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "UpdaterTestSupport.h"
#include "updater/Download.h"

using namespace ovtest;

namespace {

class DownloadTest : public ProgramFolderTest {
 protected:
  // No file but `keep` (if any) is left in the folder: no partial or temporary file.
  void expectOnlyFiles(const QStringList& names) {
    // Hidden and system files are listed too, so a dot-named partial file would be caught;
    // Ov_Update.pub is left out of the comparison, and sorting ignores order.
    QStringList found = QDir(appPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    found.removeAll(QStringLiteral("Ov_Update.pub"));
    found.sort();
    QStringList want = names;
    want.sort();
    EXPECT_EQ(found, want);
  }
  RecordingHost host;
};

TEST_F(DownloadTest, WholeBodyArrivesWithProgressAndTheRequestAsksAFreshCopy) {
  const QByteArray body = patterned(5000);
  server.set("/file.bin", Reply{200, body});
  ASSERT_TRUE(ovu::DownloadFile(server.url("/file.bin"), path("file.bin"), host));
  EXPECT_EQ(readAll(path("file.bin")), body);
  expectOnlyFiles({"file.bin"});

  // One maximum, the announced length of 5000.
  ASSERT_EQ(host.maxima, std::vector<int>{5000});
  ASSERT_GE(host.values.size(), 4u);
  EXPECT_EQ(host.values.front(), 0);
  EXPECT_EQ(host.values.back(), 0);
  int previous = 0;
  // Between the first and last values, which are both 0, the values rise at each step by at most
  // 2048 and reach 5000; for example 0, 2048, 4096, 5000, 0.
  for (size_t i = 1; i + 1 < host.values.size(); ++i) {
    EXPECT_GT(host.values[i], previous);
    EXPECT_LE(host.values[i] - previous, 2048);
    previous = host.values[i];
  }
  EXPECT_EQ(previous, 5000);
  // A positive count shows the host was given chances to process events during the download.
  EXPECT_GT(host.events, 0);

  const QList<QByteArray> requests = server.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_TRUE(requests[0].contains("\r\nUser-Agent: Ostravel Update\r\n"));
  EXPECT_TRUE(requests[0].contains("no-cache"));
}

TEST_F(DownloadTest, ReplacesALongerOldFileExactly) {
  // The old file is longer than the new body, so an exact result shows no old tail stays past
  // "short".
  writeFile(path("f"), QByteArray(9000, 'x'));
  server.set("/f", Reply{200, "short"});
  ASSERT_TRUE(ovu::DownloadFile(server.url("/f"), path("f"), host));
  EXPECT_EQ(readAll(path("f")), "short");
  expectOnlyFiles({"f"});
}

struct FailingCase {
  const char* name;
  Reply reply;
};

TEST_F(DownloadTest, EveryRefusedAnswerKeepsTheOldFileAndLeavesNoPartOfTheNewOne) {
  const QByteArray body = patterned(5000);
  const FailingCase cases[] = {
      {"404", Reply{404, "missing"}},
      {"500 with a body", Reply{500, "server error page"}},
      {"no Content-Length", Reply{200, body, false}},
      {"truncated body", Reply{200, body.left(3000), true, 5000}},
      {"stalled body", Reply{200, body, true, -1, {}, 2048}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path("old"), "old content");
    server.set("/x", c.reply);
    RecordingHost h;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ovu::DownloadFile(server.url("/x"), path("old"), h));
    // Abandoned on the test's settings (a 2 s stall), before the 60 s of the default ones
    // would end it, however busy the machine.
    EXPECT_LT(timer.elapsed(), 45000);
    EXPECT_EQ(readAll(path("old")), "old content");
    expectOnlyFiles({"old"});
    ASSERT_FALSE(h.values.empty());
    // Progress is put back to 0 even when the download fails.
    EXPECT_EQ(h.values.back(), 0);
  }
}

TEST_F(DownloadTest, ANewDestinationIsNotCreatedByAFailure) {
  EXPECT_FALSE(ovu::DownloadFile(server.url("/nothing"), path("new"), host));
  expectOnlyFiles({});
  // A missing parent folder gives false and creates nothing.
  EXPECT_FALSE(ovu::DownloadFile(server.url("/nothing"), path("no/such/folder/f"), host));
  EXPECT_EQ(host.values.back(), 0);
}

TEST_F(DownloadTest, LengthZeroGivesAnEmptyFileAndNoProgress) {
  server.set("/empty", Reply{200, ""});
  ASSERT_TRUE(ovu::DownloadFile(server.url("/empty"), path("empty"), host));
  EXPECT_TRUE(QFile::exists(path("empty")));
  EXPECT_EQ(QFileInfo(path("empty")).size(), 0);
  // With a length of zero no maximum is set and every value stays 0.
  EXPECT_TRUE(host.maxima.empty());
  for (int v : host.values) EXPECT_EQ(v, 0);
}

TEST_F(DownloadTest, RedirectsStayOnTheWeb) {
  server.set("/target", Reply{200, "moved here"});
  server.set("/moved", Reply{302, "", true, -1, {"Location: " + server.url("/target").toUtf8()}});
  ASSERT_TRUE(ovu::DownloadFile(server.url("/moved"), path("a"), host));
  EXPECT_EQ(readAll(path("a")), "moved here");

  writeFile(path("secret"), "local file");
  // A redirect to a file address is refused and the destination is not created.
  server.set("/tofile", Reply{302, "", true, -1, {"Location: file://" + path("secret").toUtf8()}});
  EXPECT_FALSE(ovu::DownloadFile(server.url("/tofile"), path("b"), host));
  EXPECT_FALSE(QFile::exists(path("b")));
}

TEST_F(DownloadTest, OnlyHttpAndHttpsAddressesAreFetched) {
  writeFile(path("src"), "local");
  for (const QString& url : {QStringLiteral("file://") + path("src"), QStringLiteral("ftp://127.0.0.1/x"),
                             QStringLiteral("not an address"), QString()}) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_FALSE(ovu::DownloadFile(url, path("dst"), host));
    EXPECT_FALSE(QFile::exists(path("dst")));
  }
}

TEST_F(DownloadTest, AVerifierRefusalKeepsTheOldFile) {
  writeFile(path("f"), "old");
  server.set("/f", Reply{200, "new"});
  ovu::DownloadOptions options;
  QByteArray seen;
  // The verifier gets the received file before it replaces the destination; returning false keeps
  // the old file.
  options.verify = [&](const QString& received) {
    seen = readAll(received);
    return false;
  };
  EXPECT_FALSE(ovu::DownloadFile(server.url("/f"), path("f"), host, options));
  EXPECT_EQ(seen, "new");
  EXPECT_EQ(readAll(path("f")), "old");
  expectOnlyFiles({"f"});
}

TEST_F(DownloadTest, ABodyOverTheLimitIsRefused) {
  server.set("/big", Reply{200, patterned(3000)});
  ovu::DownloadOptions options;
  // The limit includes its own value: 3000 bytes against 2999 is refused, while FetchToMemory with
  // 3000 succeeds.
  options.maxBytes = 2999;
  EXPECT_FALSE(ovu::DownloadFile(server.url("/big"), path("big"), host, options));
  EXPECT_FALSE(QFile::exists(path("big")));
  EXPECT_FALSE(ovu::FetchToMemory(server.url("/big"), 2999, host).has_value());
  EXPECT_EQ(ovu::FetchToMemory(server.url("/big"), 3000, host), patterned(3000));
}

TEST(SignatureAddress, MinisigGoesAtTheEndOfThePath) {
  // .minisig goes at the end of the path, before any query or fragment; a "?" after "#" belongs to
  // the fragment, and blanks around the address are trimmed.
  EXPECT_EQ(ovu::signatureUrl("https://h/a/f.zip"), "https://h/a/f.zip.minisig");
  EXPECT_EQ(ovu::signatureUrl(" https://h/f?x=1#y "), "https://h/f.minisig?x=1#y");
  EXPECT_EQ(ovu::signatureUrl("https://h/f#a?b"), "https://h/f.minisig#a?b");
}

}  // namespace
