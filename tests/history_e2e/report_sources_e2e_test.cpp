// The report of the real program from several histories and of histories it may not write: the
// same answer in several files counted once, read-only files and folders read, nothing left
// beside them, targets that are not reports refused, a failed write that keeps the old report,
// days placed by date (in the browser's rendering) and in the local time zone, names in UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "history_e2e.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

using test::history::kTriads;

// Builds the same record for the same arguments, so a copy written to a second file is the same
// answer again. The time must be in the form At returns, because at[18] is read as the last digit
// of the seconds: "2026-12-21T10:00:04.000Z" gives problem 5. The student file comes from the
// first three bytes of the name ("Ben" gives Ben.Dat), so students in one test need different
// beginnings, or a studentFile set afterwards. The skill is left unset.
pc::AnswerRecord Answer(const std::string& student, const std::string& at, bool correct,
                        int activity = kTriads) {
  pc::AnswerRecord r;
  r.at = at;
  r.student = student;
  r.studentFile = student.substr(0, 3) + ".Dat";
  r.activity = activity;
  r.practice = true;
  r.level = 2;
  r.problem = 1 + static_cast<int>(at[18] - '0');
  r.item = "minor triad, root position, E4";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = correct ? "{\"box\":2}" : "{\"box\":1}";
  r.correct = correct;
  r.answerMs = 1500;
  return r;
}

// Adds to the history when the file is already there, which two tests use to put a later answer
// beside earlier ones. The store is closed on return, so the program under test finds no other
// connection open. A failed ASSERT here ends only this helper, and the calling test goes on.
void WriteHistory(const std::string& path, const std::vector<pc::AnswerRecord>& answers) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  for (const pc::AnswerRecord& r : answers) ASSERT_TRUE(store->Append(r, error)) << error;
}

// Times are in UTC, and 10:00 keeps the date the same in local time from UTC-10 to UTC+13, so
// tests that set no time zone still get the day they name. The second tells apart answers of one
// day: At(21, 1) is "2026-12-21T10:00:01.000Z".
std::string At(int day, int second) {
  char text[40];
  std::snprintf(text, sizeof text, "2026-12-%02dT10:00:%02d.000Z", day, second);
  return text;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Lists the write-ahead log and shared-memory files SQLite puts beside a database in WAL mode.
// Only the folder itself is looked at, not its subfolders, so a nested folder needs its own call.
std::vector<std::string> Companions(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && (name.ends_with("-wal") || name.ends_with("-shm"))) out.push_back(name);
  }
  return out;
}

