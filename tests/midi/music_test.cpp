// The built-in music: its written form reads, and the tables have the form the streams need.
#include <gtest/gtest.h>

#include "midi/music_notation.h"
#include "midi/playback.h"

namespace hv {
namespace {

TEST(TitleMusic, WrittenFormReads) {
  EXPECT_EQ(TitleMusicProblem(), "");
  EXPECT_EQ(AuditionMusicProblem(), "");
  for (int t = 1; t <= 4; ++t) printf("title %d: %zu\n", t, TitleTrack(t).size());
  for (int t = 1; t <= 3; ++t) printf("audition %d: %zu\n", t, AuditionTrack(t).size());
}

}  // namespace
}  // namespace hv
namespace hv {
TEST(TitleMusic, DumpForCheck) {
  FILE* f = fopen("/tmp/title_dump.txt", "w");
  for (int t = 1; t <= 4; ++t) {
    long time = 0;
    for (const SourceEvent& e : TitleTrack(t)) {
      time += e.timing == 0xF8 ? 240 : e.timing;
      fprintf(f, "%d %ld %02X %d %d\n", t, time, e.status, e.data1, e.data2);
    }
  }
  fclose(f);
}
}
