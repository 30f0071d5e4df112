// Fatal stops: the program ends with a message on the text screen when a start-up requirement
// (the MIDI interface, the graphics screen, memory, the driver or the command line) is not met.
#pragma once

#include <string>

namespace hv {

// Fatal stop codes.
constexpr int kFatalMidiNotResponding = 1;  // "MIDI Interface not Responding."
constexpr int kFatalGraphicsError = 2;      // the graphics library's message for its code -11
constexpr int kFatalNoMemory = 3;           // "Not enough free memory to run Harmovista."
constexpr int kFatalWrongDriver = 4;        // wrong graphics driver, or a wrong command line

// Ends the program with the message line of `code` (1..4) and exit code 1.
[[noreturn]] void FatalStop(int code);

// The message line a fatal stop writes.
std::string FatalStopMessage(int code);

}  // namespace hv
