// The MIDI Instruments page: the sixteen instrument rows with their names, channels, programs,
// velocities and drum notes, and the performance defaults.
#include "midi/performance.h"
#include "midi/playback.h"
#include "platform/pc.h"
#include "screen/input.h"
#include "screen/message_boxes.h"
#include "setup/setup_pages.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

// Shows and edits the instrument table and the performance defaults held in the global `setup`.
// InstrumentsPage draws everything once; EditInstruments then waits for a chosen screen cell,
// finds the field by its column and row, changes `setup` at once and redraws just that field.
// There is no undo on leaving, and nothing here writes a file. The positions are plain numbers in
// both functions, so a field that moves in the drawing must move in the editor's tests too.
const char* const kFixedNames[5] = {"12. Bass", "13. Snare Drum", "14. Bass Drum",
                                    "15. Closed Hi Hat", "16. Open Hi Hat"};

const char* const kFirstRunNotice[9] = {
    "You have not yet setup your MIDI Instruments.  The next",
    "screen will present the MIDI Instrument Setups.  Please",
    "enter sound names, MIDI channel numbers, \"patch change\"",
    "codes to select  the sounds,  velocity (loudness),  and",
    "note numbers for the drum sounds.  To audition a sound,",
    "click on the number  in front of the  sound name.  Save",
    "your setup to  \"HARMVST.DAT\" from the  Main Screen.  If",
    "the music doesn't sound good, return to this screen and",
    "alter the setups (consult the manual for help).",
};

// The names are all padded to eight characters, so that a shorter one wipes out a longer one drawn
// before it.
const char* ArticulationName(int articulation) {
  switch (articulation) {
    case 1:
      return "Staccato";
    case 2:
      return "Legato  ";
    case 3:
      return "Slurred ";
    default:
      return "Tied    ";
  }
}

// Leaves the value colours set, so a label written afterwards needs its own SlotColors call.
void Param(int column, int row, const std::string& text) {
  SlotColors(kSlotNormalParam, kSlotBackground);
  WriteAt(column, row, text);
}

void DrawInstrumentRow(int i) {
  const InstrumentEntry& e = setup.Instrument(i);
  // Instruments 1 to 16 stand on rows 4 to 19; EditInstruments turns a row back into a number with
  // r - 3.
  const int row = i + 3;
  if (i <= kNamedInstruments) {
    SlotColors(kSlotText, kSlotBackground);
    WriteAt(7, row, RightAligned(i, 2) + ".");
    // Instrument numbers start at 1 but the name array at 0, hence i - 1.
    Param(11, row, setup.instrumentNames[i - 1]);
  } else {
    SlotColors(kSlotText, kSlotBackground);
    // The fixed names already contain their number. Instrument 12 is the first of them, so it
    // takes index 0.
    WriteAt(7, row, kFixedNames[i - 12]);
  }
  // Channels are stored from 0 and shown from 1: a stored 9 appears as 10.
  Param(30, row, RightAligned(e.channel + 1, 2));
  Param(40, row, RightAligned(e.program, 3));
  Param(51, row, RightAligned(e.velocity, 3));
  // Only the drums, 13 to 16, have a note number to set. The editor's test r >= 16 matches this,
  // since instrument 13 is on row 16.
  if (i <= 12) {
    SlotColors(kSlotText, kSlotBackground);
    WriteAt(63, row, " na");
  } else {
    Param(63, row, RightAligned(e.note, 3));
  }
}

void ShowFirstRunNotice() {
  DrawTextFrame(1, 3, 80, 15, setup.ColorSlot(kSlotBorders), setup.ColorSlot(kSlotBackground));
  SlotColors(kSlotTitles, kSlotBackground);
  for (int i = 0; i < 9; ++i) WriteAt(13, 5 + i, kFirstRunNotice[i]);
  // differs: first-run-click-dropped
  // A key, not a click, goes on. A click made meanwhile is discarded with the waiting keys, so
  // that it does not act on the page that follows.
  // A request to close the window goes on too (the main loop asks about it).
  while (!pc::KeyPressed()) {
    // differs: close-ends-edits
    if (pc::QuitRequested()) break;
  }
  while (pc::KeyPressed()) pc::ReadKey();
  MouseFlush();
}

}  // namespace

void InstrumentsPage() {
  // Nothing in this function sets instrumentsSetUp, so the notice comes up at each call for as
  // long as the flag is false. It has to finish before the page is drawn over it.
  if (!instrumentsSetUp) ShowFirstRunNotice();
  DrawPageFrame(30, "Setup MIDI Instruments",
                " Click on the number to change, then enter new number.", "  Right button = Exit.",
                " Arrow to number to change, hit Return, then enter", " new number.  ESC = Exit.");
  SlotColors(kSlotEmphasized, kSlotBackground);
  WriteAt(11, 3, "Instrument:     Channel:   Program:   Velocity:   Note Num:");
  for (int i = 1; i <= kInstrumentCount; ++i) DrawInstrumentRow(i);
  SlotColors(kSlotText, kSlotBackground);
  WriteAt(11, 21, "Voice Rotate:");
  WriteAt(50, 21, "Performance:");
  WriteAt(11, 22, "Default Inst(1-11):");
  WriteAt(50, 22, "Replay Count:");
  Param(29, 21, setup.voiceRotate ? " ON" : "OFF");
  Param(64, 21, ArticulationName(setup.articulation));
  Param(31, 22, RightAligned(setup.defaultInstrument, 2));
  Param(64, 22, RightAligned(ReplaysShown(setup.replayCount), 2));
  // Puts the background back to colour 0, so that later text does not take on the page's colour;
  // the editor does the same after each pass.
  pc::Text().TextBackground(0);
}

