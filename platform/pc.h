// The services of the PC the program runs on, as the program's own code calls them: graphics
// library, text screen, BIOS keyboard, INT 33h mouse, BIOS data and video services, port I/O
// and interrupt vectors, DOS files, the run-time library's random generator and Halt.
//
// Every call that asks for input or waits (key test or read, mouse query, delay, tick count,
// port read) is a point where the machine moves on: host events and script lines are taken,
// time passes, the MIDI interface runs and the program's interrupt handler is called when its
// line is raised and unmasked. The handler never runs concurrently with the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/assignment/assignment_record.h"
#include "platform/desktop.h"
#include "platform/devices/bios.h"
#include "platform/devices/dos_files.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/text_screen.h"
#include "platform/graphics/graphics.h"
#include "platform/history/answer.h"

namespace hv::pc {

class Machine;

// The machine the calls below go to. Set by the host for the run (and by tests).
void BindMachine(Machine* machine);
Machine& CurrentMachine();

// --- graphics and text screen ----------------------------------------------------------------
Graphics& Gfx();
TextScreen& Text();

// --- keyboard (BIOS) -------------------------------------------------------------------------
bool KeyPressed();
uint8_t ReadKey();  // waits for a key; extended keys give 0, then the scan code
// Line input at the text cursor with echo, up to `maxLength` characters; Enter ends it,
// Backspace deletes, Esc clears the line. The text does not include the Enter. A request to
// close the window (QuitRequested) also ends it, with what was typed so far.
std::string ReadLn(int maxLength);

// --- mouse (INT 33h) -------------------------------------------------------------------------
void Int33(MouseRegs& regs);

// --- BIOS ------------------------------------------------------------------------------------
uint8_t PeekByte(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
uint32_t TickCount();  // 0040:006C, 18.2 per second
void Int10(VideoRegs& regs);
void Delay(unsigned milliseconds);

// --- ports and interrupts ------------------------------------------------------------------
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
using InterruptHandler = void (*)();
InterruptHandler GetIntVec(uint8_t vector);
void SetIntVec(uint8_t vector, InterruptHandler handler);
void DisableInterrupts();  // CLI
void EnableInterrupts();   // STI

// --- DOS -------------------------------------------------------------------------------------
DosFiles& Files();
uint32_t LargestFreeBlockBytes();                    // the largest free memory block
const std::vector<std::string>& ProgramArguments();  // what is left after the host options
// The interface's MIDI OUT goes to the built-in General MIDI synthesizer (whether or not it
// is heard through an audio device), not to a MIDI port or nowhere.
bool MidiOutIsBuiltInSynth();
// The program's immediate MIDI messages from now on belong to an example it times by its own
// waits (true), or are sounds in answer to input (false, the start): the built-in synthesizer
// may hear the first kind a few milliseconds late, at their exact distances, and costs the
// sound server less for them. Nothing sent changes. Returns what it was.
bool SetImmediateOnOwnTime(bool onOwnTime);
void SetCtrlBreakCheck(bool on);
// The host's practice option: 0 none, 1..4 a level, -1 levels that adapt to the results.
int PracticeOption();
// The run's assignment: the one it was started on (--assignment) or opened since, null without
// one.
const AssignmentRecord* Assignment();
// Reads an assignment file as --assignment does: false with `error` one line naming the file,
// its line and what is wrong.
bool ReadAssignment(const std::string& path, AssignmentRecord& out, std::string& error);
// The run's assignment from now on, in place of any other. Pointers into the one before end.
void SetAssignment(AssignmentRecord assignment);
// Ends the program with this exit code (the host restores the screen, silences every note and
// writes the text screen to standard output, or standard error when `toStderr`).
[[noreturn]] void Halt(int exitCode, bool toStderr = false);
// The user asked to quit by closing the window (or the session is ending). The program asks
// once it may end and then calls Halt; the request stays set until Acknowledge.
bool QuitRequested();
void AcknowledgeQuitRequest();

// --- run-time library ------------------------------------------------------------------------
int Random(int n);  // 0 <= result < n
double RandomReal();
void Randomize();  // seeds from the clock

// --- answer history (a service of this machine that the DOS PC did not have) ----------------
// Appends one judged problem to the history; the machine stamps it with the time. None of these
// is a wait point: no time passes, no input is taken.
void RecordAnswer(const AnswerRecord& record);
// The history's answers of the student whose file is `studentFile` (as DOS folds its name:
// "sam.dat" and "SAM.DAT" are one student; two files with one student name are two students) in
// `activity` (0: every activity), oldest first: those of earlier runs in the history, and
// this run's. An empty `studentFile` gives this run's answers given with no student file only.
std::vector<AnswerRecord> PastAnswers(const std::string& studentFile, int activity);
// The same answers as PastAnswers, given to `take` one at a time, so that a reader of every
// answer does not hold them all.
void ForEachPastAnswer(const std::string& studentFile, int activity,
                       const std::function<void(const AnswerRecord&)>& take);
// Gives `fold` the same answers as PastAnswers, as adaptive practice reads them (time, mode,
// level, problem, skill, judgement): from the summary of them kept in the history under the
// program's `rules` (a number the program changes whenever it reads the answers another way),
// then only the answers given since, so that the cost does not grow with the history. The
// summary is kept again when there were answers after it (AnswerFold::Summary).
void FoldPastAnswers(const std::string& studentFile, int activity, int rules, AnswerFold& fold);
// Program time in milliseconds.
int64_t ProgramTimeMs();
// The time an answer judged now is stamped with in the history (UTC, as AnswerRecord::at).
std::string AnswerTimeNow();

}  // namespace hv::pc
