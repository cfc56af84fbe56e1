/*
 * Shows the general settings page. A field table gives each setting's control, its place in the
 * image, its choices and its texts, and the CPage base loads and stores the controls through that
 * table. Build makes a control for every row but lays out only the visible ones, so hidden
 * controls still load and store their bytes. InitPage applies the texts and lists, fixes a few
 * lists, writes the general defaults into the image on the first InitPage of the application, and
 * then loads. LoadFromImage and AfterListSelect keep the recording and positioning lists in step
 * with the lists they depend on.
 */
#include "pages/general_settings_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/defaults.h"

namespace relvan {

using namespace screen01;

namespace {

constexpr Tr kVocoders[] = {{"AMBE", "AMBE"}, {"NVOC", "NVOC"}};
constexpr Tr kBands[] = {{"136-174MHz", "136-174MHz"}, {"350-400MHz", "350-400MHz"}, {"400-470MHz", "400-470MHz"}};
// Code stored for each band choice, by position: choice 1 ("350-400MHz") stores 2 and choice 2
// ("400-470MHz") stores 4. IndexFromImage maps these codes back to positions.
constexpr int kBandCodes[] = {0, 2, 4};
constexpr Tr kModes[] = {{"本地模式", "Local Mode"}, {"同频中转模式", "Same-frequency relay mode"}};

// Single-choice lists for hidden bytes that the page offers only one setting for.
constexpr Tr kStandardOnly[] = {{"标准", "Standard"}};
constexpr Tr kConventionalOnly[] = {{"常规", "Conventional"}};
constexpr Tr kDisabledOnly[] = {{"关闭", "Disabled"}};
constexpr Tr kOffOn[] = {{"关闭", "Disabled"}, {"开启", "Enabled"}};
constexpr Tr kOffTimes[] = {{"关闭", "Off"}, {"5秒", "5s"},   {"10秒", "10s"},
                            {"20秒", "20s"}, {"30秒", "30s"}, {"1分钟", "1min"}};
constexpr Tr kBacklightDelays[] = {{"常亮", "Always on"}, {"5秒", "5s"},   {"10秒", "10s"},
                                   {"20秒", "20s"},       {"30秒", "30s"}, {"1分钟", "1min"}};
constexpr Tr kKeyLightDelays[] = {{"常亮", "Always on"}, {"30秒", "30s"},   {"1分钟", "1min"},
                                  {"2分钟", "2min"},     {"5分钟", "5min"}, {"10分钟", "10min"}};
constexpr Tr kStrategies[] = {{"停止录音", "Stop recording"},
                              {"删除最早的录音并继续", "Delete the oldest recording and continue"}};
constexpr Tr kMicGains[] = {{"3", "3"}, {"2", "2"}, {"1", "1"}, {"0", "0"}, {"-1", "-1"}, {"-2", "-2"}, {"-3", "-3"}};
constexpr Tr kSpkGains[] = {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}};
constexpr Tr kBrightness[] = {{"10", "10"}, {"20", "20"}, {"30", "30"}, {"40", "40"}, {"50", "50"},
                              {"60", "60"}, {"70", "70"}, {"80", "80"}, {"90", "90"}, {"100", "100"}};
constexpr Tr kLocations[] = {{"关闭", "Disabled"}, {"GPS", "GPS"}, {"北斗", "Beidou"}, {"GPS和北斗", "GPS and Beidou"}};
// Position = stored byte: 0 is UTC±12, 1..11 UTC-11..UTC-1, 12 UTC, 13..23 UTC+1..UTC+11.
constexpr Tr kTimeZones[] = {
    {"东西十二区", "Eastern Zone 12"}, {"西十一区", "Western Zone 11"}, {"西十区", "Western Zone 10"},
    {"西九区", "Western Zone 9"},      {"西八区", "Western Zone 8"},    {"西七区", "Western Zone 7"},
    {"西六区", "Western Zone 6"},      {"西五区", "Western Zone 5"},    {"西四区", "Western Zone 4"},
    {"西三区", "Western Zone 3"},      {"西二区", "Western Zone 2"},    {"西一区", "Western Zone 1"},
    {"中时区", "Central Time Zone"},   {"东一区", "Eastern Zone 1"},    {"东二区", "Eastern Zone 2"},
    {"东三区", "Eastern Zone 3"},      {"东四区", "Eastern Zone 4"},    {"东五区", "Eastern Zone 5"},
    {"东六区", "Eastern Zone 6"},      {"东七区", "Eastern Zone 7"},    {"东八区", "Eastern Zone 8"},
    {"东九区", "Eastern Zone 9"},      {"东十区", "Eastern Zone 10"},   {"东十一区", "Eastern Zone 11"}};
// One entry for each stored byte from 0 to 23. The time zone fallback kTimeZoneFallback, 20, is
// "东八区".
static_assert(std::size(kTimeZones) == 24);
constexpr Tr kScenarios[] = {{"标准", "Standard"}, {"振动", "Vibration"}, {"静音", "Silence"}};
constexpr Tr kLanguages[] = {{"中文简体", "中文简体"}, {"English", "English"}, {"土耳其", "土耳其"}};

// A hidden list: its label carries the help title, there is no prompt.
constexpr FieldDesc Hidden(int control, Slot at, Tr label, std::span<const Tr> choices, int fallback = 0) {
  // The label text also serves as the help title, and the prompt stays empty.
  return HiddenField({.control = control, .kind = FieldKind::List, .at = at, .help = {label, {}},
                      .choices = choices, .fallback = fallback, .labelText = label});
}

// SetFields hands this table to the base page. Build places the visible rows from top to bottom in
// this order.
constexpr FieldDesc kFields[] = {
    // Visible, inside group box 1070.
    {.control = kVocoder, .kind = FieldKind::List, .at = Bind("general", "vocoder"),
     .help = {{"声码器", "Vocoder"}, {"请选择声码器", "Please select the vocoder"}},
     .choices = kVocoders, .label = kVocoderLabel, .labelText = {"声码器", "Sound Code"}},
    {.control = kBand, .kind = FieldKind::List, .at = Bind("band_and_mode", "band_code"),
     .help = {{"频段", "Frequency band"}, {"请选择频段", "Please select the frequency band."}},
     .choices = kBands, .stored = kBandCodes, .fallback = -1,
     .label = kBandLabel, .labelText = {"频段", "Frequency band"}},
    {.control = kModeSwitch, .kind = FieldKind::List, .at = Bind("band_and_mode", "mode_switching"),
     .help = {{"模式切换", "Mode Switching"}, {"请选择模式切换", "Please select the mode switch."}},
     .choices = kModes, .fallback = -1, .label = kModeSwitchLabel, .labelText = {"模式切换", "Mode Switching"}},
    // Hidden: they keep their bytes and load and store like the visible ones.
    Hidden(kUserMode, Bind("general", "user_mode"), {"用户模式", "User Mode"}, kStandardOnly),
    Hidden(kWorkMode, Bind("general", "work_mode"), {"工作模式", "Work Mode"}, kConventionalOnly),
    Hidden(kScreenSaver, Bind("general", "screen_saver"), {"屏保", "Screen Saver"}, kOffTimes),
    Hidden(kChannelBroadcast, Bind("general", "channel_broadcast"), {"信道播报", "Channel Broadcast"}, kDisabledOnly),
    Hidden(kBluetooth, Bind("general", "bluetooth"), {"蓝牙", "Bluetooth"}, kDisabledOnly),
    Hidden(kRecordPermission, Bind("general", "user_recording_permission"), {"终端用户录音权限", "User Recording Permission"}, kOffOn),
    Hidden(kRecording, Bind("general", "recording"), {"录音", "Recording"}, kOffOn),
    Hidden(kRecordStrategy, Bind("general", "recording_strategy_after_tf_full"), {"TF满后录音策略", "Recording Strategy after TF Full"}, kStrategies),
    HiddenField({.control = kThreshold, .kind = FieldKind::Number, .at = Bind("general", "tf_full_warning_threshold"),
     .help = {{"TF存储满预警阈值(Mbytes)", "TF storage full warning threshold(Mbytes)"}, {}},
     .min = 0, .max = 100, .maxLength = 3, .digitsOnly = true, .defaultText = "1",
     .emptyMessage = {"TF存储满预警阈值不能为空", "The TF storage full warning threshold cannot be empty"},
     .rangeMessage = {"TF存储满预警阈值最小值为0，最大值为100",
                      "The minimum value of the full warning threshold for TF storage is 0 and the maximum "
                      "value is 100"},
     .labelText = {"TF存储满预警阈值(Mbytes)", "TF storage full warning threshold(Mbytes)"}}),
    Hidden(kAnalogMicGain, Bind("general", "analog_mic_gain"), {"模拟MIC增益配置", "Analog MIC Gain Configuration"}, kMicGains),
    Hidden(kDigitalMicGain, Bind("general", "digital_mic_gain"), {"数字MIC增益配置", "Digital MIC Gain Configuration"}, kMicGains),
    Hidden(kAnalogSpkGain, Bind("general", "analog_spk_gain"), {"模拟SPK增益配置", "Analog SPK Gain Configuration"}, kSpkGains),
    Hidden(kDigitalSpkGain, Bind("general", "digital_spk_gain"), {"数字SPK增益配置", "Digital SPK Gain Configuration"}, kSpkGains),
    Hidden(kBacklight, Bind("general", "backlight_brightness"), {"背光亮度", "Backlight Brightness"}, kBrightness),
    Hidden(kBacklightDelay, Bind("general", "backlight_delay"), {"背光延迟", "Backlight Delay"}, kBacklightDelays),
    Hidden(kKeyLightDelay, Bind("general", "keyboard_light_delay"), {"键盘灯延迟", "Keyboard Light Delay"}, kKeyLightDelays),
    Hidden(kKeyLock, Bind("general", "keyboard_lock"), {"键盘锁", "Keyboard Lock"}, kOffTimes),
    Hidden(kLocation, Bind("general", "location_information"), {"位置信息", "Location Information"}, kLocations),
    Hidden(kPositioning, Bind("general", "positioning"), {"定位", "Positioning"}, kOffOn),
    Hidden(kTimeZone, Bind("general", "time_zone"), {"时区", "Time Zone"}, kTimeZones, kTimeZoneFallback),
    Hidden(kScenario, Bind("general", "scenario_mode"), {"情景模式", "Scenario Mode"}, kScenarios),
    // No byte stands for these.
    UnboundField({.control = kLanguage, .choices = kLanguages}),
    UnboundField({.control = kReadPermission, .choices = kOffOn}),
    UnboundField({.control = kWritePermission, .choices = kOffOn}),
};
static_assert(FieldsFit(kFields));

}  // namespace

