/*
 * Tests MsgBoxEx against the scripted ui() stub. Each box shown takes the next pushed answer and
 * is recorded in calls() with its title, icon, buttons, default button and text. SetUp names the
 * stop, more and less buttons. In showTip, "more" reshows the box with the long text after a blank
 * line and a less button, "less" returns to the short text, and stop sets the flag to 1 and still
 * returns vbOK.
 */
#include <gtest/gtest.h>

#include "platform/widgets/MsgBoxEx.h"
#include "tests/support/TestSupport.h"

class MsgBoxExTest : public Fresh {
 protected:
  MsgBoxEx tip;
  void SetUp() override {
    Fresh::SetUp();
    tip.setCaptions("Ne plus afficher", "+ d'infos", "réduire");
  }
};

TEST_F(MsgBoxExTest, MoreShowsTheLongTextLessGoesBackStopEndsTheTips) {
  ui().pushAll({"+ d'infos", "réduire", "Ne plus afficher"});
  int32_t stop = 0;
  // Style 64 shows as the "information" icon; 48, further down, shows as "warning".
  EXPECT_EQ(tip.showTip("court", 64, "Formatage OK", "long", stop), ui::vbOK);
  EXPECT_EQ(stop, 1);
  const auto& calls = ui().calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].title, QStringLiteral("Formatage OK"));
  EXPECT_EQ(calls[0].icon, QStringLiteral("information"));
  EXPECT_EQ(calls[0].buttons, (QStringList{"OK", "Ne plus afficher", "+ d'infos"}));
  EXPECT_EQ(calls[0].defaultButton, QStringLiteral("OK"));
  EXPECT_EQ(calls[0].text, QStringLiteral("court"));
  EXPECT_EQ(calls[1].buttons, (QStringList{"OK", "Ne plus afficher", "réduire"}));
  EXPECT_EQ(calls[1].text, QStringLiteral("court\r\n\r\nlong"));
  EXPECT_EQ(calls[2].text, QStringLiteral("court"));
}

TEST_F(MsgBoxExTest, OkKeepsTheTipsAndATipWithoutMoreTextHasNoMoreButton) {
  ui().push("OK");
  int32_t stop = 0;
  // An empty title falls back to the program title, and an empty long text drops the more button.
  EXPECT_EQ(tip.showTip("texte", 64, "", "", stop), ui::vbOK);
  EXPECT_EQ(stop, 0);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].buttons, (QStringList{"OK", "Ne plus afficher"}));
  EXPECT_EQ(ui().calls()[0].title, ui::programTitle());
  // With no answer left the box takes its default button.
  EXPECT_EQ(tip.showTip("texte", 64, "t", "plus", stop), ui::vbOK);
  // The default OK answer leaves the stop flag untouched.
  EXPECT_EQ(stop, 0);
}

TEST_F(MsgBoxExTest, PlainMessageHasTheStyleButtonsOnly) {
  EXPECT_EQ(tip.show("Fichier introuvable !", 48, "Erreur chargement ..."), ui::vbOK);
  ASSERT_EQ(ui().calls().size(), 1u);
  EXPECT_EQ(ui().calls()[0].buttons, QStringList{"OK"});
  EXPECT_EQ(ui().calls()[0].icon, QStringLiteral("warning"));
}
