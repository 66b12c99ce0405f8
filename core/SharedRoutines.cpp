/*
 * Collects small helpers shared by the windows. They cover file and folder checks, cleaning of
 * text for file names and profile values, and numeric input checks. They also provide
 * de-duplication and numeric sorting of an ItemList, a distance, and a binary text reader. The
 * rest launches an external program and builds a locale date text. The Nettoyer routines rewrite
 * their argument in place and also return it, while the list routines change the list they are
 * given.
 */
#include "core/SharedRoutines.h"

#include <functional>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cmath>

#include "core/JobState.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

// The path is trimmed first; an empty path and a folder both count as not a file.
bool FileExists(const QString& path) {
  const QString p = path.trimmed();
  if (p.isEmpty()) return false;
  const QFileInfo fi(p);
  return fi.exists() && !fi.isDir();
}

bool FolderExists(const QString& path) {
  const QString p = path.trimmed();
  if (p.isEmpty()) return false;
  return QFileInfo(p).isDir();
}

// The file name is cut at its first NUL character, if it has one.
QString NomFichierSeul(const QString& path) { return CouperAuNul(paths::fileName(path)); }

QString CouperAuNul(const QString& text) {
  const qsizetype i = text.indexOf(QChar(0));
  return i < 0 ? text : text.left(i);
}

// Each letter of the first table is replaced by the letter at the same index of the second, so
// both tables must keep the same length. All other characters pass through unchanged.
QString SupprimerAccents(const QString& text) {
  static const QString from = QStringLiteral("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
  static const QString to = QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const qsizetype k = from.indexOf(out.at(i));
    if (k >= 0) out[i] = to.at(k);
  }
  return out;
}

// Characters of the set are dropped rather than replaced, so "a.b" becomes "ab".
QString SupprimerCaracteresSpeciaux(const QString& text) {
  static const QString special = QStringLiteral("+\\/*%&()=?¦@#|.;:,<>$£![]~'");
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!special.contains(c)) out.append(c);
  return out;
}

// Fits base plus extension into 255 UTF-8 bytes. The extension's bytes are reserved first, then
// whole characters are added until the next one would not fit, keeping surrogate pairs together
// and skipping control characters. A 300-letter ASCII base with ".jpg" keeps 251 letters.
QString fileNameFor(const QString& base, const QString& extension) {
  constexpr qsizetype kMaxBytes = 255;
  qsizetype room = kMaxBytes - extension.toUtf8().size();
  QString name;
  for (qsizetype i = 0; i < base.size();) {
    char32_t c = base.at(i).unicode();
    qsizetype length = 1;
    if (base.at(i).isHighSurrogate() && i + 1 < base.size() && base.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(base.at(i), base.at(i + 1));
      length = 2;
    }
    const QString one = base.mid(i, length);
    i += length;
    if (QChar::category(c) == QChar::Other_Control) continue;
    const qsizetype bytes = one.toUtf8().size();
    if (bytes > room) break;
    room -= bytes;
    name += one;
  }
  return name + extension;
}

namespace {
// The Nettoyer routines: trim, clean, store back; empty text is left alone.
QString cleanInPlace(QString& text, const std::function<QString(const QString&)>& clean) {
  // Empty text is returned empty and left untouched. Other text is trimmed before cleaning, so
  // spaces-only text ends up empty.
  if (text.isEmpty()) return {};
  text = clean(text.trimmed());
  return text;
}

bool checkNumber(const QString& value, bool strictlyPositive, const QString& message) {
  auto v = num::parse(value);
  // A value that does not parse fails both checks; zero passes only the non-strict check.
  if (v && (strictlyPositive ? *v > 0 : *v >= 0)) return true;
  ui::MsgBox(message, ui::vbExclamation, QStringLiteral("Erreur sur les champs numériques"));
  return false;
}
}  // namespace

QString NettoyerGuillemets(QString& text) {
  // Quotes are removed wherever they occur, not only at the ends.
  return cleanInPlace(text, [](const QString& t) { return QString(t).remove(u'"'); });
}

QString NettoyerEgal(QString& text) {
  return cleanInPlace(text, [](const QString& t) { return QString(t).replace(u'=', u' '); });
}

QString NettoyerSautsDeLigne(QString& text) {
  return cleanInPlace(text, [](const QString& t) {
    // Only CR LF pairs are replaced; a lone CR or LF stays.
    return QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  });
}

bool VerifierNombrePositif(const QString& value) {
  return checkNumber(value, true, QStringLiteral("Chiffres uniquement et non nul !"));
}

bool VerifierNombre(const QString& value) {
  return checkNumber(value, false, QStringLiteral("Chiffres uniquement !"));
}

// 46 and 44 are the character codes of '.' and ','. Either one becomes the system's decimal
// separator, and any other key passes unchanged.
void ConvertirSeparateurDecimal(int16_t& keyAscii) {
  if (keyAscii == 46 && job.SeparateurDecimal == u",") keyAscii = 44;
  else if (keyAscii == 44 && job.SeparateurDecimal == u".") keyAscii = 46;
}

