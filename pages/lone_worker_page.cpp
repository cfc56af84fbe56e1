/*
 * Builds the lone worker page from one constexpr table of field descriptions, then adds the
 * image-driven behaviour of its lists and number edits. kFields binds each control to its place in
 * the lone_worker section and carries its texts and limits. The constructor lays the table out,
 * and InitPage fills and loads it. Three lists take their items from the image instead of fixed
 * choices: status messages, zones, and the channels of one zone. The channel folder and channel
 * lists are enabled only while the alarm channel list shows its second choice, and they are
 * refilled whenever they take focus.
 */
#include "pages/lone_worker_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/messages.h"
#include "model/zones.h"

namespace relvan {

using namespace screen02;

namespace {

// Each Tr holds a Chinese and an English text. Several lists share one table through ListField's
// span.
constexpr Tr kDisabledEnabledLower[] = {{"禁用", " disabled "}, {"使能", " enabled "}};
constexpr Tr kDisabledEnabledUpper[] = {{"禁用", " Disabled "}, {"使能", " Enabled "}};
constexpr Tr kDisabledEnabledMixed[] = {{"禁用", " Disabled "}, {"使能", " enabled "}};
constexpr Tr kAlarmTypes[] = {{"禁用", " disabled "},
                              {"静音", " mute "},
                              {"震动", " shaking "},
                              {"铃声", " bell "},
                              {"屏幕闪烁", " screen flicker "},
                              {"铃声+屏幕闪烁", " ring + screen flicker "},
                              {"铃声+震动", " ring + vibration "},
                              {"震动+屏幕闪烁", " vibration + screen flicker "},
                              {"铃声+震动+屏幕闪烁", " ring + + vibration screen flashing "}};
constexpr Tr kRevocableChoices[] = {{"不可撤销", " irrevocable "}, {"可撤销", " Revocable "}};
constexpr Tr kEmergencyTypes[] = {{"状态消息", " state "},
                                  {"紧急呼叫", " emergency call "},
                                  {"状态消息+紧急呼叫", " status message + emergency call "},
                                  {"紧急报警提示", " emergency alarm prompt "},
                                  {"手动发起紧急呼叫", " manually initiate emergency call "}};
constexpr Tr kNumberTypes[] = {{"个呼", "individual call"}, {"组呼", "group call"}};
constexpr Tr kNumberSelections[] = {{"指定ID号码", " Specified ID number "}, {"当前组", " Current Group "}};
constexpr Tr kPrompts[] = {{"不提示", " No hint "}, {"提示", " Hint "}};
constexpr Tr kAlarmChannels[] = {{"默认信道", " Default Channel "}, {"指定信道", " Specified Channel "}};
constexpr Tr kVolumes[] = {{"100%音量", " 100% volume "},
                           {"60%音量", " 60% volume "},
                           {"30%音量", " 30% volume "},
                           {"使用旋钮音量", " use volume knob "}};

// An option list; its label is the dialog's Chinese text in every language. Lists show
// no help. Only the lone worker and alarm channel lists fall back to their first choice.
constexpr FieldDesc ListField(int control, Slot at, std::string_view label, std::span<const Tr> choices,
                              int fallback = -1) {
  // Only control, kind, slot, choices, fallback and label are set; every other FieldDesc member
  // keeps its default.
  return {.control = control, .kind = FieldKind::List, .at = at, .choices = choices, .fallback = fallback,
          .labelText = ZhOnly(label)};
}

// The four texts of a number edit: title and prompt become its help, while empty and range are the
// messages CommitEdit shows when a check fails.
struct EditTexts {
  Tr title, prompt, empty, range;
};
constexpr FieldDesc EditField(int control, Slot at, std::string_view label, int64_t min, int64_t max, int maxLength,
                              std::string_view focusDefault, EditTexts t, bool digitsOnly = true) {
  // min and max bound the value CommitEdit accepts. focusDefault becomes the field's defaultText,
  // and digitsOnly stays true unless a field passes false.
  return {.control = control, .kind = FieldKind::Number, .at = at, .help = {t.title, t.prompt}, .min = min,
          .max = max, .maxLength = maxLength, .digitsOnly = digitsOnly, .defaultText = focusDefault,
          .emptyMessage = t.empty, .rangeMessage = t.range, .labelText = ZhOnly(label)};
}

// The table's order is the grid's order. The constructor puts entry i at row i % 14 of column pair
// i / 14, so the 27 entries fill rows 0 to 13 of the first pair and rows 0 to 12 of the second.
// The status message, channel folder and channel lists get no fixed choices; FillChoices,
// LoadFromImage and OnListFocus fill them from the image.
constexpr FieldDesc kFields[] = {
    ListField(kLoneWorker, Bind("lone_worker", "lone_worker"), "单独工作", kDisabledEnabledLower, 0),
    ListField(kLonePermission, Bind("lone_worker", "lone_worker_permission"), "终端用户单独工作权限",
              kDisabledEnabledUpper),
    EditField(kLoneTime, Bind("lone_worker", "lone_work_time"), "单独工作时间(time)", 1, 240, 3, "1",
              {{"单独工作时间(time)", "Solo working time (time)"},
               {"请输入单独工作时间（注意只能输入数字，且值为1-240）",
                "Please enter the individual working time (note that only numbers can be entered, and the value "
                "should be from 1 to 240)."},
               {"单独工作时间不能为空", "The time for working alone cannot be empty"},
               {"单独工作时间最小值为1，最大值为240", "The minimum working time alone is 1 and the maximum is 240"}}),
    // Takes any character: a text without leading digits counts as 0 and is out of range.
    EditField(kLoneAlarmTime, Bind("lone_worker", "lone_work_alarm_time"), "单独工作报警时间(s)", 1, 240, 3, "1",
              {{"单独工作报警时间(s)", "Alarm time for individual operation (s)"},
               {"请输入单独工作报警时间（注意只能输入数字，且值为1-240）",
                "Please enter the alarm time for individual operation (note that only numbers can be entered, and "
                "the value should be from 1 to 240)."},
               {"单独工作报警时间不能为空", "The alarm time for working alone cannot be empty"},
               {"单独工作报警时间最小值为1，最大值为240",
                "The minimum alarm time for independent operation is 1 and the maximum is 240"}},
              false),
    ListField(kManDownPermission, Bind("lone_worker", "man_down_permission"), "终端用户倒放权限",
              kDisabledEnabledMixed),
    ListField(kManDown, Bind("lone_worker", "man_down"), "倒放", kDisabledEnabledMixed),
    EditField(kAngle, Bind("lone_worker", "man_down_angle"), "倒放角度(°)", 0, 90, 2, "0",
              {{"倒放角度(°)", "Upside down Angle (°)"},
               {"请输入倒放角度（注意只能输入数字，且值为0-90）",
                "Please enter the man-down angle (note that only numbers can be entered, and the value should be "
                "from 0 to 90)."},
               {"倒放角度不能为空", "The upside down Angle cannot be empty"},
               {"倒放角度最小值为0，最大值为90", "The minimum inverted Angle is 0 and the maximum is 90"}}),
    EditField(kManDownAlarmTime, Bind("lone_worker", "man_down_alarm_time"), "倒放报警时间(s)", 1, 240, 3, "1",
              {{"倒放报警时间(s)", "Reverse the alarm time (s)"},
               {"请输入倒放报警时间（注意只能输入数字，且值为1-240）",
                "Please enter the reverse alarm time (note that only numbers can be entered, and the value should "
                "be from 1 to 240)."},
               {"倒放报警时间不能为空", "The alarm time cannot be left empty when reversed"},
               {"倒放报警时间最小值为1，最大值为240",
                "The minimum value of the reverse alarm time is 1 and the maximum value is 240"}}),
    EditField(kManDownTime, Bind("lone_worker", "man_down_time"), "倒放时间(time)", 1, 240, 3, "1",
              {{"倒放时间(s)", "Man-down time (time)"},
               {"请输入倒放时间（注意只能输入数字，且值为1-240）",
                "Please enter the reverse time (note that only numbers can be entered, and the value should be from "
                "1 to 240)."},
               {"倒放时间不能为空", "Time cannot be left empty when reversed"},
               {"倒放时间最小值为1，最大值为240",
                "The minimum value of the inverted time is 1 and the maximum value is 240"}}),
    ListField(kAlarmType, Bind("lone_worker", "alarm_type"), "警报类型", kAlarmTypes),
    ListField(kRevocable, Bind("lone_worker", "emergency_revocable"), "紧急报警后是否可撤销", kRevocableChoices),
    ListField(kEmergencyType, Bind("lone_worker", "emergency_alarm_type"), "紧急报警类型", kEmergencyTypes),
    ListField(kNumberType, Bind("lone_worker", "emergency_number_type"), "紧急报警号码类型", kNumberTypes),
    ListField(kNumberSelection, Bind("lone_worker", "emergency_number_selection"), "紧急报警号码选择",
              kNumberSelections),
    EditField(kEmergencyNumber, Bind("lone_worker", "emergency_number"), "紧急报警号码", 0,
              msgs::lone::kEmergencyNumberMax, 10, "1",
              {{"紧急报警号码", "Emergency alarm number"},
               {"请输入紧急报警号码（注意只能输入数字，且值为0-1410065408）",
                "Please enter the emergency alarm number (Note that only numbers can be entered, and the value "
                "should be 0-1410065408)."},
               {"紧急报警号码不能为空", "The emergency alarm number cannot be empty"},
               {"紧急报警号码最小值为0，最大值为1410065408",
                "The minimum value of the emergency alarm number is 0 and the maximum value is 1410065408"}}),
    ListField(kStatusMessage, Bind("lone_worker", "emergency_status_message"), "紧急报警状态消息", {}),
    EditField(kAutoCount, Bind("lone_worker", "auto_emergency_alarm_count"), "自动紧急报警次数(1-50)", 1, 50, 2, "1",
              {{"自动紧急报警次数", "The number of automatic emergency alarms"},
               {"请输入自动紧急报警次数（注意只能输入数字，且值为1-50）",
                "Please enter the number of automatic emergency alarms (note that only numbers can be entered, and "
                "the value should be from 1 to 50)."},
               {"自动紧急报警次数不能为空", "The number of automatic emergency alarms cannot be empty"},
               {"自动紧急报警次数最小值为1，最大值为50",
                "The minimum number of automatic emergency alarms is 1 and the maximum is 50"}}),
    EditField(kManualCount, Bind("lone_worker", "manual_emergency_alarm_count"), "手动紧急报警次数(1-50)", 1, 50, 2,
              "1",
              {{"手动紧急报警次数", "Number of manual emergency alarms"},
               {"请输入手动紧急报警次数（注意只能输入数字，且值为1-50）",
                "Please enter the number of manual emergency alarms (note that only numbers can be entered, and the "
                "value should be from 1 to 50)."},
               {"手动紧急报警次数不能为空", "The number of manual emergency alarms cannot be empty"},
               {"手动紧急报警次数最小值为1，最大值为50",
                "The minimum number of manual emergency alarms is 1 and the maximum is 50"}}),
    ListField(kMessagePrompt, Bind("lone_worker", "emergency_message_prompt"), "紧急报警消息提示(接收方)", kPrompts),
    ListField(kCallPrompt, Bind("lone_worker", "emergency_call_prompt"), "紧急报警呼叫提示(接收方)", kPrompts),
    ListField(kReply, Bind("lone_worker", "emergency_alarm_reply"), "回复紧急报警(接收方)", kDisabledEnabledMixed),
    ListField(kAlarmChannel, Bind("lone_worker", "alarm_channel"), "报警信道", kAlarmChannels, 0),
    ListField(kChannelFolder, Bind("lone_worker", "channel_folder"), "信道文件夹", {}),
    ListField(kChannel, Bind("lone_worker", "channel"), "信道", {}),
    EditField(kHotMicTime, Bind("lone_worker", "hot_mic_time"), "热麦时间(s)", 10, 120, 3, "10",
              {{"热麦时间", "Hot wheat time"},
               {"请输入热麦时间（注意只能输入数字，且值为10-120）",
                "Please enter the heating time of the wheat (note that only numbers can be entered, and the value "
                "should be between 10 and 120)"},
               {"热麦时间不能为空", "The time for heating wheat should not be wasted"},
               {"热麦时间最小值为10，最大值为120", "The minimum heating time for the wheat is 10 and the maximum is 120"}}),
    EditField(kAlarmInterval, Bind("lone_worker", "emergency_alarm_interval"), "紧急报警时间间隔(s)", 1, 100, 3, "1",
              {{"紧急报警时间间隔", "Emergency alarm time interval"},
               {"请输入紧急报警时间间隔（注意只能输入数字，且值为1-100）",
                "Please enter the time interval of the emergency alarm (note that only numbers can be entered, and "
                "the value should be from 1 to 100)."},
               {"紧急报警时间间隔不能为空", "The time interval for emergency alarms cannot be empty"},
               {"紧急报警时间间隔最小值为1，最大值为100",
                "The minimum time interval for emergency alarms is 1 and the maximum is 100"}}),
    ListField(kAlarmVolume, Bind("lone_worker", "emergency_alarm_volume"), "紧急报警音量", kVolumes),
};
static_assert(FieldsFit(kFields));

// Turns the UTF-8 strings returned by msgs and zones into QString text.
QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CDlgScreen02::CDlgScreen02(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen02, parent) {
  // The table is handed to the base before any control is made from it.
  SetFields(kFields);
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const FieldDesc& f : kFields) {
    // Example: entry 15, the status message list, lands in row 1, with its label in column 2 and
    // its list in column 3.
    grid->addWidget(MakeLabel(f, this), row % 14, (row / 14) * 2);
    grid->addWidget(MakeControl(f, this), row % 14, (row / 14) * 2 + 1);
    ++row;
  }
  // Row 14 and column 4 lie past the used cells; stretching them keeps the controls packed at the
  // top left.
  grid->setRowStretch(14, 1);
  grid->setColumnStretch(4, 1);
  InitPage();
}

void CDlgScreen02::FillChoices(const FieldDesc& f, QComboBox* box) {
  switch (f.control) {
    case kStatusMessage:
      // Status message items come from the image, and zone items come from FillZones. The channel
      // list stays empty here because its items depend on a zone, which LoadFromImage and
      // OnListFocus supply.
      for (const std::string& s : msgs::StatusMessageChoices(Image())) box->addItem(FromUtf8(s));
      return;
    case kChannelFolder:
      FillZones(box);
      return;
    case kChannel:
      return;  // filled for the zone the folder list shows
    default:
      CPage::FillChoices(f, box);
  }
}

void CDlgScreen02::FillZones(QComboBox* box) const {
  // One item per zone, in zone order, so an item's index is the zone number that FillZoneChannels
  // expects.
  const uint32_t n = zones::CountZones(Image());
  for (uint32_t z = 0; z < n; ++z) box->addItem(FromUtf8(zones::ZoneName(Image(), int(z))));
}

void CDlgScreen02::FillZoneChannels(QComboBox* box, int zone) const {
  // A zone of -1, as when the folder list has no current item, leaves the channel list empty.
  if (zone < 0) return;
  for (const std::string& s : msgs::ZoneChannelNames(Image(), uint32_t(zone))) box->addItem(FromUtf8(s));
}

void CDlgScreen02::EnableChannelLists(bool on) {
  List(kChannelFolder)->setEnabled(on);
  List(kChannel)->setEnabled(on);
}

void CDlgScreen02::InitPage() {
  ApplyTexts();
  RefillLists();
  // The channel lists start disabled. LoadFromImage then enables them if the loaded alarm channel
  // choice is the second one.
  EnableChannelLists(false);
  LoadFromImage();
}

void CDlgScreen02::LoadFromImage() {
  // Bytes of the region are normalised first, so every value shown below is the normalised one.
  msgs::NormaliseLoneWorker(Image());
  // The lists made from the image follow it: status messages, zones, and the channels
  // of the zone the image names.
  QComboBox* status = List(kStatusMessage);
  // Each list is cleared before refilling, so items from a previous image do not stay in front of
  // the new ones.
  status->clear();
  FillChoices(*Field(kStatusMessage), status);
  QComboBox* folder = List(kChannelFolder);
  folder->clear();
  FillZones(folder);
  QComboBox* channel = List(kChannel);
  channel->clear();
  // IndexFromImage reads the folder choice stored in the image, so the channel list already holds
  // that zone's channels when CPage::LoadFromImage runs.
  const int zone = IndexFromImage(*Field(kChannelFolder));
  FillZoneChannels(channel, zone);
  CPage::LoadFromImage();
  // Only the second alarm channel choice, index 1, enables the two channel lists.
  EnableChannelLists(List(kAlarmChannel)->currentIndex() == 1);
}

bool CDlgScreen02::CommitEdit(const FieldDesc& f, const QString& text) {
  // List fields go to the base. Number fields are checked by msgs::CheckLoneNumber against the
  // field's min and max, and the parsed value is written only when the check passes.
  if (f.kind != FieldKind::Number) return CPage::CommitEdit(f, text);
  uint32_t v = 0;
  const msgs::LoneCheck check = msgs::CheckLoneNumber(text.toStdString(), uint32_t(f.min), uint32_t(f.max), &v);
  if (check != msgs::LoneCheck::Ok) {
    // An empty text gets the empty message and any other failed check gets the range message, each
    // in the language chosen by rule B. Returning false reports that nothing was written.
    Message(check == msgs::LoneCheck::Empty ? f.emptyMessage.B() : f.rangeMessage.B());
    return false;
  }
  WriteValue(f, v);
  return true;
}

void CDlgScreen02::AfterListSelect(const FieldDesc& f, int index) {
  // Changing the alarm channel clears the folder and channel selections. The lists are enabled for
  // any choice but the first, which, since kAlarmChannels has two choices, matches LoadFromImage's
  // test for index 1.
  if (f.control != kAlarmChannel) return;
  List(kChannelFolder)->setCurrentIndex(-1);
  List(kChannel)->setCurrentIndex(-1);
  EnableChannelLists(index != 0);
}

// Opening a list does nothing here; the image-driven lists are refreshed on focus instead.
void CDlgScreen02::OnListDropDown(const FieldDesc& f, QComboBox* box) { (void)f, (void)box; }

void CDlgScreen02::OnListFocus(const FieldDesc& f, QComboBox* box) {
  if (f.control != kChannelFolder && f.control != kChannel) return;
  // Zones and their channels may have changed on other pages since the last fill.
  const int kept = box->currentIndex();
  box->clear();
  // The channel list is filled for the zone the folder list shows at this moment, not for the one
  // stored in the image.
  if (f.control == kChannelFolder) FillZones(box);
  else FillZoneChannels(box, List(kChannelFolder)->currentIndex());
  // The old index is kept only if the refilled list still has that many items; otherwise no choice
  // is shown. For example, a kept index of 5 over 3 zones becomes -1.
  box->setCurrentIndex(kept < box->count() ? kept : -1);
}

}  // namespace relvan
