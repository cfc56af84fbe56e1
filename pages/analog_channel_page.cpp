#include "pages/analog_channel_page.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/digital_channels.h"
#include "model/encodings.h"
#include "model/scan_lists.h"
#include "pages/layout_binding.h"

namespace relvan {

using namespace achpage;

namespace {

namespace msg {
constexpr Tr kNameEmpty{"信道名不能为空", "The name of the channel cannot be empty"};
constexpr Tr kNameTaken{"信道名称不能重复!", "the channel name cannot be repeated!"};
// Chinese for language code "0", English otherwise.
constexpr Tr kFrequencyDiffers{"修改频率不一样", "The frequency of modification is different.", {}, LangRule::C};
constexpr Tr kClearAll{"确定要删除全部模拟信道吗？", "Are you sure you want to delete all analog channels ?"};
constexpr Tr kScanList{"扫描列表", "Scan list"};
constexpr Tr kRxTitle{"-接收频率", "-RX frequency"};
constexpr Tr kTxTitle{"-发射频率", "-TX frequency"};
}  // namespace msg

constexpr Tr kDisableOnly[] = {{"禁止", "Disable"}};
constexpr Tr kBandwidths[] = {{"宽带(25KHz)", "Broadband (25KHz)"}, {"窄带(12.5KHz)", "Narrow Band (12.5KHz)"}};
constexpr Tr kNoiseLevels[] = {{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"},
                               {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"}};
constexpr Tr kTailReversals[] = {{"无", "None"}, {"120", "120"}, {"180", "180"}};

constexpr FieldHelp Help(Tr title, Tr prompt) { return {title, prompt}; }
consteval Slot Rec(std::string_view name) { return Bind("analog_channels", name); }

constexpr std::array<FieldDesc, 11> Fields(FieldHelp rxHelp, FieldHelp txHelp) {
  return {{
      {.control = kName, .kind = FieldKind::Custom, .at = Rec("name"), .label = kNameLabel,
       .labelText = {"信道名称", "Channel Name"}},
      {.control = kRx, .kind = FieldKind::Custom, .at = Rec("rx_frequency"), .help = rxHelp, .label = kRxLabel,
       .labelText = {"接收频率[MHz]", "Receiving Frequency [MHz]"}},
      {.control = kTx, .kind = FieldKind::Custom, .at = Rec("tx_frequency"), .help = txHelp, .label = kTxLabel,
       .labelText = {"发射频率[MHz]", "Transmitting Frequency [MHz]"}},
      {.control = kRxOnly, .kind = FieldKind::List, .at = Rec("rx_only"),
       .help = Help({"仅接收", "Only receive"}, {"请选择仅接收", "Please select Receive Only"}),
       .choices = kDisableOnly, .fallback = -1, .label = kRxOnlyLabel, .labelText = {"仅接收", "Only Receive"}},
      {.control = kBandwidth, .kind = FieldKind::List, .at = Rec("bandwidth"),
       .help = Help({"信道带宽", "Channel bandwidth"}, {"请选择信道带宽", "Please select the channel bandwidth"}),
       .choices = kBandwidths, .fallback = -1, .label = kBandwidthLabel,
       .labelText = {"信道带宽", "Channel Bandwidth"}},
      {.control = kNoise, .kind = FieldKind::List, .at = Rec("noise_reduction"),
       .help = Help({"降噪等级", "Noise reduction level"},
                    {"请选择降噪等级", "Please select the noise reduction level"}),
       .choices = kNoiseLevels, .fallback = -1, .label = kNoiseLabel,
       .labelText = {"降噪等级", "Noise Reduction Level"}},
      {.control = kAutoScan, .kind = FieldKind::List, .at = Rec("auto_scan"),
       .help = Help({"自动扫描", "Automatic scanning"}, {"请选择自动扫描", "Please select automatic scanning"}),
       .choices = kDisableOnly, .fallback = -1, .label = kAutoScanLabel,
       .labelText = {"自动扫描", "Automatic Scanning"}},
      {.control = kTail, .kind = FieldKind::List, .at = Rec("tail_reversal"),
       .help = Help({"亚音频尾音反转(度)", "Sub-audio tail reversal (degree)"},
                    {"请选择亚音频尾音反转(度)", "Please select sub-audio tail inversion (degree)"}),
       .choices = kTailReversals, .fallback = -1, .label = kTailLabel,
       .labelText = {"亚音频尾音反转(度)", "Subaudio Tail Reversal (Degree)"}},
      {.control = kRxTone, .kind = FieldKind::List, .at = Rec("rx_tone"),
       .help = Help({"接收CTCSS/CDCSS", "Receive CTCSS/CDCSS"},
                    {"请选择接收CTCSS/CDCSS", "Please select to receive CTCSS/CDCSS"}),
       .fallback = -1, .label = kRxToneLabel, .labelText = {"接收CTCSS/CDCSS", "Receive CTCSS/CDCSS"}},
      {.control = kTxTone, .kind = FieldKind::List, .at = Rec("tx_tone"),
       .help = Help({"发射CTCSS/CDCSS", "Launch CTCSS/CDCSS"},
                    {"请选择发射CTCSS/CDCSS", "Please select to send CTCSS/CDCSS"}),
       .fallback = -1, .label = kTxToneLabel, .labelText = {"发射CTCSS/CDCSS", "Launch CTCSS/CDCSS"}},
      HiddenField({.control = kScanList, .kind = FieldKind::List, .at = Rec("scan_list"),
                   .help = Help({"扫描列表", "Scanning list"}, {"请选择扫描列表", "Please select the scan list"}),
                   .fallback = -1, .label = kScanListLabel, .labelText = {"扫描列表", "Scan List"}}),
  }};
}

constexpr std::array<FieldDesc, 2> kToneTypes{{
    UnboundField({.control = kTxToneType, .fallback = -1, .label = kTxToneTypeLabel,
                  .labelText = ZhOnly("发射亚音频类型")}),
    UnboundField({.control = kRxToneType, .fallback = -1, .label = kRxToneTypeLabel,
                  .labelText = ZhOnly("接收亚音频类型")}),
}};

template <size_t... N>
constexpr auto Join(const std::array<FieldDesc, N>&... parts) {
  std::array<FieldDesc, (N + ...)> out{};
  size_t i = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + i), i += N), ...);
  return out;
}

constexpr auto kSingleFields = Fields({}, {});
constexpr auto kListFields =
    Join(Fields(Help({"接收频率", "RX frequency"}, {"请输入接收频率", "Please input the RX frequency"}),
                Help({"发射频率", "TX frequency"}, {"请输入发射频率", "Please input the TX frequency"})),
         kToneTypes);
static_assert(FieldsFit(kSingleFields) && FieldsFit(kListFields));

// The lists a commit stores, in list column order (columns 4..11).
constexpr int kColumnLists[] = {kRxOnly, kBandwidth, kNoise, kTail, kRxTone, kTxTone, kAutoScan, kScanList};
constexpr int kFormControls[] = {kName, kRx, kTx, kRxOnly, kBandwidth, kNoise, kAutoScan, kTail, kRxTone, kTxTone};

enum Column { kColNumber, kColName, kColRx, kColTx, kFirstListColumn, kColumnCount = 12 };

constexpr ListColumn kColumns[kColumnCount] = {
    {{"序号", "Serial Number"}, 50, 80},
    {{"信道名", "Channel Name"}, 100, 140},
    {{"接收频率[MHz]", "Receiving Frequency [MHz]"}, 100, 180},
    {{"发射频率[MHz]", "Transmitting Frequency [MHz]"}, 100, 180},
    {{"", "Only Receiving"}, 0, 120},
    {{"信道带宽", "Channel Bandwidth"}, 100, 140},
    {{"降噪等级", "Noise Reduction Level"}, 80, 140},
    {{"亚音频尾音反转(度)", "Subaudible Tail Reversal (Degree)"}, 120, 180},
    {{"接收CTCSS/CDCSS", "Receiving CTCSS/CDCSS"}, 120, 190},
    {{"发射CTCSS/CDCSS", "Transmitting CTCSS/CDCSS"}, 120, 190},
    {{"", ""}, 0, 0},
    {{"", ""}, 0, 0},
};

const RecordListSpec kListSpec{.table = kAnalogTable,
                               .columns = kColumns,
                               .group = 0,
                               .groupTitle = {"模拟信道", "Simulated Channel"},
                               .list = kList,
                               .add = kAdd,
                               .remove = kDelete,
                               .clear = kClear,
                               .addText = {"添加", "Add"},
                               .removeText = {"删除", "Delete"},
                               .clearText = {"清空", "Clear"},
                               .branch = Branch::Analog};

bool IsTone(int control) { return control == kRxTone || control == kTxTone; }

QString U8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

// ---- AnalogChannelForm ---------------------------------------------------------------------

AnalogChannelForm::AnalogChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage)
    : CPage(host, id, parent), listPage_(listPage) {
  if (listPage) SetFields(kListFields);
  else SetFields(kSingleFields);
}

int AnalogChannelForm::BuildForm(QGridLayout* grid, int pairs) {
  int row = 0, column = 0;
  for (const FieldDesc& f : Fields()) {
    const bool inGroupBox = !listPage_ && (f.control == kRx || f.control == kTx);
    if (inGroupBox) {
      QGroupBox* box = f.control == kRx ? MakeGroupBox(kRxGroup, {"接收", "Receiving"})
                                        : MakeGroupBox(kTxGroup, {"发送", "Transmitting"});
      auto* inner = new QGridLayout(box);
      inner->addWidget(MakeLabel(f, box), 0, 0);
      inner->addWidget(MakeControl(f, box), 0, 1);
      if (column != 0) column = 0, ++row;
      grid->addWidget(box, row++, 0, 1, 2 * pairs);
      continue;
    }
    QLabel* label = MakeLabel(f);
    QWidget* control = MakeControl(f);
    if (f.hidden) {
      if (label) label->hide();
      continue;
    }
    grid->addWidget(label, row, column * 2);
    grid->addWidget(control, row, column * 2 + 1);
    if (++column == pairs) column = 0, ++row;
  }
  if (column != 0) ++row;
  return row;
}

bool AnalogChannelForm::RecordPresent() const {
  return record_ >= 0 && record_ < int(kAnalogTable.capacity) && Image().u8(kAnalogTable.Offset(record_)) != 0;
}

uint32_t AnalogChannelForm::RecordBase() const { return kAnalogTable.Offset(std::max(record_, 0)); }

void AnalogChannelForm::FillChoices(const FieldDesc& f, QComboBox* box) {
  if (IsTone(f.control)) {
    for (const std::string& t : ToneChoices()) box->addItem(QString::fromStdString(t));
  } else if (f.control == kScanList) {
    // "无", then one choice per scan list that has members: the stored byte is the position.
    box->addItem(QString::fromUtf8(IsEnglishB() ? "None" : "无"));
    for (uint32_t i = 0; i < scan::kLists; ++i)
      if (scan::StoredMemberCount(Image(), i) != 0) box->addItem(msg::kScanList.Q() + QStringLiteral(" %1").arg(i + 1));
  } else {
    CPage::FillChoices(f, box);
  }
}

int AnalogChannelForm::IndexFromImage(const FieldDesc& f) const {
  if (f.unbound) return CPage::IndexFromImage(f);
  const uint32_t base = RecordBase();
  // A stored value that names no choice shows none; a commit then keeps it.
  if (IsTone(f.control)) return analog::TonePosition(Image().u16(base + f.at.offset));
  if (f.control == kBandwidth) return analog::BandwidthPosition(Image().u32(base + f.at.offset));
  return CPage::IndexFromImage(f);
}

void AnalogChannelForm::StoreIndex(const FieldDesc& f, int index) {
  if (f.unbound) return;
  const uint32_t at = RecordBase() + f.at.offset;
  if (IsTone(f.control)) {
    const QComboBox* box = List(f.control);
    if (index >= 0 && index < box->count()) Image().setU16(at, ToneCodeFromText(box->itemText(index).toStdString()));
    return;
  }
  if (f.control == kBandwidth) {
    Image().setU32(at, analog::BandwidthToStore(index, Image().u32(at),
                                                listPage_ ? analog::kNarrowOfListPage : analog::kNarrowOfSinglePage));
    return;
  }
  CPage::StoreIndex(f, index);
}

QString AnalogChannelForm::ChoiceText(int control, int index) const {
  const QComboBox* box = List(control);
  if (!box || index < 0 || index >= box->count()) return {};
  return box->itemText(index);
}

void AnalogChannelForm::ResetForm() {
  DropPendingEdits();
  ApplyTexts();
  RefillLists();
}

void AnalogChannelForm::LoadForm(int index) {
  setRecord(index);
  CPage::LoadFromImage();
  const AnalogChannelRecord rec(Image(), uint32_t(index));
  Edit(kName)->setText(QString::fromStdString(rec.name()));
  Edit(kRx)->setText(QString::fromStdString(freq::WordText(rec.rx())));
  Edit(kTx)->setText(QString::fromStdString(freq::WordText(rec.tx())));
  DropPendingEdits();
  for (int id : {kName, kRx, kTx}) {
    QLineEdit* edit = Edit(id);
    if (QApplication::focusWidget() == edit) OnFieldFocus(*Field(id), edit);
  }
}

void AnalogChannelForm::EmptyForm() {
  for (int id : {kName, kRx, kTx}) Edit(id)->clear();
  for (int id : kColumnLists) List(id)->setCurrentIndex(-1);
}

void AnalogChannelForm::EnableForm(bool on) {
  for (int id : kFormControls) Control(id)->setEnabled(on);
}

int AnalogChannelForm::PendingSlot(int control) const {
  switch (control) {
    case kName: return 0;
    case kRx: return 1;
    case kTx: return 2;
    default: return -1;
  }
}

void AnalogChannelForm::OnFieldFocus(const FieldDesc& f, QLineEdit* edit) {
  const int slot = PendingSlot(f.control);
  if (slot < 0) return;
  pending_[size_t(slot)] = true;
  previous_[size_t(slot)] = edit->text().trimmed();
  if (f.control == kName || !host()) return;
  if (listPage_) {
    ShowFieldHelp(f);
    return;
  }
  const QString box = edit->text();
  if (f.control == kRx)
    host()->ShowHelp(box + msg::kRxTitle.Q(),
                     IsEnglishB() ? "Please input the " + box + " RX frequency" : "请输入信道" + box + "接收频率");
  else
    host()->ShowHelp(box + msg::kTxTitle.Q(),
                     IsEnglishB() ? "Please input the " + box + " TX frequency" : "请输入信道" + box + "发射频率");
}

void AnalogChannelForm::OnFieldCommit(const FieldDesc& f, QLineEdit* edit) {
  const int slot = PendingSlot(f.control);
  if (slot < 0 || !pending_[size_t(slot)]) return;
  pending_[size_t(slot)] = false;
  if (!RecordPresent()) return;
  if (f.control == kName) CommitName(edit);
  else CommitFrequency(f, edit);
}

void AnalogChannelForm::RunPendingEdits() {
  for (int id : {kName, kRx, kTx}) OnFieldCommit(*Field(id), Edit(id));
}

void AnalogChannelForm::CommitName(QLineEdit* edit) {
  const QString previous = previous_[0];
  const QString name = QString::fromStdString(digital::FitName(edit->text().toStdString()));
  const digital::NameCheck check = digital::CheckName(name.toStdString(), previous.toStdString(), OtherNames());
  if (check == digital::NameCheck::Accepted) {
    edit->setText(name);
    ApplyName(name);
    return;
  }
  if (check == digital::NameCheck::Empty) Message(msg::kNameEmpty.Q());
  else if (check == digital::NameCheck::Duplicate) Message(msg::kNameTaken.Q());
  edit->setText(previous);
}

void AnalogChannelForm::CommitFrequency(const FieldDesc& f, QLineEdit* edit) {
  const QString previous = previous_[size_t(PendingSlot(f.control))];
  auto refuse = [&] {
    Message(U8(freq::RangeMessage(App().languageCode)));
    edit->setText(previous);
  };
  if (f.control == kRx) {
    const std::optional<analog::ReceiveEdit> e = analog::EditReceive(edit->text().toStdString(), Image().bandCode());
    if (!e) return refuse();
    const QString text = QString::fromStdString(e->text);
    edit->setText(text);
    AfterFrequencyEdit(kRx, text, e->word);
    return;
  }
  const analog::TransmitEdit e =
      analog::EditTransmit(Edit(kRx)->text().toStdString(), edit->text().toStdString(), Image().bandCode());
  switch (e.kind) {
    case analog::TransmitEdit::Refused: return refuse();
    case analog::TransmitEdit::CopyReceive: edit->setText(QString::fromStdString(e.text)); return;
    case analog::TransmitEdit::Stored: break;
  }
  // A warning only: the transmit frequency is stored all the same.
  if (e.differsFromReceive && listPage_) Message(msg::kFrequencyDiffers.Q());
  const QString text = QString::fromStdString(e.text);
  edit->setText(text);
  AfterFrequencyEdit(kTx, text, e.word);
}

// ---- CDlgScreen04 ---------------------------------------------------------------------------

CDlgScreen04::CDlgScreen04(PageHost* host, QWidget* parent) : AnalogChannelForm(host, PageId::Screen04, parent, true) {
  auto* outer = new QVBoxLayout(this);
  auto* form = new QGridLayout;
  BuildForm(form, 3);
  outer->addLayout(form);
  list_ = new RecordList(this, this, kListSpec);
  outer->addWidget(list_->Group(), 1);
  InitPage();
}

void CDlgScreen04::InitPage() {
  ResetForm();
  list_->ApplyTexts();
  LoadFromImage();
}

void CDlgScreen04::LoadFromImage() {
  setRecord(-1);
  DropPendingEdits();
  list_->LoadRows();
  // AnalogChannelList follows the rows: no tree branch shows it, but the zones and the
  // pickers take the analog channel count from it.
  if (PageHost* h = host()) {
    h->ClearTreeBranch(Branch::Analog);
    for (int r = 0; r < RowCount(); ++r) h->AddTreeEntry(Branch::Analog, RecordName(r));
  }
  EmptyForm();
  EnableForm(false);
}

void CDlgScreen04::FillRow(int row) {
  RecordList& l = *list_;
  const AnalogChannelRecord rec(Image(), uint32_t(row));
  const int saved = RecordIndex();
  setRecord(row);  // the lists' positions are read from this record
  l.SetCell(row, kColNumber, QString::number(row + 1));
  l.SetCell(row, kColName, QString::fromStdString(rec.name()));
  l.SetCell(row, kColRx, QString::fromStdString(freq::WordText(rec.rx())));
  l.SetCell(row, kColTx, QString::fromStdString(freq::WordText(rec.tx())));
  for (int c = 0; c < int(std::size(kColumnLists)); ++c) {
    const int id = kColumnLists[size_t(c)];
    l.SetCell(row, kFirstListColumn + c, ChoiceText(id, IndexFromImage(*Field(id))));
  }
  setRecord(saved);
}

void CDlgScreen04::StoreRecord(int row) {
  if (row != RecordIndex()) return;
  AnalogChannelRecord rec(Image(), uint32_t(row));
  const QString name = Edit(kName)->text().trimmed();
  if (!name.isEmpty()) rec.setName(name.toStdString());
  const std::string rx = Edit(kRx)->text().trimmed().toStdString();
  if (BcdFromText(rx) == 255 && rx.find_first_not_of('.') == std::string::npos) {
    // No receive frequency: both words 255 and both tones off, nothing else.
    rec.setRx(255);
    rec.setTx(255);
    rec.setTone(ach::kRxTone, kToneOff);
    rec.setTone(ach::kTxTone, kToneOff);
  } else {
    rec.setRx(BcdFromText(rx));
    rec.setTx(BcdFromText(Edit(kTx)->text().trimmed().toStdString()));
    // A list without a selection keeps its value (a stored code no choice stands for).
    for (int id : kColumnLists)
      if (List(id)->currentIndex() >= 0) StoreIndex(*Field(id), List(id)->currentIndex());
  }
  FillRow(row);
}

void CDlgScreen04::LoadRecord(int row) {
  LoadForm(row);
  EnableForm(true);
}

void CDlgScreen04::ForgetForm() {
  setRecord(-1);
  DropPendingEdits();
  EmptyForm();
  EnableForm(false);
}

void CDlgScreen04::OnLanguageChanged() {
  CommitPending();
  InitPage();
}

std::optional<QString> CDlgScreen04::AddRecord(int count) {
  std::vector<std::string> names;
  for (int r = 0; r < count; ++r) names.push_back(list_->Cell(r, kColName).toStdString());
  const std::optional<std::string> name = analog::NextFreeName(names, App().languageCode == "0");
  if (!name || !analog::AddRecord(Image(), uint32_t(count), *name)) return std::nullopt;
  if (count == 0) EnableForm(true);
  return QString::fromStdString(*name);
}

std::optional<Tr> CDlgScreen04::RefuseDelete(int) const { return std::nullopt; }

void CDlgScreen04::DeleteRecord(int count, int record) {
  analog::DeleteRecord(Image(), uint32_t(count), uint32_t(record), uint32_t(App().zones.size()));
}

Tr CDlgScreen04::ClearQuestion() const { return msg::kClearAll; }

void CDlgScreen04::ClearRecords(int count) {
  analog::ClearRecords(Image(), uint32_t(count), uint32_t(App().zones.size()));
}

QString CDlgScreen04::RecordName(int record) const {
  return QString::fromStdString(Image().text(kAnalogTable.Offset(record), ach::kNameWidth));
}

void CDlgScreen04::AddFromTree() {
  list_->Add();
  if (isHidden()) list_->ForgetRow();
}

void CDlgScreen04::DeleteFromTree(const QString& name) {
  for (int r = 0; r < RowCount(); ++r) {
    if (list_->Cell(r, kColName) != name) continue;
    list_->SelectRow(r);
    list_->Delete();
    if (isHidden()) list_->ForgetRow();
    return;
  }
}

void CDlgScreen04::OnTreeEntryRenamed(Branch branch, int index, const QString& name) {
  if (branch != Branch::Analog || index < 0 || index >= RowCount()) return;
  list_->SetCell(index, kColName, name);
  if (index == CurrentRow()) Edit(kName)->setText(name);
}

void CDlgScreen04::ApplyName(const QString& name) {
  const int current = CurrentRow();
  list_->SetCell(current, kColName, name);
  const TreeList& entries = App().analogChannels;
  if (host() && current < entries.size()) host()->RenameTreeEntry(Branch::Analog, entries.item(current), name);
}

std::vector<std::string> CDlgScreen04::OtherNames() const {
  std::vector<std::string> names;
  for (int r = 0; r < RowCount(); ++r)
    if (r != CurrentRow()) names.push_back(list_->Cell(r, kColName).toStdString());
  return names;
}

void CDlgScreen04::AfterFrequencyEdit(int box, const QString& text, uint32_t word) {
  const int current = CurrentRow();
  AnalogChannelRecord rec(Image(), uint32_t(current));
  if (box == kRx) {
    // The transmit box follows; the record's transmit word waits for the commit.
    Edit(kTx)->setText(text);
    rec.setRx(word);
    list_->SetCell(current, kColRx, text);
  } else {
    rec.setTx(word);
    list_->SetCell(current, kColTx, text);
  }
}

void CDlgScreen04::OnListSelect(const FieldDesc& f, QComboBox* box, int index) {
  (void)box;
  const int current = CurrentRow();
  if (current < 0 || f.unbound) return;
  // The record takes the choice at the next commit; the row shows it now.
  for (int c = 0; c < int(std::size(kColumnLists)); ++c)
    if (kColumnLists[size_t(c)] == f.control) list_->SetCell(current, kFirstListColumn + c, ChoiceText(f.control, index));
}

// ---- CAnalogueChannel --------------------------------------------------------------------

CAnalogueChannel::CAnalogueChannel(PageHost* host, QWidget* parent)
    : AnalogChannelForm(host, PageId::AnalogueChannel, parent, false) {
  auto* outer = new QGridLayout(this);
  auto* form = new QGridLayout;
  const int rows = BuildForm(form, 2);
  form->setRowStretch(rows, 1);
  outer->addLayout(form, 0, 0);
  outer->setColumnStretch(1, 1);
  InitPage();
}

void CAnalogueChannel::InitPage() {
  ResetForm();
  LoadFromImage();
}

void CAnalogueChannel::LoadFromImage() {
  const bool present = RecordPresent();
  if (present) {
    LoadForm(RecordIndex());
  } else {
    setRecord(-1);
    EmptyForm();
  }
  EnableForm(present);
}

void CAnalogueChannel::PrepareShow(const ShowRequest& r) {
  RunPendingEdits();
  if (CPage* list = host() ? host()->Page(PageId::Screen04) : nullptr) list->LeaveRow();
  if (r.item) setRecord(App().analogChannels.indexOf(r.item));
  InitPage();
}

void CAnalogueChannel::setVisible(bool visible) {
  if (!visible && !isHidden()) RunPendingEdits();
  AnalogChannelForm::setVisible(visible);
}

void CAnalogueChannel::ApplyName(const QString& name) {
  const int index = RecordIndex();
  AnalogChannelRecord(Image(), uint32_t(index)).setName(name.toStdString());
  TreeList& list = App().analogChannels;
  if (host() && index < list.size()) host()->RenameTreeEntry(Branch::Analog, list.item(index), name);
}

std::vector<std::string> CAnalogueChannel::OtherNames() const {
  std::vector<std::string> names;
  const TreeList& list = App().analogChannels;
  for (int i = 0; i < list.size(); ++i)
    if (i != RecordIndex()) names.push_back(list.name(i).toStdString());
  return names;
}

void CAnalogueChannel::AfterFrequencyEdit(int box, const QString&, uint32_t word) {
  AnalogChannelRecord rec(Image(), uint32_t(RecordIndex()));
  if (box == kRx) rec.setRx(word);
  else rec.setTx(word);
}

}  // namespace relvan
