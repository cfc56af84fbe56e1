/*
 * Builds, parses, lists, saves and prunes backup files of the settings image in one folder. A file
 * name joins a local time stamp, the port, kind, band and version labels and an optional sequence
 * number with '_', and ParseBackupFileName accepts only names of that form, so ListBackups skips
 * every other file. SaveBackup picks the first sequence number whose name is free, and
 * PruneBackups relies on ListBackups' newest-first order to spare the first `keep` entries. The
 * remaining functions turn a profile value into an on/off switch and give the language texts of a
 * backup kind and a failure.
 */
#include "model/backup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "model/image_file.h"
#include "model/lang.h"

namespace relvan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".bin";

// '_' is excluded because it separates the fields of a name; bytes from 0x80 up pass so multibyte
// UTF-8 text stays as it is.
bool Allowed(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c >= 0x80;
}

// Each disallowed byte becomes '-', e.g. "COM 3" gives "COM-3"; an empty result becomes "unknown".
std::string Label(std::string_view text) {
  std::string out;
  for (const char c : text) out += Allowed(static_cast<unsigned char>(c)) ? c : '-';
  return out.empty() ? std::string("unknown") : out;
}

std::string Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Empty parts are kept: "a__b" gives "a", "" and "b", and an empty string gives one empty part.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// The digits of `s` as a number; nothing when `s` is empty, too long or not all digits.
std::optional<int> Digits(std::string_view s, size_t width = 0) {
  // At most nine digits so the value fits an int; with a width the size must match, so "93015"
  // fails width 6 while "093015" passes.
  if (s.empty() || s.size() > 9 || (width != 0 && s.size() != width)) return std::nullopt;
  int v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool ValidLabel(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return Allowed(static_cast<unsigned char>(c)); });
}

// The stamp is treated as if it were UTC; two local stamps still differ by the right number of
// seconds when no clock change lies between them.
std::chrono::sys_seconds AsSeconds(const BackupStamp& s) {
  using namespace std::chrono;
  const sys_days days{year{s.year} / month{unsigned(s.month)} / day{unsigned(s.day)}};
  return days + hours{s.hour} + minutes{s.minute} + seconds{s.second};
}

}  // namespace

std::string BackupPortLabel(std::string_view port) {
  // Only the part after the last '/' or '\\' is kept, e.g. "/dev/ttyUSB0" gives "ttyUSB0".
  const size_t cut = port.find_last_of("/\\");
  if (cut != std::string_view::npos) port.remove_prefix(cut + 1);
  return Label(Trim(port));
}

std::string BackupBandLabel(uint8_t bandCode) {
  switch (bandCode) {
    case 0: return "136-174";
    case 2: return "350-400";
    case 4: return "400-470";
    default: return "band" + std::to_string(bandCode);
  }
}

std::string BackupVersionLabel(std::string_view software) {
  // The version text ends at its first NUL byte, if any.
  return Label(Trim(software.substr(0, software.find('\0'))));
}

BackupInfo NewBackupInfo(std::string_view port, BackupKind kind, uint8_t bandCode, std::string_view software,
                         std::chrono::system_clock::time_point now) {
  BackupInfo info;
  info.time = LocalStamp(now);
  info.port = BackupPortLabel(port);
  info.kind = kind;
  info.band = BackupBandLabel(bandCode);
  info.version = BackupVersionLabel(software);
  return info;
}

std::string BackupFileName(const BackupInfo& info) {
  char stamp[32];
  const BackupStamp& t = info.time;
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string name = std::string(stamp) + '_' + Label(info.port) + '_' +
                     (info.kind == BackupKind::Read ? "read" : "write") + '_' + Label(info.band) + '_' +
                     Label(info.version);
  // Sequence 1 adds nothing, so the first backup of a second has the plain name.
  if (info.sequence > 1) name += '_' + std::to_string(info.sequence);
  return name + std::string(kSuffix);
}

