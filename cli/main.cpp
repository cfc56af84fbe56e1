// relvan-cli: read, write and inspect Relvan settings from the command line.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace {

std::string ExeFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) p = std::filesystem::absolute(argv0, ec);
  std::string folder = p.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  relvan::cli::Context ctx{std::cout, std::cerr, ExeFolder(argv[0]), isatty(STDERR_FILENO) == 1};
  const int status = relvan::cli::Run(args, ctx);
  std::cout.flush();
  return status;
}
