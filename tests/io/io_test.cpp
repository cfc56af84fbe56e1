// The port adapter and the driver on a pseudo-terminal pair: the test holds the
// device's end (the master side) and plays the device.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "io/console_ui.h"
#include "io/link_driver.h"
#include "io/link_paths.h"
#include "io/serial_port.h"
#include "link/frame.h"
#include "link/link_texts.h"

namespace relvan {
namespace {

// Creates the one QCoreApplication on first use. argc and argv are static because Qt requires them
// to stay valid for the application's whole life. Later calls return the existing instance.
QCoreApplication* EnsureApp() {
  static int argc = 1;
  static char name[] = "io_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) return new QCoreApplication(argc, argv);
  return QCoreApplication::instance();
}

// Runs the event loop until `done` holds or `ms` have passed.
bool SpinUntil(const std::function<bool()>& done, int ms = 3000) {
  // Events are processed in slices of at most 10 ms, so notifier and port signals are delivered
  // while waiting.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The condition is tested once more after the loop, so a condition met right at the deadline
  // still counts.
  return done();
}

// The device's end of a pseudo-terminal pair. Answers the tool's messages with `answer`.
class FakeDevice {
 public:
  FakeDevice() {
    // The master end plays the device. grantpt and unlockpt must run before the slave path from
    // ptsname can be opened.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    path_ = QString::fromLocal8Bit(ptsname(master_));
    // Raw and without echo, as a serial line is; the slave stays open so that
    // bytes written before the tool opens it wait in its input.
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // The master is non-blocking so ReadSome can drain what is pending without stalling the event
    // loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // ReadSome runs from the event loop, so a test only sees the tool's bytes while it spins the
    // loop.
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadSome(); });
  }
  // Closes the master through Vanish, then the slave copy held here.
  ~FakeDevice() {
    Vanish();
    if (slave_ >= 0) ::close(slave_);
  }

