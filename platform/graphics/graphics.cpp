// The graphics library: set-up, modes, state, viewports and images. Drawing is in
// graphics_draw.cpp, text in graphics_text.cpp.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace hv::pc {
namespace {

// Colour number to the 6-bit palette value of the 16-colour adapters (the EGA default).
constexpr std::array<uint8_t, 16> kPaletteTable = {0,  1,  2,  3,  4,  5,  20, 7,
                                                   56, 57, 58, 59, 60, 61, 62, 63};
// The default palette of the 4-colour EGA mode: black, light cyan, light magenta, white.
constexpr std::array<uint8_t, 4> kFourColourPalette = {0, 59, 61, 63};

// Largest image buffer that GetImage will allocate; a larger request yields an empty buffer.
constexpr size_t kMaxImageBytes = 64u << 20;

// Drivers that run on an adapter besides its own (the adapter emulates the older card).
bool DriverRunsOn(Adapter adapter, int driver) {
  if (driver == InfoFor(adapter).driver) return true;
  switch (adapter) {
    case Adapter::Vga:
      return driver == kEga || driver == kEga64 || driver == kCga || driver == kMcga;
    case Adapter::Ega:
      return driver == kEga64 || driver == kCga;
    case Adapter::Ega64:
    case Adapter::Mcga:
    case Adapter::Att400:
      return driver == kCga;
    default:
      return false;
  }
}

// The adapter whose own driver this is (to know whether the driver is built in).
const AdapterInfo* InfoForDriver(int driver) {
  // Searches by driver number, not by the adapter present: on a VGA running the EGA driver this
  // gives the EGA entry, whose built-in flag and file name are the ones InitGraph needs. Null
  // means that no adapter has this number as its own.
  for (Adapter a :
       {Adapter::Vga, Adapter::Ega, Adapter::Ega64, Adapter::EgaMono, Adapter::Cga, Adapter::Mcga,
        Adapter::Herc, Adapter::Att400, Adapter::Ibm8514, Adapter::Pc3270}) {
    if (InfoFor(a).driver == driver) return &InfoFor(a);
  }
  return nullptr;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because tolower is undefined for negative values, which a plain char
    // above 127 can have.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A driver file is found in the folder whatever the case of its name (as on DOS).
bool DriverFileIn(std::string_view folder, const char* name) {
  namespace fs = std::filesystem;
  fs::path dir = folder.empty() ? fs::path(".") : fs::path(std::string(folder));
  std::error_code ec;
  // The exact name is tried first, and the folder is scanned when that fails. The error_code forms
  // make an unreadable or missing folder end in false instead of an exception.
  if (fs::is_regular_file(dir / name, ec)) return true;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameNameIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec)) {
      return true;
    }
  }
  return false;
}

// Rounds the colour range to a depth of 8, 4, 2 or 1 bits. These divide 8 evenly, so a packed
// pixel never crosses a byte boundary in GetImage and PutImage.
int BitsPerPixel(int maxColor) {
  if (maxColor >= 255) return 8;
  if (maxColor >= 15) return 4;
  if (maxColor >= 3) return 2;
  return 1;
}

}  // namespace

Graphics::Graphics(Adapter adapter, const FontSet& fonts) : adapter_(adapter), fonts_(fonts) {
  const AdapterInfo& info = InfoFor(adapter);
  // Geometry has to come first: DefaultPalette and ResetState read the sizes and maxColor_ that it
  // sets. The same order holds in InitGraph and SetGraphMode.
  SetGeometry(info.driver, info.detectedMode);
  DefaultPalette();
  ResetState();
}

void Graphics::SetGeometry(int driver, int mode) {
  ModeGeometry g{640, 480, 15};
  GeometryFor(driver, mode, g);
  driver_ = driver;
  mode_ = mode;
  width_ = g.width;
  height_ = g.height;
  maxColor_ = g.maxColor;
  // Refilling the array also clears the picture, so a mode change starts with pixel value 0
  // everywhere.
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  // The pixel's width over its height on a 4:3 screen.
  aspectX_ = (4 * height_ * 10000 + (3 * width_) / 2) / (3 * width_);
  // With this fixed at 10000, aspectX_ is the pixel's shape in ten-thousandths, rounded to nearest
  // by the added half divisor. 640x480 gives 10000, square pixels; 640x350 gives 7292, pixels
  // taller than wide.
  aspectY_ = 10000;
  ++revision_;
}

void Graphics::DefaultPalette() {
  // Clears entries 4 to 15, which the four-colour palette below does not write.
  palette_.fill(0);
  if (maxColor_ == 3) {
    std::copy(kFourColourPalette.begin(), kFourColourPalette.end(), palette_.begin());
  } else {
    palette_ = kPaletteTable;
  }
  bkColor_ = 0;
  ++revision_;
}

