// The status line in the lower right box of the main screen.
#include "screen/status_line.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// Pads to three places so that numbers end in the same column: 7 becomes two spaces and the digit.
// A longer number is widened, not cut.
std::string RightAligned3(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  return text;
}

}  // namespace

void DrawStatusLine(int activity, int problem) {
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  // The inset of one pixel on each side keeps the clearing off the box's frame.
  g.SetViewPort(ToDevX(325) + 1, ToDevY(300) + 1, ToDevX(639) - 1, ToDevY(349) - 1, true);
  g.ClearViewPort();
  g.SetViewPort(0, 0, maxX, maxY, true);

  g.SetColor(DrawColor[4]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  // differs: status-name-clipped
  // The name stops at the box's right frame: only whole 8-pixel characters that fit are drawn.
  const std::string nameText = "Student: " + studentName;
  // At one pixel per unit this is 297 / 8 = 37 characters, 28 of them for the name after the
  // label. The floor of 0 matters because a negative count would turn into a huge size_t and cut
  // nothing.
  const size_t fits = static_cast<size_t>(std::max(0, (ToDevX(639) - 1 - ToDevX(341)) / 8));
  g.OutTextXY(ToDevX(341), ToDevY(316), nameText.substr(0, fits));
  g.OutTextXY(ToDevX(341), ToDevY(331), "Activity:");
  g.OutTextXY(ToDevX(421), ToDevY(331), activityTitle);
  g.OutTextXY(ToDevX(341), ToDevY(346), "Problem:");
  g.OutTextXY(ToDevX(415), ToDevY(346), std::to_string(StatusProblemNumber(activity, problem)));

  int average = 0;
  // Activity 0 or one out of range has no tally to look up, so its average shows as 0.
  if (activity >= 1 && activity <= ACTIVITY_COUNT) {
    const ActivityTally& tally = student.Tally(activity);
    average = StatusPercent(tally.correct, tally.tries);
  }
  g.OutTextXY(ToDevX(439), ToDevY(346), "Average:");
  g.OutTextXY(ToDevX(511), ToDevY(346), RightAligned3(average));
  g.OutTextXY(ToDevX(551), ToDevY(346), "Total:");
  // The total is worked out from the overall counts, not by averaging the activities' percentages.
  g.OutTextXY(ToDevX(607), ToDevY(346), RightAligned3(StatusPercent(TotalCorrect(), TotalTries())));
  MouseShow();
}

}  // namespace hv
