/*
 * Finds files whose names match a wildcard pattern in a folder, and optionally in its sub-folders,
 * on a worker thread. start launches run once. Each match goes to onEntry_ on the worker thread
 * and into pending_, which takeFound drains under the mutex. stop_ ends the walk early, and run
 * sets finished_ when it returns. Each folder is listed, sorted, matched, then descended into, and
 * is identified by device and inode so that a loop is walked only once.
 */
#include "mainwindow/SearchEngine.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace search {

namespace {

// Wildcard match on case-folded text; "*" backtracks to its last position only, which
// is enough for a pattern of stars and single characters.
bool globMatch(const QString& name, const QString& pattern) {
  // starP and starN hold the last "*" and the name position where it was tried. On a mismatch the
  // star takes one more character and matching resumes after it: "*.jpg" against "a.b.jpg" grows
  // until ".jpg" lines up.
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

struct RawEntry {
  QString name;
  bool folder = false;  // a real folder, not a link to one
};

}  // namespace

bool matches(const QString& name, const QString& pattern) {
  // "*.*" matches every name, even one without a dot, which the wildcard rule alone would refuse.
  if (pattern == u"*.*") return true;
  return globMatch(name.toCaseFolded(), pattern.toCaseFolded());
}

QString withSeparator(const QString& folder) {
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString countText(int count, bool interrupted) {
  QString t = QString::number(count) + QStringLiteral(" fichiers trouvés");
  if (interrupted) t += QStringLiteral("\r\nProcessus interrompu !");
  return t;
}

bool isWholeTree(const QString& folder, const QString& home) {
  if (folder.trimmed().isEmpty()) return false;
  const QString f = QDir::cleanPath(folder.trimmed());
  // "/home/user" counts as a whole tree, but "/home/user/Pictures" does not.
  if (f == QStringLiteral("/") || f == QStringLiteral("/root") || f == QStringLiteral("/home")) return true;
  if (!home.isEmpty() && f == QDir::cleanPath(home)) return true;
  // Any user's home folder.
  return QFileInfo(f).path() == QStringLiteral("/home");
}

namespace {
QString treePattern(const QString& folder, const QString& extension, const QString& home) {
  // For a folder that is not a whole tree, the text names the home folder instead.
  const QString tree = isWholeTree(folder, home) ? QDir::cleanPath(folder.trimmed()) : QDir::cleanPath(home);
  return withSeparator(tree) + QStringLiteral("*") + extension;
}
}  // namespace

QString wholeTreeWarning(const QString& folder, const QString& extension, const QString& home) {
  return QStringLiteral("Attention : ") + treePattern(folder, extension, home) + QStringLiteral(" = tout le lecteur !");
}

QString subFoldersTip(const QString& folder, const QString& extension, const QString& home) {
  return QStringLiteral("Attention : Une recherche avec [ ") + treePattern(folder, extension, home) +
         QStringLiteral(" ]  cherchera TOUTES les images du dique !!!");
}

struct FolderSearch::Visited {
  std::set<std::pair<dev_t, ino_t>> folders;
};

FolderSearch::FolderSearch(const QString& folder, const QString& pattern, bool subFolders)
    : folder_(withSeparator(folder)), pattern_(pattern.toCaseFolded()), subFolders_(subFolders) {}

FolderSearch::~FolderSearch() {
  // stop_ is set before the join, so destruction waits only until the worker next checks it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void FolderSearch::run() {
  Visited visited;
  searchFolder(folder_, visited, true);
  finished_ = true;
}

void FolderSearch::start() {
  // The thread stays joinable until destruction, so each object runs its search only once.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { run(); });
}

std::vector<Entry> FolderSearch::takeFound() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Entry> out;
  // The swap hands over everything found since the last call and leaves pending_ empty while the
  // lock is held only briefly.
  out.swap(pending_);
  return out;
}

void FolderSearch::found(Entry e) {
  ++count_;
  // onEntry_ runs on the worker thread, outside the mutex, before the entry is queued.
  if (onEntry_) onEntry_(e);
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(e));
}

void FolderSearch::searchFolder(const QString& folder, Visited& visited, bool top) {
  if (stop_) return;
  const QByteArray encoded = QFile::encodeName(folder);
  // The folder the user named may be a link; a sub-folder must be a real folder.
  struct stat st {};
  // lstat would follow a link through a trailing "/", so a sub-folder's slash is cut off first.
  // The top folder uses stat and may itself be a link.
  const int r = top ? ::stat(encoded.constData(), &st) : ::lstat(encoded.left(encoded.size() - 1).constData(), &st);
  if (r != 0 || !S_ISDIR(st.st_mode)) return;
  // A folder reached twice (a bind mount looping back) is searched once.
  if (!visited.folders.insert({st.st_dev, st.st_ino}).second) return;

  DIR* dir = ::opendir(encoded.constData());
  if (!dir) return;
  std::vector<RawEntry> entries;
  // All entries are read and the directory is closed before any recursion, so at most one
  // directory handle is open at a time.
  while (dirent* d = ::readdir(dir)) {
    if (stop_) break;
    const char* raw = d->d_name;
    if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0) continue;
    RawEntry e;
    e.name = QFile::decodeName(raw);
    // DT_UNKNOWN falls back to lstat, so a link to a folder is never treated as a folder.
    if (subFolders_) {
      if (d->d_type == DT_DIR) {
        e.folder = true;
      } else if (d->d_type == DT_UNKNOWN) {
        struct stat lst {};
        const QByteArray full = encoded + raw;
        e.folder = ::lstat(full.constData(), &lst) == 0 && S_ISDIR(lst.st_mode);
      }
    }
    entries.push_back(std::move(e));
  }
  ::closedir(dir);
  if (stop_) return;

  // Names are sorted without case, and names that differ only in case are tie-broken
  // case-sensitively into a fixed order.
  std::sort(entries.begin(), entries.end(), [](const RawEntry& a, const RawEntry& b) {
    const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
  });

  for (const RawEntry& e : entries) {
    if (stop_) return;
    // Folder names are tested too, and every match is reported before any sub-folder is entered.
    if (matches(e.name, pattern_)) found({folder, e.name});
  }
  if (!subFolders_) return;
  for (const RawEntry& e : entries) {
    if (stop_) return;
    // The trailing "/" on the child path is what the lstat at the top of the call removes.
    if (e.folder) searchFolder(folder + e.name + u'/', visited, false);
  }
}

}  // namespace search
