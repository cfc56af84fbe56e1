#include <QApplication>

#include "app/install_paths.h"
#include "app/relvan_app.h"

int main(int argc, char** argv) {
  relvan::EnsureRuntimeFolder();
  QApplication qapp(argc, argv);
  relvan::CRelvanApp app;
  if (!app.InitInstance()) return 0;
  const int rc = qapp.exec();
  app.ExitInstance();
  return rc;
}
