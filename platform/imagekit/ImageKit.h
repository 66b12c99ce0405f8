#pragma once
// The imaging kit: image files, conversions, display, effects, clipboard and metadata,
// over FreeImage. A handle is a FIBITMAP*; nullptr is none.
//
// Conventions every operation keeps:
// - A Boolean result tells success; on failure Error_GetLast() holds an English text
//   naming the operation and the cause, and every handle the operation was to change
//   is left exactly as it was.
// - An operation that makes an image into a handle (IO_LoadImage, IO_Copy,
//   IO_CreateNew, Clipboard_Get, Convert_PictureToImage and every Effect_*) frees the
//   image the handle held before, on success only. The caller owns every handle it
//   gets and frees it with IO_DestroyImage.
// - Every operation on a null handle fails cleanly; IO_DestroyImage on null does nothing.
// - Absence of metadata is success with empty output.
// - Coordinates are in pixels from the top-left corner; colours are 0x00BBGGRR.
// - A "picture" is a QImage; the render and drawing operations draw into a QImage (a
//   picture box's persistent image) or through a QPainter.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/Screen.h"

struct FIBITMAP;
class QImage;
class QPainter;

using ImageHandle = FIBITMAP*;
using OleColor = int32_t;

// ---- errors, screen, credit ----

// The text of the kit's last failure.
QString Error_GetLast();
// What FreeImage said about the file the last IO_LoadImage read, when that file opened
// but is damaged (a JPEG cut short opens with its missing part grey): its messages, CR LF
// between them. Empty after a clean read or a failure.
QString Warning_GetLast();
// Whether the last IO_LoadImage or IO_LoadHeader failed because the image, or what
// reading its file asked for, is more than this computer can take (an image of 100 000 x
// 100 000 pixels, a file that claims gigabytes it does not hold).
bool Error_LoadTooLarge();
// The desktop's properties; false when they cannot be read.
bool Screen_Info(ScreenInfo& out);
// The kit's name and version and FreeImage's credit, for the about window.
QString DLL_Copyright();

// ---- image files and handles ----

// Image formats, as FreeImage numbers them.
namespace imageformat {
constexpr int Unknown = -1;
constexpr int BMP = 0;
constexpr int ICO = 1;
constexpr int JPEG = 2;
constexpr int PCD = 9;
constexpr int PNG = 13;
constexpr int TIFF = 18;
constexpr int PSD = 20;
constexpr int GIF = 25;
}  // namespace imageformat

