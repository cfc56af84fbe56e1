// The virtual radio on a real pseudo-terminal: in this process (SimInstance) and as
// the relvan-sim program (SimProcess).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "model/image_file.h"
#include "sim/runner.h"
#include "sim_test_util.h"

namespace relvan::sim {
namespace {

using namespace relvan::sim::testing;

// The tool's end of the line, opened as a serial port is: raw, 8N1.
class Port {
 public:
  // Exercises the simulated radio on a real pseudo-terminal, both as a SimInstance inside the test
  // process and as the relvan-sim program started by SimProcess. Port plays the tool's end with
  // plain POSIX calls. It opens the path non-blocking in raw mode and writes requests. Reply polls
  // and reads until a FrameAssembler holds a complete frame, an ERROR text arrives, or the line
  // stays quiet. WaitUnread reads the count of unread bytes through FIONREAD, which lets tests see
  // replies nobody has read yet. The tests cover the link's life, reopening, stale replies, noise
  // and pieces, vanishing, and the program's options, modules file and exit on signals.
  explicit Port(const std::string& path) {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal; because
    // of O_NONBLOCK, Reply waits in poll before each read.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A failed open leaves fd_ negative, which open() reports.
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    // Raw mode turns off echo, line editing and CR/LF translation, so frame bytes pass unchanged
    // in both directions.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~Port() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return fd_ >= 0; }
  // False once the radio has closed the terminal.
  bool Send(const Bytes& b) { return ::write(fd_, b.data(), b.size()) == ssize_t(b.size()); }
  // Reads until the tool's assembly has a complete reply, an "ERROR" text came, or
  // `ms` passed without a byte. hungUp is set when the radio closed the terminal.
  Bytes Reply(int ms = 5000) {
    FrameAssembler a;
    Bytes all;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      // The timeout applies to each wait for a byte, not to the whole reply; whatever was
      // collected so far is returned, empty if nothing came.
      if (::poll(&p, 1, ms) <= 0) return all;
      uint8_t buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      // When the radio has closed its end, poll reports readiness and read gives 0 or an error;
      // that is taken as the hang-up.
      if (n <= 0) {
        hungUp = true;
        return all;
      }
      all.insert(all.end(), buf, buf + n);
      // On a complete frame only the assembled frame is returned, without the noise that the raw
      // bytes in all may hold.
      if (a.Add(ByteView(buf, size_t(n)))) return Bytes(a.frame().begin(), a.frame().end());
      // ERROR replies are plain text with no frame, so the raw text gathered so far is checked
      // after each chunk.
      if (IsErrorText(ChunkText(all))) return all;
    }
  }
  Bytes ReadTransfer(uint8_t slot) {
    return testing::ReadTransfer(
        [this](const Bytes& q) {
          Send(q);
          return Reply();
        },
        slot);
  }
  // Waits until at least (or, with `atMost`, at most) `n` bytes are waiting to be read.
  bool WaitUnread(int n, bool atMost = false) {
    // 500 checks 10 ms apart give up after about 5 s.
    for (int i = 0; i < 500; ++i) {
      int q = 0;
      if (::ioctl(fd_, FIONREAD, &q) == 0 && (atMost ? q <= n : q >= n)) return true;
      ::usleep(10000);
    }
    return false;
  }
  bool hungUp = false;

