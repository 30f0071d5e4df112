// The free-form pad worked with the keyboard alone: the function keys choose note values and
// accidentals, the arrow keys move the crossbars over both staves and Enter places; Oops, oKay
// and Replay are keys too. What was written is heard in its pitches.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e_support.h"

namespace hv {
namespace {

using test::Script;

// The note numbers struck (note-ons with a velocity) in each interface playback: the interface
// sends MIDI start (FA) before the notes of a playback.
std::vector<std::vector<int>> StruckPerPlayback(const std::string& log) {
  std::vector<std::vector<int>> playbacks;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long long ms = 0;
    words >> ms;
    std::vector<int> bytes;
    for (std::string hex; words >> hex;) bytes.push_back(std::stoi(hex, nullptr, 16));
    if (bytes.size() == 1 && bytes[0] == 0xFA) playbacks.emplace_back();
    if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0 && !playbacks.empty()) {
      playbacks.back().push_back(bytes[1]);
    }
  }
  return playbacks;
}

int DifferingInStaffArea(const test::PngImage& a, const test::PngImage& b, const test::Screen& s) {
  int n = 0;
  for (int y = s.DevY(60); y < s.DevY(250); ++y) {
    for (int x = 0; x < s.width; ++x) n += a.At(x, y) != b.At(x, y);
  }
  return n;
}

TEST(KeyboardPadE2e, WritingClearingAndRestoringWithKeysAlone) {
  const std::string dir = test::PreparedDir("keyboard_pad");
  Script s(test::kVgaScreen);
  s.Start().Shot("empty");
  // The first arrow key brings the crossbars up at their last place (at first 320, 145.5).
  // A sharp on the bottom line of the treble staff (row 19, E), at x 320.
  s.Key("F7").Key("UP").Key("UP").Key("UP").Key("ENTER");
  // A quarter note 10 units to its right: E sharp.
  s.Key("F3").Key("RIGHT").Key("RIGHT").Key("ENTER");
  // A whole note on the top line of the bass staff (row 23, A): Down skips the staves' gap.
  s.Key("F1").Key("DOWN");
  for (int i = 0; i < 4; ++i) s.Key("DOWN");
  for (int i = 0; i < 3; ++i) s.Key("RIGHT");
  s.Key("ENTER");
  // A sixteenth on middle C, its ledger line below the treble staff: Up skips the gap again.
  s.Key("F5").Key("UP").Key("UP").Key("UP");
  for (int i = 0; i < 3; ++i) s.Key("RIGHT");
  s.Key("ENTER").Shot("placed");
  s.Key("R").Settle(40);
  s.Key("O").Shot("oops");     // the sixteenth goes
  s.Key("O").Shot("oops2");    // and the whole note
  s.Key("K").Shot("cleared");  // oKay clears the staff
  s.Key("O").Shot("restored");
  s.Key("R").Settle(40);
  s.Quit();
  const test::RunResult run =
      test::RunHarmovista({"--midi-log=" + dir + "/midi.log"}, s.Text(), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const test::Screen& screen = test::kVgaScreen;
  test::PngImage empty, placed, oops, oops2, cleared, restored;
  ASSERT_TRUE(test::LoadPng(dir + "/empty.png", empty));
  ASSERT_TRUE(test::LoadPng(dir + "/placed.png", placed));
  ASSERT_TRUE(test::LoadPng(dir + "/oops.png", oops));
  ASSERT_TRUE(test::LoadPng(dir + "/oops2.png", oops2));
  ASSERT_TRUE(test::LoadPng(dir + "/cleared.png", cleared));
  ASSERT_TRUE(test::LoadPng(dir + "/restored.png", restored));
  EXPECT_GT(DifferingInStaffArea(empty, placed, screen), 60);
  // Each Oops took the last entry away; oKay cleared the staff, and the Oops after it brought
  // back exactly the two entries oKay had cleared.
  EXPECT_GT(DifferingInStaffArea(placed, oops, screen), 10);
  EXPECT_GT(DifferingInStaffArea(oops, oops2, screen), 10);
  EXPECT_EQ(DifferingInStaffArea(empty, cleared, screen), 0);
  EXPECT_EQ(DifferingInStaffArea(oops2, restored, screen), 0);

  // The replays: E sharp, A and middle C from left to right; after oKay and Oops the two
  // entries that were left, E sharp alone (the accidental and its note).
  const auto playbacks = StruckPerPlayback(test::ReadFileText(dir + "/midi.log"));
  ASSERT_GE(playbacks.size(), 2u);
  EXPECT_EQ(playbacks[playbacks.size() - 2], (std::vector<int>{65, 57, 60}));
  EXPECT_EQ(playbacks.back(), (std::vector<int>{65}));
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
