/*
 * Implements the shared channel form. BuildForm lays out the fields, LoadBoxes and the page's
 * LoadForm fill them from the record at RecordBase in the image, and the name and frequency boxes
 * commit through a focus/commit pair. OnFieldFocus marks a box pending and remembers its trimmed
 * text. OnFieldCommit runs on focus loss or through RunPendingEdits; it clears that mark and, for
 * a present record, hands the box to CommitName or the page's CommitFrequency. record_, pending_
 * and previous_ are the state these share. A reload drops the marks so that an old text cannot be
 * written over a different record.
 */
#include "pages/channel_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "model/digital_channels.h"
#include "model/frequency.h"

namespace relvan {

namespace {
namespace msg {
constexpr Tr kNameEmpty{"信道名不能为空", "The name of the channel cannot be empty"};
constexpr Tr kNameTaken{"信道名称不能重复!", "the channel name cannot be repeated!"};
constexpr Tr kRxTitle{"-接收频率", "-RX frequency"};
constexpr Tr kTxTitle{"-发射频率", "-TX frequency"};
}  // namespace msg
}  // namespace

ChannelForm::ChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage, const ChannelFormSpec& spec)
    : CPage(host, id, parent), listPage_(listPage), spec_(spec) {}

// column counts the label/control pairs already placed in the current row. A hidden field's label
// and control are still created but are neither placed nor counted.
int ChannelForm::BuildForm(QGridLayout* grid, int pairs) {
  int row = 0, column = 0;
  for (const FieldDesc& f : Fields()) {
    // Only the single channel page frames rx and tx; on the list page they sit in the grid like
    // every other field.
    const bool inGroupBox = !listPage_ && (f.control == spec_.rx || f.control == spec_.tx);
    if (!inGroupBox) {
      QLabel* label = MakeLabel(f);
      QWidget* control = MakeControl(f);
      if (f.hidden) continue;
      grid->addWidget(label, row, column * 2);
      grid->addWidget(control, row, column * 2 + 1);
      // With pairs = 2, fields go to grid columns 0/1 and then 2/3, after which the row advances
      // and column returns to 0.
      if (++column == pairs) column = 0, ++row;
      continue;
    }
    QGroupBox* box = f.control == spec_.rx ? MakeGroupBox(spec_.rxGroup, spec_.rxGroupTitle)
                                           : MakeGroupBox(spec_.txGroup, spec_.txGroupTitle);
    auto* inner = new QGridLayout(box);
    inner->addWidget(MakeLabel(f, box), 0, 0);
    inner->addWidget(MakeControl(f, box), 0, 1);
    // A group box always starts a fresh row: a half-filled row is closed first. The box then spans
    // all 2*pairs grid columns, and the next field starts on the row after it.
    if (column != 0) column = 0, ++row;
    grid->addWidget(box, row++, 0, 1, 2 * pairs);
  }
  for (int id : spec_.alwaysDisabled)
    if (QWidget* w = Control(id)) w->setEnabled(false);
  // A partly filled last row is counted too. This lets BuildSinglePage put its stretch on the
  // first row below the form.
  if (column != 0) ++row;
  return row;
}

bool ChannelForm::RecordPresent() const {
  // Present needs an index inside the table's capacity and a nonzero first byte at the record's
  // offset. -1 and out-of-range indexes are never present.
  return record_ >= 0 && record_ < int(spec_.table.capacity) && Image().u8(spec_.table.Offset(record_)) != 0;
}

// Clamped to 0 so that with no record (-1) offsets still fall on record 0 rather than before the
// table.
uint32_t ChannelForm::RecordBase() const { return spec_.table.Offset(std::max(record_, 0)); }

QString ChannelForm::StoredName(int record) const {
  const Slot name = Field(spec_.name)->at;
  return QString::fromStdString(Image().text(spec_.table.Offset(record) + name.offset, name.width));
}

void ChannelForm::ResetForm() {
  DropPendingEdits();
  ApplyTexts();
  RefillLists();
}

void ChannelForm::LoadBoxes() {
  const Slot name = Field(spec_.name)->at;
  // The name is read as text of the field's width; each frequency is a 32-bit word turned into box
  // text by freq::WordText.
  Edit(spec_.name)->setText(QString::fromStdString(Image().text(RecordBase() + name.offset, name.width)));
  for (int id : {spec_.rx, spec_.tx})
    Edit(id)->setText(QString::fromStdString(freq::WordText(Image().u32(RecordBase() + Field(id)->at.offset))));
}

// The marks are dropped, then OnFieldFocus runs again for whichever box holds the focus. Its
// pending mark and previous text then belong to the newly loaded record.
void ChannelForm::KeepFocusedBoxes() {
  DropPendingEdits();
  for (int id : {spec_.name, spec_.rx, spec_.tx}) {
    QLineEdit* edit = Edit(id);
    if (QApplication::focusWidget() == edit) OnFieldFocus(*Field(id), edit);
  }
}

void ChannelForm::EmptyForm() {
  for (int id : {spec_.name, spec_.rx, spec_.tx}) Edit(id)->clear();
  // Index -1 leaves these lists with no current item.
  for (int id : spec_.emptiedLists) List(id)->setCurrentIndex(-1);
}

void ChannelForm::EnableForm(bool on) {
  for (int id : spec_.formControls) Control(id)->setEnabled(on);
}

void ChannelForm::OpenRecord(int index) {
  LoadForm(index);
  EnableForm(true);
}

