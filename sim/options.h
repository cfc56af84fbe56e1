#pragma once
// Command-line options of the virtual radio: what it reports, where its data comes
// from, how fast it answers, and the faults it shows on demand.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace relvan::sim {

// A set of request numbers (counted from 1): "5", "3,7", "4-9", "12-" (12 and on).
class RequestSet {
 public:
  static std::optional<RequestSet> Parse(const std::string& text);
  bool Contains(uint64_t n) const;
  bool empty() const { return ranges_.empty(); }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> ranges_;  // inclusive
};

inline constexpr int kSoftwareVersionLength = 26;

struct SimOptions {
  std::string linkPath;  // symbolic link made to the pseudo-terminal; empty: none
  std::string imagePath;  // settings file the modules come from; empty: empty modules
  std::string saveDir;    // where received modules and their settings image go; empty: nowhere
  std::optional<uint8_t> band;  // 0, 2 or 4; unset: the image's band byte, else 4
  char hardware = '1';
  std::string software = "RELVAN-SIM V1.00";  // padded with blanks to 26 characters
  bool password = false;
  uint32_t paceBaud = 115200;  // 0: replies leave as fast as the terminal takes them
  bool verbose = false;

  // Faults. Requests are every message the device answers (everything but "AT 0" and
  // "AT 1"), counted from 1, a resent request counted again.
  std::optional<uint64_t> silentAfter;  // answers requests 1..N, then nothing at all
  RequestSet drop;                      // these requests are read and not answered
  RequestSet badCrc;                    // the reply carries a wrong check sequence
  RequestSet error;                     // the reply is "ERROR" instead
  uint32_t noise = 0;                   // bytes of line noise before each reply
  uint32_t split = 1;                   // each reply goes out in this many pieces...
  uint32_t splitPauseMs = 120;          // ...with this pause between them
  std::optional<uint64_t> vanishAfter;  // closes the terminal after answering request N
  std::optional<char> bandChar;         // band character sent instead of '1', '3' or '4'
  bool pxOversize = false;              // PX reports the slot size plus one
  std::optional<uint32_t> pxLength;     // PX reports this length
};

struct ParsedArgs {
  std::optional<SimOptions> options;  // empty on an error or after --help
  std::string error;                  // set on an error
  bool help = false;
};

ParsedArgs ParseSimArgs(const std::vector<std::string>& args);
std::string SimUsage();

// The 26 software-version characters of the "cpsinit" reply.
std::string SoftwareField(const std::string& text);

}  // namespace relvan::sim
