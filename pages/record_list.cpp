/*
 * Builds a group box holding a single-selection table and the Add, Delete and Clear buttons,
 * registers each under the spec's numbers and leaves every record operation to the
 * RecordListOwner. current_ is the row whose record the form edits, or -1. quiet_ marks selection
 * changes the list makes itself, so OnSelectionChanged reacts only to the user's choices.
 * Operations that add, delete or clear rows also change the host tree's entries in spec_.branch,
 * then repaint the tree.
 */
#include "pages/record_list.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messenger.h"

namespace relvan {

RecordList::RecordList(CPage* page, RecordListOwner* owner, const RecordListSpec& spec)
    : QObject(page), page_(page), owner_(owner), spec_(spec) {
  group_ = new QGroupBox(page);
  // A group number of 0 leaves the box unregistered.
  if (spec.group != 0) page->Register(spec.group, group_);
  auto* inner = new QVBoxLayout(group_);
  table_ = new QTableWidget(0, int(spec.columns.size()), group_);
  page->Register(spec.list, table_);
  SetReportStyle(table_, QAbstractItemView::SingleSelection);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &RecordList::OnSelectionChanged);
  inner->addWidget(table_);

  auto* buttons = new QHBoxLayout;
  // The array order is the buttons' left-to-right order: Add, Delete, Clear.
  const std::pair<int, void (RecordList::*)()> kButtons[] = {
      {spec.add, &RecordList::Add}, {spec.remove, &RecordList::Delete}, {spec.clear, &RecordList::Clear}};
  for (const auto& [id, action] : kButtons) {
    auto* button = new QPushButton(group_);
    button->setAutoDefault(false);
    page->Register(id, button);
    connect(button, &QPushButton::clicked, this, action);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  inner->addLayout(buttons);
  ApplyTexts();
}

void RecordList::ApplyTexts() {
  group_->setTitle(spec_.groupTitle.Q());
  const std::pair<int, const Tr*> kTexts[] = {
      {spec_.add, &spec_.addText}, {spec_.remove, &spec_.removeText}, {spec_.clear, &spec_.clearText}};
  for (const auto& [id, text] : kTexts) page_->SetControlText(id, *text);
  SetListColumns(table_, spec_.columns);
}

int RecordList::RowCount() const { return table_->rowCount(); }

void RecordList::LoadRows() {
  current_ = -1;
  // While refilling, quiet_ keeps the cleared selection and the changed row count from reaching
  // SelectRow, which would store the form into a row.
  quiet_ = true;
  table_->setUpdatesEnabled(false);
  table_->clearSelection();
  table_->setRowCount(0);
  // The present records, not the tree's list: the tree is rebuilt from them after a reload.
  const int n = int(std::min(spec_.table.present(App().image), spec_.table.capacity));
  table_->setRowCount(n);
  for (int r = 0; r < n; ++r) owner_->FillRow(r);
  table_->setUpdatesEnabled(true);
  quiet_ = false;
}

void RecordList::Renumber(int from) {
  for (int r = from; r < RowCount(); ++r) SetCell(r, 0, QString::number(r + 1));
}

void RecordList::HighlightRow(int row) {
  quiet_ = true;
  table_->clearSelection();
  if (row >= 0) {
    // The whole row is selected; quiet_ stops this from re-entering SelectRow.
    table_->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollToItem(table_->item(row, 0));
  }
  quiet_ = false;
}

void RecordList::LoadRow(int row) {
  owner_->LoadRecord(row);
  current_ = row;
  HighlightRow(row);
}

void RecordList::ForgetRow() {
  current_ = -1;
  owner_->ForgetForm();
  HighlightRow(-1);
}

void RecordList::CommitPending() {
  owner_->RunPendingEdits();
  // The bounds check keeps a current_ of -1, or a row past the end, from being stored.
  if (current_ >= 0 && current_ < RowCount()) owner_->StoreRecord(current_);
}

void RecordList::LeaveRow() {
  CommitPending();
  ForgetRow();
}

void RecordList::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  CommitPending();
  LoadRow(row);
}

void RecordList::OnSelectionChanged() {
  if (quiet_) return;
  const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  if (ranges.isEmpty()) return;
  const int row = ranges.first().topRow();
  // Choosing the current row again neither stores nor reloads the form.
  if (row != current_) SelectRow(row);
}

