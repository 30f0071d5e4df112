// The title music: the logo piece heard at start-up and from the maker's entry of the menu bar.
// Twenty bars of 4/4 in C major at 120 ticks per quarter note (about 48 seconds at the start-up
// tempo of 100): a bright lead with scoops and vibrato over off-beat chords, a driving bass and
// a pop drum part. The title screen brings in its captions at bars 9 and 11, where the second
// section begins and climbs.
//
// Form: bar 1 the logo chord and a pickup; bars 2-9 the theme (C Am F G, C Am F-G C);
// bars 10-17 the answering section (F G Em-Am Dm-G F G E7 Am); bars 18-20 the close
// (F-Fm C/G-G7 C), the last chord held with the pedal.
#include "midi/music_notation.h"
#include "midi/playback.h"

namespace hv {

namespace {

// Track 1: the lead (notes 67..86).
const std::vector<const char*> LEAD = {
    /*  1 C    */ "v85 C5=67+B4=72+G5=72:72 r:168 r:e v80 G4:s C5:s E5:e F5:e",
    /*  2 C    */ "v90 G5:q.^~ E5:e G5:e C6:e B5:e G5:e",
    /*  3 Am   */ "A5:h~ G5:e E5:e C5:e E5:e",
    /*  4 F    */ "F5:q.~ A5:e C6:q^ A5:q",
    /*  5 G    */ "G5:h.~ B4:e D5:e",
    /*  6 C    */ "E5:q G5:q C6:q.^~ B5:e",
    /*  7 Am   */ "A5:q C6:q D6:q^ C6:e B5:e",
    /*  8 F G  */ "A5:q.~ F5:e G5:q B5:q^",
    /*  9 C    */ "P+ v98 C6:h.~> P- v90 G5:e A5:e",
    /* 10 F    */ "C6:q.^~ A5:e F5:q A5:q",
    /* 11 G    */ "B5:q.~ A5:e G5:q D6:q^",
    /* 12 Em Am*/ "B5:q G5:q C6:q.~ A5:e",
    /* 13 Dm G */ "F5:q A5:q D6:q^ B5:q",
    /* 14 F    */ "C6:q.^~ A5:e F5:e G5:e A5:e C6:e",
    /* 15 G    */ "D6:q.^~ B5:e G5:e A5:e B5:e C6:e",
    /* 16 E7   */ "D6:q.~ B5:e G#5:q E5:q",
    /* 17 Am   */ "P+ A5:h.~ P- C6:e B5:e",
    /* 18 F Fm */ "A5:q C6:q Ab5:q.^~ G5:e",
    /* 19 C/G G7*/ "E5:q. G5:e B5:q^ D6:q~",
    /* 20 C    */ "P+ v96 E5+G5+C6:w_~",
};

// Track 2: the second voice, soft chords on the off-beats (the last one rolled up high).
const std::vector<const char*> SECOND = {
    /*  1 C    */ "v44 g60 r:e G5+C5:e r:e G5+C5:e r:e G5+C5:e r:e G5+C5:e",
    /*  2 C    */ "r:e G5+C5:e r:e G5+C5:e r:e G5+C5:e r:e G5+E5:e",
    /*  3 Am   */ "r:e A5+C5:e r:e A5+C5:e r:e A5+E5:e r:e A5+C5:e",
    /*  4 F    */ "r:e A5+C5:e r:e A5+F5:e r:e A5+C5:e r:e A5+F5:e",
    /*  5 G    */ "r:e G5+D5:e r:e G5+B4:e r:e G5+D5:e r:e F5+B4:e",
    /*  6 C    */ "r:e G5+C5:e r:e G5+E5:e r:e G5+C5:e r:e G5+E5:e",
    /*  7 Am   */ "r:e A5+C5:e r:e A5+E5:e r:e A5+C5:e r:e G5+E5:e",
    /*  8 F G  */ "r:e A5+C5:e r:e A5+F5:e r:e G5+D5:e r:s B4+G4:s G5+D5:e",
    /*  9 C    */ "v50 r:e G5+E5:e r:e C6+G5:e r:e G5+E5:e r:e C6+G5:e",
    /* 10 F    */ "r:e A5+F5:e r:e C6+A5:e r:e A5+F5:e r:e C6+A5:e",
    /* 11 G    */ "r:e B5+G5:e r:e D6+B5:e r:e B5+G5:e r:e D6+B5:e",
    /* 12 Em Am*/ "r:e B5+G5:e r:e B5+E5:e r:e C6+A5:e r:e C6+E5:e",
    /* 13 Dm G */ "r:e A5+F5:e r:e A5+D5:e r:e B5+G5:e r:s D5+B4:s B5+G5:e",
    /* 14 F    */ "r:e A5+F5:e r:e C6+A5:e r:e A5+F5:e r:e C6+A5:e",
    /* 15 G    */ "r:e B5+G5:e r:e D6+B5:e r:e B5+G5:e r:e D6+B5:e",
    /* 16 E7   */ "r:e G#5+D5:e r:e B5+G#5:e r:e G#5+D5:e r:e B5+E5:e",
    /* 17 Am   */ "v46 r:e A5+C5:e r:e A5+E5:e r:e A5+C5:e r:e A5+E5:e",
    /* 18 F Fm */ "r:e A5+C5:e r:e A5+F5:e r:e Ab5+C5:e r:e Ab5+F5:e",
    /* 19 C/G G7*/ "r:e G5+C5:e r:e G5+E5:e r:e F5+B4:e r:e G5+D5:e",
    /* 20 C    */ "v52 C6=450:s E6=420:s G6=390:s C7=360:s r:h.",
};

// Track 3: the bass (notes 28..43).
const std::vector<const char*> BASS = {
    /*  1 C    */ "v100 C2:q r:q r:e G1:e A1:e B1:e",
    /*  2 C    */ "C2:e C2:e G1:e C2:e C2:e G1:e C2:e B1:e",
    /*  3 Am   */ "A1:e A1:e E2:e A1:e A1:e E2:e A1:s B1:s G1:e",
    /*  4 F    */ "F1:e F1:e C2:e F1:e F2:e F1:e C2:s A1:s F1:e",
    /*  5 G    */ "G1:e G1:e D2:e G1:e G2:e G1:s A1:s B1:e D2:e",
    /*  6 C    */ "C2:e C2:e G1:e C2:e C2:e G1:s A1:s C2:e B1:e",
    /*  7 Am   */ "A1:e A1:e E2:e A1:e A1:e E2:s D2:s G1:e E1:e",
    /*  8 F G  */ "F1:e F1:e C2:e F1:e G1:e G1:e D2:e G1:s B1:s",
    /*  9 C    */ "C2:q.> C2:e G1:e C2:e D2:e E2:e",
    /* 10 F    */ "F1:e F1:s F1:s C2:e F1:e F2:e F1:s F1:s C2:e F1:e",
    /* 11 G    */ "G1:e G1:s G1:s D2:e G1:e G2:e G1:s G1:s D2:e G1:e",
    /* 12 Em Am*/ "E1:e E1:s E1:s B1:e E1:e A1:e A1:s A1:s E2:e A1:e",
    /* 13 Dm G */ "D2:e D2:s D2:s A1:e D2:e G1:e G1:s G1:s B1:e G1:e",
    /* 14 F    */ "F1:e F1:s F1:s C2:e F1:e F2:e F1:s F1:s C2:e F1:e",
    /* 15 G    */ "G1:e G1:s G1:s D2:e G1:e G2:e G1:e G2:s F2:s D2:s B1:s",
    /* 16 E7   */ "E1:e E1:s E1:s B1:e E2:e G#1:e B1:e D2:e E2:e",
    /* 17 Am   */ "A1:e A1:s A1:s E2:e A1:e A1:e E2:e A1:e G1:e",
    /* 18 F Fm */ "F1:e F1:e C2:e F2:e F1:e F1:e Ab1:e C2:e",
    /* 19 C/G G7*/ "G1:e G1:e G1:e G1:e G1:s A1:s B1:s C2:s D2:s E2:s F2:s G2:s",
    /* 20 C    */ "C2:w>",
};

// Track 4: the drums. Source notes: 36 bass drum, 48 snare, 44 hi-hat.
constexpr uint8_t KICK = 36;
constexpr uint8_t SNARE = 48;
constexpr uint8_t HAT = 44;

DrumBar Drums(const char* kick, const char* snare, const char* hat) {
  return DrumBar{{{KICK, kick}, {SNARE, snare}, {HAT, hat}}};
}

std::vector<DrumBar> DrumPart() {
  // Rows: bass drum, snare, hi-hat, each sixteen sixteenths of the bar.
  const DrumBar intro = Drums("X.......x.......",  //
                              "X...........x.xx",  //
                              "X...............");
  const DrumBar grooveA = Drums("x.....x.x.......",  //
                                "....x..g....x..g",  //
                                "x.o.x.o.x.o.x.o.");
  const DrumBar fillA = Drums("x.....x.x.x.....",  //
                              "....x.......xxxX",  //
                              "x.o.x.o.x.o.....");
  const DrumBar grooveB = Drums("X.....x.x.....x.",  //
                                "....X..g....X..g",  //
                                "xoxoxoxoxoxoxoxo");
  const DrumBar fillB = Drums("x.....x.x.......",  //
                              "....x...x.xxXXXX",  //
                              "xoxoxoxo........");
  const DrumBar build = Drums("x...x...x...x...",  //
                              "....x...xxxxXXXX",  //
                              "x.x.x.x.x.x.x.x.");
  const DrumBar last = Drums("X...............",  //
                             "X...............",  //
                             "X...............");
  return {intro,   grooveA, grooveA, grooveA, grooveA, grooveA, grooveA, fillA,  // 1-8
          grooveB, grooveB, grooveB, grooveB, grooveB, grooveB, grooveB, fillB,  // 9-16
          grooveB, grooveB, build,   last};                                      // 17-20
}

SourceTrack BuildTitleTrack(int track, std::string* problem = nullptr) {
  MusicWriting writing;
  VoiceStyle style;
  std::vector<SourceEvent> tail = {{0, MPU_ALL_END, 0, 0}};
  switch (track) {
    case 1:
      style.gatePercent = 92;
      style.vibratoStep = 3;
      style.vibratoDepth = 500;
      WriteVoice(writing, LEAD, style);
      // The pedal lifts just after the last chord, the bend is centred, the track ends.
      tail = {{2, 0xB0, 64, 0}, {239, 0xE0, 0, 64}, {0, MPU_ALL_END, 0, 0}};
      break;
    case 2:
      style.gatePercent = 60;
      WriteVoice(writing, SECOND, style);
      break;
    case 3:
      style.gatePercent = 80;
      WriteVoice(writing, BASS, style);
      break;
    default:
      WriteDrums(writing, DrumPart(), 24);
      break;
  }
  if (problem != nullptr) *problem = writing.error;
  return ToSourceTrack(writing, tail);
}

}  // namespace

const SourceTrack& TitleTrack(int track) {
  static const SourceTrack TRACKS[4] = {BuildTitleTrack(1), BuildTitleTrack(2), BuildTitleTrack(3),
                                        BuildTitleTrack(4)};
  return TRACKS[(track < 1 || track > 4) ? 0 : track - 1];
}

// The written form's first problem, for the tests; empty when every bar reads.
std::string TitleMusicProblem() {
  for (int track = 1; track <= 4; ++track) {
    std::string problem;
    BuildTitleTrack(track, &problem);
    if (!problem.empty()) return "track " + std::to_string(track) + ": " + problem;
  }
  return {};
}

}  // namespace hv
