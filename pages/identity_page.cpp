/*
 * Shows the identity page. A field table binds each control to the identity region of the image,
 * and the CPage base loads and stores them. Overrides here handle the power level, the 1-based
 * encryption type byte, the read-only total call time and the range-checked numbers. Two hidden
 * tables are built only when first asked for: the shortcut keys, whose chosen row (shortcut_)
 * drives the short- and long-press lists, and the encryption keys, edited through three edits and
 * a length list. keyRow_ names the key row the edits hold and keyPrevious_ holds their earlier
 * texts. quiet_ marks table changes made by code, which the selection handlers ignore.
 */
#include "pages/identity_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "app/messenger.h"
#include "model/encryption_keys.h"
#include "model/identity.h"

namespace relvan {

using namespace screen03;

namespace {

constexpr Tr kStandards[] = {{"DMR", "DMR"}, {"PDT", "PDT"}};
constexpr Tr kNumberDisplays[] = {{"不显示", "Do Not Display"}, {"名字", "Name"}, {"号码", "Number"}};
constexpr Tr kDialingRules[] = {{"无", "None"}, {"CPSX", "CPSX"}, {"DMR Flat", "DMR Flat"}, {"CPS-P3", "CPS-P3"}};
constexpr Tr kPowerLevels[] = {{"低", "Low"}, {"高", "High"}};
constexpr Tr kOffOn[] = {{"关闭", "Disabled"}, {"开启", "Enabled"}};
constexpr Tr kEncryptionTypes[] = {{"软件加密", "Soft Encryption"}, {"硬件加密", "Hardware Encryption"}};
constexpr Tr kAvoidance[] = {{"-80dBm", "-80dBm"},   {"-90dBm", "-90dBm"},   {"-100dBm", "-100dBm"},
                             {"-110dBm", "-110dBm"}, {"-120dBm", "-120dBm"}, {"-130dBm", "-130dBm"},
                             {"-140dBm", "-140dBm"}};
// -80 dB .. -120 dB in steps of 1: the texts are made once.
struct ScanThresholds {
  std::array<std::string, 41> text;
  std::array<Tr, 41> tr;
  ScanThresholds() {
    for (size_t i = 0; i < text.size(); ++i) {
      // i = 0 gives "-80dB" and i = 40 gives "-120dB".
      text[i] = "-" + std::to_string(80 + i) + "dB";
      tr[i] = {text[i], text[i]};
    }
  }
};
// Built on the first call and kept until exit. InitPage fills the scan access list from it,
// because that field's table row lists no choices.
const ScanThresholds& Thresholds() {
  static const ScanThresholds t;
  return t;
}
constexpr Tr kDispatching[] = {{"无", "None"},
                               {"调度系统1", "Dispatching System 1"},
                               {"调度系统2", "Dispatching System 2"},
                               {"调度系统3", "Dispatching System 3"},
                               {"调度系统4", "Dispatching System 4"}};
constexpr Tr kMessageFormats[] = {{"模式短信", "Mode Short Message"}, {"自定义格式", "Custom Format"}};
constexpr Tr kSendingFormats[] = {{"Unicode", "Unicode"}};
// The single sending format choice stores ident::kUnicodeSendingFormat rather than its position 0.
constexpr int kSendingFormatCodes[] = {ident::kUnicodeSendingFormat};
constexpr Tr kInsertionModes[] = {{"PPT", "PPT"}, {"快捷键", "Shortcut Key"}};
// Same texts as kOffOn but in the reverse order, with "开启" at position 0.
constexpr Tr kEnabledDisabled[] = {{"开启", "Enabled"}, {"关闭", "Disabled"}};
constexpr Tr kEnabledOnly[] = {{"开启", "Enabled"}};
constexpr Tr kKeyLengths[] = {{"10字符", "_10 characters"}, {"32字符", "_32 characters"}, {"64字符", "_64 characters"}};
// One text per shortcut key, indexed by the key number k that FillShortcutRows reads.
constexpr Tr kShortcutKeys[ident::kShortcutKeyCount] = {
    {"数字键盘0", "Digital Keypad 0"}, {"数字键盘1", "Digital Keypad 1"}, {"数字键盘2", "Digital Keypad 2"},
    {"数字键盘3", "Digital Keypad 3"}, {"数字键盘4", "Digital Keypad 4"}, {"数字键盘5", "Digital Keypad 5"},
    {"数字键盘6", "Digital keypad 6"}, {"数字键盘7", "Digital keypad 7"}, {"数字键盘8", "Digital keypad 8"},
    {"数字键盘9", "Digital keypad 9"}, {"上键", "Up key"},               {"下键", "Down key"},
    {"左键", "Left key"},             {"右键", "Right key"},             {"确认键", "Confirm button"},
    {"取消键", "Cancel button"},       {"呼叫键", "Call button"},         {"退出键", "Exit button"},
    {"数字键盘*", "Numeric keypad *"}, {"数字键盘#", "Numeric keypad #"}, {"侧键1", "Side button 1"},
    {"侧键2", "Side button 2"},       {"橙色键", "Orange key"},          {"侧键(仅车台)", "Side key (only for the console)"}};
// Function texts indexed by the stored function byte. Bytes at or past kShortcutFunctions are
// shown as "无".
constexpr Tr kFunctions[ident::kShortcutFunctions] = {
    {"无", "None"},           {"用户消息", "User message"},         {"状态消息", "Status message"},
    {"收件箱", "Inbox"},       {"情景模式", "Scenario mode"},        {"位置信息", "Location information"},
    {"模式切换", "Mode Switching"}, {"漫游", "Roaming"},            {"解锁", "Unlock"},
    {"拆线", "Remove the thread"}, {"功率切换", "Power switching"}, {"报警1", "Alarm 1"},
    {"报警2", "Alarm 2"},      {"报警3", "Alarm 3"}};
constexpr Tr kShortcutColumns[] = {{"按键", "Key"}, {"短按", "Short Press"}, {"长按", "Long Press"}};
constexpr Tr kKeyColumnTitles[kKeyColumns] = {
    {"序号", "Serial Number"}, {"秘钥索引", "Key Index"}, {"秘钥名", "Key Name"},
    {"秘钥长度", "Key Length"}, {"秘钥值", "Key Value"}};

// Messages of the key editor.
namespace msg {
constexpr Tr kIndexEmpty{"秘钥索引不能为空", "The key index cannot be empty."};
constexpr Tr kIndexRange{"非法数值，秘钥索引最小为0，最大为127", "Illegal values. The minimum key index is 0 and the maximum is 127"};
constexpr Tr kIndexRepeated{"秘钥索引不能重复!", "The key index cannot be repeated!"};
constexpr Tr kNameEmpty{"秘钥名不能为空", "The secret key name cannot be empty"};
constexpr Tr kNameRepeated{"秘钥名不能重复!", "The secret key name cannot be repeated"};
constexpr Tr kValueEmpty{"秘钥值不能为空", "The secret key value cannot be empty"};
constexpr Tr kValueIllegal{"密钥不能包含非法字符！", "The key must not contain illegal characters!"};
constexpr Tr kClearQuestion{"确定要删除全部加密数据吗？", "Are you sure you want to delete all encryption keys?"};
constexpr Tr kNoRandom{"无法生成秘钥值", "No key value could be generated"};
}  // namespace msg

// A hidden single-byte or word list with a label that is its help title.
constexpr FieldDesc HiddenList(int control, Slot at, Tr label, std::span<const Tr> choices) {
  return HiddenField({.control = control, .kind = FieldKind::List, .at = at, .help = {label, {}},
                      .choices = choices, .labelText = label});
}

// Lists that no byte stands behind: the page stores what they choose itself.
constexpr FieldDesc Unbound(int control, FieldHelp help, std::span<const Tr> choices, bool hidden) {
  // UnboundField gives no image binding. fallback -1 and the hidden flag are set per list: the
  // long-press list stays visible, while the short-press and key length lists are hidden.
  FieldDesc f = UnboundField({.control = control, .help = help, .choices = choices, .fallback = -1});
  f.hidden = hidden;
  return f;
}

constexpr FieldDesc KeyEdit(int control, FieldHelp help) {
  // Custom kind with no binding. The page handles these itself: LoadField skips them and
  // OnFieldCommit sends them to CommitKeyEdit.
  return HiddenField({.control = control, .kind = FieldKind::Custom, .help = help});
}

constexpr FieldDesc kFields[] = {
    // Visible, group box "一般设置".
    {.control = kUnitName, .kind = FieldKind::Text, .at = Bind("identity", "unit_name"),
     .help = {{"单位名称", "Unit name"}, {"请输入单位名称", "Please enter the name of the unit"}},
     .maxLength = 10, .defaultText = "PC设置", .defaultIsPrevious = true,
     .emptyMessage = {"单位名称不能为空", "The name of the unit cannot be empty"},
     .labelText = {"单位名称", "Unit Name"}},
    {.control = kAlias, .kind = FieldKind::Text, .at = Bind("identity", "terminal_alias"),
     .help = {{"终端别名", "Terminal alias"}, {"请输入终端别名", "Please enter the terminal alias"}},
     .maxLength = 10, .defaultText = "Relvan", .defaultIsPrevious = true,
     .emptyMessage = {"终端别名不能为空", "The terminal alias cannot be empty"},
     .labelText = {"终端别名", "Terminal Alias"}},
    {.control = kCommStandard, .kind = FieldKind::List, .at = Bind("identity", "communication_standard"),
     .help = {{"通信制式", "Communication Standard"},
              {"请选择通信制式", "Please select the communication standard"}},
     .choices = kStandards, .labelText = {"通信制式", "Communication Standard"}},
    {.control = kTerminalNumber, .kind = FieldKind::Number, .at = Bind("identity", "terminal_number"),
     .help = {{"终端号码", "Terminal number"},
              {"请输入终端号码（注意只能输入数字，且为最大为8位）",
               "Please enter the terminal number (Note that only numbers can be entered, and the maximum number "
               "is 8 digits)."}},
     .min = ident::kTerminalNumberField.min, .max = ident::kTerminalNumberField.max,
     .maxLength = ident::kTerminalNumberField.digits, .digitsOnly = true, .defaultText = "12345678",
     .emptyMessage = {"终端号码不能为空", "The terminal number cannot be empty"},
     .rangeMessage = {"终端号码只能是最多8位的数字", "The terminal number can only be a number of at most 8 digits"},
     .labelText = {"终端号码", "Terminal Number"}},
    {.control = kMcc, .kind = FieldKind::Number, .at = Bind("identity", "mobile_country_code"),
     .help = {{"移动国家码", "Mobile country code"},
              {"请输入移动国家码（注意只能输入数字，且为最大为3位）",
               "Please enter the mobile country code (Note that only numbers can be entered and the maximum "
               "number is 3 digits)."}},
     .min = ident::kMccField.min, .max = ident::kMccField.max, .maxLength = ident::kMccField.digits,
     .digitsOnly = true, .defaultText = "123",
     .emptyMessage = {"移动国家码不能为空", "The mobile country code cannot be empty"},
     .rangeMessage = {"移动国家码只能是最多3位的数字", "The mobile country code can only be a number of at most 3 digits"},
     .labelText = {"移动国家码", "Mobile Country Code"}},
    // The empty field takes "123" cut to its two digits.
    {.control = kMnc, .kind = FieldKind::Number, .at = Bind("identity", "mobile_network_code"),
     .help = {{"移动网络码", "Mobile network code"},
              {"请输入移动网络码（注意只能输入数字，且为最大为2位）",
               "Please enter the mobile network code (Note that only numbers can be entered and the maximum "
               "number is 2 digits)."}},
     .min = ident::kMncField.min, .max = ident::kMncField.max, .maxLength = ident::kMncField.digits,
     .digitsOnly = true, .defaultText = "123",
     .emptyMessage = {"移动网络码不能为空", "The mobile network code cannot be empty"},
     .rangeMessage = {"移动网络码只能是最多2位的数字", "The mobile network code can only be a number of at most 2 digits"},
     .labelText = {"移动网络码", "Mobile Network Code"}},
    {.control = kPowerLevel, .kind = FieldKind::List, .at = Bind("identity", "power_level"),
     .help = {{"功率等级", "Power level"}, {"请选择功率等级", "Please select the power level"}},
     .choices = kPowerLevels, .labelText = {"功率等级", "Power Level"}},
    {.control = kDialingRule, .kind = FieldKind::List, .at = Bind("identity", "dialing_rule"),
     .help = {{"拨号规则", "Dialing rules"}, {"请选择拨号规则", "Please select the dialing rule"}},
     .choices = kDialingRules, .labelText = {"拔号规则", "Dialing Rule"}},
    // Visible, group box 1401 "时间参数".
    {.control = kSingleCallTime, .kind = FieldKind::Number, .at = Bind("identity", "single_call_time"),
     .help = {{"单次呼叫时长(s)", "Single Call Time (s)"},
              {"请输入单次呼叫时长（注意只能输入数字，且值为0-300）",
               "Please enter the single call time (note that only numbers can be entered, and the value should be "
               "from 0 to 300)."}},
     .min = ident::kSingleCallTimeField.min, .max = ident::kSingleCallTimeField.max,
     .maxLength = ident::kSingleCallTimeField.digits, .digitsOnly = true, .defaultText = "30",
     .emptyMessage = {"单次呼叫时长不能为空", "The single call time cannot be empty"},
     .rangeMessage = {"单次呼叫时长(s)最小值为0，最大值为300",
                      "The minimum value of the single call duration (in Seconds) is 0, and the maximum value is "
                      "300."},
     .labelText = {"单次呼叫时长(s)", "Single Call Time (s)"}},
    // Visible but disabled and without a selection; its label is hidden.
    Unbound(kLongPress, {{"长按功能", "Long press function"}, {"请选择长按功能", "Please select the long press function"}},
            kFunctions, false),
    // Hidden options of the region.
    HiddenList(kNumberDisplay, Bind("identity", "number_display"), {"号码显示", "Number Display"}, kNumberDisplays),
    HiddenList(kEncryption, Bind("identity", "encryption"), {"加密", "Encryption"}, kOffOn),
    HiddenList(kEncryptionType, Bind("identity", "encryption_type"), {"加密类型", "Encryption Type"}, kEncryptionTypes),
    HiddenList(kAvoidanceThreshold, Bind("identity", "avoidance_threshold"), {"避让门限", "Avoidance Threshold"},
               kAvoidance),
    HiddenList(kNoTxWhenBusy, Bind("identity", "no_transmission_when_busy"), {"遇忙禁发", "No Transmission When Busy"}, kOffOn),
    HiddenList(kScanAccessThreshold, Bind("identity", "scan_access_threshold"), {"扫描接入门限", "Scan Access Threshold"},
               std::span<const Tr>()),
    HiddenList(kOverride, Bind("identity", "override_permission"), {"强插权限", "Override Permission"}, kOffOn),
    HiddenList(kRelayDispatching, Bind("identity", "relay_dispatching_system"), {"中转调度系统", "Relay Dispatching System"},
               kDispatching),
    HiddenList(kShortMessageFormat, Bind("identity", "short_message_format"), {"短信格式", "Short Message Format"},
               kMessageFormats),
    {.control = kSendingFormat, .kind = FieldKind::List, .at = Bind("identity", "short_message_sending_format"),
     .help = {{"短信发送格式", "Short Message Sending Format"}, {}}, .choices = kSendingFormats,
     .stored = kSendingFormatCodes, .labelText = {"短信发送格式", "Short Message Sending Format"}, .hidden = true},
    HiddenList(kForcedInsertion, Bind("identity", "transmit_forced_insertion_mode"), {"发射强插方式", "Transmit Forced-Insertion Mode"},
               kInsertionModes),
    HiddenList(kAnalogDelayedAccess, Bind("identity", "analog_delayed_access"), {"模拟延时接入", "Analog Delayed Access"},
               kEnabledDisabled),
    HiddenList(kDelayedMode, Bind("identity", "delayed_mode"), {"延时模式", "Delayed Mode"}, kEnabledOnly),
    {.control = kChannelHold, .kind = FieldKind::Number, .at = Bind("identity", "channel_holding_time"),
     .help = {{"信道保持时间(ms)", "Channel Holding Time (ms)"}, {}},
     .min = ident::kChannelHoldField.min, .max = ident::kChannelHoldField.max,
     .maxLength = ident::kChannelHoldField.digits, .digitsOnly = true,
     .emptyMessage = {"信道保持时间不能为空", "The channel holding time cannot be empty"},
     .rangeMessage = {"信道保持时间(ms)最小值为0，最大值为100000",
                      "The minimum value of the channel holding time (in milliseconds) is 0, and the maximum value is "
                      "100000."},
     .labelText = {"信道保持时间(ms)", "Channel Holding Time (ms)"}, .hidden = true},
    {.control = kTotalCallTime, .kind = FieldKind::Custom, .at = Bind("identity", "total_call_time"),
     .help = {{"总呼叫时长(ms)", "Total Call Time (ms)"}, {}}, .maxLength = 6,
     .labelText = {"总呼叫时长(ms)", "Total Call Time (ms)"}, .hidden = true},
    // Hidden shortcut functions (the short-press list; the long-press list is above).
    Unbound(kShortPress, {{"短按功能", "Short press function"}, {"请选择短按功能", "Please select the short press function"}},
            kFunctions, true),
    // Hidden encryption key editor.
    KeyEdit(kKeyIndex, {{"秘钥索引", "Key index"},
                        {"请输入秘钥索引（注意只能输入数字，且值为0-127）",
                         "Please enter the key index (note that only numbers can be entered, and the value should be "
                         "from 0 to 127)."}}),
    KeyEdit(kKeyName, {{"秘钥名", "Key name"}, {"请输入秘钥名", "Please enter the secret key name"}}),
    KeyEdit(kKeyValue, {{"秘钥值", "Secret key value"}, {"请输入相应的秘钥值", "Please enter the secret key value"}}),
    Unbound(kKeyLength, {{"秘钥长度", "Key length"}, {"请选择秘钥长度", "Please select the length of the secret key"}},
            kKeyLengths, true),
};

static_assert(FieldsFit(kFields));

// The three key edits, which the page loads and commits itself.
bool IsKeyEdit(int id) { return id == kKeyIndex || id == kKeyName || id == kKeyValue; }
// Lists with no byte behind them. LoadField skips them, and Build leaves them out of the hidden
// list layout.
bool IsUnbound(int id) { return id == kLongPress || id == kShortPress || id == kKeyLength; }

QString U8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The key table is loaded after InitPage, so the key edits open on the image's first key.
CDlgScreen03::CDlgScreen03(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen03, parent) {
  SetFields(kFields);
  Build();
  InitPage();
  LoadKeyTable();
}

void CDlgScreen03::Build() {
  auto* grid = new QGridLayout(this);
  QGroupBox* general = MakeGroupBox(kGroupGeneral, {"一般设置", "General Settings"});
  auto* g = new QGridLayout(general);
  int row = 0;
  for (int id : {kUnitName, kAlias, kCommStandard, kTerminalNumber, kMcc, kMnc, kPowerLevel, kDialingRule}) {
    const FieldDesc& f = *Field(id);
    g->addWidget(MakeLabel(f, general), row, 0);
    g->addWidget(MakeControl(f, general), row, 1);
    ++row;
  }
  // The long-press list stands alone: its label and the shortcut list are hidden.
  g->addWidget(MakeControl(*Field(kLongPress), general), row, 1);
  grid->addWidget(general, 0, 0);

  QGroupBox* time = MakeGroupBox(kGroupTime, {"时间参数", "Time Parameters"});
  auto* t = new QGridLayout(time);
  t->addWidget(MakeLabel(*Field(kSingleCallTime), time), 0, 0);
  t->addWidget(MakeControl(*Field(kSingleCallTime), time), 0, 1);
  // Hidden time edits.
  t->addWidget(MakeLabel(*Field(kChannelHold), time), 1, 0);
  t->addWidget(MakeControl(*Field(kChannelHold), time), 1, 1);
  t->addWidget(MakeLabel(*Field(kTotalCallTime), time), 2, 0);
  t->addWidget(MakeControl(*Field(kTotalCallTime), time), 2, 1);
  // Read-only: LoadField writes it from the 32-bit word, and CommitEdit accepts its text without
  // storing it.
  Edit(kTotalCallTime)->setReadOnly(true);
  grid->addWidget(time, 1, 0);

  // Hidden options.
  auto* hidden = new QGridLayout;
  row = 0;
  for (const FieldDesc& f : kFields) {
    // Takes hidden list fields only, in table order. The unbound short-press and key length lists
    // are placed further down.
    if (!f.hidden || f.kind != FieldKind::List || IsUnbound(f.control)) continue;
    hidden->addWidget(MakeLabel(f), row, 0);
    hidden->addWidget(MakeControl(f), row, 1);
    ++row;
  }
  grid->addLayout(hidden, 2, 0);

  // Hidden shortcut key table and its short-press list. Neither table ever shows: each
  // is built when first asked for, filled from the image as a load would fill it.
  RegisterLater(kShortcutList, [this, grid] { BuildShortcutList(grid); }, false);
  // Row 4 lies between the shortcut table (row 3) and the key list (row 5).
  grid->addWidget(MakeControl(*Field(kShortPress)), 4, 0);

  // Hidden encryption key editor.
  RegisterLater(kKeyList, [this, grid] { BuildKeyList(grid); }, false);
  auto* keys = new QGridLayout;
  // Each key button is hidden, registered under its id, and wired to the member function that runs
  // on click.
  struct Button {
    int id;
    Tr text;
    void (CDlgScreen03::*run)();
  };
  const Button buttons[] = {{kKeyAdd, {"添加", "Add"}, &CDlgScreen03::AddKey},
                            {kKeyDelete, {"删除", "Delete"}, &CDlgScreen03::DeleteKey},
                            {kKeyClear, {"清空", "Clear"}, &CDlgScreen03::ClearKeys}};
  int col = 0;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(this);
    Register(b.id, button);
    SetControlText(b.id, b.text);
    button->setVisible(false);
    connect(button, &QPushButton::clicked, this, b.run);
    keys->addWidget(button, 0, col++);
  }
  col = 0;
  for (int id : {kKeyIndex, kKeyName, kKeyLength, kKeyValue}) keys->addWidget(MakeControl(*Field(id)), 1, col++);
  // The key index edit has no validator. CommitKeyEdit checks its text and restores the previous
  // text when it refuses it.
  Edit(kKeyIndex)->setValidator(nullptr);
  grid->addLayout(keys, 6, 0);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);
  // activated is emitted only for a user choice. Setting the list's index from code, as LoadKeyRow
  // and EmptyKeyEdits do, therefore generates no new key value.
  connect(List(kKeyLength), &QComboBox::activated, this, &CDlgScreen03::OnKeyLengthChosen);
}

