// The virtual radio through the program's own serial port (QSerialPort): the port
// opens the terminal by its link, exchanges frames, and sees the radio vanish.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "io/serial_port.h"
#include "sim/runner.h"
#include "sim_test_util.h"

namespace relvan::sim {
namespace {

using namespace relvan::sim::testing;

// Drives a simulated radio, started in this process, through SerialPort, the Qt port class the
// tool itself uses, and checks its replies and its loss notices. SetUpTestSuite makes sure a
// QCoreApplication exists before any port is used. SetUp feeds the port's bytesArrived signal into
// a FrameAssembler and counts its lost signal. Exchange writes a request and spins the event loop
// until the assembler reports a whole frame. Signals are delivered only while processEvents runs
// inside Spin, so done_ and lost_ change only there.
class ViaQtPort : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // These are static because QCoreApplication keeps references to argc and argv for its whole
    // life; the instance is never deleted and serves every later suite.
    static int argc = 1;
    static char name[] = "sim_io_tests";
    static char* argv[] = {name, nullptr};
    // Only one application object may exist per process, so an existing one is reused.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    QObject::connect(&port_, &SerialPort::bytesArrived, [this](const QByteArray& b) {
      // Each chunk goes into the assembler; done_ turns true once Add reports a complete frame,
      // which Exchange polls through Spin.
      if (assembler_.Add(ByteView(reinterpret_cast<const uint8_t*>(b.data()), size_t(b.size())))) done_ = true;
    });
    // Every lost emission is counted, so a test can check that the loss is reported exactly once.
    QObject::connect(&port_, &SerialPort::lost, [this](const QString&) { ++lost_; });
  }
  // Sends a request and runs the event loop until the reply is complete (or 5 s).
  Bytes Exchange(const Bytes& request) {
    // Clearing before the write keeps leftovers of an earlier reply from completing this one.
    assembler_.Clear();
    done_ = false;
    EXPECT_TRUE(port_.Write(request));
    Spin([this] { return done_; });
    // After a timeout an empty Bytes comes back, which the tests read as no reply.
    return done_ ? Bytes(assembler_.frame().begin(), assembler_.frame().end()) : Bytes{};
  }
  template <class Until>
  void Spin(Until until) {
    QElapsedTimer t;
    // Events are processed in slices of up to 20 ms, and the loop gives up after 5000 ms whether
    // or not the condition held.
    t.start();
    while (!until() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  SerialPort port_;
  FrameAssembler assembler_;
  bool done_ = false;
  int lost_ = 0;
};

TEST_F(ViaQtPort, ReadsAModuleThroughTheLink) {
  SimOptions o = Fast();
  // A link path makes the port open the symbolic link rather than the terminal's own path.
  o.linkPath = ::testing::TempDir() + "/sim_qt_link";
  std::string error;
  auto sim = SimInstance::Start(o, &error);
  ASSERT_TRUE(sim) << error;
  QString openError;
  ASSERT_TRUE(port_.Open(QString::fromStdString(o.linkPath), &openError)) << openError.toStdString();
  // A second radio with the same options and no modules computes the expected cpsinit reply
  // without a terminal.
  VirtualRadio same(o, ModuleSet{});
  EXPECT_EQ(Exchange(B("cpsinit\r\n")), Ask(same, B("cpsinit\r\n")));
  EXPECT_EQ(Exchange(B("cpsmode\r\n")), B("~%OK~"));
  const Bytes data = ReadTransfer([this](const Bytes& q) { return Exchange(q); }, 11);
  // With an empty ModuleSet, slot 11 decompresses to all zeros.
  EXPECT_EQ(Decompress(data, SlotSize(11)), Bytes(SlotSize(11), 0));
  port_.Close();
  // Closing is the tool's own act, so no lost signal may follow it.
  EXPECT_EQ(lost_, 0);
}

TEST_F(ViaQtPort, VanishingRadioClosesThePortOnce) {
  SimOptions o = Fast();
  // The radio disappears after its first reply: that reply must still arrive, and then the port
  // must report the loss once and close itself.
  o.vanishAfter = 1;
  std::string error;
  auto sim = SimInstance::Start(o, &error);
  ASSERT_TRUE(sim) << error;
  ASSERT_TRUE(port_.Open(QString::fromStdString(sim->path())));
  EXPECT_FALSE(Exchange(B("cpsinit\r\n")).empty());
  Spin([this] { return lost_ > 0; });
  EXPECT_EQ(lost_, 1);
  EXPECT_FALSE(port_.IsOpen());
}

}  // namespace
}  // namespace relvan::sim