TEST(ReportSourcesE2e, ThreeFilesMakeOneReportWithoutDoubling) {
  const std::string dir = test::MakeTempDir("hv_report_three");
  std::filesystem::create_directory(dir + "/collected");
  // Ana answered 6 times on two machines; machine b's file holds a copy of two of machine a's
  // answers, and c's (a folder's) a copy of one of them beside Ben's two.
  const std::vector<pc::AnswerRecord> a = {
      Answer("Ana", At(21, 1), true), Answer("Ana", At(21, 2), false),
      Answer("Ana", At(21, 3), true), Answer("Ana", At(21, 4), true)};
  // The files hold 4 + 4 + 3 = 11 rows, three of them copies, so 8 answers are left: 6 of Ana's
  // and 2 of Ben's.
  std::vector<pc::AnswerRecord> b = {a[2], a[3], Answer("Ana", At(22, 5), false),
                                     Answer("Ana", At(22, 6), true)};
  std::vector<pc::AnswerRecord> c = {Answer("Ben", At(22, 1), true), Answer("Ben", At(22, 2), true),
                                     a[0]};
  WriteHistory(dir + "/a.sqlite", a);
  WriteHistory(dir + "/collected/b.sqlite", b);
  WriteHistory(dir + "/collected/c.sqlite", c);
  test::WriteFileText(dir + "/collected/notes.txt", "not a history\n");
  // b.sqlite is reached twice, through its folder and by its own name, so a file read twice must
  // not count twice either. notes.txt in the folder and the missing file must not change the exit
  // code.
  const test::RunResult made = test::RunBinary(
      {HV_BINARY, "--report=report.html", "--history=a.sqlite", "--history=collected",
       "--history=collected/b.sqlite", "--history=missing.sqlite"},
      dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/report.html");
  EXPECT_TRUE(Has(html, "8 answers, 2026-12-21 to 2026-12-22")) << html.substr(0, 1500);
  EXPECT_TRUE(Has(html, "<p>6 answers, 2026-12-21 to 2026-12-22.</p>")) << html;
  // With a single day the page says "on" and the date instead of a range; both of Ben's answers
  // are of the 22nd.
  EXPECT_TRUE(Has(html, "<p>2 answers, on 2026-12-22.</p>")) << html;
  EXPECT_TRUE(Has(html, "67% (4/6)")) << html;  // Ana: 4 of her 6 right
  EXPECT_TRUE(Has(html, "class='class'")) << html;
  // A history named that is not there is said above the report of the others.
  EXPECT_TRUE(Has(html, "<p class='warning'>there is no history file missing.sqlite.</p>"));
  EXPECT_TRUE(Has(made.err, "missing.sqlite")) << made.err;
  EXPECT_TRUE(Companions(dir).empty());
  EXPECT_TRUE(Companions(dir + "/collected").empty());
  test::RemoveWhenPassed(dir);
}

// Runs the binary as an unprivileged user when the tests run as root (root writes anything).
test::RunResult RunUnprivileged(const std::vector<std::string>& args, const std::string& dir) {
  // Permission bits do not hold root back, so without the change of user the read-only cases would
  // prove nothing.
  if (geteuid() != 0) return test::RunBinary(args, dir);
  // setpriv drops the user, the group and the supplementary groups, then runs what follows its
  // options. So args has to begin with the path of the program.
  std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  all.insert(all.end(), args.begin(), args.end());
  test::ChildProcess child("/usr/bin/setpriv", all, dir);
  return child.Wait();
}

TEST(ReportSourcesE2e, ReadOnlyFilesAndFoldersAreReadAndNothingIsLeftBeside) {
  const std::string dir = test::MakeTempDir("hv_report_readonly");
  // The unprivileged user has to be able to pass through the temporary folder to reach the history
  // and the output folder.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string out = dir + "/out";
  std::filesystem::create_directory(out);
  // The report goes to a folder anyone may write, so a failure in this test can only come from how
  // the history is read.
  ASSERT_EQ(chmod(out.c_str(), 0777), 0);
  // The three cases are a read-only file in an ordinary folder, both read-only, and a writable
  // file in a read-only folder. In the last, SQLite may write the database but can create no
  // companion file beside it. The folders keep their execute bit, without which the file could not
  // be opened at all.
  const struct {
    const char* folder;
    mode_t fileMode, folderMode;
  } cases[] = {{"file", 0444, 0755}, {"folder", 0444, 0555}, {"folder-only", 0644, 0555}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = dir + "/" + c.folder;
    std::filesystem::create_directory(folder);
    // The history is written before the modes are tightened, since creating it needs a writable
    // folder.
    WriteHistory(folder + "/h.sqlite", {Answer("Ana", At(21, 1), true)});
    const std::string before = test::ReadFileText(folder + "/h.sqlite");
    ASSERT_EQ(chmod((folder + "/h.sqlite").c_str(), c.fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const test::RunResult made = RunUnprivileged(
        {HV_BINARY, "--report=" + out + "/r.html", "--history=" + folder + "/h.sqlite"}, dir);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Reading a read-only history is an ordinary case, so not even a warning is expected.
    EXPECT_EQ(made.err, "");
    const std::string html = test::ReadFileText(out + "/r.html");
    EXPECT_TRUE(Has(html, "<p>1 answer, on 2026-12-21.</p>")) << html;
    EXPECT_FALSE(Has(html, "No answers"));
    EXPECT_TRUE(Companions(folder).empty());
    EXPECT_EQ(test::ReadFileText(folder + "/h.sqlite"), before);
    // Removing a file needs write permission on its folder, so the folder is opened up again
    // before the cleanup at the end.
    chmod(folder.c_str(), 0755);
    chmod((folder + "/h.sqlite").c_str(), 0644);
  }
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, ALogThatCannotBeReadInAReadOnlyFolderIsSaid) {
  const std::string dir = test::MakeTempDir("hv_report_log_unread");
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string folder = dir + "/copied";
  std::filesystem::create_directory(folder);
  {
    // Copied while a program had it open: the file and its log, not the log's index.
    std::string error;
    // The writer has to stay open until both copies are made. When the last connection closes,
    // SQLite moves the log into the database and deletes it, and there would be no -wal file to
    // copy.
    auto writer = pc::SqliteHistory::Open(dir + "/live.sqlite", true, error);
    ASSERT_TRUE(writer) << error;
    ASSERT_TRUE(writer->Append(Answer("Ana", At(21, 1), true), error)) << error;
    std::filesystem::copy_file(dir + "/live.sqlite", folder + "/h.sqlite");
    std::filesystem::copy_file(dir + "/live.sqlite-wal", folder + "/h.sqlite-wal");
  }
  const std::string out = dir + "/out";
  std::filesystem::create_directory(out);
  ASSERT_EQ(chmod(out.c_str(), 0777), 0);
  // Without the -shm index SQLite would have to create one to read the log, and this mode prevents
  // that. It is set only after the copies are in place.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const test::RunResult made = RunUnprivileged(
      {HV_BINARY, "--report=" + out + "/r.html", "--history=" + folder + "/h.sqlite"}, dir);
  // Restored before the first assertion on the result, so that a failure does not leave behind a
  // folder whose files cannot be deleted.
  chmod(folder.c_str(), 0755);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(out + "/r.html");
  EXPECT_TRUE(Has(html, "h.sqlite-wal, which cannot be read in a read-only folder")) << html;
  EXPECT_TRUE(Has(made.err, "h.sqlite-wal")) << made.err;
  EXPECT_FALSE(test::FileExists(folder + "/h.sqlite-shm"));
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, ATargetThatIsNotAReportIsRefusedAndKept) {
  const std::string dir = test::history::MakeRunDir("report_targets");
  WriteHistory(dir + "/Harmvst.sqlite", {Answer("Ana", At(21, 1), true)});
  test::WriteFileText(dir + "/notes.html", "<html><body>my notes</body></html>\n");
  std::filesystem::create_directory(dir + "/folder.html");
  for (const char* target :
       {"Harmvst.sqlite", "Tess.Dat", "Harmvst.Dat", "notes.html", "folder.html"}) {
    SCOPED_TRACE(target);
    const std::string path = dir + "/" + target;
    // A folder has no bytes to compare, so it gets an empty text, and the comparison below is
    // skipped for it.
    const std::string before = std::filesystem::is_directory(path) ? "" : test::ReadFileText(path);
    const test::RunResult made =
        test::RunBinary({HV_BINARY, std::string("--report=") + target}, dir);
    // A refused target ends with 2, while a write that fails partway ends with 1, as the next test
    // expects.
    EXPECT_EQ(made.exitCode, 2);
    EXPECT_EQ(std::count(made.err.begin(), made.err.end(), '\n'), 1) << made.err;
    EXPECT_TRUE(Has(made.err, target)) << made.err;
    if (!before.empty()) {
      EXPECT_EQ(test::ReadFileText(path), before);
    }
  }
  // A report of ours is written over, by a new file renamed over it.
  ASSERT_EQ(test::RunBinary({HV_BINARY, "--report=r.html"}, dir).exitCode, 0);
  struct stat first {};
  ASSERT_EQ(stat((dir + "/r.html").c_str(), &first), 0);
  const test::RunResult again = test::RunBinary({HV_BINARY, "--report=r.html"}, dir);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  struct stat second {};
  ASSERT_EQ(stat((dir + "/r.html").c_str(), &second), 0);
  // Writing into the existing file would keep its inode. The old report is still there while the
  // new one is written, so the new file cannot be given the same number.
  EXPECT_NE(first.st_ino, second.st_ino);
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, AFailedWriteKeepsTheOldReportAndLeavesNoPart) {
  const std::string dir = test::MakeTempDir("hv_report_failed_write");
  WriteHistory(dir + "/Harmvst.sqlite", {Answer("Ana", At(21, 1), true)});
  ASSERT_EQ(test::RunBinary({HV_BINARY, "--report=r.html"}, dir).exitCode, 0);
  const std::string before = test::ReadFileText(dir + "/r.html");
  // More answers make a longer page; files may not grow past 1 KiB (the signal ignored, so the
  // write fails instead).
  WriteHistory(dir + "/Harmvst.sqlite", {Answer("Ben", At(22, 1), false)});
  // An ignored signal stays ignored across exec, so the program sees a failing write instead of
  // being killed by SIGXFSZ. The exec also replaces the shell, which makes the exit code the
  // program's own. The test relies on the page being longer than the limit.
  test::ChildProcess child(
      "/bin/bash",
      {"-c", std::string("trap '' XFSZ; ulimit -f 1; exec ") + HV_BINARY + " --report=r.html"},
      dir);
  const test::RunResult made = child.Wait();
  EXPECT_EQ(made.exitCode, 1) << made.err;
  EXPECT_TRUE(Has(made.err, "cannot write the report")) << made.err;
  EXPECT_EQ(test::ReadFileText(dir + "/r.html"), before);
  // The prefix ends with a dot, so the finished r.html does not match, but a partial file named
  // after it does.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("r.html."))
        << entry.path().filename();
  }
  test::RemoveWhenPassed(dir);
}

// Headless Chromium on `page` (its DOM after the page's scripts ran).
test::RunResult DumpDom(const std::string& dir, const std::string& page) {
  // Each run gets a new profile, so no state passes from one run to another and no running browser
  // holds its lock.
  const std::string profile = test::MakeTempDir("hv_chromium_profile");
  std::vector<std::string> args = {"--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile,
                                   "--window-size=1366,2000",
                                   "--dump-dom",
                                   "file://" + page};
  // Chromium will not start as root with its sandbox on.
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  test::ChildProcess chromium("/usr/bin/chromium", args, dir);
  return chromium.Wait(120000);
}

TEST(ReportSourcesE2e, DaysArePlacedByDateOnOneRangeForAStudent) {
  const std::string dir = test::MakeTempDir("hv_report_dates");
  // Triads on Sep 1, 2, 3 and Dec 1 (one answer each); Melodic Intervals on Oct 1 only.
  std::vector<pc::AnswerRecord> answers;
  // All answers have the same time of day, so the distances between points are whole days.
  for (const char* day : {"2026-09-01", "2026-09-02", "2026-09-03", "2026-12-01"}) {
    answers.push_back(Answer("Ana", std::string(day) + "T12:00:01.000Z", true));
  }
  answers.push_back(Answer("Ana", "2026-10-01T12:00:01.000Z", false, 4));
  WriteHistory(dir + "/h.sqlite", answers);
  const test::RunResult made =
      test::RunBinary({HV_BINARY, "--report=report.html", "--history=h.sqlite"}, {dir});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // The rendered centres of the practice points, chart by chart, written into the page.
  std::string probe = test::ReadFileText(dir + "/report.html");
  // The script goes into a copy of the page, just before the end of the body, when the charts
  // above it are already parsed. For each chart it adds one line, "chart " and the horizontal
  // centres of its points in pixels.
  probe.insert(probe.rfind("</body>"),
               "<pre id='probe'></pre><script>"
               "for (const svg of document.querySelectorAll('svg.over-time')) {"
               "  const line = [];"
               "  for (const c of svg.querySelectorAll('circle.practice')) {"
               "    const r = c.getBoundingClientRect(); line.push((r.left + r.right) / 2); }"
               "  document.getElementById('probe').append('chart ' + line.join(' ') + '\\n'); }"
               "</script>");
  test::WriteFileText(dir + "/probe.html", probe);
  const test::RunResult dom = DumpDom(dir, dir + "/probe.html");
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  std::vector<std::vector<double>> charts;
  // The browser writes attributes back with double quotes, although the page text above has single
  // ones.
  const size_t probeAt = dom.out.find("<pre id=\"probe\">");
  ASSERT_NE(probeAt, std::string::npos) << dom.out.substr(0, 3000);
  // Only the text of the probe element is read, because the dumped page also holds the script,
  // whose source contains "chart " too.
  std::istringstream lines(dom.out.substr(probeAt, dom.out.find("</pre>", probeAt) - probeAt));
  for (std::string line; std::getline(lines, line);) {
    // The first line still has the opening tag in front of "chart ", so the word is searched for,
    // not expected at the start. The numbers begin 6 characters after it.
    const size_t at = line.find("chart ");
    if (at == std::string::npos) continue;
    std::istringstream values(line.substr(at + 6));
    charts.emplace_back();
    for (double x = 0; values >> x;) charts.back().push_back(x);
  }
  ASSERT_EQ(charts.size(), 2u) << dom.out.substr(0, 3000);
  // Melodic Intervals (activity 4) comes first, then Triads.
  const std::vector<double>& triads = charts[1];
  ASSERT_EQ(triads.size(), 4u);
  // On a span of 455 pixels a day is 5 pixels wide, so Sep 2 belongs 5 pixels from the left.
  // Points spaced evenly by their order would put it at about 152, far outside the tolerance.
  const double span = triads[3] - triads[0];  // Sep 1 to Dec 1: 91 days
  ASSERT_GT(span, 200);
  EXPECT_NEAR(triads[1] - triads[0], span * 1 / 91, 0.6);
  EXPECT_NEAR(triads[2] - triads[0], span * 2 / 91, 0.6);
  // Oct 1 on the same range: 30 days after Sep 1 (each activity's charts begin at the left).
  ASSERT_EQ(charts[0].size(), 1u);
  EXPECT_NEAR(charts[0][0] - triads[0], span * 30 / 91, 0.6);
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, AStudentsLongSpanIsDrawnByWeek) {
  const std::string dir = test::MakeTempDir("hv_report_weeks");
  // Monday and Wednesday of one week in January, then a day in June: 147 days.
  WriteHistory(dir + "/h.sqlite", {Answer("Ana", "2026-01-05T12:00:01.000Z", true),
                                   Answer("Ana", "2026-01-07T12:00:02.000Z", false),
                                   Answer("Ana", "2026-06-01T12:00:03.000Z", true)});
  const test::RunResult made =
      test::RunBinary({HV_BINARY, "--report=r.html", "--history=h.sqlite"}, dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/r.html");
  EXPECT_TRUE(Has(html, "Accuracy over time (by week)")) << html;
  // Weeks are named by their Monday. The answers of Jan 5 (right) and Jan 7 (wrong) fall into one
  // week, hence 1 of 2, and Jan 7 must not appear as a week of its own.
  EXPECT_TRUE(Has(html, "<title>week of 2026-01-05: 1 of 2 answers right (50%)")) << html;
  EXPECT_TRUE(Has(html, "<title>week of 2026-06-01: 1 of 1 answer right (100%)")) << html;
  EXPECT_FALSE(Has(html, "week of 2026-01-07")) << html;
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, AClassOfEveryActivityFitsA1366PixelScreen) {
  const std::string dir = test::MakeTempDir("hv_report_wide");
  std::vector<pc::AnswerRecord> answers;
  for (const char* student : {"Ana Beatriz Lima Cavalcanti", "Benedict Ortiz-Fairweather", "Cy"}) {
    // Three students with 14 activities each make 42 answers, so the class table has all its
    // columns filled. The names are of very different lengths and begin differently, which keeps
    // the students apart.
    for (int activity = 1; activity <= 14; ++activity) {
      answers.push_back(Answer(student, At(1 + activity, 1), activity % 2 == 0, activity));
    }
  }
  WriteHistory(dir + "/h.sqlite", answers);
  const test::RunResult made =
      test::RunBinary({HV_BINARY, "--report=report.html", "--history=h.sqlite"}, {dir});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::string probe = test::ReadFileText(dir + "/report.html");
  // A scrollWidth above innerWidth means the page would have to be scrolled sideways.
  probe.insert(probe.rfind("</body>"),
               "<pre id='probe'></pre><script>"
               "document.getElementById('probe').append('width ' +"
               " document.documentElement.scrollWidth + ' ' + window.innerWidth);"
               "</script>");
  test::WriteFileText(dir + "/probe.html", probe);
  const test::RunResult dom = DumpDom(dir, dir + "/probe.html");
  ASSERT_EQ(dom.exitCode, 0) << dom.err;
  // The probe element stands before the script, so its text is found ahead of the same word in the
  // script's source.
  const size_t at = dom.out.find("width ");
  ASSERT_NE(at, std::string::npos);
  std::istringstream values(dom.out.substr(at + 6));
  int page = 0, window = 0;
  values >> page >> window;
  // Checks that the browser really used the window size asked for; otherwise the comparison below
  // would say nothing about this width. If the numbers could not be read, window stays 0 and this
  // fails.
  EXPECT_EQ(window, 1366);
  EXPECT_LE(page, window);
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, DaysAreTheMachinesLocalDays) {
  const std::string dir = test::MakeTempDir("hv_report_local_days");
  // 23:30 and 00:30 UTC: one evening in New York, two days in UTC, one morning in Tokyo.
  WriteHistory(dir + "/h.sqlite", {Answer("Ana", "2026-12-21T23:30:01.000Z", true),
                                   Answer("Ana", "2026-12-22T00:30:02.000Z", true)});
  // In New York (UTC-5) the answers fall at 18:30 and 19:30 on the 21st, in Tokyo (UTC+9) at 08:30
  // and 09:30 on the 22nd.
  const struct {
    const char* tz;
    const char* shown;
  } cases[] = {{"America/New_York", "<p>2 answers, on 2026-12-21.</p>"},
               {"UTC", "<p>2 answers, 2026-12-21 to 2026-12-22.</p>"},
               {"Asia/Tokyo", "<p>2 answers, on 2026-12-22.</p>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    // The zone is set for the child alone, so the test process keeps its own.
    test::ChildProcess child(HV_BINARY, {"--report=r.html", "--history=h.sqlite"}, dir,
                             {std::string("TZ=") + c.tz});
    const test::RunResult made = child.Wait();
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(Has(test::ReadFileText(dir + "/r.html"), c.shown));
  }
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, SkillsGatherTheirItemsInOldAndNewFiles) {
  const std::string dir = test::MakeTempDir("hv_report_skills");
  // A version-1 file (one Melodic Intervals answer, "minor seventh up from F4", right), read as
  // it is, and a new one with two answers of that skill from other notes, one of them right.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/old.sqlite").c_str(), &raw), SQLITE_OK);
  {
    // The handle closes the database at the end of this block, before its bytes are read for
    // comparison and before the program opens it.
    test::SqliteHandle db(raw);
    ASSERT_EQ(
        sqlite3_exec(raw, test::ReadFileText(std::string(HV_TEST_DATA) + "/history_v1.sql").c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  std::vector<pc::AnswerRecord> answers;
  for (const bool right : {true, false}) {
    pc::AnswerRecord r = Answer("Tess Example", At(22, right ? 1 : 2), right, 4);
    // Answer would make this Tes.Dat from the name. The file is what identifies a student, and
    // answers under different files would not be gathered in one row.
    r.studentFile = "Tess.Dat";
    r.item = right ? "minor seventh up from G4" : "minor seventh up from A3";
    r.skill = "minor seventh up";
    answers.push_back(r);
  }
  WriteHistory(dir + "/new.sqlite", answers);
  const std::string before = test::ReadFileText(dir + "/old.sqlite");
  const test::RunResult made = test::RunBinary(
      {HV_BINARY, "--report=r.html", "--history=old.sqlite", "--history=new.sqlite"}, dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/r.html");
  // Two of three are right: the old file's answer and the one from G4, but not the one from A3.
  EXPECT_TRUE(Has(html, "<tr><td>minor seventh up</td><td class='n'>67%</td><td class='n'>3</td>"))
      << html;
  EXPECT_FALSE(Has(html, "<td>minor seventh up from")) << html;
  // Reading must not upgrade the version-1 file in place.
  EXPECT_EQ(test::ReadFileText(dir + "/old.sqlite"), before);
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, AStudentIsTheirStudentFile) {
  const std::string dir = test::MakeTempDir("hv_report_identity");
  // Two files with one name are two students; one file typed in two cases is one student, shown
  // under the name of its latest answer; answers with no student file are told by name.
  auto answer = [](const char* name, const char* file, int second) {
    pc::AnswerRecord r = Answer(name, At(21, second), true);
    r.studentFile = file;
    return r;
  };
  WriteHistory(dir + "/h.sqlite", {answer("Sam", "Sam1.Dat", 1), answer("Sam", "Sam2.Dat", 2),
                                   answer("Sam", "SAM1.DAT", 3), answer("Samuel", "sam1.dat", 4),
                                   answer("No Name", "", 5), answer("No Name", "", 6)});
  const test::RunResult made =
      test::RunBinary({HV_BINARY, "--report=r.html", "--history=h.sqlite"}, dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/r.html");
  auto count = [&html](const std::string& part) {
    size_t n = 0;
    for (size_t at = html.find(part); at != std::string::npos; at = html.find(part, at + 1)) ++n;
    return n;
  };
  // Sam1.Dat in its three spellings, Sam2.Dat, and the answers without a file make three sections.
  EXPECT_EQ(count("<section class='student'>"), 3u) << html;
  // Seconds 1, 3 and 4 belong here. The name is that of second 4, but the file name is spelled as
  // in the first answer, not as in the latest.
  EXPECT_TRUE(Has(html, "<h2>Samuel <span class='file'>Sam1.Dat</span></h2><p>3 answers,")) << html;
  EXPECT_TRUE(Has(html, "<h2>Sam <span class='file'>Sam2.Dat</span></h2><p>1 answer,")) << html;
  EXPECT_TRUE(Has(html, "<h2>No Name <span class='file'>no student file</span></h2><p>2 answers,"))
      << html;
  test::RemoveWhenPassed(dir);
}

TEST(ReportSourcesE2e, NamesAreUtf8FromTheStudentFileToThePage) {
  const std::string dir = test::history::MakeRunDir("report_utf8");
  // "José Müller" in the DOS student file's code page (é 0x82, ü 0x81).
  StudentImage image;
  image.setup = test::SetUpInstruments();
  // A hex escape takes in every hex digit that follows it. Here a space and an "l" end the two
  // escapes; a letter from a to f would have to go into a separate string literal.
  image.name = "Jos\x82 M\x81ller";
  test::WriteBytes(dir + "/Tess.Dat", EncodeStudentFile(image));
  test::Script s(test::kVgaScreen);
  s.Start();
  test::Launch(s, kTriads).Settle(40);
  s.Key("2").Settle(60);
  s.QuitDiscarding();
  const test::RunResult run = test::history::RunSession(dir, s);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<test::history::Row> rows = test::history::ReadRows(dir + "/Harmvst.sqlite");
  ASSERT_EQ(rows.size(), 1u);
  // Recording converts the name: é becomes the bytes C3 A9 and ü becomes C3 BC.
  EXPECT_EQ(rows[0]["student"], "Jos\xC3\xA9 M\xC3\xBCller");
  // An answer recorded before, under the file's own bytes, is the same student's.
  pc::AnswerRecord older = Answer("Jos\x82 M\x81ller", "2026-01-05T10:00:01.000Z", true);
  // Taken from the recorded row, so both answers belong to one student; Answer would have made it
  // Jos.Dat.
  older.studentFile = rows[0]["student_file"];
  WriteHistory(dir + "/Harmvst.sqlite", {older});
  const test::RunResult made = test::RunBinary({HV_BINARY, "--report=r.html"}, dir);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/r.html");
  EXPECT_TRUE(Has(html, "<h2>Jos\xC3\xA9 M\xC3\xBCller")) << html;
  EXPECT_TRUE(Has(html, "<p>2 answers,")) << html;
  // The whole page is searched for this byte. A character whose UTF-8 form contains it, such as
  // the euro sign (E2 82 AC), would make this fail if it were ever added to the page.
  EXPECT_FALSE(Has(html, "\x82")) << html;
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
