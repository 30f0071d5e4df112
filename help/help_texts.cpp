// The constant texts of the help screens.
#include "help/help_texts.h"

namespace hv {

// Each entry is column, row, text. The menu names are right-aligned by their start column so that
// each colon falls in column 19: "File:" has 5 characters and starts at 15, "Performance:" has 12
// and starts at 8. A renamed heading needs a new column. The const tables here are used from
// another source file, so the header's extern declarations must be seen before these definitions;
// without them C++ would give the tables internal linkage.
const HelpLine kMenuHelpHeadings[8] = {
    {15, 4, "Menu:"},     {21, 4, "Description:"},     {15, 6, "File:"},
    {11, 9, "Activity:"}, {8, 12, "Performance:"},     {14, 15, "Setup:"},
    {15, 18, "Help:"},    {4, 21, "Vantok Software:"},
};

// The descriptions start at column 21, one blank after the headings' colons, and the first row of
// each block matches its heading's row. Row 10 has a second version, kMenuHelpOneProblem, which is
// written over this one. Both are 39 characters long, the shorter sentence being padded with two
// spaces, so lengthening this line means padding the other one to match or its tail stays on the
// screen.
const HelpLine kMenuHelpBody[11] = {
    {21, 6, "Use this menu to Save/Load/Add to your progress,"},
    {21, 7, "start over (New), or Quit the program."},
    {21, 9, "Use this menu to select an activity to work on."},
    {21, 10, "Each activity will present 10 problems."},
    {21, 12, "Use this menu to change the way Harmovista will"},
    {21, 13, "play music.  Built-in music is not affected."},
    {21, 15, "Use this menu to setup Colors and MIDI Instruments."},
    {21, 16, "Also, Save or Load them to disk files."},
    {21, 18, "Use this menu to get Help.  Besides these screens,"},
    {21, 19, "you can get help in each activity."},
    {21, 21, "Use this to activate the Vantok Software Logo."},
};
const HelpRow kMouseHelpBody[11] = {
    {6, "Use of the mouse is very simple.  First, there are"},
    {7, "NO double clicks, or click-and-drags in  Harmovista."},
    {8, "Selection is always  performed with the left button,"},
    {9, "and  an abort or exit is  performed with  the right."},
    {12, "When drawing  notes on the staves,  you may remove"},
    {13, "any item by pointing to it's lower  right corner and"},
    {14, "pressing the right button."},
    {17, "In the  Setup  Screens,  use the  left  button  to"},
    {18, "select  a value  to change.   Then use  the computer"},
    {19, "keyboard to enter  the new value.  Use of the  mouse"},
    {20, "in the activities is described in each activity."},
};
// Paragraphs begin at rows 4, 11 and 18, each after two blank rows. The justified width counts
// characters on the screen, not in the source: an escaped quote takes one cell, so the row 12 line
// is 52 wide although its literal is longer. Row 20 is the last one used, well inside the frame,
// which leaves room to add rows at the end if the count in ShowFreeFormHelp is raised too.
const HelpRow kFreeFormHelpBody[13] = {
    {4, "Free Form Play is a non-graded  and non-structured"},
    {5, "activity.  You may  practice  scales and  chords, or"},
    {6, "create a short  composition.  Use the  mouse  or the"},
    {7, "computer  keyboard to  place  notes and  accidentals"},
    {8, "on the staves."},
    {11, "To hear  your creation,  click on Replay  or press"},
    {12, "\"r\".   Alter the  playback by using  the Performance"},
    {13, "Menu, and the Speed Bar (\"+\" and \"-\").  If you erase"},
    {14, "everything with  oKay (\"k\"), click on  Oops (\"o\") to"},
    {15, "recover it."},
    {18, "Timing  is  determined  by the  note's  horizontal"},
    {19, "position.  Note length is  determined by the type of"},
    {20, "note used, and the current performance type."},
};
// The closing paragraph for activities whose writtenAnswers is true, where the user puts notes on
// the staves. Its rows are fixed at 13 to 18 and do not move with the length of the description
// above. The rows are consecutive, so only the first takes the indent: 50 characters from column
// 17 and 52 from column 15 both end in column 66.
const HelpRow kClosingA[6] = {
    {13, "In this  activity,  there are  three ways  to draw"},
    {14, "notes  on the  screen.  You may  select a  note icon"},
    {15, "and use the mouse or computer  keyboard to place the"},
    {16, "note, or  play a note on  your MIDI keyboard.  Click"},
    {17, "on oKay, press \"k\", or press a MIDI controller pedal"},
    {18, "when you are finished."},
};
// The closing paragraph for activities answered by picking one of four boxes, shown when
// writtenAnswers is false. It starts at the same row 13 as kClosingA, since just one of the two is
// drawn on a screen, but it has four rows instead of six, and the call to Paragraphs passes that
// count separately.
const HelpRow kClosingB[4] = {
    {13, "There are two ways to select an answer box. First,"},
    {14, "you may use the mouse and click on your choice.  Or,"},
    {15, "you may  press the  numbers one  through four on the"},
    {16, "computer keyboard."},
};
// The order is the activity numbering: ShowActivityHelp reads entry activity - 1, so activity 9
// gets entry 8, Four Note Chord. The text of Missing Note Chord names "Activity 9" and depends on
// that order too. Each entry holds the title, its column, the description, its line count and the
// choice of closing paragraph. The column centres the title by hand: "Hi-Lo Game Help" has 15
// characters and spans 33 to 47. The count must equal the strings given; an eighth line would land
// on row 13, over the closing.
const ActivityHelp kActivityHelp[14] = {
    {"Hi-Lo Game Help",
     33,
     {
         "For each problem, Harmovista will play  two notes,",
         "and  display the  first.  Your  goal is to  indicate",
         "whether the second note is higher or  lower than the",
         "first.  Do  this  by  placing  a note on  the screen",
         "above or below the first note.",
     },
     5,
     true},
    {"Melodic Shapes Help",
     31,
     {
         "For  each  problem,  Harmovista  will  play  four",
         "Melodic Shapes.  Your job is to decide  which one of",
         "them matches  the shape drawn on  the screen.  There",
         "will be four answer boxes drawn on the right side of",
         "the screen.  Choose the one matching your answer.",
     },
     5,
     false},
    {"Rhythms Help",
     34,
     {
         "For  each  problem,  Harmovista  will  play  four",
         "Rhythms.  Your  job is to  decide which one  of them",
         "matches  the  rhythm  drawn  on  the  screen.  There",
         "will be four answer boxes drawn on the right side of",
         "the screen.  Choose the one matching your answer.",
     },
     5,
     false},
    {"Melodic Intervals Help",
     29,
     {
         "For each problem, Harmovista  will play two notes",
         "and  display the  first.  Your  goal is to  identify",
         "the second  note exactly.  You must  draw the second",
         "with an accidental if necessary.",
     },
     4,
     true},
    {"Scales Help",
     34,
     {
         "For each problem, Harmovista will  play one Scale.",
         "The goal here is to listen to the scale and pick the",
         "answer box of the same type.  Always answer based on",
         "what you hear, not what you see.",
     },
     4,
     false},
    {"Harmonic Intervals Help",
     29,
     {
         "For each problem, Harmovista will play  two notes,",
         "and  display the  first.  Your  goal is to  identify",
         "the second  note exactly.  You must  draw the second",
         "with an accidental if necessary.  You may arpeggiate",
         "the interval by clicking on Arpegg (or press \"a\").",
     },
     5,
     true},
    {"Triads Help",
     35,
     {
         "For each problem, Harmovista  will play one Triad.",
         "Your job is to identify the type of triad by picking",
         "the correct  answer  box.  You  may  arpeggiate  the",
         "triad by clicking on Arpegg (or press \"a\").",
     },
     4,
     false},
    {"Arpeggios Help",
     33,
     {
         "For  each  problem,   Harmovista  will  play  one",
         "Arpeggio.  You are to identify the  type of arpeggio",
         "by  selecting the correct  answer box.  The  correct",
         "type will always be one of the four boxes.",
     },
     4,
     false},
    {"Four Note Chord Help",
     30,
     {
         "For each  problem, Harmovista  will play one  Four",
         "Note Chord. You are to identify the type of chord by",
         "by  selecting the correct  answer box.  The  correct",
         "type will  always be one of the four boxes.  Use the",
         "Arpegg button (press \"a\") to arpeggiate the chord.",
     },
     5,
     false},
    {"Melodic Modes Help",
     31,
     {
         "For each problem, Harmovista will play one Melodic",
         "Mode Scale.  Your job is  to identify  which mode is",
         "being played.  Always  base your  answer on what you",
         "hear, not what is on the screen.",
     },
     4,
     false},
    {"Missing Note Chord Help",
     29,
     {
         "For each  problem, Harmovista  will play one  Four",
         "Note Chord  (like Activity  9).  Instead of choosing",
         "the  chord type, you must fill in the  missing note.",
         "Draw  your  answer on  the screen.  You may use  the",
         "Arpegg button (press \"a\") to arpeggiate the chord.",
     },
     5,
     true},
    {"Chord Progressions Help",
     29,
     {
         "For each  problem, Harmovista will play  one Chord",
         "Progression.  You are to choose the answer box which",
         "matches your selection.  The numbers represent chord",
         "types based on scale steps.  See the manual for more",
         "information.",
     },
     5,
     false},
    {"Rhythmic Dictations Help",
     28,
     {
         "For each problem, Harmovista will play a 1 measure",
         "Rhythmic  Dictation.  Your goal is to  recreate what",
         "you  hear  onto  the screen.  Use  either staff.  In",
         "this activity, Harmovista  will show you the correct",
         "answer, even if you get it right.",
     },
     5,
     true},
    {"Melodic Dictations Help",
     29,
     {
         "For each problem, Harmovista will play a 1 measure",
         "Melodic  Dictation.  Your  goal is to  recreate what",
         "you hear onto  the screen.  You must use the correct",
         "pitches as well as rhythm.  Harmovista will show you",
         "the correct answer, even if you get it right.",
     },
     5,
     true},
};

// Headings and key names.
const HelpLine kKeyboardHelpKeys[20] = {
    {6, 5, "Alt-key Presses:"},
    {8, 7, "Alt-A:"},
    {8, 8, "Alt-B:"},
    {8, 9, "Alt-F:"},
    {8, 10, "Alt-H:"},
    {8, 11, "Alt-P:"},
    {8, 12, "Alt-S:"},
    {8, 13, "Alt-U:"},
    {44, 5, "Normal key Presses:"},
    {46, 7, "a, A:"},
    {46, 8, "k, K:"},
    {46, 9, "o, O:"},
    {46, 10, "r, R:"},
    {46, 11, "s, S:"},
    {49, 12, "+:"},
    {49, 13, "-:"},
    {6, 17, "Function key Presses:"},
    {8, 19, "F1- F5:"},
    {8, 20, "F6-F10:"},
    {44, 17, "Arrow key Presses:"},
};

// What the keys do.
const HelpLine kKeyboardHelpDescriptions[20] = {
    {15, 7, "Activity Sub-menu"},
    {15, 8, "aBort Activity"},
    {15, 9, "File Sub-menu"},
    {15, 10, "Help Sub-menu"},
    {15, 11, "Performance Sub-menu"},
    {15, 12, "Setup Sub-menu"},
    {15, 13, "Vantok Logo"},
    {52, 7, "Arpeggiate"},
    {52, 8, "oKay"},
    {52, 9, "Oops"},
    {52, 10, "Replay"},
    {52, 11, "Statistics"},
    {52, 12, "Increment speed"},
    {52, 13, "Decrement speed"},
    {16, 19, "Note Icons"},
    {16, 20, "Accidental Icons"},
    {46, 19, "Activates the \"crossbars\""},
    {46, 20, "for staff symbol placement."},
    {46, 21, "Press RETURN to place item,"},
    {46, 22, "or press ESC to abort."},
};

// The window's keys, below the function keys.
const HelpLine kWindowHelpKeys[2] = {
    // differs: keyboard-help-full-screen
    {8, 21, "F11:"},
    {8, 22, "Alt-Enter:"},
};
// Paired by row with kWindowHelpKeys. The first text starts at column 16, in line with the
// function keys above it. The second cannot: "Alt-Enter:" has 10 characters from column 8 and ends
// in column 17, so its text moves to column 19 to leave one blank.
const HelpLine kWindowHelpDescriptions[2] = {
    {16, 21, "Full screen on/off"},
    {19, 22, "Full screen on/off"},
};
// Drawn only for a practice start. Row 14 directly follows Alt-U at row 13 and is still clear of
// the "Function key Presses:" heading at row 17, so the line can be left out without leaving a
// hole in the list.
const HelpLine kPracticeHelpKey = {8, 14, "Alt-R:"};
// Kept apart from its key name because the two are drawn in different colours, in separate passes.
// Both must stay on row 14; column 15 is that of the other Alt-key descriptions.
const HelpLine kPracticeHelpKeyDescription = {15, 14, "Practice Sub-menu"};

// Follows the colon rule of kMenuHelpHeadings: 9 characters from column 11 put the colon in column
// 19. It sits right under the row 21 entry with no blank row, as only rows 22 and 23 remain above
// the frame's bottom edge at row 24.
const HelpLine kMenuHelpPracticeHeading = {11, 22, "Practice:"};
// These two lines use up the last free rows, so a third would be written over the frame's bottom
// edge. The longer one has 55 characters from column 21 and ends in column 75, inside the right
// edge at column 80.
const HelpLine kMenuHelpPracticeBody[2] = {
    {21, 22, "Use this menu to choose fixed problems or a level,"},
    {21, 23, "to see your Progress and report, or open an assignment."},
};
// The Menu help's line on the Activity menu when a launch presents its one fixed problem.
const char* const kMenuHelpOneProblem = "Each activity will present 1 problem.  ";

// differs: practice-help
const HelpRow kPracticeHelpBody[17] = {
    {4, "The Practice menu chooses what each activity asks."},
    {5, "\"Fixed problems\" gives each activity's one problem."},
    {6, "\"Level 1\" to \"Level 4\" give ten new problems at"},
    {7, "each launch, from easy (Level 1) to hard (Level 4)."},
    {9, "\"Auto level\" starts every activity at Level 1 and"},
    {10, "moves it one level up after 8 or more of 10 right,"},
    {11, "one level down after 4 or fewer.  A skill you miss"},
    {12, "comes back later in the launch on other notes, and"},
    {13, "skills return for review after 1, 2, 4, 8, 16 days."},
    {15, "\"Progress...\" shows each activity's last launches,"},
    {16, "the level reached, the skills due and the weakest,"},
    {17, "and your answers of the last seven days.  \"Report"},
    {18, "in browser\" opens a full report of your answers."},
    {19, "Your choice is kept for your next start.  \"Open"},
    {20, "assignment...\" opens a teacher's assignment file."},
    {22, "After each answer a line below the staves says"},
    {23, "whether it was right."},
};

}  // namespace hv
