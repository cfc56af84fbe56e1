/*
 * DigitalChannelForm is the form shared by the single digital channel page (CDigitalChannel) and
 * the list page, described by compile-time FieldDesc tables bound to fields of the
 * "digital_channels" record. The base fills the group contacts from the image with the all-call
 * entry first, switches the time slot list between three choices (with "none") and two, maps
 * stored bytes to list positions, and checks and normalizes frequency edits before handing them to
 * AfterFrequencyEdit. The list page builds with kListFields, which add frequency help and two
 * lists bound to no byte; the single page builds with kSingleFields. CDigitalChannel writes every
 * change into the record straight away through StoreIndex, AfterListSelect and AfterFrequencyEdit.
 */
#include "pages/digital_channel_page.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>


namespace relvan {

using namespace dchpage;

namespace {

// The list position equals the color code value, 0 to 15.
constexpr Tr kColorCodes[] = {{"0", "0"},   {"1", "1"},   {"2", "2"},   {"3", "3"}, {"4", "4"},   {"5", "5"},
                              {"6", "6"},   {"7", "7"},   {"8", "8"},   {"9", "9"}, {"10", "10"}, {"11", "11"},
                              {"12", "12"}, {"13", "13"}, {"14", "14"}, {"15", "15"}};
// Indices 0 none, 1 and 2 are the stored slot values; when SetSlotChoices(false) drops the first
// entry, every box position is one less than its value.
constexpr Tr kSlotsWithNone[] = {{"无时隙", "No Time Slot"}, {"第1时隙", "Slot 1"}, {"第2时隙", "Slot 2"}};
constexpr Tr kContactTypes[] = {{"组呼", "Group Call"}};
constexpr Tr kAccessModes[] = {{"避让", "Avoidance"}, {"色码避让", "Color Code Avoidance"}, {"不避让", "No Avoidance"}};
constexpr Tr kTxSlotChoices[] = {{"无", "None"}};
constexpr Tr kRoamingChoices[] = {{"关闭", "Off"}};
constexpr Tr kEncryptionChoices[] = {{"禁止", "Disable"}};
// The all-call entry always comes first in the group contact list, so group contact 0 is all call
// and the image's group contacts start at 1.
constexpr Tr kAllCall{"全呼", "All call"};

namespace msg {
constexpr Tr kNoGroupContact{"无组呼联系人，请到通讯录中进行添加",
                             "There is no individual contact. Please add it to the address book"};
constexpr Tr kNoPrivateContact{"无个呼联系人，请到通讯录中进行添加",
                               "There is no individual contact. Please add it to the address book"};
}  // namespace msg

constexpr FieldHelp Help(Tr title, Tr prompt) { return {title, prompt}; }

// Binds a field of the digital_channels record by name; consteval makes an unknown name fail at
// compile time.
consteval Slot Rec(std::string_view name) { return Bind("digital_channels", name); }

// A hidden option list of the record. Without choices it shows nothing and its byte
// stays as it is (see DigitalChannelForm::IndexFromImage and the list page's commit).
constexpr FieldDesc HiddenList(int control, Slot at, int label, Tr labelText, FieldHelp help,
                               std::span<const Tr> choices = {}) {
  // HiddenField keeps the control in the field table without placing it on the form.
  return HiddenField({.control = control, .kind = FieldKind::List, .at = at, .help = help, .choices = choices,
                      .label = label, .labelText = labelText});
}

// Visible fields, in form order.
constexpr std::array<FieldDesc, 7> VisibleFields(FieldHelp rxHelp, FieldHelp txHelp) {
  // Name, rx and tx have to stay first and in this order, as the static_asserts below check. The
  // group contact has no fixed choices because FillChoices builds them from the image.
  return {{
      {.control = kName, .kind = FieldKind::Custom, .at = Rec("name"),
       .label = kNameLabel, .labelText = {"信道名称", "Channel Name"}},
      {.control = kRx, .kind = FieldKind::Custom, .at = Rec("rx_frequency"), .help = rxHelp,
       .label = kRxLabel, .labelText = {"接收频率[MHz]", "Receiving Frequency [MHz]"}},
      {.control = kTx, .kind = FieldKind::Custom, .at = Rec("tx_frequency"), .help = txHelp,
       .label = kTxLabel, .labelText = {"发射频率[MHz]", "Transmitting Frequency [MHz]"}},
      {.control = kColorCode, .kind = FieldKind::List, .at = Rec("color_code"),
       .help = Help({"色码", "Color code"}, {"请选择色码", "Please select the color code"}), .choices = kColorCodes,
       .label = kColorCodeLabel, .labelText = {"色码", "Color Code"}},
      {.control = kTimeSlot, .kind = FieldKind::List, .at = Rec("time_slot"),
       .help = Help({"时隙", "Time slot"}, {"请选择时隙", "Please select the time slot"}), .choices = kSlotsWithNone,
       .label = kTimeSlotLabel, .labelText = {"时隙", "Time Slot"}},
      {.control = kContactType, .kind = FieldKind::List, .at = Rec("contact_type"),
       .help = Help({"联系人类型", "Contact type"}, {"请选择联系人类型", "Please select the contact type"}),
       .choices = kContactTypes, .label = kContactTypeLabel, .labelText = {"联系人类型", "Contact Person Type"}},
      {.control = kGroupContact, .kind = FieldKind::List, .at = Rec("contact"),
       .help = Help({"组呼联系人", "Group call contact person"},
                    {"请选择组呼联系人", "Please select the group call contact"}),
       .label = kGroupContactLabel, .labelText = {"组呼联系人", "Group Call Contact Person"}},
  }};
}

// The private contact is bound to the same "contact" word as the group contact; the contact type
// decides which list writes it.
constexpr std::array<FieldDesc, 8> kHiddenFields{{
    HiddenList(kRxOnly, Rec("rx_only"), kRxOnlyLabel, {"仅接收", "Only Receive"},
               Help({"仅接收", "Only receive"}, {"请选择仅接收", "Please select Receive Only"})),
    HiddenList(kPrivateContact, Rec("contact"), kPrivateContactLabel, {"个呼联系人", "个呼联系人"},
               Help({"个呼联系人", "Personal call contact"},
                    {"请选择个呼联系人", "Please select the individual call contact"})),
    HiddenList(kAccessMode, Rec("access_mode"), kAccessModeLabel, {"接入方式", "Access Method"},
               Help({"接入方式", "Access method"}, {"请选择接入方式", "Please select the access method"}),
               kAccessModes),
    HiddenList(kRxGroupList, Rec("rx_group_list"), kRxGroupListLabel, {"扫描接收组列表", "Scan Receiving Groups List"},
               Help({"接收组列表", "List of receiving groups"},
                    {"请选择接收组列表", "Please select the list of receiving groups"})),
    HiddenList(kAutoScan, Rec("auto_scan"), kAutoScanLabel, {"自动扫描", "Automatic Scanning"},
               Help({"自动扫描", "Automatic scanning"},
                    {"请选择仅接收自动扫描", "Please select to only receive automatic scans"})),
    HiddenList(kScanList, Rec("scan_list"), kScanListLabel, {"扫描列表", "Scanning List"},
               Help({"扫描列表", "Scanning list"}, {"请选择扫描列表", "Please select the scan list"})),
    HiddenList(kEncryption, Rec("encryption"), kEncryptionLabel, {"加密", "Encryption"},
               Help({"加密", "Encryption"}, {"请选择加密", "Please select encryption."}), kEncryptionChoices),
    HiddenList(kKeyIndex, Rec("encryption_key"), kKeyIndexLabel, {"加密钥匙索引", "Encrypted Key Index"},
               Help({"加密钥匙索引", "Encrypted key index"},
                    {"请选择加密钥匙索引", "Please select the encrypted key index"})),
}};

// No byte of the record stands for these two lists of the list page.
constexpr std::array<FieldDesc, 2> kUnboundFields{{
    UnboundField({.control = kTxTimeSlot, .choices = kTxSlotChoices, .label = kTxTimeSlotLabel,
                  .labelText = {"发射时隙", "Launch Time Slot"}}),
    UnboundField({.control = kRoaming, .choices = kRoamingChoices, .label = kRoamingLabel,
                  .labelText = {"漫游", "Roaming"}}),
}};

// The single channel page builds its frequency help from the box text (OnFieldFocus).
constexpr auto kSingleFields = JoinFields(VisibleFields({}, {}), kHiddenFields);
// Only the list page gets fixed help texts for the frequency boxes, plus the two unbound lists.
constexpr auto kListFields =
    JoinFields(VisibleFields(Help({"接收频率", "RX frequency"}, {"请输入接收频率", "Please input the RX frequency"}),
                       Help({"发射频率", "TX frequency"}, {"请输入发射频率", "Please input the TX frequency"})),
         kHiddenFields, kUnboundFields);
// Both field tables are checked at compile time with FieldsFit.
static_assert(FieldsFit(kSingleFields) && FieldsFit(kListFields));
// ChannelForm reads the name and the frequency words through these fields.
static_assert(kSingleFields[0].control == kName && kSingleFields[0].at.offset == dch::kName &&
              kSingleFields[0].at.width == dch::kNameWidth);
// The rx and tx fields must sit at positions 1 and 2 and point at the record's frequency words.
static_assert(kSingleFields[1].control == kRx && kSingleFields[1].at.offset == dch::kRx &&
              kSingleFields[2].control == kTx && kSingleFields[2].at.offset == dch::kTx);

// Always disabled: the list page shows them disabled when they are shown at all.
constexpr int kAlwaysDisabled[] = {kTxTimeSlot, kRoaming, kAutoScan, kScanList, kEncryption, kKeyIndex};

constexpr int kFormControls[] = {kName, kRx, kTx, kColorCode, kTimeSlot, kContactType, kGroupContact};
constexpr int kEmptiedLists[] = {kColorCode, kTimeSlot, kContactType, kGroupContact, kPrivateContact};

// One spec serves both pages: the form's control ids, the digital tree branch, the app's digital
// channel entries and the list page Screen05.
const ChannelFormSpec kFormSpec{.table = kDigitalTable,
                                .name = kName,
                                .rx = kRx,
                                .tx = kTx,
                                .txGroupTitle = {"发射", "Transmitting"},
                                .formControls = kFormControls,
                                .emptiedLists = kEmptiedLists,
                                .alwaysDisabled = kAlwaysDisabled,
                                .branch = Branch::Digital,
                                .entries = &AppState::digitalChannels,
                                .listPage = PageId::Screen05};

}  // namespace

// ---- DigitalChannelForm ------------------------------------------------------------------

DigitalChannelForm::DigitalChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage)
    : ChannelForm(host, id, parent, listPage, kFormSpec) {
  // The two pages differ only in their field table, chosen here before any control is built.
  if (listPage) SetFields(kListFields);
  else SetFields(kSingleFields);
}

