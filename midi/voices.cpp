// Immediate notes, voices and the example players.
#include "midi/voices.h"

#include <algorithm>

#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "platform/pc.h"
#include "state/mouse.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {

namespace {

// The capture of a question's notes.
bool capturing = false;
// True when the next captured note must open a new group. Wait and NoteOff set it, and CaptureNote
// clears it.
bool newSounding = true;
std::vector<std::vector<int>> captured;

// Groups notes by onset: PlayTogether(60, 64) is kept as {60, 64}, while PlayTwoNotes(60, 64)
// gives {60}, {64} because a wait falls between the two starts.
void CaptureNote(int note) {
  if (!capturing) return;
  if (newSounding || captured.empty()) captured.emplace_back();
  captured.back().push_back(note);
  newSounding = false;
}

uint8_t DataByte(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

const InstrumentEntry& Current() {
  return setup.Instrument(std::clamp<int>(currentInstrument, 1, 16));
}

// The flag is set even when the time is zero or negative, so such a wait still separates captured
// groups. A negative time must not reach the cast, which would turn it into a huge unsigned delay.
void Wait(int milliseconds) {
  newSounding = true;
  if (milliseconds > 0) pc::Delay(static_cast<unsigned>(milliseconds));
}

// One step of the arpeggio-like players: on, sound, off, rest.
void Step(int note, int sound, int rest) {
  NoteOn(note);
  Wait(sound);
  NoteOff(note);
  Wait(rest);
}

// Uses the drum's own channel, not that of currentInstrument. Its note off leaves newSounding
// alone, so a bass drum and a snare struck with no wait between them are captured as one group.
void HitDrum(int instrument) {
  const InstrumentEntry& drum = setup.Instrument(instrument);
  const uint8_t channel = drum.channel & 0x0F;
  CaptureNote(DataByte(drum.note));
  SendNoteOn(channel, DataByte(drum.note), DataByte(drum.velocity));
  SendNoteOn(channel, DataByte(drum.note), 0);
}

// differs: examples-on-own-time
// An example, and the signal that judges an answer, are played on the program's own time, by
// its waits: the built-in synthesizer may hear their notes a little late, at their exact
// distances. The buzz and the notes a click or key sounds stay live.
class OnOwnTime {
 public:
  OnOwnTime() : before_(pc::SetImmediateOnOwnTime(true)) {}
  // Hands back the value the constructor received, on early returns too, so the players need no
  // clean-up of their own.
  ~OnOwnTime() { pc::SetImmediateOnOwnTime(before_); }
  OnOwnTime(const OnOwnTime&) = delete;
  OnOwnTime& operator=(const OnOwnTime&) = delete;

 private:
  bool before_;
};

}  // namespace

// Velocity 0 is let through even while the window is closing, so that notes already sounding can
// still be ended.
void SendNoteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
  // differs: close-cuts-delays
  // While the window is to close no new note starts: the players' waits are cut short then,
  // and what is left of an example would otherwise sound as a rattle of clicks.
  if (velocity != 0 && pc::QuitRequested()) return;
  MpuSendMessage(static_cast<uint8_t>(0x90 + (channel & 0x0F)), DataByte(note), DataByte(velocity));
}

// This overload bypasses the capture. The signals and NoteOff go through it, which keeps them out
// of the answer history.
void NoteOn(int note, uint8_t velocity) {
  SendNoteOn(Current().channel & 0x0F, DataByte(note), velocity);
}

void NoteOn(int note) {
  CaptureNote(DataByte(note));
  NoteOn(note, Current().velocity);
}

// The channel is looked up again here, so currentInstrument must not change between a note's on
// and its off, or the off goes to the wrong channel.
void NoteOff(int note) {
  newSounding = true;
  NoteOn(note, 0);
}

void ProgramChange(int instrument) {
  const InstrumentEntry& entry = setup.Instrument(std::clamp(instrument, 1, 16));
  MpuSendMessage(static_cast<uint8_t>(0xC0 + (entry.channel & 0x0F)), DataByte(entry.program));
  // The configured delay is capped at one second.
  Wait(std::min<int>(setup.midi.programChangeDelay, 1000));
}

void NextVoice() {
  if (setup.voiceRotate) {
    currentInstrument = static_cast<uint8_t>(currentInstrument + 1);
    if (currentInstrument > kNamedInstruments) currentInstrument = 1;
  } else {
    currentInstrument = setup.defaultInstrument;
  }
  ProgramChange(currentInstrument);
}

