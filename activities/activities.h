// The fourteen graded activities. Each is run by the Activity menu (activities/activity_menu.h)
// with currentActivity set to its ActivityId and returns when its problem is finished or
// aborted; the menu then restores Free Form Play.
#pragma once

namespace hv {

void RunHiLoGame();           // 1
void RunMelodicShapes();      // 2
void RunRhythms();            // 3
void RunMelodicIntervals();   // 4
void RunScales();             // 5
void RunHarmonicIntervals();  // 6
void RunTriads();             // 7
void RunArpeggioIdent();      // 8
void RunFourNoteChords();     // 9
void RunMelodicModes();       // 10
void RunMissingNotes();       // 11
void RunChordProgressions();  // 12
void RunRhythmicDictation();  // 13
void RunMelodicDictation();   // 14

// The run function of ActivityId 1..14 (null for any other number).
using ActivityRunner = void (*)();
ActivityRunner ActivityRunnerOf(int activity);

}  // namespace hv
