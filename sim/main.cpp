// relvan-sim: a virtual Relvan radio on a pseudo-terminal (see SimUsage()).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sim/runner.h"

namespace {

// Write end of the stop pipe, the only thing the signal handler touches.
int g_stopWrite = -1;

void OnStopSignal(int) {
  // A one-byte write to a pipe is allowed inside a signal handler; the pipe's read end is handed
  // to RunRadio.
  const char c = 1;
  (void)!::write(g_stopWrite, &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace relvan::sim;
  const ParsedArgs args = ParseSimArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (args.help) {
    std::fputs(SimUsage().c_str(), stdout);
    return 0;
  }
  if (!args.options) {
    std::fprintf(stderr, "relvan-sim: %s\n(relvan-sim --help lists the options)\n", args.error.c_str());
    // Exit code 2 for bad options; setup failures below exit with 1.
    return 2;
  }

  int stop[2];
  if (::pipe(stop) != 0) return 1;
  g_stopWrite = stop[1];
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // With SIGPIPE ignored, a write to a closed peer fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  auto radio = PrepareRadio(*args.options, &error);
  if (!radio) {
    std::fprintf(stderr, "relvan-sim: %s\n", error.c_str());
    return 1;
  }
  // The terminal path is printed and flushed first, so a script reading standard output gets it
  // before any request is answered.
  std::printf("%s\n", radio->pty->path().c_str());
  std::fflush(stdout);
  RunRadio(*radio, stop[0]);
  radio->pty->Close();
  return 0;
}
