/*
 * Moves rows between an available list and a member list with six buttons, and emits moved() after
 * every button action, whether or not anything moved. Each row carries a code in the UserRole data
 * of its column-0 item. In the member list, column 0 holds the 1-based position, so shown cells
 * start at column 1 there and at column 0 in the available list. TakeRow and the two Append
 * methods convert between these layouts. The spec's limit and keepOneMessage decide how far Add,
 * AddAll, Remove and RemoveAll may go.
 */
#include "pages/member_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messenger.h"

namespace relvan {

namespace {
constexpr int kCodeRole = Qt::UserRole;
}

MemberPicker::MemberPicker(const PickerSpec& spec, QWidget* parent) : QWidget(parent), spec_(spec) {
  auto named = [](QWidget* w, int id) {
    // Widgets are told apart by their spec ids, which are stored as object names.
    w->setObjectName(QString::number(id));
    return w;
  };
  availableLabel_ = new QLabel(this);
  memberLabel_ = new QLabel(this);
  named(availableLabel_, spec.availableLabel);
  named(memberLabel_, spec.memberLabel);
  available_ = new QTableWidget(this);
  members_ = new QTableWidget(this);
  named(available_, spec.availableList);
  named(members_, spec.memberList);
  for (QTableWidget* list : {available_, members_}) SetReportStyle(list, QAbstractItemView::ExtendedSelection);

  // Each spec id is tied to the member function its button runs; Button() later finds the button
  // by that same id.
  const std::pair<int, void (MemberPicker::*)()> kButtons[] = {
      {spec.add, &MemberPicker::Add},       {spec.addAll, &MemberPicker::AddAll}, {spec.remove, &MemberPicker::Remove},
      {spec.removeAll, &MemberPicker::RemoveAll}, {spec.up, &MemberPicker::Up}, {spec.down, &MemberPicker::Down}};
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  for (const auto& [id, action] : kButtons) {
    auto* b = new QPushButton(this);
    // With autoDefault off, a focused button does not become the default button that Enter presses
    // in a dialog.
    b->setAutoDefault(false);
    named(b, id);
    connect(b, &QPushButton::clicked, this, action);
    buttons_.emplace_back(id, b);
    middle->addWidget(b);
  }
  middle->addStretch(1);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(availableLabel_, 0, 0);
  grid->addWidget(memberLabel_, 0, 2);
  grid->addWidget(available_, 1, 0);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(members_, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  ApplyTexts();
}

QPushButton* MemberPicker::Button(int id) const {
  // A linear search over the buttons; an id that the spec did not give returns nullptr.
  for (const auto& [bid, b] : buttons_)
    if (bid == id) return b;
  return nullptr;
}

void MemberPicker::ApplyTexts() {
  availableLabel_->setText(spec_.availableTitle.Q());
  memberLabel_->setText(spec_.memberTitle.Q());
  const std::pair<int, const Tr*> kTexts[] = {{spec_.add, &spec_.addText},         {spec_.addAll, &spec_.addAllText},
                                              {spec_.remove, &spec_.removeText},   {spec_.removeAll, &spec_.removeAllText},
                                              {spec_.up, &spec_.upText},           {spec_.down, &spec_.downText}};
  for (const auto& [id, text] : kTexts) Button(id)->setText(text->Q());
  SetListColumns(available_, spec_.availableColumns);
  SetListColumns(members_, spec_.memberColumns);
}

void MemberPicker::SetRows(const std::vector<PickerRow>& available, const std::vector<PickerRow>& members) {
  // Both lists are emptied first, so SetRows replaces their rows instead of adding to them.
  available_->setRowCount(0);
  members_->setRowCount(0);
  for (const PickerRow& r : available) AppendAvailable(r);
  for (const PickerRow& r : members) AppendMember(r);
}

namespace {
std::vector<uint32_t> Codes(const QTableWidget* list) {
  std::vector<uint32_t> codes;
  for (int r = 0; r < list->rowCount(); ++r)
    codes.push_back(list->item(r, 0) ? list->item(r, 0)->data(kCodeRole).toUInt() : 0);
  return codes;
}
}  // namespace

std::vector<uint32_t> MemberPicker::MemberCodes() const { return Codes(members_); }
std::vector<uint32_t> MemberPicker::AvailableCodes() const { return Codes(available_); }
int MemberPicker::MemberCount() const { return members_->rowCount(); }
int MemberPicker::AvailableCount() const { return available_->rowCount(); }

void MemberPicker::EnableMoveIn(bool on) {
  Button(spec_.add)->setEnabled(on);
  Button(spec_.addAll)->setEnabled(on);
}

void MemberPicker::EnableMoveOut(bool on) {
  Button(spec_.remove)->setEnabled(on);
  Button(spec_.removeAll)->setEnabled(on);
}

void MemberPicker::AppendAvailable(const PickerRow& r) {
  const int row = available_->rowCount();
  available_->insertRow(row);
  for (int c = 0; c < r.cells.size(); ++c) SetCellText(available_, row, c, r.cells[c]);
  // A row with no cells still gets a column-0 item, so the code has somewhere to be stored.
  if (!available_->item(row, 0)) SetCellText(available_, row, 0, {});
  available_->item(row, 0)->setData(kCodeRole, r.code);
}

void MemberPicker::AppendMember(const PickerRow& r) {
  const int row = members_->rowCount();
  members_->insertRow(row);
  // The position is written first, so column 0 always has the item that holds the code.
  SetCellText(members_, row, 0, QString::number(row + 1));
  for (int c = 0; c < r.cells.size(); ++c) SetCellText(members_, row, c + 1, r.cells[c]);
  members_->item(row, 0)->setData(kCodeRole, r.code);
}

namespace {
// Removes a row and returns it; `first` is the first shown column (the members' 0 is
// their number).
PickerRow TakeRow(QTableWidget* list, int row, int first) {
  // Cells are read from first up to the last column, so a member row taken back loses its position
  // number. The code and cells are read before removeRow discards the row.
  PickerRow r;
  for (int c = first; c < list->columnCount(); ++c) r.cells << CellText(list, row, c);
  r.code = list->item(row, 0) ? list->item(row, 0)->data(kCodeRole).toUInt() : 0;
  list->removeRow(row);
  return r;
}
}  // namespace

PickerRow MemberPicker::TakeAvailable(int row) { return TakeRow(available_, row, 0); }
PickerRow MemberPicker::TakeMember(int row) { return TakeRow(members_, row, 1); }

void MemberPicker::Renumber() {
  // After rows leave the member list, positions are rewritten as 1 to n. Each code is read before
  // its number is written and set again afterwards.
  for (int r = 0; r < members_->rowCount(); ++r) {
    const uint32_t code = members_->item(r, 0)->data(kCodeRole).toUInt();
    SetCellText(members_, r, 0, QString::number(r + 1));
    members_->item(r, 0)->setData(kCodeRole, code);
  }
}

std::vector<int> MemberPicker::SelectedRows(QTableWidget* list) const {
  std::vector<int> rows;
  for (const QModelIndex& i : list->selectionModel()->selectedRows()) rows.push_back(i.row());
  // Sorted ascending because callers take rows in this order and subtract the rows already taken.
  // For example, selected rows 2 and 5 are taken as 2 and then 4.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool MemberPicker::RefuseOverLimit(int wouldHave) {
  // Refuses, with the limit filled into the message, only when wouldHave exceeds the limit; a
  // count equal to the limit is allowed.
  if (wouldHave <= spec_.limit) return false;
  ShowMessage(this, spec_.limitMessage.Arg(spec_.limit));
  return true;
}

void MemberPicker::Add() {
  const std::vector<int> rows = SelectedRows(available_);
  // BeforeMove asks once, before anything moves, whether one more member fits. EachRow asks before
  // every row and stops at the first refusal. Example with EachRow, a limit of 3, two members and
  // three rows selected: one row moves, the second is refused, and adding is disabled.
  if (spec_.limitTest == PickerLimit::BeforeMove && RefuseOverLimit(MemberCount() + 1)) {
    emit moved();
    return;
  }
  int taken = 0;
  for (int row : rows) {
    if (spec_.limitTest == PickerLimit::EachRow && RefuseOverLimit(MemberCount() + 1)) {
      EnableMoveIn(false);
      break;
    }
    AppendMember(TakeAvailable(row - taken++));
  }
  // Adding stays disabled while the available list is empty.
  if (AvailableCount() == 0) EnableMoveIn(false);
  EnableMoveOut(true);
  emit moved();
}

void MemberPicker::AddAll() {
  if (spec_.limitTest == PickerLimit::BeforeMove) {
    // BeforeMove refuses the whole move if all rows together would pass the limit; the other mode
    // moves rows one at a time until the limit refuses.
    if (RefuseOverLimit(MemberCount() + AvailableCount())) {
      emit moved();
      return;
    }
    while (AvailableCount() > 0) AppendMember(TakeAvailable(0));
  } else {
    while (AvailableCount() > 0) {
      if (RefuseOverLimit(MemberCount() + 1)) {
        EnableMoveIn(false);
        break;
      }
      AppendMember(TakeAvailable(0));
    }
  }
  if (AvailableCount() == 0) EnableMoveIn(false);
  EnableMoveOut(true);
  emit moved();
}

void MemberPicker::Remove() {
  // With a keepOneMessage set, removing the only member is refused.
  if (!spec_.keepOneMessage.empty() && MemberCount() == 1) {
    ShowMessage(this, spec_.keepOneMessage.Q());
    emit moved();
    return;
  }
  const std::vector<int> rows = SelectedRows(members_);
  int taken = 0;
  for (int row : rows) AppendAvailable(TakeMember(row - taken++));
  Renumber();
  // Rows that went back can come in again (also after the limit had disabled adding).
  if (taken > 0) EnableMoveIn(true);
  if (MemberCount() == 0) EnableMoveOut(false);
  emit moved();
}

void MemberPicker::RemoveAll() {
  // With a keepOneMessage set, the first member stays and rows are taken from index 1 until one is
  // left. Removing then stays enabled only in that case.
  const int keep = spec_.keepOneMessage.empty() ? 0 : 1;
  while (MemberCount() > keep) AppendAvailable(TakeMember(keep));
  EnableMoveIn(true);
  EnableMoveOut(keep == 1);
  emit moved();
}

void MemberPicker::Swap(int a, int b) {
  // Only the shown cells from column 1 and the codes swap; the position numbers in column 0 stay
  // with their rows.
  for (int c = 1; c < members_->columnCount(); ++c) {
    const QString t = CellText(members_, a, c);
    SetCellText(members_, a, c, CellText(members_, b, c));
    SetCellText(members_, b, c, t);
  }
  QTableWidgetItem* ia = members_->item(a, 0);
  QTableWidgetItem* ib = members_->item(b, 0);
  const QVariant code = ia->data(kCodeRole);
  ia->setData(kCodeRole, ib->data(kCodeRole));
  ib->setData(kCodeRole, code);
  members_->clearSelection();
  // The moved row stays selected, so pressing the button again keeps moving the same entry.
  members_->selectRow(b);
  members_->setFocus(Qt::OtherFocusReason);
}

void MemberPicker::Up() {
  const std::vector<int> rows = SelectedRows(members_);
  // Only the first selected row moves, and never above row 0.
  if (!rows.empty() && rows.front() > 0) Swap(rows.front(), rows.front() - 1);
  emit moved();
}

void MemberPicker::Down() {
  const std::vector<int> rows = SelectedRows(members_);
  // The row moves down only while a row exists below it.
  if (!rows.empty() && rows.front() + 1 < MemberCount()) Swap(rows.front(), rows.front() + 1);
  emit moved();
}

}  // namespace relvan
