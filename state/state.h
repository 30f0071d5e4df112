// Program-wide state owned by the shell. Every other part of the program reads and writes it
// directly; it lives for the whole run. SetDefaults (shell/startup.h) gives it its start values.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

inline bool quitRequested = false;    // set by File > Quit; ends the main loop
inline bool startingUp = true;        // text-mode form of the file-error messages
inline bool setupFileFound = false;   // a setup file was found and read at start
inline bool instrumentsSetUp = true;  // false only while the first-run instrument screen is up
inline int16_t commandCode = -1;      // CommandCode of the current loop pass; -1 = nothing
inline int16_t currentIcon = 37;      // selected note or accidental icon (35..39, 46..50)
inline int16_t currentActivity = 0;   // ActivityId of the running activity, 0 = Free Form Play
inline std::string activityTitle = "Free Form Play.";  // up to 64 characters
inline std::string studentName = "No Name";
inline std::string studentFileName = "Student.Dat";
inline std::string setupFileName = "Harmvst.Dat";
inline std::string firstArgument;     // first command-line argument, upper case
inline int16_t speed = 55;            // 10..100 in steps of 5; smaller is faster
inline int16_t noteLength = 550;      // speed x 10
inline int16_t soundingLength = 385;  // Trunc(noteLength x articulation factor)
inline int16_t entryCount = 0;        // entries in the ScoreBuffer
inline int16_t rememberedCount = 0;   // kept by oKay so that Oops can restore a cleared score
inline double crossbarX = 320.0;      // keyboard crossbar position, virtual units
inline double crossbarY = 145.5;

// The Activity menu's remembered (highlighted) item, 11..24, kept for the whole run. The File,
// Setup and Help menus keep theirs in their own headers (lastFileItem, lastSetupItem,
// lastHelpItem); SetDefaults sets all four.
inline uint8_t activityMenuItem = 11;

constexpr int kMaxStringLength = 64;

}  // namespace hv
