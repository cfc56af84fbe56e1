/*
 * Runs a VirtualRadio against a pseudo-terminal and offers two ways to host it. PrepareRadio loads
 * the content, settles the band and opens the terminal. RunRadio then loops: Receiver timestamps
 * bytes read from the terminal as if they came over a paced line, RequestReader cuts them into
 * messages, and each message waits until due before the radio handles it. Answers wait in Sender
 * until written. SimInstance runs this loop on a thread stopped through a pipe, while SimProcess
 * starts relvan-sim as a child, reads the terminal path from its first output line and ends it
 * with SIGTERM.
 */
#include "sim/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "sim/content.h"
#include "sim/wire.h"

extern char** environ;

namespace relvan::sim {
namespace {

void Log(const std::string& line) { std::fprintf(stderr, "relvan-sim: %s\n", line.c_str()); }

// Rounds up so that a wait never ends early, and caps the result at 60 s; e.g. 1.2 ms left gives
// 2, and a deadline already past gives 0.
int MillisUntil(Clock::time_point t, Clock::time_point now) {
  if (t <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
  return int(std::min<int64_t>(ms, 60'000));
}

}  // namespace

std::optional<PreparedRadio> PrepareRadio(const SimOptions& options, std::string* error) {
  auto content = LoadInitialContent(options.imagePath, error);
  if (!content) return std::nullopt;
  SimOptions o = options;
  // The band option wins. Otherwise the image's band byte is used when it is 0, 2 or 4; any other
  // byte is logged and left unset, so VirtualRadio falls back to 4.
  if (!o.band && content->imageBand) {
    const uint8_t b = *content->imageBand;
    if (b == 0 || b == 2 || b == 4)
      o.band = b;
    else
      Log(o.imagePath + ": band byte " + std::to_string(b) + " is not 0, 2 or 4; band 4 used");
  }
  PreparedRadio p;
  p.pty = Pty::Open(error);
  if (!p.pty) return std::nullopt;
  if (!o.linkPath.empty() && !p.pty->MakeLink(o.linkPath, error)) return std::nullopt;
  p.radio = std::make_unique<VirtualRadio>(o, std::move(content->modules));
  p.paceBaud = o.paceBaud;
  p.verbose = o.verbose;
  return p;
}

void RunRadio(PreparedRadio& p, int stopFd) {
  VirtualRadio& radio = *p.radio;
  Pty& pty = *p.pty;
  RequestReader reader;
  Receiver receiver(p.paceBaud);
  Sender sender(p.paceBaud);
  struct Pending {
    Bytes message;
    Clock::time_point due;  // when its last byte has come over the line
  };
  std::deque<Pending> pending;
  bool vanishing = false, blocked = false;
  std::optional<Clock::time_point> vanishAt;

  for (;;) {
    Clock::time_point now = Clock::now();
    // A message becomes due only when its last byte would have arrived over the paced line; all
    // due messages are answered in arrival order.
    while (!pending.empty() && pending.front().due <= now) {
      const Pending m = std::move(pending.front());
      pending.pop_front();
      Answer a = radio.Handle(m.message);
      if (p.verbose && !a.log.empty()) Log(a.log);
      for (const std::string& w : radio.TakeWarnings()) Log(w);
      // A reset drops unsent answers and whatever the tool has not read, and clears blocked
      // because nothing is left waiting to be written.
      if (a.resetLine) {
        sender.Clear();
        pty.DiscardUnread();
        blocked = false;
      }
      for (Piece& piece : a.pieces)
        sender.Queue(std::move(piece.bytes), m.due, std::chrono::milliseconds(piece.pauseMs));
      vanishing = vanishing || a.vanish;
    }

    // Writes whatever Sender has due. A partial write or EAGAIN sets blocked, which stops further
    // writes until POLLOUT clears it.
    while (!blocked) {
      const Bytes due = sender.Due(now);
      if (due.empty()) break;
      const ssize_t w = ::write(pty.master(), due.data(), due.size());
      // Sender learns only the count of bytes the terminal actually took.
      if (w > 0) sender.Sent(size_t(w), now);
      if (w == ssize_t(due.size())) continue;
      if (w < 0 && errno != EAGAIN && errno != EINTR) {
        Log(std::string("terminal write failed: ") + std::strerror(errno));
        return;
      }
      blocked = true;  // the tool is not reading: wait until the terminal takes more
    }
    if (vanishing && sender.idle()) {
      // The last reply is on its way: let the tool read it (a second at most), as
      // it would have from a radio switched off after answering. The terminal
      // counts written bytes as unread only once it has taken them in, which is why
      // the count is trusted only after a moment.
      if (!vanishAt) vanishAt = now;
      const auto waited = now - *vanishAt;
      // Closes once nothing is unread after at least 100 ms, or after one second whatever the
      // count says.
      if ((waited >= std::chrono::milliseconds(100) && pty.Unread() == 0) || waited >= std::chrono::seconds(1)) {
        if (p.verbose) Log("closing the terminal");
        pty.Close();
        return;
      }
    }

    // The wake time is the earliest of three: a 10 ms tick while vanishing, the next pending
    // message, and, unless blocked, the sender's next piece. With none of these, ppoll waits
    // without a timeout.
    std::optional<Clock::time_point> wake;
    if (vanishAt) wake = now + std::chrono::milliseconds(10);
    if (!pending.empty() && (!wake || pending.front().due < *wake)) wake = pending.front().due;
    if (!blocked)
      if (auto t = sender.NextWake(); t && (!wake || *t < *wake)) wake = t;
    // POLLOUT is requested only while blocked, so a writable terminal does not keep waking the
    // loop.
    pollfd fds[2] = {{pty.master(), short(POLLIN | (blocked ? POLLOUT : 0)), 0}, {stopFd, POLLIN, 0}};
    // Waits to the microsecond: whole milliseconds would add up over the hundreds
    // of short exchanges of a transfer.
    timespec ts{};
    if (wake && *wake > now) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - now).count();
      ts.tv_sec = time_t(ns / 1'000'000'000);
      ts.tv_nsec = long(ns % 1'000'000'000);
    }
    if (::ppoll(fds, 2, wake ? &ts : nullptr, nullptr) < 0) {
      if (errno == EINTR) continue;
      Log(std::string("poll failed: ") + std::strerror(errno));
      return;
    }
    // Any event on the stop descriptor ends the loop at once.
    if (fds[1].revents) return;
    if (fds[0].revents & POLLOUT) blocked = false;
    if (fds[0].revents & POLLIN) {
      uint8_t buf[4096];
      for (;;) {
        // Drains the non-blocking master until read returns 0 or fails, e.g. with EAGAIN.
        const ssize_t n = ::read(pty.master(), buf, sizeof buf);
        if (n <= 0) break;
        const Clock::time_point readAt = Clock::now();
        // Bytes are fed one at a time, so each complete message gets the arrival time of its own
        // last byte.
        for (ssize_t i = 0; i < n; ++i) {
          const Clock::time_point arrived = receiver.Arrived(readAt);
          for (Bytes& m : reader.Feed(ByteView(&buf[i], 1))) pending.push_back({std::move(m), arrived});
        }
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // The radio holds its own end of the terminal open, so this should not come;
      // if it does, do not spin on it.
      ::poll(nullptr, 0, 50);
    }
  }
}

std::unique_ptr<SimInstance> SimInstance::Start(const SimOptions& options, std::string* error) {
  std::unique_ptr<SimInstance> s(new SimInstance);
  auto p = PrepareRadio(options, error);
  if (!p) return nullptr;
  s->prepared_ = std::move(*p);
  s->path_ = s->prepared_.pty->path();
  if (pipe2(s->stopPipe_, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  // The thread holds a raw pointer to the instance; this holds because the destructor calls Stop,
  // which joins the thread before any member is destroyed.
  SimInstance* self = s.get();
  s->thread_ = std::thread([self] {
    RunRadio(self->prepared_, self->stopPipe_[0]);
    self->finished_ = true;
  });
  return s;
}

// One byte on the pipe wakes RunRadio's ppoll and ends the loop. The terminal is closed after the
// join, in case the loop ended without the radio vanishing.
void SimInstance::Stop() {
  if (thread_.joinable()) {
    const char c = 1;
    (void)!::write(stopPipe_[1], &c, 1);
    thread_.join();
  }
  if (prepared_.pty) prepared_.pty->Close();
  // Descriptors are set to -1, so a second Stop closes nothing again.
  for (int& fd : stopPipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

SimInstance::~SimInstance() { Stop(); }

std::string SimProcess::DefaultProgram() {
  const char* dir = std::getenv("RELVAN_BIN_DIR");
  // An empty RELVAN_BIN_DIR counts as unset; the bare name is then searched on PATH by
  // posix_spawnp.
  return dir && *dir ? std::string(dir) + "/relvan-sim" : std::string("relvan-sim");
}

std::unique_ptr<SimProcess> SimProcess::Spawn(const std::vector<std::string>& args, std::string* error,
                                              const std::string& program) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child's stdout goes to the pipe. O_CLOEXEC closes the original pipe ends in the
  // child, while the dup2 copy survives the exec.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::unique_ptr<SimProcess> s(new SimProcess);
  const int rc = posix_spawnp(&s->pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    // With pid_ at -1, the destructor neither signals nor waits.
    s->pid_ = -1;
    *error = program + ": " + std::strerror(rc);
    return nullptr;
  }
  // The first line is the terminal's path; give the program ten seconds for it.
  std::string line;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  // Reads until a newline arrives; a timeout, a poll error or the end of output stops the loop
  // early.
  while (line.find('\n') == std::string::npos) {
    pollfd fd{out[0], POLLIN, 0};
    const int left = MillisUntil(deadline, Clock::now());
    if (left == 0 || ::poll(&fd, 1, left) <= 0) break;
    char buf[256];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, size_t(n));
  }
  ::close(out[0]);
  const size_t nl = line.find('\n');
  // No newline, or an empty first line, is a failure; anything after the first newline is
  // discarded.
  if (nl == std::string::npos || nl == 0) {
    *error = program + " printed no terminal path";
    return nullptr;  // the destructor stops the process
  }
  s->path_ = line.substr(0, nl);
  return s;
}

std::optional<int> SimProcess::Exited() {
  // The status is collected once with WNOHANG and then kept, so later calls never wait on a pid
  // that has already been reaped.
  if (!status_ && pid_ > 0) {
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
  }
  return status_;
}

int SimProcess::Stop() {
  // A process already reaped by Exited is not signalled again; the blocking wait is retried on
  // EINTR.
  if (!Exited() && pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    status_ = st;
  }
  // Returns -1 when no process was ever started.
  return status_.value_or(-1);
}

SimProcess::~SimProcess() { Stop(); }

}  // namespace relvan::sim
