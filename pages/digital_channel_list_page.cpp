/*
 * CDlgScreen05 is the digital channel list page: the shared channel form sits above a RecordList
 * of every digital channel record in the image. RecordList owns the rows and the current row and
 * calls back into this page through RecordListOwner: FillRow to paint a row, StoreRecord to write
 * the form into the open record, and AddRecord, DeleteRecord and ClearRecords to change the table.
 * Form edits reach the current row's cells at once (OnListSelect, AfterFrequencyEdit), while list
 * choices reach the record only at the next commit. A language change and every PrepareShow commit
 * pending edits before the page rebuilds itself from the image.
 */
#include "pages/digital_channel_list_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "model/encodings.h"

namespace relvan {

using namespace dchpage;

namespace {

namespace msg {
// RefuseDelete returns this when only one channel is left.
constexpr Tr kKeepOne{"至少需要保存一个数字信道", "At least one digital channel needs to be preserved."};
constexpr Tr kClearAll{"确定要删除全部数字信道吗？", "Are you sure you want to delete all digital channels ?"};
}  // namespace msg

// The enum positions index kColumns and the row cells; kColumnCount sizes the table.
enum Column {
  kColNumber, kColName, kColRx, kColTx, kColRxOnly, kColColorCode, kColTimeSlot, kColAccessMode,
  kColContactType, kColContact, kColRxGroupList, kColAutoScan, kColScanList, kColumnCount
};

// Widths in pixels of the Chinese and the English interface; 0 hides the column.
constexpr ListColumn kColumns[kColumnCount] = {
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

// Binds RecordList to the digital table, these columns, the page's control ids and the tree
// branch; the name column holds each row's channel name.
const RecordListSpec kListSpec{.table = kDigitalTable,
                           .columns = kColumns,
                           .nameColumn = kColName,
                           .groupTitle = {"数字信道", "Digital Channel"},
                           .list = kList,
                           .add = kAdd,
                           .remove = kDelete,
                           .clear = kClear,
                           .branch = Branch::Digital};

// The lists whose position a commit stores into the byte of their field. Lists without
// choices keep their byte: nothing on the page can show or change it.
constexpr int kCommittedLists[] = {kRxOnly, kColorCode, kContactType, kAccessMode, kRxGroupList, kAutoScan, kScanList};

// The contact word is unsigned 32-bit; anything above INT_MAX becomes INT_MAX, which ChoiceText
// treats as out of range and shows as the first choice, e.g. 0xFFFFFFFF → INT_MAX → item 0.
int ClampIndex(uint32_t v) { return v > uint32_t(INT_MAX) ? INT_MAX : int(v); }

}  // namespace

CDlgScreen05::CDlgScreen05(PageHost* host, QWidget* parent)
    : DigitalChannelForm(host, PageId::Screen05, parent, true) {
  // The form grid sits on top and the list group below; its stretch of 1 gives the list all extra
  // height.
  auto* outer = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  BuildForm(form, 3);
  // Extra width goes to grid column 6, not to the form's own columns.
  form->setColumnStretch(6, 1);
  outer->addLayout(form);
  list_ = new RecordList(this, this, kListSpec);
  outer->addWidget(list_->Group(), 1);
  // Runs last because InitPage uses list_, which must already exist.
  InitPage();
}

// ResetForm runs before the rows are loaded so that FillRow's ChoiceText reads the refilled
// choices; ApplyTexts sets the list texts in the current language.
void CDlgScreen05::InitPage() {
  ResetForm();
  list_->ApplyTexts();
  LoadFromImage();
}

void CDlgScreen05::LoadFromImage() {
  // The open record is closed first so that no stale record stays bound while the rows are
  // rebuilt.
  CloseRecord();
  list_->LoadRows();
  // With no row open the slot list carries all three choices, "no time slot" included; LoadForm
  // narrows it to two when a row opens.
  SetSlotChoices(true);
  EmptyForm();  // the slot list's new choices select none
}

// Every column gets text, the hidden ones too, and each list value is turned into text through the
// form's own combo boxes.
void CDlgScreen05::FillRow(int row) {
  const DigitalChannelRecord rec(Image(), uint32_t(row));
  RecordList& l = *list_;
  l.SetCell(row, kColNumber, QString::number(row + 1));
  l.SetCell(row, kColName, QString::fromStdString(rec.name()));
  l.SetCell(row, kColRx, QString::fromStdString(digital::WordText(rec.rx())));
  l.SetCell(row, kColTx, QString::fromStdString(digital::WordText(rec.tx())));
  l.SetCell(row, kColRxOnly, ChoiceText(kRxOnly, rec.get(dch::kRxOnly)));
  l.SetCell(row, kColColorCode, ChoiceText(kColorCode, rec.get(dch::kColorCode)));
  l.SetCell(row, kColTimeSlot, SlotText(rec.get(dch::kTimeSlot)));
  l.SetCell(row, kColAccessMode, ChoiceText(kAccessMode, rec.get(dch::kAccessMode)));
  // A stored type past the end of the type choices counts as 0 (group call), so that row's contact
  // is looked up among the group contacts.
  const int type = rec.get(dch::kContactType) < List(kContactType)->count() ? rec.get(dch::kContactType) : 0;
  l.SetCell(row, kColContactType, ChoiceText(kContactType, type));
  l.SetCell(row, kColContact, ChoiceText(type == 0 ? kGroupContact : kPrivateContact, ClampIndex(rec.contact())));
  l.SetCell(row, kColRxGroupList, ChoiceText(kRxGroupList, rec.get(dch::kRxGroupList)));
  l.SetCell(row, kColAutoScan, ChoiceText(kAutoScan, rec.get(dch::kAutoScan)));
  l.SetCell(row, kColScanList, ChoiceText(kScanList, rec.get(dch::kScanList)));
}

// Only the record that is open in the form can be stored; calls for any other row do nothing.
void CDlgScreen05::StoreRecord(int row) {
  if (row != RecordIndex()) return;
  DigitalChannelRecord rec(Image(), uint32_t(row));
  const QString name = Edit(kName)->text().trimmed();
  // An empty name box keeps the stored name.
  if (!name.isEmpty()) rec.setName(name.toStdString());
  rec.setRx(BcdFromText(Edit(kRx)->text().trimmed().toStdString()));
  rec.setTx(BcdFromText(Edit(kTx)->text().trimmed().toStdString()));
  // Each list's position is written to its byte, with -1 written as 0; lists without choices are
  // skipped, so their bytes are kept.
  for (int id : kCommittedLists) {
    const QComboBox* box = List(id);
    if (box->count() > 0) WriteValue(*Field(id), uint32_t(std::max(box->currentIndex(), 0)));
  }
  // Runs after rx and tx are set so that TimeSlotToStore sees the new words; SlotShown() - 1 turns
  // the none-based value back into a two-choice position, e.g. Slot 2 → 2 → 1.
  rec.set(dch::kTimeSlot, digital::TimeSlotToStore(rec.rx(), rec.tx(), SlotShown() - 1));
  const int type = std::max(List(kContactType)->currentIndex(), 0);
  // The contact word comes from the group or the private list, whichever the type selects.
  rec.setContact(uint32_t(std::max(List(type == 0 ? kGroupContact : kPrivateContact)->currentIndex(), 0)));
  // The row is repainted from what was actually stored.
  FillRow(row);
}

void CDlgScreen05::OnLanguageChanged() {
  // The row being edited is stored before the page rebuilds itself from the image.
  CommitPending();
  // InitPage re-reads the texts in the new language and reloads the rows.
  InitPage();
}

// Any edit left pending is stored before the rows are reloaded for showing.
void CDlgScreen05::PrepareShow(const ShowRequest&) {
  CommitPending();
  InitPage();
}

void CDlgScreen05::setVisible(bool visible) {
  // Only a visible page leaves its row when it is hidden, so repeated hides do not call LeaveRow
  // again.
  if (!visible && !isHidden()) LeaveRow();
  DigitalChannelForm::setVisible(visible);
}

// The new name must differ from every name in the list; nullopt when no free name is found or the
// table refuses the new record.
std::optional<QString> CDlgScreen05::AddRecord(int count) {
  const std::optional<std::string> name = digital::NextFreeName(list_->Names(), App().languageCode == "0");
  if (!name || !digital::AddRecord(Image(), uint32_t(count), *name)) return std::nullopt;
  return QString::fromStdString(*name);
}

// Deleting the last remaining channel is refused with a message.
std::optional<Tr> CDlgScreen05::RefuseDelete(int count) const {
  if (count == 1) return msg::kKeepOne;
  return std::nullopt;
}

void CDlgScreen05::DeleteRecord(int count, int record) {
  digital::DeleteRecord(Image(), uint32_t(count), uint32_t(record), uint32_t(App().zones.size()));
}

Tr CDlgScreen05::ClearQuestion() const { return msg::kClearAll; }

void CDlgScreen05::ClearRecords(int count) {
  digital::ClearRecords(Image(), uint32_t(count), uint32_t(App().zones.size()));
}

void CDlgScreen05::OnTreeEntryRenamed(Branch branch, int index, const QString& name) {
  // When RowRenamed returns true, the name box takes the new name as well.
  if (list_->RowRenamed(branch, index, name)) Edit(kName)->setText(name);
}

void CDlgScreen05::ApplyName(const QString& name) {
  // The tree is repainted only when the list accepted the rename.
  if (list_->RenameCurrent(name)) host()->RepaintTree();
}

// On this page a frequency edit writes its word into the record at once and updates both that
// row's frequency cell and its time slot cell.
void CDlgScreen05::AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) {
  const int current = CurrentRow();
  DigitalChannelRecord rec(Image(), uint32_t(current));
  if (box == kRx) rec.setRx(e.word);
  else rec.setTx(e.word);
  list_->SetCell(current, box == kRx ? kColRx : kColTx, QString::fromStdString(e.text));
  list_->SetCell(current, kColTimeSlot, SlotText(slot));
}

// The list page keeps the slot the box shows, not the stored byte.
uint8_t CDlgScreen05::HeldSlot() const { return SlotShown(); }

void CDlgScreen05::OnListSelect(const FieldDesc& f, QComboBox* box, int index) {
  (void)box;
  const int current = CurrentRow();
  if (current < 0) return;
  // No choice (-1) is shown as the first one.
  if (index < 0) index = 0;
  // The record takes the choice at the next commit; the row shows it now.
  switch (f.control) {
    case kColorCode:
      list_->SetCell(current, kColColorCode, ChoiceText(kColorCode, index));
      break;
    case kTimeSlot: {
      // Uses the frequencies in the boxes and the same rule as StoreRecord, so the cell matches
      // what a commit will store.
      const uint32_t rx = BcdFromText(Edit(kRx)->text().trimmed().toStdString());
      const uint32_t tx = BcdFromText(Edit(kTx)->text().trimmed().toStdString());
      list_->SetCell(current, kColTimeSlot, SlotText(digital::TimeSlotToStore(rx, tx, SlotShown() - 1)));
      break;
    }
    case kContactType:
      // A new type resets the contact to the first choice of the list that type enables, and the
      // row shows that choice.
      SelectContactType(index);
      list_->SetCell(current, kColContactType, ChoiceText(kContactType, index));
      list_->SetCell(current, kColContact, ChoiceText(index == 0 ? kGroupContact : kPrivateContact, 0));
      break;
    case kGroupContact:
      list_->SetCell(current, kColContact, ChoiceText(kGroupContact, index));
      break;
    default:
      break;
  }
}

}  // namespace relvan
