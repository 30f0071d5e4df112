// Program-wide state shared by the layers: the shell's own variables and the few flags that
// several layers set and test (the interface playing, the current instrument, the graphics
// screen up). Every part of the program reads and writes them directly; they live for the whole
// run. Their start values are the member initialisers of StateRecord; ResetProgramState
// (shell/startup.h) puts them back, SetDefaults then adds the ones drawn at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

struct StateRecord {
  bool quitRequested = false;    // set by File > Quit; ends the main loop
  bool startingUp = true;        // text-mode form of the file-error messages
  bool setupFileFound = false;   // a setup file was found and read at start
  bool instrumentsSetUp = true;  // false only while the first-run instrument screen is up
  int16_t commandCode = -1;      // CommandCode of the current loop pass; -1 = nothing
  int16_t currentIcon = 37;      // selected note or accidental icon (35..39, 46..50)
  int16_t currentActivity = 0;   // ActivityId of the running activity, 0 = Free Form Play
  std::string activityTitle = "Free Form Play.";  // up to 64 characters
  std::string studentName = "No Name";
  std::string studentFileName = "Student.Dat";
  // The student file last read or written whole: whose answers the history records ("" for
  // none: answers given then belong to no student).
  std::string historyStudentFile;
  std::string setupFileName = "Harmvst.Dat";
  std::string firstArgument;     // first command-line argument, upper case
  int16_t speed = 55;            // 10..100 in steps of 5; smaller is faster
  int16_t noteLength = 550;      // speed x 10
  int16_t soundingLength = 385;  // Trunc(noteLength x articulation factor)
  int16_t entryCount = 0;        // entries in the ScoreBuffer
  int16_t rememberedCount = 0;   // kept by oKay so that Oops can restore a cleared score
  double crossbarX = 320.0;      // keyboard crossbar position, virtual units
  double crossbarY = 145.5;
  // The Activity menu's remembered (highlighted) item, 11..24, kept for the whole run. The
  // File, Setup and Help menus keep theirs in their own headers (lastFileItem, lastSetupItem,
  // lastHelpItem).
  uint8_t activityMenuItem = 11;

  // Set and tested by several layers.
  bool playing = false;           // the interface plays streams (cleared by the interrupt routine)
  bool playEnded = false;         // the interrupt routine saw the end of every track
  uint8_t currentInstrument = 1;  // instrument 1..16 of the immediate players; never saved
  bool graphicsOpen = false;      // the graphics screen is up (OpenGraphics to the way out)
};

inline StateRecord programState;

// The names the program uses, bound to the record's fields: the program reads and writes the
// variables by these names, and the record is reset in one assignment.
inline bool& quitRequested = programState.quitRequested;
inline bool& startingUp = programState.startingUp;
inline bool& setupFileFound = programState.setupFileFound;
inline bool& instrumentsSetUp = programState.instrumentsSetUp;
inline int16_t& commandCode = programState.commandCode;
inline int16_t& currentIcon = programState.currentIcon;
inline int16_t& currentActivity = programState.currentActivity;
inline std::string& activityTitle = programState.activityTitle;
inline std::string& studentName = programState.studentName;
inline std::string& studentFileName = programState.studentFileName;
inline std::string& historyStudentFile = programState.historyStudentFile;
inline std::string& setupFileName = programState.setupFileName;
inline std::string& firstArgument = programState.firstArgument;
inline int16_t& speed = programState.speed;
inline int16_t& noteLength = programState.noteLength;
inline int16_t& soundingLength = programState.soundingLength;
inline int16_t& entryCount = programState.entryCount;
inline int16_t& rememberedCount = programState.rememberedCount;
inline double& crossbarX = programState.crossbarX;
inline double& crossbarY = programState.crossbarY;
inline uint8_t& activityMenuItem = programState.activityMenuItem;
inline bool& playing = programState.playing;
inline bool& playEnded = programState.playEnded;
inline uint8_t& currentInstrument = programState.currentInstrument;
inline bool& graphicsOpen = programState.graphicsOpen;

constexpr int kMaxStringLength = 64;

}  // namespace hv
