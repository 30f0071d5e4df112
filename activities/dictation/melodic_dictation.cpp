// Melodic Dictation: a melody of five beats in F major is played by the interface over a click
// on every beat; the student writes it on either treble staff with note values and positions.
// Rhythm and pitch are judged apart, a message names what was wrong, and the melody is then
// written beamed on the other staff and played again.
#include <algorithm>
#include <array>
#include <string>

#include "activities/activities.h"
#include "activities/dictation/dictation_display.h"
#include "activities/dictation/dictation_grading.h"
#include "activities/dictation/dictation_loop.h"
#include "activities/dictation/dictation_melody.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/assignment.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/practice/spelling.h"
#include "activities/practice/staff_problems.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "notation/ordering.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

constexpr int kStaffLayout = 2;  // two treble staves
constexpr unsigned kAfterTonicMs = 1000;

// The melody and its click from the start (the streams follow the current articulation,
// instrument and speed).
void PlayMelody() {
  BuildDictationStreams();
  StopDictationPlayback();
  StartDictationPlayback();
}

// differs: melodic-dictation-redraw
// The key signature is no longer in the score, and a full redraw of the score leaves out
// the notes on middle C below the lower staff: both are drawn again over the redrawn staves.
void RedrawAroundTheAnswer() {
  RedrawKeySignatureGlyphs(currentKey);
  UseNoteColour();
  for (int k = 1; k <= entryCount; ++k) {
    if (ScoreBuffer[k].position == LAST_STAFF_POSITION) DrawEntry(k);
  }
}

// "melody in F major, row 12, rhythm 1 2 1 1": the key it is written in, its skeleton row and
// the rhythm codes of the judged beats.
std::string MelodyItem(int skeletonRow) {
  std::string item = "melody in " + KeyName(currentKey) + " major, row " +
                     std::to_string(skeletonRow) + ", rhythm";
  for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
    item += " " + std::to_string(dictationMelody.BeatCode(beat));
  }
  return item;
}

// The item of a generated melody, composed aside (the key it is written in follows its range).
std::string DrawnMelodyItem(const MelodyDraw& draw) {
  const int16_t keptKey = currentKey;
  const DictationMelody keptMelody = dictationMelody;
  ComposeDrawnMelody(dictationMelody, draw);
  const std::string item = MelodyItem(draw.skeletonRow);
  dictationMelody = keptMelody;
  currentKey = keptKey;
  return item;
}

// The skill of a melody: the widest leap between the notes on its beats, and whether a beat is
// split into eighths.
std::string MelodySkillOf(int skeletonRow,
                          const std::array<uint8_t, DICTATION_JUDGED_BEATS>& rhythm) {
  const bool eighths = std::find(rhythm.begin(), rhythm.end(), BEAT_TWO_EIGHTHS) != rhythm.end();
  return MelodySkill(SkeletonLeap(skeletonRow), eighths);
}

}  // namespace

void RunMelodicDictation() {
  MelodyDraw previous;  // the generated problem before this one
  Launch launch;
  launch.activity = MELODIC_DICTATION;
  launch.problem = [&](int /*problem*/) {
    BeginProblemOnEmptyStaves(kStaffLayout);

    if (PracticeMode()) {
      previous = DrawPracticeProblem(
          [&] { return DrawMelodyProblem(PracticeLevel(), previous); },
          [](const MelodyDraw& d) {
            return ProblemName{MelodySkillOf(d.skeletonRow, d.rhythm), DrawnMelodyItem(d)};
          });
      ComposeDrawnMelody(dictationMelody, previous);
      SetProblemItem(MelodyItem(previous.skeletonRow),
                     MelodySkillOf(previous.skeletonRow, previous.rhythm));
    } else {
      GenerateDictationMelody();
      std::array<uint8_t, DICTATION_JUDGED_BEATS> rhythm{};
      for (int beat = 1; beat <= DICTATION_JUDGED_BEATS; ++beat) {
        rhythm[static_cast<size_t>(beat - 1)] = dictationMelody.BeatCode(beat);
      }
      SetProblemItem(MelodyItem(DICTATION_SKELETON_ROW),
                     MelodySkillOf(DICTATION_SKELETON_ROW, rhythm));
    }
    UseNoteColour();
    // The key signature goes in through PlaceIcon; its entries are dropped from the count
    // before the student writes, and stay on the screen.
    DrawKeySignature(currentKey, kStaffLayout);

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return false;
    }

    NextVoice();
    // The tonic as a reference, in two octaves.
    PlayTogether(currentKey + 47, currentKey + 35);
    pc::Delay(kAfterTonicMs);

    entryCount = 0;
    PlayMelody();

    DictationLoop loop;
    loop.replay = PlayMelody;
    loop.redrawStaves = RedrawAroundTheAnswer;
    // differs: dictation-abort-stops-music
    if (!RunDictationAnswerLoop(loop)) {
      StopDictationPlayback();
      return false;
    }

    const int result = GradeMelodicDictation();
    if (TestRunning()) {
      // A test tells nothing about an answer until its end.
      StopDictationPlayback();
      if (result == DICTATION_RIGHT) CountCorrect();
      return true;
    }
    ShowDictationMessage(result);
    StopDictationPlayback();
    if (result == DICTATION_RIGHT) {
      PlayCorrectSignal();
      CountCorrect();
    } else {
      PlayWrongSignal();
      UseNoteColour();
    }

    DrawDictationAnswer();
    BuildDictationStreams();
    StartDictationPlayback();
    WaitForClickOrKey();
    if (commandCode == CMD_ABORT) {
      // The try stays counted; no status line. The melody does not play on after aBort.
      StopDictationPlayback();
      return false;
    }

    StopDictationPlayback();
    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
