/*
 * Implements the two analog channel pages on one shared form. Field descriptors bind each control
 * to an offset in the analog_channels record. AnalogChannelForm fills the list choices and turns a
 * stored value into a list position and back; tones go through their text codes and bandwidth
 * through the analog helpers. It also checks frequency text before any word is written.
 * CDlgScreen04 runs a RecordList whose rows mirror the leading records and commits the open record
 * through StoreRecord. CAnalogueChannel shows one record and writes each accepted frequency word
 * into it at once.
 */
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
// Chinese for language code "0", English otherwise.
constexpr Tr kFrequencyDiffers{"修改频率不一样", "The frequency of modification is different.", {}, LangRule::C};
constexpr Tr kClearAll{"确定要删除全部模拟信道吗？", "Are you sure you want to delete all analog channels ?"};
constexpr Tr kScanList{"扫描列表", "Scan list"};
}  // namespace msg

// Each pair holds one choice's Chinese and English text, and a choice's place in its array is its
// list position.
constexpr Tr kDisableOnly[] = {{"禁止", "Disable"}};
constexpr Tr kBandwidths[] = {{"宽带(25KHz)", "Broadband (25KHz)"}, {"窄带(12.5KHz)", "Narrow Band (12.5KHz)"}};
constexpr Tr kNoiseLevels[] = {{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"},
                               {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"}};
constexpr Tr kTailReversals[] = {{"无", "None"}, {"120", "120"}, {"180", "180"}};

constexpr FieldHelp Help(Tr title, Tr prompt) { return {title, prompt}; }
// consteval, so every Slot is resolved while compiling rather than when a page is built.
consteval Slot Rec(std::string_view name) { return Bind("analog_channels", name); }

// Built twice: the single page passes empty help for the two frequency boxes, and the list page
// passes prompts. The two tone lists and the scan list have no fixed choices; FillChoices supplies
// them.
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

// Unbound, with Chinese-only labels and on the list page only. IndexFromImage hands these to
// CPage, and StoreIndex ignores them, so they never write to the record.
constexpr std::array<FieldDesc, 2> kToneTypes{{
    UnboundField({.control = kTxToneType, .fallback = -1, .label = kTxToneTypeLabel,
                  .labelText = ZhOnly("发射亚音频类型")}),
    UnboundField({.control = kRxToneType, .fallback = -1, .label = kRxToneTypeLabel,
                  .labelText = ZhOnly("接收亚音频类型")}),
}};

constexpr auto kSingleFields = Fields({}, {});
// The list page's descriptors: the 11 record fields followed by the 2 tone type fields, 13 in all.
constexpr auto kListFields =
    JoinFields(Fields(Help({"接收频率", "RX frequency"}, {"请输入接收频率", "Please input the RX frequency"}),
                Help({"发射频率", "TX frequency"}, {"请输入发射频率", "Please input the TX frequency"})),
         kToneTypes);
static_assert(FieldsFit(kSingleFields) && FieldsFit(kListFields));
// ChannelForm reads the name and the frequency words through these fields.
static_assert(kSingleFields[0].control == kName && kSingleFields[0].at.offset == ach::kName &&
              kSingleFields[0].at.width == ach::kNameWidth);
static_assert(kSingleFields[1].control == kRx && kSingleFields[1].at.offset == ach::kRx &&
              kSingleFields[2].control == kTx && kSingleFields[2].at.offset == ach::kTx);

// The lists a commit stores, in list column order (columns 4..11).
constexpr int kColumnLists[] = {kRxOnly, kBandwidth, kNoise, kTail, kRxTone, kTxTone, kAutoScan, kScanList};
// The ten controls the form owns; the scan list is left out here, though it is one of the lists a
// commit stores.
constexpr int kFormControls[] = {kName, kRx, kTx, kRxOnly, kBandwidth, kNoise, kAutoScan, kTail, kRxTone, kTxTone};

// kFirstListColumn is 4. Entry c of kColumnLists fills column 4 + c, so the 8 lists fill columns
// 4..11 and kColumnCount is 12.
enum Column { kColNumber, kColName, kColRx, kColTx, kFirstListColumn, kColumnCount = 12 };

// The Chinese only-receive column and the last two columns (auto scan, scan list) carry an empty
// title and zero sizes, yet FillRow still fills them.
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
                               .nameColumn = kColName,
                               .groupTitle = {"模拟信道", "Simulated Channel"},
                               .list = kList,
                               .add = kAdd,
                               .remove = kDelete,
                               .clear = kClear,
                               .branch = Branch::Analog};

// entries points at AppState::analogChannels, and emptiedLists reuses the commit's list order.
const ChannelFormSpec kFormSpec{.table = kAnalogTable,
                                .name = kName,
                                .rx = kRx,
                                .tx = kTx,
                                .txGroupTitle = {"发送", "Transmitting"},
                                .formControls = kFormControls,
                                .emptiedLists = kColumnLists,
                                .branch = Branch::Analog,
                                .entries = &AppState::analogChannels,
                                .listPage = PageId::Screen04};

// Both tone lists share one choice set and are stored by the code parsed from the chosen text, not
// by position.
bool IsTone(int control) { return control == kRxTone || control == kTxTone; }

}  // namespace

// ---- AnalogChannelForm ---------------------------------------------------------------------

AnalogChannelForm::AnalogChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage)
    : ChannelForm(host, id, parent, listPage, kFormSpec) {
  // The list page gets the prompting help and the two tone type fields; the single page gets
  // neither.
  if (listPage) SetFields(kListFields);
  else SetFields(kSingleFields);
}

