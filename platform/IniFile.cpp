#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

#include "platform/FileReplace.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace ini {
namespace {

// One line of the file, its bytes kept as they are (terminator included).
struct RawLine {
  QByteArray bytes;     // content without terminator
  QByteArray ending;    // "\r\n", "\n", "\r" or "" for the last line
};

std::vector<RawLine> splitRaw(const QByteArray& data) {
  std::vector<RawLine> lines;
  qsizetype start = 0;
  const qsizetype n = data.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = data.at(i);
    if (c == '\r' || c == '\n') {
      RawLine l{data.mid(start, i - start), {}};
      if (c == '\r' && i + 1 < n && data.at(i + 1) == '\n') {
        l.ending = "\r\n";
        ++i;
      } else {
        l.ending = QByteArray(1, c);
      }
      lines.push_back(std::move(l));
      start = i + 1;
    }
  }
  if (start < n) lines.push_back({data.mid(start), {}});
  return lines;
}

std::optional<QString> sectionName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(u'[')) return std::nullopt;
  const qsizetype close = t.indexOf(u']');
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or nothing for other lines.
std::optional<QString> keyOf(const QString& line, QString* value = nullptr) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(u';')) return std::nullopt;
  const qsizetype eq = t.indexOf(u'=');
  if (eq < 0) return std::nullopt;
  if (value) *value = t.mid(eq + 1).trimmed();
  return t.left(eq).trimmed();
}

QString unquote(const QString& v) {
  if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) return v.mid(1, v.size() - 2);
  return v;
}

struct Parsed {
  QByteArray data;
  std::vector<RawLine> lines;
  bool utf8 = false;
  bool bom = false;
  QString text(size_t i) const {
    return utf8 ? QString::fromUtf8(lines[i].bytes) : codec::fromCp1252(lines[i].bytes);
  }
  QByteArray encode(const QString& s) const { return utf8 ? s.toUtf8() : codec::toCp1252(s); }
  // A text that does not fit Windows-1252 turns the whole file to UTF-8, so nothing
  // becomes "?"; the readers take UTF-8 back.
  void makeRoomFor(const QString& s) {
    if (utf8 || codec::fitsCp1252(s)) return;
    for (RawLine& l : lines) l.bytes = codec::fromCp1252(l.bytes).toUtf8();
    utf8 = true;
  }
};

Parsed parse(QByteArray data) {
  Parsed p;
  p.data = std::move(data);
  p.utf8 = codec::looksLikeUtf8(p.data);
  p.lines = splitRaw(p.data);
  if (p.utf8 && !p.lines.empty() && p.lines[0].bytes.startsWith("\xEF\xBB\xBF")) {
    p.lines[0].bytes.remove(0, 3);
    p.bom = true;
  }
  return p;
}

// For reading: a file that cannot be read gives every key its default.
Parsed load(const QString& path) {
  QFile f(path);
  return parse(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
}

// For writing: a missing file is empty, but a file that is there and cannot be read is
// nothing (`error` says why), so a write never replaces it with one key.
std::optional<Parsed> loadForWrite(const QString& path, QString* error) {
  if (!QFileInfo::exists(path)) return parse({});
  QString why;
  auto bytes = textfile::readBytes(path, &why);
  if (!bytes) {
    if (error) *error = path + QStringLiteral(": ") + why;
    return std::nullopt;
  }
  return parse(std::move(*bytes));
}

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [begin, end) of the body of the first section of that name.
std::optional<std::pair<size_t, size_t>> findSection(const Parsed& p, const QString& section) {
  for (size_t i = 0; i < p.lines.size(); ++i) {
    auto name = sectionName(p.text(i));
    if (name && sameName(*name, section)) {
      size_t end = i + 1;
      while (end < p.lines.size() && !sectionName(p.text(end))) ++end;
      return std::make_pair(i + 1, end);
    }
  }
  return std::nullopt;
}

QByteArray join(const Parsed& p) {
  const auto& lines = p.lines;
  QByteArray out = p.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  for (const auto& l : lines) out += l.bytes + l.ending;
  return out;
}

}  // namespace

QString read(const QString& path, const QString& section, const QString& key,
             const QString& defaultValue) {
  const Parsed p = load(path);
  auto range = findSection(p, section);
  if (!range) return defaultValue;
  for (size_t i = range->first; i < range->second; ++i) {
    QString value;
    auto k = keyOf(p.text(i), &value);
    if (k && sameName(*k, key)) return unquote(value);
  }
  return defaultValue;
}

namespace {

// Sets one key in the parsed file, as a single write would.
void setKey(Parsed& p, const QString& section, const QString& key, const QString& value) {
  p.makeRoomFor(section + key + value);
  const RawLine newLine{p.encode(key + u'=' + value), "\r\n"};
  auto range = findSection(p, section);
  if (range) {
    size_t lastContent = range->first;  // insert after the section's last non-blank line
    for (size_t i = range->first; i < range->second; ++i) {
      auto k = keyOf(p.text(i));
      if (k && sameName(*k, key)) {
        p.lines[i].bytes = newLine.bytes;
        if (p.lines[i].ending.isEmpty()) p.lines[i].ending = "\r\n";
        return;
      }
      if (!p.text(i).trimmed().isEmpty()) lastContent = i + 1;
    }
    if (lastContent > 0 && p.lines[lastContent - 1].ending.isEmpty())
      p.lines[lastContent - 1].ending = "\r\n";
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(lastContent), newLine);
  } else {
    if (!p.lines.empty() && p.lines.back().ending.isEmpty()) p.lines.back().ending = "\r\n";
    p.lines.push_back({p.encode(u'[' + section + u']'), "\r\n"});
    p.lines.push_back(newLine);
  }
}

}  // namespace

bool write(const QString& path, const QString& section, const QString& key,
           const QString& value, QString* error) {
  return writeAll(path, {{section, key, value}}, error);
}

bool writeAll(const QString& path, const std::vector<Entry>& entries, QString* error) {
  auto loaded = loadForWrite(path, error);
  if (!loaded) return false;
  for (const Entry& e : entries) setKey(*loaded, e.section, e.key, e.value);
  return filereplace::write(path, join(*loaded), error);
}

bool remove(const QString& path, const QString& section, const QString& key, QString* error) {
  auto loaded = loadForWrite(path, error);
  if (!loaded) return false;
  Parsed& p = *loaded;
  auto range = findSection(p, section);
  if (!range) return true;
  bool changed = false;
  for (size_t i = range->second; i-- > range->first;) {
    auto k = keyOf(p.text(i));
    if (k && sameName(*k, key)) {
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return !changed || filereplace::write(path, join(p), error);
}

QStringList keys(const QString& path, const QString& section) {
  const Parsed p = load(path);
  QStringList out;
  auto range = findSection(p, section);
  if (!range) return out;
  for (size_t i = range->first; i < range->second; ++i) {
    auto k = keyOf(p.text(i));
    if (k && !out.contains(*k, Qt::CaseInsensitive)) out.append(*k);
  }
  return out;
}

}  // namespace ini
