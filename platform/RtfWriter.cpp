/*
 * Writes a QTextDocument as Windows-1252 RTF bytes. Each text fragment becomes a brace group
 * stating its font, size, styles and colour; each image becomes embedded PNG data. Fonts and
 * colours enter the writer's tables as fragments first need them, so the body is built before the
 * header that lists them.
 */
#include "platform/RtfWriter.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <cmath>

#include "platform/TextCodec.h"

namespace rtf {
namespace {

// 1440 twips per inch over 96 pixels per inch.
constexpr int kTwipsPerPixel = 15;
const QString kPoliceDefaut = QStringLiteral("Arial");

// One run of text as it is written: its font, size, styles and colour.
struct Style {
  int font = 0;
  // Half-points, the unit of \fs: 16 is 8 points.
  int halfPoints = 16;
  bool bold = false, italic = false, underline = false;
  int colour = 0;  // 0 = automatic, else an index into the colour table
};

class Writer {
 public:
  // Font 0 is always Arial, matching \deff0 in the header.
  explicit Writer(const QTextDocument& d) : doc_(d) { fonts_ << kPoliceDefaut; }

  QByteArray run() {
    // Built first because style() grows fonts_ and colours_, which the header must list in full.
    QByteArray body;
    bool first = true;
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
      // \par between blocks here and one more after the body end every paragraph, the last one
      // included.
      if (!first) body += "\\par\r\n";
      first = false;
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.isValid()) body += fragment(f);
      }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i)
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + text(fonts_[i]) + ";}";
    // The empty entry before the first colour is the automatic colour, which is why Style::colour
    // counts from 1.
    out += "}\r\n{\\colortbl ;";
    for (const QColor& c : colours_)
      out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
             QByteArray::number(c.blue()) + ";";
    out += "}\r\n\\viewkind4\\uc1\\pard\\plain ";
    out += body;
    out += "\\par\r\n}\r\n";
    return out;
  }

 private:
  Style style(const QTextCharFormat& fmt) {
    // Properties the fragment leaves unset come from the document's default font.
    const QFont font = fmt.font().resolve(doc_.defaultFont());
    Style s;
    QString family = font.family();
    if (family.isEmpty()) family = kPoliceDefaut;
    s.font = static_cast<int>(fonts_.indexOf(family));
    if (s.font < 0) {
      fonts_ << family;
      s.font = static_cast<int>(fonts_.size() - 1);
    }
    // A font sized in pixels has no point size, so 8 points is used; 10.5 points becomes 21
    // half-points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    s.halfPoints = static_cast<int>(std::lround(points * 2));
    s.bold = font.weight() > QFont::Medium;
    s.italic = font.italic();
    s.underline = font.underline();
    // Colour is written only when the fragment sets one; alpha is dropped, so colours differing
    // only in alpha share an entry.
    if (fmt.hasProperty(QTextFormat::ForegroundBrush)) {
      const QColor c = fmt.foreground().color().toRgb();
      const QColor opaque(c.red(), c.green(), c.blue());
      qsizetype i = colours_.indexOf(opaque);
      if (i < 0) {
        colours_ << opaque;
        i = colours_.size() - 1;
      }
      s.colour = static_cast<int>(i) + 1;
    }
    return s;
  }

  static QByteArray controls(const Style& s) {
    return "\\f" + QByteArray::number(s.font) + "\\fs" + QByteArray::number(s.halfPoints) + (s.bold ? "\\b" : "\\b0") +
           (s.italic ? "\\i" : "\\i0") + (s.underline ? "\\ul" : "\\ulnone") + "\\cf" + QByteArray::number(s.colour) +
           " ";
  }

  QByteArray fragment(const QTextFragment& f) {
    const QTextCharFormat fmt = f.charFormat();
    const Style s = style(fmt);
    if (fmt.isImageFormat()) {
      QByteArray out;
      // One picture for each object character of the fragment.
      for (qsizetype i = 0; i < f.text().size(); ++i) out += picture(fmt.toImageFormat());
      return out;
    }
    return "{" + controls(s) + text(f.text()) + "}";
  }

  QByteArray picture(const QTextImageFormat& fmt) {
    QImage img;
    const QVariant v = doc_.resource(QTextDocument::ImageResource, QUrl(fmt.name()));
    if (v.canConvert<QImage>()) img = v.value<QImage>();
    if (img.isNull() && v.canConvert<QPixmap>()) img = v.value<QPixmap>().toImage();
    // An image that cannot be found, or below cannot be saved as PNG, writes nothing, so the
    // object is left out.
    if (img.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) return {};
    // The shown size comes from the format when set, else the image's own; 100 pixels become a
    // goal of 1500 twips.
    const int w = fmt.width() > 0 ? static_cast<int>(std::lround(fmt.width())) : img.width();
    const int h = fmt.height() > 0 ? static_cast<int>(std::lround(fmt.height())) : img.height();
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" +
                     QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(w * kTwipsPerPixel) +
                     "\\pichgoal" + QByteArray::number(h * kTwipsPerPixel) + "\r\n";
    const QByteArray hex = png.toHex();
    // Lines of 128 hex digits, 64 bytes of PNG each.
    for (qsizetype i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + "\r\n";
    out += "}";
    return out;
  }

  static QByteArray text(const QString& t) {
    QByteArray out;
    for (QChar ch : t) {
      const char16_t c = ch.unicode();
      switch (c) {
        case u'\\': out += "\\\\"; continue;
        case u'{': out += "\\{"; continue;
        case u'}': out += "\\}"; continue;
        case u'\t': out += "\\tab "; continue;
        case 0x2028: out += "\\line "; continue;   // a line break inside a paragraph
        case 0x2029: out += "\\par "; continue;
        case 0xFFFC: continue;                     // an object without its picture
        default: break;
      }
      if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
      } else if (const auto b = codec::cp1252Byte(c); b && c >= 0x80) {
        out += "\\'" + QByteArray::number(static_cast<unsigned char>(*b), 16).rightJustified(2, '0');
      } else if (c < 0x20) {
        continue;  // other control characters have no place in the text
      } else {
        // Beyond Windows-1252: the code unit as a signed 16-bit number, "?" for old readers.
        out += "\\u" + QByteArray::number(static_cast<int16_t>(c)) + "?";
      }
    }
    return out;
  }

  const QTextDocument& doc_;
  QStringList fonts_;
  QList<QColor> colours_;
};

}  // namespace

QByteArray write(const QTextDocument& document) { return Writer(document).run(); }

}  // namespace rtf