void CDlgScreen03::BuildShortcutList(QGridLayout* grid) {
  // kShortcutKeyCount rows and three columns: key name, short press, long press.
  shortcutList_ = new QTableWidget(int(ident::kShortcutKeyCount), 3, this);
  Register(kShortcutList, shortcutList_);
  shortcutList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  shortcutList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  shortcutList_->setSelectionMode(QAbstractItemView::SingleSelection);
  shortcutList_->verticalHeader()->setVisible(false);
  shortcutList_->setVisible(false);
  connect(shortcutList_, &QTableWidget::itemSelectionChanged, this, [this] {
    // Ignores selections made by code while quiet_ is set, such as those from FillShortcutRows and
    // SelectShortcut.
    if (quiet_) return;
    const QList<QTableWidgetSelectionRange> r = shortcutList_->selectedRanges();
    if (!r.isEmpty()) SelectShortcut(r.first().topRow());
  });
  grid->addWidget(shortcutList_, 3, 0);
  // Headers and rows come from the current language and image, matching what a load would have
  // set.
  SetListColumns();
  FillShortcutRows();
}

void CDlgScreen03::BuildKeyList(QGridLayout* grid) {
  // Starts with no rows; FillKeyRows sizes it to the image's key count.
  keyList_ = new QTableWidget(0, kKeyColumns, this);
  Register(kKeyList, keyList_);
  keyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  keyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  keyList_->setSelectionMode(QAbstractItemView::SingleSelection);
  keyList_->setShowGrid(true);
  keyList_->verticalHeader()->setVisible(false);
  keyList_->setVisible(false);
  connect(keyList_, &QTableWidget::itemSelectionChanged, this, &CDlgScreen03::OnKeySelectionChanged);
  grid->addWidget(keyList_, 5, 0);
  SetListColumns();
  // The rows the last load made; the current row stays the one the edits hold.
  FillKeyRows();
  // LoadKeyTable may have set keyRow_ while the list did not yet exist, so the highlight catches
  // up here.
  if (keyRow_ < keyList_->rowCount()) HighlightKeyRow(keyRow_);
}

