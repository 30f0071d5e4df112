// The assignment file as a teacher writes it: every field read with its line, the examples that
// ship, and broken files, each refused in one line that names its file and line.
#include "platform/assignment/assignment_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "activities/practice/assignment.h"
#include "headless_machine.h"

namespace hv {
namespace {

using pc::AssignmentPart;
using pc::AssignmentRecord;

// Reads text that is expected to parse, under the made-up file name a.hva. A failure is only
// recorded by EXPECT_TRUE, and the record is returned as far as it was filled, so callers assert
// the number of parts before they index into them. CheckAssignment is not run here; a test that
// wants it calls it on the result.
AssignmentRecord Parsed(const std::string& text) {
  AssignmentRecord record;
  std::string error;
  EXPECT_TRUE(pc::ParseAssignment(text, "a.hva", record, error)) << error;
  return record;
}

// Gives the error line for a text, whichever of the two stages refuses it: ParseAssignment or,
// after that, CheckAssignment. Both write into the same string. An empty result is what the caller
// takes as "accepted".
std::string Refusal(const std::string& text) {
  AssignmentRecord record;
  std::string error;
  // The && keeps the order: a record is checked only when it parsed, so a parse error is not
  // overwritten by a complaint about a half-filled record.
  if (pc::ParseAssignment(text, "a.hva", record, error) && !CheckAssignment(record, error)) {
    return error;
  }
  return error;
}

// The first part sets the fields a practice part may have, the second is a test with a pass mark
// and "auto" as its level. Together they show that values and line numbers stay with their own
// part.
TEST(AssignmentFile, EveryFieldIsReadWithItsLine) {
  const AssignmentRecord a = Parsed(
      "# comment\n"                         // 1
      "title = \"Week 3\"\n"                // 2
      "\n"                                  // 3
      "[[part]]\n"                          // 4
      "name = \"Warm-up\"\n"                // 5
      "activity = \"Melodic Intervals\"\n"  // 6
      "level = 2\n"                         // 7
      "skills = [\"major third up\",\n"     // 8
      "          \"perfect fifth up\"]\n"   // 9
      "problems = 12\n"                     // 10
      "mode = \"practice\"\n"               // 11
      "\n"                                  // 12
      "[[part]]\n"                          // 13
      "activity = \"Triads\"\n"             // 14
      "level = \"auto\"\n"                  // 15
      "mode = \"test\"\n"                   // 16
      "pass_mark = 80\n"                    // 17
      "problems = 20\n");                   // 18
  EXPECT_EQ(a.file, "a.hva");
  EXPECT_EQ(a.title, "Week 3");
  EXPECT_EQ(a.titleLine, 2);
  ASSERT_EQ(a.parts.size(), 2u);
  const AssignmentPart& p = a.parts[0];
  // A part's own line is that of its [[part]] header, 4, and not that of its first field, 5.
  // Errors about something absent from a part can then still point at a line.
  EXPECT_EQ(p.line, 4);
  EXPECT_EQ(p.name, "Warm-up");
  EXPECT_EQ(p.nameLine, 5);
  EXPECT_EQ(p.activity, "Melodic Intervals");
  EXPECT_EQ(p.activityLine, 6);
  EXPECT_EQ(p.level, 2);
  EXPECT_EQ(p.levelLine, 7);
  EXPECT_EQ(p.skills, (std::vector<std::string>{"major third up", "perfect fifth up"}));
  EXPECT_EQ(p.skillLines, (std::vector<int>{8, 9}));
  EXPECT_EQ(p.problems, 12);
  EXPECT_EQ(p.problemsLine, 10);
  EXPECT_FALSE(p.test);
  EXPECT_EQ(p.modeLine, 11);
  // Zero stands for a pass mark that was not given. It cannot be mistaken for a written one, since
  // the accepted range starts at 1.
  EXPECT_EQ(p.passMark, 0);
  const AssignmentPart& t = a.parts[1];
  EXPECT_EQ(t.line, 13);
  EXPECT_EQ(t.level, pc::ASSIGNMENT_LEVEL_AUTO);
  EXPECT_TRUE(t.test);
  EXPECT_EQ(t.passMark, 80);
  EXPECT_EQ(t.passMarkLine, 17);
  EXPECT_EQ(t.problems, 20);
  EXPECT_TRUE(t.skills.empty());
  std::string error;
  // Parsing alone does not make an assignment acceptable, so the same record must also get through
  // the check.
  EXPECT_TRUE(CheckAssignment(a, error)) << error;
}

// Any letter in quotes and comments; a "[" beginning a line inside a string is no header.
TEST(AssignmentFile, TextsAndCommentsMayHoldAnyLetter) {
  const AssignmentRecord a = Parsed(
      "# \u00dcbung f\u00fcr die erste Woche \ufef7\n"
      "title = \"\u00dcbung: Intervalle \\\" \u00e9\"  # \u00e9\n"
      "[[part]]\n"
      "name = '''Dreikl\u00e4nge\n"
      "[!'''\n"
      "activity = 'Triads'\n"
      "skills = ['C:\\tmp \"x\" \u00e9', \"\\u00e9\"]\n");
  EXPECT_EQ(a.title, "\u00dcbung: Intervalle \" \u00e9");
  ASSERT_EQ(a.parts.size(), 1u);
  EXPECT_EQ(a.parts[0].name, "Dreikl\u00e4nge\n[!");
  EXPECT_EQ(a.parts[0].activityLine, 6);
  // The first skill is in single quotes, where TOML knows no escapes: its backslash stays and \t
  // does not become a tab. The second, in double quotes, is decoded to the accented letter.
  EXPECT_EQ(a.parts[0].skills, (std::vector<std::string>{"C:\\tmp \"x\" \u00e9", "\u00e9"}));
  EXPECT_EQ(a.parts[0].skillLines, (std::vector<int>{7, 7}));
}

TEST(AssignmentFile, LeftOutFieldsTakeTheirDefaults) {
  // Only the title, the header and the activity are written, the least that a part needs. Level,
  // problems, mode and name must come from the defaults.
  const AssignmentRecord a = Parsed("title = \"T\"\n[[part]]\nactivity = \"Scales\"\n");
  ASSERT_EQ(a.parts.size(), 1u);
  EXPECT_EQ(a.parts[0].level, pc::ASSIGNMENT_LEVEL_AUTO);
  EXPECT_EQ(a.parts[0].problems, 10);
  EXPECT_FALSE(a.parts[0].test);
  EXPECT_TRUE(a.parts[0].name.empty());
  // Without a name of its own, a part is shown under the name of its activity.
  EXPECT_EQ(PartName(a.parts[0]), "Scales");
}

// The Activity menu's names, in any case and with spaces around them.
TEST(AssignmentFile, ActivitiesAreNamedAsTheMenuShowsThem) {
  // The result is the activity's place in the Activity menu, counted from 1, with 0 for no match.
  // Case and outer spaces are ignored, but the rest must agree in full: "arpeggio ident." with its
  // period is 8, while the written-out form gives 0.
  EXPECT_EQ(ActivityOfName("Hi-Lo Game"), 1);
  EXPECT_EQ(ActivityOfName("arpeggio ident."), 8);
  EXPECT_EQ(ActivityOfName("  MELODIC DICTATION "), 14);
  EXPECT_EQ(ActivityOfName("Arpeggio Identification"), 0);
  EXPECT_EQ(ActivityOfName("Free Form Play."), 0);
  EXPECT_EQ(ActivityOfName(""), 0);
}

TEST(AssignmentFile, TheShippedExamplesRead) {
  const std::string folder = std::string(HV_SOURCE_DIR) + "/docs/assignments";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".hva") names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted before they are compared. The
  // list is exact: an example added to the folder must be added here too.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"final-test.hva", "first-year-intervals-and-triads.hva",
                                      "rhythm-week.hva"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    AssignmentRecord a;
    std::string error;
    // A file that cannot be read ends the test, since its record would be of no use. A failed
    // check is only recorded, and the loop goes on to the next file.
    ASSERT_TRUE(pc::ReadAssignmentFile(folder + "/" + name, a, error)) << error;
    EXPECT_TRUE(CheckAssignment(a, error)) << error;
    EXPECT_FALSE(a.parts.empty());
  }
  AssignmentRecord first;
  std::string error;
  ASSERT_TRUE(
      pc::ReadAssignmentFile(folder + "/first-year-intervals-and-triads.hva", first, error));
  // Intervals and triads, each practised and then tested.
  ASSERT_EQ(first.parts.size(), 4u);
  // By menu place, 4 is Melodic Intervals and 7, below, is Triads.
  EXPECT_EQ(ActivityOfName(first.parts[0].activity), 4);
  EXPECT_FALSE(first.parts[0].test);
  EXPECT_TRUE(first.parts[1].test);
  EXPECT_EQ(ActivityOfName(first.parts[2].activity), 7);
  EXPECT_TRUE(first.parts[3].test);
  // "final" is a keyword only in certain places of a class declaration, so it may name a variable.
  // An empty list of parts would pass the loop below unnoticed; the loop above has already
  // required at least one part.
  AssignmentRecord final;
  ASSERT_TRUE(pc::ReadAssignmentFile(folder + "/final-test.hva", final, error));
  for (const AssignmentPart& part : final.parts) EXPECT_TRUE(part.test) << part.activity;
}