void EditInstruments() {
  // Done once, outside the loop, so that the pointer is not sent back to its starting place after
  // every edit.
  ResetPagePointer();
  for (;;) {
    const PagePoint p = WaitForPagePoint();
    if (p.leave) return;
    const int c = p.column;
    const int r = p.row;
    // Meaningful only on rows 4 to 19; the test below must pass before `i` is used as an
    // instrument number.
    const int i = r - 3;
    if (r >= 4 && r <= 19) {
      InstrumentEntry& e = setup.Instrument(i);
      if (c >= 7 && c <= 8) {
        // The number in front of a name is a button that plays the instrument and changes no
        // setting.
        PlayAudition(i);
      } else if (c >= 11 && c <= 26 && r <= 14) {
        // Blanks the whole field in the highlight colours to show its width, then goes back to the
        // normal colours for the typing.
        SlotColors(kSlotHiliteParam, kSlotHiliteBack);
        WriteAt(11, r, std::string(16, ' '));
        SlotColors(kSlotNormalParam, kSlotBackground);
        pc::Text().GotoXY(11, r);
        ShowTextCursor();
        // Starts empty and replaces the stored name, whatever the old one was.
        std::string name;
        EditTextLine(16, name);
        HideTextCursor();
        setup.instrumentNames[i - 1] = name;
        Param(11, r, name);
      } else if (c >= 30 && c <= 31) {
        // The entry works with the shown number and the result is shifted back: typing 10 stores
        // 9. The current value is passed with + 1 because NumericEntry returns it unchanged when
        // the window is to close, and the - 1 then restores the stored channel.
        e.channel = static_cast<uint8_t>(NumericEntry(30, r, 2, 1, 16, e.channel + 1) - 1);
        Param(30, r, RightAligned(e.channel + 1, 2));
      } else if (c >= 40 && c <= 42) {
        e.program = static_cast<uint8_t>(NumericEntry(40, r, 3, 0, 127, e.program));
        Param(40, r, RightAligned(e.program, 3));
      } else if (c >= 51 && c <= 53) {
        e.velocity = static_cast<uint8_t>(NumericEntry(51, r, 3, 0, 127, e.velocity));
        Param(51, r, RightAligned(e.velocity, 3));
      } else if (c >= 63 && c <= 65 && r >= 16) {
        e.note = static_cast<uint8_t>(NumericEntry(63, r, 3, 0, 127, e.note));
        Param(63, r, RightAligned(e.note, 3));
      }
    } else if (r == 21 && c >= 29 && c <= 31) {
      setup.voiceRotate = !setup.voiceRotate;
      // With rotation off the default instrument takes over at once. Switching rotation on leaves
      // currentInstrument as it is.
      if (!setup.voiceRotate) currentInstrument = setup.defaultInstrument;
      Param(29, 21, setup.voiceRotate ? " ON" : "OFF");
    } else if (r == 21 && c >= 64 && c <= 70) {
      // Steps through 1, 2, 3, 4 and back to 1: for 4, 4 % 4 + 1 is 1. The change goes through
      // ApplyArticulation, and the redraw reads setup.articulation after it.
      ApplyArticulation(static_cast<uint8_t>(setup.articulation % 4 + 1));
      Param(64, 21, ArticulationName(setup.articulation));
    } else if (r == 22 && c >= 31 && c <= 32) {
      // The limit 11 keeps the default among the instruments that can be named; the bass and drums
      // cannot be chosen.
      setup.defaultInstrument =
          static_cast<uint8_t>(NumericEntry(31, 22, 2, 1, 11, setup.defaultInstrument));
      // The new default is also taken as the current instrument, whether or not voice rotation is
      // on.
      currentInstrument = setup.defaultInstrument;
      Param(31, 22, RightAligned(setup.defaultInstrument, 2));
    } else if (r == 22 && c >= 64 && c <= 65) {
      // The stored count is one more than the number typed: 3 is kept as 4, and the highest entry,
      // 99, as 100. The current value is lowered by one for the same reason.
      setup.replayCount =
          static_cast<uint8_t>(NumericEntry(64, 22, 2, 1, 99, setup.replayCount - 1) + 1);
      Param(64, 22, RightAligned(ReplaysShown(setup.replayCount), 2));
    }
    pc::Text().TextBackground(0);
  }
}

}  // namespace hv
