// The MIDI Interface page: IRQ, ports, program-change delay and the two MIDI thru switches.
#include <algorithm>
#include <cstdio>

#include "midi/mpu_driver.h"
#include "platform/pc.h"
#include "setup/setup_pages.h"
#include "state/setup_record.h"

namespace hv {
namespace {

// Shows and edits the MIDI interface settings in setup.midi. InterfacePage draws the labels, the
// default values and the current values; EditInterface maps a chosen cell to a setting, stores the
// new value and redraws it in place. Both only handle the stored settings: neither hands a changed
// value to the driver. The value columns are repeated in the two functions and have to stay the
// same in both.
constexpr long kMaxProgramChangeDelay = 1000;

// "$" and the last three of four upper-case hexadecimal digits.
std::string PortText(uint16_t port) {
  char digits[8];
  // 0x0330 is printed as "0330", and digits + 1 passes over the first digit, which gives "$330".
  // The result is always four characters long, so a redraw covers the old value completely.
  std::snprintf(digits, sizeof digits, "%04X", port);
  return std::string("$") + (digits + 1);
}

void Param(int column, int row, const std::string& text) {
  SlotColors(kSlotNormalParam, kSlotBackground);
  WriteAt(column, row, text);
}

const char* OnOff(bool on) {
  // Both texts are three characters wide, so either one fully replaces the other, and they fill
  // the columns 56 to 58 that the editor tests.
  return on ? " ON" : "OFF";
}

}  // namespace

void InterfacePage() {
  DrawPageFrame(31, "Setup MIDI Interface",
                " Click on the number to change, then enter new number.", "  Right button = Exit.",
                " Arrow to number to change, hit Return, then enter", " new number.  ESC = Exit.");
  // Decided once, when the page is drawn; the editor does not remove the message after a change.
  if (!mpuResponding) {
    SlotColors(kSlotError, kSlotBackground);
    WriteAt(3, 3, "Your MIDI Interface didn't respond.  Please input new values:");
  }
  SlotColors(kSlotEmphasized, kSlotBackground);
  WriteAt(16, 4, "Parameter:     Default Value:     Current Value:");
  SlotColors(kSlotText, kSlotBackground);
  WriteAt(16, 6, "IRQ:");
  // The default column is fixed text. It is not taken from `setup`, so a changed default has to be
  // changed here by hand.
  WriteAt(38, 6, "2");
  WriteAt(16, 7, "Data Port:");
  WriteAt(35, 7, "$330");
  WriteAt(16, 8, "Status Port:");
  WriteAt(35, 8, "$331");
  WriteAt(16, 9, "P. Change Dly:");
  WriteAt(38, 9, "0");
  SlotColors(kSlotEmphasized, kSlotBackground);
  WriteAt(9, 12, "Do you wish MIDI Thru to be active while using Harmovista?");
  SlotColors(kSlotText, kSlotBackground);
  WriteAt(16, 14, "MIDI Thru:");
  WriteAt(37, 14, "ON");
  SlotColors(kSlotEmphasized, kSlotBackground);
  WriteAt(9, 17, "Do you wish MIDI Thru to be active after using Harmovista?");
  SlotColors(kSlotText, kSlotBackground);
  WriteAt(16, 19, "MIDI Thru:");
  WriteAt(37, 19, "ON");
  const MidiInterfaceSettings& m = setup.midi;
  // Four characters from column 55 fill columns 55 to 58, the same cells that EditInterface
  // accepts for these rows.
  Param(55, 6, RightAligned(m.irq, 4));
  Param(55, 7, PortText(m.dataPort));
  Param(55, 8, PortText(m.statusPort));
  Param(55, 9, RightAligned(m.programChangeDelay, 4));
  Param(56, 14, OnOff(m.midiThruWhileRunning));
  Param(56, 19, OnOff(m.midiThruAfterExit));
  pc::Text().TextBackground(0);
}

void EditInterface() {
  ResetPagePointer();
  // A reference, so each assignment below changes the global setup at once and leaving the page
  // does not take it back.
  MidiInterfaceSettings& m = setup.midi;
  for (;;) {
    const PagePoint p = WaitForPagePoint();
    if (p.leave) return;
    const int c = p.column;
    const int r = p.row;
    // The four numeric settings share their columns, so one test covers them and the row picks the
    // setting. Since only rows 6 to 9 get this far, the default case is row 9.
    if (c >= 55 && c <= 58 && r >= 6 && r <= 9) {
      switch (r) {
        case 6:
          // differs: setup-value-ranges
          // The interrupt line is one of the eight of the interrupt controller.
          m.irq = static_cast<uint8_t>(NumericEntry(55, 6, 4, 0, 7, m.irq));
          Param(55, 6, RightAligned(m.irq, 4));
          break;
        case 7:
          // The upper limit is the largest 16-bit value, so the cast loses nothing.
          m.dataPort = static_cast<uint16_t>(NumericEntry(55, 7, 4, 0, 0xFFFF, m.dataPort));
          Param(55, 7, PortText(m.dataPort));
          break;
        case 8:
          m.statusPort = static_cast<uint16_t>(NumericEntry(55, 8, 4, 0, 0xFFFF, m.statusPort));
          Param(55, 8, PortText(m.statusPort));
          break;
        default:
          // Too large a delay is cut, not asked for again: 5000 is accepted by NumericEntry and
          // stored as 1000. A negative number is refused there and the entry starts over. The
          // limit also keeps the value within its four columns.
          m.programChangeDelay = static_cast<uint16_t>(std::min(
              NumericEntry(55, 9, 4, 0, 0x7FFFFFFF, m.programChangeDelay), kMaxProgramChangeDelay));
          Param(55, 9, RightAligned(m.programChangeDelay, 4));
          break;
      }
    } else if (c >= 56 && c <= 58 && r == 14) {
      m.midiThruWhileRunning = !m.midiThruWhileRunning;
      Param(56, 14, OnOff(m.midiThruWhileRunning));
    } else if (c >= 56 && c <= 58 && r == 19) {
      m.midiThruAfterExit = !m.midiThruAfterExit;
      Param(56, 19, OnOff(m.midiThruAfterExit));
    }
    // Runs after each pass, even when the chosen cell held no setting.
    pc::Text().TextBackground(0);
  }
}

}  // namespace hv
