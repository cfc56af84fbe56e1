/*
 * Builds the modal channel picker for one zone or one scan list. The constructor reads the
 * target's members from the image and fills a MemberPicker with two row sets: the available
 * channels within the target's bounds, and the current members. Commit writes the picker's member
 * codes back into the image. Run creates the dialog and either hands it to the driver set by
 * SetDriver or runs exec, so tests can replace the modal loop.
 */
#include "pages/channel_picker.h"

#include <QVBoxLayout>

#include "app/app_state.h"
#include "pages/member_picker.h"
#include "pages/zone_members.h"

namespace relvan {

namespace {

namespace msg {
constexpr Tr kZoneTitle{"配置区域信道_", "Setup zone channel_"};
constexpr Tr kScanTitle{"配置扫描信道_", "Setup scan channel_"};
constexpr Tr kScanListNumber{"扫描列表 %1", "scan list %1"};
constexpr Tr kLimit{"最大增加通道数量为%1个", "The maximum number of additional channels is %1."};
constexpr Tr kKeepOne{"至少需要保存一个信道数据", "At least one channel data needs to be saved."};
}  // namespace msg

// Column titles: Chinese for "0", English otherwise.
constexpr ListColumn kAvailableColumns[] = {{{"类型", "Type", {}, LangRule::C}, 80, 80},
                                            {{"信道名称", "Channel name", {}, LangRule::C}, 160, 160}};
constexpr ListColumn kMemberColumns[] = {{{"序号", "No.", {}, LangRule::C}, 60, 60},
                                         {{"类型", "Type", {}, LangRule::C}, 80, 80},
                                         {{"信道名称", "Channel name", {}, LangRule::C}, 120, 120}};

// Both pickers share controls, texts and columns; only the member limit differs, and it is tested
// per row (PickerLimit::EachRow).
PickerSpec Spec(int limit) {
  return PickerSpec{.availableList = 1051, .memberList = 1255, .availableLabel = 1267, .memberLabel = 1268,
                    .add = 1269, .addAll = 1270, .remove = 1271, .removeAll = 1272, .up = 1280, .down = 1281,
                    .availableTitle = {"可用信道", "Available channel"}, .memberTitle = {"已添加信道", "Channel member"},
                    .addText = {"增加", "Add"}, .addAllText = {"全部增加", "Add all"}, .removeText = {"移除", "Remove"}, .removeAllText = {"全部移除", "All remove"},
                    .upText = {"向上移动", "Up"}, .downText = {"向下移动", "Down"},
                    .availableColumns = kAvailableColumns, .memberColumns = kMemberColumns,
                    .limit = limit, .limitTest = PickerLimit::EachRow,
                    .limitMessage = msg::kLimit, .keepOneMessage = msg::kKeepOne};
}
// Both specs are built once, from the zone and scan member limits.
const PickerSpec kZoneSpec = Spec(int(zones::kZoneMemberLimit));
const PickerSpec kScanSpec = Spec(int(zones::kScanMemberLimit));

// A function-local static, so the driver exists on first use; it stays empty until SetDriver fills
// it.
CDlgSetZoneCh::Driver& DriverSlot() {
  static CDlgSetZoneCh::Driver driver;
  return driver;
}

}  // namespace

CDlgSetZoneCh::CDlgSetZoneCh(zones::MemberTarget target, QWidget* parent)
    : PickerDialog({kOk, kCancel}, parent), target_(target) {
  setObjectName(QStringLiteral("335"));
  const bool zone = target.kind == zones::MemberTarget::Kind::Zone;
  // A zone gets the plain title; a scan list's title adds its number counted from 1, so index 0
  // shows list 1.
  setWindowTitle(zone ? msg::kZoneTitle.Q() : msg::kScanTitle.Q() + msg::kScanListNumber.Arg(target.index + 1));
  picker_ = new MemberPicker(zone ? kZoneSpec : kScanSpec, this);
  Body()->addWidget(picker_);
  resize(760, 460);
  // A missing target gets two empty lists and returns before the image is read.
  if (!target.exists()) {
    picker_->SetRows({}, {});
    return;
  }
  const std::vector<zones::Member> members = zones::ReadMembers(App().image, target);
  // The same bounds filter both the available channels and the member rows.
  const zones::ChannelBounds bounds = ListBounds(target);
  picker_->SetRows(PickerRows(App().image, zones::AvailableChannels(App().image, members, bounds), bounds),
                   PickerRows(App().image, members, bounds));
  // A zone with 100 members, or a scan list with 100, takes no more.
  const uint32_t n = zones::StoredCount(App().image, target);
  if (zone ? n > 99 : n >= 100) picker_->EnableMoveIn(false);
}

bool CDlgSetZoneCh::Commit() {
  // Returning true lets the dialog accept. When WriteMembers has nothing to write into, reject
  // ends the dialog as cancelled, so an opener that checks for Accepted does not redisplay.
  if (zones::WriteMembers(App().image, target_, MembersOfCodes(picker_->MemberCodes()))) return true;
  reject();  // nothing to write into
  return false;
}

int CDlgSetZoneCh::Run(zones::MemberTarget target, QWidget* parent) {
  CDlgSetZoneCh dlg(target, parent);
  // A non-empty driver returns its own result, and exec never runs.
  if (DriverSlot()) return DriverSlot()(dlg);
  return dlg.exec();
}

void CDlgSetZoneCh::SetDriver(Driver driver) { DriverSlot() = std::move(driver); }

}  // namespace relvan