std::optional<BackupInfo> ParseBackupFileName(std::string_view name) {
  // The name must end in ".bin" and have something before it.
  if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  name.remove_suffix(kSuffix.size());
  const std::vector<std::string_view> f = Split(name, '_');
  // Six fields, or seven with a sequence number; labels cannot add fields because they never
  // contain '_'.
  if (f.size() != 6 && f.size() != 7) return std::nullopt;
  const std::vector<std::string_view> date = Split(f[0], '-');
  if (date.size() != 3) return std::nullopt;
  const auto y = Digits(date[0], 4), mo = Digits(date[1], 2), d = Digits(date[2], 2), hms = Digits(f[1], 6);
  if (!y || !mo || !d || !hms) return std::nullopt;
  BackupInfo info;
  // Example: "093015" gives hour 9, minute 30, second 15.
  info.time = {*y, *mo, *d, *hms / 10000, *hms / 100 % 100, *hms % 100};
  const std::chrono::year_month_day ymd{std::chrono::year{*y}, std::chrono::month{unsigned(*mo)},
                                        std::chrono::day{unsigned(*d)}};
  // A second of 60 is accepted, allowing for a leap second.
  if (!ymd.ok() || info.time.hour > 23 || info.time.minute > 59 || info.time.second > 60) return std::nullopt;
  if (f[3] == "read") info.kind = BackupKind::Read;
  else if (f[3] == "write") info.kind = BackupKind::Write;
  else return std::nullopt;
  if (!ValidLabel(f[2]) || !ValidLabel(f[4]) || !ValidLabel(f[5])) return std::nullopt;
  info.port = std::string(f[2]);
  info.band = std::string(f[4]);
  info.version = std::string(f[5]);
  if (f.size() == 7) {
    const auto seq = Digits(f[6]);
    // "_1" is never written: the first backup has no number.
    if (!seq || *seq < 2 || f[6].front() == '0') return std::nullopt;
    info.sequence = *seq;
  }
  return info;
}

BackupStamp LocalStamp(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &tt);
#else
  localtime_r(&tt, &tm);
#endif
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SecondsBetween(const BackupStamp& from, const BackupStamp& to) {
  return (AsSeconds(to) - AsSeconds(from)).count();
}

std::vector<BackupEntry> ListBackups(const std::string& folder) {
  std::vector<BackupEntry> list;
  std::error_code ec;
  // An error from the iterator ends the listing with what was found so far.
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (auto info = ParseBackupFileName(it->path().filename().string()))
      list.push_back({it->path().string(), std::move(*info), it->last_write_time(ec)});
  }
  // A read and the write that follows within the same second: the write is newer.
  std::sort(list.begin(), list.end(), [](const BackupEntry& a, const BackupEntry& b) {
    // Newest first: by stamp, then modification time, then sequence, with the path as a final
    // tie-break so the order is fixed.
    if (a.info.time != b.info.time) return a.info.time > b.info.time;
    if (a.modified != b.modified) return a.modified > b.modified;
    if (a.info.sequence != b.info.sequence) return a.info.sequence > b.info.sequence;
    return a.path < b.path;
  });
  return list;
}

BackupResult SaveBackup(const std::string& folder, BackupInfo info, const SettingsImage& image) {
  BackupResult r;
  std::error_code ec;
  const fs::path dir(folder);
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    r.error = folder + ": " + (ec ? ec.message() : std::string(std::strerror(ENOTDIR)));
    return r;
  }
  fs::path path;
  // Sequence numbers are tried from 1 until a name not yet in the folder is found.
  for (info.sequence = 1;; ++info.sequence) {
    path = dir / BackupFileName(info);
    if (!fs::exists(path, ec)) break;
  }
  // errno is cleared so that only a failure inside WriteImageFile is reported; without one the
  // text is "write failed".
  errno = 0;
  if (WriteImageFile(path.string(), image) != FileError::None) {
    const int e = errno;
    r.path = path.string();
    r.error = r.path + ": " + (e != 0 ? std::string(std::strerror(e)) : std::string("write failed"));
    return r;
  }
  r.ok = true;
  r.path = path.string();
  return r;
}

size_t PruneBackups(const std::string& folder, const BackupStamp& now, int maxAgeDays, size_t keep) {
  const std::vector<BackupEntry> list = ListBackups(folder);
  const int64_t limit = int64_t(maxAgeDays) * 86400;
  size_t removed = 0;
  // The first `keep` entries stay whatever their age; a later one is removed only when more than
  // maxAgeDays × 86400 seconds old, e.g. above 2592000 for 30 days.
  for (size_t i = keep; i < list.size(); ++i) {
    if (SecondsBetween(list[i].info.time, now) <= limit) continue;
    std::error_code ec;
    if (fs::remove(fs::path(list[i].path), ec)) ++removed;
  }
  return removed;
}

bool BackupEnabledByProfile(std::string_view value) {
  const std::string v = Trim(value);
  // An empty value leaves backups on; otherwise an optional sign and the leading digits decide:
  // "0" and "-0" turn them off, "1x" and "-2" keep them on, and text without digits turns them
  // off.
  if (v.empty()) return true;
  size_t i = 0;
  bool any = false;
  if (v[0] == '+' || v[0] == '-') ++i;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
    if (v[i] != '0') any = true;
  return any;
}

std::string_view BackupKindText(BackupKind kind, std::string_view lang) {
  return kind == BackupKind::Read ? RuleA(lang, "读频", "read", "okuma") : RuleA(lang, "写频", "write", "yazma");
}

std::string BackupFailedText(std::string_view lang, const std::string& error) {
  return std::string(RuleA(lang, "自动备份失败: ", "Automatic backup failed: ", "Otomatik yedekleme başarısız: ")) +
         error;
}

}  // namespace relvan
