/*
 * Keeps temporary files and per-run folders from outliving the program. On POSIX each ScratchGuard
 * or RunFolder takes a fixed slot that the signal handler walks to unlink it, and its destructor
 * gives the slot back. A ScratchGuard also leaves a locked "pending-XXXXXX" entry holding the
 * file's absolute path in the journal folder, while a RunFolder keeps its folder locked. A later
 * run's RemoveStaleScratch removes the files of old, unlocked entries and old, unlocked prefix
 * folders of the same user. SetScratchJournal must come before a ScratchGuard for it to journal;
 * on Windows only folders are made and removed.
 */
#include "model/scratch_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace relvan {

#ifndef _WIN32
namespace {

namespace fs = std::filesystem;

// What the signal handler removes. A slot holds NUL-separated strings: the path, then
// for a folder the names of the files in it, then an empty string; the journal entry
// of a file follows in `entry`. Filled and emptied outside the handler only.
constexpr int kSlots = 32;
// Example: folder "/t/run-Ab12Cd" with names "a" and "b" is stored as "/t/run-Ab12Cd\0a\0b\0\0";
// fixed arrays keep the handler off the heap.
constexpr size_t kSlotBytes = 8192;
struct Slot {
  std::atomic<bool> used{false};
  bool folder = false;
  char paths[kSlotBytes] = {};
  char entry[4096] = {};
};
Slot g_slots[kSlots];
// The journal folder; while it is empty no ScratchGuard writes an entry.
std::string g_journal;

int Register(bool folder, const std::string& path, const std::vector<std::string>& names, const std::string& entry) {
  // Counts the path's terminating zero and the closing empty string. A request that does not fit
  // gets -1, so no cleanup on a signal, though the destructors still clean up.
  size_t need = path.size() + 2 + entry.size();
  for (const std::string& n : names) need += n.size() + 1;
  if (need > kSlotBytes || entry.size() >= sizeof(Slot::entry)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[i];
    if (s.used.load()) continue;
    char* p = s.paths;
    std::memcpy(p, path.c_str(), path.size() + 1);
    p += path.size() + 1;
    for (const std::string& n : names) {
      std::memcpy(p, n.c_str(), n.size() + 1);
      p += n.size() + 1;
    }
    *p = '\0';
    std::memcpy(s.entry, entry.c_str(), entry.size() + 1);
    s.folder = folder;
    // `used` is set only after the strings are in place, so the handler never reads a half-filled
    // slot.
    s.used.store(true);
    return i;
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) g_slots[slot].used.store(false);
}

// Async-signal-safe: unlink, rmdir and fixed buffers only.
void RemoveSlot(const Slot& s) {
  if (!s.folder) {
    ::unlink(s.paths);
  } else {
    const size_t dirLen = std::strlen(s.paths);
    // Only the names given at registration are unlinked; if anything else is inside, rmdir fails
    // and the folder stays.
    for (const char* name = s.paths + dirLen + 1; *name != '\0'; name += std::strlen(name) + 1) {
      char full[kSlotBytes];
      const size_t n = std::strlen(name);
      // A name whose full path would not fit the stack buffer is skipped.
      if (dirLen + 1 + n + 1 > sizeof full) continue;
      std::memcpy(full, s.paths, dirLen);
      full[dirLen] = '/';
      std::memcpy(full + dirLen + 1, name, n + 1);
      ::unlink(full);
    }
    ::rmdir(s.paths);
  }
  if (s.entry[0] != '\0') ::unlink(s.entry);
}

void OnTerminatingSignal(int sig) {
  // unlink and rmdir may change errno, so it is restored for the code the signal interrupted.
  const int savedErrno = errno;
  for (Slot& s : g_slots)
    if (s.used.load()) RemoveSlot(s);
  errno = savedErrno;
  // End as the signal would have ended the program.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

bool SixNameChars(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// ".NAME.XXXXXX", as an atomic save names its temporary file.
bool IsTemporaryName(const std::string& name) {
  // At least nine characters: the dot, one name character, the dot and six. Example: ".x.Ab12Cd"
  // passes, ".x.Ab12C" does not.
  if (name.size() < 9 || name[0] != '.') return false;
  const size_t dot = name.size() - 7;
  return name[dot] == '.' && SixNameChars(std::string_view(name).substr(dot + 1));
}

bool OldEnough(const struct stat& st, int minAgeSeconds) {
  return std::time(nullptr) - st.st_mtime >= minAgeSeconds;
}

// Takes the lock of an open file or folder without waiting: false while a running
// instance holds it.
bool Unused(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool RemoveStaleFolder(const std::string& path, int minAgeSeconds) {
  struct stat st;
  // lstat, so a link to a folder is not followed; the folder must also belong to the effective
  // user and be older than minAgeSeconds.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      !OldEnough(st, minAgeSeconds))
    return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  // The lock a RunFolder holds for its life makes this fail for a running instance's folder; a
  // lock taken here ends with the close.
  if (Unused(fd)) {
    // Only what a run puts there: files (and links) directly inside, no sub-folders.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path, ec)) {
      struct stat es;
      if (::lstat(e.path().c_str(), &es) == 0 && !S_ISDIR(es.st_mode)) ::unlink(e.path().c_str());
    }
    // While a sub-folder remains, rmdir fails and the folder is not counted.
    removed = ::rmdir(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

bool RemoveStaleEntry(const std::string& entry, int minAgeSeconds) {
  // O_NONBLOCK keeps the open from waiting on a FIFO and O_NOFOLLOW refuses a link; the fstat then
  // demands a regular file owned by this user.
  const int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool removed = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && OldEnough(st, minAgeSeconds) &&
      Unused(fd)) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    if (n > 0) {
      const std::string path(buf, size_t(n));
      struct stat ts;
      // The target is removed only when it has the temporary-name shape, is a regular file and
      // belongs to this user. The entry goes either way, and only the target's removal counts.
      if (IsTemporaryName(fs::path(path).filename().string()) && ::lstat(path.c_str(), &ts) == 0 &&
          S_ISREG(ts.st_mode) && ts.st_uid == ::geteuid())
        removed = ::unlink(path.c_str()) == 0;
    }
    ::unlink(entry.c_str());
  }
  ::close(fd);
  return removed;
}

}  // namespace

std::optional<std::string> EnsurePrivateFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  std::error_code ec;
  const fs::path parent = fs::path(f).parent_path();
  // Parents get the default mode; only the last folder is made with 0700 and then checked.
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (::mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) return std::string(std::strerror(errno));
  struct stat st;
  if (::lstat(f.c_str(), &st) != 0) return std::string(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return std::string("not a folder");
  if (st.st_uid != ::geteuid()) return std::string("owned by another user");
  // An existing folder is accepted only when group and others have no permission bits at all.
  if ((st.st_mode & 077) != 0) return std::string("others may enter it (mode must be 0700)");
  return std::nullopt;
}

void SetScratchJournal(const std::string& folder) { g_journal = folder; }

ScratchGuard::ScratchGuard(const std::string& path) {
  // Without a journal folder the guard has only its signal slot.
  if (!g_journal.empty()) {
    std::string tmpl = g_journal + "/pending-XXXXXX";
    journalFd_ = ::mkstemp(tmpl.data());
    if (journalFd_ >= 0) {
      journalEntry_ = tmpl;
      ::flock(journalFd_, LOCK_EX);
      std::error_code ec;
      std::string absolute = fs::absolute(path, ec).string();
      if (ec) absolute = path;
      // On a short write the entry is removed and the guard goes on without one, so no partial
      // path stays in the journal.
      if (::write(journalFd_, absolute.data(), absolute.size()) != ssize_t(absolute.size())) {
        ::unlink(journalEntry_.c_str());
        ::close(journalFd_);
        journalFd_ = -1;
        journalEntry_.clear();
      }
    }
  }
  // Registered whether or not an entry exists; the handler skips an empty entry.
  slot_ = Register(false, path, {}, journalEntry_);
}

ScratchGuard::~ScratchGuard() {
  // The slot is freed first, so a signal can no longer act on it; only the journal entry is
  // removed here, never the scratch file at `path`.
  Unregister(slot_);
  if (journalFd_ >= 0) {
    ::unlink(journalEntry_.c_str());
    ::close(journalFd_);
  }
}

RunFolder::RunFolder(const std::string& parent, const std::string& prefix, std::vector<std::string> names) {
  if (auto why = EnsurePrivateFolder(parent)) {
    error_ = parent + ": " + *why;
    return;
  }
  std::string tmpl = parent;
  if (!tmpl.empty() && tmpl.back() != '/') tmpl += '/';
  tmpl += prefix + "XXXXXX";
  // mkdtemp replaces the six X's and makes the folder with mode 0700; on failure path_ stays empty
  // and the destructor removes nothing.
  if (::mkdtemp(tmpl.data()) == nullptr) {
    error_ = tmpl + ": " + std::strerror(errno);
    return;
  }
  lockFd_ = ::open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // This lock, held until the destructor closes lockFd_, is what RemoveStaleFolder tests.
  if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX);
  slot_ = Register(true, tmpl, names, {});
  path_ = tmpl + "/";
}

RunFolder::~RunFolder() {
  if (!path_.empty()) {
    Unregister(slot_);
    std::error_code ec;
    // Unlike the signal handler, this removes every non-folder entry, not only the registered
    // names.
    for (const auto& e : fs::directory_iterator(path_, ec)) {
      struct stat es;
      if (::lstat(e.path().c_str(), &es) == 0 && !S_ISDIR(es.st_mode)) ::unlink(e.path().c_str());
    }
    ::rmdir(path_.c_str());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

int RemoveStaleScratch(const std::string& journal, const std::vector<std::string>& parents,
                       const std::vector<std::string>& prefixes, int minAgeSeconds) {
  int removed = 0;
  std::error_code ec;
  if (!journal.empty()) {
    for (const auto& e : fs::directory_iterator(journal, ec)) {
      const std::string name = e.path().filename().string();
      // Exactly "pending-" plus six letters or digits, the shape mkstemp gives an entry.
      if (name.rfind("pending-", 0) == 0 && SixNameChars(std::string_view(name).substr(8)))
        removed += RemoveStaleEntry(e.path().string(), minAgeSeconds) ? 1 : 0;
    }
  }
  for (const std::string& parent : parents) {
    // ec is shared; a parent that cannot be read yields no entries and the next one is tried.
    for (const auto& e : fs::directory_iterator(parent, ec)) {
      const std::string name = e.path().filename().string();
      for (const std::string& prefix : prefixes) {
        // A prefix plus exactly six letters or digits; break keeps a folder from being tried once
        // per matching prefix.
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0 &&
            SixNameChars(std::string_view(name).substr(prefix.size()))) {
          removed += RemoveStaleFolder(e.path().string(), minAgeSeconds) ? 1 : 0;
          break;
        }
      }
    }
  }
  return removed;
}

void InstallScratchSignalHandlers() {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
    struct sigaction old;
    // Only signals still at their default action are taken over, so handlers or ignores set
    // elsewhere stay.
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa = {};
    sa.sa_handler = OnTerminatingSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
  struct sigaction old;
  // With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of ending the
  // program.
  if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

#else
std::optional<std::string> EnsurePrivateFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return std::string("cannot be made");
  return std::nullopt;
}
void SetScratchJournal(const std::string&) {}
ScratchGuard::ScratchGuard(const std::string&) {}
ScratchGuard::~ScratchGuard() = default;
RunFolder::RunFolder(const std::string& parent, const std::string& prefix, std::vector<std::string>) {
  if (auto why = EnsurePrivateFolder(parent)) {
    error_ = parent + ": " + *why;
    return;
  }
  // Up to 100 random names are tried; create_directory returns false for a name that already
  // exists.
  for (int i = 0; i < 100 && path_.empty(); ++i) {
    const std::string p = parent + "/" + prefix + std::to_string(std::rand() % 1000000);
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) path_ = p + "/";
  }
  if (path_.empty()) error_ = parent + ": cannot be made";
}
RunFolder::~RunFolder() {
  std::error_code ec;
  // remove_all takes everything inside, sub-folders included.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
int RemoveStaleScratch(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&, int) {
  return 0;
}
void InstallScratchSignalHandlers() {}
#endif

}  // namespace relvan
