// The program's calls to the PC, forwarded to the bound machine.
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>

#include "platform/assignment/assignment_file.h"
#include "platform/host/machine.h"
#include "platform/log.h"
#include "platform/midi/mpu401.h"

namespace hv::pc {
namespace {
// Routes the program's free-function calls to one bound machine, looked up afresh through
// CurrentMachine, so BindMachine has to come first. Most functions only pass the call on; ReadLn
// builds a line editor from the key and text calls, and Halt leaves by an exception. The pointer
// is not owned here: the machine must stay alive while it is bound.
Machine* g_machine = nullptr;
}  // namespace

void BindMachine(Machine* machine) {
  g_machine = machine;
}

Machine& CurrentMachine() {
  // With nothing bound there is no machine to return a reference to, so the process ends here.
  if (!g_machine) {
    log::Say("no machine is bound");
    std::abort();
  }
  return *g_machine;
}

Graphics& Gfx() {
  return CurrentMachine().Gfx();
}
TextScreen& Text() {
  return CurrentMachine().Text();
}

bool KeyPressed() {
  return CurrentMachine().KeyPressed();
}

uint8_t ReadKey() {
  return CurrentMachine().ReadKey();
}

std::string ReadLn(int maxLength) {
  Machine& m = CurrentMachine();
  std::string line;
  for (;;) {
    // Polling, instead of waiting inside ReadKey, lets a request to close the window end the input
    // while no key comes.
    while (!KeyPressed()) {
      if (QuitRequested()) return line;
    }
    const uint8_t ch = ReadKey();
    // The second byte has to be read here: left waiting, the scan code of the Up key, 72, would be
    // typed as "H".
    if (ch == 0) {
      ReadKey();  // an extended key: its scan code is not text
      continue;
    }
    if (ch == 13) {
      m.Text().WriteLn();
      return line;
    }
    if (ch == 8) {
      // On an empty line nothing is echoed, so Backspace cannot rub out the prompt in front of it.
      if (!line.empty()) {
        line.pop_back();
        // Steps back, overwrites the character with a space and steps back again.
        m.Text().Write("\b \b");
      }
      continue;
    }
    if (ch == 27) {
      while (!line.empty()) {
        line.pop_back();
        m.Text().Write("\b \b");
      }
      continue;
    }
    if (ch < 32) continue;
    // The limit is tested after Enter, Backspace and Esc, so those still work on a full line. The
    // signed comparison makes a limit of zero or less refuse every character.
    if (static_cast<int>(line.size()) >= maxLength) continue;
    line.push_back(static_cast<char>(ch));
    m.Text().Write(std::string_view(line).substr(line.size() - 1));
  }
}

void Int33(MouseRegs& regs) {
  CurrentMachine().Int33(regs);
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  return CurrentMachine().PeekByte(segment, offset);
}
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  CurrentMachine().PokeByte(segment, offset, value);
}
uint32_t TickCount() {
  return CurrentMachine().TickCount();
}
void Int10(VideoRegs& regs) {
  CurrentMachine().Int10(regs);
}
void Delay(unsigned milliseconds) {
  CurrentMachine().Delay(milliseconds);
}

uint8_t InPort(uint16_t port) {
  return CurrentMachine().InPort(port);
}
void OutPort(uint16_t port, uint8_t value) {
  CurrentMachine().OutPort(port, value);
}
InterruptHandler GetIntVec(uint8_t vector) {
  return CurrentMachine().GetIntVec(vector);
}
void SetIntVec(uint8_t vector, InterruptHandler handler) {
  CurrentMachine().SetIntVec(vector, handler);
}
void DisableInterrupts() {
  CurrentMachine().SetInterruptsEnabled(false);
}
void EnableInterrupts() {
  CurrentMachine().SetInterruptsEnabled(true);
}

DosFiles& Files() {
  return CurrentMachine().Files();
}
uint32_t LargestFreeBlockBytes() {
  // Kilobytes to bytes, widened to 32 bits first: 640 gives 655360.
  return static_cast<uint32_t>(CurrentMachine().Options().freeMemoryKb) * 1024u;
}
const std::vector<std::string>& ProgramArguments() {
  return CurrentMachine().Options().programArgs;
}
int PracticeOption() {
  return CurrentMachine().Options().practice;
}

const AssignmentRecord* Assignment() {
  // Bound by reference because the caller gets a pointer to the record itself; a local copy would
  // leave that pointer dangling.
  const auto& assignment = CurrentMachine().Options().assignment;
  return assignment ? &*assignment : nullptr;
}

bool ReadAssignment(const std::string& path, AssignmentRecord& out, std::string& error) {
  return ReadAssignmentFile(path, out, error);
}

void SetAssignment(AssignmentRecord assignment) {
  CurrentMachine().SetAssignment(std::move(assignment));
}

bool MidiOutIsBuiltInSynth() {
  return CurrentMachine().Options().midiOut == "synth";
}

bool SetImmediateOnOwnTime(bool onOwnTime) {
  Mpu401* mpu = CurrentMachine().Mpu();
  // Without an MPU-401 the answer is false and nothing is set.
  return mpu != nullptr && mpu->SetImmediateOnOwnTime(onOwnTime);
}

void SetCtrlBreakCheck(bool on) {
  CurrentMachine().SetCtrlBreakCheck(on);
}

void Halt(int exitCode, bool toStderr) {
  // The exception unwinds through the program's callers, so a handler that catches everything on
  // the way would stop the program from ending.
  throw HaltRequest{exitCode, toStderr};
}

bool QuitRequested() {
  return CurrentMachine().QuitRequested();
}
void AcknowledgeQuitRequest() {
  CurrentMachine().AcknowledgeQuitRequest();
}

int Random(int n) {
  return CurrentMachine().Rng().Next(n);
}
double RandomReal() {
  return CurrentMachine().Rng().NextReal();
}
void Randomize() {
  CurrentMachine().Randomize();
}

}  // namespace hv::pc