// When findExact reports a different index for the item at i, that item is removed and i stays
// put, so the item that slides into place is checked next.
bool SupprimerDoublonsCombo(ItemList& box) {
  if (box.count() == 0) return false;
  bool removed = false;
  int i = 0;
  while (i < box.count()) {
    const int found = box.findExact(box.item(i));
    if (found != i) {
      box.removeItem(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

// Only neighbouring equal, non-empty texts are merged, so a, a, b gives a, b. Repeats that are not
// adjacent stay.
void SupprimerDoublonsListe(ItemList& list) {
  const int start = list.count();
  int i = 0;
  while (i < start && i < list.count()) {
    const QString a = list.item(i);
    const QString b = i + 1 < list.count() ? list.item(i + 1) : QString();
    if (!a.isEmpty() && a == b) {
      list.removeItem(i);
    } else {
      ++i;
    }
  }
}

// Sorts items sharing a prefix by the number that follows it. The number starts where num::val
// first gives a value above 0. Item i moves after the last following item of its run with a
// smaller number, keeping its item data, and i is not advanced. For 10, 4, 20, "10" moves after
// "4", giving 4, 10, 20.
void TrierListeNumerique(ItemList& list) {
  const int n = list.count();
  int i = 0;
  int guard = 0;  // each move puts one item nearer its place; this only stops a runaway
  while (i < n && i < list.count() && guard < n * n + n) {
    ++guard;
    const QString s = list.item(i);
    int j = -1;
    double v = 0;
    for (int p = 0; p < s.size(); ++p) {
      const double x = num::val(s.mid(p));
      if (x > 0) {
        j = p;
        v = x;
        break;
      }
    }
    if (j < 0) {
      ++i;
      continue;
    }
    const QString prefix = s.left(j);
    int best = -1;
    for (int k = i + 1; k < list.count(); ++k) {
      const QString t = list.item(k);
      const bool same = prefix.isEmpty() ? num::val(t) > 0 : t.startsWith(prefix);
      if (!same) break;
      if (num::val(t.mid(j)) < v) best = k;
    }
    if (best < 0) {
      ++i;
      continue;
    }
    const int32_t data = list.itemData(i);
    list.removeItem(i);
    list.addItem(s, best);
    list.setItemData(best, data);
  }
}

float CalculerDistance(float x1, float x2, float y1, float y2) {
  const float dx = std::fabs(x2 - x1);
  const float dy = std::fabs(y2 - y1);
  // A purely horizontal or vertical distance is returned without the square root.
  if (dx != 0 && dy != 0) return std::sqrt(dx * dx + dy * dy);
  if (dy == 0) return dx;
  return dy;
}

// The last character has weight 2^0, so "101" gives 4 + 0 + 1 = 5. Each character adds its
// num::val value times its weight, and an overflow error is thrown once the total passes 32767.
int16_t ValeurBinaire(const QString& text) {
  double total = 0;
  const qsizetype n = text.size();
  for (qsizetype pos = 0; pos < n; ++pos) {
    const double digit = num::val(text.mid(n - 1 - pos, 1));
    total += digit * std::pow(2.0, static_cast<double>(pos));
    if (total > 32767) throw errors::overflow();
  }
  return num::toInt16(total);
}

void LancerApplication(QObject* window, const QString& program, const QString& file) {
  Q_UNUSED(window);
  const QString name = NomFichierSeul(program).toUpper();
  // A program whose file name starts with NEATIMAGE is started alone, then started again with the
  // file after a wait. Any other program gets the file at once. window is not used.
  if (!name.startsWith(QStringLiteral("NEATIMAGE"))) {
    shell::startDetached(program, {file});
    return;
  }
  // A space in the path only brings up a notice; the launch still goes ahead.
  if (file.contains(u' ')) {
    ui::MsgBox(QStringLiteral("Votre nom de fichier (ou de dossier) contient des espaces ...\r\n"
                              "NeatImage ne l'accepte pas lors d'un lancement interposé.\r\n"
                              "(Ouvrez cette image avec le menu Fichier de l'application)"),
               ui::vbInformation, QStringLiteral("Infos pour ") + name);
  }
  shell::startDetached(program);
  // The program needs its own start before it accepts a file; let the window live meanwhile.
  QEventLoop loop;
  QTimer::singleShot(4000, &loop, &QEventLoop::quit);
  // The local loop keeps handling events for 4000 ms, so other window events can run during the
  // wait.
  loop.exec();
  shell::startDetached(program, {file});
}

QString DateGenerale(const QDateTime& t) {
  const QLocale l = num::locale();
  // Uses the locale's short date with the year widened to four digits, so dd/MM/yy becomes
  // dd/MM/yyyy.
  QString date = l.dateFormat(QLocale::ShortFormat);
  // Years are always written with four digits.
  if (!date.contains(QStringLiteral("yyyy"))) date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  // Uses the long time format without its 't' time-zone letter, trimmed of the space that removal
  // leaves.
  QString heure = l.timeFormat(QLocale::LongFormat);
  heure.remove(u't');
  heure = heure.trimmed();
  return l.toString(t.date(), date) + u' ' + l.toString(t.time(), heure);
}
