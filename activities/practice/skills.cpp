// The skills of the fourteen activities: every name is made here, and each activity's list is
// every name its problems can give.
#include "activities/practice/skills.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "activities/answer_boxes/chord_progressions.h"
#include "activities/answer_boxes/four_note_chords.h"
#include "activities/dictation/dictation_melody.h"
#include "activities/practice/staff_problems.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "midi/voices.h"
#include "state/activity_table.h"

namespace hv {

namespace {

// --- intervals -----------------------------------------------------------------------------------

constexpr const char* kSizeNames[12] = {"unison", "second", "third",    "fourth",
                                        "fifth",  "sixth",  "seventh",  "octave",
                                        "ninth",  "tenth",  "eleventh", "twelfth"};
// Semitones of the major or perfect interval of each size.
constexpr int kBaseSemitones[12] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19};
// Decides which quality words a size takes in IntervalSkill: the sizes marked true have a perfect
// form, the others a major and a minor one.
constexpr bool kPerfectSize[12] = {true,  false, false, true,  true, false,
                                   false, true,  false, false, true, true};

// The semitone names of Hi-Lo's steps 1..12.
constexpr const char* kStepNames[12] = {
    "minor second",  "major second", "minor third", "major third",   "perfect fourth", "tritone",
    "perfect fifth", "minor sixth",  "major sixth", "minor seventh", "major seventh",  "octave"};

// --- rhythm figures ------------------------------------------------------------------------------

// The figure of BeatRhythmCode 1..12 (element code - 1), as "rhythm with ...".
constexpr const char* kFigures[12] = {"quarters only",
                                      "two eighths",
                                      "a triplet",
                                      "four sixteenths",
                                      "an eighth and two sixteenths",
                                      "two sixteenths and an eighth",
                                      "a sixteenth, an eighth and a sixteenth",
                                      "an eighth rest and an eighth",
                                      "two sixteenths and three sextuplet sixteenths",
                                      "three sextuplet sixteenths and two sixteenths",
                                      "a sextuplet",
                                      "a quintuplet"};
// The codes in the order the levels bring them in, easiest first.
constexpr uint8_t kRhythmsOrder[12] = {1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12};
// The triplet (code 3) ranks after the sixteenth figures here but before codes 5 and 6 in
// kRhythmsOrder, so the same rhythm can be named after another figure in dictation.
constexpr uint8_t kDictationOrder[7] = {1, 2, 4, 5, 6, 3, 7};

// --- chords, scales, modes -----------------------------------------------------------------------

constexpr const char* kScaleNames[4] = {"major scale", "natural minor scale",
                                        "harmonic minor scale", "melodic minor scale"};
constexpr const char* kTriadQualities[4] = {"major", "minor", "diminished", "augmented"};
constexpr const char* kInversions[3] = {"root position", "first inversion", "second inversion"};
constexpr const char* kArpeggioNames[8] = {
    "major triad",      "minor triad",   "diminished triad",   "augmented triad",
    "dominant seventh", "minor seventh", "diminished seventh", "augmented seventh"};
constexpr const char* kFourNoteChordNames[FOUR_NOTE_CHORD_TYPES] = {
    "dominant seventh chord",        "minor seventh chord",
    "diminished seventh chord",      "augmented seventh chord",
    "major chord with added second", "major sixth chord",
    "major seventh chord",           "minor chord with added second",
    "minor chord with added fourth", "half-diminished seventh chord"};
constexpr const char* kModeNames[4] = {"Dorian mode", "Phrygian mode", "Lydian mode",
                                       "Mixolydian mode"};
// Indexed by staff steps above the root, not by the member's place in the chord: 0 is the root, 2
// the third, 6 the seventh.
constexpr const char* kMemberNames[7] = {"root",  "second", "third",  "fourth",
                                         "fifth", "sixth",  "seventh"};
// Chord step codes 1..6: the triads on the major scale's steps.
constexpr const char* kNumerals[6] = {"I", "ii", "iii", "IV", "V", "vi"};
// Indexed by the leap in staff steps. Entry 0 only fills the place, since MelodySkill refuses
// leaps below 1.
constexpr const char* kLeapNames[8] = {"",
                                       "moving by step",
                                       "with thirds",
                                       "with a leap of a fourth",
                                       "with a leap of a fifth",
                                       "with a leap of a sixth",
                                       "with a leap of a seventh",
                                       "with a leap of an octave"};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal
  // instead of failing.
  return text.substr(0, prefix.size()) == prefix;
}

