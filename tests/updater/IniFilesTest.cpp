// The profile reader and the Windows-1252 text of the language file.
#include <QTemporaryDir>

#include "UpdaterTestSupport.h"
#include "updater/Cp1252.h"
#include "updater/IniFiles.h"

using namespace ovtest;

namespace {

// Each case tests one profile rule. Section and key names match regardless of case or surrounding
// blanks, and the first of two equal keys wins. A value is trimmed unless a full pair of quotes
// wraps it, and a lone quote stays. A value longer than 1023 characters comes back cut to that
// length.
TEST(IniFiles, ReadsValuesWithTheProfileRules) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/t.lng";
  const QByteArray longValue(2000, 'v');
  writeFile(file,
            "; comment\r\n[Other]\r\nWelcomeMessage=wrong section\r\n"
            "[ ostravel update ]\r\n"
            "welcomemessage = Bonjour  \r\n"
            "WelcomeMessage=second one loses\r\n"
            "Erreur de configuration ...=Config %CRLF%manquante\r\n"
            "SystemMenu.HelpAbout=\"  A propos  \"\r\n"
            "Half=\"quoted\r\n"
            "Empty=\r\n"
            "Long=" + longValue + "\r\n"
            "Accent=\xE9t\xE9 \x80\r\n"
            "[Next]\r\nAfter=x\r\n");
  // This differs in case and padding from the file's "[ ostravel update ]" header, yet it must
  // still match it.
  const QString s = QStringLiteral("Ostravel Update");
  struct Case {
    const char* key;
    QString want;
  } cases[] = {
      {"WELCOMEMESSAGE", "Bonjour"},
      {"Erreur de configuration ...", "Config %CRLF%manquante"},
      {"systemmenu.helpabout", "  A propos  "},
      {"Half", "\"quoted"},
      {"Empty", ""},
      {"Long", QString(1023, u'v')},
      {"Accent", QString::fromUtf8("été €")},
      {"After", ""},
      {"Missing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ovu::ReadIniString(file, s, c.key), c.want);
  }
  // A missing section and a missing file both give an empty string, not an error.
  EXPECT_EQ(ovu::ReadIniString(file, "No Section", "WelcomeMessage"), "");
  EXPECT_EQ(ovu::ReadIniString(dir.path() + "/none.lng", s, "WelcomeMessage"), "");
}

TEST(Cp1252, EveryByteRoundTripsAndUtf8IsAccepted) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  // All 256 byte values must come back unchanged after decoding and re-encoding.
  EXPECT_EQ(ovu::toCp1252(ovu::fromCp1252(all)), all);
  EXPECT_EQ(ovu::fromCp1252("\x80\x9C"), QString::fromUtf8("€œ"));
  // decodeText takes valid UTF-8 as it is and reads other bytes as Windows-1252, so both spellings
  // give the same word.
  EXPECT_EQ(ovu::decodeText("d\xC3\xA9j\xC3\xA0"), QString::fromUtf8("déjà"));
  EXPECT_EQ(ovu::decodeText("d\xE9j\xE0"), QString::fromUtf8("déjà"));
  // A character that Windows-1252 cannot hold is written as '?'.
  EXPECT_EQ(ovu::toCp1252(QString::fromUtf8("a\u4E2Db")), "a?b");
}

}  // namespace
