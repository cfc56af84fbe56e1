/*
 * Lays out the eight receive-group boxes in a four-column grid inside a content widget that a
 * PageScroller moves, registering each box's controls under its kBoxes numbers. Each box's member
 * table is built only when first needed. A load reads every group's name and members from the
 * image through rxgroups::LoadBox and remembers the names in loaded_. A commit writes the trimmed
 * names back, together with whether any differs from loaded_. The configure button checks the
 * name, commits the names, runs the CDlgSetRcvGroup picker through runPicker and reloads after OK.
 * The picker's Commit writes the chosen member codes. An event filter on the name edits makes
 * focus keep the groups filled in order and shows help when a name edit loses focus.
 */
#include "pages/receive_groups_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/messenger.h"
#include "model/contacts.h"
#include "model/text_codec.h"
#include "pages/list_columns.h"
#include "pages/member_picker.h"
#include "pages/page_scroll.h"

namespace relvan {

using namespace screen13;

namespace {

namespace msg {
constexpr Tr kName{"名称", "Name"};
constexpr Tr kConfigure{"配置联系人", "Configure Contacts"};
constexpr Tr kPreviousEmpty{"前面的接收组不能为空！", "The previous receiving group cannot be empty!", {}, LangRule::C};
constexpr Tr kNameEmpty{"接收组名称不能为空！", "The receiving group name cannot be empty !", {}, LangRule::C};
constexpr Tr kHelpPrompt{"请输入接收组名称", "Please input Rx group name"};
constexpr Tr kPickerTitle{"配置接收组_", "Digital Rx group call_"};
constexpr Tr kAvailable{"可用通讯组", "Available contact"};
constexpr Tr kMembers{"已添加通讯组", "Contact member"};
constexpr Tr kAdd{"增加", "Add"};
constexpr Tr kAddAll{"全部增加", "Add all"};
constexpr Tr kRemove{"移除", "Remove"};
constexpr Tr kRemoveAll{"全部移除", "All remove"};
constexpr Tr kUp{"向上移动", "Up"};
constexpr Tr kDown{"向下移动", "Down"};
constexpr Tr kLimit{"接收组里面不能超过 %1 个通讯组", "Group list not more than %1"};
}  // namespace msg

// Box titles "接收组1".."接收组8" and the help titles "Rx group 1".. of the name edits.
QString BoxTitle(int g) { return RuleBText("接收组", "Receiving Group ") + QString::number(g + 1); }
QString HelpTitle(int g) { return RuleBText("接收组", "Rx group ") + QString::number(g + 1); }

constexpr ListColumn kBoxColumns[] = {
    {{"序号", "Number"}, 50, 80},
    {{"类型", "Type"}, 80, 110},
    {{"联系人名称", "Contact Name"}, 120, 140},
};
// The picker's column titles are Chinese for "0" and English otherwise.
constexpr ListColumn kAvailableColumns[] = {
    {{"联系人类型", "Contacts type", {}, LangRule::C}, 160, 160},
    {{"联系人名称", "Contacts name", {}, LangRule::C}, 160, 160},
};
constexpr ListColumn kMemberColumns[] = {
    {{"序号", "No.", {}, LangRule::C}, 80, 80},
    {{"联系人类型", "Contacts type", {}, LangRule::C}, 150, 150},
    {{"联系人名称", "Contacts name", {}, LangRule::C}, 150, 150},
};

// The same kMaxMembers limit is checked again in CDlgSetRcvGroup::Commit, which keeps the dialog
// open rather than store an over-full list.
const PickerSpec kPickerSpec{
    .availableList = 1051, .memberList = 1263, .availableLabel = 1265, .memberLabel = 1264,
    .add = 1266, .addAll = 1277, .remove = 1278, .removeAll = 1279, .up = 1267, .down = 1268,
    .availableTitle = msg::kAvailable, .memberTitle = msg::kMembers,
    .addText = msg::kAdd, .addAllText = msg::kAddAll, .removeText = msg::kRemove,
    .removeAllText = msg::kRemoveAll, .upText = msg::kUp, .downText = msg::kDown,
    .availableColumns = kAvailableColumns, .memberColumns = kMemberColumns,
    .limit = int(rxgroups::kMaxMembers), .limitTest = PickerLimit::BeforeMove, .limitMessage = msg::kLimit,
};

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CDlgScreen13::CDlgScreen13(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen13, parent) {
  auto* outer = new QHBoxLayout(this);
  auto* view = new QWidget(this);
  content_ = new QWidget(view);
  auto* grid = new QGridLayout(content_);
  for (int g = 0; g < int(kBoxes.size()); ++g) {
    const BoxIds& ids = kBoxes[size_t(g)];
    auto* box = new QGroupBox(content_);
    Register(ids.group, box);
    auto* v = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(box);
    Register(ids.label, label);
    SetControlText(ids.label, msg::kName);
    auto* name = new QLineEdit(box);
    Register(ids.name, name);
    // Focus events of the name edits reach eventFilter, which turns them into OnNameFocus and
    // OnNameLeave for the matching group.
    name->installEventFilter(this);
    auto* configure = new QPushButton(box);
    configure->setAutoDefault(false);
    Register(ids.configure, configure);
    SetControlText(ids.configure, msg::kConfigure);
    // g is captured by value, so each button configures its own group.
    connect(configure, &QPushButton::clicked, this, [this, g] { ConfigureMembers(g); });
    row->addWidget(label);
    row->addWidget(name, 1);
    row->addWidget(configure);
    v->addLayout(row);
    // The member list comes when the box first has members or the page is first shown.
    RegisterLater(ids.members, [this, g] { BuildList(g); });
    // Four boxes per row: g = 5 goes to row 1, column 1.
    grid->addWidget(box, g / 4, g % 4);
  }
  // view_ has to be set before FitContent, which uses it whenever the page is visible.
  view_ = view;
  FitContent();
  bar_ = new QScrollBar(Qt::Vertical, this);
  outer->addWidget(view, 1);
  outer->addWidget(bar_);
  scroller_ = new PageScroller(this, content_, bar_, ReceiveGroupScroll());
  // The default runs the picker modally; exec returns QDialog::Accepted or Rejected, which
  // ConfigureMembers compares.
  runPicker = [](CDlgSetRcvGroup& d) { return d.exec(); };
  // Runs last, once every box, the scroller and runPicker exist, because it titles the boxes and
  // loads the names.
  InitPage();
}

QLineEdit* CDlgScreen13::NameEdit(int g) const { return Edit(kBoxes[size_t(g)].name); }

// Built is read before Control, which builds a pending list when it is first asked for. A freshly
// built table makes its box taller, so the content is fitted again.
QTableWidget* CDlgScreen13::MemberList(int g) const {
  const int id = kBoxes[size_t(g)].members;
  const bool fresh = !Built(id);
  auto* list = qobject_cast<QTableWidget*>(Control(id));
  if (fresh) FitContent();
  return list;
}

void CDlgScreen13::BuildList(int g) {
  const BoxIds& ids = kBoxes[size_t(g)];
  auto* box = qobject_cast<QGroupBox*>(Control(ids.group));
  // The table is parented to the group box and added to the box's vertical layout, below the name
  // row.
  auto* list = new QTableWidget(box);
  Register(ids.members, list);
  SetReportStyle(list, QAbstractItemView::SingleSelection);
  SetListColumns(list, kBoxColumns);
  list->setMinimumHeight(200);
  list->show();  // with its box, as if built with it
  static_cast<QBoxLayout*>(box->layout())->addWidget(list);
}

void CDlgScreen13::FitContent() const {
  // A hidden page is fitted when it shows: sizing every box is costly.
  if (!isVisible()) return;
  content_->adjustSize();
  view_->setMinimumSize(content_->sizeHint().width(), 300);
}

void CDlgScreen13::showEvent(QShowEvent* e) {
  // Every list still pending is built first, so every box has its table. The content is then sized
  // and the view gets the content's width as its minimum, with a height of 300, as FitContent
  // does.
  BuildPending();
  content_->adjustSize();
  view_->setMinimumSize(content_->sizeHint().width(), 300);
  CPage::showEvent(e);
}

void CDlgScreen13::InitPage() {
  for (int g = 0; g < int(kBoxes.size()); ++g) {
    if (auto* box = qobject_cast<QGroupBox*>(Control(kBoxes[size_t(g)].group))) box->setTitle(BoxTitle(g));
    // Only built lists get their columns again; a list built later gets them in BuildList.
    if (Built(kBoxes[size_t(g)].members)) SetListColumns(MemberList(g), kBoxColumns);
  }
  ApplyTexts();
  LoadFromImage();
}

void CDlgScreen13::LoadFromImage() {
  // The language code is passed to LoadBox for each group, together with the image and the group
  // number.
  const std::string& lang = App().languageCode;
  for (int g = 0; g < int(kBoxes.size()); ++g) {
    const rxgroups::Box box = rxgroups::LoadBox(Image(), uint32_t(g), lang);
    NameEdit(g)->setText(Q(box.name));
    // The name as shown is kept, so CommitPending can tell whether any name was edited.
    loaded_[size_t(g)] = Q(box.name);
    if (box.members.empty() && !Built(kBoxes[size_t(g)].members)) continue;  // an unbuilt list is empty
    QTableWidget* list = MemberList(g);
    // Clearing to zero rows first drops the old items before the new row count is set.
    list->setRowCount(0);
    list->setRowCount(int(box.members.size()));
    for (int k = 0; k < int(box.members.size()); ++k) {
      // Numbers are 1-based: member k = 0 shows "1".
      SetCellText(list, k, 0, QString::number(k + 1));
      SetCellText(list, k, 1, Q(box.members[size_t(k)].type));
      SetCellText(list, k, 2, Q(box.members[size_t(k)].name));
    }
  }
}

void CDlgScreen13::CommitPending() {
  // Names are trimmed as a load trims a stored name (ASCII white space only), so a name
  // the load showed stays unchanged even when it ends in an ideographic space, which
  // QString::trimmed would cut.
  std::array<std::string, rxgroups::kGroups> names;
  bool changed = false;
  for (int g = 0; g < int(kBoxes.size()); ++g) {
    names[size_t(g)] = Trim(NameEdit(g)->text().toStdString());
    // A name whose only change is ASCII spaces at its ends trims back to the loaded text and
    // leaves changed false.
    if (Q(names[size_t(g)]) != loaded_[size_t(g)]) changed = true;
  }
  rxgroups::CommitNames(Image(), names, changed);
  // With loaded_ updated, a second commit without edits passes changed as false.
  for (int g = 0; g < int(kBoxes.size()); ++g) loaded_[size_t(g)] = Q(names[size_t(g)]);
}

bool CDlgScreen13::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    for (int g = 0; g < int(kBoxes.size()); ++g) {
      if (watched != NameEdit(g)) continue;
      if (e->type() == QEvent::FocusIn) OnNameFocus(g);
      else OnNameLeave(g);
      break;
    }
  }
  // The event is always passed on to CPage::eventFilter, so these focus events are never consumed
  // here.
  return CPage::eventFilter(watched, e);
}