// Returns the drawing state to its defaults for the current mode. The palette, the background
// colour and the pixels are not touched, which lets SetGraphMode keep the palette across a call.
void Graphics::ResetState() {
  view_ = ViewPort{0, 0, width_ - 1, height_ - 1, true};
  curX_ = curY_ = 0;
  color_ = maxColor_;
  fillPattern_ = FillPattern::Solid;
  fillColor_ = maxColor_;
  lineStyle_ = 0;
  linePattern_ = 0xFFFF;
  lineThickness_ = kNormWidth;
  writeMode_ = WriteMode::Copy;
  font_ = TextFont::Default;
  textDirection_ = 0;
  textSize_ = 1;
  userMultX_ = userDivX_ = userMultY_ = userDivY_ = 1;
  userScaling_ = false;
  justH_ = kLeftText;
  justV_ = kTopText;
}

// --- set-up ---------------------------------------------------------------------------------

void Graphics::DetectGraph(int& driver, int& mode) const {
  const AdapterInfo& info = InfoFor(adapter_);
  driver = info.driver;
  mode = info.detectedMode;
}

void Graphics::InitGraph(int& driver, int& mode, std::string_view path) {
  // Works on copies because the caller's variables carry the outcome: on failure `driver` receives
  // the error code and `mode` is left alone, on success both receive the values in use.
  int d = driver;
  int m = mode;
  if (d == kDetect) {
    // Detection replaces both values, so a mode passed together with kDetect is ignored.
    DetectGraph(d, m);
  } else if (!DriverRunsOn(adapter_, d)) {
    result_ = kGrNotDetected;
    driver = kGrNotDetected;
    return;
  }
  const AdapterInfo* own = InfoForDriver(d);
  if (own != nullptr && !own->builtInDriver && !DriverFileIn(path, own->driverFile)) {
    result_ = kGrError;
    driver = kGrError;
    return;
  }
  ModeGeometry g{};
  // The last check before the state changes: a refused call leaves the previous mode, picture and
  // palette in place and records the error in result_.
  if (!GeometryFor(d, m, g)) {
    result_ = kGrInvalidMode;
    driver = kGrInvalidMode;
    return;
  }
  SetGeometry(d, m);
  DefaultPalette();
  ResetState();
  graphicsMode_ = true;
  result_ = kGrOk;
  driver = d;
  mode = m;
}

int Graphics::GraphResult() {
  // Reading the result also resets it, so a second call in a row gives kGrOk. A caller that needs
  // the code twice must keep it.
  int r = result_;
  result_ = kGrOk;
  return r;
}

