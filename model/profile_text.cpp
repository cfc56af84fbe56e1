/*
 * Reads and edits INI-style profile text held in memory, and reads small files from disk with a
 * size cap. Both lookup and edit go through Locate, which walks the lines from SplitLines, tracks
 * which section is open, and reports the first line setting the key plus where a new entry could
 * go in the first matching section. FindProfileValue returns that line's unquoted value.
 * SetProfileValue rewrites the value in place, inserts it into the section, or appends a new
 * section, copying the rest of the text as it was. ReadSmallFile reports failures as a status that
 * SmallFileReason turns into text.
 */
#include "model/profile_text.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "model/text_codec.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <fstream>
#endif

namespace relvan {
namespace {

// Only ASCII letters fold, so non-ASCII bytes must match exactly; strings of different lengths
// never match.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One line of the file: [begin, end) is its text without the line ending, `next`
// where the following line begins.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

// A '\r' is dropped only before a '\n'. Example: "a\r\nb" gives [0,1) with next 3, then [3,4) with
// next 4. An empty string gives no lines, and a trailing "\n" adds no empty line.
std::vector<Line> SplitLines(std::string_view s) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t lf = s.find('\n', pos);
    Line l;
    l.begin = pos;
    l.next = lf == std::string_view::npos ? s.size() : lf + 1;
    l.end = lf == std::string_view::npos ? s.size() : lf;
    if (l.end > l.begin && s[l.end - 1] == '\r' && lf != std::string_view::npos) --l.end;
    lines.push_back(l);
    pos = l.next;
  }
  return lines;
}

// "[name]": the name, trimmed.
std::optional<std::string> SectionName(std::string_view trimmed) {
  // Text after the first ']' is ignored, so "[Main] ; note" names Main.
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const size_t close = trimmed.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(trimmed.substr(1, close - 1));
}

// The position of the '=' of a line that sets `key`, counted in the line.
std::optional<size_t> KeyEquals(std::string_view line, std::string_view key) {
  // Lines whose trimmed text starts with ';' are comments. The '=' position is counted in the
  // untrimmed line, so callers can cut the value from the original text; the key match ignores
  // surrounding spaces and ASCII case.
  const std::string t = Trim(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || !SameNoCase(Trim(line.substr(0, eq)), key)) return std::nullopt;
  return eq;
}

struct Located {
  std::optional<Line> keyLine;        // the line that sets the key
  size_t keyEquals = 0;               // where its '=' is
  std::optional<Line> sectionLast;    // last non-blank line of the first matching section
};

