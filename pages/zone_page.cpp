/*
 * CDlgScreen12 shows one box per zone in a scrolled grid four boxes wide; each box has a name
 * edit, a Config button and a channel list that is built when first needed. ShowBoxes refreshes
 * every box from a zone count and is the common last step: adding, deleting the last zone and
 * deleting a chosen zone each change the image, update the tree through the host, then call it.
 * Typed names are stored when their edit loses focus, or through CommitPending before an add or a
 * configure. The chooser is refilled from the image each time it gets focus, and its entries are
 * matched back to zones by position and name.
 */
#include "pages/zone_page.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "model/zones.h"
#include "pages/channel_picker.h"
#include "pages/list_columns.h"
#include "pages/page_scroll.h"
#include "pages/zone_members.h"

namespace relvan {

namespace {

namespace msg {
// Labels and buttons.
constexpr Tr kNameLabel{"名称", "Name"};
constexpr Tr kConfig{"配置信息", "Config"};
constexpr Tr kAdd{"增加区域显示", "Add Area Display"};
constexpr Tr kDeleteLast{"删除最后一个区域", "Delete Last Area"};
constexpr Tr kDeleteChosen{"指定删除区域", "Specify Area to Delete"};
// Messages: Chinese for "0" only, but the request to choose a zone.
constexpr Tr kFull{"区域最多为1个无法继续增加", "The maximum number of areas is 1 and cannot be further increased", {},
                   LangRule::C};
constexpr Tr kNoChannel{"%1未配置信道，无法继续增加",  // the name holds "区域"
                        "The channel in %1 is not configured and cannot be further increased", {}, LangRule::C};
// Used when the zone's name lacks "区域", so the Chinese text adds it after the name.
constexpr Tr kNoChannelZone{"%1区域未配置信道，无法继续增加",
                            "The channel in %1 is not configured and cannot be further increased", {}, LangRule::C};
constexpr Tr kNoZone{"区域已为0无法继续减少", "The area has reached 0 and cannot be further reduced", {}, LangRule::C};
// Uses the default rule B, unlike the other messages.
constexpr Tr kChooseFirst{"请先在右边下拉框中对区域进行选择", "Please select the area first in the drop-down box on the right"};
// %1 takes the box number k, which starts at 1.
constexpr Tr kAliasEmpty{"区域%1别名不能为空", "The alias of Area %1 cannot be empty", {}, LangRule::C};
constexpr Tr kAliasSame{"区域%1别名不能与其他区域别名一样",
                        "The alias of Area %1 cannot be the same as the aliases of other areas", {}, LangRule::C};
constexpr Tr kConfigNoName{"区域%1名称不能为空！", "The Region %1 name cannot be empty !", {}, LangRule::C};
}  // namespace msg

constexpr ListColumn kColumns[] = {
    {{"序号", "Number"}, 50, 80}, {{"信道类型", "Channel Type"}, 80, 120}, {{"信道名称", "Channel Name"}, 100, 130}};

// The scroll range covers 1420 units of 3 pixels: eight rows of boxes.
constexpr int kContentHeight = 1420 * kScrollUnitPixels;
// Box k sits in row (k-1)/4, so box 10 is in row 2, at y = kGap + 2 * kRowPitch.
constexpr int kRowPitch = kContentHeight / 8;
constexpr int kGap = 8;


}  // namespace

// k must be at least 1. Boxes 1 to 8 come from the table; 9 to 16 step by 5 from 1323; 17 and
// later step by 5 from 1443.
CDlgScreen12::BoxIds CDlgScreen12::IdsOfBox(int k) {
  static constexpr BoxIds kFirst[8] = {{1201, 1202, 1200, 1199, 1198}, {1206, 1204, 1205, 1207, 1203},
                                       {1211, 1209, 1210, 1212, 1208}, {1221, 1219, 1220, 1222, 1218},
                                       {1226, 1224, 1225, 1227, 1223}, {1231, 1229, 1230, 1232, 1228},
                                       {1236, 1234, 1235, 1237, 1233}, {1241, 1239, 1240, 1242, 1238}};
  if (k <= 8) return kFirst[k - 1];
  if (k <= 16) {
    // Example: k = 10 gives d = 5 and the numbers 1331, 1329, 1330, 1332, 1328.
    const int d = 5 * (k - 9);
    return {1326 + d, 1324 + d, 1325 + d, 1327 + d, 1323 + d};
  }
  const int d = 5 * (k - 17);
  return {1446 + d, 1444 + d, 1445 + d, 1447 + d, 1443 + d};
}

CDlgScreen12::CDlgScreen12(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen12, parent) {
  Build();
  InitPage();
}

void CDlgScreen12::Build() {
  // The top bar holds the three buttons and the chooser; resizeEvent places it by hand, not
  // through a page layout.
  topBar_ = new QWidget(this);
  auto* top = new QHBoxLayout(topBar_);
  top->setContentsMargins(0, 0, 0, 0);
  for (auto [id, text] : {std::pair{kAddZone, msg::kAdd}, std::pair{kDeleteLast, msg::kDeleteLast},
                          std::pair{kDeleteChosen, msg::kDeleteChosen}}) {
    auto* b = new QPushButton(topBar_);
    b->setAutoDefault(false);
    Register(id, b);
    SetControlText(id, text);
    top->addWidget(b);
  }
  // The chooser's event filter refills it on each focus-in, so it never shows a stale list of
  // names.
  chooser_ = new PageList(topBar_);
  chooser_->setMinimumWidth(140);
  Register(kChooser, chooser_);
  chooser_->installEventFilter(this);
  top->addWidget(chooser_);
  top->addStretch(1);
  connect(qobject_cast<QPushButton*>(Control(kAddZone)), &QPushButton::clicked, this, [this] { AddZone(); });
  connect(qobject_cast<QPushButton*>(Control(kDeleteLast)), &QPushButton::clicked, this, [this] { DeleteLastZone(); });
  connect(qobject_cast<QPushButton*>(Control(kDeleteChosen)), &QPushButton::clicked, this,
          [this] { DeleteChosenZone(); });

  // viewport_ clips content_, which keeps the fixed height kContentHeight; bar_ scrolls it through
  // the PageScroller made at the end.
  viewport_ = new QWidget(this);
  content_ = new QWidget(viewport_);
  content_->resize(content_->width(), kContentHeight);
  bar_ = new QScrollBar(Qt::Vertical, this);
  for (int k = 1; k <= kBoxes; ++k) {
    const BoxIds ids = IdsOfBox(k);
    Box& box = boxes_[size_t(k - 1)];
    auto* group = new QGroupBox(content_);
    Register(ids.group, group);
    box.group = group;
    auto* layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(group);
    Register(ids.label, label);
    SetControlText(ids.label, msg::kNameLabel);
    box.edit = new QLineEdit(group);
    Register(ids.edit, box.edit);
    box.edit->setMaxLength(zones::kNameChars);
    box.edit->installEventFilter(this);
    box.button = new QPushButton(group);
    Register(ids.button, box.button);
    SetControlText(ids.button, msg::kConfig);
    box.button->setAutoDefault(false);
    // The button leaves the focus where it is: a name of blanks is reported by the
    // button's own check, once.
    box.button->setFocusPolicy(Qt::NoFocus);
    // k is captured by value, so each button configures its own box.
    connect(box.button, &QPushButton::clicked, this, [this, k] { ConfigureBox(k); });
    row->addWidget(label);
    row->addWidget(box.edit, 1);
    row->addWidget(box.button);
    layout->addLayout(row);
    // The channel list comes with the box's first zone: most files use a few of the 32
    // boxes, and a list is the costliest part of a box to build.
    RegisterLater(ids.list, [this, k] { BuildList(k); }, false);
    // Every box starts hidden; ShowBoxes shows the first boxCount_ boxes.
    group->setVisible(false);
  }
  scroller_ = new PageScroller(this, content_, bar_, ZoneScroll());
}

// Looks the list up by resource number rather than through boxes_[k-1].list, which stays null
// until BuildList has run.
QTableWidget* CDlgScreen12::ChannelList(int k) const {
  return qobject_cast<QTableWidget*>(Control(IdsOfBox(k).list));
}

// The list goes into the box's layout below the name row, with stretch 1 so it takes the rest of
// the box.
void CDlgScreen12::BuildList(int k) {
  Box& box = boxes_[size_t(k - 1)];
  box.list = new QTableWidget(0, 3, box.group);
  Register(IdsOfBox(k).list, box.list);
  SetReportStyle(box.list, QAbstractItemView::SingleSelection);
  SetListColumns(box.list, kColumns);
  box.list->show();  // with its box, as if built with it
  static_cast<QBoxLayout*>(box.group->layout())->addWidget(box.list, 1);
}

// Only lists already built get their columns again; a list built later gets them in BuildList.
void CDlgScreen12::SetColumns() {
  for (Box& box : boxes_)
    if (box.list) SetListColumns(box.list, kColumns);
}

// Texts and columns are applied before the data is loaded.
void CDlgScreen12::InitPage() {
  ApplyTexts();
  SetColumns();
  LoadFromImage();
}

void CDlgScreen12::LoadFromImage() { ShowBoxes(int(zones::CountZones(Image()))); }

void CDlgScreen12::PrepareShow(const ShowRequest&) { LoadFromImage(); }

// The count is clamped to 0..kBoxes; the boxes beyond it are emptied as well as hidden, so a box
// shown again later holds nothing stale.
void CDlgScreen12::ShowBoxes(int n) {
  boxCount_ = std::clamp(n, 0, kBoxes);
  for (int k = 1; k <= kBoxes; ++k) {
    if (k <= boxCount_) FillBox(k);
    else EmptyBox(k);
    boxes_[size_t(k - 1)].group->setVisible(k <= boxCount_);
  }
  ArrangeBoxes();
}

void CDlgScreen12::FillBox(int k) {
  Box& box = boxes_[size_t(k - 1)];
  // Box k shows zone record k-1.
  const QString name = QString::fromStdString(zones::ZoneName(Image(), k - 1));
  SetZoneNameText(box.edit, name);
  box.remembered = name;
  const zones::MemberTarget target = zones::MemberTarget::Zone(k - 1);
  // The page reloads before the view rebuilds the tree from a new image, so the
  // digital count is the one the tree is about to take from the image.
  const zones::ChannelBounds bounds =
      zones::BoundsFor(target, uint32_t(App().analogChannels.size()), CountLeadingDigital(Image()));
  // The type texts are English for every code but "0".
  const bool english = App().languageCode != "0";
  // Rows are numbered from 1 in the order the members are stored.
  const std::vector<zones::Member> members = zones::ReadMembers(Image(), target);
  QTableWidget* list = ChannelList(k);
  list->setRowCount(int(members.size()));
  for (int i = 0; i < int(members.size()); ++i) {
    const MemberText t = DescribeMember(Image(), members[size_t(i)], bounds, english);
    SetCellText(list, i, 0, QString::number(i + 1));
    SetCellText(list, i, 1, t.type);
    SetCellText(list, i, 2, t.name);
  }
}

// A list never built stays unbuilt.
void CDlgScreen12::EmptyBox(int k) {
  Box& box = boxes_[size_t(k - 1)];
  SetZoneNameText(box.edit, {});
  box.remembered.clear();
  if (box.list) box.list->setRowCount(0);
}

void CDlgScreen12::resizeEvent(QResizeEvent* e) {
  CPage::resizeEvent(e);
  const int barWidth = bar_->sizeHint().width();
  const int topHeight = topBar_->sizeHint().height();
  topBar_->setGeometry(0, 0, width(), topHeight);
  // The viewport and the bar both start one gap below the top bar, and their heights never fall
  // below 0.
  viewport_->setGeometry(0, topHeight + kGap, width() - barWidth, std::max(0, height() - topHeight - kGap));
  bar_->setGeometry(width() - barWidth, topHeight + kGap, barWidth, std::max(0, height() - topHeight - kGap));
  ArrangeBoxes();
}

// content_ keeps its y, so a resize does not lose the scroll position. Example: a viewport 845
// wide gives boxWidth (845 - 40) / 4 = 201, and the fourth column starts at 8 + 3 * 209 = 635.
void CDlgScreen12::ArrangeBoxes() {
  const int w = viewport_->width();
  content_->setGeometry(0, content_->y(), w, kContentHeight);
  const int boxWidth = std::max(60, (w - 5 * kGap) / 4);
  for (int k = 1; k <= kBoxes; ++k) {
    const int row = (k - 1) / 4, column = (k - 1) % 4;
    boxes_[size_t(k - 1)].group->setGeometry(kGap + column * (boxWidth + kGap), kGap + row * kRowPitch, boxWidth,
                                             kRowPitch - 2 * kGap);
  }
}

// Only boxes that show a zone commit. An empty name or a duplicate puts back the name held at
// focus-in, with a message naming box k.
void CDlgScreen12::CommitName(int k) {
  if (k < 1 || k > boxCount_) return;
  Box& box = boxes_[size_t(k - 1)];
  const std::string fitted = zones::FitName(box.edit->text().trimmed().toStdString());
  const QString name = QString::fromStdString(fitted);
  if (name.isEmpty()) {
    Message(msg::kAliasEmpty.Arg(k));
    box.edit->setText(box.remembered);
    return;
  }
  if (name != box.remembered &&
      zones::CheckName(Image(), uint32_t(boxCount_), uint32_t(k - 1), fitted) == zones::NameCheck::Duplicate) {
    box.edit->setText(box.remembered);
    Message(msg::kAliasSame.Arg(k));
    return;
  }
  // SetZoneNameText is used here so the edit's maximum length follows the fitted name.
  SetZoneNameText(box.edit, name);
  box.remembered = name;
  if (fitted == zones::ZoneName(Image(), k - 1)) return;
  zones::SetZoneName(Image(), k - 1, fitted);
  TreeList& list = App().zones;
  // The tree entry is renamed only when the tree has an entry for this zone.
  if (host() && k - 1 < list.size()) {
    host()->RenameTreeEntry(Branch::Zone, list.item(k - 1), name);
    host()->RepaintTree();
  }
}

// Runs CommitName for each shown box whose fitted text is non-empty and differs from the stored
// name, so its checks and messages apply here too.
void CDlgScreen12::CommitPending() {
  for (int k = 1; k <= boxCount_; ++k) {
    const std::string fitted = zones::FitName(NameEdit(k)->text().trimmed().toStdString());
    // An emptied edit keeps the stored name until the edit itself is left.
    if (!fitted.empty() && fitted != zones::ZoneName(Image(), k - 1)) CommitName(k);
  }
}

void CDlgScreen12::AddZone() {
  // Typed names are stored first, so AddZone reads the names as they now stand.
  CommitPending();
  const uint32_t n = zones::CountZones(Image());
  // The last argument is true only for language code "0".
  const zones::AddResult r = zones::AddZone(Image(), n, App().languageCode == "0");
  switch (r.outcome) {
    case zones::AddOutcome::Full:
      Message(msg::kFull.Q());
      return;
    case zones::AddOutcome::LastZoneEmpty: {
      // The zone's name goes in as an argument: a name from a file holding "%1" stays text.
      const QString name = QString::fromStdString(r.name);
      const bool holdsZone = r.name.find("区域") != std::string::npos;
      Message((holdsZone ? msg::kNoChannel : msg::kNoChannelZone).Arg(name));
      return;
    }
    case zones::AddOutcome::Added:
      break;
  }
  if (host()) {
    host()->AddTreeEntry(Branch::Zone, QString::fromStdString(r.name));
    host()->RepaintTree();
  }
  // Shows boxes up to and including the new zone (index r.zone).
  ShowBoxes(int(r.zone) + 1);
}

void CDlgScreen12::DeleteLastZone() {
  const std::optional<uint32_t> z = zones::DeleteLastZone(Image(), zones::CountZones(Image()));
  // With no zone to delete, every box is still cleared before the message.
  if (!z) {
    ShowBoxes(0);
    Message(msg::kNoZone.Q());
    return;
  }
  TreeList& list = App().zones;
  // The deleted zone was the last one, so its index z is also the new count.
  if (host() && int(*z) < list.size()) {
    host()->RemoveTreeEntry(Branch::Zone, list.item(int(*z)));
    host()->RepaintTree();
  }
  ShowBoxes(int(*z));
}

// Entries follow zone order, and none is selected, so a delete without a choice gets the
// kChooseFirst message.
void CDlgScreen12::FillChooser() {
  chooser_->clear();
  const int n = int(zones::CountZones(Image()));
  for (int z = 0; z < n; ++z) chooser_->addItem(QString::fromStdString(zones::ZoneName(Image(), z)));
  chooser_->setCurrentIndex(-1);
}

void CDlgScreen12::DeleteChosenZone() {
  const int chosen = chooser_->currentIndex();
  if (chosen < 0) {
    Message(msg::kChooseFirst.Q());
    return;
  }
  const std::string name = chooser_->itemText(chosen).toStdString();
  // The chooser is cleared at once; it is refilled on its next focus-in.
  chooser_->clear();
  // The entry's position is its zone when the list was filled; a list filled otherwise
  // (the tree's delete puts one name in) is matched by the name.
  const uint32_t n = zones::CountZones(Image());
  int z = -1;
  // Example: entry 2 whose text equals record 2's name deletes zone 2; otherwise the first record
  // with that name is used.
  if (uint32_t(chosen) < n && zones::ZoneName(Image(), chosen) == name) {
    z = chosen;
  } else {
    for (uint32_t i = 0; i < n && z < 0; ++i)
      if (zones::ZoneName(Image(), int(i)) == name) z = int(i);
  }
  // An unmatched name deletes nothing and shows no message.
  if (z < 0) return;
  // The zone's item is taken before the records move: afterwards its label would be
  // the next zone's name.
  TreeList& list = App().zones;
  QTreeWidgetItem* item = z < list.size() ? list.item(z) : nullptr;
  // If the delete fails, the tree and the boxes are left as they were.
  if (!zones::DeleteZone(Image(), n, uint32_t(z))) return;
  if (host() && item) {
    host()->RemoveTreeEntry(Branch::Zone, item);
    host()->RepaintTree();
  }
  // The remaining zones are n-1, and every box refills from its record, which may have moved.
  ShowBoxes(int(n) - 1);
}

void CDlgScreen12::ConfigureBox(int k) {
  if (k < 1 || k > boxCount_) return;
  // The edit's trimmed text is checked, not the stored name; focus returns to the edit so the name
  // can be typed.
  if (NameEdit(k)->text().trimmed().isEmpty()) {
    Message(msg::kConfigNoName.Arg(k));
    NameEdit(k)->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Pending names are stored before the dialog opens. The box is refilled only when the dialog
  // returns Accepted.
  CommitPending();
  if (CDlgSetZoneCh::Run(zones::MemberTarget::Zone(k - 1), this) == QDialog::Accepted) FillBox(k);
}

void CDlgScreen12::AddFromTree() { AddZone(); }

// The name goes in as entry 0, so DeleteChosenZone matches it by position only when zone 0 has
// that name, and otherwise by name.
void CDlgScreen12::DeleteFromTree(const QString& name) {
  chooser_->clear();
  chooser_->addItem(name);
  chooser_->setCurrentIndex(0);
  DeleteChosenZone();
}

// Focus-in on a name edit records its trimmed text as remembered. Focus-out commits it, unless
// focus went to a popup. These events are never consumed.
bool CDlgScreen12::eventFilter(QObject* watched, QEvent* e) {
  if (watched == chooser_) {
    if (e->type() == QEvent::FocusIn) FillChooser();
    return false;
  }
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    for (int k = 1; k <= kBoxes; ++k) {
      if (watched != boxes_[size_t(k - 1)].edit) continue;
      if (e->type() == QEvent::FocusIn) boxes_[size_t(k - 1)].remembered = NameEdit(k)->text().trimmed();
      else if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) CommitName(k);
      return false;
    }
  }
  return CPage::eventFilter(watched, e);
}

}  // namespace relvan
