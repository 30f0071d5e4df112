// Text of the graphics library: the 8x8 bitmap font and the two stroked fonts.
//
// Bitmap font: size n draws each font pixel as an n x n block; a character is 8n wide and 8n
// high. Justification takes the glyph box: left, centre or right column (the right edge of
// the box lands on x), top, centre or bottom row (the bottom row lands on y).
//
// Stroked fonts: at 100% (size 4, or user factors 1/1) a line of text is kStrokeLineHeight
// (31) pixels high, from the top of the capitals (about 23 pixels above the baseline) to the
// bottom of the descenders (about 8 below); horizontally a design unit is kWidthRatio of a
// vertical one, so that the fonts keep the proportions the screens were laid out for.
// Horizontal justification takes the text's advance width; vertically y is the top of the
// capitals (top), the middle of the line (centre) or the baseline (bottom; descenders go
// below). Strokes are thin solid lines in the drawing colour whatever the line style, and
// text is never XOR-drawn.
#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics.h"

namespace hv::pc {
namespace {

constexpr double kWidthRatio = 0.86;
// Sizes 1..10 relative to size 4.
constexpr double kSizeFactor[11] = {1.0,       3.0 / 5.0, 2.0 / 3.0, 3.0 / 4.0, 1.0, 4.0 / 3.0,
                                    5.0 / 3.0, 2.0,       5.0 / 2.0, 3.0,       4.0};

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

void Graphics::SetTextStyle(TextFont font, int direction, int size) {
  switch (font) {
    case TextFont::Default:
    case TextFont::Triplex:
    case TextFont::SansSerif:
      font_ = font;
      break;
    case TextFont::Small:
    case TextFont::Gothic:
      // Not among the fonts this library carries: the default font stands in.
      result_ = kGrFontNotFound;
      font_ = TextFont::Default;
      break;
    default:
      result_ = kGrInvalidFontNum;
      font_ = TextFont::Default;
      break;
  }
  textDirection_ = direction == 0 ? 0 : 1;
  textSize_ = std::clamp(size, 0, 10);
  userScaling_ = textSize_ == 0;
}

void Graphics::SetUserCharSize(int multX, int divX, int multY, int divY) {
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) {
    result_ = kGrError;
    return;
  }
  userMultX_ = multX;
  userDivX_ = divX;
  userMultY_ = multY;
  userDivY_ = divY;
  textSize_ = 0;
  userScaling_ = true;
}

const StrokeFont* Graphics::CurrentStrokeFont() const {
  const StrokeFont* f = nullptr;
  if (font_ == TextFont::Triplex) f = &fonts_.triplex;
  if (font_ == TextFont::SansSerif) f = &fonts_.sansSerif;
  return (f != nullptr && !f->Empty()) ? f : nullptr;
}

void Graphics::StrokeScale(double& sx, double& sy) const {
  const StrokeFont* f = CurrentStrokeFont();
  const double unit = f ? double(kStrokeLineHeight) / (f->capHeight + f->descent) : 1.0;
  double fx = kSizeFactor[4], fy = kSizeFactor[4];
  if (textSize_ == 0) {
    fx = double(userMultX_) / userDivX_;
    fy = double(userMultY_) / userDivY_;
  } else {
    fx = fy = kSizeFactor[std::clamp(textSize_, 1, 10)];
  }
  sx = unit * kWidthRatio * fx;
  sy = unit * fy;
}

int Graphics::BitmapSize() const {
  return std::clamp(textSize_, 1, 10);
}

int Graphics::TextWidth(std::string_view text) const {
  if (const StrokeFont* f = CurrentStrokeFont()) {
    double sx = 0, sy = 0;
    StrokeScale(sx, sy);
    int units = 0;
    for (char c : text) units += f->For(static_cast<uint8_t>(c)).Advance();
    return Round(units * sx);
  }
  return static_cast<int>(text.size()) * 8 * BitmapSize();
}

int Graphics::TextHeight(std::string_view /*text*/) const {
  if (const StrokeFont* f = CurrentStrokeFont()) {
    double sx = 0, sy = 0;
    StrokeScale(sx, sy);
    return Round((f->capHeight + f->descent) * sy);
  }
  return 8 * BitmapSize();
}

void Graphics::DrawText(int ax, int ay, std::string_view text) {
  const int w = TextWidth(text);
  const int h = TextHeight(text);
  const bool vertical = textDirection_ != 0;
  if (const StrokeFont* f = CurrentStrokeFont()) {
    double sx = 0, sy = 0;
    StrokeScale(sx, sy);
    const int cap = Round(f->capHeight * sy);
    // Along the text: where the first advance box starts.
    const int along = justH_ == kLeftText ? 0 : justH_ == kCenterText ? -(w / 2) : -w;
    // Across: the baseline relative to the given point.
    const int base = justV_ == kBottomText ? 0 : justV_ == kTopText ? cap : cap - h / 2;
    scratch_.clear();
    double pen = along;
    for (char c : text) {
      const StrokeGlyph& g = f->For(static_cast<uint8_t>(c));
      for (const auto& stroke : g.strokes) {
        int px = 0, py = 0;
        for (size_t i = 0; i < stroke.size(); ++i) {
          const int u = Round(pen + (stroke[i].first - g.left) * sx);  // along the text
          const int v = base + Round(stroke[i].second * sy);           // down from the line
          // Vertical text reads upwards: the glyph's top faces left.
          const int qx = vertical ? ax + v : ax + u;
          const int qy = vertical ? ay - u : ay + v;
          if (i == 0) {
            RasterLine(qx, qy, qx, qy, 0xFFFF, kNormWidth, scratch_);
          } else {
            RasterLine(px, py, qx, qy, 0xFFFF, kNormWidth, scratch_);
          }
          px = qx;
          py = qy;
        }
      }
      pen += g.Advance() * sx;
    }
    EmitOutline(scratch_, false);
    return;
  }

  const BitmapFont& font = fonts_.graphics8x8;
  if (font.Empty()) return;
  const int n = BitmapSize();
  const int cell = 8 * n;
  const int startAlong = justH_ == kLeftText ? 0 : justH_ == kCenterText ? -(w / 2) : -w + 1;
  const int top = justV_ == kTopText ? 0 : justV_ == kVCenterText ? -(h / 2) : -h + 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(text[i]));
    for (int r = 0; r < 8 && r < font.height; ++r) {
      for (int b = 0; b < 8; ++b) {
        if (!(glyph[r] & (0x80 >> b))) continue;
        const int u = startAlong + static_cast<int>(i) * cell + b * n;  // along the text
        const int v = top + r * n;                                      // down the glyph
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx) {
            if (vertical) {
              PlotAbs(ax + v + dy, ay - u - dx, color_);
            } else {
              PlotAbs(ax + u + dx, ay + v + dy, color_);
            }
          }
        }
      }
    }
  }
  ++revision_;
}

void Graphics::OutTextXY(int x, int y, std::string_view text) {
  DrawText(x + view_.x1, y + view_.y1, text);
}

void Graphics::OutText(std::string_view text) {
  DrawText(curX_ + view_.x1, curY_ + view_.y1, text);
  if (textDirection_ == 0 && justH_ == kLeftText) curX_ += TextWidth(text);
}

}  // namespace hv::pc
