#include "pages/page_factory.h"

#include "pages/screen01.h"

namespace relvan {

CPage* CreatePage(PageId id, PageHost* host, QWidget* parent) {
  switch (id) {
    case PageId::Screen01:
      return new CDlgScreen01(host, parent);
    default:
      return nullptr;
  }
}

}  // namespace relvan