void ChannelForm::CloseRecord() {
  // The record goes to -1 before anything else. A commit fired while the boxes empty then finds no
  // present record and no pending mark, and writes nothing.
  setRecord(-1);
  DropPendingEdits();
  EmptyForm();
  EnableForm(false);
}

// Slot in pending_ and previous_: name 0, rx 1, tx 2. Any other control gives -1 and is ignored by
// both handlers.
int ChannelForm::PendingSlot(int control) const {
  if (control == spec_.name) return 0;
  if (control == spec_.rx) return 1;
  if (control == spec_.tx) return 2;
  return -1;
}

void ChannelForm::OnFieldFocus(const FieldDesc& f, QLineEdit* edit) {
  const int slot = PendingSlot(f.control);
  if (slot < 0) return;
  pending_[size_t(slot)] = true;
  // This trimmed text is what a refused name or frequency is put back to.
  previous_[size_t(slot)] = edit->text().trimmed();
  // The name box shows no help, and nothing more is done without a host.
  if (f.control == spec_.name || !host()) return;
  if (listPage_) {
    ShowFieldHelp(f);
    return;
  }
  // The single channel page's help names the frequency the box holds.
  const QString box = edit->text();
  if (f.control == spec_.rx)
    host()->ShowHelp(box + msg::kRxTitle.Q(),
                     IsEnglishB() ? "Please input the " + box + " RX frequency" : "请输入信道" + box + "接收频率");
  else
    host()->ShowHelp(box + msg::kTxTitle.Q(),
                     IsEnglishB() ? "Please input the " + box + " TX frequency" : "请输入信道" + box + "发射频率");
}

void ChannelForm::OnFieldCommit(const FieldDesc& f, QLineEdit* edit) {
  const int slot = PendingSlot(f.control);
  // Only a box focused since its last commit acts, so a second commit for the same focus does
  // nothing.
  if (slot < 0 || !pending_[size_t(slot)]) return;
  pending_[size_t(slot)] = false;
  // The mark is already cleared here, so an edit made while no record is present is discarded
  // without a write.
  if (!RecordPresent()) return;
  if (f.control == spec_.name) CommitName(edit);
  else CommitFrequency(f, edit, previous_[size_t(slot)]);
}

void ChannelForm::RunPendingEdits() {
  for (int id : {spec_.name, spec_.rx, spec_.tx}) OnFieldCommit(*Field(id), Edit(id));
}

void ChannelForm::CommitName(QLineEdit* edit) {
  const QString previous = previous_[0];
  // The text is first cut to what the record can hold, then checked against the text it had on
  // focus and the other channels' names.
  const QString name = QString::fromStdString(digital::FitName(edit->text().toStdString()));
  const digital::NameCheck check = digital::CheckName(name.toStdString(), previous.toStdString(), OtherNames());
  if (check == digital::NameCheck::Accepted) {
    edit->setText(name);
    ApplyName(name);
    return;
  }
  if (check == digital::NameCheck::Empty) Message(msg::kNameEmpty.Q());
  else if (check == digital::NameCheck::Duplicate) Message(msg::kNameTaken.Q());
  // Every outcome but Accepted restores the previous text; only Empty and Duplicate also show a
  // message.
  edit->setText(previous);
}

void ChannelForm::RefuseFrequency(QLineEdit* edit, const QString& previous) {
  // The range message is picked by language code and converted with an explicit length, since a
  // string_view need not end in a null.
  const std::string_view text = freq::RangeMessage(App().languageCode);
  Message(QString::fromUtf8(text.data(), qsizetype(text.size())));
  edit->setText(previous);
}

// ---- the single channel page ---------------------------------------------------------------

void ChannelForm::BuildSinglePage() {
  auto* outer = new QGridLayout(this);
  auto* form = new QGridLayout;
  // Two label/control pairs per row. The stretch on the row after the form and on outer column 1
  // keep the form at the top left.
  const int rows = BuildForm(form, 2);
  form->setRowStretch(rows, 1);
  outer->addLayout(form, 0, 0);
  outer->setColumnStretch(1, 1);
}

void ChannelForm::LoadSingleRecord() {
  if (RecordPresent()) OpenRecord(RecordIndex());
  else CloseRecord();
}

void ChannelForm::ShowItem(const ShowRequest& r) {
  // Edits still pending belong to the record shown now. They are committed before record_ changes;
  // otherwise they would land in the new record.
  RunPendingEdits();
  if (CPage* list = host() ? host()->Page(spec_.listPage) : nullptr) list->LeaveRow();
  if (r.item) setRecord((App().*spec_.entries).indexOf(r.item));
  InitPage();
}

void ChannelForm::setVisible(bool visible) {
  // Only the single channel page commits, and only on the change from shown to hidden. Hiding an
  // already hidden page does not commit again.
  if (!listPage_ && !visible && !isHidden()) RunPendingEdits();
  CPage::setVisible(visible);
}

void ChannelForm::RenameRecord(const QString& name) {
  const int index = RecordIndex();
  const Slot at = Field(spec_.name)->at;
  Image().setText(RecordBase() + at.offset, at.width, name.toStdString());
  TreeList& entries = App().*spec_.entries;
  // The tree item is renamed only with a host and an index below the list's size.
  if (host() && index < entries.size()) host()->RenameTreeEntry(spec_.branch, entries.item(index), name);
}

std::vector<std::string> ChannelForm::OtherItemNames() const {
  std::vector<std::string> names;
  const TreeList& entries = App().*spec_.entries;
  for (int i = 0; i < entries.size(); ++i)
    if (i != RecordIndex()) names.push_back(entries.name(i).toStdString());
  return names;
}

}  // namespace relvan
