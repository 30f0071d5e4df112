// The File pull-down: Load, Add, Save, New, Quit.
#include "progress/file_menu.h"

#include <algorithm>
#include <cctype>

#include "midi/playback.h"
#include "notation/glyphs.h"
#include "platform/pc.h"
#include "progress/practice_menu.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen/message_window.h"
#include "screen/pulldown_choice.h"
#include "screen/status_line.h"
#include "setup/file_prompts.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {
namespace {

// Runs the File menu from opening to putting the screen back. OpenFileMenu saves the area under
// the menu, gets a choice as a virtual click, turns it into an item code and calls that item's
// function. These codes are shared by the highlight, the remembered item and the switch. Items
// that would drop unsaved progress ask first, and the saved image is restored at the end unless
// New has done so or the program is quitting.
constexpr int16_t kLoadItem = 59;
constexpr int16_t kAddItem = 60;
constexpr int16_t kSaveItem = 61;
constexpr int16_t kNewItem = 62;
constexpr int16_t kQuitItem = 63;

// The virtual point inside each item that Enter clicks.
constexpr int kEnterY[5] = {30, 47, 63, 78, 94};

// The item a virtual click chooses, or 0 for a click that dismisses the menu.
int16_t FileItemAt(int vx, int vy) {
  // Only the right edge is tested across. The rows below meet without gaps from 22 to 103, so 38
  // is still Load and 39 is Add.
  if (vx >= 60) return 0;
  if (vy >= 22 && vy <= 38) return kLoadItem;
  if (vy >= 39 && vy <= 54) return kAddItem;
  if (vy >= 55 && vy <= 70) return kSaveItem;
  if (vy >= 71 && vy <= 86) return kNewItem;
  if (vy >= 87 && vy <= 103) return kQuitItem;
  return 0;
}

// The save's confirmation below the staves: the file's name, cut at the front to fit.
std::string SavedWords(const std::string& fileName) {
  constexpr size_t kRoom = 38;
  const std::string words = "Saved in " + fileName + ".";
  if (words.size() <= kRoom) return words;
  // The fixed parts take 13 characters, leaving 25 for the end of the name. A name of 30
  // characters would make 40 in all, so its first 5 are dropped and the result is exactly 38.
  return "Saved in ..." + fileName.substr(fileName.size() - (kRoom - 13)) + ".";
}

// Relies on previousFileItem naming the row highlighted now, and updates it for the next move.
void MoveHighlight(int16_t item) {
  Highlight(previousFileItem, true);
  Highlight(item, true);
  previousFileItem = item;
}

void ChooseItem(int16_t item) {
  MoveHighlight(item);
  lastFileItem = item;
}

void LoadItem() {
  ChooseItem(kLoadItem);
  // Asked before the file prompt, so a refusal leaves the student as they were.
  if (StudentHasProgress() && !ConfirmYesNo(kConfirmDiscard)) return;
  if (LoadFromPrompt(kPromptStudentFile, studentFileName)) {
    rememberedCount = entryCount;
    BuildMusicStreams();
    // Comes after the load because the kept choice is looked up by the student now in memory.
    TakeStudentsPracticeChoice();
  }
}

void AddItem() {
  ChooseItem(kAddItem);
  // Taken before the prompt because a successful read brings in the file's own tallies, to which
  // these are added below.
  const auto kept = student.tallies;
  // Only a file actually read is added: a cancelled or failed read leaves the counts alone.
  if (!LoadFromPrompt(kPromptStudentFile, studentFileName)) return;
  rememberedCount = entryCount;
  for (int a = 0; a < ACTIVITY_COUNT; ++a) {
    auto sum = [](uint16_t x, uint16_t y) {
      // Adds in 32 bits and stops at the 16-bit maximum: 65000 and 1000 give 65535, where a plain
      // 16-bit sum would wrap to 464.
      return static_cast<uint16_t>(std::min<uint32_t>(uint32_t{x} + y, 0xFFFF));
    };
    student.tallies[a].correct = sum(student.tallies[a].correct, kept[a].correct);
    student.tallies[a].tries = sum(student.tallies[a].tries, kept[a].tries);
  }
}

void SaveItem() {
  ChooseItem(kSaveItem);
  // "No Name" stands for a student not yet named, so the name is asked for before the file is
  // written.
  if (studentName == "No Name") {
    StudentNamePrompt(studentName);
    DrawStatusLine(0, 0);
  }
  if (SaveToPrompt(kPromptStudentFile, studentFileName)) {
    // Reached only when the save succeeded, so a cancelled or failed one does not mark the
    // progress as saved.
    MarkStudentSaved();
    SayBelowStaves(SavedWords(studentFileName));
  }
}

// True when the menu's saved image has been put back already.
bool NewItem(PulldownArea& area) {
  ChooseItem(kNewItem);
  if (StudentHasProgress() && !ConfirmYesNo(kConfirmDiscard)) return false;
  ClearTallies();
  historyStudentFile.clear();  // a new student: no file of theirs until it is saved
  StudentNamePrompt(studentName);
  entryCount = 0;
  rememberedCount = 0;
  // The menu's image goes back before the staves are drawn; restored later, it would paint the old
  // screen over the new one.
  RestorePulldownArea(area);
  DrawEmptyStaves(1);
  DrawStatusLine(0, 0);
  return true;
}

void QuitItem() {
  const int16_t remembered = lastFileItem;
  MoveHighlight(kQuitItem);
  // Quit does not go through ChooseItem, so lastFileItem keeps the value it had on entry.
  lastFileItem = remembered;
  // Without progress to lose, Quit takes effect at once; a refusal sets the flag to false and the
  // menu closes as usual.
  quitRequested = StudentHasProgress() ? ConfirmYesNo(kConfirmDiscard) : true;
}

}  // namespace

void OpenFileMenu() {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[5]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  PulldownArea area;
  OpenPulldownArea(area, 0, ToDevY(19) - 1, ToDevX(52) + 1, ToDevY(112) + 1);
  g.SetColor(DrawColor[6]);
  const char* const labels[5] = {"Load", "Add", "Save", "New", "Quit"};
  const int baselines[5] = {40, 56, 72, 88, 104};
  for (int i = 0; i < 5; ++i) g.OutTextXY(ToDevX(10), ToDevY(baselines[i]), labels[i]);
  MouseShow();
  Highlight(lastFileItem, true);
  previousFileItem = lastFileItem;
  MouseFlush();

  int vx = -1;
  int vy = -1;
  // Enter arrives as a click at x 50 and the item's kEnterY, so keyboard and mouse both go through
  // FileItemAt.
  const bool picked = ReadPulldownChoice(lastFileItem, kLoadItem, kQuitItem, 50, kEnterY, vx, vy);
  // Brings the two records into step before an item function moves the highlight.
  previousFileItem = lastFileItem;
  bool restored = false;
  if (picked) {
    switch (FileItemAt(vx, vy)) {
      case kLoadItem:
        LoadItem();
        break;
      case kAddItem:
        AddItem();
        break;
      case kSaveItem:
        SaveItem();
        break;
      case kNewItem:
        restored = NewItem(area);
        break;
      case kQuitItem:
        QuitItem();
        break;
      default:
        break;
    }
  }
  // The area is either restored or just released. After New, a second restore would overwrite the
  // fresh staves.
  if (!quitRequested && !restored) {
    RestorePulldownArea(area);
  } else {
    ReleasePulldownArea(area);
  }
}

}  // namespace hv