// The tone lists take every entry of ToneChoices in order.
void AnalogChannelForm::FillChoices(const FieldDesc& f, QComboBox* box) {
  if (IsTone(f.control)) {
    QStringList tones;
    for (const std::string& t : ToneChoices()) tones << QString::fromStdString(t);
    box->addItems(tones);
  } else if (f.control == kScanList) {
    // "无", then one choice per scan list that has members: the stored byte is the position.
    box->addItem(QString::fromUtf8(IsEnglishB() ? "None" : "无"));
    // Only scan lists with members get a choice, so a position can differ from the list number.
    // For example, if lists 1 and 3 have members, the choices are None, Scan list 1 and Scan list
    // 3, and Scan list 3 is position 2.
    for (uint32_t i = 0; i < scan::kLists; ++i)
      if (scan::StoredMemberCount(Image(), i) != 0) box->addItem(msg::kScanList.Q() + QStringLiteral(" %1").arg(i + 1));
  } else {
    CPage::FillChoices(f, box);
  }
}

// Tones are read as a 16-bit word and bandwidth as a 32-bit word; the analog helpers map each word
// to a position.
int AnalogChannelForm::IndexFromImage(const FieldDesc& f) const {
  if (f.unbound) return CPage::IndexFromImage(f);
  const uint32_t base = RecordBase();
  // A stored value that names no choice shows none; a commit then keeps it.
  if (IsTone(f.control)) return analog::TonePosition(Image().u16(base + f.at.offset));
  if (f.control == kBandwidth) return analog::BandwidthPosition(Image().u32(base + f.at.offset));
  return CPage::IndexFromImage(f);
}

// An unbound field is never written. A tone index outside the box writes nothing. For bandwidth,
// BandwidthToStore gets the old word and a narrow code that depends on the page.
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

// Empty for a missing box or an index out of range, so a stored value that names no choice leaves
// its cell blank.
QString AnalogChannelForm::ChoiceText(int control, int index) const {
  const QComboBox* box = List(control);
  if (!box || index < 0 || index >= box->count()) return {};
  return box->itemText(index);
}

void AnalogChannelForm::LoadForm(int index) {
  // The record goes first, because the loads below read from RecordBase().
  setRecord(index);
  CPage::LoadFromImage();
  LoadBoxes();
  KeepFocusedBoxes();
}

