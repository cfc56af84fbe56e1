#include "pages/digital_channel_list_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "app/messenger.h"
#include "model/encodings.h"

namespace relvan {

using namespace dchpage;

namespace {

enum Column {
  kColNumber, kColName, kColRx, kColTx, kColRxOnly, kColColorCode, kColTimeSlot, kColAccessMode,
  kColContactType, kColContact, kColRxGroupList, kColAutoScan, kColScanList, kColumnCount
};

struct ColumnLabel {
  Tr text;
  int zhWidth;
  int enWidth;
};
constexpr ColumnLabel kColumns[kColumnCount] = {
    {{"序号", "Serial Number"}, 60, 120},
    {{"信道名", "Channel Name"}, 100, 140},
    {{"接收频率(MHz)", "Receiving Frequency (MHz)"}, 100, 190},
    {{"发射频率(MHz)", "Transmitting Frequency (MHz)"}, 100, 190},
    {{"", ""}, 0, 0},
    {{"色码", "Color Code"}, 80, 80},
    {{"时隙", "Time Slot"}, 80, 100},
    {{"", ""}, 0, 0},
    {{"联系人类型", "Contact Person Type"}, 110, 110},
    {{"联系人", "Contact Person"}, 80, 100},
    {{"", ""}, 0, 0},
    {{"", ""}, 0, 0},
    {{"", ""}, 0, 0},
};

// The lists whose position a commit stores into the byte of their field. Lists without
// choices keep their byte: nothing on the page can show or change it.
constexpr int kCommittedLists[] = {kRxOnly, kColorCode, kContactType, kAccessMode, kRxGroupList, kAutoScan, kScanList};

int ClampIndex(uint32_t v) { return v > uint32_t(INT_MAX) ? INT_MAX : int(v); }

}  // namespace

CDlgScreen05::CDlgScreen05(PageHost* host, QWidget* parent)
    : DigitalChannelForm(host, PageId::Screen05, parent, true) {
  Build();
  InitPage();
}

void CDlgScreen05::Build() {
  auto* outer = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  BuildForm(form, 3);
  form->setColumnStretch(6, 1);
  outer->addLayout(form);

  listGroup_ = new QGroupBox(this);
  auto* inner = new QVBoxLayout(listGroup_);
  table_ = new QTableWidget(0, kColumnCount, listGroup_);
  Register(kList, table_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setShowGrid(true);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->setWordWrap(false);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &CDlgScreen05::OnSelectionChanged);
  inner->addWidget(table_);

  auto* buttons = new QHBoxLayout;
  const std::pair<int, Tr> kButtons[] = {
      {kAdd, {"添加", "Add"}}, {kDelete, {"删除", "Delete"}}, {kClear, {"清空", "Clear"}}};
  for (const auto& [id, text] : kButtons) {
    auto* button = new QPushButton(listGroup_);
    button->setAutoDefault(false);
    Register(id, button);
    SetControlText(id, text);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  inner->addLayout(buttons);
  outer->addWidget(listGroup_, 1);

  connect(qobject_cast<QPushButton*>(Control(kAdd)), &QPushButton::clicked, this, [this] { AddChannel(); });
  connect(qobject_cast<QPushButton*>(Control(kDelete)), &QPushButton::clicked, this, [this] { DeleteChannel(); });
  connect(qobject_cast<QPushButton*>(Control(kClear)), &QPushButton::clicked, this, [this] { ClearChannels(); });
}

void CDlgScreen05::SetColumns() {
  const bool english = IsEnglishB();
  QStringList labels;
  for (const ColumnLabel& c : kColumns) labels << c.text.B();
  table_->setHorizontalHeaderLabels(labels);
  for (int c = 0; c < kColumnCount; ++c) {
    const int width = english ? kColumns[c].enWidth : kColumns[c].zhWidth;
    table_->setColumnHidden(c, width == 0);
    // The widths suit the narrow font of the original dialog; a wider font would cut
    // the header text ("Contact Person Type"), so a column is never narrower than it.
    if (width > 0) table_->setColumnWidth(c, std::max(width, table_->horizontalHeader()->sectionSizeHint(c)));
  }
}

void CDlgScreen05::InitPage() {
  ResetForm();
  listGroup_->setTitle(RuleBText("数字信道", "Digital Channel"));
  SetColumns();
  LoadFromImage();
}

void CDlgScreen05::LoadFromImage() {
  current_ = -1;
  setRecord(-1);
  DropPendingEdits();
  LoadRows();
  SetSlotChoices(true);
  EmptyForm();
  EnableForm(false);
}

int CDlgScreen05::RowCount() const { return table_->rowCount(); }

void CDlgScreen05::LoadRows() {
  quiet_ = true;
  table_->setUpdatesEnabled(false);
  table_->clearSelection();
  table_->setRowCount(0);
  // The present channels are the leading named records (the tree is rebuilt from them
  // after a reload, so the image, not DigitalChannelList, is the reference here).
  const int n = int(CountLeadingDigital(Image()));
  table_->setRowCount(n);
  for (int r = 0; r < n; ++r) FillRow(r);
  table_->setUpdatesEnabled(true);
  quiet_ = false;
}

void CDlgScreen05::SetCell(int row, int column, const QString& text) {
  if (QTableWidgetItem* item = table_->item(row, column)) item->setText(text);
  else table_->setItem(row, column, new QTableWidgetItem(text));
}

QString CDlgScreen05::Cell(int row, int column) const {
  const QTableWidgetItem* item = table_->item(row, column);
  return item ? item->text() : QString();
}

void CDlgScreen05::FillRow(int row) {
  const DigitalChannelRecord rec(Image(), uint32_t(row));
  SetCell(row, kColNumber, QString::number(row + 1));
  SetCell(row, kColName, QString::fromStdString(rec.name()));
  SetCell(row, kColRx, QString::fromStdString(digital::WordText(rec.rx())));
  SetCell(row, kColTx, QString::fromStdString(digital::WordText(rec.tx())));
  SetCell(row, kColRxOnly, ChoiceText(kRxOnly, rec.get(dch::kRxOnly)));
  SetCell(row, kColColorCode, ChoiceText(kColorCode, rec.get(dch::kColorCode)));
  SetCell(row, kColTimeSlot, SlotText(rec.get(dch::kTimeSlot)));
  SetCell(row, kColAccessMode, ChoiceText(kAccessMode, rec.get(dch::kAccessMode)));
  const int type = rec.get(dch::kContactType) < List(kContactType)->count() ? rec.get(dch::kContactType) : 0;
  SetCell(row, kColContactType, ChoiceText(kContactType, type));
  SetCell(row, kColContact, ChoiceText(type == 0 ? kGroupContact : kPrivateContact, ClampIndex(rec.contact())));
  SetCell(row, kColRxGroupList, ChoiceText(kRxGroupList, rec.get(dch::kRxGroupList)));
  SetCell(row, kColAutoScan, ChoiceText(kAutoScan, rec.get(dch::kAutoScan)));
  SetCell(row, kColScanList, ChoiceText(kScanList, rec.get(dch::kScanList)));
}

void CDlgScreen05::Renumber(int from) {
  for (int r = from; r < RowCount(); ++r) SetCell(r, kColNumber, QString::number(r + 1));
}

void CDlgScreen05::HighlightRow(int row) {
  quiet_ = true;
  table_->clearSelection();
  if (row >= 0) {
    table_->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollToItem(table_->item(row, 0));
  }
  quiet_ = false;
}

void CDlgScreen05::CommitRow(int row) {
  if (row < 0 || row >= RowCount() || row != RecordIndex()) return;
  DigitalChannelRecord rec(Image(), uint32_t(row));
  const QString name = Edit(kName)->text().trimmed();
  if (!name.isEmpty()) rec.setName(name.toStdString());
  rec.setRx(BcdFromText(Edit(kRx)->text().trimmed().toStdString()));
  rec.setTx(BcdFromText(Edit(kTx)->text().trimmed().toStdString()));
  for (int id : kCommittedLists) {
    const QComboBox* box = List(id);
    if (box->count() > 0) WriteValue(*Field(id), uint32_t(std::max(box->currentIndex(), 0)));
  }
  rec.set(dch::kTimeSlot, digital::TimeSlotToStore(rec.rx(), rec.tx(), SlotShown() - 1));
  const int type = std::max(List(kContactType)->currentIndex(), 0);
  rec.setContact(uint32_t(std::max(List(type == 0 ? kGroupContact : kPrivateContact)->currentIndex(), 0)));
  FillRow(row);
}

void CDlgScreen05::LoadRow(int row) {
  LoadForm(row);
  current_ = row;
  EnableForm(true);
  HighlightRow(row);
}

void CDlgScreen05::ForgetRow() {
  current_ = -1;
  setRecord(-1);
  DropPendingEdits();
  HighlightRow(-1);
  EmptyForm();
  EnableForm(false);
}

void CDlgScreen05::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  RunPendingEdits();
  if (current_ >= 0) CommitRow(current_);
  LoadRow(row);
}

void CDlgScreen05::OnSelectionChanged() {
  if (quiet_) return;
  const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  if (ranges.isEmpty()) return;
  const int row = ranges.first().topRow();
  if (row != current_) SelectRow(row);
}

void CDlgScreen05::CommitPending() {
  RunPendingEdits();
  if (current_ >= 0) CommitRow(current_);
}

void CDlgScreen05::LeaveRow() {
  CommitPending();
  ForgetRow();
}

void CDlgScreen05::OnLanguageChanged() {
  // The row being edited is stored before the page rebuilds itself from the image.
  CommitPending();
  InitPage();
}

void CDlgScreen05::PrepareForReload() { ForgetRow(); }

void CDlgScreen05::PrepareShow(const ShowRequest&) {
  CommitPending();
  InitPage();
}

void CDlgScreen05::setVisible(bool visible) {
  if (!visible && !isHidden()) LeaveRow();
  DigitalChannelForm::setVisible(visible);
}

void CDlgScreen05::AddChannel() {
  const int n = RowCount();
  if (n >= int(digital::kCapacity)) return;
  RunPendingEdits();
  if (current_ >= 0) CommitRow(current_);
  std::vector<std::string> names;
  for (int r = 0; r < n; ++r) names.push_back(Cell(r, kColName).toStdString());
  const std::optional<std::string> name = digital::NextFreeName(names, App().languageCode == "0");
  if (!name || !digital::AddRecord(Image(), uint32_t(n), *name)) return;
  table_->insertRow(n);
  FillRow(n);
  if (host()) {
    host()->AddTreeEntry(Branch::Digital, QString::fromStdString(*name));
    host()->RepaintTree();
  }
  // The first channel is loaded at once, so the enabled form edits it.
  if (n == 0) LoadRow(0);
}

void CDlgScreen05::DeleteChannel() {
  const int n = RowCount();
  if (n == 1) {
    Message(RuleBText("至少需要保存一个数字信道", "At least one digital channel needs to be preserved."));
    return;
  }
  const int d = current_;
  if (d < 0 || d >= n) return;
  // The form belongs to the channel that goes: none of it is stored.
  DropPendingEdits();
  current_ = -1;
  setRecord(-1);
  digital::DeleteRecord(Image(), uint32_t(n), uint32_t(d), uint32_t(App().zones.size()));
  quiet_ = true;
  table_->removeRow(d);
  quiet_ = false;
  Renumber(d);
  TreeList& list = App().digitalChannels;
  if (host() && d < list.size()) {
    host()->RemoveTreeEntry(Branch::Digital, list.item(d));
    host()->RepaintTree();
  }
  LoadRow(std::min(d, n - 2));
}

void CDlgScreen05::ClearChannels() {
  const int n = RowCount();
  if (n == 0) return;
  if (!Msg().AskYesNo(this, RuleBText("确定要删除全部数字信道吗？", "Are you sure you want to delete all digital channels ?"),
                      QString::fromUtf8(kAppTitle), MsgIcon::Question))
    return;
  if (host()) host()->ClearTreeBranch(Branch::Digital);
  digital::ClearRecords(Image(), uint32_t(n), uint32_t(App().zones.size()));
  if (host()) {
    host()->AddTreeEntry(Branch::Digital, QString::fromStdString(DigitalChannelRecord(Image(), 0).name()));
    host()->RepaintTree();
  }
  InitPage();
}

void CDlgScreen05::AddFromTree() {
  AddChannel();
  if (isHidden()) ForgetRow();
}

void CDlgScreen05::DeleteFromTree(const QString& name) {
  for (int r = 0; r < RowCount(); ++r) {
    if (Cell(r, kColName) != name) continue;
    SelectRow(r);
    DeleteChannel();
    // A hidden page holds no row: the single channel page may edit its record next.
    if (isHidden()) ForgetRow();
    return;
  }
}

void CDlgScreen05::SetRowName(int row, const QString& name) {
  if (row < 0 || row >= RowCount()) return;
  SetCell(row, kColName, name);
  if (row == current_) Edit(kName)->setText(name);
}

void CDlgScreen05::ApplyName(const QString& name) {
  SetCell(current_, kColName, name);
  TreeList& list = App().digitalChannels;
  if (host() && current_ < list.size()) {
    host()->RenameTreeEntry(Branch::Digital, list.item(current_), name);
    host()->RepaintTree();
  }
}

std::vector<std::string> CDlgScreen05::OtherNames() const {
  std::vector<std::string> names;
  for (int r = 0; r < RowCount(); ++r)
    if (r != current_) names.push_back(Cell(r, kColName).toStdString());
  return names;
}

void CDlgScreen05::AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) {
  DigitalChannelRecord rec(Image(), uint32_t(current_));
  if (box == kRx) rec.setRx(e.word);
  else rec.setTx(e.word);
  SetCell(current_, box == kRx ? kColRx : kColTx, QString::fromStdString(e.text));
  SetCell(current_, kColTimeSlot, SlotText(slot));
}

uint8_t CDlgScreen05::HeldSlot() const { return SlotShown(); }

void CDlgScreen05::OnListSelect(const FieldDesc& f, QComboBox* box, int index) {
  (void)box;
  if (current_ < 0) return;
  if (index < 0) index = 0;
  // The record takes the choice at the next commit; the row shows it now.
  switch (f.control) {
    case kColorCode:
      SetCell(current_, kColColorCode, ChoiceText(kColorCode, index));
      break;
    case kTimeSlot: {
      const uint32_t rx = BcdFromText(Edit(kRx)->text().trimmed().toStdString());
      const uint32_t tx = BcdFromText(Edit(kTx)->text().trimmed().toStdString());
      SetCell(current_, kColTimeSlot, SlotText(digital::TimeSlotToStore(rx, tx, SlotShown() - 1)));
      break;
    }
    case kContactType:
      SelectContactType(index);
      SetCell(current_, kColContactType, ChoiceText(kContactType, index));
      SetCell(current_, kColContact, ChoiceText(index == 0 ? kGroupContact : kPrivateContact, 0));
      break;
    case kGroupContact:
      SetCell(current_, kColContact, ChoiceText(kGroupContact, index));
      break;
    default:
      break;
  }
}

}  // namespace relvan
