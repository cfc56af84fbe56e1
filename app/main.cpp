#include <QApplication>
#include <QFileInfo>

#include "app/install_paths.h"
#include "app/relvan_app.h"

int main(int argc, char** argv) {
  relvan::EnsureRuntimeFolder();
  QApplication qapp(argc, argv);
  relvan::CRelvanApp app;
  relvan::StartOptions options;
  // A settings file named on the command line (as a file manager starts the program).
  for (const QString& a : QApplication::arguments().mid(1))
    if (!a.startsWith('-')) {
      options.openFile = QFileInfo(a).absoluteFilePath();
      break;
    }
  if (!app.InitInstance(options)) return 0;
  const int rc = qapp.exec();
  app.ExitInstance();
  return rc;
}
