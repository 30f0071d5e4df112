// Skills: what a problem trains, beside its item (what exactly was asked). A skill is named in
// words a musician reads and never depends on the register or key where the activity allows:
// "minor third up", "minor triad, first inversion", "Phrygian mode", "harmonic minor scale",
// "dominant seventh arpeggio", "progression I-IV-V-I", "missing third of a major seventh
// chord", "rhythm with a triplet", "melody with a leap of a fifth, with eighths".
//
// Every skill name is made here, and each activity's list of skills (ActivitySkills) is the
// list of every name its problems can give; docs/practice-levels.md shows the same lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// Every skill of `activity` 1..14, in the order the activity's tables give them (empty for any
// other number).
const std::vector<std::string>& ActivitySkills(int activity);
bool IsActivitySkill(int activity, std::string_view skill);

// The skill of an answer whose item cannot be read.
inline constexpr std::string_view UNKNOWN_SKILL = "unknown";

// An interval measured from its notes: `semitones` between them and `staffSteps` staff rows
// from the lower to the upper (0 a unison, 1 a second .. 7 an octave .. 11 a twelfth):
// "minor third", "augmented fourth", "perfect octave", "major tenth"; with `upward`, " up"
// after it. Empty for a size the activities never ask.
std::string IntervalSkill(int semitones, int staffSteps, bool upward);
// Hi-Lo Game: the step between the notes by its semitones and direction: "perfect fifth up",
// "tritone down", "octave up".
std::string HiLoSkill(int firstNote, int secondNote);
// Melodic Shapes: the kind of the shape asked, 0 A .. 2 C.
std::string ShapeSkill(int kind);
// Rhythms (`dictation` false, codes 1..12) and Rhythmic Dictation (codes 1..7): the hardest
// beat figure of the rhythm, in the order the levels bring the figures in.
std::string RhythmSkill(const uint8_t* codes, int count, bool dictation);
// Scales: type 1 major .. 4 melodic minor.
std::string ScaleSkill(int type);
// Triads: type 1 major .. 4 augmented; inversion 0 root position, 1 first, 2 second.
std::string TriadSkill(int type, int inversion);
// Arpeggio Ident.: type 1..8 (the four triads, then the dominant, minor, diminished and
// augmented sevenths).
std::string ArpeggioSkill(int type);
// Four Note Chords: type 1..10 of the four-note chord table.
std::string FourNoteChordSkill(int type);
// Melodic Modes: the answer box 1 Dorian .. 4 Mixolydian.
std::string ModeSkill(int box);
// Missing Notes: the member (1 the root .. 4 the top note) missing from a chord of the
// four-note chord table.
std::string MissingNoteSkill(int chordType, int member);
// Chord Progressions: the four chord codes of the right row, as Roman numerals.
std::string ProgressionSkill(const int16_t codes[4]);
// Melodic Dictation: the widest leap between neighbouring notes in staff rows (1 a step) and
// whether any beat is split into eighths.
std::string MelodySkill(int widestSteps, bool eighths);

// The skill an item of the answer history implies (the items as the activities name them),
// UNKNOWN_SKILL where it cannot be read: the skill of the answers kept before skills were.
std::string SkillOfItem(int activity, const std::string& item);

}  // namespace hv