void PlayTwoNotes(int first, int second) {
  const OnOwnTime onOwnTime;
  MouseHide();
  // Tied, the first note sounds on under the second and both end after 2 * noteLength. Otherwise,
  // with noteLength 1000 and soundingLength 750, the events fall at 0 (on), 750 (off), 1000 (on)
  // and 1750 (off). The second note starts at noteLength either way.
  if (setup.articulation == ARTICULATION_TIED) {
    NoteOn(first);
    Wait(noteLength);
    NoteOn(second);
    Wait(noteLength);
    NoteOff(first);
    NoteOff(second);
  } else {
    NoteOn(first);
    Wait(soundingLength);
    NoteOff(first);
    Wait(noteLength - soundingLength);
    NoteOn(second);
    Wait(soundingLength);
    NoteOff(second);
  }
  MouseShow();
}

void PlayTogether(int first, int second) {
  const OnOwnTime onOwnTime;
  MouseHide();
  NoteOn(first);
  NoteOn(second);
  Wait(2 * noteLength);
  NoteOff(first);
  NoteOff(second);
  MouseShow();
}

void PlayChord(int count, const int16_t notes[4]) {
  const OnOwnTime onOwnTime;
  // The clamp keeps the loops inside the four-element array. A count of 0 still waits, in silence.
  count = std::clamp(count, 0, 4);
  MouseHide();
  for (int j = 0; j < count; ++j) NoteOn(notes[j]);
  Wait(2 * noteLength);
  for (int j = 0; j < count; ++j) NoteOff(notes[j]);
  MouseShow();
}

void PlayArpeggio(int count, const int16_t notes[4]) {
  const OnOwnTime onOwnTime;
  count = std::clamp(count, 0, 4);
  MouseHide();
  for (int j = 0; j < count; ++j) Step(notes[j], soundingLength, noteLength - soundingLength);
  MouseShow();
}

void PlayProgression() {
  const OnOwnTime onOwnTime;
  MouseHide();
  for (const auto& chord : progressionChords) {
    for (int16_t note : chord) {
      if (note != 0) NoteOn(note);
    }
    // Sound and rest together fill 2 * noteLength per chord, and a chord of four zeros keeps its
    // place as silence.
    Wait(2 * soundingLength);
    for (int16_t note : chord) {
      if (note != 0) NoteOff(note);
    }
    Wait(2 * (noteLength - soundingLength));
  }
  MouseShow();
}

void PlayBrokenProgression() {
  const OnOwnTime onOwnTime;
  MouseHide();
  for (const auto& chord : progressionChords) {
    for (int16_t note : chord) {
      if (note != 0) {
        NoteOn(note);
        Wait(soundingLength / 2);
        NoteOff(note);
      }
      // The gap is waited for an empty note too, but its sounding time is not, so a chord with
      // zeros takes less time.
      Wait((noteLength - soundingLength) / 2);
    }
    Wait(2 * noteLength);
  }
  MouseShow();
}

void PlayArpeggioOctaves(int count, int octaves, const int16_t notes[4]) {
  const OnOwnTime onOwnTime;
  count = std::clamp(count, 0, 4);
  // With no notes there is no notes[0] for the top step below.
  if (count == 0) return;
  const int h = noteLength / 2;
  const int s = soundingLength / 2;
  MouseHide();
  for (int o = 0; o < octaves; ++o) {
    for (int j = 0; j < count; ++j) Step(12 * o + notes[j], s, h - s);
  }
  // The root above the last octave is the turning point and sounds once. Notes 60, 64, 67 over two
  // octaves give 60 64 67 72 76 79, then 84, then 79 76 72 67 64 60: 13 steps.
  Step(12 * octaves + notes[0], s, h - s);
  for (int o = octaves - 1; o >= 0; --o) {
    for (int j = count - 1; j >= 0; --j) Step(12 * o + notes[j], s, h - s);
  }
  MouseShow();
}

void PlayShape(const ShapeStep pattern[SHAPE_STEPS]) {
  const OnOwnTime onOwnTime;
  MouseHide();
  for (int k = 0; k < SHAPE_STEPS; ++k) {
    // Each step lasts noteLength / 10 whatever the rounding of the sounding part: 1005 and 808
    // give 80 on and 20 off. Pitch index 22 sounds note 60.
    Step(82 - pattern[k].pitchIndex, soundingLength / 10, noteLength / 10 - soundingLength / 10);
  }
  MouseShow();
}

void PlayScale(int tonic, int scaleRow, int direction) {
  const OnOwnTime onOwnTime;
  if (scaleRow < 1 || scaleRow > SCALE_ROWS) return;
  // Entry 7 of a row is the octave and belongs to both halves: up plays entries 0..7, down plays
  // 7..14. Melodic minor down from tonic 60 is 72 70 68 67 65 63 62 60.
  int first = 0;
  int last = SCALE_STEPS - 1;
  if (direction == 1) last = 7;
  if (direction == 2) first = 7;
  MouseHide();
  for (int k = first; k <= last; ++k) {
    Step(tonic + SCALE_TABLE[scaleRow - 1][k], soundingLength / 2,
         noteLength / 2 - soundingLength / 2);
  }
  MouseShow();
}

