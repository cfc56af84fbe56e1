#include "pages/scan_list_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/scan_lists.h"
#include "model/zones.h"
#include "pages/channel_picker.h"
#include "pages/layout_binding.h"
#include "pages/list_columns.h"
#include "pages/page_scroll.h"

namespace relvan {

using namespace screen09;

namespace {

namespace msg {
constexpr Tr kOrder{"请按顺序配置扫描信道！", "Please configure the scanning channels in order !"};
constexpr Tr kScanList{"扫描列表", "Scan List"};
constexpr Tr kConfigure{"配置扫描信道", "Set Scan Channel"};
constexpr Tr kAnalog{"模拟", "analog"};
constexpr Tr kDigital{"数字", "digital"};
constexpr Tr kUnknown{"未知", "unknown"};
}  // namespace msg

constexpr Tr kModes[] = {{"当前信道", "Current Channel"}, {"最后活动信道", "Last Active Channel"},
                         {"指定信道", "Specified Channel"}};
constexpr Tr kTalkback[] = {{"禁止", "Disabled"}, {"使能", "Enabled"}};
constexpr Tr kTypes[] = {{"模拟信道", "Analog Channel"}, {"数字信道", "Digital Channel"}};

constexpr ListColumn kMemberColumns[] = {
    {{"序号", "Serial Number"}, 70, 100},
    {{"信道类型", "Channel Type"}, 80, 100},
    {{"信道名称", "Channel Name"}, 120, 140},
};

// The field set of scan list 1; the other boxes take their numbers from kBoxes.
constexpr BoxIds kFirst = kBoxes[0];
constexpr FieldDesc kBox[] = {
    {.control = kFirst.dwell, .kind = FieldKind::Custom, .at = Bind("scan_lists", "dwell_time"),
     .labelText = {"停留时间", "Stay Time"}},
    {.control = kFirst.mode, .kind = FieldKind::List, .at = Bind("scan_lists", "transmit_mode"), .choices = kModes,
     .labelText = {"扫描发射模式", "Scanning Transmission Mode"}},
    {.control = kFirst.talkback, .kind = FieldKind::List, .at = Bind("scan_lists", "talkback"),
     .choices = kTalkback, .labelText = {"回讲", "Back Talk"}},
    // Hidden; a byte that names no choice shows none and is kept as it is.
    HiddenField({.control = kFirst.specifiedType, .kind = FieldKind::List,
                 .at = Bind("scan_lists", "specified_channel_type"), .choices = kTypes, .fallback = -1,
                 .labelText = {"指定信道", "Specified Channel"}}),
    HiddenField({.control = kFirst.specifiedChannel, .kind = FieldKind::List,
                 .at = Bind("scan_lists", "specified_channel"), .fallback = -1,
                 .labelText = {"指定信道名", "Specified Channel Name"}}),
    HiddenField({.control = kFirst.priority1, .kind = FieldKind::List, .at = Bind("scan_lists", "priority_channel_1"),
                 .fallback = -1, .labelText = {"优先信道1", "Priority Channel 1"}}),
    HiddenField({.control = kFirst.priority2, .kind = FieldKind::List, .at = Bind("scan_lists", "priority_channel_2"),
                 .fallback = -1, .labelText = {"优先信道2", "Priority Channel 2"}}),
};
static_assert(FieldsFit(kBox));

constexpr int kIdsPerBox = int(sizeof(BoxIds) / sizeof(int));
int IdAt(const BoxIds& b, int n) { return (&b.group)[n]; }

int BoxNumber(int box, int number) {
  for (int n = 0; n < kIdsPerBox; ++n)
    if (IdAt(kFirst, n) == number) return IdAt(kBoxes[size_t(box)], n);
  return number;  // an unnumbered label stays unnumbered
}

// The type and name a member row and the priority lists show. A member whose channel
// has no name shows its channel number, so it stays visible and keeps its place.
struct MemberText {
  QString type;
  QString name;
};
MemberText Describe(const SettingsImage& image, scan::Member m) {
  MemberText t;
  std::string name;
  if (m.kind == scan::kKindAnalog && m.index < img::kChannelCapacity) {
    t.type = msg::kAnalog.Q();
    name = image.text(SettingsImage::AnalogOffset(m.index), ach::kNameWidth);
  } else if (m.kind == scan::kKindDigital && m.index < img::kChannelCapacity) {
    t.type = msg::kDigital.Q();
    name = image.text(SettingsImage::DigitalOffset(m.index), dch::kNameWidth);
  } else {
    t.type = msg::kUnknown.Q();
  }
  t.name = name.empty() ? QStringLiteral("#%1").arg(int(m.index) + 1) : QString::fromStdString(name);
  return t;
}

CDlgScreen09::Picker& PickerSlot() {
  static CDlgScreen09::Picker picker;
  return picker;
}

}  // namespace

void CDlgScreen09::SetPicker(Picker picker) { PickerSlot() = std::move(picker); }

int CDlgScreen09::BoxOf(int control) {
  for (int b = 0; b < 6; ++b)
    for (int n = 0; n < kIdsPerBox; ++n)
      if (IdAt(kBoxes[size_t(b)], n) == control) return b;
  return -1;
}

CDlgScreen09::CDlgScreen09(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen09, parent) {
  Build();
  InitPage();
}

void CDlgScreen09::Build() {
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  const auto boxes = AddBoxes({.fields = kBox, .count = 6, .firstBase = scan::ListBase(0),
                               .stride = img::kScanListStride, .number = &BoxNumber});
  for (int b = 0; b < 6; ++b) {
    const BoxIds& ids = kBoxes[size_t(b)];
    QGroupBox* group = MakeGroupBox(ids.group, msg::kScanList, content_);
    auto* grid = new QGridLayout(group);
    int col = 0;
    for (const FieldDesc* f : boxes[size_t(b)]) {
      QLabel* label = MakeLabel(*f, group);
      QWidget* control = MakeControl(*f, group);
      if (f->hidden) {
        if (label) label->hide();
        continue;
      }
      grid->addWidget(label, 0, col++);
      grid->addWidget(control, 0, col++);
    }
    configure_[size_t(b)] = new QPushButton(group);
    configure_[size_t(b)]->setAutoDefault(false);
    Register(ids.configure, configure_[size_t(b)]);
    SetControlText(ids.configure, msg::kConfigure);
    connect(configure_[size_t(b)], &QPushButton::clicked, this, [this, b] { OnConfigure(b + 1); });
    grid->addWidget(configure_[size_t(b)], 0, col++);
    // The member list (row 1, across the row above) comes when the list first has
    // members or the page is first shown.
    memberColumns_ = col;
    RegisterLater(ids.members, [this, b] { BuildMemberList(b); });
    column->addWidget(group);
  }
  // The content takes its size at the end of every load and when the page shows.
  bar_ = new QScrollBar(Qt::Vertical, this);
  scroller_ = new PageScroller(this, content_, bar_, ScanListScroll());
}

void CDlgScreen09::InitPage() {
  ApplyTexts();
  // "扫描列表" followed directly by the number.
  for (int b = 0; b < 6; ++b)
    if (auto* group = qobject_cast<QGroupBox*>(Control(kBoxes[size_t(b)].group)))
      group->setTitle(QStringLiteral("%1%2").arg(msg::kScanList.Q()).arg(b + 1));
  for (QTableWidget* list : members_)
    if (list) SetListColumns(list, kMemberColumns);
  configured_.fill(false);
  RefillLists();
  LoadFromImage();
}

void CDlgScreen09::LoadFromImage() {
  // The member-dependent lists are filled from the image being loaded.
  for (int b = 0; b < 6; ++b) {
    const BoxIds& ids = kBoxes[size_t(b)];
    for (int id : {ids.specifiedChannel, ids.priority1, ids.priority2}) {
      QComboBox* box = List(id);
      const QSignalBlocker block(box);
      box->clear();
      FillChoices(*Field(id), box);
    }
    ShowMembers(b);
  }
  CPage::LoadFromImage();
  for (int b = 0; b < 6; ++b) ApplyEnables(b);
  FitContent();
}

QTableWidget* CDlgScreen09::MemberList(int b) const {
  const int id = kBoxes[size_t(b)].members;
  const bool fresh = !Built(id);
  auto* list = qobject_cast<QTableWidget*>(Control(id));
  if (fresh) FitContent();
  return list;
}

void CDlgScreen09::BuildMemberList(int b) {
  const BoxIds& ids = kBoxes[size_t(b)];
  auto* group = qobject_cast<QGroupBox*>(Control(ids.group));
  auto* list = new QTableWidget(group);
  members_[size_t(b)] = list;
  SetReportStyle(list, QAbstractItemView::SingleSelection);
  Register(ids.members, list);
  SetListColumns(list, kMemberColumns);
  list->show();  // with its box, as if built with it
  static_cast<QGridLayout*>(group->layout())->addWidget(list, 1, 0, 1, memberColumns_);
}

void CDlgScreen09::FitContent() const {
  // A hidden page is fitted when it shows: sizing every box is costly.
  if (isVisible()) content_->adjustSize();
}

void CDlgScreen09::showEvent(QShowEvent* e) {
  BuildPending();
  content_->adjustSize();
  CPage::showEvent(e);
}

void CDlgScreen09::ShowMembers(int b) {
  const std::vector<scan::Member> members = scan::Members(Image(), uint32_t(b));
  if (members.empty() && !members_[size_t(b)]) return;  // an unbuilt list is an empty one
  auto* list = qobject_cast<QTableWidget*>(Control(kBoxes[size_t(b)].members));  // the load fits the content
  list->setRowCount(int(members.size()));
  for (int k = 0; k < int(members.size()); ++k) {
    const MemberText t = Describe(Image(), members[size_t(k)]);
    SetCellText(list, k, 0, QString::number(k + 1));
    SetCellText(list, k, 1, t.type);
    SetCellText(list, k, 2, t.name);
  }
}

void CDlgScreen09::FillChoices(const FieldDesc& f, QComboBox* box) {
  if (!f.choices.empty()) {
    CPage::FillChoices(f, box);
    return;
  }
  const int b = BoxOf(f.control);
  if (b < 0) return;
  const BoxIds& ids = kBoxes[size_t(b)];
  const uint8_t type = Image().u8(Abs(*Field(ids.specifiedType)));
  for (const scan::Member& m : scan::Members(Image(), uint32_t(b))) {
    // The specified channel is a position among the members of the specified type.
    if (f.control == ids.specifiedChannel && m.kind != type) continue;
    box->addItem(Describe(Image(), m).name);
  }
}

void CDlgScreen09::LoadField(const FieldDesc& f) {
  if (f.kind != FieldKind::Custom) {
    CPage::LoadField(f);
    return;
  }
  if (QLineEdit* e = Edit(f.control)) e->setText(QString::number(Image().u8(Abs(f))));
}

void CDlgScreen09::OnFieldCommit(const FieldDesc& f, QLineEdit* edit) {
  // The dwell boxes are stored by the page's commit (before a save, a write or the
  // picker), where an empty box stands for 2 seconds.
  if (f.kind == FieldKind::Custom) return;
  CPage::OnFieldCommit(f, edit);
}

void CDlgScreen09::CommitPending() {
  for (int b = 0; b < 6; ++b) {
    const FieldDesc* f = Field(kBoxes[size_t(b)].dwell);
    Image().setU8(Abs(*f), scan::DwellFromText(Edit(f->control)->text().toStdString()));
  }
  scan::RecountListsWithMembers(Image());
}

void CDlgScreen09::ApplyEnables(int b) {
  const BoxIds& ids = kBoxes[size_t(b)];
  const bool specified = List(ids.mode)->currentIndex() == kSpecifiedMode;
  List(ids.mode)->setEnabled(configured_[size_t(b)]);
  List(ids.specifiedType)->setEnabled(specified);
  List(ids.specifiedChannel)->setEnabled(specified);
  List(ids.priority1)->setEnabled(specified || configured_[size_t(b)]);
  List(ids.priority2)->setEnabled(specified || configured_[size_t(b)]);
}

void CDlgScreen09::AfterListSelect(const FieldDesc& f, int index) {
  const int b = BoxOf(f.control);
  if (b < 0) return;
  const BoxIds& ids = kBoxes[size_t(b)];
  if (f.control == ids.mode) {
    // The lists that depend on the mode lose their selection; their bytes stay.
    const bool specified = index == kSpecifiedMode;
    for (int id : {ids.specifiedType, ids.specifiedChannel}) {
      List(id)->setCurrentIndex(-1);
      List(id)->setEnabled(specified);
    }
    if (specified) {
      List(ids.priority1)->setEnabled(true);
      List(ids.priority2)->setEnabled(true);
    }
  } else if (f.control == ids.specifiedType) {
    QComboBox* channel = List(ids.specifiedChannel);
    const QSignalBlocker block(channel);
    channel->clear();
    FillChoices(*Field(ids.specifiedChannel), channel);
    LoadField(*Field(ids.specifiedChannel));
  }
}

void CDlgScreen09::OnConfigure(int k) {
  if (k < 1 || k > 6) return;
  if (k >= 2 && scan::StoredMemberCount(Image(), uint32_t(k - 2)) == 0) {
    Message(msg::kOrder.Q());
    configure_[size_t(k - 2)]->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The channel picker in scan list mode, unless a test put its own in.
  const Picker& picker = PickerSlot();
  const bool ok = picker ? picker(k - 1, this)
                         : CDlgSetZoneCh::Run(zones::MemberTarget::ScanList(k - 1), this) == QDialog::Accepted;
  if (!ok) return;
  CommitPending();
  for (int b = 0; b < k; ++b) configured_[size_t(b)] = true;
  LoadFromImage();
  App().lastScanListNumber = k;
  if (App().validScanListCount < k) App().validScanListCount = k;
}

}  // namespace relvan