// Asking Control for a table id is what builds that table. The shortcutList_ and keyList_ members
// stay null until then.
QTableWidget* CDlgScreen03::Shortcuts() const { return qobject_cast<QTableWidget*>(Control(kShortcutList)); }
QTableWidget* CDlgScreen03::Keys() const { return qobject_cast<QTableWidget*>(Control(kKeyList)); }

// Only tables that already exist get headers here. A table built later sets its own headers when
// it is built.
void CDlgScreen03::SetListColumns() {
  if (shortcutList_) {
    QStringList s;
    for (const Tr& t : kShortcutColumns) s << t.Q();
    shortcutList_->setHorizontalHeaderLabels(s);
  }
  if (keyList_) {
    QStringList k;
    for (const Tr& t : kKeyColumnTitles) k << t.Q();
    keyList_->setHorizontalHeaderLabels(k);
  }
}

void CDlgScreen03::InitPage() {
  PrepareIdentityForInit(Image());
  ApplyTexts();
  RefillLists();
  // The scan access thresholds are made, not listed.
  QComboBox* scan = List(kScanAccessThreshold);
  scan->clear();
  for (const Tr& t : Thresholds().tr) scan->addItem(t.Q());
  List(kShortMessageFormat)->setVisible(false);
  SetListColumns();
  FillShortcutRows();
  List(kShortPress)->setEnabled(false);
  List(kLongPress)->setEnabled(false);
  // No shortcut key is chosen after init, so both function lists show no choice until a row of the
  // shortcut table is selected.
  List(kLongPress)->setCurrentIndex(-1);
  List(kShortPress)->setCurrentIndex(-1);
  shortcut_ = -1;
  bool first = false;
  // Defaults are written once per application run. firstLoad_ tells NormaliseIdentityOnLoad that
  // this load follows them, and it is cleared right after the load.
  if (!App().identityDefaultsWritten) {
    App().identityDefaultsWritten = true;
    ApplyIdentityDefaults(Image());
    first = true;
  }
  firstLoad_ = first;
  LoadFromImage();
  firstLoad_ = false;
}