void DigitalChannelForm::FillChoices(const FieldDesc& f, QComboBox* box) {
  // Every list except the group contact takes its fixed choices from the base class.
  if (f.control != kGroupContact) {
    CPage::FillChoices(f, box);
    return;
  }
  // The box always holds at least the all-call entry, followed by the image's group contact names
  // in their stored order.
  QStringList names{kAllCall.B()};
  for (const std::string& name : digital::GroupContactNames(Image())) names << QString::fromStdString(name);
  box->addItems(names);
}

// Clears the list before refilling it, so a call drops the old choices; withNone keeps "no time
// slot" as the first entry.
void DigitalChannelForm::SetSlotChoices(bool withNone) {
  QComboBox* box = List(kTimeSlot);
  box->clear();
  for (size_t i = withNone ? 0 : 1; i < std::size(kSlotsWithNone); ++i) box->addItem(kSlotsWithNone[i].B());
}

QString DigitalChannelForm::SlotText(uint8_t slot) {
  // Values past the slot table give an empty text.
  return slot < std::size(kSlotsWithNone) ? kSlotsWithNone[slot].B() : QString();
}

// Returns the slot on the 0-2 scale whatever the box shows: with three choices the position
// itself, with two the position plus one, e.g. position 1 → 2 (Slot 2); with nothing chosen the
// result is 0.
uint8_t DigitalChannelForm::SlotShown() const {
  const QComboBox* box = List(kTimeSlot);
  const int index = std::max(box->currentIndex(), 0);
  if (box->count() == int(std::size(kSlotsWithNone))) return uint8_t(index);
  return box->currentIndex() < 0 ? 0 : uint8_t(index + 1);
}

