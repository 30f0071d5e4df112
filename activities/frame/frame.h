// The frame every graded activity runs in: the shared activity state, the table of accidentals
// of scale degrees, the activity input poll, the answer boxes with their answer loop and
// judging, and the staff-entry answer loop with its judging.
//
// An activity runs inside ActivityMenu (activities/activity_menu.h) with currentActivity set to
// its ActivityId; the tally helpers below change the running activity's own pair only.
// The calling order inside an activity (RunLaunch, activities/frame/launch.h, runs the launch's
// part of it): BeginActivity, then for each of its ProblemsPerLaunch()
// problems (activities/practice/practice.h; one without practice mode) CountTry and
// timesHeard := 1, one ActivityInputPoll (aBort there: WithdrawTry and return), set up the
// problem and currentKey, NextVoice, draw and play the question, an answer loop
// (RunAnswerBoxLoop or RunStaffEntryLoop), judging (JudgeAnswerBox or JudgeStaffAnswer), and
// DrawStatusLine(activity, problem); after the last problem FinishLaunch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "notation/staff.h"
#include "screen/wait.h"
#include "state/activity_table.h"
#include "state/command_codes.h"

namespace hv {

// --- constants ---------------------------------------------------------------------------------
constexpr int PROBLEMS_PER_LAUNCH = 1;  // without practice mode; see ProblemsPerLaunch()
constexpr int ANSWER_BOX_COUNT = 4;
constexpr unsigned WRONG_ANSWER_PAUSE_MS = 1500;  // after the pointer marks the right box
constexpr int ACTIVITY_INSTRUMENT_COUNT = 11;     // the first instrument is 1..11

// --- shared activity state -----------------------------------------------------------------------
struct FrameRecord {
  // The pitch class that decides how notes are written, 1..12 (C = 1 .. B = 12).
  int16_t currentKey = 1;
  // Times the question of the running problem has been heard (1 when the problem starts).
  int16_t timesHeard = 1;
};
inline FrameRecord frameState;
// The names the activities use, bound to the record's fields (reset in one assignment by
// ResetProgramState).
inline int16_t& currentKey = frameState.currentKey;
inline int16_t& timesHeard = frameState.timesHeard;

// The key of MIDI note n: (n mod 12) + 1.
int16_t KeyOfNote(int note);

// The icon of an accidental -2..+2: AccidentalCode 48 - accidental (46 double sharp .. 50
// double flat).
constexpr int16_t AccidentalIcon(int accidental) {
  return static_cast<int16_t>(48 - accidental);
}

// The CGA and MCGA drivers shift some texts a few units down.
bool TwoColourDriver();
// 4 on CGA and MCGA, else 0: added to the baselines of the answer-box labels.
int LabelShift();

// --- ScaleDegreeAccidentals ----------------------------------------------------------------------
// Modes of the table.
constexpr int MAJOR_MODE = 1;
constexpr int NATURAL_MINOR_MODE = 2;
constexpr int HARMONIC_MINOR_MODE = 3;
constexpr int MELODIC_MINOR_MODE = 4;  // ascending form
// [key - 1][mode - 1][degree - 1]: -2 double flat, -1 flat, 0 none, +1 sharp, for the note
// written on the
// degree's staff position. Keys are spelled as MidiNoteToStaff writes them (1, 2, 4, 6, 9 and 11
// with flats, the others with sharps).
extern const int8_t SCALE_DEGREE_ACCIDENTALS[12][4][7];
// The accidental of scale degree 1..7 of key 1..12 in mode 1..4; 0 for any index outside.
int ScaleDegreeAccidentals(int key, int mode, int degree);

// --- start and tally -----------------------------------------------------------------------------
// At an activity's entry: currentInstrument := Random(11) + 1.
void BeginActivity();
// The running activity's tally: tries + 1 when its problem starts, - 1 when the student aborts
// before answering, correct + 1 for a right answer.
void CountTry();
void WithdrawTry();
void CountCorrect();
// The start of a problem written on fresh staves: heard once, the score emptied, the empty
// staves of `layout` drawn (DrawEmptyStaves) and one try counted.
void BeginProblemOnEmptyStaves(int layout);
// Drawing and fill colour := the notes' colour (colour slot 8).
void UseNoteColour();
// The input pass before the question of an answer-box activity. True when it gave aBort: the
// item is flashed and the try withdrawn, and the activity returns.
bool AbortedAtFirstPoll();
// timesHeard < replayCount: the question may be heard once more.
bool ReplayAllowed();
// Flashes a menu item or icon (Highlight(item, false)).
void FlashItem(int item);

// --- input ---------------------------------------------------------------------------------------
// One non-blocking pass over keyboard and mouse: sets commandCode (CMD_NONE when nothing
// happened) and carries out what needs no activity knowledge: placing notes clicked on the
// staff, selecting icons, Oops, right-click erasing, speed, the Performance and Help pull-downs,
// a buzz for the menus closed during an activity, and flashing aBort and oKay. Replay, Arpegg,
// oKay and aBort are left to the activity. A request to close the window gives CMD_ABORT.
void ActivityInputPoll();
// The Help pull-down from an activity's loop: flashes the Help item and runs the pull-down.
// Leaves commandCode CMD_HELP (the caller draws its question again), or CMD_ABORT when a help
// screen was left with aBort.
void RunActivityHelp();
// The window is to be closed: the activity loops treat it as aBort, and the main loop asks.
bool CloseRequestPending();

// --- answer boxes --------------------------------------------------------------------------------
// Box n (1..4) covers virtual x 562..582 and y AnswerBoxTop(n)..AnswerBoxTop(n) + 15.
constexpr int ANSWER_BOX_LEFT = 562;
constexpr int ANSWER_BOX_RIGHT = 582;
constexpr int AnswerBoxTop(int n) {
  return 101 + 30 * (n - 1);
}
constexpr int AnswerBoxBottom(int n) {
  return 116 + 30 * (n - 1);
}
// The box a virtual point lies in, 0 for none.
int AnswerBoxAt(int vx, int vy);

// Draws box n with its digit; leaves the drawing colour at DrawColor[4].
void DrawAnswerBox(int n);
// Writes the label of box n just above it (DrawColor[4], default font, baseline
// 99 + 30(n - 1) + LabelShift()).
void DrawAnswerLabel(int n, std::string_view label);
// DrawAnswerBox(n) and DrawAnswerLabel(n, labels[n - 1]) for n = 1..4.
void DrawAnswerBoxes(const std::array<std::string_view, ANSWER_BOX_COUNT>& labels);
// Erases the whole answer-box column.
void ClearAnswerColumn();
// One non-blocking pass while the boxes are presented one by one: a box up to `presented` can
// be chosen (commandCode CMD_OKAY and chosenBox); Help runs its pull-down (commandCode
// CMD_HELP: the caller redraws), Alt-B gives CMD_ABORT, Tab and Ctrl-D change the speed, the
// oKay icon buzzes.
void PollAnswerBoxes(int presented, int& chosenBox);

// What a replay in the answer-box loop reports.
enum class LoopSignal {
  Continue,  // played through: timesHeard + 1, the loop goes on
  Chosen,    // a box was chosen meanwhile (chosenBox set): the loop ends
  Aborted,   // the student asked for aBort meanwhile: the try is withdrawn, the loop ends
};

// The activity's part of the answer-box loop.
struct AnswerBoxLoop {
  // Draws the question again after the Help pull-down (empty: the question is not redrawn).
  std::function<void()> redrawQuestion;
  // Draws the four boxes and their labels (at the start by the activity, after Help here).
  std::function<void()> drawBoxes;
  // Plays the question again on Replay (the loop checks the allowance, flashes the icon and
  // counts the hearing). Empty: Replay is ignored.
  std::function<void()> replay;
  // Plays the question broken on Arpegg, under the same allowance. Empty: no Arpegg ("A" and
  // the Arpegg icon do nothing).
  std::function<void()> arpeggio;
  // Replaces `replay` when set: a Replay that presents the boxes again one by one, during which
  // a box may be chosen or aBort asked for. Called after the allowance check and the flash;
  // timesHeard + 1 only when it returns Continue.
  std::function<LoopSignal(int& chosenBox)> representation;
};

// The answer-box loop: keys "1".."4" or a click in a box choose; the oKay icon is ignored.
// Returns true with chosenBox set, or false after aBort (aBort flashed, the try withdrawn; the
// activity returns at once).
bool RunAnswerBoxLoop(const AnswerBoxLoop& loop, int& chosenBox);

// Inverts the inside of box n.
void InvertAnswerBox(int n);
// The pointer (a double sharp in the notes colour) beside box n.
void DrawAnswerPointer(int n);
// Judging: inverts the chosen box; right: the correct signal and correct + 1; wrong: the wrong
// signal, the pointer beside the right box, the pause, `replay` (the question heard again) and
// WaitForClickOrKey. Returns false when that wait gave aBort (the activity returns at once,
// without the status line; the try stays counted). In a test (TestRunning) only the box is
// inverted and a right answer counted: nothing tells the student until the test's end.
bool JudgeAnswerBox(int chosenBox, int rightBox, const std::function<void()>& replay);

// --- staff entry ---------------------------------------------------------------------------------
// The x columns of an answer written from the MIDI keyboard (in PlaceIcon's units).
constexpr int ANSWER_ACCIDENTAL_X = 350;
constexpr int ANSWER_NOTE_X = 365;

// Places an accidental (when not 0) at accidentalX and a note icon at noteX on `position`.
void PlaceStaffNote(int position, int accidental, int noteIcon, int noteX, int accidentalX);
// RemoveLastIcon while entryCount > count.
void RemoveIconsDownTo(int count);
// RemoveLastIcon until the ScoreBuffer is empty.
void RemoveAllIcons();

// The activity's part of the staff-entry loop.
struct StaffEntryLoop {
  // ScoreBuffer entries 1..questionEntryCount are the question; Oops that removes one of them
  // puts it back at once.
  int questionEntryCount = 0;
  // Putting a question entry back flashes the Oops icon once more.
  bool flashOnRestore = false;
  // Reads the MIDI keyboard (the activity enabled MIDI input at entry). On aBort the loop
  // switches MIDI input off.
  bool midiInput = true;
  // The key MIDI notes are written in (0: currentKey).
  int mappingKey = 0;
  // The note icon of a MIDI answer (placed at x 365, its accidental at x 350).
  int16_t answerIcon = HALF_NOTE;
  // Replaces the default placement of a MIDI answer (after the student's earlier answer was
  // removed): note, and its StaffPosition and accidental in the mapping key.
  std::function<void(int note, int position, int accidental)> placeMidiAnswer;
  // Plays the question again on Replay; empty: Replay does nothing.
  std::function<void()> replay;
  // Plays the question broken on Arpegg; empty: no Arpegg.
  std::function<void()> arpeggio;
  // true: the icon flashes and timesHeard counts on every press, playing only within the
  // allowance; false: a press beyond the allowance does nothing at all.
  bool countEveryPress = true;
};

// The staff-entry loop: mouse and keyboard through ActivityInputPoll, the newest MIDI event
// from the MIDI keyboard; ends on oKay (also any MIDI status above 0x9F). The interface's
// timing-overflow marks in the ring are passed over, and a command the poll read stays when a
// MIDI event comes in the same pass. Returns true on oKay, false after aBort (the try
// withdrawn, MIDI input off when midiInput; the activity returns).
bool RunStaffEntryLoop(const StaffEntryLoop& loop);

// The pitch the student wrote: LastEnteredPitch, or `fallback` when the score holds no note.
int16_t EnteredPitch(int16_t fallback);

// The activity's part of staff-entry judging.
struct StaffJudgement {
  bool right = false;
  int expectedNote = 0;  // the right answer's MIDI note, for the answer history
  int questionEntryCount = 0;
  unsigned rightPauseMs = 0;  // pause after the correct signal
  unsigned wrongPauseMs = 0;  // pause after the wrong signal, before the right note is shown
  // Writes the right answer (after the student's notes were removed).
  std::function<void()> showRightAnswer;
  // Plays the question again after a wrong answer.
  std::function<void()> replay;
  bool midiInput = true;  // switch MIDI input off when the wait gives aBort
};
// Right: the correct signal, correct + 1, the pause. Wrong: the wrong signal, the pause, the
// student's notes removed, the right answer shown, the question replayed, WaitForClickOrKey.
// Returns false when that wait gave aBort (MIDI input then off; the activity returns at once).
// In a test (TestRunning) a right answer is counted and nothing else is shown or played.
// The caller then removes every icon (RemoveAllIcons) before its status line.
bool JudgeStaffAnswer(const StaffJudgement& judgement);

}  // namespace hv
