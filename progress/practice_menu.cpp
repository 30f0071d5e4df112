// The Practice pull-down.
#include "progress/practice_menu.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "progress/progress_screen.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_window.h"
#include "setup/file_prompts.h"
#include "state/activity_table.h"
#include "state/command_codes.h"
#include "state/keys.h"
#include "state/practice_start.h"
#include "state/state.h"

namespace hv {
namespace {

constexpr const char* kUnnamedStudent = "No Name";

// Whose choice and report these are: the student file once one is read or saved (two files of
// one name are two students), else the name a start was given.
const std::string& StudentIdentity() {
  return historyStudentFile.empty() ? studentName : historyStudentFile;
}

constexpr const char* kLabels[kPracticeItems] = {
    "Fixed problems", "Level 1",           "Level 2",
    "Level 3",        "Level 4",           "Auto level",
    "Progress...",    "Report in browser", "Open assignment...",
};

AssignmentTaker assignmentTaker;

// The name last typed at "Assignment file:", offered again at the next opening.
std::string assignmentFileName;

// The pull-down's frame and rows, virtual: the item texts at x 486 (the mark of the current
// choice at 472), baselines 40, 56, ... as in the other menus.
constexpr int kLeft = 466;
constexpr int kRight = 634;
constexpr int kTop = 19;
constexpr int kFirstBaseline = 40;
constexpr int kRowHeight = 16;
constexpr int kBottom = kFirstBaseline + kRowHeight * (kPracticeItems - 1) + 8;

// The item the menu had highlighted last, kept for the run; before the first opening, the
// current choice.
int lastPracticeItem = -1;

// The device rectangle of an item's highlight.
struct DeviceRect {
  int x1, y1, x2, y2;
};
DeviceRect ItemRect(int item) {
  const int baseline = kFirstBaseline + kRowHeight * item;
  int top = RoundDevY(baseline - 11);
  int bottom = RoundDevY(baseline - 1);
  if (maxY < 300) top -= 3;       // the 200-line modes, as the other menus' rows
  if (graphDriver == pc::kVga) {  // VGA's rows sit two pixels lower, as the other menus'
    top += 2;
    bottom += 2;
  }
  return {RoundDevX(kLeft + 1), top, RoundDevX(kRight - 1), bottom};
}
DeviceRect TitleRect() {
  return {RoundDevX(kPracticeTitleX - 2), maxY < 300 ? 0 : RoundDevY(5),
          RoundDevX(kPracticeTitleX + 65), RoundDevY(16)};
}

void Invert(const DeviceRect& r) {
  pc::Graphics& g = pc::Gfx();
  MouseHide();
  std::vector<uint8_t> image;
  g.GetImage(r.x1, r.y1, r.x2, r.y2, image);
  g.PutImage(r.x1, r.y1, image, pc::PutOp::Not);
  MouseShow();
}

// The item under a virtual point, or -1 off the items.
int ItemAt(int vx, int vy) {
  if (vx <= kLeft || vx >= kRight) return -1;
  for (int item = 0; item < kPracticeItems; ++item) {
    const int baseline = kFirstBaseline + kRowHeight * item;
    if (vy > baseline - 14 && vy <= baseline + 2) return item;
  }
  return -1;
}

int CurrentChoiceItem() {
  const int option = pc::PracticeOption();
  if (option == 0) return kPracticeFixed;
  if (option < 0) return kPracticeAuto;
  return kPracticeFixed + option;
}

void DrawItems() {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[6]);
  const int marked = CurrentChoiceItem();
  for (int item = 0; item < kPracticeItems; ++item) {
    const int y = RoundDevY(kFirstBaseline + kRowHeight * item);
    if (item == marked) g.OutTextXY(RoundDevX(472), y, "*");
    g.OutTextXY(RoundDevX(486), y, kLabels[item]);
  }
}

// Waits for a choice: the item, or -1 when the menu is left.
int ReadChoice() {
  int item = lastPracticeItem;
  for (;;) {
    if (pc::KeyPressed()) {
      const uint8_t key = static_cast<uint8_t>(std::toupper(pc::ReadKey()));
      if (key == 0) {
        const uint8_t scanCode = pc::ReadKey();
        if (scanCode == pc::scan::kUp || scanCode == pc::scan::kDown) {
          int next = item + (scanCode == pc::scan::kUp ? -1 : 1);
          if (next < 0) next = kPracticeItems - 1;
          if (next >= kPracticeItems) next = 0;
          Invert(ItemRect(item));
          Invert(ItemRect(next));
          item = next;
          lastPracticeItem = item;
        }
        continue;
      }
      if (key == kKeyEsc) return -1;
      if (key == kKeyEnter) return item;
      continue;
    }
    if (pc::QuitRequested()) return -1;  // the window is to close: the main loop asks
    if (!mousePresent) continue;
    if (MouseButtonPresses(kRightButton).pressCount > 0) return -1;
    const ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount == 0) continue;
    return ItemAt(ToVirtX(left.pressX), ToVirtY(left.pressY));
  }
}

