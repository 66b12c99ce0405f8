// The folder search: filters, order, sub-folders, links, stop.
#include <QDir>
#include <QFile>

#include "mainwindow/SearchEngine.h"
#include "tests/support/TestSupport.h"

using search::FolderSearch;

namespace {

// Turns entries into paths relative to root by cutting root's length from each path. On the way it
// checks that every entry's folder ends with a slash.
QStringList paths(const std::vector<search::Entry>& entries, const QString& root) {
  QStringList out;
  for (const auto& e : entries) {
    EXPECT_TRUE(e.folder.endsWith('/'));
    out << e.path().mid(root.size());
  }
  return out;
}

}  // namespace

// The tree is four .jpg names at the top, one of them a folder (old.jpg), plus notes.txt and
// sub/a2.jpg. Tests add more files under root_ as they need them.
class Search : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    root_ = testenv::home() + "/photos/";
    for (const char* f : {"abc.jpg", "abd.JPG", "xyz.jpg", "sub/a2.jpg", "notes.txt"})
      testenv::writeFile(root_ + f, "x");
    QDir().mkpath(root_ + "old.jpg");
  }
  // Runs the search on the calling thread to its end and checks that it finished without a stop.
  // It returns the relative paths, and the count too when asked.
  QStringList find(const QString& pattern, bool sub, int* count = nullptr) {
    FolderSearch s(root_, pattern, sub);
    s.run();
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(s.stopped());
    if (count) *count = s.count();
    return paths(s.takeFound(), root_);
  }
  QString root_;
};

TEST_F(Search, FiltersFindTheMatchingEntriesOfTheFolderInNameOrder) {
  struct Case {
    const char* pattern;
    bool sub;
    QStringList expected;
  };
  const Case cases[] = {
      // A folder whose name matches is listed like a file; case does not matter.
      {"*.jpg", false, {"abc.jpg", "abd.JPG", "old.jpg", "xyz.jpg"}},
      {"a*.jpg", false, {"abc.jpg", "abd.JPG"}},
      {"A*.JPG", false, {"abc.jpg", "abd.JPG"}},
      {"?bc.jpg", false, {"abc.jpg"}},
      {"a*.jpg.jpg", false, {}},
      // The folder's own matches first, then those of its sub-folders.
      {"a*.jpg", true, {"abc.jpg", "abd.JPG", "sub/a2.jpg"}},
      {"*.jpg", true, {"abc.jpg", "abd.JPG", "old.jpg", "xyz.jpg", "sub/a2.jpg"}},
      // "." and ".." are never entries.
      {"*", false, {"abc.jpg", "abd.JPG", "notes.txt", "old.jpg", "sub", "xyz.jpg"}},
      {"*.*", false, {"abc.jpg", "abd.JPG", "notes.txt", "old.jpg", "sub", "xyz.jpg"}},
  };
  for (const Case& c : cases) {
    int count = -1;
    const QStringList got = find(c.pattern, c.sub, &count);
    EXPECT_EQ(got, c.expected) << c.pattern << (c.sub ? " with sub-folders" : "");
    EXPECT_EQ(count, c.expected.size()) << c.pattern;
  }
}

// The top folder's own matches come first. Sub-folders follow in name order ignoring case (a, B,
// sub, zz), and each is searched completely, B/c/d included, before its next sibling.
TEST_F(Search, SubFoldersAreSearchedDepthFirstInNameOrder) {
  for (const char* f : {"B/x.jpg", "B/c/y.jpg", "B/c/d/z.jpg", "a/w.jpg", "zz/v.jpg"})
    testenv::writeFile(root_ + f, "x");
  EXPECT_EQ(find("*.jpg", true),
            QStringList({"abc.jpg", "abd.JPG", "old.jpg", "xyz.jpg", "a/w.jpg", "B/x.jpg",
                         "B/c/y.jpg", "B/c/d/z.jpg", "sub/a2.jpg", "zz/v.jpg"}));
}

