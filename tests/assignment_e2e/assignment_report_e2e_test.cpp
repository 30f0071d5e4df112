// The report's assignment tables for two students, written by the real program from a history
// and read in headless Chromium: each part with its attempts, best score, passed or not and
// the day, per student and for the class.
#include <gtest/gtest.h>
#include <unistd.h>

#include "assignment_e2e.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

struct Attempt {
  const char* student;
  const char* title;
  int part;
  int attempt;
  bool test;
  int problems;
  int passMark;
  int rights;    // the first `rights` answers are right
  int answered;  // fewer than `problems`: the attempt was left
  const char* day;
};

constexpr const char* kWeek = "Week <3> & triads";
const Attempt kAttempts[] = {
    {"Ana Lima", kWeek, 1, 1, false, 10, 0, 8, 10, "2026-12-20"},
    {"Ana Lima", kWeek, 2, 1, true, 20, 80, 12, 20, "2026-12-21"},
    {"Ana Lima", kWeek, 2, 2, true, 20, 80, 17, 20, "2026-12-22"},
    {"Ana Lima", kWeek, 2, 3, true, 20, 80, 18, 20, "2026-12-23"},
    {"Ben Ortiz", kWeek, 2, 1, true, 20, 80, 15, 20, "2026-12-21"},
    {"Ben Ortiz", kWeek, 2, 2, true, 20, 80, 3, 4, "2026-12-22"},
};

void WriteHistory(const std::string& path) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  for (const Attempt& a : kAttempts) {
    for (int k = 0; k < a.answered; ++k) {
      pc::AnswerRecord r;
      r.at = std::string(a.day) + "T10:" + (k < 10 ? "0" : "") + std::to_string(k) + ":00.000Z";
      r.student = a.student;
      r.studentFile = std::string(a.student).substr(0, 3) + ".Dat";  // a student is their file
      r.activity = a.part == 1 ? 4 : 7;
      r.practice = !a.test;
      r.test = a.test;
      r.level = 1;
      r.problem = k + 1;
      r.item = "major triad, root position, C4";
      r.question = "[[60,64,67]]";
      r.expected = "{\"box\":1}";
      r.given = k < a.rights ? "{\"box\":1}" : "{\"box\":2}";
      r.correct = k < a.rights;
      r.assignment = a.title;
      r.part = a.part;
      r.attempt = a.attempt;
      r.partProblems = a.problems;
      r.passMark = a.passMark;
      ASSERT_TRUE(store->Append(r, error)) << error;
    }
  }
  // An answer outside any assignment appears in no assignment table.
  pc::AnswerRecord plain;
  plain.at = "2026-12-24T09:00:00.000Z";
  plain.student = "Cleo Fixed";
  plain.activity = 5;
  plain.item = "major scale on G3";
  ASSERT_TRUE(store->Append(plain, error)) << error;
}

test::RunResult DumpDom(const std::string& dir, const std::string& page) {
  const std::string profile = test::MakeTempDir("hv_chromium_profile");
  std::vector<std::string> args = {"--headless",     "--disable-gpu",
                                   "--no-first-run", "--disable-background-networking",
                                   "--disable-sync", "--user-data-dir=" + profile,
                                   "--dump-dom",     "file://" + page};
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  test::ChildProcess chromium("/usr/bin/chromium", args, dir);
  return chromium.Wait(120000);
}

// The rows of the table with class `table` in the page, each as its cells' texts.
std::vector<std::vector<std::string>> TableRows(const std::string& page, const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  size_t at = page.find("class=\"" + table + "\"");
  if (at == std::string::npos) return rows;
  const size_t end = page.find("</table>", at);
  while ((at = page.find("<tr>", at)) != std::string::npos && at < end) {
    const size_t rowEnd = page.find("</tr>", at);
    std::vector<std::string> cells;
    for (size_t cell = page.find("<td", at); cell != std::string::npos && cell < rowEnd;
         cell = page.find("<td", cell + 1)) {
      const size_t open = page.find('>', cell) + 1;
      cells.push_back(page.substr(open, page.find("</td>", open) - open));
    }
    if (!cells.empty()) rows.push_back(cells);
    at = rowEnd;
  }
  return rows;
}

TEST(AssignmentReportE2e, EachPartsAttemptsBestScorePassAndDayPerStudentAndForTheClass) {
  const std::string dir = test::MakeTempDir("hv_assignment_report");
  WriteHistory(dir + "/class.sqlite");
  const test::RunResult made =
      test::RunBinary({HV_BINARY, "--report=report.html", "--history=class.sqlite"}, dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(test::ReadFileText(dir + "/report.html").find("<3>"), std::string::npos);

  const test::RunResult dom = DumpDom(dir, dir + "/report.html");
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  const std::string title = "Week &lt;3&gt; &amp; triads";
  // Ana: the practice part's 8 of 10; the test's three attempts, its best 18 of 20, passed
  // first on the 22nd. Ben: 15 of 20 at best, short of 80%, his second attempt left at 4.
  const std::vector<std::string> anaPractice = {
      title, "1", "Melodic Intervals", "practice", "1", "8 of 10 (80%)", "-", "2026-12-20"};
  const std::vector<std::string> anaTest = {
      title, "2", "Triads", "test, pass mark 80%", "3", "18 of 20 (90%)", "passed", "2026-12-22"};
  const std::vector<std::string> benTest = {
      title,        "2",         "Triads", "test, pass mark 80%", "2", "15 of 20 (75%)",
      "not passed", "2026-12-22"};
  const auto student = TableRows(dom.out, "assignments");
  ASSERT_EQ(student.size(), 2u) << "Ana's table comes first";
  EXPECT_EQ(student[0], anaPractice);
  EXPECT_EQ(student[1], anaTest);
  size_t tables = 0;
  for (size_t at = dom.out.find("class=\"assignments\""); at != std::string::npos;
       at = dom.out.find("class=\"assignments\"", at + 1)) {
    ++tables;
  }
  EXPECT_EQ(tables, 2u) << "Ana's and Ben's; Cleo has none";
  const size_t ben = dom.out.find("<h2>Ben Ortiz");
  ASSERT_NE(ben, std::string::npos);
  EXPECT_EQ(TableRows(dom.out.substr(ben), "assignments"),
            (std::vector<std::vector<std::string>>{benTest}));
  // A test's problems are generated at a level: the accuracy counts them with practice, not as
  // fixed problems.
  const std::string benSection = dom.out.substr(ben, dom.out.find("<section", ben) - ben);
  EXPECT_NE(benSection.find("75% (18/24)"), std::string::npos) << benSection;
  EXPECT_EQ(benSection.find("(fixed problems)"), std::string::npos) << benSection;

  auto withStudent = [](const char* name, std::vector<std::string> cells) {
    cells.insert(cells.begin(), name);
    return cells;
  };
  EXPECT_EQ(TableRows(dom.out, "class-assignments"),
            (std::vector<std::vector<std::string>>{withStudent("Ana Lima", anaPractice),
                                                   withStudent("Ana Lima", anaTest),
                                                   withStudent("Ben Ortiz", benTest)}));
}

}  // namespace
}  // namespace hv