// Lines before the first section header are never searched. Every section with a matching name is
// searched and the first key hit returns at once, but sectionLast follows only the first matching
// section: its header, then each non-blank line (comments included), so an inserted entry lands
// ahead of trailing blank lines.
Located Locate(std::string_view content, std::string_view section, std::string_view key) {
  Located r;
  bool inSection = false;
  bool firstSectionOpen = false;
  for (const Line& l : SplitLines(content)) {
    const std::string_view text = content.substr(l.begin, l.end - l.begin);
    const std::string t = Trim(text);
    if (auto name = SectionName(t)) {
      inSection = SameNoCase(*name, section);
      firstSectionOpen = inSection && !r.sectionLast;
      if (firstSectionOpen) r.sectionLast = l;
      continue;
    }
    if (!inSection) continue;
    if (auto eq = KeyEquals(text, key)) {
      r.keyLine = l;
      r.keyEquals = *eq;
      return r;
    }
    if (firstSectionOpen && !t.empty()) r.sectionLast = l;
  }
  return r;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key) {
  const Located at = Locate(content, section, key);
  if (!at.keyLine) return std::nullopt;
  const Line& l = *at.keyLine;
  // The value is everything after the first '=' on the line. Example: Name = " abc " trims to "
  // abc ", unquotes to  abc , and returns abc.
  std::string value = Trim(content.substr(l.begin + at.keyEquals + 1, l.end - l.begin - at.keyEquals - 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // Truncation can leave trailing spaces, hence the second trim.
  if (value.size() > kProfileValueLimit) value.resize(kProfileValueLimit);
  return Trim(value);
}

std::string SetProfileValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value) {
  // A value never spans lines.
  value = value.substr(0, value.find_first_of("\r\n"));
  const Located at = Locate(content, section, key);
  std::string out;
  if (at.keyLine) {
    // Text from after the '=' to the line end is replaced; the key text and the line ending stay,
    // and spaces after the '=' are dropped.
    const size_t valueAt = at.keyLine->begin + at.keyEquals + 1;
    out.reserve(content.size() + value.size());
    out.append(content.substr(0, valueAt)).append(value).append(content.substr(at.keyLine->end));
    return out;
  }
  const size_t lf = content.find('\n');
  // The line ending style follows the content's first line; with no newline at all, "\n" is used.
  const std::string_view eol = lf != std::string_view::npos && lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
  const std::string entry = std::string(key) + "=" + std::string(value);
  if (at.sectionLast) {
    const Line& l = *at.sectionLast;
    // When the section's last line is the unterminated final line, the ending goes before the
    // entry instead of after it.
    const bool ended = l.next > l.end;
    out.append(content.substr(0, l.next));
    if (!ended) out.append(eol);
    out.append(entry);
    if (ended) out.append(eol);
    out.append(content.substr(l.next));
    return out;
  }
  out.append(content);
  // An unterminated last line is ended before the new section header.
  if (!out.empty() && out.back() != '\n') out.append(eol);
  out.append("[").append(section).append("]").append(eol).append(entry).append(eol);
  return out;
}

#ifndef _WIN32
SmallFile ReadSmallFile(const std::string& path, size_t limit) {
  SmallFile f;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    f.error = errno;
    f.status = errno == ENOENT ? SmallFileStatus::Missing : SmallFileStatus::Unreadable;
    return f;
  }
  // Opening a FIFO would wait for a writer and a device may never end: neither is
  // opened at all.
  if (!S_ISREG(st.st_mode)) {
    f.status = SmallFileStatus::NotRegular;
    return f;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    f.error = errno;
    f.status = errno == ENOENT ? SmallFileStatus::Missing : SmallFileStatus::Unreadable;
    return f;
  }
  // The path may have been replaced between the two looks.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    f.error = errno;
    ::close(fd);
    f.status = SmallFileStatus::NotRegular;
    return f;
  }
  // Reading one byte past the limit tells an exactly-limit file from a larger one: with limit 10
  // and 11 bytes read, the status is TooLarge and the first 10 bytes are kept.
  std::string data(limit + 1, '\0');
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      f.error = errno;
      ::close(fd);
      f.status = SmallFileStatus::Unreadable;
      return f;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  ::close(fd);
  f.status = got > limit ? SmallFileStatus::TooLarge : SmallFileStatus::Ok;
  data.resize(got > limit ? limit : got);
  f.content = std::move(data);
  return f;
}
#else
SmallFile ReadSmallFile(const std::string& path, size_t limit) {
  namespace fs = std::filesystem;
  SmallFile f;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    // A missing path, or no error code at all, counts as Missing; any other error as Unreadable.
    f.status = ec && ec != std::errc::no_such_file_or_directory ? SmallFileStatus::Unreadable : SmallFileStatus::Missing;
    return f;
  }
  if (!fs::is_regular_file(st)) {
    f.status = SmallFileStatus::NotRegular;
    return f;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    f.status = SmallFileStatus::Unreadable;
    return f;
  }
  std::string data(limit + 1, '\0');
  // A short read sets failbit, which is normal at end of file; only badbit counts as a failure.
  in.read(data.data(), std::streamsize(data.size()));
  const size_t got = size_t(in.gcount());
  if (in.bad()) {
    f.status = SmallFileStatus::Unreadable;
    return f;
  }
  f.status = got > limit ? SmallFileStatus::TooLarge : SmallFileStatus::Ok;
  data.resize(got > limit ? limit : got);
  f.content = std::move(data);
  return f;
}
#endif

std::string SmallFileReason(const SmallFile& f) {
  switch (f.status) {
    case SmallFileStatus::NotRegular: return "not a regular file";
    case SmallFileStatus::TooLarge: return "file too large";
    case SmallFileStatus::Missing:
    // The saved errno gives the text, or a fixed text when none was saved; Ok yields an empty
    // string.
    case SmallFileStatus::Unreadable: return f.error != 0 ? std::strerror(f.error) : "cannot be read";
    case SmallFileStatus::Ok: break;
  }
  return {};
}

}  // namespace relvan
