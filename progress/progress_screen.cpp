// The Progress screen, drawn as the Statistics screen is: the dotted band, the framed table, the
// title in the stroked font.
#include "progress/progress_screen.h"

#include <algorithm>
#include <string>

#include "platform/pc.h"
#include "progress/progress_data.h"
#include "progress/statistics.h"
#include "screen/border.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/wait.h"
#include "state/activity_table.h"
#include "state/command_codes.h"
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

// The first page: per activity the bars, the level and the last seven days; below them how
// many skills are due.
void DrawOverview(const ProgressSummary& summary) {
  pc::Graphics& g = pc::Gfx();
  DrawStatisticsFrame("Progress");
  g.SetColor(DrawColor[5]);
  const int headingY = RowY(0) - RowStep() - std::max(1, ToDevY(3));
  RowText(25, headingY, "Activity");
  RowText(kBarsX, headingY, "Last launches");
  RowText(kLevelX - 8, headingY, "Level");
  RowText(kWeekX - 8, headingY, "7 days");

  int due = 0;
  for (int i = 1; i <= ACTIVITY_COUNT; ++i) {
    const ActivityProgress& activity = summary.activities[static_cast<size_t>(i - 1)];
    const int y = RowY(i - 1);
    g.SetColor(DrawColor[6]);
    RowText(25, y, std::string(ACTIVITY_NAMES[i]));
    RowText(kLevelX, y, activity.level > 0 ? "L" + std::to_string(activity.level) : "-");
    RowText(kWeekX, y, std::to_string(activity.lastWeek));
    DrawBars(activity, y);
    due += static_cast<int>(activity.dueToday.size());
  }
  g.SetColor(DrawColor[1]);
  g.Line(ToDevX(15), SeparatorY(), ToDevX(624), SeparatorY());
  g.SetColor(DrawColor[6]);
  const int first = SeparatorY() + ListStep();
  if (summary.answers == 0) {
    RowText(25, first + ListStep(), "No answers yet: choose an activity and practise.");
    return;
  }
  RowText(25, first,
          "Skills due for review today: " + (due == 0 ? std::string("none") : std::to_string(due)) +
              ".");
  g.SetColor(DrawColor[5]);
  RowText(25, first + ListStep(), "Click or press a key for each activity's skills.");
}

// `text`, cut at a word so that it fits `width` device pixels, with "..." where it was cut.
std::string Fitting(const std::string& text, int width) {
  const pc::Graphics& g = pc::Gfx();
  if (g.TextWidth(text) <= width) return text;
  std::string cut = text;
  while (!cut.empty() && g.TextWidth(cut + "...") > width) {
    const size_t space = cut.find_last_of(' ');
    cut.resize(space == std::string::npos ? cut.size() - 1 : space);
    while (!cut.empty() && (cut.back() == ',' || cut.back() == ' ')) cut.pop_back();
  }
  return cut + "...";
}

// The due skills on one line, as many as fit, then how many more: "..., octave up (+2 more)".
std::string DueLine(const std::vector<SkillProgress>& due, int width) {
  const pc::Graphics& g = pc::Gfx();
  const std::string lead = "Due today: ";
  if (due.empty()) return lead + "nothing";
  auto more = [&due](size_t shown) {
    return shown == due.size() ? std::string()
                               : " (+" + std::to_string(due.size() - shown) + " more)";
  };
  std::string names = due[0].skill;
  size_t shown = 1;
  while (shown < due.size() &&
         g.TextWidth(lead + names + ", " + due[shown].skill + more(shown + 1)) <= width) {
    names += ", " + due[shown++].skill;
  }
  const std::string tail = more(shown);
  return lead + Fitting(names, width - g.TextWidth(lead + tail)) + tail;
}

// A weak skill and its answers; a name too long is cut, never the answers.
std::string WeakLine(const SkillProgress& skill, int width) {
  const std::string lead = "Weak: ";
  const std::string tail =
      ", " + std::to_string(skill.rights) + " of " + std::to_string(skill.answers) + " right";
  const int room = width - pc::Gfx().TextWidth(lead + tail);
  return lead + Fitting(skill.skill, room) + tail;
}

// The second page: per activity (the most recently practised first, as many as fit) its skills
// due for review today and its weakest, in the skills' own words.
void DrawSkills(const ProgressSummary& summary) {
  pc::Graphics& g = pc::Gfx();
  DrawStatisticsFrame("Skills");
  std::vector<int> shown;
  for (int i = 1; i <= ACTIVITY_COUNT; ++i) {
    const ActivityProgress& a = summary.activities[static_cast<size_t>(i - 1)];
    if (!a.dueToday.empty() || !a.weakest.empty()) shown.push_back(i);
  }
  std::stable_sort(shown.begin(), shown.end(), [&summary](int a, int b) {
    return summary.activities[static_cast<size_t>(a - 1)].lastAnswer >
           summary.activities[static_cast<size_t>(b - 1)].lastAnswer;
  });
  const int step = ListStep();
  const int bottom = ToDevY(340) - std::max(2, ToDevY(4));
  const int width = ToDevX(615) - ToDevX(41);
  int y = ToDevY(45) + step + std::max(2, ToDevY(4));  // clear of the frame
  if (shown.empty()) {
    g.SetColor(DrawColor[6]);
    RowText(25, y + step, "No skill answered twice yet, and none due for review today.");
    return;
  }
  size_t drawn = 0;
  for (const int i : shown) {
    const ActivityProgress& a = summary.activities[static_cast<size_t>(i - 1)];
    const int lines = 2 + static_cast<int>(a.weakest.size());
    // The last row is kept for the line saying how many activities did not fit.
    const bool last = drawn + 1 == shown.size();
    if (y + step * (lines - 1) > bottom - (last ? 0 : step)) break;
    g.SetColor(DrawColor[5]);
    RowText(25, y, std::string(ACTIVITY_NAMES[i]));
    g.SetColor(DrawColor[6]);
    RowText(41, y + step, DueLine(a.dueToday, width));
    for (size_t k = 0; k < a.weakest.size(); ++k) {
      RowText(41, y + step * static_cast<int>(k + 2), WeakLine(a.weakest[k], width));
    }
    y += step * (lines + 1) - step / 2;
    ++drawn;
  }
  if (drawn < shown.size()) {
    g.SetColor(DrawColor[5]);
    const size_t more = shown.size() - drawn;
    RowText(25, std::min(y, bottom),
            "and " + std::to_string(more) + (more == 1 ? " activity" : " activities") +
                " more, practised longer ago.");
  }
}

}  // namespace

// differs: progress-screen
void ShowProgressScreen() {
  // The student as the history knows them: their student file.
  const ProgressSummary summary = GatherProgress(historyStudentFile);
  MouseHide();
  DrawOverview(summary);
  MouseShow();
  if (summary.answers == 0) {
    WaitThenRedrawMainScreen();
    return;
  }
  // A key or click turns to the skills; aBort or closing the window ends the screen at once.
  const int16_t command = commandCode;
  commandCode = -1;
  WaitForClickOrKey();
  if (commandCode == CMD_ABORT) {
    ReturnToMainScreen();
    return;
  }
  commandCode = command;
  MouseHide();
  DrawSkills(summary);
  MouseShow();
  WaitThenRedrawMainScreen();
}

}  // namespace hv