  const QString& path() const { return path_; }
  // Bytes land in the tool's input; a short or failed write is ignored.
  void Write(const Bytes& b) { (void)::write(master_, b.data(), b.size()); }
  // The notifier is destroyed before the descriptor is closed, so it never watches a closed
  // descriptor. Setting master_ to -1 lets a second call, such as the one from the destructor, do
  // nothing.
  void Vanish() {
    notifier_.reset();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Whole requests decoded by reader_, in arrival order.
  std::vector<Bytes> received;
  // Every byte read from the tool, whether or not it forms a request.
  Bytes raw;
  // Called for each decoded request; when left empty, the device stays silent.
  std::function<void(const Bytes&)> answer;

 private:
  void ReadSome() {
    uint8_t buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    // Zero, or a failed read such as nothing pending on the non-blocking master, is skipped.
    if (n <= 0) return;
    raw.insert(raw.end(), buf, buf + n);
    // The reader is fed each chunk as it arrives, and a request is recorded once Feed returns it.
    for (Bytes& m : reader_.Feed(ByteView(buf, size_t(n)))) {
      received.push_back(m);
      if (answer) answer(m);
    }
  }

  int master_ = -1;
  int slave_ = -1;
  QString path_;
  std::unique_ptr<QSocketNotifier> notifier_;
  RequestReader reader_;
};

// Keeps what the driver shows instead of displaying it. ShowMessage calls closed at once, as if
// the user dismissed the box immediately, so the driver never waits on it.
struct RecordingUi : LinkUi {
  QStringList statuses, messages;
  std::vector<bool> portStates;
  void ShowStatus(const QString& t) override { statuses << t; }
  void ShowMessage(const MessageBox& box, std::function<void()> closed) override {
    messages << QString::fromStdString(box.text);
    closed();
  }
  void PortOpenChanged(bool open) override { portStates.push_back(open); }
};

// Sends PX once and succeeds on the answer.
struct AskModuleLength : Procedure {
  std::optional<int32_t> length;
  void Start(Exchange& ex) override {
    ex.setRetryCount(1);
    ex.ComSendADReadData(BuildShortCommand("PX", 2, kShortCommandValue));
  }
  void OnReply(Exchange& ex, Sender, ByteView frame) override {
    // ClosePort follows Succeed, so the driver reports the port closed at the end of the run.
    length = ParsePxModuleLength(frame);
    ex.Succeed();
    ex.ClosePort();
  }
};

class Io : public ::testing::Test {
 protected:
  // One application for the whole suite, because QSocketNotifier and the port deliver their
  // signals through its event loop.
  static void SetUpTestSuite() { EnsureApp(); }
};

TEST_F(Io, PortSendsReceivesAndStartsClean) {
  FakeDevice dev;
  dev.Write({0x01, 0x02, 0x03});  // left over from an earlier session
  SerialPort port;
  QString error;
  // The three stale bytes must be discarded by Open, since got later holds only what is written
  // after opening.
  ASSERT_TRUE(port.Open(dev.path(), &error)) << error.toStdString();
  QByteArray got;
  QObject::connect(&port, &SerialPort::bytesArrived, [&](const QByteArray& b) { got += b; });
  const Bytes req = BuildEndOfRead();
  ASSERT_TRUE(port.Write(req));
  ASSERT_TRUE(SpinUntil([&] { return dev.raw.size() >= req.size(); }));
  EXPECT_EQ(dev.raw, req);
  dev.Write({0x7E, 0xFF, 0x7E});
  ASSERT_TRUE(SpinUntil([&] { return got.size() >= 3; }));
  // Exactly these three bytes arrive, so nothing written before the open leaked through.
  EXPECT_EQ(got, QByteArray("\x7E\xFF\x7E", 3));
}

TEST_F(Io, VanishedPeerClosesThePortOnce) {
  FakeDevice dev;
  SerialPort port;
  ASSERT_TRUE(port.Open(dev.path()));
  QSignalSpy lost(&port, &SerialPort::lost);
  // Closing the master end is what the port must notice from the slave side.
  dev.Vanish();
  ASSERT_TRUE(SpinUntil([&] { return lost.count() > 0; }));
  EXPECT_FALSE(port.IsOpen());
  // No storm of errors afterwards.
  SpinUntil([] { return false; }, 200);
  // After 200 ms more of event processing, lost has still been emitted only once.
  EXPECT_EQ(lost.count(), 1);
  // Writing after the loss fails.
  EXPECT_FALSE(port.Write(BuildEndOfRead()));
}

TEST_F(Io, TransferFilesLiveInAPrivateRunFolderOfTheUser) {
  QTemporaryDir cache, data;
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  // With both XDG variables pointing at temporary folders, the scratch and log roots are built
  // under them.
  EXPECT_EQ(UserScratchFolder(), cache.path() + "/Relvan");
  EXPECT_EQ(DefaultLogRoot(), data.path() + "/Relvan/RereRir");
  std::string runPath;
  {
    const std::unique_ptr<RunFolder> run = MakeTransferRunFolder(kGuiRunPrefix);
    runPath = run->path();
    ASSERT_FALSE(runPath.empty()) << run->error();
    // "/Relvan/relvan-" is exactly 15 characters, so the path must start with the cache folder
    // followed by that prefix.
    EXPECT_EQ(QString::fromStdString(runPath).left(cache.path().size() + 15), cache.path() + "/Relvan/relvan-");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(UserScratchFolder()).constData(), &st), 0);
    // The scratch folder and the run folder must both have mode 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(runPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file left in the run must not stop the folder from being removed when run goes out of
    // scope.
    std::ofstream(runPath + "AdDataTmp_Read.bin") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(runPath)) << "removed with its files after the run";

  // A scratch folder others may enter is refused, and nothing is made in it.
  ASSERT_EQ(chmod(QFile::encodeName(UserScratchFolder()).constData(), 0755), 0);
  const std::unique_ptr<RunFolder> refused = MakeTransferRunFolder(kGuiRunPrefix);
  EXPECT_TRUE(refused->path().empty());
  // The error names the mode that is required.
  EXPECT_NE(refused->error().find("0700"), std::string::npos) << refused->error();
  EXPECT_TRUE(QDir(UserScratchFolder()).isEmpty());
  qunsetenv("XDG_CACHE_HOME");
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(Io, ConsoleUiAnswersBoxesAndPassword) {
  // The console UI gets its password up front and answers boxes and the password prompt without
  // waiting for input.
  ConsoleLinkUi ui(nullptr, QString("1234"));
  bool closed = false;
  ui.ShowMessage(MessageBox{"Com port reading timeout!", "", Icon::None}, [&] { closed = true; });
  EXPECT_TRUE(closed);
  EXPECT_EQ(ui.messages(), QStringList{"Com port reading timeout!"});
  std::optional<QString> pw;
  ui.AskPassword([&](std::optional<QString> p) { pw = p; });
  EXPECT_EQ(pw, QString("1234"));
}