 private:
  int fd_ = -1;
};

std::string TempPath(const std::string& name) {
  // create_directories does nothing when the directory already exists, so every test can call
  // this.
  const std::string dir = ::testing::TempDir() + "/sim_pty";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

TEST(SimOnTerminal, AnswersThroughTheTerminalAndLinks) {
  SimOptions o = Fast();
  o.linkPath = TempPath("radio_link");
  std::string error;
  auto sim = SimInstance::Start(o, &error);
  ASSERT_TRUE(sim) << error;
  // The link must point at the terminal path the instance reports.
  EXPECT_EQ(std::filesystem::read_symlink(o.linkPath).string(), sim->path());

  VirtualRadio same(o, ModuleSet{});
  {
    Port port(o.linkPath);
    ASSERT_TRUE(port.open());
    // "AT 0" gets no reply, so the next Reply belongs to cpsinit.
    port.Send(B("AT 0\r\n"));
    port.Send(B("cpsinit\r\n"));
    EXPECT_EQ(port.Reply(), Ask(same, B("cpsinit\r\n")));
    // A request that arrives in two pieces.
    const Bytes px = BuildShortCommand("PX", 0, 11);
    // Splitting after 5 bytes checks that the radio joins a request read in two parts.
    port.Send(Bytes(px.begin(), px.begin() + 5));
    port.Send(Bytes(px.begin() + 5, px.end()));
    EXPECT_EQ(port.Reply(), Ask(same, px));
  }
  // The tool closes its port and opens it again: the radio is still there.
  {
    Port port(sim->path());
    port.Send(BuildShortCommand("MX", 0, 11));
    // MX is answered with an echo of the request.
    EXPECT_EQ(port.Reply(), BuildShortCommand("MX", 0, 11));
  }
  EXPECT_FALSE(sim->finished());
  sim->Stop();
  // symlink_status also sees a dangling link, so this proves that Stop removed the link itself.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(o.linkPath)));
}

// Replies nobody read while the port was closed are gone when the next procedure
// starts with "AT 0".
TEST(SimOnTerminal, AtZeroDropsStaleReplies) {
  std::string error;
  auto sim = SimInstance::Start(Fast(), &error);
  ASSERT_TRUE(sim) << error;
  {
    Port port(sim->path());
    port.Send(B("cpsinit\r\n"));
    ASSERT_FALSE(port.Reply().empty());
    port.Send(B("cpsinit\r\n"));  // answered, never read
    port.Send(BuildShortCommand("OX", 0, 11));
    // The cpsinit reply is 32 bytes (two opening bytes, band, hardware, 26 software characters,
    // password flag, closing flag) and the OX echo is 16, so 48 means both replies are queued.
    ASSERT_TRUE(port.WaitUnread(32 + 16));
  }
  Port port(sim->path());
  // The 48 bytes are still waiting after the reopen: closing the tool's end does not discard them.
  ASSERT_TRUE(port.WaitUnread(48));
  port.Send(B("AT 0\r\n"));
  // With atMost, this waits until the queue is empty.
  ASSERT_TRUE(port.WaitUnread(0, true));
  port.Send(B("cpsmode\r\n"));
  EXPECT_EQ(port.Reply(), B("~%OK~"));
}

// A whole write over the terminal, cut into pieces with noise, and read back.
TEST(SimOnTerminal, WriteThenReadWithNoiseAndPieces) {
  SimOptions o = Fast();
  // Each reply gets three noise bytes in front and comes in two pieces 20 ms apart; Reply must
  // still give the bare frame.
  o.noise = 3;
  o.split = 2;
  o.splitPauseMs = 20;
  std::string error;
  auto sim = SimInstance::Start(o, &error);
  ASSERT_TRUE(sim) << error;
  Port port(sim->path());
  const ModuleSet sent = ModulesOf(SampleImage());
  const Bytes data = Compress(sent.slot(0));
  for (const Bytes& p : DataPackets(0, data)) {
    port.Send(p);
    ASSERT_TRUE(ParseDataPacket(port.Reply(), "DW", false).error == FrameError::None);
  }
  port.Send(BuildShortCommand("UX", 0, uint32_t(data.size())));
  EXPECT_EQ(port.Reply(), BuildShortCommand("UX", 0, uint32_t(data.size())));
  EXPECT_EQ(Decompress(port.ReadTransfer(0), SlotSize(0)), Bytes(sent.slot(0).begin(), sent.slot(0).end()));
  sim->Stop();
  // After Stop the radio records slot 0 as the only slot it unpacked.
  EXPECT_EQ(sim->radio().unpackedSlots(), std::vector<int>{0});
}

TEST(SimOnTerminal, VanishClosesTheTerminal) {
  SimOptions o = Fast();
  // The radio answers two requests and then closes the terminal.
  o.vanishAfter = 2;
  o.linkPath = TempPath("vanish_link");
  std::string error;
  auto sim = SimInstance::Start(o, &error);
  ASSERT_TRUE(sim) << error;
  Port port(o.linkPath);
  port.Send(B("cpsinit\r\n"));
  EXPECT_FALSE(port.Reply().empty());
  port.Send(B("cpsmode\r\n"));
  EXPECT_EQ(port.Reply(), B("~%OK~"));
  // A third Reply finds the terminal closed: it returns nothing and sets hungUp.
  EXPECT_TRUE(port.Reply().empty());
  EXPECT_TRUE(port.hungUp);
  for (int i = 0; i < 500 && !sim->finished(); ++i) ::usleep(10000);
  EXPECT_TRUE(sim->finished());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(o.linkPath)));
}

TEST(SimOnTerminal, LinkOverAnotherFileRefused) {
  SimOptions o = Fast();
  o.linkPath = TempPath("plain_file");
  { std::ofstream(o.linkPath) << "x"; }
  std::string error;
  EXPECT_FALSE(SimInstance::Start(o, &error));
  EXPECT_NE(error.find("not a symbolic link"), std::string::npos);
}

// ---- the program -------------------------------------------------------------------

TEST(SimProgram, PrintsItsPathAndEndsCleanlyOnSignals) {
  for (int sig : {SIGTERM, SIGINT}) {
    // Every signal gets a fresh program on the same link path, which only works because the
    // previous run removed the link.
    const std::string link = TempPath("prog_link");
    std::string error;
    auto p = SimProcess::Spawn({"--pace", "0", "--link", link, "--band", "0"}, &error);
    ASSERT_TRUE(p) << error;
    // rfind with position 0 checks that the path starts with the prefix.
    EXPECT_EQ(p->path().rfind("/dev/pts/", 0), 0u) << p->path();
    {
      Port port(link);
      port.Send(B("cpsinit\r\n"));
      // Band 0 is reported as the character '1'.
      EXPECT_EQ(ParseCpsInitReply(port.Reply()).band, '1');
    }
    ::kill(p->pid(), sig);
    int status = -1;
    for (int i = 0; i < 500 && !p->Exited(); ++i) ::usleep(10000);
    ASSERT_TRUE(p->Exited()) << sig;
    status = *p->Exited();
    // Both SIGTERM and SIGINT must end the program with exit status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << sig;
  }
}

TEST(SimProgram, TakesItsModulesFromASettingsFile) {
  const std::string file = TempPath("image.bin");
  SettingsImage image = SampleImage();
  // The file's band code 2 is reported as '3'.
  image.setBandCode(2);
  ASSERT_EQ(WriteImageFile(file, image), FileError::None);
  std::string error;
  auto p = SimProcess::Spawn({"--pace", "0", "--image", file}, &error);
  ASSERT_TRUE(p) << error;
  Port port(p->path());
  port.Send(B("cpsinit\r\n"));
  EXPECT_EQ(ParseCpsInitReply(port.Reply()).band, '3');  // the file's band
  const ModuleSet want = ModulesOf(image);
  EXPECT_EQ(Decompress(port.ReadTransfer(2), SlotSize(2)), Bytes(want.slot(2).begin(), want.slot(2).end()));
}

TEST(SimProgram, BadOptionsOrFiles) {
  // Band 3 is out of range, the image file does not exist, and the option is unknown; each must
  // make Spawn fail.
  const std::vector<std::vector<std::string>> cases{
      {"--band", "3"}, {"--image", TempPath("missing.bin")}, {"--nonsense"}};
  for (const auto& args : cases) {
    std::string error;
    auto p = SimProcess::Spawn(args, &error);
    EXPECT_FALSE(p) << args[0];
  }
}

TEST(SimProgram, VanishEndsTheProgram) {
  std::string error;
  auto p = SimProcess::Spawn({"--pace", "0", "--vanish-after", "1"}, &error);
  ASSERT_TRUE(p) << error;
  Port port(p->path());
  port.Send(B("cpsinit\r\n"));
  EXPECT_FALSE(port.Reply().empty());
  port.Send(B("cpsmode\r\n"));
  // The reply to cpsmode is read but not checked, since the radio vanishes after its first answer.
  port.Reply();
  for (int i = 0; i < 500 && !p->Exited(); ++i) ::usleep(10000);
  ASSERT_TRUE(p->Exited());
  EXPECT_TRUE(WIFEXITED(*p->Exited()) && WEXITSTATUS(*p->Exited()) == 0);
}

}  // namespace
}  // namespace relvan::sim