// The text before `separator`, or nothing when it is not there.
std::string Before(const std::string& text, std::string_view separator) {
  const size_t at = text.find(separator);
  return at == std::string::npos ? std::string() : text.substr(0, at);
}

// The whole numbers after `prefix` in `text`, which must hold nothing else.
std::vector<int> NumbersAfter(const std::string& text, std::string_view prefix) {
  if (!StartsWith(text, prefix)) return {};
  std::istringstream words(text.substr(prefix.size()));
  std::vector<int> numbers;
  int n = 0;
  while (words >> n) numbers.push_back(n);
  // The loop ends at the first word that is no number. With "1 2 x" it stops before the end of the
  // text, and the numbers already read are dropped, so a half-read item never yields a skill.
  if (!words.eof()) return {};
  return numbers;
}

// The MIDI note of a written note name ("F-sharp4", "B-double-flat3"); -1 when it is none.
int NoteOfName(std::string_view name) {
  // The letters start at C so that a letter's index also finds its semitones in kLetterSemitones.
  static constexpr std::string_view kLetters = "CDEFGAB";
  static constexpr int kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
  if (name.size() < 2) return -1;
  const size_t letter = kLetters.find(name[0]);
  if (letter == std::string_view::npos) return -1;
  name.remove_prefix(1);
  int accidental = 0;
  for (const auto& [word, value] : {std::pair<std::string_view, int>{"-double-flat", -2},
                                    {"-double-sharp", 2},
                                    {"-flat", -1},
                                    {"-sharp", 1}}) {
    if (StartsWith(name, word)) {
      accidental = value;
      name.remove_prefix(word.size());
      break;
    }
  }
  // After the letter and accidental only the octave may be left, as one or two digits; the loop
  // below refuses anything but digits, a minus sign included.
  if (name.empty() || name.size() > 2) return -1;
  int octave = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    octave = octave * 10 + (c - '0');
  }
  // The octave counts from the letter, before the accidental: "F-sharp4" gives 12 * 5 + 5 + 1 =
  // 66, and "C-flat4" gives 59, although it sounds in the octave below.
  return 12 * (octave + 1) + kLetterSemitones[letter] + accidental;
}

// Keeps the first of equal names and the order they came in, and drops empty ones. Because no
// table holds an empty name, an empty skill always fails IsActivitySkill, which SkillOfItem relies
// on.
std::vector<std::string> Unique(std::vector<std::string> names) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (std::string& n : names) {
    // The insert copies the name into `seen` before the move empties it, so the test has to come
    // first.
    if (!n.empty() && seen.insert(n).second) out.push_back(std::move(n));
  }
  return out;
}

