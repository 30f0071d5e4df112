// Chord Progressions: four chords of a major key, preceded by the key's tonic in two octaves,
// played and written as whole notes; the student picks the box whose scale-step numbers were
// played.
#include "activities/answer_boxes/chord_progressions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/spelling.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/ordering.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "notation/theory.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

const std::array<Progression, PROGRESSION_ROWS> PROGRESSIONS = {{
    {1, 5, 4, 1}, {1, 4, 5, 1}, {1, 2, 4, 5}, {1, 2, 5, 6}, {1, 4, 5, 6},
    {1, 4, 2, 5}, {1, 5, 1, 4}, {1, 4, 1, 5}, {1, 4, 2, 6}, {1, 6, 4, 5},
    {1, 6, 2, 5}, {4, 5, 2, 1}, {4, 2, 5, 1}, {4, 1, 5, 1}, {5, 1, 4, 5},
    {5, 2, 5, 1}, {5, 6, 4, 5}, {2, 6, 2, 5}, {2, 5, 4, 1}, {2, 4, 5, 1},
    {2, 4, 5, 6}, {4, 2, 5, 6}, {6, 5, 4, 1}, {6, 4, 5, 1}, {6, 2, 5, 1},
}};

const Progression& ProgressionRow(int row) {
  if (row < 1 || row > PROGRESSION_ROWS) row = 1;
  return PROGRESSIONS[static_cast<size_t>(row - 1)];
}

std::string_view ChordStepLabel(int code) {
  if (code < 1 || code > CHORD_STEP_CODES) return {};
  return CHORD_STEP_LABELS[static_cast<size_t>(code - 1)];
}

std::string ProgressionLabel(const Progression& codes) {
  std::string label;
  for (int16_t code : codes) label += ChordStepLabel(code);
  return label;
}

namespace {

// Semitones above the tonic of major-scale step 1..15.
int StepSemitones(int step) {
  return MAJOR_STEP_SEMITONES[static_cast<size_t>(step - 1)];
}

// The first chord's root is lifted an octave when a random draw exceeds this, which every draw
// in [0, 1) does.
constexpr double kLiftThreshold = -0.66;
constexpr int kFirstChordCeiling = 77;  // first-chord notes above it drop an octave
constexpr int kHighestNote = 80;        // any note above it drops the whole progression
constexpr int kLeapLimit = 4;           // semitones the top may fall before the root is lifted

int16_t HighestOf(const VoicedChord& chord) {
  return *std::max_element(chord.begin(), chord.end());
}

}  // namespace

VoicedChord BuildStepChord(int code, int tonic) {
  VoicedChord chord{};
  if (code >= 1 && code <= 6) {
    for (size_t k = 0; k < 3; ++k) {
      chord[k] = static_cast<int16_t>(tonic + StepSemitones(code + 2 * static_cast<int>(k)));
    }
    return chord;
  }
  int first = 0;
  if (code == 7 || code == 8) first = 2;
  if (code == 9) first = 4;
  if (code == 10) first = 5;
  if (first == 0) return chord;
  for (size_t k = 0; k < 4; ++k) {
    chord[k] = static_cast<int16_t>(tonic + StepSemitones(first + 2 * static_cast<int>(k)));
  }
  if (code == 8) ++chord[1];
  return chord;
}

VoicedProgression VoiceChords(const Progression& codes, int tonic) {
  return VoiceChordsLifted(codes, tonic, pc::RandomReal() > kLiftThreshold);
}

VoicedProgression VoiceChordsLifted(const Progression& codes, int tonic, bool liftFirstRoot) {
  VoicedProgression chords{};
  for (size_t m = 0; m < 4; ++m) chords[m] = BuildStepChord(codes[m], tonic);

  // The first chord: its root goes up an octave, then everything above the ceiling comes down.
  VoicedChord& first = chords[0];
  if (liftFirstRoot) first[0] = static_cast<int16_t>(first[0] + 12);
  for (int16_t& note : first) {
    if (note > kFirstChordCeiling) note = static_cast<int16_t>(note - 12);
  }

  // Every next chord takes as its top the note nearest to the top of the chord before it.
  for (size_t m = 1; m < 4; ++m) {
    VoicedChord& chord = chords[m];
    const int u = HighestOf(chords[m - 1]);
    size_t nearest = 0;
    for (size_t k = 1; k < 4; ++k) {
      if (std::abs(u - chord[k]) < std::abs(u - chord[nearest])) nearest = k;
    }
    int v = chord[nearest];
    if (u - v > kLeapLimit) {
      chord[0] = static_cast<int16_t>(chord[0] + 12);
      v = chord[0];
    }
    for (int16_t& note : chord) {
      if (note > v) note = static_cast<int16_t>(note - 12);
    }
  }

  bool tooHigh = false;
  for (VoicedChord& chord : chords) {
    std::sort(chord.begin(), chord.end());
    if (HighestOf(chord) > kHighestNote) tooHigh = true;
  }
  if (tooHigh) {
    for (VoicedChord& chord : chords) {
      for (int16_t& note : chord) {
        if (note != 0) note = static_cast<int16_t>(note - 12);
      }
    }
  }
  return chords;
}

