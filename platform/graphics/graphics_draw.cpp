// The drawing calls of the graphics library: lines, rectangles, bars, ellipse arcs, polygons
// and flood fill. Outlines are 8-connected, so a 4-connected flood fill cannot leak out of a
// closed outline.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/graphics.h"

namespace hv::pc {
namespace {

// The close-dot pattern: a staggered grid of single dots, every fourth pixel on every other
// row (rows 0x44, 0x00, 0x11, 0x00, repeated), aligned to the screen.
constexpr uint8_t kCloseDot[8] = {0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11, 0x00};

// The first quadrant (dx >= 0, dy >= 0, y down) of an ellipse outline with radii a and b, as
// an 8-connected run from (0, b) to (a, 0) (midpoint method, all terms times 4).
void QuadrantPoints(int a, int b, std::vector<Point>& out) {
  // Two loops cover the two slope ranges: the first moves x every step, the second y. dx and dy
  // hold 2b²x and 2a²y, and d is four times the ellipse function at the midpoint between the two
  // candidate pixels, which keeps everything in integers. For a = b = 2 the points are (0,2),
  // (1,2), (2,1), (2,0). Earlier contents of out are dropped.
  out.clear();
  // With a zero radius the ellipse is a straight segment, emitted directly. The origin goes in
  // twice, so callers must tolerate duplicates.
  if (a == 0 || b == 0) {
    for (int x = 0; x <= a; ++x) out.push_back({x, 0});
    for (int y = 0; y <= b; ++y) out.push_back({0, y});
    return;
  }
  const int64_t a2 = static_cast<int64_t>(a) * a, b2 = static_cast<int64_t>(b) * b;
  int64_t x = 0, y = b;
  int64_t dx = 0, dy = 2 * a2 * y;
  int64_t d = 4 * b2 - 4 * a2 * b + a2;
  while (dx < dy) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    ++x;
    dx += 2 * b2;
    if (d < 0) {
      d += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      d += 4 * (dx - dy + b2);
    }
  }
  // d is recomputed here because the second loop tests a different midpoint, (x + 1/2, y - 1),
  // where the first tested (x + 1, y - 1/2).
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    --y;
    dy -= 2 * a2;
    if (d > 0) {
      d += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      d += 4 * (dx - dy + a2);
    }
  }
}

// The magnitude is taken in 64 bits because negating the lowest int would overflow. The cap of
// 32767 keeps the 4a²b² terms in QuadrantPoints, about 4.6e18, inside int64_t.
int ClampRadius(int r) {
  const int64_t v = r < 0 ? -static_cast<int64_t>(r) : r;
  return static_cast<int>(std::min<int64_t>(v, 32767));
}

// The % operator keeps the sign of its left operand, so -90 gives -90 and needs the added 360 to
// become 270.
int Mod360(int angle) {
  int m = angle % 360;
  return m < 0 ? m + 360 : m;
}

}  // namespace

// --- lines ----------------------------------------------------------------------------------