// Receive text that EditReceive refuses for the image's band restores the previous text. Accepted
// text is replaced by its normalized form before the word goes on.
void AnalogChannelForm::CommitFrequency(const FieldDesc& f, QLineEdit* edit, const QString& previous) {
  if (f.control == kRx) {
    const std::optional<analog::ReceiveEdit> e = analog::EditReceive(edit->text().toStdString(), Image().bandCode());
    if (!e) return RefuseFrequency(edit, previous);
    const QString text = QString::fromStdString(e->text);
    edit->setText(text);
    AfterFrequencyEdit(kRx, text, e->word);
    return;
  }
  // The transmit text is judged against the current receive box.
  const analog::TransmitEdit e =
      analog::EditTransmit(Edit(kRx)->text().toStdString(), edit->text().toStdString(), Image().bandCode());
  switch (e.kind) {
    case analog::TransmitEdit::Refused: return RefuseFrequency(edit, previous);
    // CopyReceive only puts the returned text in the box; AfterFrequencyEdit is not called on this
    // path.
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
  // Stretch 1 lets the list's group take the page's spare height, not the form.
  outer->addWidget(list_->Group(), 1);
  InitPage();
}

void CDlgScreen04::InitPage() {
  ResetForm();
  list_->ApplyTexts();
  LoadFromImage();
}

void CDlgScreen04::LoadFromImage() {
  // The open record is closed before the rows are reloaded, so the form never points at a record
  // from the old image.
  CloseRecord();
  list_->LoadRows();
  // AnalogChannelList follows the rows: no tree branch shows it, but the zones and the
  // pickers take the analog channel count from it.
  if (PageHost* h = host()) {
    h->ClearTreeBranch(Branch::Analog);
    for (int r = 0; r < RowCount(); ++r) h->AddTreeEntry(Branch::Analog, RecordName(r));
  }
}

void CDlgScreen04::FillRow(int row) {
  RecordList& l = *list_;
  // rec is read now, but the list positions come through the form, which reads RecordBase().
  const AnalogChannelRecord rec(Image(), uint32_t(row));
  // The form's record is restored at the end; without that, painting a row would move the form to
  // another record.
  const int saved = RecordIndex();
  setRecord(row);  // the lists' positions are read from this record
  l.SetCell(row, kColNumber, QString::number(row + 1));
  l.SetCell(row, kColName, QString::fromStdString(rec.name()));
  l.SetCell(row, kColRx, QString::fromStdString(freq::WordText(rec.rx())));
  l.SetCell(row, kColTx, QString::fromStdString(freq::WordText(rec.tx())));
  // For example, c = 0 (kRxOnly) fills column 4, and c = 7 (kScanList) fills column 11.
  for (int c = 0; c < int(std::size(kColumnLists)); ++c) {
    const int id = kColumnLists[size_t(c)];
    l.SetCell(row, kFirstListColumn + c, ChoiceText(id, IndexFromImage(*Field(id))));
  }
  setRecord(saved);
}

void CDlgScreen04::StoreRecord(int row) {
  // Only the record the form has open is written; any other row is left untouched.
  if (row != RecordIndex()) return;
  AnalogChannelRecord rec(Image(), uint32_t(row));
  const QString name = Edit(kName)->text().trimmed();
  // An empty name keeps the stored name.
  if (!name.isEmpty()) rec.setName(name.toStdString());
  const std::string rx = Edit(kRx)->text().trimmed().toStdString();
  // Taken when the receive text gives 255 and holds nothing but dots, which includes an empty box.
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
  // The row is repainted from what the record now holds.
  FillRow(row);
}

void CDlgScreen04::OnLanguageChanged() {
  // Pending edits are committed first, because InitPage resets the form and reloads from the
  // image.
  CommitPending();
  InitPage();
}

std::optional<QString> CDlgScreen04::AddRecord(int count) {
  // Language code "0" asks for a Chinese name. No free name, or an add the model refuses, adds
  // nothing.
  const std::optional<std::string> name = analog::NextFreeName(list_->Names(), App().languageCode == "0");
  if (!name || !analog::AddRecord(Image(), uint32_t(count), *name)) return std::nullopt;
  // The first record turns the form on.
  if (count == 0) EnableForm(true);
  return QString::fromStdString(*name);
}

// The list page never refuses a delete.
std::optional<Tr> CDlgScreen04::RefuseDelete(int) const { return std::nullopt; }

void CDlgScreen04::DeleteRecord(int count, int record) {
  // The number of zones goes along with the record position.
  analog::DeleteRecord(Image(), uint32_t(count), uint32_t(record), uint32_t(App().zones.size()));
}

Tr CDlgScreen04::ClearQuestion() const { return msg::kClearAll; }

void CDlgScreen04::ClearRecords(int count) {
  analog::ClearRecords(Image(), uint32_t(count), uint32_t(App().zones.size()));
}

void CDlgScreen04::OnTreeEntryRenamed(Branch branch, int index, const QString& name) {
  // The name box follows only when RowRenamed reports the rename as one of this list's rows.
  if (list_->RowRenamed(branch, index, name)) Edit(kName)->setText(name);
}

void CDlgScreen04::ApplyName(const QString& name) { list_->RenameCurrent(name); }

void CDlgScreen04::AfterFrequencyEdit(int box, const QString& text, uint32_t word) {
  // Writes into the current row's record and that row's cells at once.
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
  // Tone type lists are unbound and have no column; with no current row there is no cell to
  // update.
  if (current < 0 || f.unbound) return;
  // The record takes the choice at the next commit; the row shows it now.
  for (int c = 0; c < int(std::size(kColumnLists)); ++c)
    if (kColumnLists[size_t(c)] == f.control) list_->SetCell(current, kFirstListColumn + c, ChoiceText(f.control, index));
}

// ---- CAnalogueChannel --------------------------------------------------------------------

CAnalogueChannel::CAnalogueChannel(PageHost* host, QWidget* parent)
    : AnalogChannelForm(host, PageId::AnalogueChannel, parent, false) {
  BuildSinglePage();
  InitPage();
}

void CAnalogueChannel::InitPage() {
  ResetForm();
  LoadFromImage();
}

// No transmit box follows the receive box here. The accepted word goes straight into the open
// record.
void CAnalogueChannel::AfterFrequencyEdit(int box, const QString&, uint32_t word) {
  AnalogChannelRecord rec(Image(), uint32_t(RecordIndex()));
  if (box == kRx) rec.setRx(word);
  else rec.setTx(word);
}

}  // namespace relvan