std::string Graphics::GraphErrorMsg(int code) {
  switch (code) {
    case kGrOk:
      return "No error";
    case kGrNoInitGraph:
      return "Graphics not initialized";
    case kGrNotDetected:
      return "Graphics hardware not detected";
    case kGrFileNotFound:
      return "Device driver file not found";
    case kGrInvalidDriver:
      return "Invalid device driver file";
    case kGrNoLoadMem:
      return "Not enough memory to load driver";
    case kGrInvalidMode:
      return "Invalid graphics mode for selected driver";
    case kGrError:
      return "Graphics error";
    case kGrIoError:
      return "Graphics I/O error";
    case kGrInvalidFont:
      return "Invalid font file";
    case kGrInvalidFontNum:
      return "Invalid font number";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void Graphics::SetGraphMode(int mode) {
  ModeGeometry g{};
  // The mode is checked against the driver already in use. On failure the current mode stays; on
  // success result_ is not written, so an earlier unread error remains.
  if (!GeometryFor(driver_, mode, g)) {
    result_ = kGrInvalidMode;
    return;
  }
  // Has to be read before SetGeometry, which overwrites maxColor_.
  const int oldMax = maxColor_;
  const auto oldPalette = palette_;
  const int oldBk = bkColor_;
  SetGeometry(driver_, mode);
  // The palette choice stays while the number of colours does.
  if (maxColor_ == oldMax) {
    palette_ = oldPalette;
    bkColor_ = oldBk;
  } else {
    DefaultPalette();
  }
  ResetState();
  graphicsMode_ = true;
  ++revision_;
}

void Graphics::RestoreCrtMode() {
  // Only the flag changes: pixels, viewport and palette stay in memory. Going back through
  // SetGraphMode clears the picture.
  graphicsMode_ = false;
  ++revision_;
}

void Graphics::CloseGraph() {
  graphicsMode_ = false;
  ++revision_;
}

void Graphics::GetAspectRatio(int& xAsp, int& yAsp) const {
  xAsp = aspectX_;
  yAsp = aspectY_;
}

// --- state ----------------------------------------------------------------------------------

void Graphics::SetColor(int color) {
  color_ = Mask(color);
}

bool Graphics::PaletteBased() const {
  // True for modes of 16 or more colours and for the four-colour mode of the kEga64 driver; other
  // four-colour modes and two-colour modes take the CGA-style path in SetBkColor.
  return maxColor_ >= 15 || (maxColor_ == 3 && driver_ == kEga64);
}

// On the palette adapters the background is palette entry 0; on the CGA-style modes it is the
// colour shown for pixel value 0.
void Graphics::SetBkColor(int color) {
  bkColor_ = color & 15;
  // The colour number goes through the default table, not the current palette: background 6 stores
  // 20 in entry 0, even if entry 6 has been changed by SetPalette. Pixels keep their value 0.
  if (PaletteBased()) palette_[0] = kPaletteTable[static_cast<size_t>(bkColor_)];
  ++revision_;
}

void Graphics::SetPalette(int index, int value) {
  // The limit of 15 matters when maxColor_ is larger, since the palette has 16 entries.
  if (index < 0 || index > std::min(maxColor_, 15)) {
    result_ = kGrError;
    return;
  }
  palette_[static_cast<size_t>(index)] = static_cast<uint8_t>(value & 63);
  ++revision_;
}

void Graphics::SetFillStyle(FillPattern pattern, int color) {
  fillPattern_ = pattern;
  fillColor_ = Mask(color);
}

void Graphics::SetLineStyle(int style, unsigned pattern, int thickness) {
  static constexpr uint16_t kPatterns[] = {0xFFFF, 0xCCCC, 0xF8E4, 0xF8F8};
  // Must come before the table lookup: kPatterns has entries for styles 0 to 3, and style 4 takes
  // the caller's pattern, cut to 16 bits. A refused call changes none of the three settings.
  if (style < 0 || style > 4 || (thickness != kNormWidth && thickness != kThickWidth)) {
    result_ = kGrError;
    return;
  }
  lineStyle_ = style;
  linePattern_ = style == 4 ? static_cast<uint16_t>(pattern) : kPatterns[style];
  lineThickness_ = thickness;
}

void Graphics::SetWriteMode(WriteMode mode) {
  writeMode_ = mode;
}

void Graphics::SetTextJustify(int horiz, int vert) {
  if (horiz < kLeftText || horiz > kRightText || vert < kBottomText || vert > kTopText) {
    result_ = kGrError;
    return;
  }
  justH_ = horiz;
  justV_ = vert;
}

// --- viewport -------------------------------------------------------------------------------

void Graphics::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  // The corners are inclusive and must lie on the screen in left-to-right, top-to-bottom order.
  // ClearViewPort depends on this, as it writes its rows without a bounds check.
  if (x1 < 0 || y1 < 0 || x2 >= width_ || y2 >= height_ || x1 > x2 || y1 > y2) {
    result_ = kGrError;
    return;
  }
  view_ = ViewPort{x1, y1, x2, y2, clip};
  curX_ = curY_ = 0;
}

void Graphics::ClearViewPort() {
  // Clears the rectangle whether or not clipping is on, and leaves the rest of the screen alone.
  for (int y = view_.y1; y <= view_.y2; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + view_.x1,
                view_.x2 - view_.x1 + 1, uint8_t{0});
  }
  curX_ = curY_ = 0;
  ++revision_;
}

void Graphics::ClearDevice() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  curX_ = curY_ = 0;
  ++revision_;
}

// --- pixels ---------------------------------------------------------------------------------

bool Graphics::InClip(int ax, int ay) const {
  // The screen bounds hold even with clipping off, because PlotAbs and PutImage index pixels_ on
  // the strength of this test. Without clipping, drawing may leave the viewport but not the
  // screen.
  if (ax < 0 || ay < 0 || ax >= width_ || ay >= height_) return false;
  if (view_.clip) {
    return ax >= view_.x1 && ax <= view_.x2 && ay >= view_.y1 && ay <= view_.y2;
  }
  return true;
}

void Graphics::PlotAbs(int ax, int ay, int color) {
  // Takes absolute coordinates and a colour already reduced to the mode's range. It does not count
  // a revision, so the caller has to do that once its drawing is done, as PutPixel does.
  if (InClip(ax, ay)) pixels_[static_cast<size_t>(ay) * width_ + ax] = static_cast<uint8_t>(color);
}

void Graphics::PutPixel(int x, int y, int color) {
  PlotAbs(x + view_.x1, y + view_.y1, Mask(color));
  ++revision_;
}

int Graphics::GetPixel(int x, int y) const {
  int ax = x + view_.x1, ay = y + view_.y1;
  // Tests the screen and not the viewport, so pixels outside a clipping viewport can still be
  // read. Off the screen the result is 0.
  if (ax < 0 || ay < 0 || ax >= width_ || ay >= height_) return 0;
  return pixels_[static_cast<size_t>(ay) * width_ + ax];
}