// One refused file: a label for the trace, the text, and the answer expected.
struct Broken {
  const char* what;
  const char* text;
  // Null where the refusal is in the TOML parser's own words; then only the file name and the line
  // number are compared.
  const char* message;  // the whole line expected
};

const Broken kBroken[] = {
    {"not TOML", "title = \"T\"\n[[part]\nactivity = \"Triads\"\n", nullptr},
    {"no title", "[[part]]\nactivity = \"Triads\"\n",
     "a.hva:1: the assignment has no title (title = \"...\")"},
    {"a title that is no text", "title = 3\n[[part]]\nactivity = \"Triads\"\n",
     "a.hva:1: title must be a text in double quotes"},
    {"an empty title", "\ntitle = \"  \"\n[[part]]\nactivity = \"Triads\"\n",
     "a.hva:2: title is empty"},
    {"no part", "# nothing\ntitle = \"T\"\n", "a.hva:2: the assignment has no [[part]]"},
    {"part as a value", "title = \"T\"\npart = 3\n",
     "a.hva:2: part must be written as [[part]] tables"},
    {"an unknown top field",
     "title = \"T\"\nteacher = \"Ms Eve\"\n[[part]]\nactivity = \"Triads\"\n",
     "a.hva:2: unknown field teacher (a title, then [[part]] tables)"},
    {"a misspelt field", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nproblem = 10\n",
     "a.hva:4: unknown field problem in a part (name, activity, level, skills, problems, mode,"
     " pass_mark)"},
    {"no activity", "title = \"T\"\n\n[[part]]\nlevel = 2\n",
     "a.hva:3: this part names no activity"},
    {"an activity the menu does not have",
     "title = \"T\"\n[[part]]\nactivity = \"Triads\"\n[[part]]\n\nactivity = \"Chords\"\n",
     "a.hva:6: no activity is called \"Chords\" (the Activity menu has Hi-Lo Game, Melodic Shapes,"
     " Rhythms, Melodic Intervals, Scales, Harmonic Intervals, Triads, Arpeggio Ident., Four"
     " Note Chords, Melodic Modes, Missing Notes, Chord Progressions, Rhythmic Dictation,"
     " Melodic Dictation)"},
    {"a skill the activity does not have",
     "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nskills = [\"minor triad, root position\",\n"
     "  \"major triad\"]\n",
     "a.hva:5: \"major triad\" is no skill of Triads"},
    {"a skill of another activity",
     "title = \"T\"\n[[part]]\nactivity = \"Melodic Intervals\"\nskills = [\"major triad, root "
     "position\"]\n",
     "a.hva:4: \"major triad, root position\" is no skill of Melodic Intervals"},
    {"level 0", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nlevel = 0\n",
     "a.hva:4: level must be from 1 to 4, not 0"},
    {"level 5", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nlevel = 5\n",
     "a.hva:4: level must be from 1 to 4, not 5"},
    {"a level word", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nlevel = \"hard\"\n",
     "a.hva:4: level must be 1 to 4 or \"auto\", not \"hard\""},
    {"a level in decimals", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nlevel = 2.5\n",
     "a.hva:4: level must be 1 to 4 or \"auto\""},
    {"no problems", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nproblems = 0\n",
     "a.hva:4: problems must be from 1 to 100, not 0"},
    {"too many problems", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nproblems = 101\n",
     "a.hva:4: problems must be from 1 to 100, not 101"},
    {"problems as text", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nproblems = \"ten\"\n",
     "a.hva:4: problems must be a whole number from 1 to 100"},
    {"a mode of its own", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nmode = \"exam\"\n",
     "a.hva:4: mode must be \"practice\" or \"test\""},
    {"a test without a pass mark",
     "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nmode = \"test\"\nproblems = 5\n",
     "a.hva:4: a test needs a pass_mark in percent"},
    {"a pass mark for practice", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\npass_mark = 80\n",
     "a.hva:4: pass_mark is only for a test (mode = \"test\")"},
    {"a pass mark over 100",
     "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nmode = \"test\"\npass_mark = 120\n",
     "a.hva:5: pass_mark must be from 1 to 100, not 120"},
    {"skills that are no list",
     "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nskills = \"major triad\"\n",
     "a.hva:4: skills must be a list of skill names: [\"...\", \"...\"]"},
    {"an empty list of skills", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nskills = []\n",
     "a.hva:4: skills is an empty list (leave it out for every skill)"},
    {"a skill that is no text",
     "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nskills = [\"major triad, root position\",\n"
     "  7]\n",
     "a.hva:5: a skill must be a text in double quotes"},
    // Inputs toml++ 3.3 asserts on before it reports them.
    {"a list closed as a table", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nskills = [}\n",
     nullptr},
    {"a header of no name", "title = \"T\"\n[[\n\n",
     "a.hva:2: a table header must name its table, as in [[part]]"},
    {"a header of a sign", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\n  [ !part]\n",
     "a.hva:4: a table header must name its table, as in [[part]]"},
    {"a header of a comment", "title = \"T\"\r\n[#\r\n",
     "a.hva:2: a table header must name its table, as in [[part]]"},
    {"a key with an accent", "title = \"T\"\n[[part]]\nactivit\u00e9 = \"Triads\"\n",
     "a.hva:3: a letter outside the English alphabet stands outside quotes"},
    {"a value unquoted", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nlevel = \u00e9\n",
     "a.hva:4: a letter outside the English alphabet stands outside quotes"},
    {"a sign after a value", "title = \"T\" \ufef7\n[[part]]\nactivity = \"Triads\"\n",
     "a.hva:1: a letter outside the English alphabet stands outside quotes"},
    // The parser quotes the character it saw: a line end is written out, on one line.
    {"a word cut short", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nproblems = t\n",
     "a.hva:4: Error while parsing boolean: expected 'true', saw 't\\n'"},
    {"not UTF-8", "title = \"T\xff\"\n[[part]]\nactivity = \"Triads\"\n",
     "a.hva:1: the file is not UTF-8 text"},
    // The parser reads ahead over a broken value into the string after it: it never sees the
    // string's letters themselves.
    {"a broken value before a string", "99=9x;;;'ev\ufecbel = \n",
     "a.hva:1: Error while parsing floating-point: expected decimal digit, saw 'x'"},
    {"a field twice", "title = \"T\"\n[[part]]\nactivity = \"Triads\"\nactivity = \"Scales\"\n",
     nullptr},
};

