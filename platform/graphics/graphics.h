// A BGI-style graphics library drawing into an indexed framebuffer of the adapter's size.
// Coordinates are device pixels, (0, 0) at the top left. The framebuffer holds colour numbers;
// the palette is applied only when the frame is presented (see Palette / rgb.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/adapter.h"
#include "platform/graphics/fonts.h"

namespace hv::pc {

enum GraphError : int {
  kGrOk = 0,
  kGrNoInitGraph = -1,
  kGrNotDetected = -2,
  kGrFileNotFound = -3,
  kGrInvalidDriver = -4,
  kGrNoLoadMem = -5,
  kGrFontNotFound = -8,
  kGrInvalidMode = -10,
  kGrError = -11,  // generic error: "Graphics error"
  kGrIoError = -12,
  kGrInvalidFont = -13,
  kGrInvalidFontNum = -14,
};

enum class FillPattern { Empty = 0, Solid = 1, CloseDot = 11 };
enum class WriteMode { Copy = 0, Xor = 1 };
enum class PutOp { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4 };
enum class TextFont { Default = 0, Triplex = 1, Small = 2, SansSerif = 3, Gothic = 4 };
enum HorizJustify : int { kLeftText = 0, kCenterText = 1, kRightText = 2 };
enum VertJustify : int { kBottomText = 0, kVCenterText = 1, kTopText = 2 };
constexpr int kNormWidth = 1;
constexpr int kThickWidth = 3;

struct Point {
  int x;
  int y;
};

struct ViewPort {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

class Graphics {
 public:
  // `adapter` is the card the machine has; `fonts` must outlive the object.
  Graphics(Adapter adapter, const FontSet& fonts);

  // --- set-up -----------------------------------------------------------------------------
  // Detection: the adapter's driver number and its highest mode.
  void DetectGraph(int& driver, int& mode) const;
  // Initialise: driver 0 detects. Drivers without a built-in driver need their driver file in
  // `path` (or the current directory when empty); otherwise the result is kGrError.
  // On success the mode is set, the screen cleared and all state at its defaults.
  void InitGraph(int& driver, int& mode, std::string_view path);
  int GraphResult();  // the last error code, then reset to kGrOk
  static std::string GraphErrorMsg(int code);
  void SetGraphMode(int mode);  // clears the screen, resets state (not the palette choice)
  int GetGraphMode() const { return mode_; }
  void RestoreCrtMode();  // back to text mode (the framebuffer is kept but not shown)
  void CloseGraph();
  bool IsGraphicsMode() const { return graphicsMode_; }

  // --- queries ----------------------------------------------------------------------------
  int GetMaxX() const { return width_ - 1; }
  int GetMaxY() const { return height_ - 1; }
  int GetMaxColor() const { return maxColor_; }
  int Driver() const { return driver_; }
  Adapter GetAdapter() const { return adapter_; }
  // The mode's pixel aspect (width of a pixel over its height, times 10000, on a 4:3 screen):
  // circles and arcs use it for their vertical radius so that they look round.
  void GetAspectRatio(int& xAsp, int& yAsp) const;
  const FontSet& Fonts() const { return fonts_; }

  // --- state ------------------------------------------------------------------------------
  void SetColor(int color);
  int GetColor() const { return color_; }
  void SetBkColor(int color);  // 16-colour: palette entry 0 := palette[color]; 2-colour: the
                               // CGA background colour shown for pixel value 0
  int GetBkColor() const { return bkColor_; }
  void SetPalette(int index, int value);  // value 0..63 on the 16-colour adapters
  const std::array<uint8_t, 16>& Palette() const { return palette_; }
  void SetFillStyle(FillPattern pattern, int color);
  FillPattern GetFillPattern() const { return fillPattern_; }
  int GetFillColor() const { return fillColor_; }
  // style 0 solid, 1 dotted, 2 centre line, 3 dashed, 4 `pattern` (bit 15 first); thickness
  // 1 or 3.
  void SetLineStyle(int style, unsigned pattern, int thickness);
  int GetLineThickness() const { return lineThickness_; }
  // Copy or XOR for Line, LineTo, LineRel, Rectangle and DrawPoly (and FillPoly's outline).
  void SetWriteMode(WriteMode mode);
  WriteMode GetWriteMode() const { return writeMode_; }
  // Size 1..10; for the stroked fonts size 0 means the user factors of SetUserCharSize.
  void SetTextStyle(TextFont font, int direction, int size);
  // Stroked fonts: the text is multX/divX as wide and multY/divY as high as at size 4 (the
  // font's 100% size). The call also sets the text size to 0, so the factors apply to the
  // current font until the next SetTextStyle with a non-zero size.
  void SetUserCharSize(int multX, int divX, int multY, int divY);
  void SetTextJustify(int horiz, int vert);
  TextFont GetTextFont() const { return font_; }
  int GetTextSize() const { return textSize_; }

