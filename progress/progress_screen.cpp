// The Progress screen, drawn as the Statistics screen is: the dotted band, the framed table, the
// title in the stroked font.
#include "progress/progress_screen.h"

#include <algorithm>
#include <string>

#include "notation/score.h"
#include "platform/pc.h"
#include "progress/progress_data.h"
#include "screen/border.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/wait.h"
#include "state/activity_table.h"
#include "state/state.h"

namespace hv {
namespace {

// Columns, virtual; rows in device pixels, at least the default font's 8 apart (the 200-line
// modes have only 7 pixels for 12 virtual units).
constexpr int kFirstRow = 78;
constexpr int kRowStep = 12;
constexpr int kListStep = 14;
constexpr int kBarsX = 252;
constexpr int kBarStep = 22;
constexpr int kBarWidth = 16;
constexpr int kBarHeight = 9;
constexpr int kLevelX = 455;
constexpr int kWeekX = 545;
constexpr size_t kItemLength = 32;

int RowStep() {
  return std::max(8, ToDevY(kRowStep));
}
int RowY(int row) {  // row 0..13, a device baseline
  return ToDevY(kFirstRow) + RowStep() * row;
}
int ListStep() {
  return std::max(9, ToDevY(kListStep));
}
int SeparatorY() {
  return RowY(ACTIVITY_COUNT - 1) + RowStep() / 2 + 2;
}

// What the screen shows for the student: the history's answers of this student (their student
// file), summed up.
ProgressSummary GatherProgress() {
  return SummarizeProgress(pc::PastAnswers(historyStudentFile, 0), pc::TodayUtc());
}

void RowText(int x, int deviceY, const std::string& text) {
  pc::Gfx().OutTextXY(ToDevX(x), deviceY, text);
}

// One bar per launch: its frame the full height, filled to the share right.
void DrawBars(const ActivityProgress& activity, int baseline) {
  pc::Graphics& g = pc::Gfx();
  const int bottom = baseline - 1;
  const int top = bottom - std::max(6, ToDevY(kBarHeight));
  for (size_t j = 0; j < activity.launches.size(); ++j) {
    const LaunchResult& launch = activity.launches[j];
    const int x1 = ToDevX(kBarsX + kBarStep * static_cast<int>(j));
    const int x2 = ToDevX(kBarsX + kBarStep * static_cast<int>(j) + kBarWidth);
    g.SetColor(DrawColor[1]);
    g.Rectangle(x1, top, x2, bottom);
    if (launch.problems == 0 || launch.rights == 0) continue;
    const double share = static_cast<double>(launch.rights) / launch.problems;
    const int filled = std::max(1, static_cast<int>(share * (bottom - top) + 0.5));
    g.SetFillStyle(pc::FillPattern::Solid, DrawColor[4]);
    g.Bar(x1, bottom - filled, x2, bottom);
  }
}

std::string ItemLine(const ItemProgress& item) {
  std::string name = item.item.substr(0, kItemLength);
  return name + "  " + std::to_string(item.rights) + "/" + std::to_string(item.answers);
}

void DrawList(int x, const char* heading, const std::vector<ItemProgress>& items,
              const char* none) {
  pc::Graphics& g = pc::Gfx();
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  const int first = SeparatorY() + ListStep();
  g.SetColor(DrawColor[5]);
  RowText(x, first, heading);
  g.SetColor(DrawColor[6]);
  if (items.empty()) RowText(x, first + ListStep(), none);
  for (size_t k = 0; k < items.size(); ++k) {
    RowText(x, first + ListStep() * static_cast<int>(k + 1), ItemLine(items[k]));
  }
}

}  // namespace

void ShowProgressScreen() {
  const ProgressSummary summary = GatherProgress();
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  g.ClearDevice();
  MouseShow();

  DrawScreenBorder(DrawColor[1]);
  MouseHide();
  g.SetLineStyle(0, 0, pc::kThickWidth);
  g.Rectangle(ToDevX(15), ToDevY(45), ToDevX(624), ToDevY(340));
  g.SetLineStyle(0, 0, pc::kNormWidth);
  g.SetFillStyle(pc::FillPattern::CloseDot, DrawColor[4]);
  g.FloodFill(3, 3, 1);

  g.SetTextStyle(pc::TextFont::Triplex, 0, 5);
  g.SetUserCharSize(centreX, 210, centreY, 120);
  g.SetTextJustify(pc::kCenterText, pc::kBottomText);
  if (DisplayClassOf(graphDriver) != DisplayClass::TwoColour) {
    g.SetColor(0);
    g.OutTextXY(RoundDevX(320) + 1, RoundDevY(39), "Progress");
    g.OutTextXY(RoundDevX(323), RoundDevY(39), "Progress");
  }
  g.SetColor(DrawColor[7]);
  g.OutTextXY(RoundDevX(320), RoundDevY(37), "Progress");

  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  g.SetColor(DrawColor[5]);
  const int headingY = RowY(0) - RowStep() - std::max(1, ToDevY(3));
  RowText(25, headingY, "Activity");
  RowText(kBarsX, headingY, "Last launches");
  RowText(kLevelX - 8, headingY, "Level");
  RowText(kWeekX - 8, headingY, "7 days");

  for (int i = 1; i <= ACTIVITY_COUNT; ++i) {
    const ActivityProgress& activity = summary.activities[static_cast<size_t>(i - 1)];
    const int y = RowY(i - 1);
    g.SetColor(DrawColor[6]);
    RowText(25, y, std::string(ACTIVITY_NAMES[i]));
    RowText(kLevelX, y, activity.level > 0 ? "L" + std::to_string(activity.level) : "-");
    RowText(kWeekX, y, std::to_string(activity.lastWeek));
    DrawBars(activity, y);
  }
  g.SetColor(DrawColor[1]);
  g.Line(ToDevX(15), SeparatorY(), ToDevX(624), SeparatorY());
  if (summary.answers == 0) {
    g.SetColor(DrawColor[6]);
    RowText(25, SeparatorY() + 2 * ListStep(), "No answers yet: choose an activity and practise.");
  } else {
    DrawList(25, "Due for review today:", summary.dueForReview, "nothing");
    DrawList(330, "Weakest:", summary.weakest, "nothing missed yet");
  }
  MouseShow();

  WaitForClickOrKey();

  MouseHide();
  g.ClearDevice();
  MouseShow();
  DrawMainScreen();
  DrawScore();
  MouseFlush();
}

}  // namespace hv
