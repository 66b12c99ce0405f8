/*
 * A QTextEdit that acts as a rich-edit control driven through its caret. Text inserted from code
 * and from pastes goes through setSelText, which turns CR LF, LF and CR into paragraph breaks. It
 * applies the caret's styles after textFormat has stripped any picture properties, so text after a
 * picture never becomes a picture. Pictures are stored as numbered image resources of the
 * document, and copyFrom carries them across with a clone of the document. Text, RTF output and
 * SaveFile all read the document.
 */
#include "platform/widgets/RichTextBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include "platform/Canvas.h"
#include "platform/FileReplace.h"
#include "platform/RtfWriter.h"
#include "platform/TextCodec.h"

namespace {
// The styles of text next to a picture, without the picture.
QTextCharFormat textFormat(QTextCharFormat f) {
  // A caret just after a picture reports the picture's format; clearing these four properties
  // keeps its font and colour as a plain text format.
  if (f.isImageFormat()) {
    for (int p : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
                  int(QTextFormat::ImageHeight)})
      f.clearProperty(p);
  }
  return f;
}
}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  // Rich pastes are refused at this level too; insertFromMimeData takes only plain text.
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
}

QString RichTextBox::Text() const {
  QStringList paragraphs;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    QString t = b.text();
    // Each picture is one object replacement character in its block, so removing these keeps
    // pictures out of the text.
    t.remove(QChar(QChar::ObjectReplacementCharacter));
    // Line breaks inside a paragraph come out as CR LF too, the same as breaks between paragraphs.
    t.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    paragraphs << t;
  }
  return paragraphs.join(QStringLiteral("\r\n"));
}

void RichTextBox::clearAll() {
  QTextEdit::clear();
  // Resets the caret's styles, so the next insert starts from default styles.
  setCurrentCharFormat(QTextCharFormat());
}

int RichTextBox::SelStart() const { return textCursor().position(); }

void RichTextBox::setSelStart(int position) {
  QTextCursor c = textCursor();
  // The end position bounds the request: any position past it, such as INT32_MAX from moveToEnd,
  // leaves the caret at the end, and negatives become 0.
  c.movePosition(QTextCursor::End);
  if (position < c.position()) c.setPosition(std::max(0, position));
  setTextCursor(c);
  // Without this, a caret placed next to a picture would take the picture's format for the next
  // insert.
  setCurrentCharFormat(textFormat(currentCharFormat()));
}

void RichTextBox::moveToEnd() { setSelStart(INT32_MAX); }

void RichTextBox::setSelText(const QString& text) {
  QTextCursor c = textCursor();
  const QTextCharFormat f = textFormat(currentCharFormat());
  QString t = text;
  // CR LF is replaced before a lone CR, so "a\r\nb" gives two paragraphs and not three.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QStringList parts = t.split(u'\n');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // Each part after the first opens a new block with the current paragraph's format; empty parts
    // add only the break, so "a\n\nb" gives three paragraphs with an empty middle one.
    if (i > 0) c.insertBlock(c.blockFormat(), f);
    if (!parts[i].isEmpty()) c.insertText(parts[i], f);
  }
  setTextCursor(c);
  setCurrentCharFormat(f);
}

void RichTextBox::mergeAtCaret(const QTextCharFormat& f) {
  // Starting from the caret's cleaned format keeps its other styles, since merge changes only the
  // properties set in f.
  QTextCharFormat cur = textFormat(currentCharFormat());
  cur.merge(f);
  setCurrentCharFormat(cur);
}

void RichTextBox::setSelColor(int32_t colour) {
  QTextCharFormat f;
  f.setForeground(ole::toColor(colour));
  mergeAtCaret(f);
}

void RichTextBox::setSelBold(bool on) {
  QTextCharFormat f;
  f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  mergeAtCaret(f);
}

void RichTextBox::setBoxFont(const QString& name, double points) {
  QFont font(name);
  font.setPointSizeF(points);
  // The default font covers the empty document; the merge below restyles every existing character,
  // and mergeAtCaret covers what is inserted next.
  document()->setDefaultFont(font);
  QTextCharFormat f;
  f.setFontFamilies({name});
  f.setFontPointSize(points);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  all.mergeCharFormat(f);
  mergeAtCaret(f);
}

void RichTextBox::insertPicture(const QImage& picture) {
  if (picture.isNull()) return;
  // The counter keeps names unique within the box, and copyFrom takes the other box's counter, so
  // pictures added after a copy do not reuse copied names.
  const QString name = QStringLiteral("image://picture-%1").arg(++pictures_);
  document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
  QTextImageFormat f;
  f.setName(name);
  f.setWidth(picture.width());
  f.setHeight(picture.height());
  QTextCursor c = textCursor();
  // Taken before insertImage, which leaves the caret carrying the picture's format.
  const QTextCharFormat after = currentCharFormat();
  c.insertImage(f);
  setTextCursor(c);
  setCurrentCharFormat(textFormat(after));
}

void RichTextBox::copyFrom(const RichTextBox& other) {
  QTextDocument* copy = other.document()->clone(this);
  // The pictures are resources of the document: they come along by name.
  for (QTextBlock b = other.document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      const QUrl url(f.toImageFormat().name());
      copy->addResource(QTextDocument::ImageResource, url,
                        other.document()->resource(QTextDocument::ImageResource, url));
    }
  // The box deletes the document it owned.
  setDocument(copy);
  pictures_ = other.pictures_;
  // The copied content starts with the caret at its beginning.
  moveCursor(QTextCursor::Start);
}

QByteArray RichTextBox::TextRTF() const { return rtf::write(*document()); }

bool RichTextBox::SaveFile(const QString& path, FileType type, QString* error) const {
  QByteArray data;
  if (type == rtfRTF) {
    data = TextRTF();
  } else {
    const QString text = Text();
    // Text already ends lines with CR LF, so both encodings keep them.
    data = codec::fitsCp1252(text) ? codec::toCp1252(text) : text.toUtf8();
  }
  return filereplace::write(path, data, error);
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void RichTextBox::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  setSelText(source->text());
}

void RichTextBox::keyPressEvent(QKeyEvent* e) {
  // Only Ctrl alone switches styles; Ctrl with Shift or other keys goes to QTextEdit.
  if (e->modifiers() == Qt::ControlModifier && !isReadOnly()) {
    QTextCharFormat f;
    // With a selection, the style at the cursor decides whether each style is turned on or off.
    const QTextCharFormat cur = textCursor().hasSelection() ? textCursor().charFormat() : currentCharFormat();
    switch (e->key()) {
      // Any weight heavier than Medium, such as DemiBold, counts as bold and is turned back to
      // Normal.
      case Qt::Key_B: f.setFontWeight(cur.fontWeight() > QFont::Medium ? QFont::Normal : QFont::Bold); break;
      case Qt::Key_I: f.setFontItalic(!cur.fontItalic()); break;
      case Qt::Key_U: f.setFontUnderline(!cur.fontUnderline()); break;
      default: QTextEdit::keyPressEvent(e); return;
    }
    // Applies to the selection, or to the caret's next text when there is none.
    mergeCurrentCharFormat(f);
    e->accept();
    return;
  }
  QTextEdit::keyPressEvent(e);
}
