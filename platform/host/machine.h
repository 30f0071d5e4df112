// The whole PC: its devices, the clock they share, and the points where time passes and the
// host (window or script) is heard. The services of pc.h call into the bound Machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/devices/bios.h"
#include "platform/devices/dos_files.h"
#include "platform/devices/io_bus.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/pic.h"
#include "platform/devices/random.h"
#include "platform/devices/text_screen.h"
#include "platform/graphics/graphics.h"
#include "platform/host/options.h"
#include "platform/pc.h"

namespace hv::pc {

class Mpu401;

// Thrown by Halt and by the host's quit paths; caught by the host's main.
struct HaltRequest {
  int exitCode;
  bool toStderr;
};

class Machine {
 public:
  // Builds every device for `options`. Opens the window and audio unless options.headless.
  // With options.scriptPath set, time is virtual and input comes from the script. A script
  // that cannot be read or parsed, or a window that cannot be opened, is reported on standard
  // error and thrown as a HaltRequest (exit code 2, or 1 for the window).
  explicit Machine(const HostOptions& options);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const HostOptions& Options() const { return options_; }
  // The practice option chosen in the program (its Practice menu) for the rest of the run.
  void SetPracticeOption(int option) { options_.practice = option; }
  // The assignment opened in the program (its Practice menu) for the rest of the run.
  void SetAssignment(AssignmentRecord assignment) { options_.assignment = std::move(assignment); }
  Clock& GetClock();
  Graphics& Gfx();
  TextScreen& Text();
  KeyBuffer& Keys();
  MouseDriver& Mouse();
  Bios& GetBios();
  DosFiles& Files();
  IoBus& Io();
  Pic& GetPic();
  Mpu401* Mpu();  // null with --no-mpu
  RandomGenerator& Rng();

  // --- the points where the machine moves on (used by pc.h) --------------------------------
  void Delay(unsigned milliseconds);
  // The queries of pc.h, each a wait point: host events and due script lines are taken, the
  // MIDI interface runs, the program's interrupt routine is called, then the query answers.
  // Time passes after a key test that found no key, and after a tick count, mouse query or
  // port read that found nothing new when the program asks it again within one round of
  // questions (see machine_poll.cpp for the whole rule).
  bool KeyPressed();
  uint8_t ReadKey();  // waits, letting time pass, until a key is there
  void Int33(MouseRegs& regs);
  uint8_t PeekByte(uint16_t segment, uint16_t offset);  // the tick count is a query
  void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
  uint32_t TickCount();
  void Int10(VideoRegs& regs);
  uint8_t InPort(uint16_t port);
  void OutPort(uint16_t port, uint8_t value);
  InterruptHandler GetIntVec(uint8_t vector) const;
  void SetIntVec(uint8_t vector, InterruptHandler handler);
  void SetInterruptsEnabled(bool on);
  bool QuitRequested() const;
  void AcknowledgeQuitRequest();
  void SetCtrlBreakCheck(bool on);
  // The run-time library's Randomize: the time of day (program time under a virtual clock, so
  // that scripted runs repeat exactly).
  void Randomize();
  // The answer history: the machine stamps each answer with its time (UTC; under a virtual
  // clock 2000-01-01T00:00:00.000Z plus program time, so that scripted runs repeat exactly).
  void RecordAnswer(AnswerRecord record);
  std::string AnswerTimeNow() const;
  std::vector<AnswerRecord> PastAnswers(const std::string& studentFile, int activity);
  void ForEachPastAnswer(const std::string& studentFile, int activity,
                         const std::function<void(const AnswerRecord&)>& take);
  void FoldPastAnswers(const std::string& studentFile, int activity, int rules, AnswerFold& fold);
  int64_t ProgramTimeMs() const;

  // --- for the host's main and for tests -----------------------------------------------------
  // Restores the screen to text mode, silences every sounding note and writes the text screen
  // to standard output (or standard error).
  void Shutdown(bool toStderr);
  // A script line as if read from the script file (tests drive headless machines with it).
  // Returns false with `error` set when the line does not parse.
  bool FeedScriptLine(const std::string& line, std::string& error);
  // True once the script has ended and its grace period of program time is over.
  bool ScriptTimedOut() const;

 private:
  struct Impl;
  HostOptions options_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hv::pc
