#pragma once
// Running a virtual radio on a pseudo-terminal: the event loop, and two ways to
// start one from a test or another program (in this process, or as relvan-sim).
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/options.h"
#include "sim/pty.h"
#include "sim/radio.h"

namespace relvan::sim {

// A radio ready to run: its content loaded, its terminal open and, with
// options.linkPath, linked. The band comes from --band, else from the settings
// file's band byte, else 4.
struct PreparedRadio {
  std::unique_ptr<VirtualRadio> radio;
  std::optional<Pty> pty;
  uint32_t paceBaud = 0;
  bool verbose = false;
};
std::optional<PreparedRadio> PrepareRadio(const SimOptions& options, std::string* error);

// Answers the tool until `stopFd` becomes readable or the radio vanishes (it then
// closes its terminal). Sleeps in poll() whenever nothing is due.
void RunRadio(PreparedRadio& p, int stopFd);

// A radio in a thread of the calling process.
class SimInstance {
 public:
  static std::unique_ptr<SimInstance> Start(const SimOptions& options, std::string* error);
  ~SimInstance();

  const std::string& path() const { return path_; }  // the terminal's device path
  // Ends the radio and waits for it; the terminal closes. Safe to call twice.
  void Stop();
  // True once the radio has stopped: it vanished, or Stop() was called.
  bool finished() const { return finished_; }
  // The radio's state; read it only after Stop().
  const VirtualRadio& radio() const { return *prepared_.radio; }

 private:
  SimInstance() = default;
  PreparedRadio prepared_;
  std::string path_;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> finished_{false};
};

// relvan-sim as a child process. The program is $RELVAN_BIN_DIR/relvan-sim unless
// another path is given.
class SimProcess {
 public:
  static std::unique_ptr<SimProcess> Spawn(const std::vector<std::string>& args, std::string* error,
                                           const std::string& program = DefaultProgram());
  ~SimProcess();

  static std::string DefaultProgram();
  const std::string& path() const { return path_; }  // the first line it printed
  pid_t pid() const { return pid_; }
  // SIGTERM, then waits; returns the wait status (or the one collected earlier).
  int Stop();
  // The wait status if the process has ended, without waiting.
  std::optional<int> Exited();

 private:
  SimProcess() = default;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string path_;
};

}  // namespace relvan::sim
