// Who the history's rows of a real session belong to: the student file as typed on the command
// line, with the student's name in UTF-8 (the program's names are code page 437); without a
// student file the rows are kept with an empty student file.
#include <gtest/gtest.h>

#include "history_e2e.h"

namespace hv {
namespace {

using test::Script;
using namespace test::history;

// One Triads problem answered, then File > Quit, the progress discarded.
Script OneAnswer() {
  Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, kTriads).Settle(40);
  s.Key("2").Settle(60);
  test::QuitByClick(s, "Y");
  return s;
}

TEST(StudentIdentityE2e, TheRowsNameTheStudentFileAndTheNameInUtf8) {
  const std::string dir = MakeRunDir("identity_utf8");
  StudentImage image;
  image.setup = test::SetUpInstruments();
  image.name = "Zo\x89 M\x81ller";  // "Zoë Müller" in code page 437
  test::WriteBytes(dir + "/zoe.dat", EncodeStudentFile(image));
  const test::RunResult r =
      test::RunHarmovista({"--midi-log=midi.log", "./zoe.dat"}, OneAnswer().Text(), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Row> rows = ReadRows(dir + "/Harmvst.sqlite");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["student"], "Zo\xC3\xAB M\xC3\xBCller");
  EXPECT_EQ(rows[0]["student_file"], "zoe.dat");
}

TEST(StudentIdentityE2e, WithoutAStudentFileTheRowsAreKeptForNobody) {
  const std::string dir = MakeRunDir("identity_none");
  const test::RunResult r = test::RunHarmovista({"--midi-log=midi.log"}, OneAnswer().Text(), dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Row> rows = ReadRows(dir + "/Harmvst.sqlite");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["student"], "No Name");
  EXPECT_EQ(rows[0]["student_file"], "");
}

}  // namespace
}  // namespace hv