int DigitalChannelForm::IndexFromImage(const FieldDesc& f) const {
  if (f.unbound) return CPage::IndexFromImage(f);
  // A list with no choices gets -1, so nothing is selected; the group contact is the exception
  // because its choices come from the image.
  if (f.choices.empty() && f.control != kGroupContact) return -1;
  if (f.control == kTimeSlot) {
    const uint32_t base = RecordBase();
    const int v = Image().u8(base + dch::kTimeSlot);
    const bool sameWords = Image().u32(base + dch::kRx) == Image().u32(base + dch::kTx);
    // A zero byte, equal rx and tx words, or a value past the box's choices all give position 0;
    // otherwise the byte minus one, e.g. 2 → position 1 in the two-choice box.
    if (v == 0 || sameWords || v - 1 >= List(kTimeSlot)->count()) return 0;
    return v - 1;
  }
  return CPage::IndexFromImage(f);
}

QString DigitalChannelForm::ChoiceText(int control, int index) const {
  const QComboBox* box = List(control);
  // No box or an empty box gives an empty string, and an index out of range gives the first item.
  if (!box || box->count() == 0) return {};
  return box->itemText(index >= 0 && index < box->count() ? index : 0);
}

// The record is set before anything is read, and the slot list is narrowed to two choices before
// CPage::LoadFromImage so that IndexFromImage's value minus one lands on the right position;
// afterwards only the contact list matching the loaded type is enabled.
void DigitalChannelForm::LoadForm(int index) {
  setRecord(index);
  SetSlotChoices(false);
  CPage::LoadFromImage();
  LoadBoxes();
  const int type = std::max(List(kContactType)->currentIndex(), 0);
  List(kGroupContact)->setEnabled(type == 0);
  List(kPrivateContact)->setEnabled(type == 1);
  KeepFocusedBoxes();
}

