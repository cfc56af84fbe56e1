// The zone page, the channel picker and the zone channel editor inside the main view.
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "model/image_file.h"
#include "model/zones.h"
#include "pages/channel_picker.h"
#include "pages/member_picker.h"
#include "pages/page_scroll.h"
#include "pages/scan_list_page.h"
#include "pages/zone_channel_page.h"
#include "pages/digital_channel_list_page.h"
#include "pages/zone_page.h"
#include "tests/gui/gui_fixture.h"
#include "view/ids.h"

namespace relvan::test {
namespace {

using zones::Member;
// Shorthand for the two member kinds, so a member reads as {kind, index}; for example {A, 11} is
// analog record 11, which the lists show as "模拟 #12".
constexpr uint16_t A = zones::kKindAnalog, D = zones::kKindDigital;
// The buttons of the two channel lists.
constexpr int kAdd = 1269, kAddAll = 1270, kRemove = 1271, kRemoveAll = 1272, kUp = 1280, kDown = 1281;

// Each test fills App().image before Open builds the main view. The helpers then read the zones
// from four places: the image records, the tree's zone branch, App().zones and the boxes of the
// zone page.
class ZoneGuiTest : public GuiTest {
 protected:
  // The picker driver is static and may hold a lambda that captures a finished test's locals, so
  // it is emptied before anything else. The view goes before the base teardown resets the shared
  // state.
  void TearDown() override {
    CDlgSetZoneCh::SetDriver({});
    view_.reset();
    GuiTest::TearDown();
  }

  // Digital channels "CH1".."CHn".
  static void Channels(int n) {
    // Channels are named from record 0 upwards with no gap, because the lists treat a record
    // behind an unnamed one as no channel.
    for (int i = 0; i < n; ++i) DigitalChannelRecord(App().image, uint32_t(i)).setName("CH" + std::to_string(i + 1));
  }
  // The ASSERTs return only from this helper, not from the calling test, so a failed setup is
  // reported and the test goes on with a partial zone.
  static void Zone(int z, const char* name, std::vector<Member> members) {
    ASSERT_TRUE(zones::SetZoneName(App().image, z, name));
    ASSERT_TRUE(zones::WriteMembers(App().image, zones::MemberTarget::Zone(z), members));
  }
  // Call this only after the image is filled. The window is shown at a fixed size so tree items
  // get real rectangles, which PointAt needs. The zone branch is expanded so its children can be
  // scrolled to.
  void Open() {
    view_ = std::make_unique<CMainDlg>();
    view_->resize(1400, 950);
    view_->show();
    view_->TopNode(node::kZones)->setExpanded(true);
  }

  // qobject_cast gives null if the page is not of this type, and every later call through it would
  // crash.
  CDlgScreen12* Page() { return qobject_cast<CDlgScreen12*>(view_->Page(PageId::Screen12)); }
  CRegion* Editor() { return qobject_cast<CRegion*>(view_->Page(PageId::Region)); }
  // The id must name a QPushButton on that page; any other control makes the cast null.
  void Click(CPage* page, int id) { qobject_cast<QPushButton*>(page->Control(id))->click(); }

