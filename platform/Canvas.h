#pragma once
// The drawing surface of a picture box: back and fore colours, lines, boxes, circles,
// points and baseline text, drawn without antialiasing so that every pixel is either
// the drawing colour or what was there before (colour keys stay exact).
//
// Two layers: the persistent image (what AutoRedraw keeps; `image()`), and an overlay for
// what is drawn while AutoRedraw is off (rubber bands, cross-hairs). Cls clears the
// overlay, and also resets the persistent image to the back colour and the picture when
// AutoRedraw is on.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>

namespace ole {
// A colour with red in the low byte (0x00BBGGRR); 0x80000000 | index names a system
// colour, taken from the desktop palette.
QColor toColor(int32_t colour);
int32_t fromColor(const QColor& c);
constexpr int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
}  // namespace ole

// Font sizes in points become pixels at 96 dpi, halves to even.
int pointsToPixels(double points);
// The font names the program uses (Arial, Comic Sans MS, ...) resolve to installed fonts.
void installFontSubstitutions();

class Canvas {
 public:
  enum { FillSolid = 0, FillTransparent = 1 };
  enum { DrawSolid = 0, DrawDash = 1, DrawDot = 2, DrawDashDot = 3, DrawDashDotDot = 4,
         DrawTransparent = 5, DrawInsideSolid = 6 };
  // Text alignment modes: base line, left or right end at x.
  enum { AlignLeftBaseline = 24, AlignRightBaseline = 26 };
  enum class Box { None, Outline, Filled };

  explicit Canvas(int width = 0, int height = 0);
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Size of the surface in pixels.
  int ScaleWidth() const {
    sync();
    return image_.width();
  }
  int ScaleHeight() const {
    sync();
    return image_.height();
  }
  // Keeps what is drawn at the top left; new parts show the back colour and picture.
  void setSurfaceSize(int width, int height);

  int32_t BackColor() const { return backColor_; }
  // A new back colour erases every drawing.
  void setBackColor(int32_t colour);
  int32_t ForeColor() const { return foreColor_; }
  void setForeColor(int32_t colour) { foreColor_ = colour; }
  int FillStyle() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style; }
  int32_t FillColor() const { return fillColor_; }
  void setFillColor(int32_t colour) { fillColor_ = colour; }
  int DrawWidth() const { return drawWidth_; }
  void setDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }
  int DrawStyle() const { return drawStyle_; }
  void setDrawStyle(int style) { drawStyle_ = style; }
  bool AutoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool on) { autoRedraw_ = on; }

  QString FontName() const { return fontName_; }
  void setFontName(const QString& name) { fontName_ = name; }
  double FontSize() const { return fontSize_; }
  void setFontSize(double points) { fontSize_ = points; }
  bool FontBold() const { return bold_; }
  void setFontBold(bool on) { bold_ = on; }
  bool FontItalic() const { return italic_; }
  void setFontItalic(bool on) { italic_ = on; }
  // The font text is drawn with: pixel size from the points, no antialiasing, fully hinted.
  QFont drawingFont() const;

  // The background picture, drawn at the top left; setting it erases the drawings.
  const QImage& Picture() const { return picture_; }
  virtual void setPicture(const QImage& picture);

  void Cls();
  void clearOverlay();

  // One point in the fore colour (or `colour`), DrawWidth across.
  void PSet(double x, double y);
  void PSet(double x, double y, int32_t colour);
  // A line with both end points drawn; or the box with these corners, outlined (filled
  // with FillColor when FillStyle is solid) or filled with the line colour.
  void Line(double x1, double y1, double x2, double y2);
  void Line(double x1, double y1, double x2, double y2, int32_t colour, Box box = Box::None);
  // A circle outlined in the fore colour (or `colour`), filled when FillStyle is solid.
  void Circle(double x, double y, double radius);
  void Circle(double x, double y, double radius, int32_t colour);
  // Text in the fore colour with its base line at y, starting at x (left) or ending at
  // x (right); the background shows through.
  void TextOut(double x, double y, const QString& text, int align = AlignLeftBaseline);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text = QString()) const;
  // Copies an image at its own size.
  void PaintPicture(const QImage& picture, double x, double y);

  // The persistent image, as the picture box keeps it.
  const QImage& image() const {
    sync();
    return image_;
  }
  const QImage& overlay() const {
    sync();
    return overlay_;
  }
  // Persistent image with the overlay on top: what the box shows.
  QImage composed() const;
  // Draws with our settings (no antialiasing) on the layer drawing goes to now.
  template <class F>
  void paint(F&& f) {
    sync();
    if (!target().isNull()) {
      QPainter p(&target());
      preparePainter(p);
      f(p);
    }
    surfaceChanged();
  }

 protected:
  // Called after every change of what the surface shows.
  virtual void surfaceChanged() {}
  // Called before the surface is used, so a widget hidden while it was resized (and so
  // told nothing) can bring the surface to its size.
  virtual void syncSurface() {}
  QSize surfaceSize() const { return image_.size(); }

 private:
  void sync() const { const_cast<Canvas*>(this)->syncSurface(); }
  QImage& target() { return autoRedraw_ ? image_ : overlay_; }
  static void preparePainter(QPainter& p);
  QPen pen(int32_t colour) const;
  void resetImage();
  void drawLine(QPainter& p, int x1, int y1, int x2, int y2, const QPen& pen) const;

  QImage picture_;
  QImage image_;
  QImage overlay_;
  int32_t backColor_ = static_cast<int32_t>(0x8000000F);  // button face
  int32_t foreColor_ = static_cast<int32_t>(0x80000012);  // button text
  int32_t fillColor_ = 0;
  int fillStyle_ = FillTransparent;
  int drawWidth_ = 1;
  int drawStyle_ = DrawSolid;
  bool autoRedraw_ = false;
  QString fontName_ = QStringLiteral("MS Sans Serif");
  double fontSize_ = 8;
  bool bold_ = false;
  bool italic_ = false;
};
