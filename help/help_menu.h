// The Help pull-down and its help screens.
#pragma once

#include <cstdint>

namespace hv {

// The Help menu's remembered item (highlight codes 29..32).
struct HelpMenuRecord {
  int16_t lastHelpItem = 29;
};
inline HelpMenuRecord helpMenuState;
// The name the program uses, bound to the record's field (reset in one assignment by
// ResetProgramState).
inline int16_t& lastHelpItem = helpMenuState.lastHelpItem;

void OpenHelpMenu();

// The text screens. Each opens with BeginHelpScreen and closes with EndHelpScreen, which
// waits for a key or click and redraws the main screen. Alt-B (or a click on aBort) there
// leaves CommandCode 6 for the caller.
void ShowMenuHelp();
void ShowMouseHelp();
void ShowKeyboardHelp();
void ShowFreeFormHelp();
// A practice start's help on practice: levels, Auto level, reviews, progress and the report.
void ShowPracticeHelp();
void ShowActivityHelp(int activity);
void BeginHelpScreen();
void EndHelpScreen();

}  // namespace hv