// --- images ---------------------------------------------------------------------------------

uint32_t Graphics::ImageSize(int x1, int y1, int x2, int y2) const {
  // Widened to 64 bits because the difference of two ints may not fit an int; the added 1 counts
  // both edges. In a 16-colour mode a 10x10 area takes 5 bytes per row, 56 with the 6-byte header.
  uint64_t w = static_cast<uint64_t>(std::abs(static_cast<int64_t>(x2) - x1)) + 1;
  uint64_t h = static_cast<uint64_t>(std::abs(static_cast<int64_t>(y2) - y1)) + 1;
  uint64_t rowBytes = (w * BitsPerPixel(maxColor_) + 7) / 8;
  uint64_t size = 6 + rowBytes * h;
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

void Graphics::GetImage(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer) const {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int64_t w = std::abs(static_cast<int64_t>(x2) - x1) + 1;
  const int64_t h = std::abs(static_cast<int64_t>(y2) - y1) + 1;
  const uint32_t size = ImageSize(x1, y1, x2, y2);
  // Emptied before the size check, so a refused rectangle leaves an empty buffer, which PutImage
  // ignores.
  buffer.clear();
  // differs: damaged-input-refused
  if (w > 0xFFFF || h > 0xFFFF || size > kMaxImageBytes) return;
  buffer.assign(size, 0);
  // The header holds the true width and height, low byte first: a width of 320 is stored as 0x40,
  // 0x01. The last two of the six bytes stay 0.
  buffer[0] = static_cast<uint8_t>(w & 0xFF);
  buffer[1] = static_cast<uint8_t>(w >> 8);
  buffer[2] = static_cast<uint8_t>(h & 0xFF);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  const int bpp = BitsPerPixel(maxColor_);
  const size_t rowBytes = (static_cast<size_t>(w) * bpp + 7) / 8;
  for (int64_t j = 0; j < h; ++j) {
    uint8_t* row = buffer.data() + 6 + static_cast<size_t>(j) * rowBytes;
    for (int64_t i = 0; i < w; ++i) {
      // Coordinates are relative to the viewport, as in GetPixel, and parts of the rectangle off
      // the screen are stored as 0.
      int v = GetPixel(left + static_cast<int>(i), top + static_cast<int>(j)) & maxColor_;
      size_t bit = static_cast<size_t>(i) * bpp;
      // The leftmost pixel goes into the highest bits. At 4 bits per pixel, pixel 0 is shifted by
      // 4 and pixel 1 by 0 within the same byte. OR is enough because the buffer starts zeroed.
      row[bit / 8] |= static_cast<uint8_t>(v << (8 - bpp - bit % 8));
    }
  }
}

void Graphics::PutImage(int x, int y, const std::vector<uint8_t>& buffer, PutOp op) {
  if (buffer.size() < 6) return;
  const int w = buffer[0] | buffer[1] << 8;
  const int h = buffer[2] | buffer[3] << 8;
  const int bpp = BitsPerPixel(maxColor_);
  // The header does not record a depth, so the rows are read at the depth of the current mode; an
  // image must be put back in a mode of the depth it was taken in.
  const size_t rowBytes = (static_cast<size_t>(w) * bpp + 7) / 8;
  // differs: damaged-input-refused
  if (w == 0 || h == 0 || buffer.size() < 6 + rowBytes * h) return;
  const int valueMask = (1 << bpp) - 1;
  for (int j = 0; j < h; ++j) {
    const int ay = y + view_.y1 + j;
    const uint8_t* row = buffer.data() + 6 + static_cast<size_t>(j) * rowBytes;
    for (int i = 0; i < w; ++i) {
      const int ax = x + view_.x1 + i;
      // Clipping is done per pixel, so an image that hangs over an edge is drawn in part.
      if (!InClip(ax, ay)) continue;
      size_t bit = static_cast<size_t>(i) * bpp;
      int src = (row[bit / 8] >> (8 - bpp - bit % 8)) & valueMask & maxColor_;
      uint8_t& dst = pixels_[static_cast<size_t>(ay) * width_ + ax];
      switch (op) {
        case PutOp::Copy:
          dst = static_cast<uint8_t>(src);
          break;
        case PutOp::Xor:
          // Putting the same image twice at the same place brings the old pixels back.
          dst = static_cast<uint8_t>(dst ^ src);
          break;
        case PutOp::Or:
          dst = static_cast<uint8_t>(dst | src);
          break;
        case PutOp::And:
          dst = static_cast<uint8_t>(dst & src);
          break;
        case PutOp::Not:
          // Inverts the image within the mode's colours and ignores the pixel already there: with
          // maxColor_ 15, colour 5 is written as 10.
          dst = static_cast<uint8_t>(src ^ maxColor_);
          break;
      }
    }
  }
  ++revision_;
}

}  // namespace hv::pc
