#pragma once
// relvan-cli as a library: Run takes the arguments and the streams, returns the exit
// status (0 success, 1 a device, port or file failure, 2 a wrong command line) and
// never ends the process itself. The device commands need a QCoreApplication.
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/conversions.h"
#include "model/image_file.h"

namespace relvan::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Context {
  std::ostream& out;
  std::ostream& err;
  std::string exeFolder;        // ends in "/"; DeviroZered.ini is looked for there first
  bool errIsTerminal = false;   // progress as a bar on a terminal, as plain lines otherwise
  // Reads the device password from the terminal without echo; unset when there is no
  // terminal to ask (the procedure then ends as when the dialog is closed).
  std::function<std::optional<std::string>(const std::string& prompt)> askPassword;
};

int Run(const std::vector<std::string>& args, Context& ctx);

// Where DeviroZered.ini is looked for when --ini is not given, as the window chooses:
// next to the executable when that folder is writable, else in the per-user
// configuration folder.
std::string DefaultIniPath(const std::string& exeFolder);

// The values kept beside the image that a conversion of a settings file needs: the
// channel and zone counts as the window derives them, and the scan lists up to the last
// one that has members (a file does not carry the window's count of configured lists).
ConversionContext ContextForFile(const SettingsImage& image);

// Reads the first module.size() bytes of `path` into `module`; the module changes only
// when all of them were read.
FileError ReadModuleFile(const std::string& path, std::span<uint8_t> module, std::string* reason = nullptr);

// The man-page-style text of --help.
std::string UsageText();

}  // namespace relvan::cli