void Graphics::RasterLine(int ax1, int ay1, int ax2, int ay2, uint16_t pattern, int thickness,
                          std::vector<Point>& out) {
  // Integer Bresenham with both ends included, appended to out so that several segments can form
  // one figure. From (0,0) to (3,1) it visits (0,0), (1,0), (2,1), (3,1).
  const int dx = std::abs(ax2 - ax1), dy = std::abs(ay2 - ay1);
  const int sx = ax1 < ax2 ? 1 : -1, sy = ay1 < ay2 ? 1 : -1;
  const bool mostlyHorizontal = dx >= dy;
  int err = dx - dy;
  int x = ax1, y = ay1;
  for (unsigned i = 0;; ++i) {
    // The pattern is read from its top bit down and repeats every 16 steps: 0xCCCC draws two
    // pixels and skips two. The count starts again with each call, so every polygon edge begins at
    // bit 15.
    if (pattern & (0x8000u >> (i & 15))) {
      out.push_back({x, y});
      if (thickness == kThickWidth) {
        // The two extra pixels lie across the main direction; placed along it they would only
        // overlap the line itself.
        if (mostlyHorizontal) {
          out.push_back({x, y - 1});
          out.push_back({x, y + 1});
        } else {
          out.push_back({x - 1, y});
          out.push_back({x + 1, y});
        }
      }
    }
    if (x == ax2 && y == ay2) break;
    // Both tests use the error from before either update. When both pass, x and y move together,
    // which is the diagonal step of an 8-connected line.
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void Graphics::EmitOutline(std::vector<Point>& pts, bool honourWriteMode) {
  // XOR drawing the same figure twice restores the picture, since p ^ c ^ c = p. This branch
  // writes pixels_ directly and so must do its own clip test. Text passes false and takes the
  // plain branch.
  if (honourWriteMode && writeMode_ == WriteMode::Xor) {
    // Each pixel once, so that overlapping pieces of one figure do not cancel out.
    std::sort(pts.begin(), pts.end(),
              [](const Point& a, const Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    for (const Point& p : pts) {
      if (InClip(p.x, p.y)) pixels_[static_cast<size_t>(p.y) * width_ + p.x] ^= color_;
    }
  } else {
    for (const Point& p : pts) PlotAbs(p.x, p.y, color_);
  }
  ++revision_;
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  // scratch_ is a shared buffer, so it has to be emptied before each figure. Coordinates become
  // absolute here by adding the viewport origin.
  scratch_.clear();
  RasterLine(x1 + view_.x1, y1 + view_.y1, x2 + view_.x1, y2 + view_.y1, linePattern_,
             lineThickness_, scratch_);
  EmitOutline(scratch_, true);
}

void Graphics::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void Graphics::LineTo(int x, int y) {
  // The current position is the start of the line, so it may only be moved after the drawing. It
  // is kept relative to the viewport; Line adds the origin.
  Line(curX_, curY_, x, y);
  curX_ = x;
  curY_ = y;
}

void Graphics::LineRel(int dx, int dy) {
  LineTo(curX_ + dx, curY_ + dy);
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  PolyOutline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, true);
}

void Graphics::PolyOutline(const std::vector<Point>& points, bool close) {
  // All edges are collected before a single EmitOutline call. In XOR mode a corner shared by two
  // edges is then toggled once; separate Line calls would toggle it twice and leave a gap.
  scratch_.clear();
  const int ox = view_.x1, oy = view_.y1;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    RasterLine(points[i].x + ox, points[i].y + oy, points[i + 1].x + ox, points[i + 1].y + oy,
               linePattern_, lineThickness_, scratch_);
  }
  // Two points are not closed, as that would retrace the same line, and neither is a list whose
  // last point already equals its first.
  if (close && points.size() > 2) {
    const Point& a = points.back();
    const Point& b = points.front();
    if (a.x != b.x || a.y != b.y) {
      RasterLine(a.x + ox, a.y + oy, b.x + ox, b.y + oy, linePattern_, lineThickness_, scratch_);
    }
  }
  // The edge loop yields nothing for a single point, so it is drawn as a line of zero length.
  if (points.size() == 1) {
    RasterLine(points[0].x + ox, points[0].y + oy, points[0].x + ox, points[0].y + oy, linePattern_,
               lineThickness_, scratch_);
  }
  EmitOutline(scratch_, true);
}

void Graphics::DrawPoly(const std::vector<Point>& points) {
  // The figure stays open unless the caller repeats the first point at the end.
  PolyOutline(points, false);
}

// --- fills ----------------------------------------------------------------------------------

bool Graphics::FillBit(int ax, int ay) const {
  switch (fillPattern_) {
    case FillPattern::Empty:
      return false;
    case FillPattern::Solid:
      return true;
    case FillPattern::CloseDot:
      // Absolute coordinates pick the bit, so neighbouring fills join without a seam. Pixel (9, 8)
      // reads row 0, column 1: 0x44 & 0x40 is set.
      return (kCloseDot[ay & 7] & (0x80 >> (ax & 7))) != 0;
  }
  return true;
}

// A patterned fill writes the fill colour where the pattern is set and colour 0 elsewhere.
void Graphics::FillPixelAbs(int ax, int ay) {
  PlotAbs(ax, ay, FillBit(ax, ay) ? fillColor_ : 0);
}

void Graphics::FillRectAbs(int ax1, int ay1, int ax2, int ay2) {
  // Corners may come in any order and are inclusive. Limiting the range first keeps the loops
  // within the visible area; a rectangle wholly outside leaves left > right or top > bottom and
  // paints nothing.
  int left = std::min(ax1, ax2), right = std::max(ax1, ax2);
  int top = std::min(ay1, ay2), bottom = std::max(ay1, ay2);
  int minX = view_.clip ? view_.x1 : 0, maxX = view_.clip ? view_.x2 : width_ - 1;
  int minY = view_.clip ? view_.y1 : 0, maxY = view_.clip ? view_.y2 : height_ - 1;
  left = std::max(left, minX);
  right = std::min(right, maxX);
  top = std::max(top, minY);
  bottom = std::min(bottom, maxY);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) FillPixelAbs(x, y);
  }
  ++revision_;
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  FillRectAbs(x1 + view_.x1, y1 + view_.y1, x2 + view_.x1, y2 + view_.y1);
}

