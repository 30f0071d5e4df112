// The progress report of a history with two students, written by the real program and looked at
// in headless Chromium: the page's charts and tables are there, every text from the history is
// escaped, nothing comes from the network, and the screenshot shows the charts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "history_e2e.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

struct FixtureAnswer {
  const char* student;
  const char* day;  // 2026-12-DD
  int activity;
  const char* item;
  bool correct;
  int answerMs;
};

// Ana: Triads on two days (better on the second), Melodic Intervals; Ben: Triads only.
const FixtureAnswer kFixture[] = {
    {"Ana Lima", "21", 7, "minor triad, root position, E4", false, 2100},
    {"Ana Lima", "21", 7, "major triad, root position, C4", true, 1800},
    {"Ana Lima", "21", 7, "minor triad, root position, E4", false, 2600},
    {"Ana Lima", "21", 7, "diminished triad, root position, B3", false, 3000},
    {"Ana Lima", "22", 7, "minor triad, root position, E4", true, 1500},
    {"Ana Lima", "22", 7, "major triad, root position, C4", true, 1200},
    {"Ana Lima", "22", 7, "diminished triad, root position, B3", true, 1900},
    {"Ana Lima", "22", 4, "minor seventh up from F4", false, 4000},
    {"Ana Lima", "22", 4, "major sixth up from <b>F4</b>", true, 3500},
    {"Ben <Ortiz> & Co", "22", 7, "minor triad, root position, E4", true, 1000},
    {"Ben <Ortiz> & Co", "22", 7, "major triad, root position, C4", false, 5000},
};

void WriteFixture(const std::string& path) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  int k = 0;
  for (const FixtureAnswer& a : kFixture) {
    pc::AnswerRecord r;
    r.at = std::string("2026-12-") + a.day + "T09:15:" + std::to_string(10 + k++) + ".123Z";
    r.student = a.student;
    // A student is their student file.
    r.studentFile = std::string(a.student).substr(0, 3) + ".Dat";
    r.activity = a.activity;
    r.practice = true;
    r.level = 1;
    r.problem = 1 + k % 10;
    r.item = a.item;
    r.question = "[[64,67,71]]";
    r.expected = "{\"box\":2}";
    r.given = a.correct ? "{\"box\":2}" : "{\"box\":1}";
    r.correct = a.correct;
    r.answerMs = a.answerMs;
    ASSERT_TRUE(store->Append(r, error)) << error;
  }
}

// Headless Chromium on `page` with a profile of its own; `what` is --dump-dom or
// --screenshot=FILE.
test::RunResult RunChromium(const std::string& dir, const std::string& what,
                            const std::string& page) {
  const std::string profile = test::MakeTempDir("hv_chromium_profile");
  std::vector<std::string> args = {"--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile,
                                   "--window-size=1100,1600",
                                   what,
                                   "file://" + page};
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  test::ChildProcess chromium("/usr/bin/chromium", args, dir);
  return chromium.Wait(120000);
}