namespace {

// Columns of the written chords (virtual x).
constexpr int kFirstChordX = 230;
constexpr int kChordSpacing = 100;
constexpr int kNoteStepOut = 12;  // a note close above the one below moves right by this
constexpr int kAccidentalGap = 12;
constexpr int kReferencePauseMs = 1000;  // after the tonic, before the chords

struct ProgressionProblem {
  std::array<int, ANSWER_BOX_COUNT> boxProgression{};
  std::array<Progression, ANSWER_BOX_COUNT> boxChords{};
  int correctBox = 2;
  int progressionTonic = 65;
};

ProgressionProblem progression;

const Progression& RightCodes() {
  return progression.boxChords[static_cast<size_t>(progression.correctBox - 1)];
}

// Code-8 chords raise a note that the pitch spelling writes on the step above without
// accidental; these keys write it on its own step with the accidental instead.
void RespellRaisedNote(int16_t& position, int16_t& accidental) {
  if (accidental != 0) return;
  const int p = position;
  if (currentKey == 1 && (p == 10 || p == 17 || p == 24)) {
    ++position;
    accidental = 2;
  } else if ((currentKey == 7 && (p == 14 || p == 21 || p == 28)) ||
             (currentKey == 12 && (p == 11 || p == 18 || p == 25))) {
    ++position;
    accidental = 1;
  }
}

}  // namespace

void VoiceProgression() {
  const VoicedProgression chords = VoiceChords(RightCodes(), progression.progressionTonic);
  for (size_t m = 0; m < 4; ++m) progressionChords[m] = chords[m];
}

// Writes the four chords of progressionChords as whole notes at x 230, 330, 430 and 530
// (virtual columns, turned into device x for PlaceIcon).
void DrawProgression() {
  for (size_t m = 0; m < 4; ++m) {
    const int base = kFirstChordX + kChordSpacing * static_cast<int>(m);
    const bool raisedChord = RightCodes()[m] == 8;
    int noteX = base;
    int accidentalX = base - kAccidentalGap;
    int previous = 0;
    for (int16_t note : progressionChords[m]) {
      if (note == 0) continue;
      int16_t position = -1;
      int16_t accidental = 0;
      MidiNoteToStaff(note, currentKey, position, accidental);
      if (position < 0) continue;
      if (raisedChord) RespellRaisedNote(position, accidental);
      if (previous != 0 && note - previous < 3) {
        noteX = noteX == base ? base + kNoteStepOut : base;
      } else {
        noteX = base;
      }
      if (accidental != 0) {
        PlaceIcon(position, ToDevX(accidentalX), AccidentalIcon(accidental));
        accidentalX = accidentalX == base - kAccidentalGap ? base - 2 * kAccidentalGap
                                                           : base - kAccidentalGap;
      } else {
        accidentalX = base - kAccidentalGap;
      }
      PlaceIcon(position, ToDevX(noteX), WHOLE_NOTE);
      previous = note;
    }
  }
}

int ProgressionDistance(const Progression& a, const Progression& b) {
  int differing = 0;
  for (size_t m = 0; m < a.size(); ++m) differing += a[m] != b[m] ? 1 : 0;
  return differing;
}

void SetProgressionBoxes(const ProgressionQuestion& question) {
  for (size_t n = 0; n < ANSWER_BOX_COUNT; ++n) {
    progression.boxProgression[n] = question.boxRows[n];
    progression.boxChords[n] = ProgressionRow(question.boxRows[n]);
  }
  progression.correctBox = question.correctBox;
}

void SetProgressionTonic(int tonic) {
  progression.progressionTonic = tonic;
  currentKey = KeyOfNote(progression.progressionTonic);
}

int ProgressionRightBox() {
  return progression.correctBox;
}

std::array<std::string, 4> ProgressionLabels() {
  std::array<std::string, ANSWER_BOX_COUNT> labels;
  for (size_t n = 0; n < labels.size(); ++n) labels[n] = ProgressionLabel(progression.boxChords[n]);
  return labels;
}

std::string ProgressionItem() {
  std::string item = "chord progression";
  for (int16_t code : RightCodes()) item += " " + std::to_string(code);
  return item + " in " + KeyName(currentKey) + " major";
}