TEST(AssignmentFile, ABrokenFileIsRefusedInOneLineNamingItsLine) {
  for (const Broken& b : kBroken) {
    SCOPED_TRACE(b.what);
    const std::string error = Refusal(b.text);
    // An accepted file ends the whole test here, so the rows after it are not tried until that one
    // is refused again.
    ASSERT_FALSE(error.empty()) << "accepted";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    if (b.message != nullptr) {
      EXPECT_EQ(error, b.message);
    } else {
      // The parser's own words, at the line it stopped on (the third of both files).
      EXPECT_EQ(error.rfind("a.hva:", 0), 0u) << error;
      EXPECT_TRUE(error.rfind("a.hva:2: ", 0) == 0 || error.rfind("a.hva:4: ", 0) == 0) << error;
    }
  }
}

// These errors carry the path but no line number, because the refusal comes before any line is
// parsed.
TEST(AssignmentFile, AFileThatCannotBeReadIsNamed) {
  const std::string dir = test::MakeTempDir("hv_assignment_read");
  AssignmentRecord a;
  std::string error;
  EXPECT_FALSE(pc::ReadAssignmentFile(dir + "/missing.hva", a, error));
  EXPECT_EQ(error, dir + "/missing.hva: cannot read the assignment: No such file or directory");
  EXPECT_FALSE(pc::ReadAssignmentFile(dir, a, error));  // a folder
  // Only the beginning is compared, which leaves the system's reason for failing to read a folder
  // open.
  EXPECT_EQ(error.rfind(dir + ": cannot read the assignment: ", 0), 0u) << error;
  const std::string big = dir + "/big.hva";
  // The title line adds 12 bytes to the limit, so the file is just over it. The filler is one long
  // TOML comment, which leaves the length as the only reason to refuse the file.
  test::WriteFileText(big, "title = \"T\"\n" + std::string(pc::ASSIGNMENT_FILE_LIMIT, '#'));
  EXPECT_FALSE(pc::ReadAssignmentFile(big, a, error));
  EXPECT_EQ(error, big + ": too long for an assignment file (over 256 KB)");
}

