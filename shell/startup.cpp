// Start-up and shut-down.
#include "shell/startup.h"

#include <cmath>

#include "activities/practice/assignment.h"
#include "activities/practice/progress_skills.h"
#include "midi/mpu_driver.h"
#include "midi/playback.h"
#include "midi/voices.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "progress/practice_menu.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "setup/data_files.h"
#include "setup/setup_menu.h"
#include "state/command_codes.h"
#include "state/practice_start.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {

namespace {

// Brings the machine from default values to a running state and ends the program again. StartUp
// fixes the order: defaults first, then the setup file over them, the first try at the MIDI
// interface, the command line, and graphics with what depends on it. The steps share globals:
// setupFileFound, set while the setup file is read, later decides about the Hercules colours and
// takes part in the first-run instrument step. ShutDown closes graphics before it writes the text
// banner, and does not return.
void ReadSetupFileIfThere() {
  uint16_t handle = 0;
  const int result = pc::Files().Open(setupFileName, pc::DosFiles::kRead, handle);
  // Access denied still means that the file exists, so it counts as found and is passed to
  // LoadSetupFile; only a successful open leaves a handle to close.
  if (result == pc::kDosOk || result == pc::kDosAccessDenied) {
    setupFileFound = true;
    if (result == pc::kDosOk) pc::Files().Close(handle);
    LoadSetupFile(setupFileName);
  }
}

void RecordTextSegment() {
  const uint8_t equipment = pc::PeekByte(0x0040, 0x0010);
  // Bits 4 and 5 of the BIOS equipment byte are both set for a monochrome display, whose text
  // memory starts at B000: 0x7D masks to 0x30 and picks it, 0x6D masks to 0x20 and picks B800.
  textSegment = (equipment & 0x30) == 0x30 ? 0xB000 : 0xB800;
}

void ReadCommandLine() {
  const CommandLine line = ParseCommandLine(pc::ProgramArguments());
  if (!line.valid) FatalStop(kFatalWrongDriver);
  firstArgument = line.firstArgument;
  if (line.seedRandom) pc::Randomize();
  if (line.loadStudentFile) {
    studentFileName = line.studentFile;
    LoadStudentFile(studentFileName);
  }
}

void FirstRunOfInstruments() {
  if (setup.Instrument(1).channel != NOT_SET_UP_CHANNEL) return;
  // differs: practice-start-saves-setup
  if (practiceStart && !setupFileFound && pc::MidiOutIsBuiltInSynth()) {
    // The built-in synthesizer is General MIDI and its table is filled already: a practice
    // start keeps it in the setup file at once, and neither the notice nor the table comes.
    setup.Instrument(1).channel = 0;
    SaveSetupFile(setupFileName);
    return;
  }
  instrumentsSetUp = false;
  setup.Instrument(1).channel = 0;
  FirstRunInstruments();
  instrumentsSetUp = true;
}

}  // namespace

uint32_t RequiredPulldownMemory() {
  const uint32_t area =
      pc::Gfx().ImageSize(ToDevX(60) - 1, ToDevY(19) - 1, ToDevX(420) + 1, ToDevY(160) + 1);
  return area + 4096;
}

void StartUp() {
  ResetProgramState();
  SetDefaults();
  OfferSkillsToProgress();
  OfferAssignmentsToPracticeMenu();
  startingUp = true;
  ReadSetupFileIfThere();
  const bool answeredAtStart = MpuStartUpSequence();
  RecordTextSegment();
  ReadCommandLine();
  DecidePracticeStart();

  OpenGraphics();
  graphicsOpen = true;
  if (pc::LargestFreeBlockBytes() < RequiredPulldownMemory()) FatalStop(kFatalNoMemory);

  BuildHighlightTable();
  // The maker's entry of a practice start is the shortened one, right of the Practice title.
  if (practiceStart) deviceHighlight[CMD_LOGO].x1 = static_cast<int16_t>(RoundDevX(586) - 2);
  // The driver is known only once graphics is open, so these colours replace the defaults this
  // late; colours from a setup file that was found are kept.
  if (graphDriver == pc::kHercMono && !setupFileFound) {
    for (int slot = 1; slot <= kColorSlots; ++slot) {
      setup.ColorSlot(slot) = HERCULES_COLOR_SCHEME[slot - 1];
    }
  }
  y175 = static_cast<int16_t>(Nearest(175 * ScaleY));
  effectsVelocity = MeanInstrumentVelocity();
  BuildMusicStreams();
  FirstRunOfInstruments();
  startingUp = false;

  if (!answeredAtStart) {
    FirstRunInterface();
    // The failed first try is acted on only here, with graphics up for the interface screen; a
    // second failure ends the program.
    if (!MpuStartUpSequence()) FatalStop(kFatalMidiNotResponding);
  }
}

void ShutDown() {
  pc::Gfx().CloseGraph();
  graphicsOpen = false;
  MpuExitSequence();
  pc::TextScreen& text = pc::Text();
  text.TextBackground(0);
  text.ClrScr();
  text.TextColor(setup.ColorSlot(15));
  text.TextBackground(setup.ColorSlot(16));
  text.Write(" Harmovista Demo ");
  text.ClrEol();
  text.Write(kExitNotice);
  text.WriteLn();
  text.TextBackground(0);
  pc::Halt(0);
}

}  // namespace hv
