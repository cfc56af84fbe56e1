// Time of loading the digital channel list page with 512 channels and rebuilding the
// navigation tree, inside the main view on the offscreen platform (unless a display
// platform is set). Prints medians in milliseconds; never fails. The target for the
// page load plus the tree rebuild is 30 ms.
#include <QApplication>
#include <cstdio>

#include "app/app_state.h"
#include "bench/common/gui_median.h"
#include "pages/page.h"
#include "view/main_dlg.h"

namespace {

using namespace relvan;

void FillImage(SettingsImage& im) {
  im.setBandCode(4);
  for (uint32_t i = 0; i < img::kChannelCapacity; ++i) {
    DigitalChannelRecord d(im, i);
    d.setName("数字信道" + std::to_string(i + 1));
    d.setRx(0x40012500 + i);
    d.setTx(0x41012500 + i);
    d.set(dch::kColorCode, uint8_t(i % 16));
    d.set(dch::kTimeSlot, uint8_t(1 + i % 2));
    d.setContact(i % 15);
  }
  // A full group list of the size the contacts page allows (15 rows).
  for (uint32_t i = 0; i < 15; ++i)
    im.setText(img::kGroupContacts + img::kGroupContactStride * i + 16, 16, i ? "组呼" + std::to_string(i) : "全呼");
}


}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  FillImage(App().image);
  CMainDlg view;
  view.resize(1300, 900);
  view.show();
  view.ShowPage(node::kDigital, view.TopNode(node::kDigital));
  QApplication::processEvents();
  CPage* list = view.Page(PageId::Screen05);
  if (!list) {
    std::printf("the digital channel list page is not built\n");
    return 0;
  }
  const double both = bench::MedianMsWithEvents([&] {
    list->InitPage();
    view.BuildTree();
  });
  const double page = bench::MedianMsWithEvents([&] { list->InitPage(); });
  const double tree = bench::MedianMsWithEvents([&] { view.BuildTree(); });
  const double show = bench::MedianMsWithEvents([&] { view.ShowPage(node::kDigital, view.TopNode(node::kDigital)); });
  std::printf("digital list, 512 channels (median of 31, ms):\n");
  std::printf("  page load + tree rebuild  %7.2f   (target 30)\n", both);
  std::printf("  page load alone           %7.2f\n", page);
  std::printf("  tree rebuild alone        %7.2f\n", tree);
  std::printf("  display of node 4         %7.2f\n", show);
  return 0;
}
