#include "link/diag_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "link/link_texts.h"
#include "model/text_codec.h"

namespace fs = std::filesystem;

namespace relvan {
namespace {

using linktext::Format;

// Size of the file at `p`, or -1 when there is none.
int64_t SizeIfAny(const std::string& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return -1;
  auto n = fs::file_size(p, ec);
  return ec ? -1 : int64_t(n);
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Other programs may hold the file for a moment: 16 attempts, 7 ms apart.
int OpenForAppend(const std::string& path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(7));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Text mode: every line feed reaches the disk as CR LF.
std::string TextModeBytes(std::string_view utf8) {
  std::string cp = ToCodePage(utf8);
  std::string out;
  out.reserve(cp.size() + 8);
  for (char c : cp) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string RotateLogPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of('/');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string base = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot + 1) : "";
  auto numbered = [&](int n) { return Format("%s-%04d.%s", base.c_str(), n, ext.c_str()); };

  std::string candidate = numbered(1);
  const int64_t daySize = SizeIfAny(path);
  const int64_t candidateSize = SizeIfAny(candidate);
  const bool candidateExists = Exists(candidate);
  const bool full = (daySize >= 0 && uint64_t(daySize) >= kLogSizeLimit) || candidateExists;
  if (!full) return path;

  if (daySize >= 0 && uint64_t(daySize) > kLogSizeLimit && !candidateExists) {
    std::error_code ec;
    fs::rename(path, candidate, ec);  // a failed move leaves the day file where it is
  }
  // A candidate that did not exist before the move counts as not above the limit:
  // the record that caused the move goes into the moved file.
  int64_t size = candidateSize < 0 ? 0 : candidateSize;
  for (int n = 2; uint64_t(size) > kLogSizeLimit; ++n) {
    candidate = numbered(n);
    if (!Exists(candidate)) break;
    size = std::max<int64_t>(SizeIfAny(candidate), 0);
  }
  return candidate;
}

std::string LogDayFolder(const std::string& root, std::string_view subFolder, const LocalTime& t) {
  return root + "/" + std::string(subFolder) + "/" + Format("%d年", t.year) + "/" + Format("%02d月", t.month) + "/" +
         Format("%02d日", t.day);
}

void DiagLog::WriteDiagnosticLog(std::string_view message, std::string_view stem, std::string_view subFolder,
                                 bool withTimePrefix, std::string_view header) {
  const LocalTime t = clock_.LocalNow();
  const std::string folders[] = {
      root_,
      root_ + "/" + std::string(subFolder),
      root_ + "/" + std::string(subFolder) + "/" + Format("%d年", t.year),
      root_ + "/" + std::string(subFolder) + "/" + Format("%d年", t.year) + "/" + Format("%02d月", t.month),
      LogDayFolder(root_, subFolder, t),
  };
  for (const std::string& f : folders) {
    std::error_code ec;
    if (fs::is_directory(f, ec)) continue;
    // The root is a setting under the per-user data folder, which a fresh account
    // may not have yet: make its parents too.
    if (&f == &folders[0]) fs::create_directories(f, ec);
    else fs::create_directory(f, ec);
  }
  const std::string path = RotateLogPath(folders[4] + "/" + std::string(stem) + ".txt");
  const bool existed = Exists(path);
  const int fd = OpenForAppend(path);
  if (fd < 0) return;

  std::string record;
  if (!existed && !header.empty()) record += std::string(header) + "\n";
  if (withTimePrefix)
    record += Format("%d-%02d-%02d %02d:%02d:%02d.%03d,", t.year, t.month, t.day, t.hour, t.minute, t.second,
                     t.millisecond);
  record += message;
  record += "\n";
  if (::lseek(fd, 0, SEEK_END) >= 0) WriteAll(fd, TextModeBytes(record));
  ::close(fd);
}

std::string LogMilliseconds(const LocalTime& t) { return Format("%d ", t.millisecond); }

std::string LogShortTime(const LocalTime& t) {
  return Format("%02d-%02d %02d:%02d:%02d", t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace relvan
