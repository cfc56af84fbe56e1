/*
 * Keeps one row per page, saying how to create it, which tree node shows it and its place in the
 * reload and commit orders. Static asserts check at compile time that rows follow PageId order and
 * that no node or rank is shared. Every lookup and order below reads this table. An order takes
 * the rows with a nonzero rank or a set flag and sorts them by rank, so rank 0 keeps a page out.
 */
#include "pages/page_table.h"

#include <algorithm>

#include "pages/analog_channel_page.h"
#include "pages/digital_channel_list_page.h"
#include "pages/digital_channel_page.h"
#include "pages/contacts_page.h"
#include "pages/general_settings_page.h"
#include "pages/call_log_page.h"
#include "pages/identity_page.h"
#include "pages/lone_worker_page.h"
#include "pages/machine_info_page.h"
#include "pages/messages_page.h"
#include "pages/scan_list_page.h"
#include "pages/receive_groups_page.h"
#include "pages/zone_channel_page.h"
#include "pages/zone_page.h"

namespace relvan {

namespace {

// A plain function per page class, so a constexpr row can hold its creator as a function pointer.
template <typename Page>
CPage* Make(PageHost* host, QWidget* parent) {
  return new Page(host, parent);
}

// Node of pages the tree never displays directly; PageForNode skips it.
constexpr int kNoNode = -1;

// id, class, node, reload rank, reloaded after the tree, commit rank, prepares for reload
constexpr PageRow kPages[] = {
    {PageId::Screen01, &Make<CDlgScreen01>, node::kUserSet, 1, false, 0, false},
    {PageId::Screen02, &Make<CDlgScreen02>, kNoNode, 1, true, 0, false},
    {PageId::Screen03, &Make<CDlgScreen03>, node::kRegularSet, 2, false, 0, false},
    {PageId::Screen04, &Make<CDlgScreen04>, kNoNode, 3, false, 1, true},
    {PageId::Screen05, &Make<CDlgScreen05>, node::kDigital, 4, false, 2, true},
    {PageId::Screen06, &Make<CDlgScreen06>, kNoNode, 5, false, 3, false},
    {PageId::Screen07, &Make<CDlgScreen07>, node::kContacts, 6, false, 4, false},
    {PageId::Screen08, &Make<CDlgScreen08>, kNoNode, 7, false, 0, false},
    {PageId::Screen09, &Make<CDlgScreen09>, kNoNode, 8, false, 5, false},
    {PageId::Screen10, &Make<CDlgScreen10>, node::kMachineInfo, 0, false, 0, false},
    {PageId::Screen12, &Make<CDlgScreen12>, node::kZones, 9, false, 6, false},
    {PageId::Screen13, &Make<CDlgScreen13>, kNoNode, 10, false, 7, false},
    {PageId::AnalogueChannel, &Make<CAnalogueChannel>, node::kAnalogEntry, 0, false, 0, false},
    {PageId::DigitalChannel, &Make<CDigitalChannel>, node::kDigitalEntry, 0, false, 0, false},
    {PageId::Region, &Make<CRegion>, node::kZoneEntry, 0, false, 0, false},
};

constexpr bool RowsInIdOrder() {
  if (std::size(kPages) != size_t(kPageCount)) return false;
  for (size_t i = 0; i < std::size(kPages); ++i)
    if (kPages[i].id != PageId(i)) return false;
  return true;
}
// Two pages on one node, or two pages sharing a rank, would make an order a guess.
constexpr bool NoSharedPlace() {
  for (const PageRow& a : kPages)
    for (const PageRow& b : kPages) {
      if (&a == &b) continue;
      if (a.node != kNoNode && a.node == b.node) return false;
      // Reload ranks may repeat across the two reload passes: Screen01 and Screen02 both have rank
      // 1, one before the tree and one after.
      if (a.reloadRank != 0 && a.reloadRank == b.reloadRank && a.reloadAfterTree == b.reloadAfterTree) return false;
      if (a.commitRank != 0 && a.commitRank == b.commitRank) return false;
    }
  return true;
}
static_assert(RowsInIdOrder(), "one row per page, in PageId order");
static_assert(NoSharedPlace());

// std::sort is not stable, but NoSharedPlace makes each chosen rank unique, so the order is fixed.
std::vector<PageId> Ordered(bool (*take)(const PageRow&), int (*rank)(const PageRow&)) {
  std::vector<const PageRow*> rows;
  for (const PageRow& r : kPages)
    if (take(r)) rows.push_back(&r);
  std::sort(rows.begin(), rows.end(), [rank](const PageRow* a, const PageRow* b) { return rank(*a) < rank(*b); });
  std::vector<PageId> ids;
  for (const PageRow* r : rows) ids.push_back(r->id);
  return ids;
}

}  // namespace

std::span<const PageRow> PageTable() { return kPages; }

// Indexes by id, which RowsInIdOrder makes valid; id must be a page, not Count.
const PageRow& PageRowOf(PageId id) { return kPages[size_t(id)]; }

CPage* CreatePage(PageId id, PageHost* host, QWidget* parent) {
  const PageRow& row = PageRowOf(id);
  return row.create ? row.create(host, parent) : nullptr;
}

std::optional<PageId> PageForNode(int nodeIndex) {
  for (const PageRow& r : kPages)
    if (r.node != kNoNode && r.node == nodeIndex) return r.id;
  return std::nullopt;
}

// Before the tree: Screen01, Screen03, then Screen04 up to Screen13, by ranks 1 to 10; after it
// only Screen02. Rank-0 pages such as Screen10 and the editors are in neither.
std::vector<PageId> ReloadOrder(bool afterTree) {
  if (afterTree)
    return Ordered([](const PageRow& r) { return r.reloadRank != 0 && r.reloadAfterTree; },
                   [](const PageRow& r) { return r.reloadRank; });
  return Ordered([](const PageRow& r) { return r.reloadRank != 0 && !r.reloadAfterTree; },
                 [](const PageRow& r) { return r.reloadRank; });
}

// Gives Screen04, 05, 06, 07, 09, 12, 13 for ranks 1 to 7; the rest have rank 0.
std::vector<PageId> CommitOrder() {
  return Ordered([](const PageRow& r) { return r.commitRank != 0; }, [](const PageRow& r) { return r.commitRank; });
}

// Gives the two channel list pages, Screen04 then Screen05, sorted by id.
std::vector<PageId> PagesPreparingForReload() {
  return Ordered([](const PageRow& r) { return r.preparesForReload; }, [](const PageRow& r) { return int(r.id); });
}

}  // namespace relvan