void CDlgScreen03::LoadFromImage() {
  // The image is normalised before the base page reads it, so the controls show the normalised
  // values.
  NormaliseIdentityOnLoad(Image(), firstLoad_);
  CPage::LoadFromImage();
  // The dependent controls then follow the loaded lists. InitPage resets shortcut_ to -1 first, so
  // the function lists are re-shown only on loads outside InitPage.
  FollowEncryption();
  FillShortcutRows();
  if (shortcut_ >= 0) ShowShortcutFunctions(shortcut_);
}

// Language change, image reload and showing the page all redo InitPage and then reload the key
// table. The key editor returns to the image's first key, or to empty edits when there is none.
void CDlgScreen03::OnLanguageChanged() {
  InitPage();
  LoadKeyTable();
}

void CDlgScreen03::ReloadFromImage() {
  InitPage();
  LoadKeyTable();
}

void CDlgScreen03::PrepareShow(const ShowRequest&) {
  InitPage();
  LoadKeyTable();
}

int CDlgScreen03::IndexFromImage(const FieldDesc& f) const {
  switch (f.control) {
    // The power level byte is read through PowerLevelIndex and written back through
    // PowerLevelStored in StoreIndex.
    case kPowerLevel: return PowerLevelIndex(Image().u8(ident::kPowerLevel));
    case kEncryptionType: {
      // The byte is 1-based: 1 gives index 0 ("软件加密") and 2 gives 1 ("硬件加密"). Byte 0, or anything
      // above 2, falls back to 0.
      const int v = int(Image().u8(ident::kEncryptionType)) - 1;
      return v >= 0 && v < int(std::size(kEncryptionTypes)) ? v : 0;
    }
    default: return CPage::IndexFromImage(f);
  }
}

