// An assignment's answers on a class's PostgreSQL server: a test's rows carry the title, part,
// attempt, the part's problems and pass mark and mode test, as the file's do, and the report
// read from the server shows the part; a server of the first version gains the columns in
// place, keeping its rows.
#include <gtest/gtest.h>

#include <memory>

#include "assignment_e2e.h"
#include "platform/history/postgres_history.h"
#include "postgres_server.h"

namespace hv {
namespace {

using test::Script;
namespace as = test::assignment;

// The server's schema as version 1 made it, with one answer.
constexpr const char* kServerVersionOne =
    "CREATE SCHEMA harmovista AUTHORIZATION teacher;"
    "CREATE TABLE harmovista.version (version integer NOT NULL);"
    "CREATE TABLE harmovista.answers ("
    " id bigserial PRIMARY KEY, at text NOT NULL, student text NOT NULL,"
    " student_file text NOT NULL, activity integer NOT NULL CHECK (activity BETWEEN 1 AND 14),"
    " mode text NOT NULL CHECK (mode IN ('fixed', 'practice')),"
    " level integer CHECK (level IS NULL OR level BETWEEN 1 AND 4), problem integer NOT NULL,"
    " item text NOT NULL, question text NOT NULL, expected text NOT NULL, given text NOT NULL,"
    " correct integer NOT NULL CHECK (correct IN (0, 1)), replays integer NOT NULL,"
    " answer_ms bigint NOT NULL, skill text NOT NULL DEFAULT 'unknown', uid text NOT NULL UNIQUE);"
    "CREATE INDEX answers_by_student ON harmovista.answers (student, activity, id);"
    "ALTER TABLE harmovista.version OWNER TO teacher; ALTER TABLE harmovista.answers OWNER TO"
    " teacher; INSERT INTO harmovista.version VALUES (1);"
    "INSERT INTO harmovista.answers (at, student, student_file, activity, mode, problem, item,"
    " question, expected, given, correct, replays, answer_ms, uid) VALUES"
    " ('2026-12-01T10:00:00.000Z', 'Ana', 'Ana.Dat', 7, 'fixed', 1, 'x', '[]', '{}', '{}', 1, 0,"
    " 5, 'old-answer');";

TEST(AssignmentServerE2e, ATestsAnswersOnAServerCarryTheAssignment) {
  test::PostgresServer server;
  HV_START_POSTGRES(server);
  bool made = false;
  server.Query(kServerVersionOne, &made);
  ASSERT_TRUE(made);

  const std::string dir = as::MakeDir("server", as::TriadsTest(2, 50));
  Script script(test::kVgaScreen);
  script.Start();
  as::LaunchNextPart(script);
  as::Answer(script, 3);  // never right at level 1
  as::Answer(script, 3);
  script.Key("SPACE").Key("ESC").Settle(20).QuitDiscarding();
  test::WriteFileText(dir + "/script.txt", script.Text());
  test::ChildProcess run(
      HV_BINARY,
      {"--headless", "--script=" + dir + "/script.txt", "--out-dir=" + dir,
       "--history=" + server.Uri(), "--assignment=a.hva", "/NORAND", as::kStudentFile},
      dir, {"PGPASSFILE=" + server.PassFile(), "PGPASSWORD="});
  const test::RunResult result = run.Wait();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  EXPECT_EQ(server.Query("SELECT max(version) FROM harmovista.version"),
            (std::vector<std::vector<std::string>>{{std::to_string(pc::SERVER_SCHEMA_VERSION)}}));
  EXPECT_EQ(server.Query("SELECT uid, mode, assignment IS NULL FROM harmovista.answers"
                         " WHERE uid = 'old-answer'"),
            (std::vector<std::vector<std::string>>{{"old-answer", "fixed", "t"}}));
  EXPECT_EQ(server.Query("SELECT mode, level, assignment, part, attempt, part_problems, pass_mark,"
                         " problem, correct FROM harmovista.answers WHERE uid <> 'old-answer'"
                         " ORDER BY id"),
            (std::vector<std::vector<std::string>>{
                {"test", "1", "Triads check", "1", "1", "2", "50", "1", "0"},
                {"test", "1", "Triads check", "1", "1", "2", "50", "2", "0"}}));

  // The report read from the server shows the part.
  test::ChildProcess report(HV_BINARY, {"--report=report.html", "--history=" + server.Uri()}, dir,
                            {"PGPASSFILE=" + server.PassFile(), "PGPASSWORD="});
  const test::RunResult written = report.Wait();
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const std::string html = test::ReadFileText(dir + "/report.html");
  EXPECT_NE(html.find("<td>Triads check</td><td class='n'>1</td><td>Triads</td><td>test, pass mark"
                      " 50%</td><td class='n'>1</td><td class='n'>0 of 2 (0%)</td><td>not"
                      " passed</td>"),
            std::string::npos)
      << html;
}

}  // namespace
}  // namespace hv
