// The start values of the program-wide state, the setup record, the performance settings, the
// student record and the remembered pull-down items.
#include <utility>

#include "activities/dictation/dictation_melody.h"
#include "activities/frame/frame.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "activities/presented_examples/rhythm_bank.h"
#include "activities/presented_examples/scales.h"
#include "activities/presented_examples/shapes.h"
#include "help/help_menu.h"
#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/playback.h"
#include "midi/voices.h"
#include "platform/pc.h"
#include "progress/file_menu.h"
#include "progress/practice_menu.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "setup/setup_defaults.h"
#include "setup/setup_menu.h"
#include "shell/startup.h"
#include "state/mouse.h"
#include "state/practice_start.h"
#include "state/score_buffer.h"
#include "state/screen_metrics.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

void ResetProgramState() {
  // state/
  programState = StateRecord{};
  screenMetrics = ScreenMetricsRecord{};
  mouseState = MouseRecord{};
  setup = SetupRecord{};
  student = StudentRecord{};
  ClearTallies();  // and what the last save wrote
  practiceStart = false;
  ScoreBuffer = ScoreRecords{};
  // midi/ (eventBlocks is a fixed map of the event area, the same for every run)
  mpuState = MpuDriverRecord{};
  playbackState = PlaybackRecord{};
  voicesState = VoicesRecord{};
  // screen/
  deviceHighlight = {};
  textPointer = TextPointerRecord{};
  // setup/, progress/, help/
  setupMenuState = SetupMenuRecord{};
  fileMenuState = FileMenuRecord{};
  helpMenuState = HelpMenuRecord{};
  ResetPracticeMenu();
  // activities/
  frameState = FrameRecord{};
  MelodicShapeTable = {};
  Rhythms = {};
  scaleProblem = ScaleProblem{};
  dictationMelody = DictationMelody{};
  ResetPractice();
  ResetAssignment();
}

void SetDefaults() {
  // Program-wide state, but for what tells how far the run has come: starting up, the graphics
  // screen up, the last play's end.
  StateRecord start;
  start.startingUp = startingUp;
  start.graphicsOpen = graphicsOpen;
  start.playEnded = playEnded;
  programState = std::move(start);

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

  // The remembered items of the File, Setup and Help menus (the Activity menu's is above).
  fileMenuState = FileMenuRecord{};
  setupMenuState = SetupMenuRecord{};
  helpMenuState = HelpMenuRecord{};
  ResetPracticeMenu();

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