void CDlgScreen03::StoreIndex(const FieldDesc& f, int index) {
  switch (f.control) {
    case kPowerLevel: Image().setU8(ident::kPowerLevel, PowerLevelStored(index)); return;
    // Index 0 stores 1 and index 1 stores 2, matching IndexFromImage.
    case kEncryptionType: Image().setU8(ident::kEncryptionType, uint8_t(index + 1)); return;
    default: CPage::StoreIndex(f, index);
  }
}

void CDlgScreen03::LoadField(const FieldDesc& f) {
  // The page fills unbound lists and key edits itself, in ShowShortcutFunctions and LoadKeyRow,
  // not from a field binding.
  if (IsUnbound(f.control) || IsKeyEdit(f.control)) return;
  if (f.control == kTotalCallTime) {
    // The word is shown as a signed number, so 0xFFFFFFFF shows "-1".
    Edit(kTotalCallTime)->setText(QString::number(int32_t(Image().u32(ident::kTotalCallTime))));
    return;
  }
  CPage::LoadField(f);
}

bool CDlgScreen03::CommitEdit(const FieldDesc& f, const QString& text) {
  const IdentityNumber* number = nullptr;
  switch (f.control) {
    case kTerminalNumber: number = &ident::kTerminalNumberField; break;
    case kMcc: number = &ident::kMccField; break;
    case kMnc: number = &ident::kMncField; break;
    case kSingleCallTime: number = &ident::kSingleCallTimeField; break;
    case kChannelHold: number = &ident::kChannelHoldField; break;
    case kTotalCallTime: return true;  // shown only
    default: return CPage::CommitEdit(f, text);
  }
  uint32_t value = 0;
  // Any result other than Ok shows the field's range message and returns false, leaving the image
  // untouched.
  if (CheckIdentityNumber(*number, text.toStdString(), &value) != NumberCheck::Ok) {
    Message(f.rangeMessage.Q());
    return false;
  }
  // Each of these numbers is written as a 32-bit word at its descriptor's offset, whatever its
  // digit count.
  Image().setU32(number->offset, value);
  return true;
}

