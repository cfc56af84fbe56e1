#pragma once
// The one table of pages: a row per page says which class makes it, which tree node
// shows it and where it stands in the view's reload and commit steps. Adding a page is
// its row in page_table.cpp and its own files.
#include <QWidget>
#include <span>
#include <vector>

#include "pages/page_host.h"

namespace relvan {

struct PageRow {
  PageId id;
  // Makes the page as a hidden child of the view, texts set and values loaded
  // (InitPage); nullptr while the page is not built: its node shows nothing.
  CPage* (*create)(PageHost* host, QWidget* parent);
  int node;               // the tree node that shows it (node::...); -1: none
  int reloadRank;         // order of the reload after an open or a read; 0: none
  bool reloadAfterTree;   // reloaded after the tree is rebuilt
  int commitRank;         // order of the commit before a save or a write; 0: none
  bool preparesForReload; // forgets its editing state before the reload
};

// The rows in PageId order.
std::span<const PageRow> PageTable();
const PageRow& PageRowOf(PageId id);

// Creates page `id` from its row (nullptr when it is not built).
CPage* CreatePage(PageId id, PageHost* host, QWidget* parent);

// The pages of each of the view's steps, in their order.
std::vector<PageId> ReloadOrder(bool afterTree);
std::vector<PageId> CommitOrder();
std::vector<PageId> PagesPreparingForReload();

}  // namespace relvan