TEST_F(Search, LinkedFoldersAreListedButNeverEntered) {
  // A loop back to the top, a link to a folder whose name matches, a link to a file.
  ASSERT_TRUE(QFile::link(root_, root_ + "sub/loop"));
  ASSERT_TRUE(QFile::link(root_ + "sub", root_ + "linked.jpg"));
  ASSERT_TRUE(QFile::link(root_ + "abc.jpg", root_ + "sub/same.jpg"));
  // linked.jpg is listed because its name matches, but sub/a2.jpg appears only once since the link
  // is not entered. The link to a file counts as a file.
  EXPECT_EQ(find("*.jpg", true), QStringList({"abc.jpg", "abd.JPG", "linked.jpg", "old.jpg",
                                              "xyz.jpg", "sub/a2.jpg", "sub/same.jpg"}));
  // The folder the user names may itself be a link.
  ASSERT_TRUE(QFile::link(root_, testenv::home() + "/via"));
  FolderSearch s(testenv::home() + "/via", "a*.jpg", true);
  s.run();
  // Three: abc.jpg, abd.JPG and sub/a2.jpg, found through the named link.
  EXPECT_EQ(s.count(), 3);
}

TEST_F(Search, AMissingOrUnreadableFolderFindsNothing) {
  FolderSearch missing(root_ + "nowhere", "*.jpg", true);
  missing.run();
  EXPECT_TRUE(missing.finished());
  EXPECT_EQ(missing.count(), 0);
  EXPECT_TRUE(missing.takeFound().empty());

  QDir().mkpath(root_ + "closed");
  testenv::writeFile(root_ + "closed/in.jpg", "x");
  // Removes every permission, so the folder cannot be read.
  QFile::setPermissions(root_ + "closed", QFileDevice::Permissions());
  int count = 0;
  const QStringList got = find("*.jpg", true, &count);
  // The rights come back before any check, so the folder can still be removed whatever the
  // outcome.
  QFile::setPermissions(root_ + "closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
  if (got.contains("closed/in.jpg")) GTEST_SKIP() << "running with rights over every folder";
  // Five are the four top matches and sub/a2.jpg. The closed folder adds nothing and does not stop
  // the rest.
  EXPECT_EQ(count, 5);
}

TEST_F(Search, AStopEndsTheSearchAtTheNextEntryAndKeepsWhatWasFound) {
  for (int d = 0; d < 5; ++d)
    for (int i = 0; i < 20; ++i)
      testenv::writeFile(root_ + QString("gen%1/f%2.jpg").arg(d).arg(i, 3, 10, QChar('0')), "x");
  FolderSearch s(root_, "*.jpg", true);
  int seen = 0;
  // The stop comes from the per-entry callback at the 30th entry. No further entry is counted
  // after it.
  s.setOnEntry([&](const search::Entry&) {
    if (++seen == 30) s.stop();
  });
  s.run();
  EXPECT_TRUE(s.finished());
  EXPECT_TRUE(s.stopped());
  EXPECT_EQ(s.count(), 30);
  const QStringList got = paths(s.takeFound(), root_);
  ASSERT_EQ(got.size(), 30);
  EXPECT_EQ(got.first(), "abc.jpg");
  EXPECT_EQ(got.last(), "gen1/f005.jpg");  // 4 at the top, 20 in gen0, 6 in gen1

  // A stop before the start finds nothing.
  FolderSearch early(root_, "*.jpg", true);
  // run does not clear an earlier stop.
  early.stop();
  early.run();
  EXPECT_EQ(early.count(), 0);
}

TEST_F(Search, AThreadedSearchDeliversTheSameEntriesAndStopsWhenDestroyed) {
  FolderSearch s(root_, "*.jpg", true);
  s.start();
  QStringList got;
  while (!s.finished()) got << paths(s.takeFound(), root_);
  got << paths(s.takeFound(), root_);
  EXPECT_EQ(got, find("*.jpg", true));

  // With this many entries the search is likely still running when it is destroyed.
  for (int i = 0; i < 2000; ++i) testenv::writeFile(root_ + QString("many/%1.jpg").arg(i), "");
  auto running = std::make_unique<FolderSearch>(root_, "*.jpg", true);
  running->start();
  running.reset();  // stops and joins, wherever the search was
  SUCCEED();
}

TEST(SearchText, MatchingAndCountTexts) {
  // Matching ignores case, accented letters included. "*.*" also matches a name without a dot, "?"
  // stands for exactly one character, and "*" can span several characters.
  EXPECT_TRUE(search::matches("ÉTÉ.JPG", "été*.jpg"));
  EXPECT_TRUE(search::matches("README", "*.*"));
  EXPECT_FALSE(search::matches("README", "*.jpg"));
  EXPECT_TRUE(search::matches("a.b.jpg", "*.jpg"));
  EXPECT_FALSE(search::matches("ab.jpg", "?.jpg"));
  EXPECT_TRUE(search::matches("aXbXc", "a*b*c"));
  EXPECT_FALSE(search::matches("aXbXd", "a*b*c"));
  // A trailing slash is added only when one is missing.
  EXPECT_EQ(search::withSeparator("/x"), "/x/");
  EXPECT_EQ(search::withSeparator("/x/"), "/x/");
  EXPECT_EQ(search::countText(3, false), "3 fichiers trouvés");
  EXPECT_EQ(search::countText(0, true), "0 fichiers trouvés\r\nProcessus interrompu !");
}

// The whole-tree folders are the root, /home, /root, any folder directly under /home and the
// user's home, each with or without a trailing slash. Deeper folders, other trees and blank text
// are not.
TEST(SearchWarning, TheRootAndHomeFoldersAreWholeTrees) {
  const QString home = QStringLiteral("/home/jean/");
  struct {
    const char* folder;
    bool whole;
  } cases[] = {{"/", true},           {"//", true},           {"/home/jean", true}, {"/home/jean/", true},
               {"/home/marie", true}, {"/root", true},         {"/home", true},      {"/home/jean/Photos", false},
               {"/tmp", false},       {"/media/cle/DCIM", false}, {"", false},      {"   ", false}};
  for (const auto& c : cases)
    EXPECT_EQ(search::isWholeTree(QString::fromLatin1(c.folder), home), c.whole) << c.folder;
  // The user's own home, wherever it lies.
  EXPECT_TRUE(search::isWholeTree(QStringLiteral("/srv/users/jean"), QStringLiteral("/srv/users/jean/")));
}

// For a whole-tree folder the warning names that folder. For any other folder it names the user's
// home. The texts are compared character for character, double blank included.
TEST(SearchWarning, TheWarningNamesTheTreeThatWouldBeCombed) {
  const QString home = QStringLiteral("/home/jean/");
  struct {
    const char* folder;
    const char* extension;
    const char* warning;
    const char* tip;
  } cases[] = {
      {"/", ".jpg", "Attention : /*.jpg = tout le lecteur !",
       "Attention : Une recherche avec [ /*.jpg ]  cherchera TOUTES les images du dique !!!"},
      {"/home/marie/", ".png", "Attention : /home/marie/*.png = tout le lecteur !",
       "Attention : Une recherche avec [ /home/marie/*.png ]  cherchera TOUTES les images du dique !!!"},
      // Any other folder: the warning names the user's own home.
      {"/home/jean/Photos", ".jpg", "Attention : /home/jean/*.jpg = tout le lecteur !",
       "Attention : Une recherche avec [ /home/jean/*.jpg ]  cherchera TOUTES les images du dique !!!"},
  };
  for (const auto& c : cases) {
    const QString folder = QString::fromLatin1(c.folder), ext = QString::fromLatin1(c.extension);
    EXPECT_EQ(search::wholeTreeWarning(folder, ext, home), QString::fromLatin1(c.warning)) << c.folder;
    EXPECT_EQ(search::subFoldersTip(folder, ext, home), QString::fromLatin1(c.tip)) << c.folder;
  }
}
