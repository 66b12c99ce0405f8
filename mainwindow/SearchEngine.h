#pragma once
// The search of the search window: the entries of a folder, and optionally of all its
// sub-folders, whose names match a filter with wildcards.
//
// Order: the matches of a folder first, then folder by folder those of its sub-folders,
// depth first; within a folder, names in alphabetical order without regard to case.
// Names match without regard to case. Symbolic links are listed when they match but a
// linked folder is never entered, and no folder is entered twice, so a loop ends.
// The search runs on the calling thread (run) or on a thread of its own (start); stop()
// ends it at the next entry it looks at, from any thread.
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace search {

// True when `name` matches `pattern`: "*" any run of characters, "?" one character,
// without regard to case; "*.*" matches every name.
bool matches(const QString& name, const QString& pattern);

// The folder with one "/" at its end.
QString withSeparator(const QString& folder);

// "N fichiers trouvés", and a second line "Processus interrompu !" after a stop.
QString countText(int count, bool interrupted);

// A folder whose whole tree a search with its sub-folders would comb: the root of the
// disk or a home folder.
bool isWholeTree(const QString& folder, const QString& home);
// The warning beside the filter: the folder searched when it is such a tree, else the
// user's home folder, with the pattern a search there would use:
// "Attention : /home/jean/*.jpg = tout le lecteur !".
QString wholeTreeWarning(const QString& folder, const QString& extension, const QString& home);
// The sub-folder box's tip, with the same folder.
QString subFoldersTip(const QString& folder, const QString& extension, const QString& home);

struct Entry {
  QString folder;  // ends with "/"
  QString name;
  QString path() const { return folder + name; }
};

class FolderSearch {
 public:
  // `folder` is searched (a "/" is added when missing); `pattern` is the filter and the
  // extension joined ("*.jpg").
  FolderSearch(const QString& folder, const QString& pattern, bool subFolders);
  ~FolderSearch();  // stops and waits for a running search
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  // Searches on the calling thread until the end or a stop.
  void run();
  // Searches on a thread of its own; finished() tells when it is done.
  void start();
  bool finished() const { return finished_; }
  // Ends the search at the next entry it looks at.
  void stop() { stop_ = true; }
  bool stopped() const { return stop_; }
  // Entries found since the last call, in order (moved out).
  std::vector<Entry> takeFound();
  // Entries found so far.
  int count() const { return count_; }
  // Called on the searching thread for each entry found, before it is queued.
  void setOnEntry(std::function<void(const Entry&)> f) { onEntry_ = std::move(f); }

 private:
  struct Visited;
  void searchFolder(const QString& folder, Visited& visited, bool top);
  void found(Entry e);

  QString folder_;
  QString pattern_;
  bool subFolders_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> count_{0};
  std::mutex mutex_;
  std::vector<Entry> pending_;
  std::function<void(const Entry&)> onEntry_;
  std::thread thread_;
};

}  // namespace search