// Reads a file into a new image. format -1 finds the format from the file's content,
// else from its name; flags are FreeImage's load flags (0 = default). A JPEG is decoded
// accurately (JPEG_ACCURATE: libjpeg's exact inverse DCT and smooth chroma upsampling, the
// pixels ImageMagick and Pillow show) unless the flags ask for JPEG_FAST. The file is read
// by the kit's helper process (OV_Decode, beside the program): a file that crashes or
// hangs the decoder fails to load like any unreadable file.
bool IO_LoadImage(const QString& path, ImageHandle& handle, int format = -1, int flags = 0);
// Reads what a file says about its image without decoding the pixels: size, depth,
// pitch, palette, resolution and every metadata model, as IO_LoadImage gives them, in a
// fraction of the time. The image has no pixels: Info_ALL gives its facts (pixel address
// 0) and the Metadata_* functions read it; it is for looking at, not for pictures or
// effects. format receives the file's format (the imageformat numbers). A failure reads
// as IO_LoadImage's. A JPEG in several scans (progressive) comes whole, pixels and all:
// the image library reads every scan of it even for its header.
bool IO_LoadHeader(const QString& path, ImageHandle& handle, int& format);
// The second step of opening a photo in two: `handle`, read by IO_LoadHeader from `path`,
// gets its pixels from a decode that goes on in the background (a helper of its own)
// while the caller shows something else first. Meanwhile the image has its size, depth
// and metadata; every kit operation that reads or changes its pixels waits for them (an
// operation that fails because their decode failed gives the load's error), and freeing
// the image stops the decode.
bool IO_LoadPixelsLater(ImageHandle handle, const QString& path);
// Whether the pixels of an image opened in two steps are still being decoded.
bool Info_PixelsPending(ImageHandle handle);
// Waits for those pixels: true once they are in place (at once for any other image),
// false with the load's error when their decode failed.
bool IO_WaitForPixels(ImageHandle handle);
// Called on the program's event loop when the pixels of an image opened in two steps
// have landed (not for an image freed before): the image, whether they are in place
// (else Error_GetLast and Error_LoadTooLarge say why; Warning_GetLast gives FreeImage's
// warnings), and how many milliseconds ago they landed. One callback at a time.
void IO_OnPixelsLoaded(std::function<void(ImageHandle image, bool ok, double landedMsAgo)> callback);
// FreeImage's load flag for a JPEG decoded smaller by the decoder itself (libjpeg's DCT
// scaling by 1/2, 1/4 or 1/8): the largest reduction whose longer side stays at least
// `side` pixels. For JPEG files only.
constexpr int jpegReducedTo(int side) { return side << 16; }
// Writes an image file. format is FreeImage's number (0 BMP, 2 JPEG, 18 TIFF, ...);
// flags are FreeImage's save flags (for JPEG the quality 1 to 100, 0 = 75). With
// overwrite false an existing file is refused. The file is written under a temporary
// name and renamed, so a failure leaves no file and an old file untouched. The image
// is converted for the format where needed (JPEG takes 8 or 24 bits); the handle is
// not changed.
bool IO_SaveImage(ImageHandle handle, const QString& path, int format, int flags,
                  bool overwrite);
// Frees the image and sets the handle to null; a null handle is harmless.
bool IO_DestroyImage(ImageHandle& handle);
// destination = a full copy of source (pixels and metadata).
bool IO_Copy(ImageHandle source, ImageHandle& destination);
// A new image filled with black. bitsPerPixel 1, 4, 8 (grey palette), 16, 24 or 32;
// the masks matter for 16 bits only (all 0 = 5-5-5).
bool IO_CreateNew(ImageHandle& handle, int width, int height, int bitsPerPixel,
                  unsigned redMask = 0, unsigned greenMask = 0, unsigned blueMask = 0);

// ---- information ----

struct ImageInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int pitch = 0;           // bytes of one pixel row
  int colorsUsed = 0;      // palette entries; 0 without a palette
  int dotsPerMeterX = 0;
  int dotsPerMeterY = 0;
  int64_t bitsAddress = 0; // address of the pixel data
};

// Size in pixels; 0 (and a last error) for a null handle.
int Info_Width(ImageHandle handle);
int Info_Height(ImageHandle handle);
bool Info_ALL(ImageHandle handle, ImageInfo& info);
bool Info_ALL(ImageHandle handle, int& width, int& height);

// ---- pictures and display ----

// A displayable picture of the image: RGB32, or ARGB32 when the image carries
// transparency.
bool Convert_ImageToPicture(ImageHandle handle, QImage& picture);
// A picture reduced by a whole factor (each output pixel the mean of factor x factor
// pixels), read straight from the image: cheap for a large photo that is shown smaller
// than it is. Factor 1 is Convert_ImageToPicture.
bool Convert_ImageToPreview(ImageHandle handle, int factor, QImage& picture);
// The part `part` (in its own pixels) of a picture of the image stretched to `size`, made
// straight from the image, each pixel the mean of those under it: what a stretched
// display shows, without a picture of the whole image.
bool Convert_ImageToPictureScaled(ImageHandle handle, QSize size, QRect part, QImage& picture);
// A picture's image into a new handle: 24 bits, or 32 when the picture has alpha.
bool Convert_PictureToImage(const QImage& picture, ImageHandle& handle, int flags = 0);

