/*
 * CRegion shows an alias edit above a MemberPicker built from kSpec, and keeps the shown zone as a
 * record index (zone_) plus the name it opened (name_). PrepareShow and LoadFromImage find that
 * zone again and call ShowZone or ShowNoZone, which fill the picker's two lists from the image and
 * switch the controls on or off. Each picker move calls WriteZone, which stores the member codes
 * back into the zone record only while that record still carries name_. The alias is committed
 * when the edit loses focus: eventFilter calls CommitAlias, which checks the alias, stores it and
 * renames the tree entry.
 */
#include "pages/zone_channel_page.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "pages/member_picker.h"
#include "pages/zone_members.h"

namespace relvan {

namespace {

namespace msg {
constexpr Tr kAliasLabel{"区域别名", "Area Alias"};
// Opening a zone.
constexpr Tr kNoName{"信道名不能为空", "The name of the channel cannot be empty"};
// The alias edit: Chinese for "0" only.
constexpr Tr kAliasEmpty{"区域别名不能为空", "The alias of Area  cannot be empty", {}, LangRule::C};
constexpr Tr kAliasSame{"区域别名不能与其他区域别名一样",
                        "The alias of Area cannot be the same as the aliases of other areas", {}, LangRule::C};
constexpr Tr kLimit{"最大增加通道数量为%1个", "The maximum number of additional channels is %1."};
constexpr Tr kKeepOne{"至少需要保存一个信道数据", "At least one channel data needs to be saved."};
}  // namespace msg

// The available list shows type and name; the member list puts a serial number before them.
constexpr ListColumn kAvailableColumns[] = {{{"类型", "Type"}, 100, 100}, {{"信道名称", "Channel Name"}, 130, 130}};
constexpr ListColumn kMemberColumns[] = {
    {{"序号", "Serial Number"}, 70, 120}, {{"类型", "Type"}, 90, 90}, {{"信道名称", "Channel Name"}, 130, 130}};

// The picker's limit on added members is zones::kZoneMemberLimit, tested row by row
// (PickerLimit::EachRow); kLimit and kKeepOne are handed to the picker as its messages.
PickerSpec EditorSpec() {
  return PickerSpec{.availableList = 1051, .memberList = 1255, .availableLabel = 1410, .memberLabel = 1411,
                    .add = 1269, .addAll = 1270, .remove = 1271, .removeAll = 1272, .up = 1280, .down = 1281,
                    .availableTitle = {"可用信道", "Available Channels"}, .memberTitle = {"已添加信道", "Added Channels"},
                    .addText = {"增加 》", "Add 》"}, .addAllText = {"全部增加 》", "Add All 》"}, .removeText = {"《 移除", "《 Remove"}, .removeAllText = {"《 全部移除", "《 Remove All"},
                    .upText = {"向上移动", "Move Up"}, .downText = {"向下移动", "Move Down"},
                    .availableColumns = kAvailableColumns, .memberColumns = kMemberColumns,
                    .limit = int(zones::kZoneMemberLimit), .limitTest = PickerLimit::EachRow,
                    .limitMessage = msg::kLimit, .keepOneMessage = msg::kKeepOne};
}
// Built once; ShowZone and ShowNoZone read kSpec.up and kSpec.down to reach those two buttons.
const PickerSpec kSpec = EditorSpec();

}  // namespace

CRegion::CRegion(PageHost* host, QWidget* parent) : CPage(host, PageId::Region, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(this);
  Register(kAliasLabel, label);
  SetControlText(kAliasLabel, msg::kAliasLabel);
  alias_ = new QLineEdit(this);
  Register(kAlias, alias_);
  alias_->setMaxLength(zones::kNameChars);
  // Focus entering and leaving the alias goes through eventFilter, which sets remembered_ and
  // calls CommitAlias.
  alias_->installEventFilter(this);
  top->addWidget(label);
  top->addWidget(alias_);
  top->addStretch(1);
  outer->addLayout(top);
  picker_ = new MemberPicker(kSpec, this);
  outer->addWidget(picker_, 1);
  // Each move in the picker stores the zone's members at once, so the members have no separate
  // commit step.
  connect(picker_, &MemberPicker::moved, this, &CRegion::WriteZone);
  // Runs last because InitPage reaches picker_ and alias_, which must exist by then.
  InitPage();
}

void CRegion::InitPage() {
  ApplyTexts();
  picker_->ApplyTexts();
  LoadFromImage();
}

// A zone is shown again only if zone_ is still in range and its record still holds name_. Example:
// after zone 2 is deleted, record 2 holds the old zone 3's name, which differs from name_, so
// ShowNoZone clears the page.
void CRegion::LoadFromImage() {
  const TreeList& list = App().zones;
  if (zone_ >= 0 && zone_ < list.size() && QString::fromStdString(zones::ZoneName(Image(), zone_)) == name_)
    ShowZone(zone_);
  else
    ShowNoZone();
}

void CRegion::PrepareShow(const ShowRequest& request) {
  // An alias typed but not yet stored (Ctrl+S while typing) is stored first.
  if (alias_->hasFocus()) CommitAlias();
  // With no item, the label is the name shown before, so the same zone is found again by name.
  QString label = name_;
  if (request.item) {
    const int i = App().zones.indexOf(request.item);
    // An item known to App().zones gives that list's name; any other item gives its own
    // first-column text.
    label = i >= 0 ? App().zones.name(i) : request.item->text(0);
  }
  OpenZoneByName(label);
}

// Records are searched in order and the first match wins, so with duplicate names the lower index
// opens. A record with an empty name stops the search with a message, and the page ends empty.
void CRegion::OpenZoneByName(const QString& label) {
  const int n = App().zones.size();
  for (int i = 0; i < n; ++i) {
    const QString name = QString::fromStdString(zones::ZoneName(Image(), i));
    if (name.isEmpty()) {
      Message(msg::kNoName.Q());
      break;
    }
    if (name == label) {
      name_ = name;
      ShowZone(i);
      return;
    }
  }
  ShowNoZone();
}

void CRegion::ShowZone(int z) {
  // name_ is not set here: OpenZoneByName sets it, and LoadFromImage only calls this when name_
  // already matches.
  zone_ = z;
  SetZoneNameText(alias_, name_);
  alias_->setEnabled(true);
  const zones::MemberTarget target = zones::MemberTarget::Zone(z);
  const std::vector<zones::Member> members = zones::ReadMembers(Image(), target);
  const zones::ChannelBounds bounds = ListBounds(target);
  // The available list is derived from the image, the current members and the bounds from
  // ListBounds.
  const std::vector<zones::Member> available = zones::AvailableChannels(Image(), members, bounds);
  picker_->SetRows(PickerRows(Image(), available, bounds), PickerRows(Image(), members, bounds));
  // The add buttons are off when nothing is available; the remove buttons stay on even when there
  // are no members.
  picker_->EnableMoveIn(!available.empty());
  picker_->EnableMoveOut(true);
  for (int id : {kSpec.up, kSpec.down}) picker_->Button(id)->setEnabled(true);
}

void CRegion::ShowNoZone() {
  // name_ is cleared, so a later PrepareShow without an item searches for an empty label and shows
  // nothing.
  zone_ = -1;
  name_.clear();
  SetZoneNameText(alias_, {});
  alias_->setEnabled(false);
  picker_->SetRows({}, {});
  picker_->EnableMoveIn(false);
  picker_->EnableMoveOut(false);
  for (int id : {kSpec.up, kSpec.down}) picker_->Button(id)->setEnabled(false);
}

void CRegion::WriteZone() {
  // Only the zone this editor opened: still present, still of that name.
  if (zone_ < 0 || zone_ >= App().zones.size()) return;
  if (QString::fromStdString(zones::ZoneName(Image(), zone_)) != name_) return;
  // Picker rows carry member codes, so the members are rebuilt from the codes in row order, not
  // from the shown names.
  zones::WriteMembers(Image(), zones::MemberTarget::Zone(zone_), MembersOfCodes(picker_->MemberCodes()));
}

void CRegion::CommitAlias() {
  if (zone_ < 0 || zone_ >= App().zones.size()) return;
  // Whitespace is trimmed before FitName; if the result is empty, the alias held at focus-in is
  // restored.
  const std::string fitted = zones::FitName(alias_->text().trimmed().toStdString());
  const QString name = QString::fromStdString(fitted);
  if (name.isEmpty()) {
    Message(msg::kAliasEmpty.Q());
    alias_->setText(remembered_);
    return;
  }
  // Only a changed alias is checked against the other zones; on a duplicate, the alias from
  // focus-in is restored.
  if (name != remembered_ &&
      zones::CheckName(Image(), uint32_t(App().zones.size()), uint32_t(zone_), fitted) == zones::NameCheck::Duplicate) {
    alias_->setText(remembered_);
    Message(msg::kAliasSame.Q());
    return;
  }
  // The fitted text is shown, so the edit holds exactly what will be stored.
  alias_->setText(name);
  remembered_ = name;
  // Nothing is written or renamed when the record already holds this name.
  if (name == QString::fromStdString(zones::ZoneName(Image(), zone_))) return;
  zones::SetZoneName(Image(), zone_, fitted);
  // name_ follows the rename; otherwise LoadFromImage and WriteZone would no longer recognise the
  // zone.
  name_ = name;
  if (host()) {
    host()->RenameTreeEntry(Branch::Zone, App().zones.item(zone_), name);
    host()->RepaintTree();
  }
}

bool CRegion::eventFilter(QObject* watched, QEvent* e) {
  if (watched == alias_) {
    // Focus lost to a popup does not commit; the event is never consumed, so the edit still gets
    // it.
    if (e->type() == QEvent::FocusIn) remembered_ = alias_->text().trimmed();
    else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      CommitAlias();
    return false;
  }
  return CPage::eventFilter(watched, e);
}

}  // namespace relvan
