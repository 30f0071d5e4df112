// Where the history file is put and whose answers it gives: on a network share (the file
// system's type faked through the platform's probe) each machine writes a file of its own in
// the rollback journal and reads the others'; a student is their student file, as DOS folds
// its name, and answers given with no student file belong to nobody; a version-1 file is
// upgraded in place and keeps its answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_machine.h"
#include "platform/history/file_system.h"
#include "platform/history/history_store.h"
#include "sqlite_file.h"

namespace hv {
namespace {

using pc::AnswerHistory;
using pc::AnswerRecord;

// Builds answers that differ in student, student file and problem, and sends them through
// AnswerHistory, which settles for itself which file it writes, or straight into a SqliteHistory
// opened on a path the test chose. The results are checked twice: through the history's own
// queries, and through a plain SQLite connection that shows what really reached the disk. Blocks
// in the tests end one history before the next step looks at its file, so a new object stands for
// a new run of the program. The file-system tests also share one faked type, which has to be set
// before the history is opened.
AnswerRecord Answer(const std::string& student, const std::string& file, int problem) {
  AnswerRecord r;
  // The remainder keeps the seconds to one digit after the literal 0, so the text stays a
  // well-formed time: problem 3 gives 00:00:03.000Z, and problem 12 would give 00:00:02.000Z.
  r.at = "2000-01-01T00:00:0" + std::to_string(problem % 10) + ".000Z";
  r.student = student;
  r.studentFile = file;
  r.activity = 7;
  r.problem = problem;
  r.item = "minor triad, root position, E4";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = "{\"box\":2}";
  r.correct = true;
  return r;
}

// FakeProbe has no state of its own, so the number it reports travels through this variable.
long fakedType = 0;
// Ignores the folder and reports success, so the temporary folder's real file system has no say in
// the outcome.
bool FakeProbe(const std::string& /*folder*/, long& type) {
  type = fakedType;
  return true;
}

// Each parameter pairs a name with a number: the number is what the probe reports, the name
// decides through Network() what the test expects.
class FakedFileSystem : public ::testing::TestWithParam<std::pair<const char*, long>> {
 protected:
  void SetUp() override {
    fakedType = GetParam().second;
    pc::SetFileSystemTypeProbe(FakeProbe);
  }
  // The probe is set for the whole process, so one left in place would go on answering for the
  // tests that run after this.
  void TearDown() override { pc::SetFileSystemTypeProbe(nullptr); }
};

// Names the local file systems and takes every other name for a share, so a new local parameter
// must be added here too.
bool Network(const std::string& name) {
  return name != "ext4" && name != "tmpfs" && name != "btrfs";
}

TEST_P(FakedFileSystem, AShareGetsAFileForThisMachineInTheRollbackJournal) {
  const std::string dir = test::MakeTempDir("hv_history_share");
  const std::string shared = dir + "/Harmvst.sqlite";
  const std::string mine = dir + "/Harmvst-" + pc::MachineFileName() + ".sqlite";
  const bool network = Network(GetParam().first);
  // Another machine's file beside it, with two answers of Tess's.
  const std::string theirs = dir + "/Harmvst-othermachine.sqlite";
  if (network) {
    std::string error;
    pc::HistoryCause cause = pc::HistoryCause::None;
    // Opened by its path rather than through AnswerHistory, so that the test picks the file name
    // and can play the other machine.
    auto other = pc::SqliteHistory::Open(theirs, true, error, cause, 1000, true);
    ASSERT_TRUE(other) << error;
    ASSERT_TRUE(other->Append(Answer("Tess Example", "TESS.DAT", 1), error)) << error;
    // The spelling differs from the answer before it, and the query below uses a third one; all
    // three must fold to one student for the count to come out.
    ASSERT_TRUE(other->Append(Answer("Tess Example", "Tess.Dat", 2), error)) << error;
  }
  testing::internal::CaptureStderr();
  {
    AnswerHistory history(shared);
    history.Record(Answer("Tess Example", "Tess.Dat", 3));
    // On a share the two answers from the other file join the one just recorded, 2 + 1 = 3; on a
    // local disk there is only the recorded one.
    EXPECT_EQ(history.StudentAnswers("tess.dat", 7).size(), network ? 3u : 1u);
    EXPECT_EQ(history.StudentCount("tess.dat", 7), network ? 3u : 1u);
  }
  // Fetched after the block has ended, so that anything written while the history closes is
  // counted as well.
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string written = network ? mine : shared;
  ASSERT_TRUE(test::FileExists(written));
  EXPECT_EQ(test::FileExists(network ? shared : mine), false);
  auto db = test::OpenSqlite(written);
  // One row even on a share: the other machine's answers are read where they lie and not copied
  // into this file.
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers"), "1");
  // WAL relies on memory shared between the processes that use the file, which machines on a
  // network do not have; "delete" is SQLite's name for the ordinary rollback journal.
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA journal_mode"), network ? "delete" : "wal");
  if (network) {
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("network share"), std::string::npos) << err;
    EXPECT_NE(err.find(mine), std::string::npos) << err;
    EXPECT_NE(err.find("--history=postgresql://"), std::string::npos) << err;
  } else {
    EXPECT_EQ(err, "");
  }
}

// The first of each pair becomes the test's suffix, so the names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(History, FakedFileSystem,
                         ::testing::Values(std::pair<const char*, long>{"nfs", 0x6969},
                                           std::pair<const char*, long>{"cifs", 0xFF534D42L},
                                           std::pair<const char*, long>{"smb2", 0xFE534D42L},
                                           std::pair<const char*, long>{"smb", 0x517B},
                                           std::pair<const char*, long>{"fuse", 0x65735546},
                                           std::pair<const char*, long>{"ext4", 0xEF53},
                                           std::pair<const char*, long>{"tmpfs", 0x01021994},
                                           std::pair<const char*, long>{"btrfs", 0x9123683E}),
                         [](const auto& testInfo) { return std::string(testInfo.param.first); });