  // The child texts of the zone branch, top to bottom.
  QStringList TreeNames() {
    QStringList out;
    QTreeWidgetItem* n = view_->TopNode(node::kZones);
    for (int i = 0; i < n->childCount(); ++i) out << n->child(i)->text(0);
    return out;
  }
  // The names come straight from the image, for the first CountZones records, so the check does
  // not depend on any widget.
  QStringList RecordNames() {
    QStringList out;
    for (uint32_t z = 0; z < zones::CountZones(App().image); ++z)
      out << QString::fromStdString(zones::ZoneName(App().image, int(z)));
    return out;
  }
  // Boxes are numbered from 1, and only the first BoxCount of them are read.
  QStringList BoxNames() {
    QStringList out;
    for (int k = 1; k <= Page()->BoxCount(); ++k) out << Page()->NameEdit(k)->text();
    return out;
  }
  // Records, tree items, ZoneList and the boxes name the same zones, in order.
  void ExpectInStep(const QStringList& names) {
    // The four sources must agree, and so must the order: App().zones must hand out the very tree
    // item at each row, not just an item with the same text.
    EXPECT_EQ(RecordNames(), names);
    EXPECT_EQ(TreeNames(), names);
    QStringList listed;
    for (int i = 0; i < App().zones.size(); ++i) {
      listed << App().zones.name(i);
      EXPECT_EQ(App().zones.item(i), view_->TopNode(node::kZones)->child(i)) << i;
    }
    EXPECT_EQ(listed, names);
    EXPECT_EQ(BoxNames(), names);
    // Every box group past the zone count is hidden. With two zones, boxes 3 to kBoxes are hidden
    // and boxes 1 and 2 are shown.
    for (int k = 1; k <= CDlgScreen12::kBoxes; ++k)
      EXPECT_EQ(Page()->Control(CDlgScreen12::IdsOfBox(k).group)->isHidden(), k > names.size()) << k;
  }
  // A cell without an item reads as an empty string, so the list still has one entry per row.
  static QStringList Rows(QTableWidget* t, int column) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) out << (t->item(r, column) ? t->item(r, column)->text() : QString());
    return out;
  }
  static std::vector<Member> Members(int z) { return zones::ReadMembers(App().image, zones::MemberTarget::Zone(z)); }
  // Scrolls the item into view and puts the context point at its centre, so the next OnTreeCommand
  // acts on that item.
  void PointAt(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    view_->tree()->scrollToItem(item);
    view_->SetContextPoint(view_->tree()->visualItemRect(item).center());
  }
  // Double-clicks a zone's tree item.
  void OpenEditor(const QString& name) {
    // The item is looked up by name in App().zones. The editor counts as open only when the view
    // reports the zone-entry node as shown.
    QTreeWidgetItem* item = App().zones.itemNamed(name);
    ASSERT_NE(item, nullptr);
    view_->tree()->setCurrentItem(item);
    view_->OnTreeDoubleClick();
    ASSERT_EQ(view_->ShownNodeIndex(), node::kZoneEntry);
  }
  // Selects whole rows, after clearing any earlier selection. The order given here does not decide
  // the order in which a button moves them.
  static void SelectRows(QTableWidget* t, std::initializer_list<int> rows) {
    t->clearSelection();
    for (int r : rows)
      t->selectionModel()->select(t->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Owned by the fixture and released in TearDown.
  std::unique_ptr<CMainDlg> view_;
};

// ---- add, delete, the box count ------------------------------------------------------------

TEST_F(ZoneGuiTest, OneZoneIsAddedAndASecondIsRefused) {
  // One language code, the default name its first zone gets, and the message its refused second
  // add shows.
  struct Case {
    const char* code;
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {{"0", "区域1", "区域最多为1个无法继续增加"},
                        {"1", "Zone1", "The maximum number of areas is 1 and cannot be further increased"},
                        // Turkish: the name by the Chinese pattern only for "0", the message likewise
                        {"2", "Zone1", "The maximum number of areas is 1 and cannot be further increased"}};
  for (const Case& c : cases) {
    // Each case starts from fresh state and gets a fresh view, so the language is read again when
    // the page is built.
    ResetAppState();
    App().exeFolder = dir_.path() + '/';
    App().languageCode = c.code;
    Open();
    ExpectInStep({});
    Click(Page(), CDlgScreen12::kAddZone);
    ExpectInStep({c.name});
    EXPECT_TRUE(msg_->texts().isEmpty()) << c.code;
    // A copy of the image after the first add. The refused add must leave every byte equal to it.
    const auto before = std::make_unique<SettingsImage>(App().image);
    Click(Page(), CDlgScreen12::kAddZone);
    EXPECT_EQ(msg_->texts(), QStringList({c.refusal})) << c.code;
    ExpectInStep({c.name});
    EXPECT_TRUE(App().image == *before);
    // The tree's add is refused the same way.
    PointAt(view_->TopNode(node::kZones));
    view_->OnTreeCommand(id::kTreeAddOnBranch);
    ExpectInStep({c.name});
    // Messages and view are cleared so the next language starts empty.
    msg_->clear();
    view_.reset();
  }
}

// Reading a file with no zones must clear a page that already showed one, and a later add must
// then work as on an empty table.
TEST_F(ZoneGuiTest, LoadingAnImageWithoutZonesShowsNoBoxAndAddWorks) {
  Channels(2);
  Zone(0, "Old", {{D, 0}});
  Open();
  view_->ShowPage(node::kZones, nullptr);
  ExpectInStep({"Old"});
  auto empty = std::make_unique<SettingsImage>();
  ASSERT_EQ(WriteImageFile(TempPath("none.bin").toStdString(), *empty), FileError::None);
  ASSERT_TRUE(view_->ReadSettingsFile(TempPath("none.bin")));
  ExpectInStep({});
  // The name edit of box 1 keeps no text from the zone that was replaced.
  EXPECT_TRUE(Page()->NameEdit(1)->text().isEmpty());
  Click(Page(), CDlgScreen12::kAddZone);
  EXPECT_TRUE(msg_->texts().isEmpty());
  ExpectInStep({"区域1"});
}

TEST_F(ZoneGuiTest, DeleteLastAndItsRefusal) {
  Zone(0, "Only", {{D, 0}});
  Open();
  Click(Page(), CDlgScreen12::kDeleteLast);
  ExpectInStep({});
  // 434 bytes is the size of one zone record. Deleting the last zone zeroes all of them, the name
  // included.
  for (uint32_t i = 0; i < 434; ++i) ASSERT_EQ(App().image.u8(zones::ZoneOffset(0) + i), 0) << i;
  Click(Page(), CDlgScreen12::kDeleteLast);
  // With zero zones the delete is refused with a message and nothing is removed.
  EXPECT_EQ(msg_->texts(), QStringList({"区域已为0无法继续减少"}));
}

TEST_F(ZoneGuiTest, DeleteChosenRemovesThatZoneItsItemAndItsEntry) {
  Channels(3);
  Zone(0, "North", {{D, 0}});
  Zone(1, "Middle", {{D, 1}, {A, 4}});
  Zone(2, "South", {{D, 2}});
  Open();
  QTreeWidgetItem* north = App().zones.item(0);
  QTreeWidgetItem* south = App().zones.item(2);
  Click(Page(), CDlgScreen12::kDeleteChosen);
  // Deleting a chosen zone needs a chooser entry first. The chooser is empty until FillChooser
  // runs.
  EXPECT_EQ(msg_->texts(), QStringList({"请先在右边下拉框中对区域进行选择"}));
  Page()->FillChooser();
  EXPECT_EQ(Page()->Chooser()->count(), 3);
  // Index 1 is "Middle", the second of the three zones.
  Page()->Chooser()->setCurrentIndex(1);
  Click(Page(), CDlgScreen12::kDeleteChosen);
  ExpectInStep({"North", "South"});
  // The other zones keep their items; South moved down with its channels.
  EXPECT_EQ(App().zones.item(0), north);
  EXPECT_EQ(App().zones.item(1), south);
  // South's record moved from slot 2 to slot 1, and it still holds its member D2.
  EXPECT_EQ(Members(1), (std::vector<Member>{{D, 2}}));
  // The slot freed at the end of the table, old index 2, is zeroed whole.
  for (uint32_t i = 0; i < 434; ++i) ASSERT_EQ(App().image.u8(zones::ZoneOffset(2) + i), 0) << i;
  EXPECT_EQ(Page()->Chooser()->count(), 0);
  // Column 2 holds channel names; South's member D2 is the third channel, "CH3".
  EXPECT_EQ(Rows(Page()->ChannelList(2), 2), QStringList({"CH3"}));
}

// All 32 slots are used. The shift after deleting zone 0 must stop at slot 31 and leave the group
// contact count that lies right behind the table alone.
TEST_F(ZoneGuiTest, DeleteChosenOfAFullTableStopsAtItsEnd) {
  for (int z = 0; z < 32; ++z) Zone(z, ("Z" + std::to_string(z + 1)).c_str(), {{D, 0}});
  // A distinct value, so a write past the table would show.
  App().image.setU32(img::kGroupContactCount, 0x01020304);
  Open();
  ASSERT_EQ(App().zones.size(), 32);
  Page()->FillChooser();
  Page()->Chooser()->setCurrentIndex(0);
  Click(Page(), CDlgScreen12::kDeleteChosen);
  QStringList names;
  for (int z = 2; z <= 32; ++z) names << QString("Z%1").arg(z);
  ExpectInStep(names);
  EXPECT_EQ(App().image.u32(img::kGroupContactCount), 0x01020304u);
}

TEST_F(ZoneGuiTest, DeletingTheZoneOnDisplayFromTheTreeShowsTheZonePage) {
  Channels(2);
  Zone(0, "North", {{D, 0}});
  Zone(1, "South", {{D, 1}});
  Open();
  // Another zone on display: the editor follows it to its new record.
  OpenEditor("South");
  PointAt(App().zones.item(0));
  view_->OnTreeCommand(id::kTreeDelete);
  ExpectInStep({"South"});
  EXPECT_EQ(view_->ShownNodeIndex(), node::kZoneEntry);
  // South was zone 1. Once North is deleted it is record 0, and the editor follows it there.
  EXPECT_EQ(Editor()->CurrentZone(), 0);
  EXPECT_EQ(Editor()->alias()->text(), "South");
  // The zone on display goes: the zone page comes, the editor holds nothing.
  PointAt(App().zones.item(0));
  view_->OnTreeCommand(id::kTreeDelete);
  ExpectInStep({});
  // With no zone left, the zone page replaces the editor.
  EXPECT_EQ(view_->ShownNodeIndex(), node::kZones);
  EXPECT_FALSE(Page()->isHidden());
  EXPECT_TRUE(Editor()->isHidden());
}

// ---- names ---------------------------------------------------------------------------------------

TEST_F(ZoneGuiTest, ABoxNameMovesTheTreeItemAndTheListAtOnce) {
  Zone(0, "North", {});
  Zone(1, "South", {});
  Open();
  QTreeWidgetItem* south = App().zones.item(1);
  TypeInto(Page()->NameEdit(2), "North");
  // Box 2 may not take the name of box 1. The refused text is not stored, and the boxes still show
  // the stored names.
  EXPECT_EQ(msg_->texts(), QStringList({"区域2别名不能与其他区域别名一样"}));
  ExpectInStep({"North", "South"});
  TypeInto(Page()->NameEdit(2), "  ");
  // A name of only blanks counts as empty.
  EXPECT_EQ(msg_->texts().last(), "区域2别名不能为空");
  ExpectInStep({"North", "South"});
  msg_->clear();
  TypeInto(Page()->NameEdit(2), " East ");
  EXPECT_TRUE(msg_->texts().isEmpty());
  // The stored name is trimmed, so " East " becomes "East". The tree item keeps its identity, as
  // the next check shows.
  ExpectInStep({"North", "East"});
  EXPECT_EQ(App().zones.item(1), south);
  // The editor finds the zone by its new name.
  OpenEditor("East");
  EXPECT_EQ(Editor()->CurrentZone(), 1);
}

TEST_F(ZoneGuiTest, TheEditorsAliasRenamesAndRefusesAsTheBoxesDo) {
  App().languageCode = "1";
  Zone(0, "North", {});
  Zone(1, "South", {});
  Open();
  OpenEditor("South");
  QLineEdit* alias = Editor()->alias();
  TypeInto(alias, "North");
  EXPECT_EQ(msg_->texts(), QStringList({"The alias of Area cannot be the same as the aliases of other areas"}));
  // After the duplicate is refused, the alias edit shows the stored name again.
  EXPECT_EQ(alias->text(), "South");
  TypeInto(alias, "");
  EXPECT_EQ(msg_->texts().last(), "The alias of Area  cannot be empty");
  msg_->clear();
  TypeInto(alias, "West");
  EXPECT_TRUE(msg_->texts().isEmpty());
  // The renamed zone is checked on the zone page, since ExpectInStep reads the boxes.
  view_->ShowPage(node::kZones, nullptr);
  ExpectInStep({"North", "West"});
}

TEST_F(ZoneGuiTest, ConfigWithABlankNameReportsOnce) {
  Zone(0, "North", {});
  Open();
  int opened = 0;
  // The driver stands in for the modal dialog: it counts each opening and answers Rejected.
  CDlgSetZoneCh::SetDriver([&](CDlgSetZoneCh&) { return ++opened, int(QDialog::Rejected); });
  Page()->NameEdit(1)->setText("   ");
  Page()->ConfigButton(1)->click();
  EXPECT_EQ(msg_->texts(), QStringList({"区域1名称不能为空！"}));
  // The blank name is caught before the dialog would open.
  EXPECT_EQ(opened, 0);
  // Setting the text alone did not store the blanks; the record still holds "North".
  EXPECT_EQ(RecordNames(), QStringList({"North"}));
}

// ---- members ---------------------------------------------------------------------------------------

TEST_F(ZoneGuiTest, BoxesListEveryMemberOfTheCountAndNameOnlyPresentChannels) {
  // Members name only channels within the present range. D2 is "CH3". A11 has no analog channel,
  // so it shows its kind and its 1-based index, "模拟 #12". D5 lies behind the gap, so it is "数字
  // #6".
  Channels(3);
  DigitalChannelRecord(App().image, 5).setName("Stale");  // behind a gap: not a channel
  Zone(0, "Z", {{D, 2}, {A, 11}, {D, 5}, {D, 0}});
  App().image.setU16(zones::ZoneOffset(0) + 32, 3);  // entry 3 lies beyond the count
  Open();
  QTableWidget* list = Page()->ChannelList(1);
  EXPECT_EQ(list->objectName(), "1198");
  EXPECT_EQ(Rows(list, 0), QStringList({"1", "2", "3"}));
  EXPECT_EQ(Rows(list, 1), QStringList({"数字", "模拟", "数字"}));
  EXPECT_EQ(Rows(list, 2), QStringList({"CH3", "模拟 #12", "数字 #6"}));
  // Opened while the page is shown: named by the new file's channels, not the old ones.
  view_->ShowPage(node::kZones, nullptr);
  auto next = std::make_unique<SettingsImage>();
  for (uint32_t i = 0; i < 6; ++i) DigitalChannelRecord(*next, i).setName("N" + std::to_string(i + 1));
  zones::SetZoneName(*next, 0, "Z");
  zones::WriteMembers(*next, zones::MemberTarget::Zone(0), std::vector<Member>{{D, 5}});
  ASSERT_EQ(WriteImageFile(TempPath("next.bin").toStdString(), *next), FileError::None);
  ASSERT_TRUE(view_->ReadSettingsFile(TempPath("next.bin")));
  EXPECT_EQ(Rows(list, 2), QStringList({"N6"}));
}

// A11 never has a name here. Each button must move or keep it as the same {A, 11} entry and must
// not drop or rewrite it.
TEST_F(ZoneGuiTest, AnUnnamedMemberSurvivesEveryButtonOfTheEditor) {
  Channels(4);
  Zone(0, "Z", {{D, 0}, {A, 11}, {D, 1}});
  Open();
  OpenEditor("Z");
  MemberPicker* lists = Editor()->picker();
  EXPECT_EQ(Rows(lists->Members(), 2), QStringList({"CH1", "模拟 #12", "CH2"}));
  EXPECT_EQ(Rows(lists->Available(), 1), QStringList({"CH3", "CH4"}));
  SelectRows(lists->Members(), {2});
  // Up on row 2 (CH2) swaps it with the analog member above it.
  lists->Button(kUp)->click();
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 0}, {D, 1}, {A, 11}}));
  SelectRows(lists->Available(), {1});
  // Available row 1 is CH4, index 3. Add appends it at the end of the members.
  lists->Button(kAdd)->click();
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 0}, {D, 1}, {A, 11}, {D, 3}}));
  SelectRows(lists->Members(), {0});
  lists->Button(kRemove)->click();
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 1}, {A, 11}, {D, 3}}));
  // RemoveAll keeps the first member, which is now {D, 1}.
  lists->Button(kRemoveAll)->click();
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 1}}));
  // The analog member went to the available channels and comes back as it was.
  EXPECT_EQ(Rows(lists->Available(), 1), QStringList({"CH3", "CH1", "模拟 #12", "CH4"}));
  // AddAll appends the available list in its shown order: D2, D0, A11, D3.
  lists->Button(kAddAll)->click();
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 1}, {D, 2}, {D, 0}, {A, 11}, {D, 3}}));
  EXPECT_TRUE(msg_->texts().isEmpty());
  // Entries behind the members are the empty form.
  EXPECT_EQ(App().image.u8(zones::ZoneOffset(0) + 34 + 4 * 5), 0xFF);
  EXPECT_EQ(App().image.u16(zones::ZoneOffset(0) + 36 + 4 * 99), 0x00FF);
}

