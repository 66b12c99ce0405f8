/*
 * Checks the rich text box that the notebook fills through its caret, with fonts, colours and bold
 * applied to the text then inserted and a picture between paragraphs. Its RTF output is pure
 * ASCII, with the font and colour tables, escaped characters and a PNG picture, and LibreOffice
 * reads it back. Plain text saves as Windows-1252 when every character fits, otherwise as UTF-8.
 * Pasting takes only plain text, Ctrl+B switches bold, and copying one box into another duplicates
 * text, styles and picture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/RtfWriter.h"
#include "platform/TextCodec.h"
#include "platform/widgets/RichTextBox.h"
#include "tests/support/TestSupport.h"

namespace {

// The top-left quarter is red and the bottom-right blue; the rest stays white.
QImage damier(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h / 2, QColor(200, 30, 30));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(30, 30, 200));
  return img;
}

// A box as the notebook fills it: Arial 8, a blue bold title, a picture, black text.
void remplir(RichTextBox& b) {
  b.clearAll();
  b.setBoxFont("Arial", 8);
  b.setSelBold(true);
  // Colours are 0xBBGGRR, so this title is blue; the styles are set first and take effect on the
  // text inserted next.
  b.setSelColor(0xFF0000);
  // Braces, a backslash and accented letters exercise the RTF escaping.
  b.setSelText("Cellule {x40} \\ été\r\n");
  // Moving to the end first places the picture after the title paragraph.
  b.moveToEnd();
  b.insertPicture(damier(40, 30));
  b.moveToEnd();
  b.setSelColor(0);
  b.setSelText("\r\nInfos photo\r\n12 µm € Ω\r\n");
}

// Drops a leading byte-order mark, which LibreOffice's UTF-8 text export may write.
QString sansBom(const QByteArray& utf8) {
  QString t = QString::fromUtf8(utf8);
  if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
  return t;
}

}  // namespace

class RichTextTest : public Fresh {};

TEST_F(RichTextTest, TheBoxIsFilledThroughItsCaret) {
  RichTextBox b;
  remplir(b);
  // The picture adds nothing to Text(): the title's line end is followed directly by the next
  // "\r\n".
  EXPECT_EQ(b.Text(), QStringLiteral("Cellule {x40} \\ été\r\n\r\nInfos photo\r\n12 µm € Ω\r\n"));
  const QTextBlock first = b.document()->begin();
  const QTextCharFormat title = first.begin().fragment().charFormat();
  EXPECT_EQ(title.foreground().color(), QColor(0, 0, 255));
  // A weight above Medium counts as bold.
  EXPECT_GT(title.fontWeight(), QFont::Medium);
  // The format may hold only part of a font, so it is resolved against the document's default font
  // before it is read.
  EXPECT_EQ(title.font().resolve(b.document()->defaultFont()).family(), QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(title.font().resolve(b.document()->defaultFont()).pointSizeF(), 8.0);
  // The caret takes the styles of the text before it, as a rich-edit box does.
  b.moveToEnd();
  EXPECT_EQ(b.currentCharFormat().foreground().color(), QColor(0, 0, 0));
}

TEST_F(RichTextTest, TheRtfHoldsFontsColoursStylesTextAndThePicture) {
  RichTextBox b;
  remplir(b);
  const QByteArray r = b.TextRTF();
  // A header with code page 1252 and a single font entry, f0 for Arial.
  EXPECT_TRUE(r.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"));
  // The first colour entry is empty (automatic); cf1 is the blue title and cf2 the black text.
  EXPECT_TRUE(r.contains("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}"));
  EXPECT_TRUE(r.contains("{\\f0\\fs16\\b\\i0\\ulnone\\cf1 Cellule \\{x40\\} \\\\ \\'e9t\\'e9}\\par"));
  EXPECT_TRUE(r.contains("12 \\'b5m \\'80 \\u937?}"));
  // A 40 x 30 pixel PNG in hex, whose goal size is in twips at 15 per pixel: 40 * 15 = 600 and 30
  // * 15 = 450.
  const qsizetype pict = r.indexOf("{\\pict\\pngblip\\picw40\\pich30\\picwgoal600\\pichgoal450\r\n89504e47");
  ASSERT_GT(pict, 0);
  EXPECT_LT(r.indexOf("\\'e9t\\'e9"), pict);
  EXPECT_GT(r.indexOf("Infos photo"), pict);
  EXPECT_TRUE(r.endsWith("\\par\r\n}\r\n"));
  // Pure ASCII: every other character is escaped.
  for (char c : r) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);

  // Italic, underline and a character beyond 16 bits.
  RichTextBox c;
  c.setBoxFont("Arial", 10);
  QTextCharFormat f;
  f.setFontItalic(true);
  f.setFontUnderline(true);
  c.mergeCurrentCharFormat(f);
  c.setSelText(QString::fromUtf8("a😀"));
  const QByteArray r2 = c.TextRTF();
  // \fs20 is 10 pt; the character above 16 bits is written as its two UTF-16 surrogates as signed
  // values: 0xD83D gives -10179 and 0xDE00 gives -8704.
  EXPECT_TRUE(r2.contains("{\\f0\\fs20\\b0\\i\\ul\\cf0 a\\u-10179?\\u-8704?}"));
}

TEST_F(RichTextTest, LibreOfficeReadsTheRtfBack) {
  OV_SKIP_WITHOUT("soffice");
  RichTextBox b;
  remplir(b);
  const QString path = testenv::home() + "/carnet.rtf";
  ASSERT_TRUE(b.SaveFile(path, RichTextBox::rtfRTF));
  const QString text = sansBom(testenv::convertWithLibreOffice(path, "txt:Text (encoded):UTF8", "txt"));
  QString ours = b.Text();
  ours.replace("\r\n", "\n");
  // LibreOffice ends the text with one more newline, and line ends are compared as \n.
  EXPECT_EQ(text, ours + "\n");
  const QString html = QString::fromUtf8(testenv::convertWithLibreOffice(path, "html", "html"));
  const qsizetype img = html.indexOf("<img");
  ASSERT_GE(img, 0);
  // Exactly one picture, placed between the title and "Infos".
  EXPECT_EQ(html.indexOf("<img", img + 1), -1);
  EXPECT_GT(html.indexOf("Infos"), img);
  EXPECT_LT(html.indexOf("Cellule"), img);
}

TEST_F(RichTextTest, PlainTextFilesAreWindows1252UnlessTheyCannotBe) {
  RichTextBox b;
  b.setSelText("Mesure 1 = 12,5 µm : noyau\r\n€");
  const QString path = testenv::home() + "/carnet.txt";
  ASSERT_TRUE(b.SaveFile(path, RichTextBox::rtfText));
  // Each character fits Windows-1252, so µ is byte B5, € is byte 80 and \r\n is kept.
  EXPECT_EQ(testenv::readFile(path), QByteArray("Mesure 1 = 12,5 \xB5m : noyau\r\n\x80"));
  b.setSelText(QStringLiteral(" Ω"));
  ASSERT_TRUE(b.SaveFile(path, RichTextBox::rtfText));
  // Ω has no Windows-1252 byte, so the whole file is written as UTF-8 with no byte-order mark.
  EXPECT_EQ(testenv::readFile(path), QStringLiteral("Mesure 1 = 12,5 µm : noyau\r\n€ Ω").toUtf8());
  // A failed save says why and leaves no file.
  QString error;
  EXPECT_FALSE(b.SaveFile(testenv::home() + "/absent/carnet.txt", RichTextBox::rtfText, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(testenv::exists(testenv::home() + "/absent/carnet.txt"));
}

TEST_F(RichTextTest, PastingTakesPlainTextAndShortcutsSwitchStyles) {
  RichTextBox b;
  b.setBoxFont("Arial", 8);
  auto* data = new QMimeData;
  data->setHtml("<b style='color:red'>gras</b> <img src='x.png'>");
  data->setText("gras");
  QApplication::clipboard()->setMimeData(data);
  // Only the plain text is taken: the HTML's bold, colour and image are ignored.
  b.paste();
  EXPECT_EQ(b.Text(), QStringLiteral("gras"));
  const QTextCharFormat f = b.document()->begin().begin().fragment().charFormat();
  EXPECT_FALSE(f.fontWeight() > QFont::Medium);
  EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));

  QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
  // Ctrl+B switches bold on for what is typed next, so the "x" after it is bold.
  QApplication::sendEvent(&b, &ctrlB);
  QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(&b, &x);
  const QTextBlock block = b.document()->begin();
  QTextCharFormat last;
  // Walks to the last fragment, which holds the typed "x".
  for (auto it = block.begin(); !it.atEnd(); ++it) last = it.fragment().charFormat();
  EXPECT_GT(last.fontWeight(), QFont::Medium);
  EXPECT_EQ(b.Text(), QStringLiteral("grasx"));
}

TEST_F(RichTextTest, CopyingABoxKeepsTextStylesAndPicture) {
  RichTextBox a;
  remplir(a);
  RichTextBox b;
  b.setSelText("ancien");
  // The copy replaces the earlier "ancien", and equal RTF shows that styles and picture came
  // across too.
  b.copyFrom(a);
  EXPECT_EQ(b.Text(), a.Text());
  EXPECT_EQ(b.TextRTF(), a.TextRTF());
  // The copy is independent.
  b.moveToEnd();
  b.setSelText("ajout");
  EXPECT_NE(b.Text(), a.Text());
}