namespace {

constexpr int kLowestTonic = 60;  // C4
constexpr int kTonics = 12;
constexpr int kRowTries = 500;  // draws of a row in one key before another key

// The rows that differ from row `row` in the chords a level asks.
std::vector<int> RowsAtLevelDistance(int level, int row) {
  std::vector<int> rows;
  for (int other = 1; other <= PROGRESSION_ROWS; ++other) {
    const int d = ProgressionDistance(ProgressionRow(row), ProgressionRow(other));
    const bool wanted = level <= 1 ? d >= 3 : (level == 2 ? d == 2 : d == 1);
    if (wanted) rows.push_back(other);
  }
  return rows;
}

// Every voiced note is written with the accidentals of its key: at the top of the staff the
// pitch spelling writes G sharp 5 even where the key has A flat.
bool SpelledInKey(int row, int tonic) {
  const VoicedProgression chords = VoiceChordsLifted(ProgressionRow(row), tonic, true);
  const int key = KeyOfNote(tonic);
  for (const VoicedChord& chord : chords) {
    for (int16_t note : chord) {
      if (note == 0) continue;
      int16_t position = -1;
      int16_t accidental = 0;
      MidiNoteToStaff(note, key, position, accidental);
      if (position < 10 || position > 32) return false;
      if (KeySpelling[static_cast<size_t>(key)] == FLAT_SPELLING ? accidental > 0
                                                                 : accidental < 0) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

ProgressionQuestion GenerateProgressionQuestion(int level, const ProgressionQuestion* previous) {
  int accidentals = 6;
  if (level <= 1) accidentals = 1;
  if (level == 2) accidentals = 2;
  if (level == 3) accidentals = 3;
  const int previousRow =
      previous != nullptr ? previous->boxRows[static_cast<size_t>(previous->correctBox - 1)] : 0;
  // The key first, so that every key of the level comes as often, however few of the rows its
  // staff can write; then a row that fits it.
  std::vector<int> tonics;
  for (int tonic = kLowestTonic; tonic < kLowestTonic + kTonics; ++tonic) {
    if (std::abs(kMajorSignature[KeyOfNote(tonic) - 1]) <= accidentals) tonics.push_back(tonic);
  }
  ProgressionQuestion q;
  int row = 0;
  std::vector<int> others;
  for (bool found = false; !found;) {
    q.tonic = tonics[static_cast<size_t>(pc::Random(static_cast<int>(tonics.size())))];
    for (int attempt = 0; attempt < kRowTries && !found; ++attempt) {
      row = pc::Random(PROGRESSION_ROWS) + 1;
      others = RowsAtLevelDistance(level, row);
      found = row != previousRow && others.size() >= 3 && SpelledInKey(row, q.tonic);
    }
  }
  q.correctBox = pc::Random(ANSWER_BOX_COUNT) + 1;
  for (size_t n = 0; n < ANSWER_BOX_COUNT; ++n) {
    if (static_cast<int>(n) + 1 == q.correctBox) {
      q.boxRows[n] = row;
      continue;
    }
    const size_t pick = static_cast<size_t>(pc::Random(static_cast<int>(others.size())));
    q.boxRows[n] = others[pick];
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return q;
}

namespace {

void DrawProgressionBoxes() {
  const std::array<std::string, ANSWER_BOX_COUNT> labels = ProgressionLabels();
  DrawAnswerBoxes({labels[0], labels[1], labels[2], labels[3]});
}

// The key's tonic in two octaves, then a pause before the chords.
void PlayReference() {
  PlayTogether(progression.progressionTonic - 12, progression.progressionTonic);
  pc::Delay(kReferencePauseMs);
}

}  // namespace

void RunChordProgressions() {
  ProgressionQuestion previous;
  Launch launch;
  launch.activity = CHORD_PROGRESSIONS;
  launch.problem = [&](int problem) {
    BeginProblemOnEmptyStaves(1);
    // Outside practice mode: rows 4, 8, 12 and 16 in the boxes, row 8 played in F.
    ProgressionQuestion question;
    if (PracticeMode()) {
      // The item is named from the problem as the activity sets it up.
      question = DrawPracticeProblem(
          [&] {
            return GenerateProgressionQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr);
          },
          [](const ProgressionQuestion& q) {
            SetProgressionBoxes(q);
            SetProgressionTonic(q.tonic);
            return ProblemName{ProgressionSkill(RightCodes().data()), ProgressionItem()};
          });
    }
    previous = question;
    SetProgressionBoxes(question);

    if (AbortedAtFirstPoll()) return false;

    SetProgressionTonic(question.tonic);
    SetProblemItem(ProgressionItem(), ProgressionSkill(RightCodes().data()));
    VoiceProgression();

    UseNoteColour();
    DrawKeySignature(currentKey, 1);

    NextVoice();
    PlayReference();
    DrawProgression();
    PlayProgression();
    DrawProgressionBoxes();

    AnswerBoxLoop loop;
    loop.redrawQuestion = [] { DrawProgression(); };
    loop.drawBoxes = [] { DrawProgressionBoxes(); };
    loop.replay = [] {
      PlayReference();
      PlayProgression();
    };
    loop.arpeggio = [] {
      PlayReference();
      PlayBrokenProgression();
    };
    int chosenBox = 0;
    if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    // A wrong answer hears the chords again without the tonic.
    if (!JudgeAnswerBox(chosenBox, progression.correctBox, [] { PlayProgression(); })) return false;

    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
