// The report of the real program from three history files and a throwaway PostgreSQL server at
// once: every answer once, the ones copied from the server into a file too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "history_e2e/history_e2e.h"
#include "platform/history/history_store.h"
#include "postgres_server.h"

namespace hv {
namespace {

using test::PostgresServer;

pc::AnswerRecord Answer(const std::string& student, int second, bool correct) {
  pc::AnswerRecord r;
  r.at = "2026-12-21T10:00:" + std::to_string(10 + second) + ".000Z";
  r.student = student;
  r.studentFile = student + ".Dat";
  r.activity = 7;
  r.practice = true;
  r.level = 1;
  r.problem = 1 + second % 10;
  r.item = "minor triad, root position, E4";
  r.skill = "minor triad, root position";
  r.question = "[[64,67,71]]";
  r.expected = "{\"box\":2}";
  r.given = correct ? "{\"box\":2}" : "{\"box\":1}";
  r.correct = correct;
  r.answerMs = 1200;
  return r;
}

void WriteFile(const std::string& path, const std::vector<pc::AnswerRecord>& answers) {
  std::string error;
  auto store = pc::SqliteHistory::Open(path, true, error);
  ASSERT_TRUE(store) << error;
  for (const pc::AnswerRecord& r : answers) ASSERT_TRUE(store->Append(r, error)) << error;
}

TEST(ReportServerE2e, ThreeFilesAndAServerMakeOneReportWithoutDoubling) {
  PostgresServer server;
  HV_START_POSTGRES(server);
  const std::string dir = test::MakeTempDir("hv_report_server");
  // The server: Ana's four answers, recorded as a session records them.
  setenv("PGPASSFILE", server.PassFile().c_str(), 1);
  unsetenv("PGPASSWORD");
  const std::vector<pc::AnswerRecord> onServer = {Answer("Ana", 1, true), Answer("Ana", 2, false),
                                                  Answer("Ana", 3, true), Answer("Ana", 4, true)};
  {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the spool, if any, in the test's folder
    {
      pc::AnswerHistory history(server.Uri());
      for (const pc::AnswerRecord& r : onServer) history.Record(r);
    }
    std::filesystem::current_path(before);
  }
  unsetenv("PGPASSFILE");
  // The files: Ben's two, Cy's one, and copies of two of Ana's server answers.
  WriteFile(dir + "/ben.sqlite", {Answer("Ben", 5, true), Answer("Ben", 6, false)});
  WriteFile(dir + "/cy.sqlite", {Answer("Cy", 7, true), onServer[0]});
  WriteFile(dir + "/ana-copy.sqlite", {onServer[3]});
  test::ChildProcess report(HV_BINARY,
                            {"--report=r.html", "--history=ben.sqlite", "--history=cy.sqlite",
                             "--history=ana-copy.sqlite", "--history=" + server.Uri()},
                            dir, {"PGPASSFILE=" + server.PassFile(), "PGPASSWORD="});
  const test::RunResult made = report.Wait();
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string html = test::ReadFileText(dir + "/r.html");
  EXPECT_NE(html.find("7 answers, on 2026-12-21"), std::string::npos) << html.substr(0, 1500);
  EXPECT_NE(html.find("<p>4 answers, on 2026-12-21.</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("75% (3/4)"), std::string::npos) << html;  // Ana
  EXPECT_NE(html.find("<p>2 answers, on 2026-12-21.</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<p>1 answer, on 2026-12-21.</p>"), std::string::npos) << html;
  // The server is only read.
  EXPECT_EQ(server.Query("SELECT count(*) FROM harmovista.answers"),
            (std::vector<std::vector<std::string>>{{"4"}}));
  test::RemoveWhenPassed(dir);
}

}  // namespace
}  // namespace hv
