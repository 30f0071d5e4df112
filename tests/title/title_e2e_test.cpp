// The title screen of the real program: the picture in its stages on each display, the captions
// timed by the logo music, the picture kept until the music ends, and the main screen after it.
#include <gtest/gtest.h>

#include <cmath>

#include "title_support.h"

namespace hv {
namespace {

using test::PngImage;
using test::Screen;

struct DisplayCase {
  const char* option;
  const char* name;
  Screen screen;
  bool dotted;                // the background is dotted (all but CGA)
  bool palette;               // drawn in the scheme's colours (else white on black)
  const char* mainReference;  // the main screen's picture of the main-screen scripts
};

// The logo music at start-up: 100 beats per minute in 4/4, so a measure lasts 2400 ms and
// measure n begins (n - 1) x 2400 ms after the first note.
constexpr int64_t kMeasureMs = 2400;
int64_t MeasureStart(int64_t musicStart, int measure) {
  return musicStart + (measure - 1) * kMeasureMs;
}

// Program times of the pictures (the music starts about 50 ms after the program).
constexpr int64_t kStagesMs = 1000;
constexpr int64_t kBefore9Ms = 19000;
constexpr int64_t kAfter9Ms = 19500;
constexpr int64_t kBefore11Ms = 23800;
constexpr int64_t kAfter11Ms = 24300;
constexpr int64_t kLastBarMs = 48500;
constexpr int64_t kMainMs = 51500;

struct DevPoint {
  int x;
  int y;
};

int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// The device point of an outline glyph's design point, as the glyph drawing maps it.
DevPoint DesignPoint(const Screen& s, double x, double y, double sx, double sy, double px,
                     double py) {
  const int x0 = Round(x * s.ScaleX()), y0 = Round(y * s.ScaleY());
  return {Round(x0 + s.ScaleX() * sx * px), Round(y0 - s.ScaleY() * sy * py)};
}

// The centre of a title note head at virtual (x, y).
DevPoint NoteCentre(const Screen& s, double x, double y) {
  const int px = Round(x * s.ScaleX()), py = Round(y * s.ScaleY());
  return {Round(px + 15 * s.ScaleX()), Round(py - 4 * s.ScaleY() * 3.1)};
}

// All pixels of the 5 x 5 square around p have colour `rgb`.
bool SolidAround(const PngImage& image, DevPoint p, uint32_t rgb) {
  return test::CountRgb(image, p.x - 2, p.y - 2, p.x + 2, p.y + 2, rgb) == 25;
}

void PrintTo(const DisplayCase& display, std::ostream* os) {
  *os << display.name;
}

class TitleE2e : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(TitleE2e, StagesCaptionsByMeasureAndTheEndOfTheMusic) {
  const DisplayCase& display = GetParam();
  const Screen& s = display.screen;
  const std::string dir = test::PreparedDir(std::string("title_") + display.name);
  test::TimedScript script;
  script.At(kStagesMs, "screenshot stages")
      .At(kBefore9Ms, "screenshot before9")
      .At(kAfter9Ms, "screenshot after9")
      .At(kBefore11Ms, "screenshot before11")
      .At(kAfter11Ms, "screenshot after11")
      .At(kLastBarMs, "screenshot lastbar")
      .At(kMainMs, "screenshot main")
      .Quit();
  const test::RunResult run = test::RunHarmovista(
      {std::string("--display=") + display.option, "--midi-log=" + dir + "/midi.log"},
      script.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The pictures were taken where the script meant them to be in the music.
  const std::vector<test::MidiLine> log = test::ReadMidiLog(dir + "/midi.log");
  int64_t musicStart = -1;
  for (const test::MidiLine& m : log) {
    if (test::IsNoteOn(m)) {
      musicStart = m.ms;
      break;
    }
  }
  ASSERT_GE(musicStart, 0) << "the logo music did not play";
  ASSERT_LT(kBefore9Ms, MeasureStart(musicStart, 9) - 100);
  ASSERT_GT(kAfter9Ms, MeasureStart(musicStart, 9) + 100);
  ASSERT_LT(kBefore11Ms, MeasureStart(musicStart, 11) - 100);
  ASSERT_GT(kAfter11Ms, MeasureStart(musicStart, 11) + 100);
  const int stop = test::FindMidi(log, {0xFC});
  ASSERT_GE(stop, 0) << "the music never stopped";
  const int64_t musicEnd = log[static_cast<size_t>(stop)].ms;
  ASSERT_GT(musicEnd, kLastBarMs + 100);
  ASSERT_GT(kMainMs, musicEnd + 700);  // 100 ms of controller resets and the 500 ms wait

  PngImage stages, before9, after9, before11, after11, lastbar, main;
  for (auto [name, image] : {std::pair{"stages", &stages},
                             {"before9", &before9},
                             {"after9", &after9},
                             {"before11", &before11},
                             {"after11", &after11},
                             {"lastbar", &lastbar},
                             {"main", &main}}) {
    ASSERT_TRUE(test::LoadPng(dir + "/" + name + ".png", *image)) << name;
  }
  ASSERT_EQ(stages.width, s.width);
  ASSERT_EQ(stages.height, s.height);

  // Every stage is drawn at once; nothing more until measure 9.
  EXPECT_EQ(test::DifferingPixels(stages, before9), 0);
  // At measure 9 the maker's name and notice appear, and nothing else changes.
  const int captionTop = s.DevY(252), noticeBottom = s.DevY(322);
  int inside = 0, outside = 0;
  test::CountDifferences(before9, after9, s.DevX(150), captionTop, s.width - 1, noticeBottom,
                         inside, outside);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // Nothing more until measure 11; then the credit line below them.
  EXPECT_EQ(test::DifferingPixels(after9, before11), 0);
  test::CountDifferences(before11, after11, s.DevX(170), s.DevY(318), s.width - 1, s.height - 1,
                         inside, outside);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // The whole picture stays until the music has ended.
  EXPECT_EQ(test::DifferingPixels(after11, lastbar), 0);

  // The picture itself.
  const uint32_t white = pc::StandardColor(15);
  const uint32_t staff = display.palette ? test::SlotRgb(2) : white;
  const uint32_t notes = display.palette ? test::SlotRgb(8) : white;
  const uint32_t title = display.palette ? test::SlotRgb(7) : white;
  for (auto [x, y] : {std::pair{200.0, 141.0}, {300.0, 126.0}, {400.0, 110.0}, {500.0, 94.0}}) {
    EXPECT_TRUE(SolidAround(after11, NoteCentre(s, x, y), notes)) << "note at " << x;
  }
  // The clefs are filled, also where the background dots share their colour.
  EXPECT_TRUE(SolidAround(after11, DesignPoint(s, 20, 313, 2.1, 2.1, 31, 25), staff))
      << "bass clef body";
  EXPECT_TRUE(SolidAround(after11, DesignPoint(s, 20, 313, 2.1, 2.1, 13, 27), staff))
      << "bass clef head";
  EXPECT_TRUE(SolidAround(after11, DesignPoint(s, 20, 154, 1.86, 1.62, 16, 6), staff))
      << "treble clef ball";
  // A staff line at y 99 across the screen.
  EXPECT_GT(test::CountRgb(after11, s.DevX(20), s.DevY(99), s.DevX(120), s.DevY(99), staff), 90);
  // "Harmovista" in the title colour.
  EXPECT_GT(test::CountRgb(after11, s.DevX(125), s.DevY(150), s.DevX(634), s.DevY(200), title),
            500);
  // Between the staves on the left the background is dotted, or plain black on CGA.
  const int dots = test::CountNotBlack(after11, s.DevX(20), s.DevY(160), s.DevX(100), s.DevY(212));
  if (display.dotted) {
    EXPECT_GT(dots, 100);
  } else {
    EXPECT_EQ(dots, 0);
  }
  if (display.palette) {
    EXPECT_GT(test::CountRgb(after11, s.DevX(150), captionTop, s.width - 1, noticeBottom,
                             test::SlotRgb(3)),
              100);
    EXPECT_GT(test::CountRgb(after11, s.DevX(170), s.DevY(318), s.width - 1, s.height - 1,
                             test::SlotRgb(4)),
              100);
  }
  test::ExpectTitleReference(dir + "/after11.png", std::string("title_") + display.name);

  // After the music the title is gone and the main screen stands as it does without it.
  if (display.mainReference != nullptr) {
    test::ExpectMainScreenReference(dir + "/main.png", display.mainReference);
  } else {
    test::ExpectTitleReference(dir + "/main.png", std::string("main_after_title_") + display.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, TitleE2e,
    ::testing::Values(DisplayCase{"vga", "Vga", test::kVgaScreen, true, true, "main_empty_Vga"},
                      DisplayCase{"ega", "Ega", test::kEgaScreen, true, true, "main_empty_Ega"},
                      DisplayCase{"cga", "Cga", test::kCgaScreen, false, false, "main_empty_Cga"},
                      DisplayCase{"herc", "Hercules", test::kHercScreen, true, false,
                                  "main_empty_Hercules"},
                      DisplayCase{"mcga", "Mcga", test::kCgaScreen, true, false, nullptr}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace hv
