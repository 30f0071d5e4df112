// The constant texts of the help screens.
#pragma once

namespace hv {

// A line of help text at (column, row).
struct HelpLine {
  int column;
  int row;
  const char* text;
};

// A line of a paragraph body: its row (paragraphs are runs of consecutive rows).
struct HelpRow {
  int row;
  const char* text;
};

// One activity's help screen: its title (row 1, at `titleColumn`), the description (first line
// at (17, 6), further lines at column 15), and which closing block follows: A for activities
// answered by writing notes, B for those answered with answer boxes.
struct ActivityHelp {
  const char* title;
  int titleColumn;
  const char* description[5];
  int descriptionLines;
  bool writtenAnswers;
};

constexpr int kActivityHelpLength = 52;  // the longest line of the activity screens

extern const HelpLine kMenuHelpHeadings[8];
extern const HelpLine kMenuHelpBody[11];
extern const HelpRow kMouseHelpBody[11];
extern const HelpRow kFreeFormHelpBody[13];
extern const HelpLine kKeyboardHelpKeys[20];
extern const HelpLine kKeyboardHelpDescriptions[20];
// The window's keys (every start) and the Practice menu's (a practice start) in the Keyboard
// help; the Menu help's Practice lines and the Practice help (a practice start).
extern const HelpLine kWindowHelpKeys[2];
extern const HelpLine kWindowHelpDescriptions[2];
extern const HelpLine kPracticeHelpKey;
extern const HelpLine kPracticeHelpKeyDescription;
extern const HelpLine kMenuHelpPracticeHeading;
extern const HelpLine kMenuHelpPracticeBody[2];
extern const char* const kMenuHelpOneProblem;
extern const HelpRow kPracticeHelpBody[17];
extern const HelpRow kClosingA[6];
extern const HelpRow kClosingB[4];
extern const ActivityHelp kActivityHelp[14];

}  // namespace hv
