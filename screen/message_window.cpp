// The message box of several lines.
#include "screen/message_window.h"

#include <algorithm>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/wait.h"
#include "state/practice_start.h"
#include "state/state.h"

namespace hv {
namespace {

// These must match the font ShowMessageLines selects, since it sizes and centres the box by
// counting characters.
constexpr int kCharWidth = 8;  // the default font, device pixels
constexpr int kLineHeight = 10;
constexpr const char* kGoOn = "Click or Press a key.";

// The band below the lower staff (virtual), right of the messages the dictations write at the
// left; DrawEmptyStaves clears it with the staves.
constexpr int kBandLeft = 326;
constexpr int kBandRight = 638;
constexpr int kBandTop = 227;
constexpr int kBandBottom = 248;
constexpr int kBandBaseline = 244;

}  // namespace

// Empty text gives no lines. `width` must be at least 1, because the cutting loop shortens a long
// word by that much on each pass.
std::vector<std::string> BreakIntoLines(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // With width 10, a word of 23 characters gives two full lines, and the 3 left over are placed
    // below like an ordinary word.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ClearBelowStaves() {
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  g.SetViewPort(ToDevX(kBandLeft), ToDevY(kBandTop), ToDevX(kBandRight), ToDevY(kBandBottom), true);
  g.ClearViewPort();
  // The full-screen viewport must come back, since later drawing positions count from the
  // viewport's corner.
  g.SetViewPort(0, 0, maxX, maxY, true);
  MouseShow();
}

void SayBelowStaves(const std::string& words) {
  ClearBelowStaves();
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  g.SetColor(DrawColor[10]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kRightText, pc::kBottomText);
  // The text grows leftward from the right edge and is not shortened here. At one pixel per unit
  // the band is 312 wide, so 38 characters (304) fit beside the 2-pixel margin.
  g.OutTextXY(ToDevX(kBandRight) - 2, ToDevY(kBandBaseline), words);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  MouseShow();
}

void ShowHostNotices() {
  const std::vector<std::string> notices = pc::TakeHostNotices();
  if (notices.empty() || !(pc::WindowShown() || practiceStart)) return;
  std::vector<std::string> lines;
  for (const std::string& notice : notices) {
    if (!lines.empty()) lines.emplace_back();
    lines.push_back(notice);
  }
  ShowMessageLines(lines);
}

void ShowMessageLines(const std::vector<std::string>& given) {
  pc::Graphics& g = pc::Gfx();
  // With maxX 639 this is 608 / 8 = 76 characters; the widest box is then 624 pixels, leaving 8 on
  // either side.
  const size_t fit = static_cast<size_t>((maxX + 1 - 4 * kCharWidth) / kCharWidth);
  std::vector<std::string> lines;
  for (const std::string& text : given) {
    for (std::string& line : BreakIntoLines(text, fit)) lines.push_back(std::move(line));
  }
  // The prompt joins before the measuring and trimming, so the box is always wide enough for it.
  lines.emplace_back();
  lines.emplace_back(kGoOn);
  size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  // Room for every line, at most the screen's rows less the menu bar.
  const int most = (maxY + 1 - RoundDevY(19) - 2 * kLineHeight) / kLineHeight;
  // The earliest lines are dropped, which keeps the prompt at the end.
  if (static_cast<int>(lines.size()) > most) lines.erase(lines.begin(), lines.end() - most);

  const int width = static_cast<int>(widest) * kCharWidth + 2 * kCharWidth;
  const int height = static_cast<int>(lines.size()) * kLineHeight + kLineHeight;
  const int x1 = std::max(0, (maxX + 1 - width) / 2);
  const int y1 = std::max(RoundDevY(19), (maxY + 1 - height) / 2);
  g.SetColor(DrawColor[5]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  PulldownArea area;
  OpenPulldownArea(area, x1, y1, std::min<int>(maxX, x1 + width), std::min<int>(maxY, y1 + height));
  g.SetColor(DrawColor[10]);
  for (size_t k = 0; k < lines.size(); ++k) {
    const int x = x1 + (width - static_cast<int>(lines[k].size()) * kCharWidth) / 2;
    g.OutTextXY(x, y1 + kLineHeight * static_cast<int>(k + 1) + kLineHeight / 2 + 1, lines[k]);
  }
  MouseShow();
  // A left click here also stores its HitTest result in commandCode, so the caller's value may not
  // survive the message.
  WaitForClickOrKey();
  RestorePulldownArea(area);
}

}  // namespace hv
