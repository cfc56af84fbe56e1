// relvan-cli: read, write and inspect Relvan settings from the command line.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "io/link_paths.h"

namespace {

std::string ExeFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) p = std::filesystem::absolute(argv0, ec);
  std::string folder = p.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// One line from the terminal on standard input, not echoed; nothing at end of input.
std::optional<std::string> AskWithoutEcho(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios old{};
  const bool restore = tcgetattr(STDIN_FILENO, &old) == 0;
  if (restore) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (restore) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  std::cerr << "\n";
  if (!got) return std::nullopt;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before Qt sees the command line: every argument is ours.
  std::vector<std::string> args(argv + 1, argv + argc);
  QCoreApplication app(argc, argv);  // the device commands run the link on its event loop
  // Scratch files: removed on a terminating signal, and what a killed run left goes now.
  relvan::PrepareScratchFiles();
  relvan::cli::Context ctx{std::cout, std::cerr, ExeFolder(argv[0]), isatty(STDERR_FILENO) == 1, {}};
  if (isatty(STDIN_FILENO) == 1) ctx.askPassword = AskWithoutEcho;
  const int status = relvan::cli::Run(args, ctx);
  std::cout.flush();
  return status;
}
