// The host options of the answer history and the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/options.h"

namespace hv {
namespace {

// Gives argument lists to ParseHostOptions and checks the fields it fills, then that an option
// without its value ends in ExitUsage. Each parse starts from a new HostOptions, so defaults show
// wherever an option is left out and nothing carries over from the parse before.
TEST(HistoryOptions, FileNoneAndReport) {
  const struct {
    std::vector<std::string> args;
    const char* history;
    const char* report;
  } cases[] = {
      {{}, "Harmvst.sqlite", ""},
      {{"--history=class/Term1.sqlite"}, "class/Term1.sqlite", ""},
      {{"--history=none", "Anna.Dat"}, "none", ""},
      {{"--report=out.html"}, "Harmvst.sqlite", "out.html"},
      {{"--report=out.html", "--history=h.sqlite"}, "h.sqlite", "out.html"},
  };
  for (const auto& c : cases) {
    pc::HostOptions o;
    std::string message;
    ASSERT_EQ(pc::ParseHostOptions(c.args, o, message), pc::ParseOutcome::Run) << message;
    EXPECT_EQ(o.history, c.history);
    EXPECT_EQ(o.reportPath, c.report);
  }
}

TEST(HistoryOptions, EveryHistoryGivenIsKeptInOrder) {
  pc::HostOptions o;
  std::string message;
  ASSERT_EQ(pc::ParseHostOptions(
                {"--history=a.sqlite", "--report=r.html", "--history=class/", "--history=b.sqlite"},
                o, message),
            pc::ParseOutcome::Run)
      << message;
  EXPECT_EQ(o.histories, (std::vector<std::string>{"a.sqlite", "class/", "b.sqlite"}));
  // Of several, the last one given is the single `history`, while `histories` keeps all three.
  EXPECT_EQ(o.history, "b.sqlite");
  pc::HostOptions none;
  ASSERT_EQ(pc::ParseHostOptions({"--report=r.html"}, none, message), pc::ParseOutcome::Run);
  // The default file name does not count as given, so the list stays empty without the option.
  EXPECT_TRUE(none.histories.empty());
}

TEST(HistoryOptions, WithoutAValueTheyAreWrongOptions) {
  // Both forms are refused: the bare name and the name with nothing after the equals sign.
  for (const std::string arg : {"--history", "--history=", "--report", "--report="}) {
    pc::HostOptions o;
    std::string message;
    EXPECT_EQ(pc::ParseHostOptions({arg}, o, message), pc::ParseOutcome::ExitUsage) << arg;
    // Only the text up to the first newline is searched, so the option has to be named there as
    // typed; a mention further down does not count.
    EXPECT_NE(message.substr(0, message.find('\n')).find(arg), std::string::npos) << message;
  }
  const std::string usage = pc::UsageText();
  EXPECT_NE(usage.find("--history=FILE"), std::string::npos);
  EXPECT_NE(usage.find("--report=FILE.html"), std::string::npos);
}

}  // namespace
}  // namespace hv