TEST_F(ZoneGuiTest, TheEditorNeverWritesWithoutItsZone) {
  Channels(3);
  Zone(0, "Z", {{D, 0}});
  Open();
  OpenEditor("Z");
  // A File > Open replaces the zones: the zone page is shown, the editor keeps nothing.
  auto other = std::make_unique<SettingsImage>();
  DigitalChannelRecord(*other, 0).setName("X1");
  DigitalChannelRecord(*other, 1).setName("X2");
  ASSERT_EQ(WriteImageFile(TempPath("other.bin").toStdString(), *other), FileError::None);
  // The new image has channels but no zones, so the editor loses its zone.
  ASSERT_TRUE(view_->ReadSettingsFile(TempPath("other.bin")));
  EXPECT_EQ(view_->ShownNodeIndex(), node::kZones);
  EXPECT_FALSE(Page()->isHidden());
  // No record matches a label: the editor clears and turns every button off.
  QTreeWidgetItem stray;
  stray.setText(0, "Z");
  view_->ShowPage(node::kZoneEntry, &stray);
  EXPECT_EQ(Editor()->CurrentZone(), -1);
  MemberPicker* lists = Editor()->picker();
  EXPECT_EQ(lists->Members()->rowCount(), 0);
  EXPECT_EQ(lists->Available()->rowCount(), 0);
  EXPECT_FALSE(Editor()->alias()->isEnabled());
  for (int id : {kAdd, kAddAll, kRemove, kRemoveAll, kUp, kDown}) EXPECT_FALSE(lists->Button(id)->isEnabled()) << id;
  const auto before = std::make_unique<SettingsImage>(App().image);
  // The slots are called directly, bypassing the disabled buttons, and still must not write.
  lists->AddAll();
  lists->RemoveAll();
  lists->Up();
  TypeInto(Editor()->alias(), "New");
  EXPECT_TRUE(App().image == *before);
  EXPECT_TRUE(msg_->texts().isEmpty());
}