void CDlgScreen03::OnFieldCommit(const FieldDesc& f, QLineEdit* edit) {
  if (IsKeyEdit(f.control)) {
    CommitKeyEdit(f.control, edit);
    return;
  }
  CPage::OnFieldCommit(f, edit);
}

void CDlgScreen03::OnListSelect(const FieldDesc& f, QComboBox* box, int index) {
  if (f.control == kShortPress || f.control == kLongPress) {
    // Nothing is stored until a shortcut row is chosen, or when the list was cleared to -1.
    if (shortcut_ < 0 || index < 0) return;
    const bool longPress = f.control == kLongPress;
    // The function is written to the chosen key in the image. The matching table cell is then
    // updated so table and list agree: column 2 for long press, column 1 for short press.
    SetShortcutFunction(Image(), uint32_t(shortcut_), longPress, uint8_t(index));
    if (QTableWidgetItem* it = Shortcuts()->item(shortcut_, longPress ? 2 : 1)) it->setText(box->itemText(index));
    return;
  }
  if (f.control == kKeyLength) return;  // OnKeyLengthChosen
  CPage::OnListSelect(f, box, index);
}

void CDlgScreen03::AfterListSelect(const FieldDesc& f, int index) {
  if (f.control != kEncryption) return;
  QComboBox* type = List(kEncryptionType);
  // Only "开启" (index 1) enables the type list. Unlike FollowEncryption, this keeps the type list's
  // current choice.
  type->setEnabled(index == 1);
}

void CDlgScreen03::FollowEncryption() {
  QComboBox* type = List(kEncryptionType);
  // At load time, encryption off also resets the type list to its first choice.
  if (List(kEncryption)->currentIndex() == 1) {
    type->setEnabled(true);
  } else {
    type->setCurrentIndex(0);
    type->setEnabled(false);
  }
}

// ---- shortcut keys --------------------------------------------------------------------

void CDlgScreen03::FillShortcutRows() {
  if (!shortcutList_) return;  // filled when built
  // quiet_ keeps the selection handler from reacting while the cells are rewritten.
  quiet_ = true;
  for (uint32_t k = 0; k < ident::kShortcutKeyCount; ++k) {
    const ShortcutKey key = ReadShortcutKey(Image(), k);
    auto fn = [](uint8_t v) { return kFunctions[v < ident::kShortcutFunctions ? v : 0].Q(); };
    // Keys without a short press get an empty short-press cell.
    const QString texts[3] = {kShortcutKeys[k].Q(), HasShortPress(k) ? fn(key.shortPress) : QString(),
                              fn(key.longPress)};
    for (int c = 0; c < 3; ++c) {
      QTableWidgetItem* it = shortcutList_->item(int(k), c);
      // Cells are created the first time and reused afterwards.
      if (!it) shortcutList_->setItem(int(k), c, it = new QTableWidgetItem);
      it->setText(texts[c]);
    }
  }
  quiet_ = false;
}

void CDlgScreen03::ShowShortcutFunctions(int k) {
  const ShortcutKey key = ReadShortcutKey(Image(), uint32_t(k));
  QComboBox* shortPress = List(kShortPress);
  QComboBox* longPress = List(kLongPress);
  // The short-press list is disabled and shows nothing for keys without a short press, or when the
  // byte is out of range. The long-press list is enabled and shows "无" for an out-of-range byte.
  const bool hasShort = HasShortPress(uint32_t(k));
  shortPress->setEnabled(hasShort);
  shortPress->setCurrentIndex(hasShort && key.shortPress < ident::kShortcutFunctions ? key.shortPress : -1);
  longPress->setEnabled(true);
  longPress->setCurrentIndex(key.longPress < ident::kShortcutFunctions ? key.longPress : 0);
}

void CDlgScreen03::SelectShortcut(int k) {
  if (k < 0 || k >= int(ident::kShortcutKeyCount)) return;
  shortcut_ = k;
  // The row is re-selected only when it is not already current, and quietly, so the selection
  // handler does not call SelectShortcut again.
  if (Shortcuts()->currentRow() != k) {
    quiet_ = true;
    shortcutList_->selectRow(k);
    quiet_ = false;
  }
  ShowShortcutFunctions(k);
}

// ---- encryption key editor ----------------------------------------------------------------

void CDlgScreen03::SetKeyCell(int row, int column, const QString& text) {
  QTableWidget* list = Keys();
  QTableWidgetItem* it = list->item(row, column);
  if (!it) list->setItem(row, column, it = new QTableWidgetItem);
  it->setText(text);
}

void CDlgScreen03::FillKeyRow(int row) {
  const PrivacyKey k = KeyTable(Image()).entry(uint32_t(row));
  // The serial column is row + 1, so row 0 shows "1". A length code beyond the three choices
  // leaves the length cell empty.
  SetKeyCell(row, kColSerial, QString::number(row + 1));
  SetKeyCell(row, kColIndex, QString::number(k.index));
  SetKeyCell(row, kColName, U8(k.name));
  SetKeyCell(row, kColLength, k.lengthCode < std::size(kKeyLengths) ? kKeyLengths[k.lengthCode].Q() : QString());
  SetKeyCell(row, kColValue, U8(k.value));
}

void CDlgScreen03::EmptyKeyEdits() {
  for (int id : {kKeyIndex, kKeyName, kKeyValue}) Edit(id)->clear();
  List(kKeyLength)->setCurrentIndex(-1);
  // Clearing the previous texts lets CommitKeyEdit treat the empty editor as showing no key.
  for (QString& p : keyPrevious_) p.clear();
}

