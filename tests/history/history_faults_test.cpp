// The machine's history when its file misbehaves: a lock held past the wait, a full disk, a
// damaged file, companions that are not files. No answer judged is lost or doubled, each trouble
// is said once with its cause and the file, and a damaged file is never written to.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "damaged_history.h"
#include "failing_disk.h"
#include "headless_machine.h"
#include "platform/history/history_store.h"
#include "platform/host/report.h"
#include "sqlite_file.h"

namespace hv {
namespace {

using pc::AnswerHistory;
using pc::AnswerRecord;

// The tests drive an AnswerHistory or a report over real files and then check what was said on
// stderr, how many answers still wait and which rows the file holds. Answer makes records told
// apart by their time, so comparing Times with TimesOf shows a lost, doubled or reordered answer.
// Histories live in inner blocks because their end makes a last attempt at writing and may say a
// last line; stderr and the file are looked at after that. This short wait is for the tests that
// hold a lock until the wait runs out.
constexpr int kShortWaitMs = 200;

// `n` becomes the two-digit seconds and the problem number: Answer(3) has a time ending in
// ":03.000Z". Equal numbers give equal records, and numbers from 0 to 59 keep the time a real one.
AnswerRecord Answer(int n) {
  AnswerRecord r;
  r.at = "2000-01-01T00:00:" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".000Z";
  r.student = "Tess Example";
  r.studentFile = "Tess.Dat";
  r.activity = 7;
  r.problem = n;
  r.item = "minor triad, root position, E4";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = "{\"box\":2}";
  r.correct = true;
  return r;
}

// The `at` of every row, in the order of the rows.
std::vector<std::string> Times(const std::string& path) {
  auto db = test::OpenSqlite(path);
  std::vector<std::string> out;
  for (const auto& row : test::QueryRows(db.get(), "SELECT at FROM answers ORDER BY id")) {
    out.push_back(row[0]);
  }
  return out;
}

// Both ends are included: TimesOf(1, 3) gives three times, in the order the answers were recorded.
std::vector<std::string> TimesOf(int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(Answer(n).at);
  return out;
}

// A newline at the end adds no empty line: "a\nb\n" gives two entries, and empty text gives none,
// so the size is the number of things said.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find('\n', from);
    // For a last line without a newline `end` is npos, and substr takes all that is left.
    out.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return out;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Leaves a history with its tables but no answers, closed again at once. A failed ASSERT returns
// from this function only; the test is marked as failed but goes on after the call.
void MakeHistory(const std::string& path) {
  std::string error;
  ASSERT_TRUE(pc::SqliteHistory::Open(path, true, error)) << error;
}

TEST(HistoryFaults, ALockHeldPastTheWaitKeepsTheAnswersUntilItIsReleased) {
  // Released before the next answer, or only before the end of the run.
  for (const bool atExit : {false, true}) {
    // Names the round in any failure message, since both rounds run the same checks.
    SCOPED_TRACE(atExit ? "released before the end" : "released before the next answer");
    const std::string path = test::MakeTempDir("hv_history_lock") + "/Harmvst.sqlite";
    MakeHistory(path);
    auto other = test::OpenSqlite(path, false);
    // Takes the write lock at once without changing anything, so other connections can still read
    // but cannot write.
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    {
      AnswerHistory history(path, kShortWaitMs);
      // Each of the three finds the file locked, waits its 200 ms and is then kept in memory.
      for (int n = 1; n <= 3; ++n) history.Record(Answer(n));
      EXPECT_EQ(history.Waiting(), 3u);
      // Adaptive practice still sees them.
      EXPECT_EQ(history.Answers("Tess Example", 7).size(), 3u);
      ASSERT_EQ(sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
      if (!atExit) {
        // This one call writes the three kept answers first and then its own; the order is checked
        // by the times at the end.
        history.Record(Answer(4));
        EXPECT_EQ(history.Waiting(), 0u);
      }
    }
    const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
    // Three answers failed, yet there is one line for the lock and one for catching up.
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_TRUE(Has(said[0], "locked") && Has(said[0], path)) << said[0];
    EXPECT_TRUE(Has(said[1], "caught up") && Has(said[1], path)) << said[1];
    // In the round at the end no further answer comes after the release, so the three rows were
    // written as the history was destroyed.
    EXPECT_EQ(Times(path), TimesOf(1, atExit ? 3 : 4));
  }
}

TEST(HistoryFaults, ANewFileHeldByAnotherProgramIsWaitedForNotGivenUp) {
  // Another program has just made the file and holds its write lock: the switch to WAL and the
  // schema wait for it.
  const std::string path = test::MakeTempDir("hv_history_new_held") + "/Harmvst.sqlite";
  sqlite3* raw = nullptr;
  // SQLITE_OPEN_CREATE is needed because there is no file yet, and the history under test must
  // meet one without its tables.
  ASSERT_EQ(
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
      SQLITE_OK);
  test::SqliteHandle other(raw);
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::internal::CaptureStderr();
  std::atomic<bool> done{false};
  // Opening the history blocks while the lock is held, and this thread has to stay free to release
  // it.
  std::thread program([&] {
    // The default wait is used, not the short one, because the lock is kept for the whole of the
    // WaitUntil below.
    AnswerHistory history(path);
    history.Record(Answer(1));
    done = true;
  });
  EXPECT_FALSE(test::WaitUntil([&] { return done.load(); }, 300)) << "it did not wait";
  ASSERT_EQ(sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  // The thread has to be finished before stderr and the file are looked at, as its history may
  // still be writing or closing.
  program.join();
  // A wait that ends well is no trouble, so nothing is said.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Times(path), TimesOf(1, 1));
}

TEST(HistoryFaults, AnswersStillWaitingAtTheEndAreCountedAsLost) {
  const std::string path = test::MakeTempDir("hv_history_lost") + "/Harmvst.sqlite";
  MakeHistory(path);
  auto other = test::OpenSqlite(path, false);
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(path, kShortWaitMs);
    history.Record(Answer(1));
    history.Record(Answer(2));
  }
  const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
  // The first line is for the lock, the second comes as the history is destroyed with two answers
  // still unwritten.
  ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
  EXPECT_TRUE(Has(said[1], "2 answers") && Has(said[1], "locked")) << said[1];
  // Released only after the history is gone, so that its last attempt fails as well.
  sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr);
  EXPECT_TRUE(Times(path).empty());
}

TEST(HistoryFaults, ADiskErrorKeepsTheAnswersAndNoneIsDoubled) {
  // A write of the log that fails (nothing committed), and a sync that fails after the commit is
  // on the disk (committed, for all SQLite knows, or not).
  for (const auto fault : {test::FailingDisk::Fault::Write, test::FailingDisk::Fault::Sync}) {
    SCOPED_TRACE(fault == test::FailingDisk::Fault::Write ? "write" : "sync");
    const std::string path = test::MakeTempDir("hv_history_ioerr") + "/Harmvst.sqlite";
    // Built before the history, so that the history's connection opens through it, and destroyed
    // after the inner block has closed that connection. Each round gets its own.
    test::FailingDisk disk;
    testing::internal::CaptureStderr();
    {
      AnswerHistory history(path);
      // Written before the failure is armed, so that making the file and its tables is not what
      // fails.
      history.Record(Answer(1));
      disk.Fail(fault, 1);
      history.Record(Answer(2));
      // The armed failure was used up, so it was this answer's commit that met it.
      EXPECT_EQ(disk.Left(), 0);
      // After the failed sync the answer may already be in the log, but SQLite reported an error,
      // so it is kept all the same.
      EXPECT_EQ(history.Waiting(), 1u);
      // Writes answer 2 again and then 3. In the sync round this is where a second row for answer
      // 2 could appear.
      history.Record(Answer(3));
      EXPECT_EQ(history.Waiting(), 0u);
    }
    const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_TRUE(Has(said[0], "I/O error") && Has(said[0], path)) << said[0];
    EXPECT_TRUE(Has(said[1], "caught up")) << said[1];
    // Exactly three rows, one for each answer: a doubled answer 2 would make four.
    EXPECT_EQ(Times(path), TimesOf(1, 3));
  }
}

// A small tmpfs of its own (the test runs as root), filled to the last block by a filler file.
class SmallDisk {
 public:
  SmallDisk() : dir_(test::MakeTempDir("hv_history_disk")) {
    // 2 MiB, or 512 blocks of 4096 bytes, fill quickly. A refused mount is only noted here; the
    // tests ask Mounted and skip.
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=2m") == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree even if a file on it is still open. Without a
    // mount there is nothing to undo.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Dir() const { return dir_; }
  // Ends when a write finds no room, so it may be called only when Mounted is true; on an ordinary
  // folder it would go on filling the machine's own disk.
  void Fill() {
    std::ofstream filler(dir_ + "/filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'x');
    // write returns the stream, which turns false after the first write that fails.
    while (filler.write(block.data(), static_cast<long>(block.size()))) {
    }
  }
  // Removing a filler that was never made is no error, so this can be called for a disk that was
  // not filled.
  void MakeRoom() { std::filesystem::remove(dir_ + "/filler"); }

 private:
  std::string dir_;
  bool mounted_ = false;
};

TEST(HistoryFaults, AFullDiskKeepsTheAnswersUntilThereIsRoomAgain) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
  const std::string path = disk.Dir() + "/Harmvst.sqlite";
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(path);
    // Goes in while there is room, so the file and its tables are there and the full disk is met
    // by an answer, not by the opening.
    history.Record(Answer(1));
    disk.Fill();
    history.Record(Answer(2));
    history.Record(Answer(3));
    // Both answers given while the disk was full are kept, and asking for them to be written again
    // lost neither.
    EXPECT_EQ(history.Waiting(), 2u);
    disk.MakeRoom();
    // Carries answers 2 and 3 into the file ahead of itself.
    history.Record(Answer(4));
    EXPECT_EQ(history.Waiting(), 0u);
  }
  const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
  EXPECT_TRUE(Has(said[0], "full") && Has(said[0], path)) << said[0];
  EXPECT_TRUE(Has(said[1], "caught up")) << said[1];
  EXPECT_EQ(Times(path), TimesOf(1, 4));
  auto db = test::OpenSqlite(path);
  // The writes cut short by the full disk left no page of the file or its indexes half done.
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA integrity_check"), "ok");
}

// The first line said about a history file that cannot be used as it is, and its words.
struct TroubleCase {
  const char* name;
  // A plain function pointer, so the lambdas given below cannot capture; what they need comes in
  // as arguments.
  void (*setUp)(SmallDisk& disk, const std::string& path);
  // Each of these has to be in the first line said.
  std::vector<const char*> words;
  bool passing;  // written once the trouble is gone
};

class HistoryTrouble : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(HistoryTrouble, IsSaidWithItsCauseAndTheFile) {
  const TroubleCase& c = GetParam();
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
  const std::string path = disk.Dir() + "/Harmvst.sqlite";
  // Runs before the history is opened, so the trouble is there from the start.
  c.setUp(disk, path);
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(path);
    history.Record(Answer(1));
    // Ends the trouble in the full-disk case; in the others there is no filler, and the FIFO or
    // folder stays in the way.
    disk.MakeRoom();
    history.Record(Answer(2));
    // Both answers are seen whether they reached the file or are still in memory.
    EXPECT_EQ(history.Answers("Tess Example", 7).size(), 2u);
  }
  const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
  ASSERT_FALSE(said.empty());
  for (const char* word : c.words) EXPECT_TRUE(Has(said[0], word)) << word << ": " << said[0];
  EXPECT_TRUE(Has(said[0], path)) << said[0];
  // The fault lies with the disk or a companion, so the history file itself must not be blamed.
  EXPECT_FALSE(Has(said[0], "not a history file")) << said[0];
  // A passing trouble gives a second line for catching up and both rows in the file. One that
  // stays gives its single line, however many answers meet it.
  if (c.passing) {
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_EQ(Times(path), TimesOf(1, 2));
  } else {
    EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  }
}

// The last argument names each case in the test's output; such names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    History, HistoryTrouble,
    ::testing::Values(TroubleCase{"FullDiskAtOpen",
                                  [](SmallDisk& disk, const std::string&) { disk.Fill(); },
                                  {"full"},
                                  true},
                      TroubleCase{"FifoAsShm",
                                  [](SmallDisk&, const std::string& path) {
                                    // The history itself is sound, so the companion made next is
                                    // the only thing wrong.
                                    MakeHistory(path);
                                    ASSERT_EQ(mkfifo((path + "-shm").c_str(), 0644), 0);
                                  },
                                  {"-shm", "FIFO"},
                                  false},
                      TroubleCase{"FolderAsWal",
                                  [](SmallDisk&, const std::string& path) {
                                    MakeHistory(path);
                                    ASSERT_EQ(mkdir((path + "-wal").c_str(), 0755), 0);
                                  },
                                  {"-wal", "folder"},
                                  false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A sound large file, checked while it is read: a run that only reads leaves it as it was, with
// nothing beside it; the next run's answers go in after the ones it holds.
TEST(HistoryFaults, ALargeSoundFileIsReadWhileCheckedAndWrittenOnceChecked) {
  const std::string path = test::MakeTempDir("hv_history_large") + "/Harmvst.sqlite";
  // At 30000 spaces a question, 150 rows come to about 4.5 million bytes, which has to reach the
  // size from which the check runs apart; that is asserted below.
  constexpr int kRows = 150;
  {
    std::string error;
    auto store = pc::SqliteHistory::Open(path, true, error);
    ASSERT_TRUE(store) << error;
    for (int n = 1; n <= kRows; ++n) {
      // The remainder keeps the seconds within 0 to 59, so times repeat: rows 1, 61 and 121 share
      // one.
      AnswerRecord r = Answer(n % 60);
      r.question = "[[64,67,71]" + std::string(30000, ' ') + "]";
      ASSERT_TRUE(store->Append(r, error)) << error;
    }
  }
  ASSERT_GE(static_cast<long long>(std::filesystem::file_size(path)),
            pc::HISTORY_CHECK_APART_BYTES);
  // The store was closed at the end of the block and left no log, so one found later would come
  // from the reading.
  ASSERT_FALSE(test::FileExists(path + "-wal"));
  const std::string before = test::ReadFileText(path);
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(path);
    EXPECT_EQ(history.StudentCount("Tess.Dat", 7), static_cast<size_t>(kRows));
    EXPECT_EQ(history.StudentAnswers("Tess.Dat", 7).size(), static_cast<size_t>(kRows));
  }
  // Compared byte for byte once the history is gone, so a write made on closing would show as
  // well.
  EXPECT_EQ(test::ReadFileText(path), before);
  EXPECT_FALSE(test::FileExists(path + "-wal"));
  EXPECT_FALSE(test::FileExists(path + "-shm"));
  {
    AnswerHistory history(path);
    history.Record(Answer(1));
    // Nothing waits, so the answer was written once the check had found the file sound.
    EXPECT_EQ(history.Waiting(), 0u);
    EXPECT_EQ(history.StudentCount("Tess.Dat", 7), static_cast<size_t>(kRows + 1));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::vector<std::string> times = Times(path);
  ASSERT_EQ(times.size(), static_cast<size_t>(kRows + 1));
  // Other rows have this time too, so it is the place that counts: row 150 ends in ":30.000Z", and
  // the new one, ":01.000Z", comes after it.
  EXPECT_EQ(times.back(), Answer(1).at);
}

class DamagedFile : public ::testing::TestWithParam<test::Damage> {};

TEST_P(DamagedFile, IsSetAsideUntouchedAndAFreshOneStarted) {
  const std::string path = test::MakeTempDir("hv_history_damaged") + "/Harmvst.sqlite";
  const test::DamagedHistory made = test::MakeDamagedHistory(path, GetParam());
  // Read before any history opens the file, as the measure of "untouched" for the copy set aside.
  const std::string before = test::ReadFileText(path);
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(path);
    history.Record(Answer(1));
  }
  const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
  // One line tells of the damage, the name it was kept under and the fresh start, and nothing more
  // follows for the answer.
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_TRUE(Has(said[0], path + " is damaged")) << said[0];
  EXPECT_TRUE(Has(said[0], path + ".damaged")) << said[0];
  EXPECT_TRUE(Has(said[0], "fresh history is started in " + path)) << said[0];
  EXPECT_EQ(test::ReadFileText(path + ".damaged"), before);
  // Its log went with it, holding nothing new: the look at it wrote nothing.
  if (test::FileExists(path + ".damaged-wal")) {
    EXPECT_EQ(test::ReadFileText(path + ".damaged-wal"), "");
  }
  // The fresh file holds only the new answer; none of the damaged file's rows are carried over.
  EXPECT_EQ(Times(path), TimesOf(1, 1));

  // The report shows the fresh file's answer and what can be read of the kept one.
  testing::internal::CaptureStderr();
  std::string error;
  // Only the fresh file is named; the report finds the damaged one beside it by itself.
  ASSERT_EQ(pc::WriteReport({path}, path + ".html", error), pc::ReportOutcome::Written) << error;
  const std::string reportSaid = testing::internal::GetCapturedStderr();
  const std::string html = test::ReadFileText(path + ".html");
  // The rows off the spoilt page: with 59 written and, say, 10 lost, the report shows 49 from the
  // kept file and counts 50 in all with the fresh one's answer.
  const std::string kept = std::to_string(made.rows - made.lostRows);
  EXPECT_TRUE(Has(html, path + ".damaged is a damaged history set aside: this report shows the " +
                            kept + " answers"))
      << html.substr(0, 2000);
  EXPECT_TRUE(Has(html, "<p>" + std::to_string(made.rows - made.lostRows + 1) + " answers,"))
      << html.substr(0, 2000);
  EXPECT_TRUE(Has(reportSaid, path + ".damaged")) << reportSaid;

  // A second damaged file there: the first one kept is never replaced.
  std::filesystem::remove(path);
  test::MakeDamagedHistory(path, GetParam());
  testing::internal::CaptureStderr();
  { AnswerHistory again(path); }
  const std::string second = testing::internal::GetCapturedStderr();
  // The first name is taken, so a number is added to it.
  EXPECT_TRUE(Has(second, path + ".damaged-2")) << second;
  EXPECT_EQ(test::ReadFileText(path + ".damaged"), before);
}

TEST_P(DamagedFile, TheReportShowsWhatCanBeReadAndSaysItIsDamaged) {
  const std::string dir = test::MakeTempDir("hv_history_damaged_report");
  const std::string path = dir + "/Harmvst.sqlite";
  const test::DamagedHistory made = test::MakeDamagedHistory(path, GetParam());
  // With no row lost, the counts below would not show that a page was left out.
  ASSERT_GT(made.lostRows, 0);
  const std::string before = test::ReadFileText(path);
  testing::internal::CaptureStderr();
  std::string error;
  ASSERT_EQ(pc::WriteReport({path}, dir + "/report.html", error), pc::ReportOutcome::Written)
      << error;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Has(said, path + " is damaged")) << said;
  const std::string html = test::ReadFileText(dir + "/report.html");
  EXPECT_FALSE(Has(html, "No answers")) << html.substr(0, 2000);
  // Every answer off the spoilt page is read.
  const std::string read = std::to_string(made.rows - made.lostRows) + " answers";
  EXPECT_TRUE(Has(html, "is damaged: this report shows the " + read)) << html.substr(0, 2000);
  EXPECT_TRUE(Has(html, "<p>" + read + ",")) << html.substr(0, 2000);
  // Making a report only reads: the damaged file is neither mended nor moved.
  EXPECT_EQ(test::ReadFileText(path), before);
}

// A file large enough to be checked while it is already read: its answers are read at once,
// and it is still never written to before its check, and set aside at the first answer.
TEST_P(DamagedFile, ALargeOneIsReadAtOnceAndSetAsideBeforeAnythingIsWritten) {
  const std::string path = test::MakeTempDir("hv_history_damaged_large") + "/Harmvst.sqlite";
  // 200 rows with 30000 spaces each come to about 6 million bytes, enough for the check to run
  // apart.
  const test::DamagedHistory made = test::MakeDamagedHistory(path, GetParam(), 200, 30000);
  ASSERT_GT(made.lostRows, 0);
  ASSERT_GE(static_cast<long long>(std::filesystem::file_size(path)),
            pc::HISTORY_CHECK_APART_BYTES);
  const std::string before = test::ReadFileText(path);
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(path);
    // Read before the check has ended or after: either way not more than the file holds.
    EXPECT_LE(history.StudentCount("Tess.Dat", 7), static_cast<size_t>(made.rows));
    // Still in its place and unchanged after being read, whether or not the check has ended.
    EXPECT_EQ(test::ReadFileText(path), before);
    // The first write needs the result of the check, so by the time it returns the damaged file
    // has been set aside.
    history.Record(Answer(1));
    EXPECT_EQ(history.Waiting(), 0u);
    // Only the fresh file is counted now; the rows read a moment ago no longer are.
    EXPECT_EQ(history.StudentCount("Tess.Dat", 7), 1u);
  }
  const std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_TRUE(Has(said[0], path + " is damaged")) << said[0];
  EXPECT_TRUE(Has(said[0], "fresh history is started in " + path)) << said[0];
  EXPECT_EQ(test::ReadFileText(path + ".damaged"), before);
  if (test::FileExists(path + ".damaged-wal")) {
    EXPECT_EQ(test::ReadFileText(path + ".damaged-wal"), "");
  }
  EXPECT_EQ(Times(path), TimesOf(1, 1));
}

// Runs each of the three tests above for both kinds of damage, six in all, named after the damage.
INSTANTIATE_TEST_SUITE_P(History, DamagedFile,
                         ::testing::Values(test::Damage::LeafCells, test::Damage::PageHeader),
                         [](const auto& testInfo) { return test::DamageName(testInfo.param); });

}  // namespace
}  // namespace hv
