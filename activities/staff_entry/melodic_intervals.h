// Melodic Intervals: the lower note of an interval written on the grand staff, the two notes
// played one after the other; the student writes the upper note. The table of intervals and the
// name text shown after the judgement also serve Harmonic Intervals and Missing Notes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace hv {

struct IntervalEntry {
  std::string_view name;  // at most 16 characters
  int semitones;
};

constexpr int INTERVAL_COUNT = 19;
// Index 1..19 is element index - 1.
constexpr std::array<IntervalEntry, INTERVAL_COUNT> INTERVAL_TABLE = {{
    {"Minor Second", 1},     {"Minor Third", 3},      {"Minor Sixth", 8},
    {"Minor Seventh", 10},   {"Major Second", 2},     {"Major Third", 4},
    {"Major Sixth", 9},      {"Major Seventh", 11},   {"Perfect Fourth", 5},
    {"Perfect Fifth", 7},    {"Perfect Octave", 12},  {"Minor Ninth", 13},
    {"Minor Tenth", 15},     {"Major Ninth", 14},     {"Major Tenth", 16},
    {"Augmented Fourth", 6}, {"Diminished Fifth", 6}, {"Perfect Eleventh", 17},
    {"Perfect Twelfth", 19},
}};

// Entry 1..19 of the table.
constexpr const IntervalEntry& Interval(int index) {
  return INTERVAL_TABLE[static_cast<size_t>(index - 1)];
}

// What an interval problem asks: "minor seventh up from F4" (the lower note as written).
std::string IntervalItem(int index, int lowerPosition, int lowerAccidental);
// The same for a generated interval (activities/practice/staff_problems.h).
struct IntervalDraw;
std::string IntervalDrawItem(const IntervalDraw& draw);
// The skill of an interval, measured from its written notes: "minor seventh up" (melodic),
// "perfect fourth" (harmonic); the table's name of `index` where the notes name no interval.
std::string IntervalNotesSkill(int index, int lowerNote, int lowerPosition, int upperNote,
                               int upperPosition, bool melodic);
std::string IntervalDrawSkill(const IntervalDraw& draw, bool melodic);
// The skill of an interval whose upper note is written in `key` (the fixed problems).
std::string KeyIntervalSkill(int index, int lowerNote, int key, bool melodic);

// The text shown after an interval is judged: "Interval: " and its name.
std::string IntervalNameText(int index);

// The fixed problem: a minor seventh up from F4, written in F.
constexpr int MELODIC_INTERVAL_INDEX = 4;
constexpr int MELODIC_FIRST_NOTE = 65;
constexpr int MELODIC_KEY = 6;

// The name of the answer ("Interval: ..." or "Chord: ...") at virtual (120, 160) in the notes
// colour, in the default font the Activity menu left in force; on CGA and MCGA the background
// colour is 0 while the name stands.
void ShowAnswerName(std::string_view text);
// Writes the same text again in colour 0; on CGA and MCGA the background colour is set back to
// the background fill colour.
void EraseAnswerName(std::string_view text);

}  // namespace hv