QString& CDlgScreen03::KeyPrevious(int id) {
  // Slot 0 is the index edit, slot 1 the name edit, and slot 2 the value edit (and any other id).
  return keyPrevious_[id == kKeyIndex ? 0 : id == kKeyName ? 1 : 2];
}

void CDlgScreen03::OnFieldFocus(const FieldDesc& f, QLineEdit* edit) {
  if (!IsKeyEdit(f.control)) {
    CPage::OnFieldFocus(f, edit);
    return;
  }
  // The text on entering the edit is what CommitKeyEdit compares against and restores when it
  // refuses a change.
  KeyPrevious(f.control) = edit->text().trimmed();
  if (f.control == kKeyValue) {
    // The limit holds for typing; a longer value already there (from a file) stays whole.
    const int limit = KeyLengthChars(List(kKeyLength)->currentIndex());
    // Example: with a limit of 10 and a 40-character value already in the edit, the maximum length
    // becomes 40.
    edit->setMaxLength(std::max<int>(limit, int(edit->text().size())));
  }
  ShowFieldHelp(f);
}

void CDlgScreen03::EnableKeyEdits(bool on) {
  for (int id : {kKeyIndex, kKeyName, kKeyValue, kKeyLength}) Control(id)->setEnabled(on);
}

void CDlgScreen03::HighlightKeyRow(int row) {
  if (!keyList_) return;  // highlighted when built
  // quiet_ keeps this change from reaching OnKeySelectionChanged. Row -1 leaves no row selected.
  quiet_ = true;
  keyList_->clearSelection();
  if (row >= 0) {
    keyList_->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    keyList_->scrollToItem(keyList_->item(row, 0));
  }
  quiet_ = false;
}

void CDlgScreen03::LoadKeyTable() {
  // Forget the row of the previous image before the list changes: the selection of
  // the first row below must not store the old edits into the new table.
  keyRow_ = -1;
  EmptyKeyEdits();
  // FillKeyRows returns the key count even before the list exists, so row 0 is still loaded into
  // the edits.
  const uint32_t n = FillKeyRows();
  if (n > 0) {
    HighlightKeyRow(0);
    LoadKeyRow(0);
  }
}

uint32_t CDlgScreen03::FillKeyRows() {
  const uint32_t n = KeyTable(Image()).rows();
  if (!keyList_) return n;  // filled when built
  quiet_ = true;
  // clearContents followed by setRowCount replaces every row with the image's n keys.
  keyList_->clearContents();
  keyList_->setRowCount(int(n));
  for (uint32_t i = 0; i < n; ++i) FillKeyRow(int(i));
  quiet_ = false;
  return n;
}

void CDlgScreen03::LoadKeyRow(int row) {
  const PrivacyKey k = KeyTable(Image()).entry(uint32_t(row));
  Edit(kKeyIndex)->setText(QString::number(k.index));
  Edit(kKeyName)->setText(U8(k.name));
  List(kKeyLength)->setCurrentIndex(k.lengthCode < std::size(kKeyLengths) ? k.lengthCode : -1);
  // The limit is raised to the full stored width before setText, because QLineEdit truncates text
  // set on it to its maximum length.
  Edit(kKeyValue)->setMaxLength(int(keytab::kValueWidth));
  Edit(kKeyValue)->setText(U8(k.value));
  // What the row holds counts as unchanged when the edits are checked.
  for (int id : {kKeyIndex, kKeyName, kKeyValue}) KeyPrevious(id) = Edit(id)->text().trimmed();
  // keyRow_ is set last; from here on, commits and selections treat this row as the one the edits
  // hold.
  keyRow_ = row;
}

void CDlgScreen03::CommitKeyRow(int row) {
  if (row < 0 || row >= Keys()->rowCount()) return;
  std::string value = Edit(kKeyValue)->text().trimmed().toStdString();
  KeyTable table(Image());
  // CommitRow writes the row from the three edits and the length list. On success, the value edit,
  // its previous text and the row cells are set from value.
  if (!table.CommitRow(uint32_t(row), Edit(kKeyIndex)->text().toStdString(), Edit(kKeyName)->text().toStdString(),
                       List(kKeyLength)->currentIndex(), value)) {
    // On failure, the message is shown only when the value is empty; otherwise the row stays as
    // the image holds it.
    if (value.empty()) Message(msg::kNoRandom.Q());
    return;
  }
  Edit(kKeyValue)->setMaxLength(int(keytab::kValueWidth));
  Edit(kKeyValue)->setText(U8(value));
  KeyPrevious(kKeyValue) = U8(value);
  FillKeyRow(row);
}

void CDlgScreen03::RunKeyPendingChecks() {
  // Each edit is checked as if it had been committed. Text typed but not yet committed is thus
  // checked, and refused text restored, before the row changes.
  for (int id : {kKeyIndex, kKeyName, kKeyValue}) CommitKeyEdit(id, Edit(id));
}

void CDlgScreen03::SelectKeyRow(int row) {
  if (row < 0 || row >= Keys()->rowCount()) return;
  // The edits are checked and stored into the row they belong to before the new row is loaded.
  // Loading first would overwrite the unsaved edits.
  RunKeyPendingChecks();
  if (keyRow_ >= 0) CommitKeyRow(keyRow_);
  HighlightKeyRow(row);
  LoadKeyRow(row);
}

void CDlgScreen03::OnKeySelectionChanged() {
  // Selections made by code, and clicks on the row already held, do nothing.
  if (quiet_) return;
  const QList<QTableWidgetSelectionRange> ranges = keyList_->selectedRanges();
  if (ranges.isEmpty()) return;
  const int row = ranges.first().topRow();
  if (row != keyRow_) SelectKeyRow(row);
}

