// The help text screens: their common opening and closing, and the five topics.
#include <string>

#include "help/help_menu.h"
#include "help/help_texts.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen/wait.h"
#include "setup/setup_pages.h"
#include "state/activity_table.h"
#include "state/practice_start.h"
#include "state/setup_record.h"

namespace hv {
namespace {

// The background is the same slot for all the body text, so callers only name the foreground. The
// choice stays in force for every WriteAt until the next colour call.
void Colours(int foregroundSlot) {
  SlotColors(foregroundSlot, kSlotBackground);
}

// Nothing checks `count` against the table, so a caller's literal must change along with the
// table's length. A single line is passed by its address with a count of 1.
void Lines(const HelpLine* lines, int count) {
  for (int i = 0; i < count; ++i) WriteAt(lines[i].column, lines[i].row, lines[i].text);
}

// Paragraph bodies: the first line of a paragraph at `firstColumn`, its further lines at
// `column`; a paragraph is a run of consecutive rows.
void Paragraphs(const HelpRow* rows, int count, int firstColumn, int column) {
  for (int i = 0; i < count; ++i) {
    // With rows 6, 7, 8, 9, 12, index 1 follows on (6 == 7 - 1) while index 4 starts a paragraph
    // (9 != 12 - 1). Testing i == 0 first keeps rows[-1] from being read.
    const bool first = i == 0 || rows[i - 1].row != rows[i].row - 1;
    WriteAt(first ? firstColumn : column, rows[i].row, rows[i].text);
  }
}

void Title(int column, const char* text) {
  Colours(kSlotTitles);
  WriteAt(column, 1, text);
}

}  // namespace

// Hides the mouse pointer and the text cursor until EndHelpScreen shows them again, so a topic
// must not return between the two calls.
void BeginHelpScreen() {
  pc::TextScreen& t = pc::Text();
  EnterTextScreen();
  MouseHide();
  HideTextCursor();
  DrawTextFrame(1, 1, 80, 24, setup.ColorSlot(kSlotBorders), setup.ColorSlot(kSlotBackground));
  // Row 25 lies below the frame, which ends at row 24.
  SlotColors(kSlotHiliteParam, kSlotHiliteBack);
  t.GotoXY(1, 25);
  t.ClrEol();
  if (mousePresent) {
    WriteAt(19, 25, "Click on the left or right button to exit.");
  } else {
    WriteAt(29, 25, "Press any key to exit.");
  }
  Colours(kSlotTitles);
}

void EndHelpScreen() {
  MouseShow();
  MouseFlush();
  WaitForClickOrKey();
  ShowTextCursor();
  // Graphics must be back before the main screen and then the score are drawn.
  ReturnToGraphics();
  DrawMainScreen();
  DrawScore();
}

void ShowMenuHelp() {
  BeginHelpScreen();
  Title(36, "Menu Help");
  Colours(kSlotEmphasized);
  Lines(kMenuHelpHeadings, 8);
  Colours(kSlotText);
  Lines(kMenuHelpBody, 11);
  // These lines go on top of the standing text, so they come after it; row 10 is overwritten in
  // the text colours still set.
  if (practiceStart) {
    // What a launch presents follows the Practice menu's choice.
    if (pc::PracticeOption() == 0) WriteAt(21, 10, kMenuHelpOneProblem);
    Colours(kSlotEmphasized);
    Lines(&kMenuHelpPracticeHeading, 1);
    Colours(kSlotText);
    Lines(kMenuHelpPracticeBody, 2);
  }
  EndHelpScreen();
}

void ShowMouseHelp() {
  BeginHelpScreen();
  Title(35, "Mouse Help");
  Colours(kSlotText);
  Paragraphs(kMouseHelpBody, 11, 18, 16);
  EndHelpScreen();
}

void ShowKeyboardHelp() {
  BeginHelpScreen();
  Title(34, "Keyboard Help");
  Colours(kSlotEmphasized);
  Lines(kKeyboardHelpKeys, 20);
  Colours(kSlotText);
  Lines(kKeyboardHelpDescriptions, 20);
  Colours(kSlotEmphasized);
  Lines(kWindowHelpKeys, 2);
  if (practiceStart) Lines(&kPracticeHelpKey, 1);
  Colours(kSlotText);
  Lines(kWindowHelpDescriptions, 2);
  if (practiceStart) Lines(&kPracticeHelpKeyDescription, 1);
  EndHelpScreen();
}

void ShowFreeFormHelp() {
  BeginHelpScreen();
  Title(31, "Free Form Play Help");
  Colours(kSlotText);
  Paragraphs(kFreeFormHelpBody, 13, 18, 16);
  EndHelpScreen();
}

void ShowPracticeHelp() {
  BeginHelpScreen();
  Title(35, "Practice Help");
  Colours(kSlotText);
  Paragraphs(kPracticeHelpBody, 17, 16, 14);
  EndHelpScreen();
}

void ShowActivityHelp(int activity) {
  BeginHelpScreen();
  // Guards the table index below. Any other activity shows an empty frame that still waits and
  // closes normally.
  if (activity >= HI_LO_GAME && activity <= MELODIC_DICTATION) {
    const ActivityHelp& help = kActivityHelp[activity - 1];
    Title(help.titleColumn, help.title);
    Colours(kSlotText);
    // Five lines fill rows 6 to 10, leaving two blank rows before the closing at row 13.
    for (int i = 0; i < help.descriptionLines; ++i) {
      WriteAt(i == 0 ? 17 : 15, 6 + i, help.description[i]);
    }
    if (help.writtenAnswers) {
      Paragraphs(kClosingA, 6, 17, 15);
    } else {
      Paragraphs(kClosingB, 4, 17, 15);
    }
  }
  EndHelpScreen();
}

}  // namespace hv