// The field table must be set before Build makes controls from it, and the controls must exist
// before InitPage fills and loads them.
CDlgScreen01::CDlgScreen01(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen01, parent) {
  SetFields(kFields);
  Build();
  InitPage();
}

void CDlgScreen01::Build() {
  QGroupBox* group = MakeGroupBox(kGroupGeneral, {"一般设置", "General Set"});
  auto* grid = new QGridLayout(group);
  grid->setColumnMinimumWidth(1, 220);
  int row = 0;
  for (const FieldDesc& f : kFields) {
    // Label and control are made for every row before the hidden check. Hidden fields therefore
    // still get registered controls, but only visible rows take a grid row.
    QLabel* label = MakeLabel(f, group);
    QWidget* control = MakeControl(f, group);
    if (f.hidden) continue;
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    ++row;
  }
  // The stretch row below the last visible row keeps the visible rows packed at the top of the
  // group box.
  grid->setRowStretch(row, 1);
  // The language field is unbound and has no label of its own, so its label is made and registered
  // here. InitPage hides it together with the language list.
  auto* languageLabel = new QLabel(group);
  Register(kLanguageLabel, languageLabel);
  SetControlText(kLanguageLabel, {"语言", "Language"});

  // The group sits in the top-left cell. Stretching column 1 and row 1 gives the spare space to
  // empty cells, so the group keeps its own size.
  auto* outer = new QGridLayout(this);
  outer->addWidget(group, 0, 0);
  outer->setColumnStretch(1, 1);
  outer->setRowStretch(1, 1);
  group->setMinimumWidth(420);
}