TEST_F(Io, DevicePaths) {
  // A bare name is placed under /dev, while a path starting with a slash is used as given.
  EXPECT_EQ(SerialPort::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(SerialPort::DevicePath("/tmp/relvan-pty"), "/tmp/relvan-pty");
}

TEST_F(Io, DriverRunsAProcedureAgainstTheDevice) {
  FakeDevice dev;
  dev.answer = [&](const Bytes& m) {
    Request r = ParseRequest(m);
    // Only short PX requests are answered; anything else gets no reply.
    if (r.kind == Request::Kind::Short && r.command.letters == "PX") {
      // Noise, then the answer in two pieces.
      Bytes reply = BuildShortCommand("PX", r.command.param, 55884);
      dev.Write({0x00, 0x13});
      dev.Write(Bytes(reply.begin(), reply.begin() + 5));
      dev.Write(Bytes(reply.begin() + 5, reply.end()));
    }
  };
  RecordingUi ui;
  QTemporaryDir logs;
  // Language "1" with the log off; the log root given here must never be created.
  LinkDriver driver(ui, LinkSettings{"1", false, logs.path() + "/RereRir"});
  // Twice in a row on the same port: every open closes first.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ui.statuses.clear();
    ui.portStates.clear();
    AskModuleLength proc;
    // Start returns once the port is open and the procedure has begun; Wait then runs until the
    // outcome is known.
    ASSERT_TRUE(driver.Start(proc, dev.path()));
    EXPECT_TRUE(driver.port().IsOpen());
    EXPECT_TRUE(driver.running());
    EXPECT_EQ(driver.Wait(), Outcome::Succeeded);
    EXPECT_EQ(proc.length, 55884);
    EXPECT_FALSE(driver.port().IsOpen());
    // The first closed state comes from the close inside Start, and the last one from the
    // procedure's ClosePort.
    EXPECT_EQ(ui.portStates, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ui.statuses, (QStringList{"Port is off already!", "succeed to open the port!", "Port is off already!"}));
  }
  EXPECT_TRUE(ui.messages.isEmpty());
  // The log is off: nothing was created under its root.
  EXPECT_TRUE(QDir(logs.path()).isEmpty());
}

TEST_F(Io, DriverWritesTheLogWhenItIsOn) {
  FakeDevice dev;
  dev.answer = [&](const Bytes&) { dev.Write(BuildShortCommand("PX", 2, 1)); };
  RecordingUi ui;
  QTemporaryDir logs;
  LinkDriver driver(ui, LinkSettings{"1", true, logs.path() + "/RereRir"});
  AskModuleLength proc;
  ASSERT_TRUE(driver.Start(proc, dev.path()));
  EXPECT_EQ(driver.Wait(), Outcome::Succeeded);
  // With the log on, a COMMlog folder is created under the given root.
  EXPECT_TRUE(QDir(logs.path() + "/RereRir/COMMlog").exists());
}

TEST_F(Io, DriverRefusesWithoutAPortOrWhenItDoesNotOpen) {
  RecordingUi ui;
  // No log root is needed while logging is off.
  LinkDriver driver(ui, LinkSettings{"1", false, {}});
  AskModuleLength proc;
  // An empty port name is refused with a message before any open is attempted.
  EXPECT_FALSE(driver.Start(proc, ""));
  EXPECT_FALSE(driver.Start(proc, "/dev/relvan-no-such-port"));
  // Each refusal yields one message, in the order of the attempts.
  EXPECT_EQ(ui.messages, (QStringList{"Please select communication port!", "Fail to open /dev/relvan-no-such-port!"}));
  EXPECT_FALSE(driver.running());

  RecordingUi zh;
  LinkDriver chinese(zh, LinkSettings{"0", false, {}});
  // The bare name is expanded to its /dev path before opening, and that full path is named in the
  // message.
  EXPECT_FALSE(chinese.Start(proc, "ttyRelvanNone"));
  EXPECT_EQ(zh.messages, QStringList{"打开 /dev/ttyRelvanNone 失败!"});
}

