// Time of loading the contacts page with full tables (512 group rows, the all-call row
// included, and 500 private contacts) and showing it, inside the main view on the
// offscreen platform (unless a display platform is set). Prints medians in
// milliseconds; never fails. The target for load plus show is 30 ms.
#include <QApplication>
#include <cstdio>

#include "app/app_state.h"
#include "bench/common/gui_median.h"
#include "model/contacts.h"
#include "pages/page.h"
#include "view/main_dlg.h"

namespace {

using namespace relvan;

void FillImage(SettingsImage& im) {
  im.setBandCode(4);
  contacts::WriteAllCallRecord(im, "0");
  for (uint32_t i = 1; i < contacts::kRadioGroupRows; ++i)
    contacts::WriteRow(im, contacts::Table::Group, i, "组呼", "组呼" + std::to_string(i), std::to_string(1000 + i));
  for (uint32_t i = 0; i < contacts::kRadioPrivateRows; ++i)
    contacts::WriteRow(im, contacts::Table::Private, i, "", "个呼" + std::to_string(i + 1), std::to_string(2001 + i));
  im.setU32(img::kGroupContactCount, contacts::kRadioGroupRows);
  im.setU32(img::kPrivateContactCount, contacts::kRadioPrivateRows);
}


}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  FillImage(App().image);
  CMainDlg view;
  view.resize(1300, 900);
  view.show();
  CPage* page = view.Page(PageId::Screen07);
  if (!page) {
    std::printf("the contacts page is not built\n");
    return 0;
  }
  // Away and back, so that every run both loads and displays the page.
  const double both = bench::MedianMsWithEvents([&] {
    view.ShowPage(node::kUserSet, view.TopNode(node::kUserSet));
    page->LoadFromImage();
    view.ShowPage(node::kContacts, view.TopNode(node::kContacts));
  });
  const double load = bench::MedianMsWithEvents([&] { page->LoadFromImage(); });
  const double away = bench::MedianMsWithEvents([&] { view.ShowPage(node::kUserSet, view.TopNode(node::kUserSet)); });
  std::printf("contacts page, 512 group + 500 private contacts (median of 31, ms):\n");
  std::printf("  load + show               %7.2f   (target 30)\n", both - away);
  std::printf("  load alone                %7.2f\n", load);
  std::printf("  (measured as away + load + show %.2f, less showing the page away %.2f)\n", both, away);
  return 0;
}