// Raster operation of Render_Normal: a plain copy.
constexpr unsigned SRCCOPY = 0x00CC0020;
// Draws the source rectangle of the image (sx, sy, sw, sh) into the destination
// rectangle (dx, dy, dw, dh), stretched when the sizes differ; a width or height of
// -1 stands for the image's own. Only SRCCOPY is supported.
bool Render_Normal(ImageHandle handle, QPainter& target, int dx, int dy, int dw, int dh,
                   int sx, int sy, int sw, int sh, unsigned rasterOp = SRCCOPY);
bool Render_Normal(ImageHandle handle, QImage& target, int dx, int dy, int dw, int dh,
                   int sx, int sy, int sw, int sh, unsigned rasterOp = SRCCOPY);
// Draws the whole image with its top-left corner at (x, y), blending by its
// see-through levels (Effect_SetTransparentColor).
bool Render_Transparent(ImageHandle handle, QPainter& target, int x, int y);
bool Render_Transparent(ImageHandle handle, QImage& target, int x, int y);

// ---- colours ----

// The colour of one pixel. A point outside the image fails and reads as black (0).
bool Color_GetPixel(ImageHandle handle, int x, int y, OleColor& color);
// red + 256 x green + 65536 x blue, each component held to 0..255.
OleColor Color_OLE(int red, int green, int blue);
// Each component of the colour inverted (255 - c).
OleColor Color_Negative(OleColor color);

// Outline styles and fill styles of MemoryDC_FillRectangle.
namespace drawstyle {
constexpr int Solid = 1, Dash = 2, Dot = 3, DashDot = 4, DashDotDot = 5;
}
namespace fillstyle {
constexpr int Solid = 0, None = 1, Horizontal = 2, Vertical = 3, UpwardDiagonal = 4,
              DownwardDiagonal = 5, Cross = 6, DiagonalCross = 7;
}
// A rectangle on a picture: an outline of outlineWidth pixels (1 to 100) whose outer
// edge starts outlineWidth / 2 pixels (rounded down) left of and above (left, top) and
// ends at the same distance around the far corner, i.e. a pen centred on the edges;
// fillColor -1 or fillStyle None draws no fill.
bool MemoryDC_FillRectangle(QImage& target, int left, int top, int width, int height,
                            OleColor outlineColor, int outlineWidth, int outlineStyle,
                            OleColor fillColor, int fillStyle);

// ---- effects; each replaces the handle's image on success ----

// Resampling: method 1 bilinear, 2 B-spline, 3 Lanczos 3, 4 bicubic, any other
// Lanczos 3; a width or height below 1 is taken as 1.
bool Effect_Resize(ImageHandle& handle, int width, int height, int method);
// Keeps the rectangle [left, right) x [top, bottom); fails for a rectangle that is
// empty or not inside the image.
bool Effect_Zoom(ImageHandle& handle, int left, int top, int right, int bottom);
// Quarter turns counter-clockwise; angle a multiple of 90 (negative turns clockwise).
bool Effect_Rotate90(ImageHandle& handle, int angle);
// Every colour channel inverted (alpha kept).
bool Effect_Invert(ImageHandle& handle);
// Tone, as FreeImage adjusts it (colour channels only, alpha kept): a change in percent
// from -100 to 100, 0 leaving the image as it is; below 0 darker (brightness) or flatter
// (contrast).
bool Effect_Brightness(ImageHandle& handle, int percent);
bool Effect_Contrast(ImageHandle& handle, int percent);
// Gamma above 0: 1 leaves the image as it is, below 1 darkens the mid-tones, above 1
// lightens them.
bool Effect_Gamma(ImageHandle& handle, double gamma);
// Grey levels (red = green = blue), kept in 24 (or 32) bits so colour work can follow.
bool Effect_Grayscale(ImageHandle& handle);
// Small kernels, the edges repeated outwards; a uniform image stays as it is.
bool Effect_Sharpen(ImageHandle& handle, bool stronger);
bool Effect_Blur(ImageHandle& handle, bool stronger);
// Relief on a mid-grey ground, lit from the side: the shadow falls to the left (emboss)
// or to the right (etch); the one is the other seen in a mirror. grey: in grey levels.
bool Effect_Emboss(ImageHandle& handle, bool stronger, bool grey);
bool Effect_Etch(ImageHandle& handle, bool stronger, bool grey);
// Each colour channel scaled by (100 + change) / 100 and held to 0..255; each change
// from -100 to 100, 0 leaving its channel as it is.
bool Effect_RGB_Filter(ImageHandle& handle, float red, float green, float blue);
// Gives the pixels of one colour the see-through level alpha (0 see-through, 255
// opaque); the image becomes 32 bits. flags must be 0.
bool Effect_SetTransparentColor(ImageHandle& handle, OleColor color, int alpha, int flags = 0);
// Pastes source onto destination with its top-left corner at (x, y), mixed with the
// opacity alpha (255 opaque) and the source's own see-through levels; the parts
// outside the destination are cut off.
bool Effect_OverlayPicture(ImageHandle& destination, ImageHandle source, int x, int y,
                           int alpha = 255);

