#pragma once
// relvan-cli as a library: Run takes the arguments and the streams, returns the exit
// status (0 success, 1 a device, port or file failure, 2 a wrong command line) and
// never ends the process itself.
#include <iosfwd>
#include <string>
#include <vector>

namespace relvan::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Context {
  std::ostream& out;
  std::ostream& err;
  std::string exeFolder;        // ends in "/"; DeviroZered.ini is looked for there first
  bool errIsTerminal = false;   // progress as a bar on a terminal, as plain lines otherwise
};

int Run(const std::vector<std::string>& args, Context& ctx);

// Where DeviroZered.ini is looked for when --ini is not given: next to the executable,
// else in the per-user configuration folder.
std::string DefaultIniPath(const std::string& exeFolder);

// The man-page-style text of --help.
std::string UsageText();

}  // namespace relvan::cli
