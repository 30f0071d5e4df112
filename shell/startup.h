// The program's spine: defaults, start-up, the main loop, fatal stops and shut-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/fatal_stop.h"

namespace hv {

// Puts every layer's program-wide variables back to the values a fresh run starts with (the
// member initialisers of their records; the setup and student records and the score empty).
// Start-up calls it first; every test that runs program code in its process calls it (the
// headless machine does) so that no test sees what an earlier one left.
void ResetProgramState();

// Fills the program-wide state, the SetupRecord, the PerformanceSettings, the student tallies
// and the remembered pull-down items with their start values (the design's start-up step, which
// also draws the first instrument).
void SetDefaults();

// Start-up steps 2 to 15 (defaults, setup file, MIDI interface, command line, graphics, memory,
// highlight table, music streams, first-run screens).
void StartUp();

// Runs passes of the main loop until quitRequested.
void MainLoop();

// One pass of the main loop: reads one key or, failing that, the mouse presses, turns them
// into commandCode and dispatches it.
void MainLoopPass();

// Carries out one CommandCode of the main screen (the dispatch table of the main loop).
void DispatchCommand(int16_t code);

// Leaves graphics, releases the MIDI interface, writes the exit banner and ends with code 0.
[[noreturn]] void ShutDown();

// Bytes the save area of the largest pull-down needs, plus 4096.
uint32_t RequiredPulldownMemory();

// The window's close request (or the session ending): ends the program at once when the student
// has no progress; otherwise asks as Quit does and goes on when the answer is No.
void HandleCloseRequest();

// The command line of the program (host options already taken out).
struct CommandLine {
  bool valid = true;             // false: fatal stop 4
  bool seedRandom = true;        // false with "/NORAND"
  bool loadStudentFile = false;  // a student file name was given
  std::string studentFile;       // as typed
  std::string firstArgument;     // the first argument in upper case
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// differs: own-notice
// The maker's notice of the exit line.
inline constexpr const char* kExitNotice =
    "(c) Vantok Software. Thank you for practising with Harmovista.";

}  // namespace hv
