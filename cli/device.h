#pragma once
// The device commands of relvan-cli: read, write (one or several ports in parallel)
// and info. They run the link's procedures through the io/ driver on a Qt event loop;
// a QCoreApplication must exist.
#include <string>

#include "cli/args.h"
#include "cli/cli.h"

namespace relvan::cli {

struct DeviceRun {
  Context& ctx;
  const Options& opt;
  std::string lang;
};

int ReadCommand(const DeviceRun& run);
int WriteCommand(const DeviceRun& run);
int InfoCommand(const DeviceRun& run);

}  // namespace relvan::cli