// Builds most names with the same functions that name the problems, so a changed wording reaches
// the table too. The order of the loops is the order callers see. It must not call ActivitySkills,
// whose static table is still being built while this runs.
std::vector<std::string> MakeTable(int activity) {
  std::vector<std::string> names;
  switch (activity) {
    case HI_LO_GAME:
      for (int step = 1; step <= 12; ++step) {
        // Only the distance and direction count, so 60 is just a base: 60 to 67 gives "perfect
        // fifth up", and 67 to 60 "perfect fifth down".
        names.push_back(HiLoSkill(60, 60 + step));
        names.push_back(HiLoSkill(60 + step, 60));
      }
      break;
    case MELODIC_SHAPES:
      for (int kind = 0; kind < 3; ++kind) names.push_back(ShapeSkill(kind));
      break;
    case RHYTHMS:
      // A rhythm of a single code is its own hardest figure, so this gives one name per figure,
      // easiest first.
      for (const uint8_t code : kRhythmsOrder) names.push_back(RhythmSkill(&code, 1, false));
      break;
    case MELODIC_INTERVALS:
    case HARMONIC_INTERVALS:
      for (const IntervalEntry& e : INTERVAL_TABLE) {
        // The names come from INTERVAL_TABLE in lower case, and must match what SkillOfItem cuts
        // out of an item, where only melodic intervals carry " up".
        names.push_back(Lower(e.name) + (activity == MELODIC_INTERVALS ? " up" : ""));
      }
      break;
    case SCALES:
      for (int type = 1; type <= 4; ++type) names.push_back(ScaleSkill(type));
      break;
    case TRIADS:
      for (int inversion = 0; inversion < 3; ++inversion) {
        for (int type = 1; type <= 4; ++type) names.push_back(TriadSkill(type, inversion));
      }
      break;
    case ARPEGGIO_IDENT:
      for (int type = 1; type <= 8; ++type) names.push_back(ArpeggioSkill(type));
      break;
    case FOUR_NOTE_CHORDS:
      for (int type = 1; type <= FOUR_NOTE_CHORD_TYPES; ++type) {
        names.push_back(FourNoteChordSkill(type));
      }
      break;
    case MELODIC_MODES:
      for (int box = 1; box <= 4; ++box) names.push_back(ModeSkill(box));
      break;
    case MISSING_NOTES:
      for (int type = 1; type <= FOUR_NOTE_CHORD_TYPES; ++type) {
        for (int member = 1; member <= 4; ++member) names.push_back(MissingNoteSkill(type, member));
      }
      break;
    case CHORD_PROGRESSIONS:
      // A row that repeats an earlier progression, or holds a code ProgressionSkill refuses, adds
      // nothing, because Unique drops repeats and empty names.
      for (const Progression& row : PROGRESSIONS) names.push_back(ProgressionSkill(row.data()));
      break;
    case RHYTHMIC_DICTATION:
      for (const uint8_t code : kDictationOrder) names.push_back(RhythmSkill(&code, 1, true));
      break;
    case MELODIC_DICTATION:
      for (const bool eighths : {false, true}) {
        for (int steps = 1; steps <= 7; ++steps) names.push_back(MelodySkill(steps, eighths));
      }
      break;
    default:
      break;
  }
  return Unique(std::move(names));
}

}  // namespace

// All tables are built together on the first call and never change afterwards, so the returned
// reference stays valid. An unknown activity gets a shared empty list; find is used because the
// map is const and must not grow.
const std::vector<std::string>& ActivitySkills(int activity) {
  static const std::map<int, std::vector<std::string>> tables = [] {
    std::map<int, std::vector<std::string>> all;
    for (int a = 1; a <= ACTIVITY_COUNT; ++a) all[a] = MakeTable(a);
    return all;
  }();
  static const std::vector<std::string> none;
  const auto found = tables.find(activity);
  return found != tables.end() ? found->second : none;
}

// Compares the exact text, capitals included.
bool IsActivitySkill(int activity, std::string_view skill) {
  const std::vector<std::string>& table = ActivitySkills(activity);
  return std::find(table.begin(), table.end(), skill) != table.end();
}