void DigitalChannelForm::EnableForm(bool on) {
  ChannelForm::EnableForm(on);
  if (on) {
    // Once the base has enabled the form, the group contact list is enabled only for contact type
    // 0.
    const int type = std::max(List(kContactType)->currentIndex(), 0);
    List(kGroupContact)->setEnabled(type == 0);
  }
}

void DigitalChannelForm::CommitFrequency(const FieldDesc& f, QLineEdit* edit, const QString& previous) {
  const QLineEdit* other = Edit(f.control == kRx ? kTx : kRx);
  // The edited text is checked together with the other frequency box and the image's band code.
  const std::optional<digital::FrequencyEdit> edited =
      digital::EditFrequency(edit->text().toStdString(), other->text().toStdString(), Image().bandCode());
  // A refused entry goes to RefuseFrequency together with the previous text.
  if (!edited) return RefuseFrequency(edit, previous);
  const digital::FrequencyEdit& e = *edited;
  edit->setText(QString::fromStdString(e.text));
  // The slot comes from whether both words are equal and from the slot the page holds, which
  // differs between the two pages.
  const uint8_t slot = digital::TimeSlotAfterEdit(e.sameAsOther, HeldSlot());
  SetSlotChoices(false);
  // Slot 0 and slot 1 both select position 0, slot 2 selects position 1.
  List(kTimeSlot)->setCurrentIndex(slot == 0 ? 0 : slot - 1);
  AfterFrequencyEdit(f.control, e, slot);
}

// Enables only the list for the given type, selects its first entry and shows a message when that
// list has no entries.
void DigitalChannelForm::SelectContactType(int type) {
  QComboBox* group = List(kGroupContact);
  QComboBox* personal = List(kPrivateContact);
  group->setEnabled(type == 0);
  personal->setEnabled(type == 1);
  QComboBox* enabled = type == 0 ? group : personal;
  enabled->setCurrentIndex(0);
  if (enabled->count() == 0)
    Message(type == 0 ? msg::kNoGroupContact.Q() : msg::kNoPrivateContact.Q());
}

// ---- CDigitalChannel ------------------------------------------------------------------

CDigitalChannel::CDigitalChannel(PageHost* host, QWidget* parent)
    : DigitalChannelForm(host, PageId::DigitalChannel, parent, false) {
  // The single page lays out its own controls first, then fills them from the image.
  BuildSinglePage();
  InitPage();
}

void CDigitalChannel::InitPage() {
  ResetForm();
  LoadFromImage();
}

// The single page writes the new word and the slot straight into the open record.
void CDigitalChannel::AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) {
  DigitalChannelRecord rec(Image(), uint32_t(RecordIndex()));
  if (box == kRx) rec.setRx(e.word);
  else rec.setTx(e.word);
  rec.set(dch::kTimeSlot, slot);
}

uint8_t CDigitalChannel::HeldSlot() const {
  // The held slot is the byte stored in the record, not what the box shows.
  return Image().u8(RecordBase() + dch::kTimeSlot);
}

void CDigitalChannel::StoreIndex(const FieldDesc& f, int index) {
  // With no record present, nothing is written.
  if (!RecordPresent()) return;
  if (f.control == kTimeSlot) {
    DigitalChannelRecord rec(Image(), uint32_t(RecordIndex()));
    // The box position goes through TimeSlotToStore together with the record's rx and tx words
    // instead of being stored as it is.
    rec.set(dch::kTimeSlot, digital::TimeSlotToStore(rec.rx(), rec.tx(), index));
    return;
  }
  CPage::StoreIndex(f, index);
}

void CDigitalChannel::AfterListSelect(const FieldDesc& f, int index) {
  // Only a contact type choice on a present record goes further.
  if (f.control != kContactType || !RecordPresent()) return;
  SelectContactType(index);
  // A new type resets the stored contact to 0, matching the first entry that SelectContactType
  // selects.
  DigitalChannelRecord(Image(), uint32_t(RecordIndex())).setContact(0);
}

}  // namespace relvan
