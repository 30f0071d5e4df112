// The Statistics screen.
#include "progress/statistics.h"

#include <cstdio>

#include "platform/pc.h"
#include "screen/border.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/wait.h"
#include "state/activity_table.h"
#include "state/practice_start.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr size_t kTitleLength = 22;

}  // namespace

// The guard keeps an untried activity from dividing by zero. 7 of 9 gives " 77.8", and 9 of 9
// gives "100.0", which fills the 5 characters.
std::string StatisticsPercent(uint32_t correct, uint32_t tries) {
  if (tries == 0) return "  0.0";
  char text[32];
  const double percent = static_cast<double>(correct) / static_cast<double>(tries) * 100.0;
  std::snprintf(text, sizeof text, "%5.1f", percent);
  return text;
}

// Four is the least width, not a limit: 7 gives three spaces and the digit, 12345 all five digits.
std::string StatisticsCount(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%4u", static_cast<unsigned>(value));
  return text;
}

void DrawStatisticsFrame(const std::string& title) {
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  g.ClearDevice();
  MouseShow();

  DrawScreenBorder(DrawColor[1]);
  // The mouse stays hidden from here past the return, so that the caller can draw the contents;
  // the caller then shows it again with MouseShow.
  MouseHide();
  g.SetLineStyle(0, 0, pc::kThickWidth);
  g.Rectangle(ToDevX(15), ToDevY(45), ToDevX(624), ToDevY(340));
  g.SetLineStyle(0, 0, pc::kNormWidth);

  // The band between the screen border and the table's frame is dotted.
  g.SetFillStyle(pc::FillPattern::CloseDot, DrawColor[4]);
  // The fill spreads from a point near the corner until it meets colour 1, so the border and the
  // closed frame must be drawn before it, or the dots would run into the table.
  g.FloodFill(3, 3, 1);

  g.SetTextStyle(pc::TextFont::Triplex, 0, 5);
  // The size is a ratio of the screen's centre to fixed numbers, so the title grows with the mode:
  // a centreX of 319 widens it by 319 / 210, about 1.5.
  g.SetUserCharSize(centreX, 210, centreY, 120);
  g.SetTextJustify(pc::kCenterText, pc::kBottomText);
  // Two copies in colour 0, a little lower and to the right, make a shadow; the title must be
  // drawn after them to lie on top. The TwoColour class goes without.
  if (DisplayClassOf(graphDriver) != DisplayClass::TwoColour) {
    g.SetColor(0);
    g.OutTextXY(RoundDevX(320) + 1, RoundDevY(39), title);
    g.OutTextXY(RoundDevX(323), RoundDevY(39), title);
  }
  g.SetColor(DrawColor[7]);
  g.OutTextXY(RoundDevX(320), RoundDevY(37), title);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
}

void ShowStatistics() {
  pc::Graphics& g = pc::Gfx();
  // Title: the student's name.
  DrawStatisticsFrame(studentName.substr(0, kTitleLength));

  // Headings.
  g.SetColor(DrawColor[5]);
  g.SetTextStyle(pc::TextFont::SansSerif, 0, 2);
  g.SetUserCharSize(centreX / 2, 190, centreY / 2, 120);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  const int headingY = RoundDevY(66);
  g.OutTextXY(RoundDevX(41), headingY, "Activity");
  g.OutTextXY(RoundDevX(283), headingY, "Correct");
  g.OutTextXY(RoundDevX(410), headingY, "Tries");
  g.OutTextXY(RoundDevX(515), headingY, "Percent");

  // One row per activity, then the totals.
  g.SetColor(DrawColor[6]);
  // differs: statistics-rows-lower
  // A practice start draws the rows lower, so that rows 15 units apart no longer touch.
  g.SetUserCharSize(centreX / 2, 230, centreY / 2, practiceStart ? 190 : 140);
  uint16_t sumCorrect = 0;
  uint16_t sumTries = 0;
  for (int i = 1; i <= ACTIVITY_COUNT; ++i) {
    const ActivityTally& tally = student.Tally(i);
    const int y = ToDevY(87 + 15 * (i - 1));
    g.OutTextXY(ToDevX(41), y, ACTIVITY_NAMES[i]);
    g.OutTextXY(ToDevX(307), y, StatisticsCount(tally.correct));
    g.OutTextXY(ToDevX(414), y, StatisticsCount(tally.tries));
    g.OutTextXY(ToDevX(537), y, StatisticsPercent(tally.correct, tally.tries) + "%");
    sumCorrect = static_cast<uint16_t>(sumCorrect + tally.correct);
    sumTries = static_cast<uint16_t>(sumTries + tally.tries);
  }
  const int totalY = ToDevY(312);
  g.OutTextXY(ToDevX(41), totalY, "TOTAL:");
  g.OutTextXY(ToDevX(307), totalY, StatisticsCount(sumCorrect));
  g.OutTextXY(ToDevX(414), totalY, StatisticsCount(sumTries));
  // The total's percentage comes from the sums, not from averaging the rows: 1 of 1 and 0 of 9
  // give 10.0, not 50.0.
  g.OutTextXY(ToDevX(537), totalY, StatisticsPercent(sumCorrect, sumTries) + "%");
  MouseShow();

  WaitThenRedrawMainScreen();
}

}  // namespace hv
