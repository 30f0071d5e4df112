// The words after a judgement and the kept practice choices.
#include <gtest/gtest.h>

#include <filesystem>

#include "activities/frame/feedback.h"
#include "headless_machine.h"
#include "platform/host/preferences.h"
#include "progress/practice_menu.h"

namespace hv {
namespace {

// A right answer gets the same word whatever the item says. After a wrong one the item is cut
// before its comma, " up from" or " on", and its first letter is raised: "minor second up from A4"
// gives "Minor second."
TEST(FeedbackWords, NameTheRightAnswerWhereTheActivityNamesAnswers) {
  struct Case {
    int activity;
    bool correct;
    const char* item;
    const char* words;
  };
  // The last row is the edge case: activity 7 does name its answers, but an empty item leaves
  // nothing to name, so the plain words are expected.
  const Case cases[] = {
      {7, true, "minor triad, root position, E4", "Right!"},
      {7, false, "minor triad, first inversion, E4", "Not quite: Minor triad."},
      {4, false, "minor second up from A4", "Not quite: Minor second."},
      {6, false, "perfect fifth up from C4", "Not quite: Perfect fifth."},
      {10, false, "Dorian mode on A-flat3", "Not quite: Dorian mode."},
      {5, false, "harmonic minor scale on D4", "Not quite: Harmonic minor scale."},
      {9, false, "dominant seventh on G3", "Not quite: Dominant seventh."},
      // Activities whose answers are notes, shapes or rhythms have no name to give.
      {1, false, "up from C4 to G4", "Not quite."},
      {3, false, "rhythm 2 5 4 2 1", "Not quite."},
      {14, false, "melody in E-flat", "Not quite."},
      {7, false, "", "Not quite."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgementWords(c.activity, c.correct, c.item), c.words) << c.item;
  }
}

TEST(FeedbackWords, EveryActivityHasAnInstructionThatFitsItsBand) {
  for (int activity = 1; activity <= 14; ++activity) {
    const std::string line = ActivityInstruction(activity);
    EXPECT_FALSE(line.empty()) << activity;
    // size() counts bytes, so a letter outside ASCII would use up more than one of the 38.
    EXPECT_LE(line.size(), 38u) << line;
  }
}

// Anna is saved twice with another student in between, so loading "3" at the end would mean the
// older entry still wins. Names are matched by exact case: "anna" finds nothing.
TEST(PracticeChoices, KeptPerStudentAndReplacedInPlace) {
  const std::string dir = test::MakeTempDir("practice_choices");
  const std::string path = dir + "/harmovista/practice.conf";
  EXPECT_EQ(pc::LoadPracticeChoice(path, "Anna"), "");  // no file yet
  ASSERT_TRUE(pc::SavePracticeChoice(path, "Anna", "3"));
  ASSERT_TRUE(pc::SavePracticeChoice(path, "Zoë Brandt", "auto"));
  ASSERT_TRUE(pc::SavePracticeChoice(path, "Anna", "fixed"));
  EXPECT_EQ(pc::LoadPracticeChoice(path, "Anna"), "fixed");
  EXPECT_EQ(pc::LoadPracticeChoice(path, "Zoë Brandt"), "auto");
  EXPECT_EQ(pc::LoadPracticeChoice(path, "anna"), "");
  // A name that would break the file's lines is not kept, and the file stays as it was.
  const std::string before = test::ReadFileText(path);
  EXPECT_FALSE(pc::SavePracticeChoice(path, "Tab\tName", "2"));
  EXPECT_FALSE(pc::SavePracticeChoice(path, "Line\nName", "2"));
  EXPECT_EQ(test::ReadFileText(path), before);
}

TEST(PracticeChoices, AFailedSaveLeavesTheOldFile) {
  const std::string dir = test::MakeTempDir("practice_choices_fail");
  const std::string path = dir + "/practice.conf";
  ASSERT_TRUE(pc::SavePracticeChoice(path, "Anna", "2"));
  const std::string before = test::ReadFileText(path);
  // The new file cannot be made beside the old one: a folder stands in its place.
  std::filesystem::create_directory(path + ".new");
  // The save must fail at the ".new" path, before the old file is touched. If the save wrote its
  // new file under another name, the folder would no longer block it and this check would fail.
  EXPECT_FALSE(pc::SavePracticeChoice(path, "Anna", "4"));
  EXPECT_EQ(test::ReadFileText(path), before);
  EXPECT_EQ(pc::LoadPracticeChoice(path, "Anna"), "2");
}

// Each form must convert both ways. Unknown text gives -2, apart from -1, so it can't be taken for
// "auto".
TEST(PracticeChoices, TheKeptFormsAreTheOptions) {
  const std::pair<const char*, int> forms[] = {{"fixed", 0}, {"1", 1}, {"2", 2},
                                               {"3", 3},     {"4", 4}, {"auto", -1}};
  for (const auto& [text, option] : forms) {
    EXPECT_EQ(PracticeOptionOfChoice(text), option) << text;
    EXPECT_EQ(ChoiceOfPracticeOption(option), text);
  }
  // "0" is refused although option 0 exists, because its kept form is "fixed". "12" must not pass
  // as level 1 by its first digit. The empty string is also what loading returns for a student
  // with no kept choice.
  for (const char* nonsense : {"", "5", "0", "Auto", "12"}) {
    EXPECT_EQ(PracticeOptionOfChoice(nonsense), -2) << nonsense;
  }
}

}  // namespace
}  // namespace hv
