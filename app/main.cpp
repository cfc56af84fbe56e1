#include <QApplication>

#include "app/relvan_app.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  relvan::CRelvanApp app;
  if (!app.InitInstance()) return 0;
  const int rc = qapp.exec();
  app.ExitInstance();
  return rc;
}