void CDlgScreen01::InitPage() {
  ApplyTexts();
  RefillLists();
  // The user mode list has one choice and stays disabled. The recording list is disabled here, and
  // LoadFromImage enables it again only when the permission list shows "开启".
  List(kUserMode)->setCurrentIndex(0);
  List(kRecording)->setCurrentIndex(0);
  List(kChannelBroadcast)->setCurrentIndex(0);
  List(kUserMode)->setEnabled(false);
  List(kRecording)->setEnabled(false);
  List(kLanguage)->setVisible(false);
  Label(kLanguageLabel)->setVisible(false);
  // The defaults are written into the image once per application run, on the first InitPage. Later
  // InitPage calls load whatever the image holds.
  if (!App().generalDefaultsWritten) {
    App().generalDefaultsWritten = true;
    ApplyGeneralSettingsDefaults(Image());
  }
  // Loading comes after the defaults, so the first load already shows them.
  LoadFromImage();
}

void CDlgScreen01::LoadFromImage() {
  CPage::LoadFromImage();
  // The recording list follows the permission the page shows.
  QComboBox* permission = List(kRecordPermission);
  QComboBox* recording = List(kRecording);
  if (permission->currentIndex() == 1) {
    recording->setEnabled(true);
  } else {
    // With the permission off, the recording list shows its first choice ("关闭") and is disabled.
    // This changes only what the list shows; the recording byte is not written here.
    recording->setCurrentIndex(0);
    recording->setEnabled(false);
  }
}