void HitSnare() {
  HitDrum(13);
}

void HitBassDrum() {
  HitDrum(14);
}

void PlayRhythm(const RhythmBeat* pattern, int beats) {
  const OnOwnTime onOwnTime;
  const int n = noteLength;
  // The wait follows the hit, so it sets the distance to the next hit rather than the length of
  // the sound.
  auto hits = [](int count, int wait) {
    for (int k = 0; k < count; ++k) {
      HitSnare();
      Wait(wait);
    }
  };
  MouseHide();
  for (int beat = 0; beat < beats; ++beat) {
    // No wait follows, so the bass drum coincides with the first snare of the beat, except where a
    // pattern begins with a rest.
    HitBassDrum();
    switch (pattern[beat].code) {
      case BEAT_QUARTER:
        hits(1, n + n / 15);
        break;
      case BEAT_TWO_EIGHTHS:
        hits(2, n / 2);
        break;
      case BEAT_TRIPLET:
        hits(3, n / 3);
        break;
      case BEAT_FOUR_SIXTEENTHS:
        hits(4, n / 4);
        break;
      case BEAT_EIGHTH_TWO_SIXTEENTHS:
        hits(1, n / 2);
        hits(2, n / 4);
        break;
      case BEAT_TWO_SIXTEENTHS_EIGHTH:
        hits(2, n / 4);
        hits(1, n / 2);
        break;
      case BEAT_SIXTEENTH_EIGHTH_SIXTEENTH:
        hits(1, n / 4);
        hits(1, n / 2);
        hits(1, n / 4);
        break;
      case BEAT_EIGHTH_REST_EIGHTH:
        // The rest comes first, leaving the bass drum alone on the beat and the snare half a beat
        // later.
        Wait(n / 2);
        hits(1, n / 2);
        break;
      case BEAT_TWO_SIXTEENTHS_THREE_SIXTHS:
        hits(2, n / 4);
        hits(3, n / 6);
        break;
      case BEAT_THREE_SIXTHS_TWO_SIXTEENTHS:
        hits(3, n / 6);
        hits(2, n / 4);
        break;
      case BEAT_SEXTUPLET:
        hits(6, n / 6);
        break;
      case BEAT_QUINTUPLET:
        hits(5, n / 5);
        break;
      default:
        break;  // only the bass drum of the beat
    }
  }
  MouseShow();
}

void PlayCorrectSignal() {
  const OnOwnTime onOwnTime;
  static constexpr int CHORD[] = {72, 76, 79};
  MouseHide();
  // The two-argument NoteOn keeps the signal out of the capture and plays it at effectsVelocity
  // instead of the instrument's velocity.
  for (int note : CHORD) NoteOn(note, effectsVelocity);
  Wait(80);
  for (int note : CHORD) NoteOff(note);
  Wait(30);
  for (int note : CHORD) NoteOn(note, effectsVelocity);
  Wait(1500);
  for (int note : CHORD) NoteOff(note);
  MouseShow();
  // The pause after the signal is part of the call, with the cursor already shown again. The
  // caller is held for 2110 ms in all.
  Wait(500);
}

void PlayWrongSignal() {
  const OnOwnTime onOwnTime;
  MouseHide();
  NoteOn(24, effectsVelocity);
  NoteOn(25, effectsVelocity);
  Wait(1800);
  NoteOff(24);
  NoteOff(25);
  MouseShow();
  Wait(1000);
}

void PlayBuzz() {
  if (playing) return;
  // Four rounds of 120 ms hold the caller for 480 ms.
  for (int k = 0; k < 4; ++k) {
    NoteOn(96, effectsVelocity);
    Wait(30);
    NoteOff(96);
    Wait(30);
    NoteOn(97, effectsVelocity);
    Wait(30);
    NoteOff(97);
    Wait(30);
  }
}

// Discards the previous question's notes. Stopping leaves them in place, so they can be read until
// the next start.
void StartNoteCapture() {
  captured.clear();
  capturing = true;
  newSounding = true;
}
void StopNoteCapture() {
  capturing = false;
}
bool NoteCaptureOn() {
  return capturing;
}
// The reference is to the live list, so a caller that needs the notes beyond the next
// StartNoteCapture must copy them.
const std::vector<std::vector<int>>& CapturedNotes() {
  return captured;
}
uint8_t MeanInstrumentVelocity() {
  int sum = 0;
  for (int row = 1; row <= 12; ++row) sum += setup.Instrument(row).velocity;
  return static_cast<uint8_t>(sum / 12);
}

}  // namespace hv