// Alignments of Effect_OverlayText.
namespace textalign {
constexpr int Center = 0, Left = 3, Right = 4;      // horizontal
constexpr int Middle = 0, Top = 1, Bottom = 2;      // vertical
}
// Draws a text into the image (see the .cpp for the placement rules).
// top/left/bottom/right: reference rectangle; horizontal 0 centred, 3 left, 4 right;
// vertical 0 centred, 1 top, 2 bottom (single-line text only); size in points
// (pixel height = size x screen dpi / 72); backColor -1 = transparent; angle in tenths
// of a degree counter-clockwise, 0 to 3600, turning about the alignment's reference
// point; tabLength in characters; lineSpacing: for rotated text of several lines the
// distance between lines is the font height / lineSpacing.
bool Effect_OverlayText(ImageHandle& handle, const QString& text, int top, int left,
                        int bottom, int right, int horizontalAlign, int verticalAlign,
                        bool singleLine, bool wordBreak, bool clipToRect,
                        const QString& fontName, double fontSize, bool bold, bool italic,
                        bool underline, bool strikeout, OleColor backColor,
                        OleColor textColor, int angle, int tabLength = 5,
                        double lineSpacing = 0.75);

// ---- clipboard ----

// The clipboard's image into a new handle; false when it holds no image.
bool Clipboard_Get(ImageHandle& handle);
bool Clipboard_Set(ImageHandle handle);

// ---- metadata ----

// Metadata models, as FreeImage numbers them.
namespace metamodel {
constexpr int Comments = 0, ExifMain = 1, ExifSub = 2, Gps = 3, MakerNote = 4,
              Interop = 5, Iptc = 6, Xmp = 7;
}
// Lists the tags of one model (1 EXIF main directory, 2 EXIF sub-directory, ...):
// names, values and descriptions, sorted by name. A rational value comes as its
// numerator, "/" and denominator ("29/5"), several values separated by spaces.
bool Metadata_Get(ImageHandle handle, int model, QStringList& names, QStringList& values,
                  QStringList& descriptions, int& count);
// The text rendering of one EXIF directory: one line per tag, "Name : value", CR LF
// between lines and none after the last; no line holds "=" (it reads as "-").
bool Metadata_Get_EXIF(ImageHandle handle, QString& text, int model);
// The file's comment: the JPEG comment, the PNG "Comment" text chunk, the GIF comments
// joined by CR LF; empty for a file without one.
bool Metadata_Get_Comments(ImageHandle handle, QString& text);
// Sets the comment that the next JPEG, PNG or GIF save writes (Windows-1252); an
// empty text removes it.
bool Metadata_Set_Comments(ImageHandle handle, const QString& text);

namespace imagekit {
// Records the text Error_GetLast returns.
void setLastError(const QString& text);
}  // namespace imagekit