TEST_F(ZoneGuiTest, EditorAddStopsAtSixteen) {
  Channels(20);
  std::vector<Member> sixteen;
  for (uint16_t i = 0; i < 16; ++i) sixteen.push_back({D, i});
  Zone(0, "Z", sixteen);
  Open();
  OpenEditor("Z");
  MemberPicker* lists = Editor()->picker();
  // Add stays enabled at 16 members. The limit is checked and reported when it is clicked.
  EXPECT_TRUE(lists->Button(kAdd)->isEnabled());
  SelectRows(lists->Available(), {0});
  lists->Button(kAdd)->click();
  EXPECT_EQ(msg_->texts(), QStringList({"最大增加通道数量为16个"}));
  // After the refusal both add buttons are off.
  EXPECT_FALSE(lists->Button(kAdd)->isEnabled());
  EXPECT_FALSE(lists->Button(kAddAll)->isEnabled());
  EXPECT_EQ(Members(0), sixteen);
  // The zone page shows what the editor wrote.
  SelectRows(lists->Members(), {15});
  lists->Button(kUp)->click();
  view_->ShowPage(node::kZones, nullptr);
  // mid(14) keeps rows 15 and 16. The Up on row 15 swapped CH16 above CH15 in the record, and the
  // zone page shows that order.
  EXPECT_EQ(Rows(Page()->ChannelList(1), 2).mid(14), QStringList({"CH16", "CH15"}));
}

