#pragma once
#include <QWidget>

#include "pages/page_host.h"

namespace relvan {

// Creates the page `id` as a hidden child of `parent`, its texts set and its values
// loaded (InitPage). nullptr for a page that does not exist yet: its node shows
// nothing. Each page adds its line to the switch in page_factory.cpp.
CPage* CreatePage(PageId id, PageHost* host, QWidget* parent);

}  // namespace relvan
