// Opening a full settings file in the window: reading it and refreshing every page and
// the tree (File > Open after the dialog), on the offscreen platform. Prints the median
// of the runs against the 30 ms goal.
//
//   open_bench [runs]     (default 30)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/image_file.h"
#include "sim/full_image.h"
#include "view/main_dlg.h"

int main(int argc, char** argv) {
  using namespace relvan;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath("full.bin");
  if (WriteImageFile(path.toStdString(), sim::FullSettingsImage()) != FileError::None) {
    std::fprintf(stderr, "open_bench: cannot write %s\n", qPrintable(path));
    return 1;
  }
  CMainDlg view;
  view.show();
  app.processEvents();
  view.ReadSettingsFile(path);  // warm-up: fonts, first fills
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    if (!view.ReadSettingsFile(path)) return 1;
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    app.processEvents();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("open a full file and refresh every page and the tree: median %.1f ms, max %.1f ms (goal 30 ms)\n",
              ms[ms.size() / 2], ms.back());
  return 0;
}
