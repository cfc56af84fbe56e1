/*
 * Shows the incoming, outgoing and missed call lists from the image as tables, one group box per
 * list. Each table is created on demand through RegisterLater, which fixes its selection style and
 * columns. LoadFromImage skips an empty list whose table was never built. Otherwise it fetches the
 * table, which builds it, and refills it row by row from msgs::ReadCall.
 */
#include "pages/call_log_page.h"

#include <QGroupBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/messages.h"
#include "pages/list_columns.h"

namespace relvan {

using namespace screen08;
using msgs::CallList;

namespace {

namespace msg {
constexpr Tr kIncoming{"呼入记录", "Incoming Records"};
constexpr Tr kOutgoing{"呼出记录", "Outgoing Records"};
constexpr Tr kMissed{"未接记录", "Missed Calls"};
constexpr Tr kGroupCall{"组呼", "Group call"};
constexpr Tr kPersonalCall{"个呼", "Personal call"};
constexpr Tr kAllCall{"全呼", "All call"};
}  // namespace msg

// The two column sets differ only in the first column's English title.
constexpr ListColumn kIncomingColumns[] = {{{"序列号", "Sequence Number"}, 130, 130},
                                           {{"呼叫类型", "Call Type"}, 130, 130},
                                           {{"主叫号码", "Caller Number"}, 130, 130},
                                           {{"被叫号码", "Called Number"}, 130, 130},
                                           {{"时间", "Time"}, 130, 130}};
constexpr ListColumn kOtherColumns[] = {{{"序列号", "Serial Number"}, 130, 130},
                                        {{"呼叫类型", "Call Type"}, 130, 130},
                                        {{"主叫号码", "Caller Number"}, 130, 130},
                                        {{"被叫号码", "Called Number"}, 130, 130},
                                        {{"时间", "Time"}, 130, 130}};

struct ListPlace {
  CallList list;
  int group, control;
  Tr title;
  std::span<const ListColumn> columns;
};
// kLists has static storage, so the reference to p taken by each build closure stays valid after
// the constructor.
const ListPlace kLists[] = {{CallList::Incoming, kIncomingGroup, kIncoming, msg::kIncoming, kIncomingColumns},
                            {CallList::Outgoing, kOutgoingGroup, kOutgoing, msg::kOutgoing, kOtherColumns},
                            {CallList::Missed, kMissedGroup, kMissed, msg::kMissed, kOtherColumns}};

// Type codes 0, 1 and 2 have names; any other code gives an empty cell.
QString CallType(uint32_t type) {
  switch (type) {
    case 0: return msg::kGroupCall.Q();
    case 1: return msg::kPersonalCall.Q();
    case 2: return msg::kAllCall.Q();
    default: return {};
  }
}

}  // namespace

CDlgScreen08::CDlgScreen08(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen08, parent) {
  auto* outer = new QVBoxLayout(this);
  for (const ListPlace& p : kLists) {
    QGroupBox* group = MakeGroupBox(p.group, p.title, this);
    new QVBoxLayout(group);
    // The list comes when it first has calls or the page is first shown.
    RegisterLater(p.control, [this, &p, group] {
      auto* list = new QTableWidget(group);
      Register(p.control, list);
      SetReportStyle(list, QAbstractItemView::SingleSelection);
      SetListColumns(list, p.columns);
      list->show();  // with its box, as if built with it
      group->layout()->addWidget(list);
    });
    outer->addWidget(group);
  }
  InitPage();
}

void CDlgScreen08::InitPage() {
  ApplyTexts();
  for (const ListPlace& p : kLists)
    if (Built(p.control)) SetListColumns(qobject_cast<QTableWidget*>(Control(p.control)), p.columns);
  LoadFromImage();
}

void CDlgScreen08::LoadFromImage() {
  for (const ListPlace& p : kLists) {
    const uint32_t n = msgs::CallRows(Image(), p.list);
    if (n == 0 && !Built(p.control)) continue;  // an unbuilt list is an empty one
    auto* list = qobject_cast<QTableWidget*>(Control(p.control));
    // Cleared before refilling, so a reload replaces the rows and never appends to them.
    list->setRowCount(0);
    for (uint32_t i = 0; i < n; ++i) {
      const msgs::CallRecord c = msgs::ReadCall(Image(), p.list, i);
      const int row = int(i);
      list->insertRow(row);
      SetCellText(list, row, 0, QString::number(row + 1));
      SetCellText(list, row, 1, CallType(c.type));
      SetCellText(list, row, 2, QString::fromStdString(c.caller));
      SetCellText(list, row, 3, QString::fromStdString(c.called));
      SetCellText(list, row, 4, QString::fromStdString(c.time));
    }
  }
}

}  // namespace relvan