void CDlgScreen13::OnNameFocus(int g) {
  // Group 0 and an empty name are never checked. Otherwise the nearest earlier empty group wins:
  // with names "A", "", "B", "C", focusing group 3 finds group 2 filled and group 1 empty. It then
  // clears group 3's name and moves the focus to group 1.
  if (g == 0 || NameEdit(g)->text().trimmed().isEmpty()) return;
  for (int earlier = g - 1; earlier >= 0; --earlier) {
    if (!NameEdit(earlier)->text().trimmed().isEmpty()) continue;
    Message(msg::kPreviousEmpty.Q());
    NameEdit(g)->clear();
    NameEdit(earlier)->setFocus(Qt::OtherFocusReason);
    return;
  }
}

void CDlgScreen13::OnNameLeave(int g) {
  // With no host, leaving a name shows no help.
  if (host()) host()->ShowHelp(HelpTitle(g), msg::kHelpPrompt.Q());
}

void CDlgScreen13::ConfigureMembers(int g) {
  const QString name = NameEdit(g)->text().trimmed();
  // Opening the picker for a group whose name is empty or only white space is refused, and the
  // focus goes back to that name.
  if (name.isEmpty()) {
    Message(msg::kNameEmpty.Q());
    NameEdit(g)->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The names are written into the image before the picker opens. The reload after OK reads names
  // from the image, so it shows the typed names rather than the ones stored earlier.
  CommitPending();
  CDlgSetRcvGroup dialog(g, name, this);
  // Only an accepted picker reloads the page; Cancel leaves the boxes as they are.
  if (runPicker(dialog) == QDialog::Accepted) LoadFromImage();
}

CDlgSetRcvGroup::CDlgSetRcvGroup(int g, const QString& name, QWidget* parent)
    : PickerDialog(DialogButtons{1275, 1276}, parent), group_(g) {
  setWindowTitle(msg::kPickerTitle.Q() + name);
  picker_ = new MemberPicker(kPickerSpec, this);
  Body()->addWidget(picker_);
  picker_->ApplyTexts();
  // Available rows and member rows come from the image for group g. Both kinds share one type text
  // and carry their member code.
  const rxgroups::Picker rows(App().image, uint32_t(g));
  const std::string_view typeText = rxgroups::MemberTypeText(App().languageCode);
  // The string_view is not necessarily null-terminated, so its size is passed explicitly.
  const QString type = QString::fromUtf8(typeText.data(), qsizetype(typeText.size()));
  auto toRows = [&](const std::vector<rxgroups::PickRow>& from) {
    std::vector<PickerRow> out;
    for (const rxgroups::PickRow& r : from) out.push_back({{type, Q(r.name)}, r.code});
    return out;
  };
  picker_->SetRows(toRows(rows.available()), toRows(rows.members()));
  picker_->EnableMoveIn(rows.canAdd());
  picker_->EnableMoveOut(rows.canRemove());
  SwallowEnterEscapeTab(this);
}

bool CDlgSetRcvGroup::Commit() {
  const std::vector<uint32_t> codes = picker_->MemberCodes();
  // Returning false keeps the dialog open with the picker's rows unchanged.
  if (codes.size() > rxgroups::kMaxMembers) {
    ShowMessage(this, msg::kLimit.Arg(int(rxgroups::kMaxMembers)));
    return false;
  }
  // Each member code is converted to uint16_t before SetMembers stores it.
  std::vector<uint16_t> members(codes.begin(), codes.end());
  contacts::SetMembers(App().image, uint32_t(group_), members);
  return true;
}

}  // namespace relvan