// ---- the picker ------------------------------------------------------------------------------------

TEST_F(ZoneGuiTest, PickerFromConfigWritesOnOkOnly) {
  Channels(5);
  Zone(0, "Z", {{A, 11}, {D, 1}});
  Open();
  QString title;
  CDlgSetZoneCh::SetDriver([&](CDlgSetZoneCh& dlg) {
    title = dlg.windowTitle();
    MemberPicker* lists = dlg.picker();
    EXPECT_EQ(Rows(lists->Members(), 2), QStringList({"模拟 #12", "CH2"}));
    // Available lists the present channels that are not members, in index order: D0, D2, D3, D4.
    EXPECT_EQ(Rows(lists->Available(), 1), QStringList({"CH1", "CH3", "CH4", "CH5"}));
    // Rows 3 and 1 are CH5 and CH3. The check below shows they are added in list order, D2 then
    // D4.
    SelectRows(lists->Available(), {3, 1});
    lists->Add();
    // The button with object name "1273" accepts the dialog, and the image then holds the new
    // members. "1274" below closes it without writing.
    qobject_cast<QPushButton*>(dlg.findChild<QWidget*>("1273"))->click();
    return dlg.result();
  });
  Page()->ConfigButton(1)->click();
  EXPECT_EQ(title, "配置区域信道_");
  EXPECT_EQ(Members(0), (std::vector<Member>{{A, 11}, {D, 1}, {D, 2}, {D, 4}}));
  EXPECT_EQ(Rows(Page()->ChannelList(1), 2), QStringList({"模拟 #12", "CH2", "CH3", "CH5"}));
  // Slots 4 to 99, past the four members, are in the empty form.
  for (uint32_t i = 4; i < 100; ++i) {
    ASSERT_EQ(App().image.u8(zones::ZoneOffset(0) + 34 + 4 * i), 0xFF) << i;
    ASSERT_EQ(App().image.u16(zones::ZoneOffset(0) + 36 + 4 * i), 0x00FF) << i;
  }
  // Cancel writes nothing.
  const auto before = std::make_unique<SettingsImage>(App().image);
  CDlgSetZoneCh::SetDriver([&](CDlgSetZoneCh& dlg) {
    dlg.picker()->AddAll();
    qobject_cast<QPushButton*>(dlg.findChild<QWidget*>("1274"))->click();
    return dlg.result();
  });
  Page()->ConfigButton(1)->click();
  EXPECT_TRUE(App().image == *before);
}

