// Missing Notes: the chord F sharp 4, A4, B4, C sharp 5 ("Min sus4") is played whole but written
// without its A4; the student writes the missing note, and any note sounding A4 is right.
#include "activities/staff_entry/missing_notes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/spelling.h"
#include "activities/practice/staff_problems.h"
#include "activities/staff_entry/melodic_intervals.h"
#include "midi/mpu_driver.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr unsigned kWrongAnswerPauseMs = 1700;
constexpr int kChordNoteCount = 4;

// Entries on positions closer than this to the answer's are its neighbours.
constexpr int kNeighbourDistance = 2;

// An entry's x in PlaceIcon's units.
int PlacementX(const ScoreEntry& entry) {
  return Nearest(entry.x * ScaleX);
}

struct MissingNotesProblem {
  int chordType = MISSING_NOTES_CHORD_TYPE;
  int missingMember = MISSING_MEMBER;
  int rootNote = MISSING_NOTES_ROOT;
  std::array<ChordMember, 4> members{};
  std::array<int16_t, 4> chordNotes{};
  int MissingNote() const { return chordNotes[static_cast<size_t>(missingMember - 1)]; }
};

void PlayQuestion(const MissingNotesProblem& problem) {
  PlayChord(kChordNoteCount, problem.chordNotes.data());
}

void PlayBroken(const MissingNotesProblem& problem) {
  PlayArpeggio(kChordNoteCount, problem.chordNotes.data());
}

// Writes every note but the missing one; returns the number of entries written.
int WriteQuestion(const MissingNotesProblem& problem) {
  int written = 0;
  for (int member = 1; member <= kChordNoteCount; ++member) {
    if (member == problem.missingMember) continue;
    const ChordMember& note = problem.members[static_cast<size_t>(member - 1)];
    if (note.accidental != 0) {
      PlaceIcon(note.position, note.accidentalX, AccidentalIcon(note.accidental));
      ++written;
    }
    PlaceIcon(note.position, note.noteX, WHOLE_NOTE);
    ++written;
  }
  return written;
}

// The name of a chord member by its staff steps above the root.
std::string MemberName(int member, const FourNoteChordType& chord) {
  static constexpr const char* kByStep[7] = {"root",  "second", "third",  "fourth",
                                             "fifth", "sixth",  "seventh"};
  if (member <= 1) return kByStep[0];
  return kByStep[chord.members[static_cast<size_t>(member - 2)].steps];
}

// "Min sus4 chord on F-sharp4 without its third".
std::string MissingNotesItem(const MissingNotesProblem& problem, const FourNoteChordType& chord) {
  const ChordMember& root = problem.members[0];
  return std::string(chord.name) + " chord on " + WrittenNoteName(root.position, root.accidental) +
         " without its " + MemberName(problem.missingMember, chord);
}

// The item of a generated problem, written in its root's key.
std::string DrawnItem(const MissingNotesDraw& draw) {
  MissingNotesProblem problem;
  problem.missingMember = draw.missingMember;
  const FourNoteChordType& chord = FourNoteChordOf(draw.chordType);
  problem.members =
      BuildChordMembers(chord, draw.rootNote, KeyOfNote(draw.rootNote), draw.missingMember);
  return MissingNotesItem(problem, chord);
}

}  // namespace

std::array<ChordMember, 4> BuildChordMembers(const FourNoteChordType& chord, int rootNote, int key,
                                             int missingMember) {
  std::array<ChordMember, 4> members{};
  ChordMember& root = members[0];
  int16_t rootPosition = -1;
  int16_t rootAccidental = 0;
  MidiNoteToStaff(rootNote, key, rootPosition, rootAccidental);
  root.position = rootPosition;
  root.accidental = rootAccidental;
  root.noteX = CHORD_NOTE_X;
  root.accidentalX = CHORD_ACCIDENTAL_X;
  int accidentalColumn = root.accidental != 0 ? CHORD_SHIFTED_ACCIDENTAL_X : CHORD_ACCIDENTAL_X;
  int noteColumn = CHORD_NOTE_X;

  for (int member = 2; member <= kChordNoteCount; ++member) {
    const ChordMemberRecord& step = chord.members[static_cast<size_t>(member - 2)];
    ChordMember& note = members[static_cast<size_t>(member - 1)];
    note.accidental = static_cast<int16_t>(step.adjustment +
                                           ScaleDegreeAccidentals(key, MAJOR_MODE, step.steps + 1));
    note.position = static_cast<int16_t>(root.position - step.steps);
    note.accidentalX = accidentalColumn;
    accidentalColumn = (accidentalColumn == CHORD_SHIFTED_ACCIDENTAL_X || note.accidental == 0)
                           ? CHORD_ACCIDENTAL_X
                           : CHORD_SHIFTED_ACCIDENTAL_X;
    if (member == 2) {
      noteColumn = step.steps == 1 ? CHORD_SHIFTED_NOTE_X : CHORD_NOTE_X;
    } else {
      const ChordMemberRecord& below = chord.members[static_cast<size_t>(member - 3)];
      // A second above a written note moves to the other column; above the missing note or a
      // wider gap it goes back to the stack.
      if (step.steps - below.steps == 1 && member - 1 != missingMember) {
        noteColumn = noteColumn == CHORD_SHIFTED_NOTE_X ? CHORD_NOTE_X : CHORD_SHIFTED_NOTE_X;
      } else {
        noteColumn = CHORD_NOTE_X;
      }
    }
    note.noteX = noteColumn;
  }
  return members;
}