// The inside is filled row by row (even-odd rule, each row taken at its pixel row, edges
// half-open at their lower end), then the outline is drawn over it.
void Graphics::FillPoly(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  struct Edge {
    double x1, y1, x2, y2;
  };
  std::vector<Edge> edges;
  const int ox = view_.x1, oy = view_.y1;
  int ymin = points[0].y + oy, ymax = ymin;
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    ymin = std::min(ymin, a.y + oy);
    ymax = std::max(ymax, a.y + oy);
    // Horizontal edges would divide by zero in the crossing formula; the outline draws them
    // instead.
    if (a.y == b.y) continue;
    if (a.y < b.y) {
      edges.push_back({double(a.x + ox), double(a.y + oy), double(b.x + ox), double(b.y + oy)});
    } else {
      edges.push_back({double(b.x + ox), double(b.y + oy), double(a.x + ox), double(a.y + oy)});
    }
  }
  ymin = std::max(ymin, view_.clip ? view_.y1 : 0);
  ymax = std::min(ymax, view_.clip ? view_.y2 : height_ - 1);
  std::vector<double> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      // The half-open test counts a vertex once where the outline passes on downwards, and twice
      // or not at all at a peak or a low point, so crossings stay paired. For (0,0), (4,4), (0,4),
      // row 2 crosses at 0 and 2.
      if (y >= e.y1 && y < e.y2) xs.push_back(e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // The small tolerance keeps a pixel lying exactly on an edge when division yields something
      // like 3.0000000001 for 3.
      int from = static_cast<int>(std::ceil(xs[i] - 1e-9));
      int to = static_cast<int>(std::floor(xs[i + 1] + 1e-9));
      // Only the loop length is bounded here, so that a far-off vertex does not cost a long run.
      from = std::max(from, -1);
      to = std::min(to, width_);
      for (int x = from; x <= to; ++x) FillPixelAbs(x, y);
    }
  }
  PolyOutline(points, true);
}

void Graphics::FloodFill(int x, int y, int border) {
  const int ax = x + view_.x1, ay = y + view_.y1;
  if (!InClip(ax, ay)) return;
  const uint8_t stop = static_cast<uint8_t>(Mask(border));
  const int minX = view_.clip ? view_.x1 : 0, maxX = view_.clip ? view_.x2 : width_ - 1;
  const int minY = view_.clip ? view_.y1 : 0, maxY = view_.clip ? view_.y2 : height_ - 1;
  auto at = [this](int px, int py) { return static_cast<size_t>(py) * width_ + px; };
  if (pixels_[at(ax, ay)] == stop) return;

  // The region is found first and painted afterwards: the pattern may leave pixels as they
  // were (or paint them in the border colour), so the search keeps its own record.
  std::vector<uint8_t> visited(pixels_.size(), 0);
  struct Span {
    int y, x1, x2;
  };
  std::vector<Span> spans;
  std::vector<Point> stack = {{ax, ay}};
  // A pixel is open if it is not yet claimed and not the border colour; any other colour is filled
  // over.
  auto open = [&](int px, int py) { return !visited[at(px, py)] && pixels_[at(px, py)] != stop; };
  while (!stack.empty()) {
    Point p = stack.back();
    stack.pop_back();
    // Several seeds can land in one run, so a seed may already be claimed when it is popped.
    if (!open(p.x, p.y)) continue;
    // The limits are tested before open, which would otherwise read outside the row.
    int left = p.x, right = p.x;
    while (left > minX && open(left - 1, p.y)) --left;
    while (right < maxX && open(right + 1, p.y)) ++right;
    for (int i = left; i <= right; ++i) visited[at(i, p.y)] = 1;
    spans.push_back({p.y, left, right});
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < minY || ny > maxY) continue;
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        bool o = open(i, ny);
        // One seed per open run is enough, since it widens to the full run when popped. Openings
        // at columns 3-5 and 8-9 give seeds 3 and 8.
        if (o && !inRun) stack.push_back({i, ny});
        inRun = o;
      }
    }
  }
  for (const Span& s : spans) {
    for (int i = s.x1; i <= s.x2; ++i) FillPixelAbs(i, s.y);
  }
  ++revision_;
}

