// A PulseAudio server of a test's own: its folders in the test's folder, one null sink, no
// D-Bus; what reaches the sink can be recorded from its monitor, the playback streams on it
// counted and its clients named. It can be killed and started again on the same socket.
#pragma once

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless_machine.h"

namespace hv::test {

class PulseServer {
 public:
  explicit PulseServer(const std::string& dir)
      : dir_(dir),
        socket_(dir + "/pulse-native"),
        env_({"HOME=" + dir, "XDG_RUNTIME_DIR=" + dir, "PULSE_SERVER=unix:" + socket_}) {
    Start();
  }
  ~PulseServer() {
    if (recorder_) {
      recorder_->Signal(SIGTERM);
      recorder_->Wait(5000);
    }
    Kill(SIGTERM);
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Starts the server (again, after Kill), and waits until it listens; Up says whether it does.
  bool Start() {
    // A killed server leaves its socket behind: the new one is listening once it is there again.
    unlink(socket_.c_str());
    std::vector<std::string> serverEnv = env_;
    serverEnv.push_back("DISPLAY");  // nothing of an X session for the server
    server_ = std::make_unique<ChildProcess>(
        "pulseaudio",
        std::vector<std::string>{
            "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--load=module-null-sink sink_name=" + kSink,
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
        dir_, serverEnv);
    const std::function<bool()> listening = [&] {
      return FileExists(socket_) || server_->Exited();
    };
    up_ = server_->Started() && WaitUntil(listening, 20000) && !server_->Exited();
    return up_;
  }

  bool Up() const { return up_; }
  // Why it is not up (the server's own words).
  std::string Failure() { return server_->Exited() ? server_->Wait(1000).err : "no socket"; }
  // What a client needs to find this server: "NAME=value" entries.
  const std::vector<std::string>& Environment() const { return env_; }
  std::string Address() const { return "unix:" + socket_; }
  const std::string& SinkName() const { return kSink; }

  // Records the sink's monitor into `path`: raw 16-bit little-endian stereo at 44100 Hz.
  // (A recorder from before a restart has ended with its server.)
  bool Record(const std::string& path) {
    if (recorder_) {
      recorder_->Signal(SIGTERM);
      recorder_->Wait(5000);
    }
    recorder_ = std::make_unique<ChildProcess>(
        "parec",
        std::vector<std::string>{"--device=" + kSink + ".monitor", "--raw", "--format=s16le",
                                 "--rate=44100", "--channels=2", "--latency-msec=10", path},
        dir_, env_);
    return recorder_->Started();
  }

  // The playback streams on the server now, or -1 when it cannot be asked.
  int PlaybackStreams() const {
    const std::string command = "pactl --server=" + Address() + " list short sink-inputs 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    int lines = 0;
    bool failed = false;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p) != nullptr) {
      if (std::string(buffer).find("Connection") != std::string::npos) failed = true;
      ++lines;
    }
    const int status = pclose(p);
    return failed || status != 0 ? -1 : lines;
  }

  // Whether a client that calls itself `name` (its application name) is connected now.
  bool HasClient(const std::string& name) const {
    const std::string command = "pactl --server=" + Address() + " list clients 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return false;
    const std::string wanted = "application.name = \"" + name + "\"";
    bool found = false;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p) != nullptr)
      found = found || std::string(buffer).find(wanted) != std::string::npos;
    pclose(p);
    return found;
  }

  // Ends the server with `sig` (SIGKILL: as a crashed server ends) and waits for it.
  void Kill(int sig) {
    if (!server_ || server_->Exited()) return;
    server_->Signal(sig);
    server_->Wait(5000);
  }

 private:
  inline static const std::string kSink = "hv_test_sink";
  std::string dir_;
  std::string socket_;
  std::vector<std::string> env_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> recorder_;
  bool up_ = false;
};

}  // namespace hv::test