// The result line of a test: the percentage is rounded down, and a pass is the share of right
// answers reaching the mark exactly.
TEST(AssignmentResult, TheMessageSaysTheCountsThePercentageAndTheMark) {
  EXPECT_EQ(TestResultText(17, 20, 80), "Passed: 17 of 20 (85%); pass mark 80%.");
  EXPECT_EQ(TestResultText(12, 20, 80), "Not passed: 12 of 20 (60%); pass mark 80%.");
  EXPECT_EQ(TestResultText(16, 20, 80), "Passed: 16 of 20 (80%); pass mark 80%.");
  // 2 of 3 is 66.67%, shown as 66. Rounding to the nearest would show 67 and seem to reach the
  // mark; the share does not, as 2 * 100 = 200 is less than 3 * 67 = 201. With a mark of 66 the
  // same answers pass, 200 against 198.
  EXPECT_EQ(TestResultText(2, 3, 67), "Not passed: 2 of 3 (66%); pass mark 67%.");
  EXPECT_EQ(TestResultText(2, 3, 66), "Passed: 2 of 3 (66%); pass mark 66%.");
  // The lowest mark allowed still needs a right answer: none of 5 fails even at 1%.
  EXPECT_EQ(TestResultText(0, 5, 1), "Not passed: 0 of 5 (0%); pass mark 1%.");
  EXPECT_EQ(TestResultText(5, 5, 100), "Passed: 5 of 5 (100%); pass mark 100%.");
}

}  // namespace
}  // namespace hv
