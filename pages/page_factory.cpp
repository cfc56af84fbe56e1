#include "pages/page_factory.h"

#include "pages/screen01.h"
#include "pages/screen10.h"

namespace relvan {

CPage* CreatePage(PageId id, PageHost* host, QWidget* parent) {
  switch (id) {
    case PageId::Screen01:
      return new CDlgScreen01(host, parent);
    case PageId::Screen10: return new CDlgScreen10(host, parent);
    default:
      return nullptr;
  }
}

}  // namespace relvan
