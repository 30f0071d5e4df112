// harmovista: host options, the machine, the program, and every way out.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "activities/practice/assignment.h"
#include "activities/practice/skills.h"
#include "platform/assignment/assignment_file.h"
#include "platform/history/history_store.h"
#include "platform/host/data_folder.h"
#include "platform/host/display_check.h"
#include "platform/host/host_notices.h"
#include "platform/host/machine.h"
#include "platform/host/options.h"
#include "platform/host/report.h"
#include "platform/host/stop_signals.h"
#include "platform/log.h"
#include "platform/midi/outputs.h"
#include "platform/notices.h"
#include "shell/program.h"
#include "state/activity_table.h"

int main(int argc, char** argv) {
  using namespace hv::pc;
  // Before anything can sound or be written: a signal from here on ends the run cleanly.
  InstallStopSignals();
  // Old answers in a history file get the skills the program reads from their items.
  SetSkillReader(&hv::SkillOfItem);
  std::vector<std::string> args(argv + 1, argv + argc);
  HostOptions options;
  std::string message;
  switch (ParseHostOptions(args, options, message)) {
    case ParseOutcome::ExitOk:
      std::fputs(message.c_str(), stdout);
      return 0;
    case ParseOutcome::ExitUsage:
      std::fputs(message.c_str(), stderr);
      return 2;
    case ParseOutcome::Run:
      break;
  }
  if (options.listMidiPorts) {
    for (const std::string& line : ListMidiPorts()) std::printf("%s\n", line.c_str());
    return 0;
  }

  // Read where the program was started, before the data folder: a file with a mistake is refused
  // in one line. A headless run stops there; a run in a window (a double-click on the file)
  // starts as it would without the file and tells the window why.
  // differs: assignment-file-mistake
  if (!options.assignmentPath.empty()) {
    AssignmentRecord assignment;
    if (ReadAssignmentFile(options.assignmentPath, assignment, message) &&
        hv::CheckAssignment(assignment, message)) {
      options.assignment = std::move(assignment);
    } else {
      log::Say(message);
      if (options.headless && !options.menuStart) return 2;
      PostHostNotice("The assignment cannot be opened: " + message);
    }
  }

  if (!EnterDataFolderOrTell(options)) return 1;

  if (!options.reportPath.empty()) {
    std::string error;
    const std::vector<std::string> histories =
        options.histories.empty() ? std::vector<std::string>{options.history} : options.histories;
    SetReportActivityNames(ActivityNames(hv::ACTIVITY_NAMES.begin(), hv::ACTIVITY_NAMES.end()));
    switch (WriteReport(histories, options.reportPath, error)) {
      case ReportOutcome::Written:
        break;
      case ReportOutcome::Refused:
        log::Say(error);
        return 2;
      case ReportOutcome::Failed:
        log::Say(error);
        return 1;
    }
    // A signal while the report was written let it finish; the exit still says so.
    if (const int sig = PendingStopSignal()) return StopSignalExitCode(sig);
    return 0;
  }

  if (!options.headless && !DesktopDisplayReachable()) {
    log::Say("no display: set DISPLAY or use --headless");
    return 1;
  }
  std::unique_ptr<Machine> machine;
  try {
    machine = std::make_unique<Machine>(options);
  } catch (const HaltRequest& stop) {
    return stop.exitCode;
  }
  BindMachine(machine.get());
  int exitCode = 0;
  bool toStderr = false;
  try {
    hv::RunProgram();
  } catch (const HaltRequest& stop) {
    exitCode = stop.exitCode;
    toStderr = stop.toStderr;
  } catch (const std::exception& e) {
    log::Sayf("internal error: %s", e.what());
    exitCode = 1;
    toStderr = true;
  }
  machine->Shutdown(toStderr);
  BindMachine(nullptr);
  machine.reset();
  return exitCode;
}
