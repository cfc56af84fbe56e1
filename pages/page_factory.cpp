/*
 * Builds the page for an id through a switch over four page classes; every other id gets nullptr.
 */
#include "pages/page_factory.h"

#include "pages/digital_channel.h"
#include "pages/screen01.h"
#include "pages/screen05.h"
#include "pages/screen10.h"

namespace relvan {

CPage* CreatePage(PageId id, PageHost* host, QWidget* parent) {
  switch (id) {
    case PageId::Screen01:
      return new CDlgScreen01(host, parent);
    case PageId::Screen05:
      return new CDlgScreen05(host, parent);
    case PageId::Screen10: return new CDlgScreen10(host, parent);
    case PageId::DigitalChannel:
      return new CDigitalChannel(host, parent);
    // Count and every unlisted id land here, so their nodes show nothing.
    default:
      return nullptr;
  }
}

}  // namespace relvan
