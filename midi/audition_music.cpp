// The audition phrase of the instrument setup screen: three bars in C major (C, F-G7, C), a
// melody that climbs the chord, turns and comes home on a held note (so that a sound's attack
// and its release can be judged), a bass line and a drum part that tries each of the four drum
// sounds.
#include "midi/music_notation.h"
#include "midi/playback.h"

namespace hv {

namespace {

// Track 1: the melody (notes 60..74), the last note held with the pedal.
const std::vector<const char*> MELODY = {
    /* 1 C    */ "v90 C4:e E4:e G4:e C5:e D5:q. B4:e",
    /* 2 F G7 */ "C5:q A4:e F4:e G4:e B4:e D5:e B4:e",
    /* 3 C    */ "E4:e G4:e P+ C5=230:h. P-",
};

// Track 2: the bass (notes 36..43).
const std::vector<const char*> BASS = {
    /* 1 C    */ "v90 C2:w",
    /* 2 F G7 */ "F2:h G2:h",
    /* 3 C    */ "C2:q. G2:e C2:h",
};

// Track 3: the drums. Source notes: 44 open hi-hat, 36 bass drum, 48 snare, 42 closed hi-hat.
std::vector<DrumBar> DrumPart() {
  // Each row sixteen sixteenths of the bar.
  const DrumBar first{{{44, "x..............."},
                       {36, "x.......x......."},
                       {48, "....x.......x..."},
                       {42, "......x.x.....x."}}};
  const DrumBar second{{{44, "................"},
                        {36, "x.....x.x......."},
                        {48, "....x.......x.x."},
                        {42, "..x...x........."}}};
  const DrumBar last{{{44, "x..............."},
                      {36, "x..............."},
                      {48, "................"},
                      {42, "................"}}};
  return {first, second, last};
}

constexpr int DRUM_HIT_TICKS = 43;
constexpr int DRUM_VELOCITY = 100;

SourceTrack BuildAuditionTrack(int track, std::string* problem = nullptr) {
  MusicWriting writing;
  VoiceStyle style;
  const std::vector<SourceEvent> tail = {{0, MPU_ALL_END, 0, 0}};
  switch (track) {
    case 1:
      style.gatePercent = 90;
      WriteVoice(writing, MELODY, style);
      break;
    case 2:
      style.gatePercent = 85;
      WriteVoice(writing, BASS, style);
      break;
    default:
      WriteDrums(writing, DrumPart(), DRUM_HIT_TICKS, DRUM_VELOCITY);
      break;
  }
  if (problem != nullptr) *problem = writing.error;
  return ToSourceTrack(writing, tail);
}

}  // namespace

const SourceTrack& AuditionTrack(int track) {
  static const SourceTrack TRACKS[3] = {BuildAuditionTrack(1), BuildAuditionTrack(2),
                                        BuildAuditionTrack(3)};
  return TRACKS[(track < 1 || track > 3) ? 0 : track - 1];
}

std::string AuditionMusicProblem() {
  for (int track = 1; track <= 3; ++track) {
    std::string problem;
    BuildAuditionTrack(track, &problem);
    if (!problem.empty()) return "track " + std::to_string(track) + ": " + problem;
  }
  return {};
}

}  // namespace hv