  // --- drawing (all clipped to the viewport when clipping is on; coordinates of the
  // drawing calls are relative to the viewport's origin, as in the library) -----------------
  void PutPixel(int x, int y, int color);
  int GetPixel(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void LineRel(int dx, int dy);
  int GetX() const { return curX_; }
  int GetY() const { return curY_; }
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);  // filled with the fill style, no border
  void Circle(int x, int y, int radius);
  void Arc(int x, int y, int startAngle, int endAngle, int radius);
  void Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
  void FillPoly(const std::vector<Point>& points);  // outline in the drawing colour, inside
                                                    // in the fill style
  void DrawPoly(const std::vector<Point>& points);
  void FloodFill(int x, int y, int border);
  // Text in the drawing colour (never XOR). Justification at the point: the default font's
  // glyph box (left column, centre, or right column on x; top row, centre, or bottom row on
  // y); the stroked fonts' advance width horizontally and, vertically, the top of the
  // capitals (top), the middle of the line (centre) or the baseline (bottom).
  void OutTextXY(int x, int y, std::string_view text);
  // At the current position, which moves on by the text's width when left-justified.
  void OutText(std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // Stroked-font metrics at 100% (size 4, user factors 1/1): TextHeight is
  // kStrokeLineHeight; capitals are about 23 pixels high and descenders 8 pixels deep.
  static constexpr int kStrokeLineHeight = 31;

  // --- images -----------------------------------------------------------------------------
  // 6 + ceil(width x bits per pixel / 8) x height; 4 bits per pixel with 16 colours, 2 with
  // 4, 1 with 2, 8 with 256.
  uint32_t ImageSize(int x1, int y1, int x2, int y2) const;
  // Copies the rectangle into `buffer` (resized to ImageSize): width and height (16-bit, low
  // byte first), two reserved bytes, then the rows, packed, leftmost pixel in the high bits.
  void GetImage(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer) const;
  // Puts an image with its top left at (x, y). A buffer shorter than its header says is
  // ignored. NOT writes each pixel inverted within the colour range (v ^ maxColor).
  void PutImage(int x, int y, const std::vector<uint8_t>& buffer, PutOp op);

  // --- viewport ---------------------------------------------------------------------------
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  ViewPort GetViewSettings() const { return view_; }
  void ClearViewPort();  // fills the viewport with colour 0 (shown as the background colour)
  void ClearDevice();

  // --- for the host -----------------------------------------------------------------------
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // width x height colour numbers
  // Increases on every change of pixels, palette or background; the presenter redraws on change.
  uint64_t Revision() const { return revision_; }

 private:
  // Implementation state; see graphics.cpp. Drawing helpers work in absolute device
  // coordinates; the public calls add the viewport origin.
  void SetGeometry(int driver, int mode);
  void ResetState();
  void DefaultPalette();
  bool InClip(int ax, int ay) const;
  void PlotAbs(int ax, int ay, int color);  // clipped copy of one pixel
  int Mask(int color) const { return color & maxColor_; }
  // Appends the pixels of a line with this pattern (bit 15 first) and thickness to `out`.
  static void RasterLine(int ax1, int ay1, int ax2, int ay2, uint16_t pattern, int thickness,
                         std::vector<Point>& out);
  // Writes `pts` in the drawing colour: XOR mode writes each distinct pixel once.
  void EmitOutline(std::vector<Point>& pts, bool honourWriteMode);
  bool FillBit(int ax, int ay) const;
  void FillPixelAbs(int ax, int ay);
  void FillRectAbs(int ax1, int ay1, int ax2, int ay2);
  // Ellipse arc in absolute coordinates, angles in degrees counter-clockwise from 3 o'clock.
  void ArcAbs(int cx, int cy, int startAngle, int endAngle, int rx, int ry);
  void PolyOutline(const std::vector<Point>& points, bool close);
  bool PaletteBased() const;  // pixel values go through palette_ (not the CGA colour sets)
  int CircleYRadius(int radius) const;
  // Stroked text helpers: the scale of design units to pixels.
  const StrokeFont* CurrentStrokeFont() const;
  void StrokeScale(double& sx, double& sy) const;
  int BitmapSize() const;
  void DrawText(int ax, int ay, std::string_view text);

  Adapter adapter_;
  const FontSet& fonts_;
  int driver_ = 0;
  int mode_ = 0;
  bool graphicsMode_ = false;
  int result_ = kGrOk;
  int width_ = 640, height_ = 480, maxColor_ = 15;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, 16> palette_{};
  int color_ = 15, bkColor_ = 0;
  FillPattern fillPattern_ = FillPattern::Solid;
  int fillColor_ = 15;
  int lineThickness_ = kNormWidth;
  WriteMode writeMode_ = WriteMode::Copy;
  TextFont font_ = TextFont::Default;
  int textDirection_ = 0, textSize_ = 1;
  int userMultX_ = 1, userDivX_ = 1, userMultY_ = 1, userDivY_ = 1;
  bool userScaling_ = false;
  int justH_ = kLeftText, justV_ = kTopText;
  int curX_ = 0, curY_ = 0;
  ViewPort view_;
  uint16_t linePattern_ = 0xFFFF;
  int lineStyle_ = 0;
  int aspectX_ = 10000, aspectY_ = 10000;
  uint64_t revision_ = 0;
  std::vector<Point> scratch_;
};

}  // namespace hv::pc
