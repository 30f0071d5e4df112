// Reading histories for the report: several files as one (an answer copied into another file
// counts once, two answers of one file at one time count twice), and reading beside a program
// that is writing the file.
#include "platform/history/history_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless_machine.h"
#include "platform/history/history_store.h"

namespace hv {
namespace {

// Puts known answers into files, or into a store in memory, and reads them back through
// HistoryReading: the sources are added first, then Each visits what is left once copies are
// matched. Records made here differ only in their time, `given` and what follows from it, so equal
// arguments stand for copies of one answer. Adding 10 to the seconds keeps them at two digits:
// Answer(1) ends in ":11.000Z", and numbers up to 49 stay within the minute. The last two tests
// look at the files themselves, beside a writer and in a folder.
pc::AnswerRecord Answer(int second, const std::string& given = "{\"box\":2}") {
  pc::AnswerRecord r;
  r.at = "2026-12-21T10:00:" + std::to_string(10 + second) + ".000Z";
  r.student = "Tess Example";
  r.studentFile = "Tess.Dat";
  r.activity = 7;
  r.practice = true;
  r.level = 1;
  r.problem = 1;
  r.item = "minor triad, root position, E4";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = given;
  r.correct = given == r.expected;
  r.answerMs = 1000;
  return r;
}

// The store closes on return, so the file is complete and nobody holds it when it is read.
void Write(const std::string& path, const std::vector<pc::AnswerRecord>& answers) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  for (const auto& r : answers) ASSERT_TRUE(store->Append(r, error)) << error;
}

// Starts a new reading for each call, so nothing seen in an earlier call is matched against this
// one. The files are expected to be sound.
size_t ReadAll(const std::vector<std::string>& paths) {
  pc::HistoryReading reading;
  for (const std::string& path : paths) {
    bool damaged = false;
    std::string error;
    EXPECT_TRUE(reading.Add(path, damaged, error)) << error;
    EXPECT_FALSE(damaged);
  }
  size_t n = 0;
  EXPECT_TRUE(reading.Each([&n](const pc::ReadAnswer&) { ++n; }));
  return n;
}

// In these cases an answer counts as often as it occurs in the one file that has it most. {one,
// one} beside {one} gives the greater of 2 and 1, so 2, not 3; {one} beside {wrong} also gives 2,
// because `given` differs though the time is the same.
TEST(HistoryReading, ACopyInAnotherFileCountsOnceTwoAnswersOfOneFileTwice) {
  const pc::AnswerRecord one = Answer(1), other = Answer(2), wrong = Answer(1, "{\"box\":1}");
  const struct {
    const char* what;
    // One inner list for each file, in the order the files are added.
    std::vector<std::vector<pc::AnswerRecord>> files;
    size_t answers;
  } cases[] = {
      {"one file", {{one, other}}, 2},
      {"a copy of one answer", {{one, other}, {one}}, 2},
      {"the same file twice over", {{one, other}, {one, other}, {other, one}}, 2},
      {"one time, two answers of one file", {{one, one}}, 2},
      {"those two and a copy of one of them", {{one, one}, {one}}, 2},
      {"one of them, then both", {{one}, {one, one}}, 2},
      {"a different answer at the same time", {{one}, {wrong}}, 2},
      {"nothing in common", {{one}, {other}, {wrong}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, since the file names h0, h1 and so on are used again.
    const std::string dir = test::MakeTempDir("hv_history_reading");
    std::vector<std::string> paths;
    for (size_t k = 0; k < c.files.size(); ++k) {
      paths.push_back(dir + "/h" + std::to_string(k) + ".sqlite");
      Write(paths.back(), c.files[k]);
    }
    EXPECT_EQ(ReadAll(paths), c.answers);
  }
}

// A store that is not a file (as a server's is), holding its answers whole.
class HeldStore final : public pc::HistoryStore {
 public:
  explicit HeldStore(std::vector<pc::AnswerRecord> answers) : answers_(std::move(answers)) {}
  bool Append(const pc::AnswerRecord& r, std::string&) override {
    answers_.push_back(r);
    return true;
  }
  // The student and activity asked for are ignored and everything is returned, so a test should
  // give it answers of one student and activity only.
  std::vector<pc::AnswerRecord> Answers(const std::string&, int) override { return answers_; }
  size_t Count(const std::string&, int) override { return answers_.size(); }
  std::vector<pc::AnswerRecord> StudentAnswers(const std::string&, int) override {
    return answers_;
  }
  size_t StudentCount(const std::string&, int) override { return answers_.size(); }

 private:
  std::vector<pc::AnswerRecord> answers_;
};

TEST(HistoryReading, AnotherStoreIsBroughtTogetherWithTheFiles) {
  const std::string dir = test::MakeTempDir("hv_history_reading_store");
  Write(dir + "/h.sqlite", {Answer(1), Answer(2)});
  pc::HistoryReading reading;
  bool damaged = false;
  std::string error;
  ASSERT_TRUE(reading.Add(dir + "/h.sqlite", damaged, error)) << error;
  // Answer(2) is in the file as well and counts once, which leaves three: 1 and 2 right, 3 wrong.
  reading.AddStore("server", std::make_unique<HeldStore>(std::vector<pc::AnswerRecord>{
                                 Answer(2), Answer(3, "{\"box\":1}")}));
  size_t n = 0, right = 0;
  EXPECT_TRUE(reading.Each([&](const pc::ReadAnswer& a) {
    ++n;
    if (a.correct) ++right;
  }));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(right, 2u);
  // Counts what each source holds, in the order added and before copies are matched, so the sum,
  // 4, is more than the 3 visited.
  EXPECT_EQ(reading.PerFile(), (std::vector<size_t>{2, 2}));
}

TEST(HistoryReading, BesideAProgramWritingTheFileItReadsAndLeavesItsLogAlone) {
  const std::string dir = test::MakeTempDir("hv_history_reading_live");
  const std::string path = dir + "/Harmvst.sqlite";
  std::string error;
  // Kept open across the first two readings, so that they meet a file in use with its log beside
  // it.
  auto writer = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writer->Append(Answer(1), error)) << error;
  ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  EXPECT_EQ(ReadAll({path}), 1u);
  // The writer goes on; its log and index are its own still.
  ASSERT_TRUE(writer->Append(Answer(2), error)) << error;
  // The second answer is seen although the writer has not closed the file.
  EXPECT_EQ(ReadAll({path}), 2u);
  // The last connection to close moves the log into the file and removes it with its index; a
  // reading that still held the file would keep them there.
  writer.reset();
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
  // Read alone, nothing is written to it and nothing is left beside it either.
  const std::string before = test::ReadFileText(path);
  EXPECT_EQ(ReadAll({path}), 2u);
  EXPECT_EQ(test::ReadFileText(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}

TEST(HistoryReading, AFolderGivesItsHistoryFilesByTheirFirstBytes) {
  const std::string dir = test::MakeTempDir("hv_history_reading_folder");
  // The odd ending does not matter, because the contents decide.
  Write(dir + "/Ana.any-name", {Answer(1)});
  Write(dir + "/b.sqlite", {Answer(2)});
  // Has the right ending and nearly the right start, but a space follows "SQLite format 3" where a
  // real database has a zero byte.
  test::WriteFileText(dir + "/notes.sqlite", "SQLite format 3 is what this says\n");
  // A folder is left out even when its name looks like a history file's.
  std::filesystem::create_directory(dir + "/c.sqlite");
  EXPECT_EQ(pc::HistoryFilesIn(dir),
            (std::vector<std::string>{dir + "/Ana.any-name", dir + "/b.sqlite"}));
}

}  // namespace
}  // namespace hv