std::string IntervalSkill(int semitones, int staffSteps, bool upward) {
  if (staffSteps < 0 || staffSteps > 11) return {};
  const size_t s = static_cast<size_t>(staffSteps);
  // The staff steps fix the size and the semitones only the quality. Six semitones over 3 steps
  // are 6 - 5 = 1, an augmented fourth; over 4 steps they are 6 - 7 = -1, a diminished fifth.
  const int off = semitones - kBaseSemitones[s];
  std::string quality;
  if (kPerfectSize[s]) {
    if (off == 0) quality = "perfect";
    if (off == 1) quality = "augmented";
    if (off == -1) quality = "diminished";
  } else {
    // The base of these sizes is the major interval, so minor is one semitone narrower and
    // diminished two: 3 semitones over 2 steps give 3 - 4 = -1, a minor third.
    if (off == 0) quality = "major";
    if (off == -1) quality = "minor";
    if (off == 1) quality = "augmented";
    if (off == -2) quality = "diminished";
  }
  // An interval altered further than the cases above has no name here and gives an empty skill.
  if (quality.empty()) return {};
  return quality + " " + kSizeNames[s] + (upward ? " up" : "");
}

std::string HiLoSkill(int firstNote, int secondNote) {
  const int step = std::abs(secondNote - firstNote);
  // Equal notes and steps wider than an octave have no name; the check also keeps the index into
  // kStepNames in range.
  if (step < 1 || step > 12) return {};
  return std::string(kStepNames[step - 1]) + (secondNote > firstNote ? " up" : " down");
}

std::string ShapeSkill(int kind) {
  static constexpr const char* kKinds[3] = {"shape of waves rising in ramps",
                                            "shape of two waves at once",
                                            "shape of a walk through turning points"};
  return kind >= 0 && kind < 3 ? kKinds[kind] : std::string();
}

// Ranks each code by its place in the order table and keeps the highest rank. Codes 5 3 1 rank 3,
// 5, 0 in dictation and give "rhythm with a triplet"; in Rhythms they rank 4, 3, 0 and give
// "rhythm with an eighth and two sixteenths".
std::string RhythmSkill(const uint8_t* codes, int count, bool dictation) {
  const uint8_t* order = dictation ? kDictationOrder : kRhythmsOrder;
  const int figures = dictation ? 7 : 12;
  int hardest = -1;
  for (int k = 0; k < count; ++k) {
    const uint8_t* at = std::find(order, order + figures, codes[k]);
    // One code outside the table leaves the whole rhythm without a skill, such as code 9 in
    // dictation, whose table holds only 1 to 7.
    if (at == order + figures) return {};
    hardest = std::max(hardest, static_cast<int>(at - order));
  }
  if (hardest < 0) return {};
  // `hardest` is a rank, so it is turned back into a code before it picks the figure, as kFigures
  // is ordered by code.
  return std::string("rhythm with ") + kFigures[order[hardest] - 1];
}

std::string ScaleSkill(int type) {
  return type >= 1 && type <= 4 ? kScaleNames[type - 1] : std::string();
}

std::string TriadSkill(int type, int inversion) {
  if (type < 1 || type > 4 || inversion < 0 || inversion > 2) return {};
  // SkillOfItem takes this text straight from a triad's item, so the wording and the comma must
  // stay the same as in the items.
  return std::string(kTriadQualities[type - 1]) + " triad, " + kInversions[inversion];
}

std::string ArpeggioSkill(int type) {
  return type >= 1 && type <= 8 ? std::string(kArpeggioNames[type - 1]) + " arpeggio"
                                : std::string();
}

std::string FourNoteChordSkill(int type) {
  return type >= 1 && type <= FOUR_NOTE_CHORD_TYPES ? kFourNoteChordNames[type - 1] : std::string();
}

std::string ModeSkill(int box) {
  return box >= 1 && box <= 4 ? kModeNames[box - 1] : std::string();
}

std::string MissingNoteSkill(int chordType, int member) {
  if (chordType < 1 || chordType > FOUR_NOTE_CHORD_TYPES || member < 1 || member > 4) return {};
  // The chord table's members leave out the root, so member 1 is taken as 0 steps and members 2 to
  // 4 read entries 0 to 2.
  const int steps =
      member == 1 ? 0 : FourNoteChordOf(chordType).members[static_cast<size_t>(member - 2)].steps;
  const std::string chord = kFourNoteChordNames[chordType - 1];
  // Picks the article by the first letter: "of an augmented seventh chord", but "of a minor
  // seventh chord".
  const bool vowel = chord.front() == 'a' || chord.front() == 'e' || chord.front() == 'i' ||
                     chord.front() == 'o' || chord.front() == 'u';
  return std::string("missing ") + kMemberNames[steps] + (vowel ? " of an " : " of a ") + chord;
}