void RecordList::Add() {
  const int n = RowCount();
  // A full table makes Add do nothing, with no message.
  if (n >= int(spec_.table.capacity)) return;
  CommitPending();
  // The row count before the add is the new record's index: with 3 rows, record 3 is appended as
  // row 3.
  const std::optional<QString> name = owner_->AddRecord(n);
  // A refused add leaves the table and the tree unchanged; the form was already stored.
  if (!name) return;
  table_->insertRow(n);
  owner_->FillRow(n);
  if (PageHost* host = page_->host()) {
    host->AddTreeEntry(spec_.branch, *name);
    host->RepaintTree();
  }
  // The first record is loaded at once, so the enabled form edits it.
  if (n == 0) LoadRow(0);
}

void RecordList::Delete() {
  const int n = RowCount();
  if (const std::optional<Tr> refusal = owner_->RefuseDelete(n)) {
    ShowMessage(page_, refusal->Q());
    return;
  }
  // With no current row, DeleteRow returns at its bounds check.
  DeleteRow(current_);
}

void RecordList::DeleteRow(int d) {
  const int n = RowCount();
  if (d < 0 || d >= n) return;
  // The form belongs to the record that goes: none of it is stored.
  current_ = -1;
  owner_->ForgetForm();
  // DeleteRecord gets the count as it was before the removal.
  owner_->DeleteRecord(n, d);
  quiet_ = true;
  table_->removeRow(d);
  quiet_ = false;
  // Deleting row 2 of 5 moves rows 3 and 4 up to 2 and 3, which then show the numbers 3 and 4.
  Renumber(d);
  if (PageHost* host = page_->host()) {
    const TreeList& entries = host->TreeEntries(spec_.branch);
    // The tree entry is removed only when the branch has one at index d.
    if (d < entries.size()) host->RemoveTreeEntry(spec_.branch, entries.item(d));
    host->RepaintTree();
  }
  // The row that took d's place becomes current, or the new last row: deleting row 4 of 5 loads
  // row 3.
  if (RowCount() > 0) LoadRow(std::min(d, RowCount() - 1));
}

std::vector<std::string> RecordList::Names(int except) const {
  std::vector<std::string> names;
  for (int r = 0; r < RowCount(); ++r)
    if (r != except) names.push_back(Cell(r, spec_.nameColumn).toStdString());
  return names;
}

void RecordList::AddFromTree() {
  Add();
  // Add loads row 0 only when the list was empty; a hidden page drops that row again.
  if (page_->isHidden()) ForgetRow();
}

void RecordList::DeleteNamed(const QString& name) {
  for (int r = 0; r < RowCount(); ++r) {
    if (Cell(r, spec_.nameColumn) != name) continue;
    // Only the first row with the name is selected and deleted, after the current row's form is
    // stored.
    SelectRow(r);
    Delete();
    if (page_->isHidden()) ForgetRow();
    return;
  }
}

bool RecordList::RowRenamed(Branch branch, int index, const QString& name) {
  if (branch != spec_.branch || index < 0 || index >= RowCount()) return false;
  SetCell(index, spec_.nameColumn, name);
  return index == current_;
}

bool RecordList::RenameCurrent(const QString& name) {
  SetCell(current_, spec_.nameColumn, name);
  PageHost* host = page_->host();
  if (!host) return false;
  const TreeList& entries = host->TreeEntries(spec_.branch);
  // Returns false when the branch has no entry at current_; the row's cell is already renamed.
  if (current_ >= entries.size()) return false;
  host->RenameTreeEntry(spec_.branch, entries.item(current_), name);
  return true;
}

void RecordList::Clear() {
  const int n = RowCount();
  if (n == 0) return;
  if (!Msg().AskYesNo(page_, owner_->ClearQuestion().Q(), QString::fromUtf8(kAppTitle), MsgIcon::Question)) return;
  PageHost* host = page_->host();
  // The branch is emptied before ClearRecords, then rebuilt from the records still present
  // afterwards, named by RecordName.
  if (host) host->ClearTreeBranch(spec_.branch);
  owner_->ClearRecords(n);
  if (host) {
    const int left = int(std::min(spec_.table.present(App().image), spec_.table.capacity));
    for (int r = 0; r < left; ++r) host->AddTreeEntry(spec_.branch, owner_->RecordName(r));
    host->RepaintTree();
  }
  // The page's InitPage runs after the records and the tree have changed.
  page_->InitPage();
}

}  // namespace relvan
