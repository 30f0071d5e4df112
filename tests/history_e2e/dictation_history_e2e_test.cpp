// The dictations in the answer history: the note values (and pitches) written, in x order, and
// the right ones, as the judgement saw them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/sqlite_file.h"
#include "tests/dictation_e2e/dictation_e2e.h"

namespace hv {
namespace {

using test::Click;
using test::Script;

struct DictationRow {
  std::string question, expected, given, correct, item;
};

DictationRow OnlyRow(const std::string& dir) {
  auto db = test::OpenSqlite(dir + "/Harmvst.sqlite");
  const auto rows =
      test::QueryRows(db.get(), "SELECT question, expected, given, correct, item FROM answers");
  EXPECT_EQ(rows.size(), 1u);
  if (rows.size() != 1) return {};
  return {rows[0][0], rows[0][1], rows[0][2], rows[0][3], rows[0][4]};
}

DictationRow RunDictation(const std::string& name, int activity, const std::vector<Click>& notes) {
  const std::string dir = test::PreparedStudentDir(name, {});
  Script script(test::kVgaScreen);
  script.Start();
  test::LaunchActivity(script, activity);
  test::WriteNotes(script, notes);
  // The judgement, the answer shown and played again, then a key ends the wait.
  script.Key("K").Line("wait 9000").Key("SPACE").Settle(20);
  test::SaveAndQuit(script);
  const test::RunResult run = test::RunScript(script, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const DictationRow row = OnlyRow(dir);
  test::RemoveWhenPassed(dir);
  return row;
}

// F major: C4 quarter, D4 C4 eighths, E4 G4 F4 quarters.
constexpr const char* kMelody =
    "{\"notes\":[[60,\"q\"],[62,\"e\"],[60,\"e\"],[64,\"q\"],[67,\"q\"],[65,\"q\"]]}";

TEST(DictationHistoryE2e, MelodicDictationWrittenOnEitherStaffIsTheRightMelody) {
  for (const int offset : {0, 12}) {
    SCOPED_TRACE(offset == 0 ? "upper staff" : "lower staff");
    const DictationRow row = RunDictation(offset == 0 ? "md_upper" : "md_lower", 14,
                                          {{250, 21 + offset, "F3"},
                                           {280, 20 + offset, "F4"},
                                           {310, 21 + offset, "F4"},
                                           {340, 19 + offset, "F3"},
                                           {370, 17 + offset, "F3"},
                                           {400, 18 + offset, "F3"}});
    EXPECT_EQ(row.correct, "1");
    EXPECT_EQ(row.expected, kMelody);
    EXPECT_EQ(row.given, kMelody);
    // The tonic in two octaves, then the melody the interface plays.
    EXPECT_EQ(row.question, "[[53,41],[60],[62],[60],[64],[67],[65]]");
  }
}

TEST(DictationHistoryE2e, AWrongMelodyShowsTheWrittenPitchesInTheKey) {
  // B on the middle line of the treble staff reads B flat in F major; a natural before it, B.
  const DictationRow row =
      RunDictation("md_wrong", 14, {{250, 15, "F3"}, {285, 15, "F8"}, {300, 15, "F3"}});
  EXPECT_EQ(row.correct, "0");
  EXPECT_EQ(row.given, "{\"notes\":[[70,\"q\"],[71,\"q\"]]}");
}

TEST(DictationHistoryE2e, RhythmicDictationKeepsTheNoteValuesInXOrder) {
  // Written right to left: x order decides.
  const DictationRow row =
      RunDictation("rd", 13, {{300, 26, "F3"}, {250, 26, "F5"}, {200, 26, "F4"}});
  EXPECT_EQ(row.correct, "0");
  EXPECT_EQ(row.given, "{\"notes\":[[null,\"e\"],[null,\"s\"],[null,\"q\"]]}");
  EXPECT_EQ(row.expected,
            "{\"notes\":[[null,\"e\"],[null,\"e\"],[null,\"e\"],[null,\"s\"],[null,\"s\"],"
            "[null,\"s\"],[null,\"s\"],[null,\"s\"],[null,\"s\"],[null,\"e\"],[null,\"e\"],"
            "[null,\"q\"]]}");
  EXPECT_EQ(row.item, "rhythm 2 5 4 2 1");
  EXPECT_NE(row.question.find("],["), std::string::npos) << row.question;
}

}  // namespace
}  // namespace hv