TEST(HistoryShare, TheOtherMachinesFilesAreTheirHistoriesOnly) {
  const std::string dir = test::MakeTempDir("hv_history_machines");
  for (const char* name :
       {"Harmvst.sqlite", "Harmvst-a.sqlite", "Harmvst-b.sqlite", "Harmvst-b.sqlite-journal",
        "Harmvst-own.sqlite", "Harmvst.sqlite.damaged", "Harmvst-a.sqlite.damaged-2",
        "Harmvst.spool.sqlite", "Harmvst.Dat", "Other-a.sqlite"}) {
    // The files are empty, so the choice below can rest on nothing but their names.
    test::WriteFileText(dir + "/" + name, "");
  }
  // The order counts, since whole vectors are compared: '-' sorts before '.', which puts
  // Harmvst-a.sqlite ahead of Harmvst.sqlite. The machine's own file, the journal, the damaged
  // copies, the spool and the names of another pattern are left out.
  const std::vector<std::string> want = {dir + "/Harmvst-a.sqlite", dir + "/Harmvst-b.sqlite",
                                         dir + "/Harmvst.sqlite"};
  EXPECT_EQ(pc::OtherMachineHistoryFiles(dir + "/Harmvst.sqlite", dir + "/Harmvst-own.sqlite"),
            want);
  EXPECT_EQ(pc::MachineHistoryFile(dir + "/Harmvst.sqlite"),
            dir + "/Harmvst-" + pc::MachineFileName() + ".sqlite");
}