int CDlgScreen01::IndexFromImage(const FieldDesc& f) const {
  if (f.control == kBand) {
    // 0, 2, 4 name the three bands; 1 and 3 select the choice at that position
    // (1 = "350-400MHz", 3 = none), anything else nothing.
    const uint8_t v = Image().u8(img::kBandCode);
    // Example: byte 2 gives 2 / 2 = 1, which is "350-400MHz"; byte 4 gives 2, which is
    // "400-470MHz".
    if (v == 0 || v == 2 || v == 4) return v / 2;
    // Byte 1 passes this test and also gives 1. Byte 3 is not below the three choices, so it gives
    // -1 and the list shows nothing.
    return v < std::size(kBands) ? v : -1;
  }
  return CPage::IndexFromImage(f);
}

void CDlgScreen01::AfterListSelect(const FieldDesc& f, int index) {
  if (f.control == kLocation) {
    QComboBox* positioning = List(kPositioning);
    // The positioning list follows the location choice. Location "关闭" (0) disables it and selects
    // "关闭", and any location source enables it and selects "开启".
    positioning->setCurrentIndex(-1);
    positioning->setEnabled(index != 0);
    positioning->setCurrentIndex(index > 0 ? 1 : 0);
    // The positioning byte is written here as well, so the image matches the list: 1 when any
    // location source is chosen, otherwise 0.
    Image().setU8(Bind("general", "positioning").offset, index > 0 ? 1 : 0);
  } else if (f.control == kRecordPermission) {
    // A permission choice clears the recording list's selection. The list is enabled for "开启" and
    // stays disabled for "关闭", and no recording byte is written here.
    QComboBox* recording = List(kRecording);
    recording->setCurrentIndex(-1);
    recording->setEnabled(index != 0);
  }
}

}  // namespace relvan