TEST_F(ZoneGuiTest, PickerLimitsAndTitlesByTarget) {
  App().languageCode = "1";
  // 120 channels, which is more than either limit.
  Channels(120);
  Open();
  struct Case {
    zones::MemberTarget target;
    const char* title;
    size_t kept;
    const char* message;
  };
  const Case cases[] = {
      {zones::MemberTarget::Zone(0), "Setup zone channel_", 16, "The maximum number of additional channels is 16."},
      {zones::MemberTarget::ScanList(1), "Setup scan channel_scan list 2", 100,
       "The maximum number of additional channels is 100."},
  };
  for (const Case& c : cases) {
    msg_->clear();
    // The dialog is built directly, not through the driver. Ok must write only the members within
    // the target's limit.
    CDlgSetZoneCh dlg(c.target, view_.get());
    EXPECT_EQ(dlg.windowTitle(), c.title);
    EXPECT_EQ(dlg.picker()->Members()->horizontalHeaderItem(0)->text(), "No.");
    dlg.picker()->AddAll();
    // One message per AddAll, even though many channels went over the limit.
    EXPECT_EQ(msg_->texts(), QStringList({c.message}));
    dlg.Ok();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(zones::ReadMembers(App().image, c.target).size(), c.kept);
  }
  // Scan list records are 410 bytes long, with the member count in byte 1. For scan list 1 that
  // byte now reads 100.
  EXPECT_EQ(App().image.u8(img::kScanLists + 410 * 1 + 1), 100);
  // The picker of a target that does not exist shows nothing and writes nothing.
  const auto before = std::make_unique<SettingsImage>(App().image);
  // A zone index of -1 names no record, so Ok rejects the dialog and the image stays as it was.
  CDlgSetZoneCh none(zones::MemberTarget::Zone(-1), view_.get());
  none.picker()->AddAll();
  none.Ok();
  EXPECT_EQ(none.result(), QDialog::Rejected);
  EXPECT_TRUE(App().image == *before);
}

