#pragma once
// The text of DeviroZered.ini, taken as bytes: lookups and single-key changes that
// leave every other byte of the file as it was (other sections may hold text in any
// code page), and a bounded read of the file itself.
//
// Lines end in LF or CR LF. "[name]" opens a section; "key=value" sets a key;
// section and key names compare without regard to ASCII case and without the
// blanks around them; a line starting with ';' is a comment. The first matching
// key of the first matching section wins, for reading and for writing alike.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace relvan {

// More than this of DeviroZered.ini is never read; a longer file is not rewritten.
inline constexpr size_t kProfileFileLimit = 64 * 1024;
// A value is read into 200 characters with the terminating zero.
inline constexpr size_t kProfileValueLimit = 199;

// The value of `key` in `section`, trimmed, outer quotes removed, cut to 199 bytes
// and trimmed again; nothing when the section or the key is missing.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// `content` with `key` of `section` set to `value`. An existing key keeps its line
// up to and including the '=' and its line ending; only the value changes. A missing
// key is added behind the last non-blank line of the section, a missing section at
// the end, with the file's own line ending (CR LF when its first line has one).
std::string SetProfileValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value);

enum class SmallFileStatus {
  Ok,
  Missing,     // no file at that path
  NotRegular,  // a folder, a FIFO, a device...: not read at all
  TooLarge,    // longer than the limit: `content` holds the first `limit` bytes
  Unreadable,  // exists but could not be opened or read
};

struct SmallFile {
  SmallFileStatus status = SmallFileStatus::Missing;
  std::string content;
  int error = 0;  // errno of the failure, when there was one
};

// Reads a small text file: at most `limit` bytes, and only from a regular file (the
// open never waits on a FIFO and a link to a device is refused). Links are followed.
SmallFile ReadSmallFile(const std::string& path, size_t limit = kProfileFileLimit);

// The reason of a failed read, for a message ("Permission denied", "not a regular file").
std::string SmallFileReason(const SmallFile& f);

}  // namespace relvan