TEST(HistoryStudents, TwoFilesWithOneNameAreTwoStudentsAndNoFileIsNobody) {
  const std::string path = test::MakeTempDir("hv_history_students") + "/Harmvst.sqlite";
  {
    AnswerHistory history(path);
    // All four answers carry the student name Sam, so only the student file can tell them apart.
    history.Record(Answer("Sam", "Sam1.Dat", 1));
    history.Record(Answer("Sam", "sam1.dat", 2));
    history.Record(Answer("Sam", "Sam2.Dat", 3));
    history.Record(Answer("Sam", "", 4));
    // DOS folds the case of names: "SAM1.DAT" is Sam1.Dat's file.
    EXPECT_EQ(history.StudentAnswers("SAM1.DAT", 7).size(), 2u);
    EXPECT_EQ(history.StudentCount("SAM1.DAT", 7), 2u);
    ASSERT_EQ(history.StudentAnswers("Sam2.Dat", 7).size(), 1u);
    EXPECT_EQ(history.StudentAnswers("Sam2.Dat", 7)[0].problem, 3);
    // This run's answer with no file is this run's only.
    ASSERT_EQ(history.StudentAnswers("", 7).size(), 1u);
    EXPECT_EQ(history.StudentAnswers("", 7)[0].problem, 4);
  }
  // A second history on the same path plays the next run, for which the answer without a file
  // belongs to nobody.
  AnswerHistory next(path);
  EXPECT_EQ(next.StudentAnswers("", 7).size(), 0u);
  EXPECT_EQ(next.StudentCount("", 7), 0u);
  // The answers were given in activity 7 and are found with 0, so 0 does not narrow the query to
  // one activity.
  EXPECT_EQ(next.StudentAnswers("sam1.dat", 0).size(), 2u);
  // Kept all the same, marked by an empty student file, each with an id of its own.
  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(*) FROM answers WHERE student_file = ''"), "1");
  // count(DISTINCT) passes over NULL, so 4 shows both that no id is missing and that no two are
  // alike.
  EXPECT_EQ(test::QueryText(db.get(), "SELECT count(DISTINCT uid) FROM answers"), "4");
}

// The key is for comparing: it drops a leading "./", turns backslashes into slashes and folds to
// capitals. The recorded name loses the "./" as well but keeps its case.
TEST(HistoryStudents, AFileNamedWithItsFolderIsTheSameStudent) {
  EXPECT_EQ(pc::StudentFileKey("class\\sam.dat"), "CLASS/SAM.DAT");
  EXPECT_EQ(pc::StudentFileKey("./Sam.Dat"), "SAM.DAT");
  EXPECT_EQ(pc::RecordedStudentFile("./Sam.Dat"), "Sam.Dat");
  EXPECT_EQ(pc::StudentFileKey(""), "");
}

TEST(HistoryIds, AVersionOneFileIsUpgradedToIdsAndKeepsItsAnswers) {
  const std::string path = test::MakeTempDir("hv_history_v1") + "/Harmvst.sqlite";
  {
    test::WriteFileText(path, "");  // an empty file is an empty database
    auto db = test::OpenSqlite(path, false);
    // The table has neither the skill nor the uid column, and user_version=1 is what marks it as
    // the old layout.
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "CREATE TABLE answers (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
                           " student TEXT NOT NULL, student_file TEXT NOT NULL,"
                           " activity INTEGER NOT NULL, mode TEXT NOT NULL, level INTEGER,"
                           " problem INTEGER NOT NULL, item TEXT NOT NULL, question TEXT NOT NULL,"
                           " expected TEXT NOT NULL, given TEXT NOT NULL, correct INTEGER NOT NULL,"
                           " replays INTEGER NOT NULL, answer_ms INTEGER NOT NULL);"
                           "CREATE INDEX answers_by_student ON answers (student, activity, id);"
                           "INSERT INTO answers VALUES (1, '2000-01-01T00:00:01.000Z', 'Tess',"
                           " 'Tess.Dat', 7, 'fixed', NULL, 1, 'x', '[]', '{}', '{}', 1, 0, 5);"
                           "PRAGMA application_id=1213616980; PRAGMA user_version=1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  {
    // Read for the report as it is ...
    std::string error;
    auto reading = pc::SqliteHistory::OpenForReading(path, error);
    ASSERT_TRUE(reading) << error;
    EXPECT_EQ(reading->StudentAnswers("TESS.DAT", 7).size(), 1u);
  }
  {
    // ... and upgraded by the first answer written.
    AnswerHistory history(path);
    history.Record(Answer("Tess", "Tess.Dat", 2));
    EXPECT_EQ(history.StudentAnswers("tess.dat", 7).size(), 2u);
  }
  auto db = test::OpenSqlite(path);
  EXPECT_EQ(test::QueryText(db.get(), "PRAGMA user_version"),
            std::to_string(pc::HISTORY_SCHEMA_VERSION));
  // The upgrade leaves the old row's uid NULL and only the newly written row gets one, hence 1 for
  // id 1 and 0 for id 2.
  const auto rows = test::QueryRows(db.get(), "SELECT id, uid IS NULL FROM answers ORDER BY id");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "0"}}));
}

}  // namespace
}  // namespace hv