TEST_F(ZoneGuiTest, PickerKeepsTheOnlyMemberAndRemoveAllKeepsTheFirst) {
  Channels(4);
  Zone(0, "Z", {{D, 3}});
  Open();
  CDlgSetZoneCh dlg(zones::MemberTarget::Zone(0), view_.get());
  SelectRows(dlg.picker()->Members(), {0});
  dlg.picker()->Remove();
  // The last member cannot be removed. The message explains why, and CH4 stays.
  EXPECT_EQ(msg_->texts(), QStringList({"至少需要保存一个信道数据"}));
  dlg.picker()->AddAll();
  dlg.picker()->RemoveAll();
  // RemoveAll returns every member but the first, which is CH4, the zone's original member.
  EXPECT_EQ(Rows(dlg.picker()->Members(), 2), QStringList({"CH4"}));
  EXPECT_EQ(Rows(dlg.picker()->Available(), 1), QStringList({"CH1", "CH2", "CH3"}));
}

// ---- digital channels, language ----------------------------------------------------------------

TEST_F(ZoneGuiTest, DigitalDeleteAndClearFollowAZoneMadeOnThePage) {
  Channels(4);
  Open();
  Click(Page(), CDlgScreen12::kAddZone);
  CDlgSetZoneCh::SetDriver([&](CDlgSetZoneCh& dlg) {
    dlg.picker()->AddAll();
    dlg.Ok();
    return dlg.result();
  });
  Page()->ConfigButton(1)->click();
  // The new zone holds all four present channels, in index order.
  ASSERT_EQ(Members(0), (std::vector<Member>{{D, 0}, {D, 1}, {D, 2}, {D, 3}}));
  // Delete CH2 on the digital channel list.
  view_->ShowPage(node::kDigital, nullptr);
  auto* digital = qobject_cast<CDlgScreen05*>(view_->Page(PageId::Screen05));
  digital->Table()->selectRow(1);
  // Control 1073 deletes the selected row, CH2 (index 1). Members after it shift down by one: D2
  // becomes D1 and D3 becomes D2.
  qobject_cast<QPushButton*>(digital->Control(1073))->click();
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 0}, {D, 1}, {D, 2}}));
  view_->ShowPage(node::kZones, nullptr);
  EXPECT_EQ(Rows(Page()->ChannelList(1), 2), QStringList({"CH1", "CH3", "CH4"}));
  // Clear keeps one digital member, on channel 1.
  view_->ShowPage(node::kDigital, nullptr);
  // Queues a "true" reply for the message the clear raises, so it goes ahead.
  msg_->answers.push_back(true);
  qobject_cast<QPushButton*>(digital->Control(1074))->click();
  // The clear keeps one digital member, at index 0.
  EXPECT_EQ(Members(0), (std::vector<Member>{{D, 0}}));
  view_->ShowPage(node::kZones, nullptr);
  EXPECT_EQ(Rows(Page()->ChannelList(1), 2), QStringList({"CH1"}));
}

