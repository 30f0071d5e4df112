// The start values of the program-wide state, the setup record, the performance settings, the
// student record and the remembered pull-down items.
#include "help/help_menu.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "platform/pc.h"
#include "progress/file_menu.h"
#include "screen/graphics_setup.h"
#include "setup/setup_defaults.h"
#include "setup/setup_menu.h"
#include "shell/startup.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

void SetDefaults() {
  // Program-wide state.
  quitRequested = false;
  setupFileFound = false;
  instrumentsSetUp = true;
  commandCode = -1;
  currentIcon = 37;
  currentActivity = 0;
  activityTitle = "Free Form Play.";
  studentName = "No Name";
  studentFileName = "Student.Dat";
  setupFileName = "Harmvst.Dat";
  firstArgument.clear();
  speed = 55;
  noteLength = 550;
  soundingLength = 385;
  entryCount = 0;
  rememberedCount = 0;
  crossbarX = 320.0;
  crossbarY = 145.5;

  // The setup record and the performance settings, in this order.
  setup.midi.irq = 2;
  setup.midi.dataPort = 0x330;
  setup.midi.statusPort = 0x331;
  setup.midi.midiThruWhileRunning = true;
  setup.midi.midiThruAfterExit = true;
  setup.voiceRotate = true;
  setup.articulation = 2;
  setup.defaultInstrument = 1;
  setup.replayCount = 2;
  setup.midi.programChangeDelay = 0;
  playing = false;

  lastHelpItem = 29;
  lastFileItem = 59;
  previousFileItem = 59;
  activityMenuItem = 11;
  lastSetupItem = 65;
  previousSetupItem = 65;

  // Drawn before the generator is seeded: with "/NORAND" every run starts on the same sound.
  currentInstrument = static_cast<uint8_t>(pc::Random(12) + 1);

  for (int slot = 1; slot <= kColorSlots; ++slot) {
    setup.ColorSlot(slot) = DEFAULT_COLOR_SCHEME[slot - 1];
  }
  SetDefaultInstruments(setup);
  ClearTallies();
  SetDefaultInstrumentNames(setup);
  // differs: general-midi-first-run
  // The table above was made for an external synthesizer; the built-in one is General MIDI.
  // A setup file read afterwards replaces either.
  if (pc::MidiOutIsBuiltInSynth()) SetGeneralMidiInstruments(setup);
}

}  // namespace hv