// A device node this user may not read and write. Under root, which may open
// anything, the node is given to root and the group dialout (mode 0660) and the
// test acts as the user nobody while it opens the port; otherwise the user's own
// node is closed to everyone (mode 0000).
class DeniedNode {
 public:
  explicit DeniedNode(const QString& path) : path_(QFile::encodeName(path)) {
    struct stat st {};
    ::stat(path_.constData(), &st);
    // The original mode and owners are saved so Restore can put the node back.
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
    if (::geteuid() == 0) {
      const group* dialout = ::getgrnam("dialout");
      // The node goes to group dialout when that group exists, and to root's group otherwise.
      EXPECT_EQ(::chown(path_.constData(), 0, dialout ? dialout->gr_gid : 0), 0);
      EXPECT_EQ(::chmod(path_.constData(), dialout ? 0660 : 0600), 0);
      // The group id is changed first, because once the effective user is no longer root, setegid
      // would be refused.
      EXPECT_EQ(::setegid(65534), 0);
      EXPECT_EQ(::seteuid(65534), 0);
      dropped_ = true;
    } else {
      EXPECT_EQ(::chmod(path_.constData(), 0), 0);
    }
  }
  ~DeniedNode() { Restore(); }
  void Restore() {
    if (dropped_) {
      // The user id comes back first, since effective root is what allows setegid(0).
      EXPECT_EQ(::seteuid(0), 0);
      EXPECT_EQ(::setegid(0), 0);
      dropped_ = false;
    }
    // Changing owners needs root, so this runs only after root has been regained.
    if (::geteuid() == 0) (void)::chown(path_.constData(), uid_, gid_);
    (void)::chmod(path_.constData(), mode_);
  }

 private:
  QByteArray path_;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool dropped_ = false;
};

TEST_F(Io, APortTheUserMayNotOpenNamesTheGroupAndTheFix) {
  FakeDevice dev;
  const std::string path = dev.path().toStdString();
  struct Case {
    const char* lang;
    std::string head;
  };
  for (const Case& c : {Case{"1", "No permission to open " + path + "! The port belongs to the group \""},
                        Case{"0", "没有权限打开 " + path + "! 该端口属于用户组 \""}}) {
    RecordingUi ui;
    LinkDriver driver(ui, LinkSettings{c.lang, false, {}});
    AskModuleLength proc;
    QString group, user;
    bool started = true;
    {
      // The node is denied only inside this block, so the group, user name and refused Start are
      // all taken under the same conditions.
      DeniedNode denied(dev.path());
      group = SerialPort::DeviceGroup(dev.path());
      user = SerialPort::UserName();
      started = driver.Start(proc, dev.path());
    }
    EXPECT_FALSE(started);
    EXPECT_FALSE(driver.running());
    if (::geteuid() == 0) {
      EXPECT_EQ(user, "nobody");
      if (::getgrnam("dialout")) {
        EXPECT_EQ(group, "dialout");
      }
    }
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join("|").toStdString();
    // The text must equal the shared OpenDenied builder and start with the language's head naming
    // the group in quotes. It must also contain the usermod command that adds this user to that
    // group.
    EXPECT_EQ(ui.messages[0].toStdString(),
              linktext::OpenDenied(c.lang, path, group.toStdString(), user.toStdString()));
    EXPECT_EQ(ui.messages[0].toStdString().rfind(c.head + group.toStdString() + "\"", 0), 0u)
        << ui.messages[0].toStdString();
    EXPECT_TRUE(ui.messages[0].contains("usermod -aG " + group + " " + user)) << ui.messages[0].toStdString();
  }
  // Once the user may, the same port opens.
  RecordingUi ui;
  // With mode and owners restored at the end of the block, the same node now opens and the
  // procedure succeeds.
  LinkDriver driver(ui, LinkSettings{"1", false, {}});
  dev.answer = [&](const Bytes&) { dev.Write(BuildShortCommand("PX", 2, 1)); };
  AskModuleLength proc;
  ASSERT_TRUE(driver.Start(proc, dev.path()));
  EXPECT_EQ(driver.Wait(), Outcome::Succeeded);
}

TEST_F(Io, PortVanishingDuringATransferEndsItWithAMessage) {
  FakeDevice dev;
  RecordingUi ui;
  LinkDriver driver(ui, LinkSettings{"1", false, {}});
  AskModuleLength proc;
  ASSERT_TRUE(driver.Start(proc, dev.path()));
  // Waiting until the request has reached the device makes the port vanish mid-transfer rather
  // than before sending.
  ASSERT_TRUE(SpinUntil([&] { return !dev.raw.empty(); }));
  dev.Vanish();
  // The loss ends the run as Failed and leaves the port closed.
  EXPECT_EQ(driver.Wait(), Outcome::Failed);
  EXPECT_FALSE(driver.port().IsOpen());
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0], "The communication port is gone!");  // no stale system text
  // The last reported port state is closed.
  EXPECT_EQ(ui.portStates.back(), false);
}

}  // namespace
}  // namespace relvan
