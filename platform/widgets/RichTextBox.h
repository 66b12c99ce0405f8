#pragma once
// A rich-text box: text with fonts, bold, italic, underline, colours and pictures, edited
// by the user (Ctrl+B, Ctrl+I, Ctrl+U switch the styles) and filled from code through the
// caret, as a rich-edit control is. Pasting takes plain text only, so the box never holds
// what its RTF writer cannot write.
#include <QTextEdit>
#include <cstdint>

class RichTextBox : public QTextEdit {
  Q_OBJECT
 public:
  enum FileType { rtfRTF = 0, rtfText = 1 };

  explicit RichTextBox(QWidget* parent = nullptr);

  // The plain text: paragraphs joined by CR LF, pictures left out.
  QString Text() const;
  // Empties the box (text, pictures and the styles of the caret).
  void clearAll();
  // The caret, in document positions; a position past the end is the end.
  int SelStart() const;
  void setSelStart(int position);
  void moveToEnd();
  // Inserts at the caret with the styles set for the text inserted next; CR LF, LF and CR
  // start new paragraphs.
  void setSelText(const QString& text);
  // Styles of the text inserted next (a colour is 0x00BBGGRR).
  void setSelColor(int32_t colour);
  void setSelBold(bool on);
  // The font of the whole box and of what is typed or inserted next.
  void setBoxFont(const QString& name, double points);
  // A picture at the caret, at its own size.
  void insertPicture(const QImage& picture);
  // The whole rich content of another box: text, styles and pictures.
  void copyFrom(const RichTextBox& other);
  QByteArray TextRTF() const;
  // Writes the content as RTF or as plain text (Windows-1252 when every character has
  // its byte, UTF-8 otherwise; CR LF), through a temp file renamed over the target.
  bool SaveFile(const QString& path, FileType type, QString* error = nullptr) const;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void mergeAtCaret(const QTextCharFormat& f);
  int pictures_ = 0;
};