// The choice for the run, kept for the student's next start; the line below the staves says
// which it is, and when it could not be kept.
void ChooseOption(int item, int option) {
  pc::SetPracticeOption(option);
  const bool kept = pc::RememberPracticeChoice(StudentIdentity(), ChoiceOfPracticeOption(option));
  SayBelowStaves(std::string(kLabels[item]) + (kept ? " chosen." : ", for this run only."));
}

// differs: report-in-browser
void ReportInBrowser() {
  std::string path;
  std::string error;
  const std::vector<std::string> names(ACTIVITY_NAMES.begin(), ACTIVITY_NAMES.end());
  if (!pc::WriteProgressReportFile(historyStudentFile, names, path, error)) {
    ShowMessageLines({"The report cannot be written:", error});
    return;
  }
  if (pc::OpenWithDesktop(path, error)) return;
  ShowMessageLines(
      {"The report is in the file", path, "Open it in a web browser (" + error + ")."});
}

}  // namespace

void SetAssignmentTaker(const AssignmentTaker& taker) {
  assignmentTaker = taker;
}

// differs: open-assignment
bool OpenAssignmentFromMenu() {
  if (assignmentTaker.check == nullptr || assignmentTaker.opened == nullptr) return false;
  if (!FileNamePrompt("Assignment file:", assignmentFileName)) return false;
  pc::AssignmentRecord assignment;
  std::string error;
  if (!pc::ReadAssignment(assignmentFileName, assignment, error) ||
      !assignmentTaker.check(assignment, error)) {
    ShowMessageLines({"The assignment cannot be opened: " + error});
    return false;
  }
  std::string title = assignment.title;
  pc::SetAssignment(std::move(assignment));
  assignmentTaker.opened();
  // The words below the staves hold 38 characters: a longer title is cut, and says so.
  if (title.size() > 29) {
    title.resize(26);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    SayBelowStaves("Opened: " + title + "...");
  } else {
    SayBelowStaves("Opened: " + title + ".");
  }
  return true;
}

int PracticeOptionOfChoice(const std::string& choice) {
  if (choice == "fixed") return 0;
  if (choice == "auto") return -1;
  if (choice.size() == 1 && choice[0] >= '1' && choice[0] <= '4') return choice[0] - '0';
  return -2;
}

std::string ChoiceOfPracticeOption(int option) {
  if (option == 0) return "fixed";
  if (option < 0) return "auto";
  return std::to_string(option);
}

void ResetPracticeMenu() {
  lastPracticeItem = -1;
}

// differs: two-kinds-of-start
void DecidePracticeStart() {
  lastPracticeItem = -1;
  const int remembered = PracticeOptionOfChoice(pc::RememberedPracticeChoice(StudentIdentity()));
  // A kept choice makes a start a practice start only for a named student: "No Name" is every
  // start's name before one is given (a teacher's shell, a script), and its kept choice is
  // taken in a practice start only.
  const bool named = StudentIdentity() != kUnnamedStudent;
  // A start on an assignment is a practice start too.
  practiceStart = pc::MenuStart() || pc::PracticeOption() != 0 || pc::Assignment() != nullptr ||
                  (named && remembered != -2);
  if (!practiceStart || pc::PracticeOption() != 0) return;
  // A first practice start practises at Auto level.
  pc::SetPracticeOption(remembered != -2 ? remembered : -1);
}

void TakeStudentsPracticeChoice() {
  if (!practiceStart) return;
  const int remembered = PracticeOptionOfChoice(pc::RememberedPracticeChoice(StudentIdentity()));
  if (remembered != -2) pc::SetPracticeOption(remembered);
}

// differs: practice-menu
void OpenPracticeMenu() {
  const DeviceRect title = TitleRect();
  Invert(title);
  pc::Delay(96);
  Invert(title);
  pc::Graphics& g = pc::Gfx();
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  g.SetColor(DrawColor[5]);
  PulldownArea area;
  OpenPulldownArea(area, ToDevX(kLeft) - 1, ToDevY(kTop) - 1,
                   std::min<int>(maxX, ToDevX(kRight) + 1), ToDevY(kBottom) + 1);
  DrawItems();
  if (lastPracticeItem < 0) lastPracticeItem = CurrentChoiceItem();
  MouseShow();
  Invert(ItemRect(lastPracticeItem));
  MouseFlush();

  const int item = ReadChoice();
  if (item < 0) {
    RestorePulldownArea(area);
    return;
  }
  Invert(ItemRect(lastPracticeItem));
  lastPracticeItem = item;
  if (item <= kPracticeAuto) {
    Invert(ItemRect(item));
    ChooseOption(item, item == kPracticeAuto ? -1 : item);
    pc::Delay(96);
    RestorePulldownArea(area);
    return;
  }
  RestorePulldownArea(area);
  if (item == kPracticeProgress) {
    ShowProgressScreen();
  } else if (item == kPracticeReport) {
    ReportInBrowser();
  } else {
    OpenAssignmentFromMenu();
  }
}

}  // namespace hv