// Reads exactly four codes, so the caller must pass that many. 1 4 5 1 gives "progression
// I-IV-V-I", and a code outside 1..6 gives an empty name rather than a partial one.
std::string ProgressionSkill(const int16_t codes[4]) {
  std::string out = "progression ";
  for (int k = 0; k < 4; ++k) {
    if (codes[k] < 1 || codes[k] > 6) return {};
    if (k > 0) out += '-';
    out += kNumerals[codes[k] - 1];
  }
  return out;
}

std::string MelodySkill(int widestSteps, bool eighths) {
  if (widestSteps < 1) return {};
  // Leaps wider than an octave share the octave's name, which also keeps the index inside
  // kLeapNames: 9 becomes 7.
  widestSteps = std::min(widestSteps, 7);
  return std::string("melody ") + kLeapNames[widestSteps] +
         (eighths ? ", with eighths" : ", in quarters");
}

// Cuts the skill out of the item's text or rebuilds it from the numbers and notes found there. A
// case that cannot read its item leaves `skill` empty, and the last line turns that into
// UNKNOWN_SKILL. The item wordings matched here must stay readable even if new items are worded
// differently, since old answers keep theirs.
std::string SkillOfItem(int activity, const std::string& item) {
  std::string skill;
  switch (activity) {
    case HI_LO_GAME: {  // "C4 then G4"
      const size_t then = item.find(" then ");
      if (then != std::string::npos) {
        const int first = NoteOfName(std::string_view(item).substr(0, then));
        // 6 is the length of " then ". For "C4 then G4" the notes are 60 and 67, which gives
        // "perfect fifth up".
        const int second = NoteOfName(std::string_view(item).substr(then + 6));
        if (first >= 0 && second >= 0) skill = HiLoSkill(first, second);
      }
      break;
    }
    case MELODIC_SHAPES:  // "melodic shape 4: a walk through ten turning points (step 9)"
      if (item.find(": waves rising in ramps") != std::string::npos) skill = ShapeSkill(0);
      if (item.find(": two waves at once") != std::string::npos) skill = ShapeSkill(1);
      if (item.find(": a walk through") != std::string::npos) skill = ShapeSkill(2);
      break;
    case RHYTHMS:
    case RHYTHMIC_DICTATION: {  // "rhythm 5 6 5 2 4 5 5 1"
      const std::vector<int> numbers = NumbersAfter(item, "rhythm");
      std::vector<uint8_t> codes;
      // Clamped before the narrowing cast: 257 would wrap to 1 and pass for a real code, while 255
      // is in neither order table and makes RhythmSkill return nothing.
      for (int n : numbers) codes.push_back(static_cast<uint8_t>(std::clamp(n, 0, 255)));
      if (!codes.empty()) {
        skill = RhythmSkill(codes.data(), static_cast<int>(codes.size()),
                            activity == RHYTHMIC_DICTATION);
      }
      break;
    }
    case MELODIC_INTERVALS:
    case HARMONIC_INTERVALS:  // "minor seventh up from F4"
      skill = Before(item, " up from ");
      // The cut at " up from " also removes the direction, which melodic skills carry in their
      // name and harmonic ones do not.
      if (!skill.empty() && activity == MELODIC_INTERVALS) skill += " up";
      break;
    case SCALES:            // "harmonic minor scale on C4"
    case FOUR_NOTE_CHORDS:  // "dominant seventh chord on E-flat4"
    case MELODIC_MODES:     // "Phrygian mode on E4"
      skill = Before(item, " on ");
      break;
    case TRIADS: {  // "minor triad, root position, E4"
      // Searches from the end because the skill itself holds a comma: "minor triad, root position,
      // E4" must lose only the note.
      const size_t comma = item.rfind(", ");
      if (comma != std::string::npos) skill = item.substr(0, comma);
      break;
    }
    case ARPEGGIO_IDENT: {  // "dominant seventh chord, arpeggio from C-sharp3"
      std::string chord = Before(item, ", arpeggio from ");
      // Arpeggio skills leave out the word "chord", so "dominant seventh chord" becomes "dominant
      // seventh arpeggio". A text without that ending is kept whole.
      if (chord.size() > 6 && chord.ends_with(" chord")) chord.resize(chord.size() - 6);
      if (!chord.empty()) skill = chord + " arpeggio";
      break;
    }
    case MISSING_NOTES: {  // "Min sus4 chord on F-sharp4 without its third"
      // The item uses the chord table's own name ("Min sus4"), while the skill uses the wording of
      // kFourNoteChordNames, so the type has to be looked up by name first.
      const std::string name = Before(item, " chord on ");
      const size_t without = item.rfind(" without its ");
      if (name.empty() || without == std::string::npos) break;
      // 13 is the length of " without its ".
      const std::string member = item.substr(without + 13);
      for (int type = 1; type <= FOUR_NOTE_CHORD_TYPES; ++type) {
        if (FourNoteChordOf(type).name != name) continue;
        for (int m = 1; m <= 4; ++m) {
          const int steps =
              m == 1 ? 0 : FourNoteChordOf(type).members[static_cast<size_t>(m - 2)].steps;
          // The word names a distance from the root, not a member number, so it is compared with
          // the steps of each member of this chord to find which one is missing.
          if (kMemberNames[steps] == member) skill = MissingNoteSkill(type, m);
        }
      }
      break;
    }
    case CHORD_PROGRESSIONS: {  // "chord progression 1 4 5 1 in F major"
      const std::string codesText = Before(item, " in ");
      const std::vector<int> numbers = NumbersAfter(codesText, "chord progression");
      // The name needs exactly four chords; any other count leaves the skill unknown.
      if (numbers.size() == 4) {
        int16_t codes[4];
        for (size_t k = 0; k < 4; ++k) codes[k] = static_cast<int16_t>(numbers[k]);
        skill = ProgressionSkill(codes);
      }
      break;
    }
    case MELODIC_DICTATION: {  // "melody in F major, row 12, rhythm 1 2 1 1"
      const size_t row = item.find(", row ");
      const size_t rhythm = item.find(", rhythm");
      // The row must stand before the rhythm, or the length `rhythm - row` below would be
      // meaningless.
      if (row == std::string::npos || rhythm == std::string::npos || rhythm < row) break;
      const std::vector<int> rowNumber = NumbersAfter(item.substr(row, rhythm - row), ", row");
      const std::vector<int> codes = NumbersAfter(item.substr(rhythm), ", rhythm");
      // The row number is checked against the table's size before SkeletonLeap gets it, since a
      // kept item can hold any number.
      if (rowNumber.size() != 1 || rowNumber[0] < 1 || rowNumber[0] > SKELETON_ROWS ||
          codes.empty()) {
        break;
      }
      // Only the plain two-eighths figure counts as eighths; other figures in the codes do not
      // change the name.
      const bool eighths = std::find(codes.begin(), codes.end(), BEAT_TWO_EIGHTHS) != codes.end();
      skill = MelodySkill(SkeletonLeap(rowNumber[0]), eighths);
      break;
    }
    default:
      break;
  }
  // The last check for all cases: text cut from an item, such as a scale's name, has not been
  // compared with anything yet. Whatever is not exactly in the activity's table, an empty skill
  // included, becomes UNKNOWN_SKILL.
  return IsActivitySkill(activity, skill) ? skill : std::string(UNKNOWN_SKILL);
}

}  // namespace hv
