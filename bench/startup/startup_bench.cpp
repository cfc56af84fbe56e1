// Start-up of the window program against a bare Qt window, measured in the same run
// on the offscreen platform: the time from starting a process to its first painted
// window (median of 5 starts each, interleaved), the time until every page is made
// (the pages not on screen are made right after the first paint), and the peak
// resident memory.
//
//   startup_bench            runs the comparison and prints the figures
//   startup_bench --child cps|bare   one start (used by the comparison)
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/relvan_app.h"
#include "view/main_dlg.h"

namespace {

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Reports "shown" after the window's first paint, then the peak memory once the
// queued start-up work (the default template) has run.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
      });
      QTimer::singleShot(300, [] {
        std::printf("peak %ld\n", PeakResidentKb());
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(o, e);
  }

 private:
  bool done_ = false;
};

int Child(int argc, char** argv, const std::string& what) {
  QApplication qapp(argc, argv);
  FirstPaint watch;
  if (what == "bare") {
    QMainWindow w;
    w.installEventFilter(&watch);
    w.show();
    return qapp.exec();
  }
  QTemporaryDir instance;
  relvan::CRelvanApp app;
  relvan::StartOptions options;
  options.exeFolder = QStringLiteral(RELVAN_BIN_DIR);
  options.instanceFolder = instance.path();
  options.restoreLayout = false;
  // The frame is shown inside InitInstance; watch every widget that gets painted.
  qapp.installEventFilter(&watch);
  if (!app.InitInstance(options)) return 1;
  // "ready" once every page is made (checked every millisecond, so as not to keep the
  // event loop spinning through the start measured).
  QTimer ready;
  QObject::connect(&ready, &QTimer::timeout, [&] {
    if (app.frame()->view()->PagesPending()) return;
    ready.stop();
    std::printf("ready\n");
    std::fflush(stdout);
  });
  ready.start(1);
  const int rc = qapp.exec();
  app.ExitInstance();
  return rc;
}

struct Run {
  double ms;       // to the first painted window
  double readyMs;  // to every page made (the bare window: its first paint)
  long peakKb;
};

Run Start(const QString& self, const char* what) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  p.start(self, {QStringLiteral("--child"), QString::fromLatin1(what)});
  Run r{-1, -1, -1};
  QByteArray out;
  while (p.waitForReadyRead(20000)) {
    out += p.readAllStandardOutput();
    const double now = double(t.nsecsElapsed()) / 1e6;
    if (r.ms < 0 && out.contains("shown")) r.ms = now;
    if (r.readyMs < 0 && out.contains("ready")) r.readyMs = now;
    if (out.contains("peak")) break;
  }
  if (r.readyMs < 0) r.readyMs = r.ms;
  p.waitForFinished(20000);
  out += p.readAllStandardOutput();
  const qsizetype at = out.indexOf("peak ");
  if (at >= 0) r.peakKb = out.mid(at + 5).trimmed().toLong();
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return Child(argc, argv, argv[2]);
  QCoreApplication core(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  std::vector<double> cpsMs, bareMs, cpsReadyMs;
  long cpsPeak = 0, barePeak = 0;
  Start(self, "bare");  // warm the file cache
  Start(self, "cps");
  for (int i = 0; i < 5; ++i) {
    const Run b = Start(self, "bare");
    const Run c = Start(self, "cps");
    bareMs.push_back(b.ms);
    cpsMs.push_back(c.ms);
    cpsReadyMs.push_back(c.readyMs);
    barePeak = std::max(barePeak, b.peakKb);
    cpsPeak = std::max(cpsPeak, c.peakKb);
  }
  const double bare = Median(bareMs), cps = Median(cpsMs);
  std::printf("start-up to the first painted window, offscreen, median of 5\n");
  std::printf("  bare Qt window   %8.1f ms   peak RSS %6ld kB\n", bare, barePeak);
  std::printf("  relvan-cps       %8.1f ms   peak RSS %6ld kB (target: at most 60 MB)\n", cps, cpsPeak);
  std::printf("  ratio            %8.2f x    (target: at most 3x)\n", cps / bare);
  std::printf("  relvan-cps, every page made %8.1f ms (%.2f x)\n", Median(cpsReadyMs), Median(cpsReadyMs) / bare);
  std::printf("  memory ratio     %8.2f x\n", double(cpsPeak) / double(barePeak));
  return 0;
}
