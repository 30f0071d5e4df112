// Hershey fonts in the .jhf text form.
//
// A glyph is a 5-character glyph number, a 3-character count of coordinate pairs, then the
// pairs, each two characters offset from 'R'. The first pair is the left and right bearing,
// " R" lifts the pen. A long glyph may go on over following lines (the count tells).
#include <algorithm>
#include <climits>
#include <fstream>
#include <string>

#include "platform/graphics/fonts.h"

namespace hv::pc {
namespace {

bool ParseField(const std::string& text, int& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  value = v;
  return true;
}

// Parses the pairs of one glyph (bearing pair first).
bool ParseGlyph(const std::string& pairs, StrokeGlyph& glyph) {
  if (pairs.size() < 2) return false;
  glyph.left = pairs[0] - 'R';
  glyph.right = pairs[1] - 'R';
  glyph.strokes.clear();
  std::vector<std::pair<int, int>> current;
  for (size_t i = 2; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
      if (!current.empty()) glyph.strokes.push_back(std::move(current));
      current.clear();
      continue;
    }
    current.emplace_back(pairs[i] - 'R', pairs[i + 1] - 'R');
  }
  if (!current.empty()) glyph.strokes.push_back(std::move(current));
  return true;
}

void YRange(const StrokeGlyph& g, int& top, int& bottom) {
  top = INT_MAX;
  bottom = INT_MIN;
  for (const auto& stroke : g.strokes) {
    for (const auto& p : stroke) {
      top = std::min(top, p.second);
      bottom = std::max(bottom, p.second);
    }
  }
}

}  // namespace

bool LoadHersheyFont(const std::string& path, StrokeFont& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<StrokeGlyph> glyphs;
  std::string line;
  while (glyphs.size() < 96 && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    int number = 0, count = 0;
    if (line.size() < 8 || !ParseField(line.substr(0, 5), number) ||
        !ParseField(line.substr(5, 3), count) || count < 1) {
      return false;
    }
    std::string pairs = line.substr(8);
    const size_t want = static_cast<size_t>(count) * 2;
    while (pairs.size() < want) {
      std::string more;
      if (!std::getline(in, more)) return false;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      pairs += more;
    }
    pairs.resize(want);
    StrokeGlyph g;
    if (!ParseGlyph(pairs, g)) return false;
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() < 95) return false;
  glyphs.resize(96);

  // Baseline and cap height from "H", descent from the letters that go below the line.
  int top = 0, baseline = 0;
  YRange(glyphs['H' - 32], top, baseline);
  if (top == INT_MAX || baseline <= top) return false;
  int descent = 0;
  for (char c : {'g', 'j', 'p', 'q', 'y'}) {
    int t = 0, b = 0;
    YRange(glyphs[static_cast<size_t>(c - 32)], t, b);
    if (b != INT_MIN) descent = std::max(descent, b - baseline);
  }
  StrokeFont font;
  for (size_t i = 0; i < 96; ++i) {
    for (auto& stroke : glyphs[i].strokes) {
      for (auto& p : stroke) p.second -= baseline;
    }
    font.glyphs[i] = std::move(glyphs[i]);
  }
  font.capHeight = baseline - top;
  font.descent = descent;
  out = std::move(font);
  return true;
}

}  // namespace hv::pc
