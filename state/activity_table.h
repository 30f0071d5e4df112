// The activity table: the fourteen graded activities in ActivityId order, their names (drawn in
// the Activity menu and copied into the status line) and their places in the menu.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hv {

// ActivityId: 1..14 for the graded activities, 0 for Free Form Play (currentActivity,
// state/state.h).
constexpr int ACTIVITY_COUNT = 14;
constexpr int16_t FREE_FORM_PLAY = 0;
constexpr int16_t HI_LO_GAME = 1;
constexpr int16_t MELODIC_SHAPES = 2;
constexpr int16_t RHYTHMS = 3;
constexpr int16_t MELODIC_INTERVALS = 4;
constexpr int16_t SCALES = 5;
constexpr int16_t HARMONIC_INTERVALS = 6;
constexpr int16_t TRIADS = 7;
constexpr int16_t ARPEGGIO_IDENT = 8;
constexpr int16_t FOUR_NOTE_CHORDS = 9;
constexpr int16_t MELODIC_MODES = 10;
constexpr int16_t MISSING_NOTES = 11;
constexpr int16_t CHORD_PROGRESSIONS = 12;
constexpr int16_t RHYTHMIC_DICTATION = 13;
constexpr int16_t MELODIC_DICTATION = 14;

// Names (at most 22 characters), index = ActivityId (element 0 is Free Form Play's title).
constexpr std::array<std::string_view, ACTIVITY_COUNT + 1> ACTIVITY_NAMES = {
    "Free Form Play.",    "Hi-Lo Game",
    "Melodic Shapes",     "Rhythms",
    "Melodic Intervals",  "Scales",
    "Harmonic Intervals", "Triads",
    "Arpeggio Ident.",    "Four Note Chords",
    "Melodic Modes",      "Missing Notes",
    "Chord Progressions", "Rhythmic Dictation",
    "Melodic Dictation"};
constexpr int ACTIVITY_NAME_LENGTH = 22;

// The menu's items are the Highlight item codes ActivityId + 10 (11..24).
constexpr int16_t FIRST_ACTIVITY_ITEM = 11;
constexpr int16_t LAST_ACTIVITY_ITEM = 24;
constexpr int16_t ActivityMenuItemOf(int activity) {
  return static_cast<int16_t>(activity + 10);
}
constexpr int ActivityOfMenuItem(int item) {
  return item - 10;
}
// Column 1 holds activities 1..8 (rows 1..8), column 2 activities 9..14 (rows 1..6).
constexpr int ACTIVITY_MENU_ROWS = 8;
constexpr int ActivityMenuColumn(int activity) {
  return activity <= ACTIVITY_MENU_ROWS ? 1 : 2;
}
constexpr int ActivityMenuRow(int activity) {
  return activity <= ACTIVITY_MENU_ROWS ? activity : activity - ACTIVITY_MENU_ROWS;
}

}  // namespace hv