// --- circles, arcs and ellipses -------------------------------------------------------------

int Graphics::CircleYRadius(int radius) const {
  // Adding half the divisor rounds to nearest: with aspectX_ 5000 and aspectY_ 10000, radius 25
  // gives 130000 / 10000 = 13. aspectY_ must not be zero.
  return static_cast<int>((static_cast<int64_t>(radius) * aspectX_ + aspectY_ / 2) / aspectY_);
}

void Graphics::ArcAbs(int cx, int cy, int startAngle, int endAngle, int rx, int ry) {
  rx = ClampRadius(rx);
  ry = ClampRadius(ry);
  const bool full = endAngle - startAngle >= 360 || startAngle - endAngle >= 360;
  const double s = Mod360(startAngle);
  double e = Mod360(endAngle);
  // An arc across 0 degrees gets an end above 360: 350 to 10 becomes 350 to 370, and a pixel at 5
  // passes through the t + 360 test below.
  if (e < s || (e == s && endAngle != startAngle)) e += 360;
  std::vector<Point> quadrant;
  QuadrantPoints(rx, ry, quadrant);
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  constexpr double kEps = 1e-9;
  for (const Point& q : quadrant) {
    // Bit 0 of mirror flips x and bit 1 flips y. Points on an axis are plotted twice, which is
    // harmless because the colour is stored, not XORed.
    for (int mirror = 0; mirror < 4; ++mirror) {
      const int dx = (mirror & 1) ? -q.x : q.x;
      const int dy = (mirror & 2) ? -q.y : q.y;  // screen y, down
      if (!full) {
        // The parametric angle, counter-clockwise from 3 o'clock.
        double t = std::atan2(-double(dy) / std::max(ry, 1), double(dx) / std::max(rx, 1));
        t *= kDegrees;
        if (t < 0) t += 360;
        bool in = (t >= s - kEps && t <= e + kEps) || (t + 360 >= s - kEps && t + 360 <= e + kEps);
        if (!in) continue;
      }
      PlotAbs(cx + dx, cy + dy, color_);
      if (lineThickness_ == kThickWidth) {
        PlotAbs(cx + dx - 1, cy + dy, color_);
        PlotAbs(cx + dx + 1, cy + dy, color_);
        PlotAbs(cx + dx, cy + dy - 1, color_);
        PlotAbs(cx + dx, cy + dy + 1, color_);
      }
    }
  }
  ++revision_;
}

void Graphics::Circle(int x, int y, int radius) {
  // The radius is clamped before scaling so that both radii come from the same non-negative value.
  ArcAbs(x + view_.x1, y + view_.y1, 0, 360, radius, CircleYRadius(ClampRadius(radius)));
}

void Graphics::Arc(int x, int y, int startAngle, int endAngle, int radius) {
  ArcAbs(x + view_.x1, y + view_.y1, startAngle, endAngle, radius,
         CircleYRadius(ClampRadius(radius)));
}

void Graphics::Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
  ArcAbs(x + view_.x1, y + view_.y1, startAngle, endAngle, xRadius, yRadius);
}

}  // namespace hv::pc
