// A whole read and a whole write (without the 22 s run-out) through the real port
// driver against `relvan-sim --pace 115200`, compared with the time the same bytes
// need on a 115,200-baud line plus the pauses the procedures prescribe. Prints the
// median of a few runs; never fails.
//
// The bytes on the line are counted twice: those that arrive at the port during the
// real run, and every request and answer of the same procedure run on a manual
// clock against the radio's device logic (which also gives the bytes sent).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "io/link_driver.h"
#include "link/read_procedure.h"
#include "link/write_procedure.h"
#include "model/image_file.h"
#include "sim/content.h"
#include "sim/runner.h"
#include "tests/rw/rw_rig.h"

using namespace relvan;

namespace {

constexpr double kBaud = 115200;
constexpr int kRuns = 3;

// Prescribed pauses of a whole run, in ms: the port settles 100 ms after opening,
// "AT 0" is followed by 100 ms, the port is closed 100 ms after the end command's
// answer. A read waits 300 ms after each of the 7 PX answers and 100 ms after each
// of the first 6 modules; a write gives each of the 5 unpack requests 500 ms and
// waits 200 ms before its last message (the close runs meanwhile).
constexpr int kReadPausesMs = 100 + 100 + 7 * 300 + 6 * 100 + 100;
constexpr int kWritePausesMs = 100 + 100 + 5 * 500 + 200;

// Every digital channel and zone named, with varied frequencies: the largest
// transfer a configuration makes.
SettingsImage FullImage() {
  SettingsImage im = test::SampleImage(4);
  for (uint32_t i = 0; i < img::kChannelCapacity; ++i) {
    DigitalChannelRecord ch(im, i);
    ch.setName("CH" + std::to_string(i) + "-" + std::to_string(i * 7919 % 10007));
    ch.setRx(0x40000000 + i * 0x1250);
    ch.setTx(0x40500000 + i * 0x0975);
  }
  for (uint32_t z = 0; z < img::kZoneCapacity; ++z)
    im.setText(img::kZones + img::kZoneStride * z, 32, "Zone " + std::to_string(z));
  return im;
}

// The bytes a run sends, counted on a manual clock against the device logic.
size_t SentOnManualClock(Procedure& p, const ModuleSet& radio) {
  test::Rig rig({}, radio);
  rig.Start(p);
  rig.Run(300000);
  size_t sent = 0;
  for (auto& s : rig.All<act::Send>()) sent += s.bytes.size();
  return sent;
}

class QuietUi : public LinkUi {};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string file = (dir.path() + "/full.bin").toStdString();
  const SettingsImage image = FullImage();
  if (WriteImageFile(file, image) != FileError::None) {
    std::printf("cannot write %s\n", file.c_str());
    return 0;
  }
  std::string error;
  auto content = sim::LoadInitialContent(file, &error);
  const std::string program = QCoreApplication::applicationDirPath().toStdString() + "/relvan-sim";
  auto sim = sim::SimProcess::Spawn({"--image", file, "--pace", "115200"}, &error, program);
  if (!sim) {
    std::printf("relvan-sim does not start: %s\n", error.c_str());
    return 0;
  }
  const QString port = QString::fromStdString(sim->path());
  const ModuleFilePaths files{dir.path().toStdString() + "/"};

  QuietUi ui;
  LinkDriver driver(ui, LinkSettings{"1", false, {}});
  size_t arrived = 0;
  QObject::connect(&driver.port(), &SerialPort::bytesArrived, [&](const QByteArray& b) { arrived += size_t(b.size()); });

  struct Case {
    const char* name;
    std::function<std::unique_ptr<DeviceProcedure>(SettingsImage&, ModuleSet&, ConversionContext&)> make;
    int pausesMs;
  };
  const Case cases[] = {
      {"read",
       [&](SettingsImage& im, ModuleSet& m, ConversionContext& c) {
         return std::make_unique<ReadProcedure>(im, m, c, files);
       },
       kReadPausesMs},
      {"write",
       [&](SettingsImage& im, ModuleSet& m, ConversionContext& c) {
         WriteOptions o;
         o.runOut = false;
         return std::make_unique<WriteProcedure>(im, m, c, files, o);
       },
       kWritePausesMs},
  };

  std::printf("transfer of a full configuration against relvan-sim --pace 115200 (median of %d runs)\n", kRuns);
  for (const Case& c : cases) {
    SettingsImage im0 = image;
    ModuleSet m0;
    ConversionContext c0;
    auto counted = c.make(im0, m0, c0);
    const size_t sent = SentOnManualClock(*counted, content->modules);

    std::vector<double> times;
    size_t received = 0;
    bool ok = true;
    for (int run = 0; run < kRuns; ++run) {
      SettingsImage im = image;
      ModuleSet m;
      ConversionContext ctx;
      auto p = c.make(im, m, ctx);
      arrived = 0;
      QElapsedTimer t;
      t.start();
      if (!driver.Start(*p, port)) {
        ok = false;
        break;
      }
      const Outcome o = driver.Wait();
      times.push_back(double(t.elapsed()));
      received = arrived;
      ok = ok && o == Outcome::Succeeded;
    }
    if (!ok || times.empty()) {
      std::printf("%-5s  did not succeed\n", c.name);
      continue;
    }
    const size_t lineBytes = sent + received;
    const double wireMs = double(lineBytes) * 10.0 / kBaud * 1000.0;
    const double ideal = wireMs + c.pausesMs;
    const double measured = Median(times);
    std::printf("%-5s  sent %7zu B  received %7zu B  wire %7.0f ms  pauses %5d ms  ideal %7.0f ms  measured %7.0f ms"
                "  ratio %.3f\n",
                c.name, sent, received, wireMs, c.pausesMs, ideal, measured, measured / ideal);
  }
  sim->Stop();
  return 0;
}
