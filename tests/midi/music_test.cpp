// The built-in music: its written form reads, and the tables have the form, the telling rows,
// the ranges and about the lengths that the title screen and the streams rely on.
#include <gtest/gtest.h>

#include <set>

#include "midi/music_notation.h"
#include "midi/playback.h"

namespace hv {
namespace {

using Rows = std::vector<SourceEvent>;

// Ticks from the start of the table to the start of each event.
std::vector<int> Times(const SourceTrack& track) {
  std::vector<int> times;
  int t = 0;
  for (const SourceEvent& e : track) {
    // A row with timing 0xF8 only lets 240 ticks pass; other timings count from the previous row.
    // Rows timed 0xF8, 60 and 10 therefore give 240, 300 and 310.
    t += e.timing == 0xF8 ? 240 : e.timing;
    times.push_back(t);
  }
  return times;
}

TEST(BuiltInMusic, WrittenFormReads) {
  EXPECT_EQ(TitleMusicProblem(), "");
  EXPECT_EQ(AuditionMusicProblem(), "");
}

TEST(BuiltInMusic, TablesHaveAboutTheirLengths) {
  struct Case {
    const SourceTrack& track;
    int nominal;
    int tolerancePercent;
  };
  const Case cases[] = {
      {TitleTrack(1), 1112, 10},  {TitleTrack(2), 323, 10},   {TitleTrack(3), 378, 10},
      {TitleTrack(4), 767, 10},   {AuditionTrack(1), 35, 10}, {AuditionTrack(2), 13, 10},
      {AuditionTrack(3), 37, 10},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.track.size());
    // Both sides are scaled by 100 to stay in whole numbers. A nominal 13 with 10 percent
    // tolerance accepts 12 to 14 rows, since 1170 <= n * 100 <= 1430.
    EXPECT_GE(n * 100, c.nominal * (100 - c.tolerancePercent)) << c.nominal;
    EXPECT_LE(n * 100, c.nominal * (100 + c.tolerancePercent)) << c.nominal;
  }
}

TEST(BuiltInMusic, EveryEventHasTheSourceForm) {
  std::vector<const SourceTrack*> tracks;
  for (int t = 1; t <= 4; ++t) tracks.push_back(&TitleTrack(t));
  for (int t = 1; t <= 3; ++t) tracks.push_back(&AuditionTrack(t));
  for (const SourceTrack* track : tracks) {
    // Has to be fatal, because back() on an empty track is undefined.
    ASSERT_FALSE(track->empty());
    // The expected row borrows the track's own timing, so any wait before the end mark passes
    // while its status and data bytes are fixed.
    EXPECT_EQ(track->back(), (SourceEvent{track->back().timing, 0xFC, 0, 0}));
    for (size_t k = 0; k + 1 < track->size(); ++k) {
      const SourceEvent& e = (*track)[k];
      if (e.timing == 0xF8) {
        EXPECT_EQ(e, (SourceEvent{0xF8, 0, 0, 0}));
        continue;
      }
      // A wait of 240 ticks or more has to be split into 0xF8 rows first, which leaves at most 239
      // for the event itself.
      EXPECT_LE(e.timing, 239);
      EXPECT_TRUE(e.status == 0x90 || e.status == 0xB0 || e.status == 0xE0) << int(e.status);
      EXPECT_LT(e.data1, 128);
      EXPECT_LT(e.data2, 128);
    }
  }
}

TEST(BuiltInMusic, EveryNoteIsSwitchedOff) {
  for (int t = 1; t <= 4; ++t) {
    // A multiset, because a pitch may be struck again before its first note-off; each strike then
    // needs a note-off of its own.
    std::multiset<int> sounding;
    for (const SourceEvent& e : TitleTrack(t)) {
      if (e.status != 0x90 || e.timing == 0xF8) continue;
      if (e.data2 != 0) {
        sounding.insert(e.data1);
      } else {
        ASSERT_TRUE(sounding.count(e.data1)) << t << " note " << int(e.data1);
        // Erasing through the iterator removes one entry, whereas erasing by value would drop
        // every overlapping note of that pitch. The assertion above guarantees that find succeeds.
        sounding.erase(sounding.find(e.data1));
      }
    }
    EXPECT_TRUE(sounding.empty()) << t;
  }
}

TEST(BuiltInMusic, TitleTellingRows) {
  const SourceTrack& lead = TitleTrack(1);
  // Six rows are compared at the head and three at the tail, so nine keep the iterators in range
  // and the two groups apart.
  ASSERT_GE(lead.size(), 9u);
  // A chord is written as rows with timing 0. Here note 72 stops at tick 67, and 79 and 71 stop
  // together at tick 72.
  EXPECT_EQ(Rows(lead.begin(), lead.begin() + 6), (Rows{{0, 0x90, 72, 85},
                                                        {0, 0x90, 71, 85},
                                                        {0, 0x90, 79, 85},
                                                        {67, 0x90, 72, 0},
                                                        {5, 0x90, 79, 0},
                                                        {0, 0x90, 71, 0}}));
  // The tail lifts the pedal (controller 64 to 0) and then centres the bend, so neither carries
  // over past the end mark.
  EXPECT_EQ(Rows(lead.end() - 3, lead.end()),
            (Rows{{2, 0xB0, 64, 0}, {239, 0xE0, 0, 64}, {0, 0xFC, 0, 0}}));
  const SourceTrack& second = TitleTrack(2);
  EXPECT_EQ(Rows(second.begin(), second.begin() + 2),
            (Rows{{60, 0x90, 79, 44}, {0, 0x90, 72, 44}}));
  const SourceTrack& drums = AuditionTrack(3);
  EXPECT_EQ(Rows(drums.begin(), drums.begin() + 4),
            (Rows{{0, 0x90, 44, 100}, {0, 0x90, 36, 100}, {43, 0x90, 36, 0}, {0, 0x90, 44, 0}}));
}

TEST(BuiltInMusic, TitleRunsAboutTwentyBars) {
  for (int t = 1; t <= 4; ++t) {
    const int end = Times(TitleTrack(t)).back();
    EXPECT_LE(end, 21 * TICKS_PER_MEASURE) << t;
    EXPECT_GE(end, 19 * TICKS_PER_MEASURE) << t;
  }
  // The lead ends last, so that the end of all tracks follows it.
  EXPECT_EQ(Times(TitleTrack(1)).back(), 20 * TICKS_PER_MEASURE + 241);
}

TEST(BuiltInMusic, NotesStayInTheirRanges) {
  struct Case {
    const SourceTrack& track;
    int low, high;
  };
  // Title track 4 and audition track 3 are left out: they are the drum tracks, whose notes are
  // checked as exact sets in the next test.
  const Case cases[] = {{TitleTrack(1), 65, 87},
                        {TitleTrack(2), 54, 106},
                        {TitleTrack(3), 26, 43},
                        {AuditionTrack(1), 60, 74},
                        {AuditionTrack(2), 36, 43}};
  for (const Case& c : cases) {
    for (const SourceEvent& e : c.track) {
      if (e.status != 0x90 || e.timing == 0xF8) continue;
      EXPECT_GE(e.data1, c.low);
      EXPECT_LE(e.data1, c.high);
    }
  }
}

TEST(BuiltInMusic, DrumsUseOnlyTheirSourceNotes) {
  std::set<int> title, audition;
  for (const SourceEvent& e : TitleTrack(4)) {
    if (e.status == 0x90 && e.timing != 0xF8) title.insert(e.data1);
  }
  for (const SourceEvent& e : AuditionTrack(3)) {
    if (e.status == 0x90 && e.timing != 0xF8) audition.insert(e.data1);
  }
  // Equality works both ways: a drum note outside the set fails, and so does a listed one that the
  // track never uses.
  EXPECT_EQ(title, (std::set<int>{36, 44, 48}));
  EXPECT_EQ(audition, (std::set<int>{36, 42, 44, 48}));
}

TEST(BuiltInMusic, LeadHasPedalAndBendsAuditionTwoControlChanges) {
  int pedal = 0, bends = 0;
  for (const SourceEvent& e : TitleTrack(1)) {
    // The controller value is not looked at, so presses and releases both count; two presses with
    // their releases already make four.
    pedal += e.status == 0xB0 && e.data1 == 64;
    bends += e.status == 0xE0;
  }
  EXPECT_GE(pedal, 4);
  EXPECT_GE(bends, 200);
  int controls = 0;
  for (const SourceEvent& e : AuditionTrack(1)) controls += e.status == 0xB0;
  EXPECT_EQ(controls, 2);
}

// --- the written form ----------------------------------------------------------------------

TEST(MusicNotation, BarsMustAddUp) {
  MusicWriting writing;
  // A quarter is 120 ticks, so this bar reaches 360, short of the 480 that a whole note fills.
  WriteVoice(writing, {"C4:q D4:q E4:q"}, VoiceStyle{});
  EXPECT_NE(writing.error.find("bar of 360 ticks"), std::string::npos) << writing.error;
}

TEST(MusicNotation, LengthsPitchesAndChords) {
  MusicWriting writing;
  VoiceStyle style;
  // Half of each written length sounds: the dotted quarter lasts 180 ticks and stops after 90, the
  // eighth lasts 60 and stops after 30. The =10 on the last note replaces this with 10 ticks.
  style.gatePercent = 50;
  WriteVoice(writing, {"v70 C4:q. F#4+Bb3:e C5=10:h"}, style);
  ASSERT_EQ(writing.error, "");
  const SourceTrack track = ToSourceTrack(writing, {});
  // The order of simultaneous rows is part of the check: the chord starts as written, 66 then 58,
  // but its note-offs come lowest pitch first.
  EXPECT_EQ(track, (SourceTrack{{0, 0x90, 60, 70},
                                {90, 0x90, 60, 0},
                                {90, 0x90, 66, 70},
                                {0, 0x90, 58, 70},
                                {30, 0x90, 58, 0},
                                {0, 0x90, 66, 0},
                                {30, 0x90, 72, 70},
                                {10, 0x90, 72, 0}}));
}

TEST(MusicNotation, LongGapsBecomeOverflowEvents) {
  MusicWriting writing;
  WriteVoice(writing, {"r:w", "r:h r:e C4=10:q."}, VoiceStyle{});
  ASSERT_EQ(writing.error, "");
  // The second argument supplies closing rows, which follow the last note-off. The velocity 90 in
  // the expected rows comes from the default style, as the text sets none.
  const SourceTrack track = ToSourceTrack(writing, {{0, 0xFC, 0, 0}});
  // 780 ticks of silence: three overflows and 60.
  EXPECT_EQ(track, (SourceTrack{{0xF8, 0, 0, 0},
                                {0xF8, 0, 0, 0},
                                {0xF8, 0, 0, 0},
                                {60, 0x90, 60, 90},
                                {10, 0x90, 60, 0},
                                {0, 0xFC, 0, 0}}));
}

TEST(MusicNotation, ScoopStartsBelowAndReturnsToCentre) {
  MusicWriting writing;
  VoiceStyle style;
  WriteVoice(writing, {"C5:w^"}, style);
  const SourceTrack track = ToSourceTrack(writing, {});
  ASSERT_GE(track.size(), 3u);
  EXPECT_EQ(track[0].status, 0xE0);  // the bend comes before the note
  // data2 holds the upper seven bits of the bend and 64 is its centre, so a smaller value starts
  // the note flat.
  EXPECT_LT(track[0].data2, 64);
  EXPECT_EQ(track[1], (SourceEvent{0, 0x90, 72, 90}));
  // A scoop may take several bend rows, so the whole track is scanned and the last one kept; that
  // is the position later notes would inherit.
  int lastBend = -1;
  for (size_t k = 0; k < track.size(); ++k) {
    if (track[k].status == 0xE0) lastBend = static_cast<int>(k);
  }
  EXPECT_EQ(track[static_cast<size_t>(lastBend)].data1, 0);
  EXPECT_EQ(track[static_cast<size_t>(lastBend)].data2, 64);
}

}  // namespace
}  // namespace hv