TEST_F(ZoneGuiTest, TextsFollowTheLanguage) {
  Channels(1);
  Zone(0, "Z", {{D, 0}});
  App().languageCode = "2";
  Open();
  // Labels and columns are Chinese but for "1"; the box's type texts are English but for "0".
  EXPECT_EQ(Page()->Label(CDlgScreen12::IdsOfBox(1).label)->text(), "名称");
  EXPECT_EQ(Page()->ChannelList(1)->horizontalHeaderItem(1)->text(), "信道类型");
  EXPECT_EQ(Rows(Page()->ChannelList(1), 1), QStringList({"digital"}));
  App().languageCode = "1";
  view_->OnLanguageChanged();
  EXPECT_EQ(Page()->Label(CDlgScreen12::IdsOfBox(1).label)->text(), "Name");
  EXPECT_EQ(Page()->ConfigButton(1)->text(), "Config");
  EXPECT_EQ(qobject_cast<QPushButton*>(Page()->Control(CDlgScreen12::kDeleteChosen))->text(), "Specify Area to Delete");
  EXPECT_EQ(Page()->ChannelList(1)->horizontalHeaderItem(1)->text(), "Channel Type");
  OpenEditor("Z");
  EXPECT_EQ(Editor()->Label(CRegion::kAliasLabel)->text(), "Area Alias");
  EXPECT_EQ(Editor()->picker()->Button(kAdd)->text(), "Add 》");
  // The editor's column header differs from the picker dialog's "No." shown in the scan list test.
  EXPECT_EQ(Editor()->picker()->Members()->horizontalHeaderItem(0)->text(), "Serial Number");
  EXPECT_EQ(view_->findChild<QTextEdit*>("1385")->toPlainText(), "Regional Management—Z");
  // A language change while the editor is shown brings the zone page.
  App().languageCode = "0";
  view_->OnLanguageChanged();
  // Showing the zone page again rebuilds its rows in the new language.
  EXPECT_EQ(view_->ShownNodeIndex(), node::kZones);
  EXPECT_EQ(Rows(Page()->ChannelList(1), 1), QStringList({"数字"}));
}

TEST_F(ZoneGuiTest, NamesFromFilesStayText) {
  // HTML tags, an %1 placeholder and printf specifiers. All of them must come out as plain text,
  // never formatted or substituted.
  const char* name = "<b>%1</b>%s%n";
  Zone(0, name, {});
  Open();
  OpenEditor(name);
  // The title text edit with object name "1385" shows the name after a fixed prefix.
  EXPECT_EQ(view_->findChild<QTextEdit*>("1385")->toPlainText(), QString("区域管理—") + name);
  EXPECT_EQ(Editor()->alias()->text(), name);
  view_->ShowPage(node::kZones, nullptr);
  EXPECT_EQ(Page()->NameEdit(1)->text(), name);
  // Longer than the 10 characters a user types: leaving the edits and saving keep it.
  TypeInto(Page()->NameEdit(1), Page()->NameEdit(1)->text());
  view_->CommitAllPending();
  EXPECT_EQ(RecordNames(), QStringList({name}));
  EXPECT_EQ(TreeNames(), QStringList({name}));
}

TEST_F(ZoneGuiTest, NameLimitsAndScrolling) {
  Zone(0, "Z", {});
  Open();
  view_->ShowPage(node::kZones, nullptr);
  // Typing is limited to 10 characters in every box, from the first to the last (32).
  for (int k : {1, 32}) EXPECT_EQ(Page()->NameEdit(k)->maxLength(), 10) << k;
  EXPECT_EQ(Editor()->alias()->maxLength(), 10);
  PageScroller* scroller = Page()->Scroller();
  // The page step is 130 units out of a range of 1420.
  EXPECT_EQ(scroller->state().page, 130);
  EXPECT_EQ(scroller->state().max, 1420);
  QWidget* content = Page()->Control(CDlgScreen12::IdsOfBox(1).group)->parentWidget();
  const int y = content->y();
  scroller->WheelNotch(-120);  // four page steps of 5 units of 3 pixels
  // The position moved 20 units, and the content moved up 3 pixels per unit: 20 × 3 = 60 pixels.
  EXPECT_EQ(scroller->state().pos, 20);
  EXPECT_EQ(content->y(), y - 60);
}

TEST_F(ZoneGuiTest, TheScanListPageOpensThePickerInScanListMode) {
  Channels(3);
  Open();
  auto* scan = qobject_cast<CDlgScreen09*>(view_->Page(PageId::Screen09));
  ASSERT_NE(scan, nullptr);
  QString title;
  CDlgSetZoneCh::SetDriver([&](CDlgSetZoneCh& dlg) {
    title = dlg.windowTitle();
    dlg.picker()->AddAll();
    dlg.Ok();
    return dlg.result();
  });
  // Scan list 1 on this page is target ScanList(0), and the dialog title numbers it from 1.
  scan->OnConfigure(1);
  EXPECT_EQ(title, "配置扫描信道_扫描列表 1");
  EXPECT_EQ(zones::ReadMembers(App().image, zones::MemberTarget::ScanList(0)),
            (std::vector<Member>{{D, 0}, {D, 1}, {D, 2}}));
  // Filling the first scan list makes it count as valid.
  EXPECT_EQ(App().validScanListCount, 1);
}

}  // namespace
}  // namespace relvan::test
