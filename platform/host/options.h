// The host options of the command line (arguments beginning with "--").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/assignment/assignment_record.h"
#include "platform/graphics/adapter.h"

namespace hv::pc {

// The answer history's file when no --history option names one, in the program's current folder.
inline constexpr const char* kDefaultHistoryFile = "Harmvst.sqlite";

constexpr int PRACTICE_AUTO = -1;

struct HostOptions {
  Adapter display = Adapter::Vga;
  bool mouse = true;
  bool fullscreen = false;
  int scale = 0;  // 0: fit the desktop
  bool headless = false;
  std::string scriptPath;
  bool virtualTime = false;  // tests: a virtual clock without a script (always with a script)
  std::string outDir = ".";
  std::string midiOut = "synth";
  std::string midiIn;  // empty: "virtual" where the system has MIDI ports, else "none"
  bool listMidiPorts = false;
  std::string soundFont;
  std::string audioOut;
  std::string midiLog;
  bool mpu = true;
  int mpuPort = 0x330;
  int mpuIrq = 2;
  int freeMemoryKb = 400;
  // The answer history: a file in the current folder by default, "none" for no file.
  std::string history = kDefaultHistoryFile;
  // Every --history given, in order (the last is `history`): the report reads them all.
  std::vector<std::string> histories;
  std::string reportPath;  // --report: write the progress report from the history and exit
  // Practice mode: 0 off, 1..4 that level for every launch, PRACTICE_AUTO levels that follow
  // the student's results.
  int practice = 0;
  // --assignment: the file named (read by main where the program was started) and what it holds.
  std::string assignmentPath;
  std::optional<AssignmentRecord> assignment;
  std::string dataDir;     // the program's current folder (empty: see menuStart)
  bool menuStart = false;  // started from the desktop menu: the data folder is under XDG_DATA_HOME
  std::vector<std::string> programArgs;  // everything that is not a host option
};

enum class ParseOutcome { Run, ExitOk, ExitUsage };

// Parses argv. On ExitOk the text to print (help or version) is in `message`; on ExitUsage
// `message` holds the one-line error followed by the usage.
ParseOutcome ParseHostOptions(const std::vector<std::string>& args, HostOptions& out,
                              std::string& message);
std::string UsageText();

// The out dir (--out-dir) is made when a file is first written in it: at a script's first
// screenshot or text dump, or at the start when the MIDI log or WAV file asked for lies in it
// (one of `files`, "" for none). A run that writes nothing there makes no folder.
void MakeOutDirFor(const HostOptions& options, const std::vector<std::string>& files);

}  // namespace hv::pc