TEST(ReportE2e, TwoStudentsChartsAndTablesRenderInABrowser) {
  const std::string dir = test::MakeTempDir("hv_report");
  WriteFixture(dir + "/class.sqlite");
  const test::RunResult made =
      test::RunBinary({HV_BINARY, "--report=report.html", "--history=class.sqlite"}, dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/report.html");

  // Self-contained: no scripts, nothing fetched.
  for (const char* part : {"<script", "src=", "<link", "@import", "url("}) {
    EXPECT_EQ(html.find(part), std::string::npos) << part;
  }
  // Every text from the history is escaped.
  EXPECT_EQ(html.find("<Ortiz>"), std::string::npos);
  EXPECT_EQ(html.find("<b>F4</b>"), std::string::npos);
  EXPECT_NE(html.find("Ben &lt;Ortiz&gt; &amp; Co"), std::string::npos);

  const test::RunResult dom = RunChromium(dir, "--dump-dom", dir + "/report.html");
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  const std::string& page = dom.out;
  for (const char* text :
       {"Harmovista progress report", "Class", "Ana Lima", "Ben &lt;Ortiz&gt; &amp; Co",
        "Accuracy per activity", "Accuracy over time (by day)", "Weak skills", "Answer time",
        "Triads", "Melodic Intervals",
        "57% (4/7)",                 // Ana's Triads bar
        "50% (1/2)",                 // Ana's Melodic Intervals, and Ben's Triads in the class table
        "2026-12-21", "2026-12-22",  // the days of Ana's Triads chart
        "minor seventh up from F4",  // in her skills of Melodic Intervals
        "major sixth up from &lt;b&gt;F4&lt;/b&gt;", "3.8 s"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(page.find("<b>F4"), std::string::npos);
  // Her weak skills: answered at least twice and right less than 80% of the time, the most
  // missed first (minor triad 1 of 3, diminished 1 of 2); nothing answered only once.
  const size_t weak = page.find("class=\"weak\"");
  ASSERT_NE(weak, std::string::npos);
  const std::string weakTable = page.substr(weak, page.find("</table>", weak) - weak);
  const size_t minor = weakTable.find("minor triad, root position, E4");
  const size_t diminished = weakTable.find("diminished triad, root position, B3");
  ASSERT_NE(minor, std::string::npos) << weakTable;
  ASSERT_NE(diminished, std::string::npos) << weakTable;
  EXPECT_LT(minor, diminished);
  EXPECT_EQ(weakTable.find("minor seventh"), std::string::npos) << weakTable;
  EXPECT_EQ(weakTable.find("major triad"), std::string::npos) << weakTable;
  // Two sections, one per student; each has its bars and a line chart per activity.
  auto count = [&page](const std::string& part) {
    size_t n = 0;
    for (size_t at = page.find(part); at != std::string::npos; at = page.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("class=\"student\""), 2u);
  EXPECT_EQ(count("class=\"accuracy\""), 2u);
  EXPECT_EQ(count("class=\"over-time\""), 3u);
  EXPECT_EQ(count("class=\"answer-times\""), 2u);

  const std::string shot = dir + "/report.png";
  const test::RunResult shotRun = RunChromium(dir, "--screenshot=" + shot, dir + "/report.html");
  ASSERT_EQ(shotRun.exitCode, 0) << shotRun.err;
  test::PngImage image;
  std::string error;
  ASSERT_TRUE(test::ReadPng(shot, image, error)) << error;
  int bars = 0, marks = 0, times = 0, ink = 0;
  for (uint32_t p : image.pixels) {
    if (p == 0x3366CC) ++bars;   // the accuracy bars
    if (p == 0xCC3333) ++marks;  // the points and lines of accuracy over time
    if (p == 0x339966) ++times;  // the answer-time bars
    if (p != 0xFFFFFF) ++ink;
  }
  EXPECT_GT(bars, 2000);
  EXPECT_GT(marks, 100);
  EXPECT_GT(times, 2000);
  EXPECT_GT(ink, static_cast<int>(image.pixels.size() / 50));
  if (std::getenv("HV_KEEP_TEST_FILES") == nullptr) test::RemoveWhenPassed(dir);
}

TEST(ReportE2e, NoHistorySaysSoAndExitsZero) {
  const std::string dir = test::MakeTempDir("hv_report_empty");
  for (const char* history : {"--history=missing.sqlite", "--history=none"}) {
    const test::RunResult made = test::RunBinary({HV_BINARY, "--report=r.html", history}, dir);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(test::ReadFileText(dir + "/r.html").find("No answers have been recorded yet"),
              std::string::npos)
        << history;
  }
  EXPECT_FALSE(test::FileExists(dir + "/missing.sqlite"));
  test::RemoveWhenPassed(dir);
}

TEST(ReportE2e, TheHistoryIsOnlyRead) {
  const std::string dir = test::MakeTempDir("hv_report_read");
  // A read-only history is reported from; a foreign file gives a page that says it was not read.
  WriteFixture(dir + "/class.sqlite");
  ASSERT_EQ(chmod((dir + "/class.sqlite").c_str(), 0444), 0);
  test::WriteFileText(dir + "/notes.sqlite", "my own notes\n");
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {{"class.sqlite", "Ana Lima"}, {"notes.sqlite", "No answers have been recorded yet"}};
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.file;
    const std::string before = test::ReadFileText(path);
    const test::RunResult made =
        test::RunBinary({HV_BINARY, "--report=r.html", std::string("--history=") + c.file}, dir);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(test::ReadFileText(dir + "/r.html").find(c.shown), std::string::npos) << c.file;
    EXPECT_EQ(test::ReadFileText(path), before) << c.file;
  }
  EXPECT_FALSE(test::FileExists(dir + "/notes.sqlite-wal"));
  chmod((dir + "/class.sqlite").c_str(), 0644);
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