void AnswerNoteColumns(int position, int& noteX, int& accidentalX) {
  noteX = CHORD_NOTE_X;
  accidentalX = CHORD_ACCIDENTAL_X;
  const int count = std::min<int>(entryCount, SCORE_CAPACITY);
  for (int k = 1; k <= count; ++k) {
    const ScoreEntry& entry = ScoreBuffer[k];
    if (std::abs(entry.position - position) >= kNeighbourDistance) continue;
    if (IsAccidentalCode(entry.code)) {
      accidentalX =
          PlacementX(entry) == CHORD_ACCIDENTAL_X ? CHORD_SHIFTED_ACCIDENTAL_X : CHORD_ACCIDENTAL_X;
    } else {
      noteX = PlacementX(entry) == CHORD_NOTE_X ? CHORD_SHIFTED_NOTE_X : CHORD_NOTE_X;
    }
  }
}

void PlaceAnswerNote(int position, int accidental) {
  int noteX = CHORD_NOTE_X;
  int accidentalX = CHORD_ACCIDENTAL_X;
  AnswerNoteColumns(position, noteX, accidentalX);
  PlaceStaffNote(position, accidental, WHOLE_NOTE, noteX, accidentalX);
}

void RunMissingNotes() {
  EnableMidiInput();
  MissingNotesDraw previous;  // the generated problem before this one
  Launch launch;
  launch.activity = MISSING_NOTES;
  launch.problem = [&](int /*problemNumber*/) {
    BeginProblemOnEmptyStaves(1);
    UseNoteColour();

    MissingNotesProblem problem;
    currentKey = MISSING_NOTES_KEY;
    if (PracticeMode()) {
      previous = DrawPracticeProblem(
          [&] { return DrawMissingNotesProblem(PracticeLevel(), previous); },
          [](const MissingNotesDraw& d) {
            return ProblemName{MissingNoteSkill(d.chordType, d.missingMember), DrawnItem(d)};
          });
      problem.chordType = previous.chordType;
      problem.missingMember = previous.missingMember;
      problem.rootNote = previous.rootNote;
      currentKey = KeyOfNote(problem.rootNote);
    }

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      DisableMidiInput();
      return false;
    }

    const FourNoteChordType& chord = FourNoteChordOf(problem.chordType);
    problem.members = BuildChordMembers(chord, problem.rootNote, currentKey, problem.missingMember);
    const int questionEntryCount = WriteQuestion(problem);
    SetProblemItem(MissingNotesItem(problem, chord),
                   MissingNoteSkill(problem.chordType, problem.missingMember));

    NextVoice();
    BuildFourNoteChord(problem.chordType, problem.rootNote, problem.chordNotes.data());
    PlayQuestion(problem);

    StaffEntryLoop loop;
    loop.questionEntryCount = questionEntryCount;
    loop.answerIcon = WHOLE_NOTE;
    loop.placeMidiAnswer = [&problem](int note, int position, int accidental) {
      // The right pitch of a generated chord is written as the chord spells it.
      if (PracticeMode() && note == problem.MissingNote()) {
        const ChordMember& missing =
            problem.members[static_cast<size_t>(problem.missingMember - 1)];
        position = missing.position;
        accidental = missing.accidental;
      }
      PlaceAnswerNote(position, accidental);
    };
    loop.replay = [&problem] { PlayQuestion(problem); };
    loop.arpeggio = [&problem] { PlayBroken(problem); };
    // Replay and Arpegg beyond the allowance do nothing at all.
    loop.countEveryPress = false;
    if (!RunStaffEntryLoop(loop)) return false;  // aBort: the try withdrawn, MIDI input off

    ShowAnswerName("Chord: " + std::string(chord.name));

    StaffJudgement judgement;
    const int16_t lastQuestionNote = problem.chordNotes[kChordNoteCount - 1];
    judgement.right = EnteredPitch(lastQuestionNote) == problem.MissingNote();
    judgement.expectedNote = problem.MissingNote();
    judgement.questionEntryCount = questionEntryCount;
    judgement.wrongPauseMs = kWrongAnswerPauseMs;
    // The missing note as the chord spells it.
    judgement.showRightAnswer = [&problem] {
      const ChordMember& missing = problem.members[static_cast<size_t>(problem.missingMember - 1)];
      PlaceAnswerNote(missing.position, missing.accidental);
    };
    judgement.replay = [&problem] { PlayQuestion(problem); };
    judgement.midiInput = true;
    if (!JudgeStaffAnswer(judgement)) return false;  // aBort in the wait: the try stays counted

    // The name and the notes stay until the Activity menu clears the staff area.
    return true;
  };
  launch.beforeFinish = DisableMidiInput;
  RunLaunch(launch);
}

}  // namespace hv
