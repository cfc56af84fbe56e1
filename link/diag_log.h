#pragma once
// The diagnostic log of the serial exchange: plain text records in a folder per
// day, root/<sub-folder>/<year>年/<month>月/<day>日/<stem>.txt, moved on to
// numbered files once a day file passes about 2 MB. The log never influences a
// transfer: a record that cannot be written is dropped silently.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/clock.h"
#include "link/frame.h"

namespace relvan {

inline constexpr uint64_t kLogSizeLimit = 2095000;

// The path that is to receive the next record instead of the day file `path`
// once the day file is full: "<base>-0001.<ext>", "-0002", ... Moves a day file
// above the limit to the -0001 name (never over an existing file).
std::string RotateLogPath(const std::string& path);

// The folder of a record of `t`: root/subFolder/%d年/%02d月/%02d日 (no trailing slash).
std::string LogDayFolder(const std::string& root, std::string_view subFolder, const LocalTime& t);

class DiagLog {
 public:
  // `root` is the log's root folder (a setting). Nothing is touched on disk
  // until the first record is written.
  DiagLog(std::string root, const Clock& clock) : root_(std::move(root)), clock_(clock) {}

  // Appends one record: the optional time prefix, the message (UTF-8, stored in
  // the code page), a line end. Line ends reach the disk as CR LF. A new file
  // starts with `header` and a line end when the header is not empty.
  void WriteDiagnosticLog(std::string_view message, std::string_view stem, std::string_view subFolder,
                          bool withTimePrefix, std::string_view header);

  // A record of the radio link: sub-folder "COMMlog", stem "commInfo", time prefix, no header.
  void Write(std::string_view message) { WriteDiagnosticLog(message, "commInfo", "COMMlog", true, ""); }

  const std::string& root() const { return root_; }

 private:
  std::string root_;
  const Clock& clock_;
};

// Pieces of the link's records.
// "%d " of the millisecond (note the trailing blank).
std::string LogMilliseconds(const LocalTime& t);
// "%m-%d %X": month, day, hours:minutes:seconds.
std::string LogShortTime(const LocalTime& t);

}  // namespace relvan
