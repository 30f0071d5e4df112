// Answers written on the staff: the staff-entry loop (mouse, computer keyboard and MIDI
// keyboard) and the judging of the written pitch.
#include "activities/frame/frame.h"
#include "activities/practice/answer_history.h"
#include "activities/practice/assignment.h"
#include "midi/mpu_driver.h"
#include "midi/voices.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "state/state.h"

namespace hv {

namespace {

// The answer EnteredPitch read last, for the answer history.
int16_t enteredAnswer = 0;

constexpr uint8_t kNoteOnNibble = 0x9;
// Any status above this (a controller, a pedal, a program change, a system byte) confirms the
// answer as oKay does.
constexpr uint8_t kLastNoteStatus = 0x9F;

void PlaceDefaultMidiAnswer(const StaffEntryLoop& loop, int position, int accidental) {
  PlaceStaffNote(position, accidental, loop.answerIcon, ANSWER_NOTE_X, ANSWER_ACCIDENTAL_X);
}

// differs: staff-entry-newest-message
// Takes the newest MIDI event when the ring has moved on since the last look. A timing-overflow
// mark (the interface sends one every 240 ticks while nothing arrives) carries no message: its
// other bytes are left from an older event, so it is passed over for the message before it, if
// that came since the last look. A command the input poll found in the same pass stays; a
// controller or pedal adds oKay unless aBort was asked for.
void ReadMidiKeyboard(const StaffEntryLoop& loop, int& lastMidiNote, uint16_t& lastRingIndex) {
  if (writeIndex == lastRingIndex) return;
  // The newest message among the entries that came since the last look, passing over marks.
  int fresh = (writeIndex - lastRingIndex + MIDI_EVENT_COUNT) % MIDI_EVENT_COUNT;
  lastRingIndex = writeIndex;
  int number = NewestMidiEventNumber();
  // differs: timing-overflow-entries
  while (fresh > 0 && midiEventBuffer.Entry(number).timing == MPU_TIMING_OVERFLOW) {
    --fresh;
    number = number == 1 ? MIDI_EVENT_COUNT : number - 1;
  }
  if (fresh == 0) return;
  const MidiEvent& event = midiEventBuffer.Entry(number);
  const int velocity = (event.status >> 4) == kNoteOnNibble ? event.data2 : 0;
  const bool confirms = event.status > kLastNoteStatus && commandCode != CMD_ABORT;
  if (confirms) commandCode = CMD_OKAY;
  if (velocity != 0) {
    const int note = event.data1;
    int16_t position = -1;
    int16_t accidental = 0;
    MidiNoteToStaff(note, loop.mappingKey != 0 ? loop.mappingKey : currentKey, position,
                    accidental);
    if (position != -1 && note != lastMidiNote) {
      RemoveIconsDownTo(loop.questionEntryCount);
      if (loop.placeMidiAnswer) {
        loop.placeMidiAnswer(note, position, accidental);
      } else {
        PlaceDefaultMidiAnswer(loop, position, accidental);
      }
      lastMidiNote = note;
    }
  }
  if (confirms) FlashItem(CMD_OKAY);
}

// Oops that took away part of the question puts that entry back from the data still in the
// buffer.
void RestoreQuestionEntry(const StaffEntryLoop& loop) {
  if (entryCount >= loop.questionEntryCount || entryCount >= SCORE_CAPACITY) return;
  if (loop.flashOnRestore) FlashItem(CMD_OOPS);
  entryCount = static_cast<int16_t>(entryCount + 1);
  UseNoteColour();
  DrawEntry(entryCount);
}

void HearAgain(const StaffEntryLoop& loop, int16_t icon, const std::function<void()>& player) {
  if (!player) return;
  if (loop.countEveryPress) {
    FlashItem(icon);
    if (ReplayAllowed()) player();
    ++timesHeard;
  } else if (ReplayAllowed()) {
    FlashItem(icon);
    player();
    ++timesHeard;
  }
}

}  // namespace

void PlaceStaffNote(int position, int accidental, int noteIcon, int noteX, int accidentalX) {
  if (accidental != 0) PlaceIcon(position, accidentalX, AccidentalIcon(accidental));
  PlaceIcon(position, noteX, noteIcon);
}

void RemoveIconsDownTo(int count) {
  while (entryCount > count && entryCount > 0) RemoveLastIcon();
}

void RemoveAllIcons() {
  RemoveIconsDownTo(0);
}

bool RunStaffEntryLoop(const StaffEntryLoop& loop) {
  EndOfQuestion();
  int lastMidiNote = 0;
  uint16_t lastRingIndex = writeIndex;
  do {
    ActivityInputPoll();
    if (loop.midiInput) ReadMidiKeyboard(loop, lastMidiNote, lastRingIndex);
    switch (commandCode) {
      case CMD_ABORT:
        WithdrawTry();
        if (loop.midiInput) DisableMidiInput();
        return false;
      case CMD_OOPS:
        RestoreQuestionEntry(loop);
        break;
      case CMD_REPLAY:
        HearAgain(loop, CMD_REPLAY, loop.replay);
        break;
      case CMD_ARPEGG:
        HearAgain(loop, CMD_ARPEGG, loop.arpeggio);
        break;
      default:
        break;
    }
  } while (commandCode != CMD_OKAY);
  return true;
}

int16_t EnteredPitch(int16_t fallback) {
  int16_t note = fallback;
  LastEnteredPitch(note);
  enteredAnswer = note;
  return note;
}

bool JudgeStaffAnswer(const StaffJudgement& judgement) {
  RecordJudgement(NotesAnswerJson({judgement.expectedNote}), NotesAnswerJson({enteredAnswer}),
                  judgement.right);
  if (TestRunning()) {
    // A test tells nothing about an answer until its end.
    if (judgement.right) CountCorrect();
    return true;
  }
  if (judgement.right) {
    PlayCorrectSignal();
    CountCorrect();
    if (judgement.rightPauseMs > 0) pc::Delay(judgement.rightPauseMs);
    return true;
  }
  PlayWrongSignal();
  if (judgement.wrongPauseMs > 0) pc::Delay(judgement.wrongPauseMs);
  RemoveIconsDownTo(judgement.questionEntryCount);
  if (judgement.showRightAnswer) judgement.showRightAnswer();
  if (judgement.replay) judgement.replay();
  WaitForClickOrKey();
  if (commandCode == CMD_ABORT) {
    if (judgement.midiInput) DisableMidiInput();
    return false;
  }
  return true;
}

}  // namespace hv
