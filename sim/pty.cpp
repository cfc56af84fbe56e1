/*
 * Opens a pseudo-terminal pair and holds both descriptors, the device path and an optional
 * symbolic link to it. Open sets up the pair; MakeLink may then point a link at the path. Close
 * removes the link only while it still points to this path and closes both ends; the destructor
 * and move assignment run it, and a move leaves the source holding nothing.
 */
#include "sim/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace relvan::sim {
namespace {

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::optional<Pty> Pty::Open(std::string* error) {
  Pty p;
  // On each failure below, p is destroyed on return, and its destructor closes whatever was opened
  // so far.
  p.master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (p.master_ < 0) {
    *error = Errno("posix_openpt");
    return std::nullopt;
  }
  char name[128];
  if (grantpt(p.master_) != 0 || unlockpt(p.master_) != 0 || ptsname_r(p.master_, name, sizeof name) != 0) {
    *error = Errno("pseudo-terminal setup");
    return std::nullopt;
  }
  p.path_ = name;
  p.slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (p.slave_ < 0) {
    *error = Errno(name);
    return std::nullopt;
  }
  termios t{};
  if (tcgetattr(p.slave_, &t) == 0) {
    // Raw mode turns off echo and line processing, so bytes pass between the two ends unchanged.
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    tcsetattr(p.slave_, TCSANOW, &t);
  }
  int flags = fcntl(p.master_, F_GETFL);
  // Both ends are now non-blocking: the device side was opened with O_NONBLOCK above.
  fcntl(p.master_, F_SETFL, flags | O_NONBLOCK);
  return p;
}

Pty::Pty(Pty&& o) noexcept { *this = std::move(o); }

Pty& Pty::operator=(Pty&& o) noexcept {
  if (this != &o) {
    Close();
    master_ = o.master_;
    slave_ = o.slave_;
    path_ = std::move(o.path_);
    link_ = std::move(o.link_);
    // The source keeps no descriptors and no link, so its destructor closes nothing and removes no
    // link.
    o.master_ = o.slave_ = -1;
    o.link_.clear();
  }
  return *this;
}

Pty::~Pty() { Close(); }

bool Pty::MakeLink(const std::string& link, std::string* error) {
  struct stat st{};
  // An existing file that is not a link is refused; an existing link is replaced.
  if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    *error = link + ": exists and is not a symbolic link";
    return false;
  }
  // A new link under a temporary name, renamed over the old one: the path never
  // disappears for a tool that opens it at that moment.
  std::string tmp = link + ".tmp" + std::to_string(getpid());
  ::unlink(tmp.c_str());
  if (symlink(path_.c_str(), tmp.c_str()) != 0) {
    *error = Errno(link.c_str());
    return false;
  }
  if (rename(tmp.c_str(), link.c_str()) != 0) {
    *error = Errno(link.c_str());
    ::unlink(tmp.c_str());
    return false;
  }
  link_ = link;
  return true;
}

void Pty::DiscardUnread() {
  // Throws away input waiting on the device side that nothing has read yet.
  if (slave_ >= 0) tcflush(slave_, TCIFLUSH);
}

int Pty::Unread() const {
  int n = 0;
  // Reports 0 when the device side is closed or the query fails.
  if (slave_ < 0 || ioctl(slave_, FIONREAD, &n) != 0) return 0;
  return n;
}

void Pty::Close() {
  if (!link_.empty()) {
    // Only our own link goes: another radio may have taken the path over since.
    char target[256];
    // A target longer than the buffer is cut short, fails the comparison and leaves the link in
    // place.
    ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, size_t(n)) == path_) ::unlink(link_.c_str());
    link_.clear();
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

}  // namespace relvan::sim
