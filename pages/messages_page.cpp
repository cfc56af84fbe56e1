/*
 * Builds the messages page: two read-only box lists, for inbox and outbox, and two hidden in-place
 * tables for the status messages and quick texts of the image, each with add, delete and clear
 * buttons. Each of the four tables is handed to RegisterLater and built on demand. The box lists
 * are also built when the page is shown. The text tables are built only when Texts asks Control
 * for them. For each text table, current_ holds the row whose cells the next CommitRow writes
 * back. Selection changes, language changes and CommitPending flush that row before another row is
 * loaded or the lists are refilled.
 */
#include "pages/messages_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/messenger.h"
#include "pages/inplace_list.h"
#include "pages/list_columns.h"

namespace relvan {

using namespace screen06;
using msgs::Box;
using msgs::TextTable;

namespace {

namespace msg {
constexpr Tr kInbox{"收件箱", "Inbox"};
constexpr Tr kOutbox{"发件箱", "Outbox"};
constexpr Tr kStatusGroup = ZhOnly("预定义状态消息");
constexpr Tr kQuickGroup = ZhOnly("快捷短信");
constexpr Tr kAdd = ZhOnly("添加");
constexpr Tr kDelete = ZhOnly("删除");
constexpr Tr kClear = ZhOnly("清空");
constexpr Tr kClearAll{"确定要删除全部数据吗？", "Are you sure you want to delete all the entries of this list?"};
constexpr Tr kStatusMessage{"状态消息", "Status message"};
constexpr Tr kShortMessage{"短消息", "Short message"};
constexpr Tr kRead{"已读", "read"};
constexpr Tr kNotRead{"未读", "not read"};
constexpr Tr kPersonalCall{"个呼", "Personal call"};
constexpr Tr kGroupCall{"组呼", "Group call"};
}  // namespace msg

// Inbox titles in the order LoadBox fills cells 0 to 7.
constexpr ListColumn kInboxColumns[] = {
    {{"序列号", "Sequence Number"}, 80, 130}, {{"信息类型", "Message Type"}, 80, 120},
    {{"信息状态", "Message Status"}, 80, 120}, {{"短信类型", "SMS Type"}, 80, 120},
    {{"主叫号码", "Caller Number"}, 80, 120},  {{"被叫号码", "Called Number"}, 80, 120},
    {{"发送时间", "Sending Time"}, 100, 120},  {{"消息内容", "Message Content"}, 300, 300}};
constexpr ListColumn kOutboxColumns[] = {
    {{"序列号", "Serial Number"}, 80, 120},       {{"信息类型", "Information Type"}, 80, 120},
    {{"信息状态", "Information Status"}, 80, 120}, {{"短信类型", "SMS Type"}, 80, 120},
    {{"主叫号码", "Caller Number"}, 80, 120},      {{"被叫号码", "Called Number"}, 80, 120},
    {{"发送时间", "Sending Time"}, 100, 120},      {{"消息内容", "Message Content"}, 300, 300}};
constexpr ListColumn kStatusColumns[] = {
    {ZhOnly("序号"), 50, 50}, {ZhOnly("状态号码"), 80, 80}, {ZhOnly("预定义内容"), 430, 430}};
// The quick table writes nothing into column 0, which has an empty title and zero widths, so its
// number and text sit in cells 1 and 2 as in the status table.
constexpr ListColumn kQuickColumns[] = {{{"", ""}, 0, 0}, {{"序号", "Serial Number"}, 80, 100}, {{"内容", "Content"}, 500, 500}};

// Converts the model's std::string fields to QString as UTF-8.
QString Q8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CDlgScreen06::CDlgScreen06(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen06, parent) {
  auto* outer = new QVBoxLayout(this);
  // Pairs each box's group id and list id with its title and columns; only the groups are built
  // now.
  const struct { int group, list; Tr title; std::span<const ListColumn> columns; } boxes[] = {
      {kInboxGroup, kInbox, msg::kInbox, kInboxColumns}, {kOutboxGroup, kOutbox, msg::kOutbox, kOutboxColumns}};
  for (const auto& b : boxes) {
    QGroupBox* group = MakeGroupBox(b.group, b.title, this);
    new QVBoxLayout(group);
    // The list comes when it first has messages or the page is first shown.
    RegisterLater(b.list, [this, id = b.list, columns = b.columns, group] {
      // The table goes into the box the lambda captured, and Register lets later Control(id) calls
      // find it.
      auto* list = new QTableWidget(group);
      Register(id, list);
      SetReportStyle(list, QAbstractItemView::SingleSelection);
      SetListColumns(list, columns);
      list->show();  // with its box, as if built with it
      group->layout()->addWidget(list);
    });
    outer->addWidget(group);
  }
  // The two editable sections exist, hidden: their tables travel in settings files.
  // Each table is built when first asked for (an edit, a commit, a test), filled from
  // the image as a load fills it; until then a load only notes the row a commit writes.
  const struct { TextTable t; int list, add, del, clear; Tr title; } sections[] = {
      {TextTable::Status, kStatusList, kStatusAdd, kStatusDelete, kStatusClear, msg::kStatusGroup},
      {TextTable::Quick, kQuickList, kQuickAdd, kQuickDelete, kQuickClear, msg::kQuickGroup}};
  for (const auto& s : sections) {
    auto* group = new QGroupBox(this);
    group->setTitle(s.title.Q());
    auto* grid = new QGridLayout(group);
    const TextTable t = s.t;
    // false: not built on show, only when Texts or Control asks for the id; the grid is passed so
    // the table lands above the buttons.
    RegisterLater(s.list, [this, t, id = s.list, group, grid] { BuildTexts(t, id, group, grid); }, false);
    // Each button runs its member function for this section's table; t is copied into the lambda
    // because s is local to the loop.
    const struct { int id; Tr text; void (CDlgScreen06::*run)(TextTable); } buttons[] = {
        {s.add, msg::kAdd, &CDlgScreen06::Add}, {s.del, msg::kDelete, &CDlgScreen06::Delete},
        {s.clear, msg::kClear, &CDlgScreen06::Clear}};
    int col = 0;
    for (const auto& b : buttons) {
      auto* button = new QPushButton(group);
      Register(b.id, button);
      SetControlText(b.id, b.text);
      connect(button, &QPushButton::clicked, this, [this, t, run = b.run] { (this->*run)(t); });
      // Buttons fill grid row 1, columns 0 to 2, under the table that BuildTexts spans across row
      // 0.
      grid->addWidget(button, 1, col++);
    }
    outer->addWidget(group);
    group->setVisible(false);
  }
  // Runs after every control and pending builder is registered, so texts and rows reach all of
  // them.
  InitPage();
}

void CDlgScreen06::InitPage() {
  ApplyTexts();
  // Only tables that already exist get their columns here; the others get them when their builder
  // runs.
  if (Built(kInbox)) SetListColumns(qobject_cast<QTableWidget*>(Control(kInbox)), kInboxColumns);
  if (Built(kOutbox)) SetListColumns(qobject_cast<QTableWidget*>(Control(kOutbox)), kOutboxColumns);
  if (lists_[0]) SetListColumns(lists_[0], kStatusColumns);
  if (lists_[1]) SetListColumns(lists_[1], kQuickColumns);
  // Clears the commit rows; LoadFromImage then sets each to the last loaded row, or -1.
  current_[0] = current_[1] = -1;
  LoadFromImage();
}

void CDlgScreen06::OnLanguageChanged() {
  // What was edited in place is kept before the lists are rebuilt.
  CommitPending();
  InitPage();
}

void CDlgScreen06::LoadFromImage() {
  LoadTexts(TextTable::Status);
  LoadTexts(TextTable::Quick);
  LoadBox(Box::Inbox);
  LoadBox(Box::Outbox);
}

// Creates the table with the status or quick rules, registers it so Control's build call finds it,
// and records it in lists_ for the other methods. A built table's selection changes route to
// OnSelectionChanged; LoadTexts then fills it from the image.
void CDlgScreen06::BuildTexts(TextTable t, int id, QGroupBox* group, QGridLayout* grid) {
  auto* list = new InPlaceList(t == TextTable::Status ? StatusMessageRules() : QuickTextRules(), group);
  Register(id, list);
  lists_[Ix(t)] = list;
  grid->addWidget(list, 0, 0, 1, 3);
  connect(list, &QTableWidget::itemSelectionChanged, this, [this, t] { OnSelectionChanged(t); });
  SetListColumns(list, t == TextTable::Status ? std::span<const ListColumn>(kStatusColumns)
                                              : std::span<const ListColumn>(kQuickColumns));
  LoadTexts(t);
}

InPlaceList* CDlgScreen06::Texts(TextTable t) const {
  // Called for its side effect: on first use it runs the pending builder, which stores the table
  // in lists_.
  Control(t == TextTable::Status ? kStatusList : kQuickList);
  return lists_[Ix(t)];
}

// Reads all rows of one table from the image. An unbuilt table only records its last row as
// current, e.g. 5 stored rows give 4 and none give -1. A built table is emptied and refilled with
// its signals blocked, so OnSelectionChanged commits nothing while rows change. Status rows also
// get a 1-based number in column 0.
void CDlgScreen06::LoadTexts(TextTable t) {
  const std::vector<msgs::TextMessage> rows = msgs::LoadTexts(Image(), t);
  InPlaceList* list = lists_[Ix(t)];
  if (!list) {
    current_[Ix(t)] = int(rows.size()) - 1;  // the rows come when the table is built
    return;
  }
  list->CancelEdit();
  const QSignalBlocker block(list);
  list->setRowCount(0);
  current_[Ix(t)] = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = int(i);
    list->insertRow(row);
    if (t == TextTable::Status) SetCellText(list, row, 0, QString::number(row + 1));
    LoadRow(t, row);
    current_[Ix(t)] = row;
  }
}

// Shows row's stored number in column 1 and text in column 2; column 0 is left as it is.
void CDlgScreen06::LoadRow(TextTable t, int row) {
  InPlaceList* list = Texts(t);
  const msgs::TextMessage m = msgs::ReadText(Image(), t, uint32_t(row));
  SetCellText(list, row, 1, QString::number(m.number));
  SetCellText(list, row, 2, Q8(m.text));
}

// A row of -1 or past the end writes nothing. A built table stores what its cells show. For an
// unbuilt table, the row is read back and stored again, e.g. after a 3-row load current_ is 2 and
// row 2 is rewritten with its own values.
void CDlgScreen06::CommitRow(TextTable t, int row) {
  InPlaceList* list = lists_[Ix(t)];
  QString number, text;
  if (list) {
    if (row < 0 || row >= list->rowCount()) return;
    number = CellText(list, row, 1);
    text = CellText(list, row, 2);
  } else {
    // Not built: the cells would hold what the load put in them, the row as stored.
    if (row < 0 || row >= int(msgs::LoadTexts(Image(), t).size())) return;
    const msgs::TextMessage m = msgs::ReadText(Image(), t, uint32_t(row));
    number = QString::number(m.number);
    text = Q8(m.text);
  }
  // The number cell goes through NumberFromCell and the text is trimmed before both are stored.
  msgs::StoreText(Image(), t, uint32_t(row), msgs::NumberFromCell(number.toStdString()), text.trimmed().toStdString());
}

void CDlgScreen06::CommitPending() {
  CommitRow(TextTable::Status, current_[0]);
  CommitRow(TextTable::Quick, current_[1]);
}

// With signals blocked, selects row without a commit; -1 clears the selection and the current
// cell. The new current row is recorded, and a real row is focused and scrolled into view.
void CDlgScreen06::SelectRow(TextTable t, int row) {
  InPlaceList* list = Texts(t);
  {
    const QSignalBlocker block(list);
    if (row < 0) list->clearSelection();
    else list->selectRow(row);
    list->setCurrentCell(row, row < 0 ? -1 : 1);
  }
  current_[Ix(t)] = row;
  if (row >= 0) {
    list->setFocus();
    list->scrollToItem(list->item(row, 1));
  }
}

// The row is the first selected item's, or -1 when none is selected. Reselecting the current row
// does nothing. Otherwise the row being left is committed and the new row's cells are reloaded
// from the image before it becomes current.
void CDlgScreen06::OnSelectionChanged(TextTable t) {
  InPlaceList* list = Texts(t);
  const QList<QTableWidgetItem*> picked = list->selectedItems();
  const int row = picked.isEmpty() ? -1 : picked.front()->row();
  if (row == current_[Ix(t)]) return;
  CommitRow(t, current_[Ix(t)]);
  if (row >= 0) LoadRow(t, row);
  current_[Ix(t)] = row;
}

// Does nothing at kTextCapacity rows or when AddText fails. The new row goes at the end, e.g. with
// 3 rows it becomes row 3, numbered 4 in a status table, with the added number and that number's
// default text. Only the quick table commits its current row first. SelectRow then makes the new
// row current.
void CDlgScreen06::Add(TextTable t) {
  InPlaceList* list = Texts(t);
  const int rows = list->rowCount();
  if (rows >= int(msgs::kTextCapacity)) return;
  if (t == TextTable::Quick) CommitRow(t, current_[1]);
  const auto added = msgs::AddText(Image(), t, uint32_t(rows));
  if (!added) return;
  {
    const QSignalBlocker block(list);
    list->insertRow(rows);
    if (t == TextTable::Status) SetCellText(list, rows, 0, QString::number(rows + 1));
    SetCellText(list, rows, 1, QString::number(added->number));
    SetCellText(list, rows, 2, Q8(msgs::DefaultText(t, added->number)));
  }
  SelectRow(t, rows);
}

// An empty table only resets current to -1, and no valid current row means nothing is deleted. The
// image row is deleted and the later status rows are renumbered. The next row is then selected:
// the one that moved into the same index, reloaded from the image, or the previous one when the
// last row went. For example, deleting row 3 of 4 selects row 2.
void CDlgScreen06::Delete(TextTable t) {
  InPlaceList* list = Texts(t);
  int& current = current_[Ix(t)];
  const int rows = list->rowCount();
  if (rows == 0) {
    current = -1;
    return;
  }
  if (current < 0 || current >= rows) return;
  list->CancelEdit();
  msgs::DeleteText(Image(), t, uint32_t(rows), uint32_t(current));
  {
    const QSignalBlocker block(list);
    // The later rows move up; the first column keeps counting 1, 2, ...
    list->removeRow(current);
    if (t == TextTable::Status)
      for (int r = current; r < list->rowCount(); ++r) SetCellText(list, r, 0, QString::number(r + 1));
  }
  if (list->rowCount() == 0) {
    SelectRow(t, -1);
  } else if (current < list->rowCount()) {
    LoadRow(t, current);
    SelectRow(t, current);
  } else {
    SelectRow(t, current - 1);
  }
}

// Needs at least one row and a yes to the question. Afterwards no row is current, so no commit
// writes into the cleared table.
void CDlgScreen06::Clear(TextTable t) {
  InPlaceList* list = Texts(t);
  const int rows = list->rowCount();
  if (rows == 0) return;
  if (!Msg().AskYesNo(this, msg::kClearAll.Q(), QString::fromUtf8(kAppTitle), MsgIcon::Question)) return;
  list->CancelEdit();
  msgs::ClearTexts(Image(), t, uint32_t(rows));
  {
    const QSignalBlocker block(list);
    list->setRowCount(0);
  }
  current_[Ix(t)] = -1;
}

// An unbuilt box with no messages stays unbuilt. Otherwise Control builds the list when needed,
// and it is refilled from scratch. Type 0 shows as status message, 1 as short message, and any
// other as empty. A readFlag of 0 shows as read and any other as not read. A callType of 0 shows
// as personal and any other as group.
void CDlgScreen06::LoadBox(Box b) {
  const int id = b == Box::Inbox ? kInbox : kOutbox;
  const uint32_t n = msgs::BoxRows(Image(), b);
  if (n == 0 && !Built(id)) return;  // an unbuilt list is an empty one
  auto* list = qobject_cast<QTableWidget*>(Control(id));
  list->setRowCount(0);
  for (uint32_t i = 0; i < n; ++i) {
    const msgs::BoxMessage m = msgs::ReadBoxMessage(Image(), b, i);
    const int row = int(i);
    list->insertRow(row);
    SetCellText(list, row, 0, QString::number(row + 1));
    SetCellText(list, row, 1, m.type == 0 ? msg::kStatusMessage.Q() : m.type == 1 ? msg::kShortMessage.Q() : QString());
    SetCellText(list, row, 2, m.readFlag == 0 ? msg::kRead.Q() : msg::kNotRead.Q());
    SetCellText(list, row, 3, m.callType == 0 ? msg::kPersonalCall.Q() : msg::kGroupCall.Q());
    SetCellText(list, row, 4, Q8(m.caller));
    SetCellText(list, row, 5, Q8(m.called));
    SetCellText(list, row, 6, Q8(m.time));
    SetCellText(list, row, 7, Q8(m.content));
  }
}

}  // namespace relvan