void CDlgScreen03::CommitKeyEdit(int id, QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  const QString previous = KeyPrevious(id);
  // A refused text is replaced by the text the edit held before.
  auto refuse = [&](const Tr& message) {
    Message(message.Q());
    edit->setText(previous);
  };
  if (text.isEmpty()) {
    // Nothing to check in an editor that shows no key.
    if (keyRow_ < 0 && previous.isEmpty()) return;
    refuse(id == kKeyIndex ? msg::kIndexEmpty : id == kKeyName ? msg::kNameEmpty : msg::kValueEmpty);
    return;
  }
  // Unchanged text is accepted without touching the image.
  if (text == previous) return;
  KeyTable table(Image());
  // With no row chosen, kCapacity stands for a row past every entry. The text is still checked,
  // but nothing is stored.
  const uint32_t row = keyRow_ >= 0 ? uint32_t(keyRow_) : keytab::kCapacity;
  const std::string t = text.toStdString();
  switch (id) {
    case kKeyIndex: {
      const KeyCheck c = table.CheckIndex(row, t);
      if (c == KeyCheck::OutOfRange) return refuse(msg::kIndexRange);
      if (c == KeyCheck::Repeated) return refuse(msg::kIndexRepeated);
      if (keyRow_ < 0) return;
      // The byte stored comes from KeyIndexValue of the checked text, and the cell shows that
      // stored number rather than the typed text.
      const uint8_t v = uint8_t(KeyIndexValue(t));
      table.setIndex(row, v);
      SetKeyCell(keyRow_, kColIndex, QString::number(v));
      return;
    }
    case kKeyName: {
      if (table.CheckName(row, t) == KeyCheck::Repeated) return refuse(msg::kNameRepeated);
      if (keyRow_ < 0) return;
      table.setName(row, t);
      // The cell shows the name read back from the table.
      SetKeyCell(keyRow_, kColName, U8(table.entry(row).name));
      return;
    }
    case kKeyValue: {
      // CheckValue is static and checks only the characters, not the other rows.
      if (KeyTable::CheckValue(t) != KeyCheck::Ok) return refuse(msg::kValueIllegal);
      if (keyRow_ < 0) return;
      table.setValue(row, t);
      // The cell shows the trimmed text.
      SetKeyCell(keyRow_, kColValue, text);
      return;
    }
    default: return;
  }
}

void CDlgScreen03::OnKeyLengthChosen(int index) {
  // Nothing happens when no row is chosen or the index lies outside the three lengths.
  if (keyRow_ < 0 || index < 0 || index >= int(std::size(kKeyLengths))) return;
  // A new random value with the chosen length's character count replaces the value. If none can be
  // made, the row and the edits stay as they were.
  const std::optional<std::string> value = RandomKeyValue(KeyLengthChars(index));
  if (!value) {
    Message(msg::kNoRandom.Q());
    return;
  }
  // Only the cells and the value edit change here. The image row takes the new length and value
  // when CommitKeyRow next runs for this row.
  SetKeyCell(keyRow_, kColLength, kKeyLengths[index].Q());
  Edit(kKeyValue)->setMaxLength(int(keytab::kValueWidth));
  Edit(kKeyValue)->setText(U8(*value));
  SetKeyCell(keyRow_, kColValue, U8(*value));
}

void CDlgScreen03::AddKey() {
  KeyTable table(Image());
  if (table.rows() >= keytab::kCapacity) return;
  // Pending edits are checked and committed to the current row before the new row is added,
  // because LoadKeyRow below overwrites the edits.
  RunKeyPendingChecks();
  if (keyRow_ >= 0) CommitKeyRow(keyRow_);
  uint32_t row = 0;
  // Add reports Full, NoRandom or Added, and puts the new row's number in row.
  switch (table.Add(&row)) {
    case KeyTable::AddResult::Full: return;
    case KeyTable::AddResult::NoRandom: Message(msg::kNoRandom.Q()); return;
    case KeyTable::AddResult::Added: break;
  }
  EnableKeyEdits(true);
  quiet_ = true;
  // The list grows by one row quietly, so the selection handler does not load a row halfway
  // through.
  Keys()->setRowCount(int(row) + 1);
  FillKeyRow(int(row));
  SetKeyCell(int(row), kColLength, QString::fromUtf8(kKeyLengths[0].zh.data()));  // Chinese in every language
  quiet_ = false;
  HighlightKeyRow(int(row));
  LoadKeyRow(int(row));
}

void CDlgScreen03::DeleteKey() {
  const int n = Keys()->rowCount();
  if (n == 0) {
    keyRow_ = -1;
    return;
  }
  if (keyRow_ < 0) return;  // rows but none chosen: nothing is deleted
  const int r = keyRow_;
  // The key is deleted from the image and keyRow_ is cleared before the list changes, so no later
  // step writes the edits into a shifted row.
  KeyTable(Image()).Delete(uint32_t(r));
  keyRow_ = -1;
  EmptyKeyEdits();
  quiet_ = true;
  keyList_->removeRow(r);
  // Rows from r onward are refilled to renumber the serial column. Example: deleting row 1 of
  // three moves the old row 2 to row 1, where it shows serial "2".
  for (int i = r; i < keyList_->rowCount(); ++i) FillKeyRow(i);
  quiet_ = false;
  // The next row chosen is the one that moved into position r, otherwise the new last row,
  // otherwise none. Example: deleting row 2 of three leaves two rows, so row 1 is chosen.
  if (r < keyList_->rowCount()) {
    HighlightKeyRow(r);
    LoadKeyRow(r);
  } else if (r > 0) {
    HighlightKeyRow(r - 1);
    LoadKeyRow(r - 1);
  } else {
    HighlightKeyRow(-1);
  }
}

void CDlgScreen03::ClearKeys() {
  if (Keys()->rowCount() == 0) return;
  // Nothing is cleared unless the user answers yes.
  if (!Msg().AskYesNo(this, msg::kClearQuestion.Q(), QString::fromUtf8(kAppTitle), MsgIcon::Question)) return;
  KeyTable(Image()).Clear();
  // keyRow_ becomes -1 before the rows go, and quiet_ keeps the selection handler from loading a
  // row while they are removed.
  keyRow_ = -1;
  quiet_ = true;
  keyList_->setRowCount(0);
  quiet_ = false;
  EmptyKeyEdits();
}

}  // namespace relvan
