/*
 * Reads and writes the annotation settings file through one table of keys, each with its section,
 * name, writer and reader, so the table's order is the file's order and both directions stay in
 * step. Reading goes key by key: a missing key reads as its default, and a value the reader
 * rejects is noted and replaced by the default. The first failure's error number heads a single
 * report. Writing builds every entry first and hands them together to ini::writeAll; the quick
 * styles and StylePerso only fill a Reglages in memory.
 */
#include "retouch/AnnotationSettings.h"

#include <functional>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"

namespace annotation {

QString CheminIniAnnotation() { return paths::inProgramFolder(QStringLiteral("UserAnnotation.ini")); }

std::optional<double> lireDecimal(const QString& text) {
  // A file written on a system with the other decimal mark still reads.
  QString t = text;
  const QChar sep = num::decimalSeparator().at(0);
  // Both marks become the locale's, so "1.5" and "1,5" read alike on any system.
  t.replace(u',', sep);
  t.replace(u'.', sep);
  return num::parse(t);
}

namespace {

// Each key once, in the file's order: section, key, how it reads and how it writes.
struct Cle {
  const char* section;
  const char* nom;
  std::function<QString(const Reglages&)> texte;
  std::function<void(Reglages&, const QString&)> lire;  // throws AppError when it cannot
  const char* defaut = nullptr;  // what a missing key reads as, when not the field's default
};

QString entier(int v) { return QString::number(v); }

// Built once on first use. Each helper binds a reader and a writer to one member pointer, and
// nomme adds the key's place in the file.
const std::vector<Cle>& cles() {
  auto texte = [](QString Reglages::*f) {
    return Cle{nullptr, nullptr, [f](const Reglages& r) { return r.*f; },
               [f](Reglages& r, const QString& v) { r.*f = v; }};
  };
  auto couleur = [](Couleur Reglages::*f) {
    return Cle{nullptr, nullptr, [f](const Reglages& r) { return entier(r.*f); },
               [f](Reglages& r, const QString& v) { r.*f = num::toInt32(v); }};
  };
  auto court = [](int16_t Reglages::*f) {
    return Cle{nullptr, nullptr, [f](const Reglages& r) { return entier(r.*f); },
               [f](Reglages& r, const QString& v) { r.*f = num::toInt16(v); }};
  };
  auto booleen = [](bool Reglages::*f) {
    return Cle{nullptr, nullptr, [f](const Reglages& r) { return num::boolText(r.*f); },
               [f](Reglages& r, const QString& v) { r.*f = num::toBool(v); }, "FALSE"};
  };
  auto nomme = [](const char* section, const char* nom, Cle c) {
    c.section = section;
    c.nom = nom;
    return c;
  };
  static const std::vector<Cle> table{
      nomme("Texte", "TxtFontName", texte(&Reglages::TxtFontName)),
      nomme("Texte", "TxtFontColor", couleur(&Reglages::TxtFontColor)),
      nomme("Texte", "TxtFontSize", court(&Reglages::TxtFontSize)),
      nomme("Texte", "TxtFontBold", booleen(&Reglages::TxtFontBold)),
      nomme("Texte", "TxtFontItalic", booleen(&Reglages::TxtFontItalic)),
      nomme("Texte", "TxtFontUnderline", booleen(&Reglages::TxtFontUnderline)),
      nomme("Fond", "TxtBack", booleen(&Reglages::TxtBack)),
      nomme("Fond", "TxtBackColor", couleur(&Reglages::TxtBackColor)),
      nomme("Ligne", "LineBorder", court(&Reglages::LineBorder)),
      nomme("Ligne", "LineColor", couleur(&Reglages::LineColor)),
      nomme("Pointeur", "PointerChoose", court(&Reglages::PointerChoose)),
      nomme("Pointeur", "PointerSize", court(&Reglages::PointerSize)),
      nomme("Pointeur", "AngleFleche",
            Cle{nullptr, nullptr, [](const Reglages& r) { return num::singleToText(r.AngleFleche); },
                [](Reglages& r, const QString& v) {
                  const auto d = lireDecimal(v);
                  // The arrow angle accepts either decimal mark like the scale texts; anything
                  // else raises the type mismatch error.
                  if (!d) throw errors::typeMismatch();
                  r.AngleFleche = static_cast<float>(*d);
                }}),
      nomme("Cotes", "CoteFontName", texte(&Reglages::CoteFontName)),
      nomme("Cotes", "CoteFontSize", court(&Reglages::CoteFontSize)),
      nomme("Cotes", "CoteColor", couleur(&Reglages::CoteColor)),
      nomme("Cotes", "CoteUnite", texte(&Reglages::CoteUnite)),
  };
  return table;
}

// Without an explicit default, a key falls back to the field's value in a fresh Reglages, written
// as the file would hold it.
QString defaut(const Cle& c, const Reglages& d) { return c.defaut ? QString::fromLatin1(c.defaut) : c.texte(d); }

}  // namespace

Lecture LectureIni(const QString& path) {
  Lecture out;
  // A default-constructed Reglages supplies each key's fallback text.
  const Reglages d;
  QStringList echecs;
  int premier = 0;
  for (const Cle& c : cles()) {
    const QString section = QString::fromLatin1(c.section);
    const QString nom = QString::fromLatin1(c.nom);
    const QString def = defaut(c, d);
    const QString valeur = ini::read(path, section, nom, def);
    try {
      // Readers write straight into out.reglages, so keys read before a failure keep their values.
      c.lire(out.reglages, valeur);
    } catch (const AppError& e) {
      // The key takes its default and the reading goes on.
      if (echecs.isEmpty()) premier = e.number();
      echecs << QStringLiteral("%1: %2 = \"%3\"").arg(e.description(), nom, valeur);
      // The default goes through the same reader, so the field ends as it would have with the key
      // missing.
      c.lire(out.reglages, def);
    }
  }
  // Two bad keys give one report listing both, under the first key's error number.
  if (!echecs.isEmpty())
    out.erreur = errors::reportForm(ErrorValue{premier, echecs.join(QStringLiteral("; "))},
                                    QStringLiteral("LectureIni"), QStringLiteral("frmAnnotations2"));
  return out;
}

std::optional<ErrorValue> EcritureIni(Reglages& r, const QString& path) {
  // The flag is derived from the background colour before writing, so the file cannot hold a flag
  // that disagrees with its colour.
  r.TxtBack = r.TxtBackColor != kAucune;
  std::vector<ini::Entry> entrees;
  for (const Cle& c : cles()) entrees.push_back({QString::fromLatin1(c.section), QString::fromLatin1(c.nom), c.texte(r)});
  // The whole file at once: a full disk leaves the previous file, never part of the keys.
  QString pourquoi;
  // The reason filled in by writeAll goes into the path-access error returned to the caller.
  if (!ini::writeAll(path, entrees, &pourquoi)) return errors::pathAccess(pourquoi).value();
  return std::nullopt;
}

const std::array<StyleRapide, 6>& StylesRapides() {
  // Six fixed presets, built once on first use.
  static const std::array<StyleRapide, 6> s{{
      {kGrisFonce, kGrisFonce, kAucune, 12},
      {kGrisFonce, kGrisFonce, kBlanc, 10},
      {kGrisFonce, kBlanc, kBlanc, 10},
      {kBlanc, kBlanc, kGrisFonce, 10},
      {kBlanc, kBlanc, kAucune, 12},
      {kBlanc, kGrisFonce, kGrisFonce, 10},
  }};
  return s;
}

// Besides the given font and colours, it resets the line and pointer settings: border 2, pointer
// kind 3 of size 16, arrow angle 22.5. The dimension settings stay as they were.
void StylePerso(Reglages& r, const QString& fontName, int16_t size, Couleur texte, bool bold, bool italic,
                bool underline, Couleur ligne, Couleur fond) {
  r.TxtFontName = fontName;
  r.TxtFontSize = size;
  r.TxtFontColor = texte;
  r.TxtFontBold = bold;
  r.TxtFontItalic = italic;
  r.TxtFontUnderline = underline;
  r.TxtBackColor = fond;
  r.TxtBack = fond != kAucune;
  r.LineColor = ligne;
  r.LineBorder = 2;
  r.PointerChoose = 3;
  r.PointerSize = 16;
  r.AngleFleche = 22.5f;
}

}  // namespace annotation
