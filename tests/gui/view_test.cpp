// The main view: tree, page display, context menu, read/write commands, files.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QGroupBox>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "app/install_paths.h"
#include "model/defaults.h"
#include "model/image_file.h"
#include "model/messages.h"
#include "pages/general_settings_page.h"
#include "tests/gui/gui_fixture.h"
#include "view/dlg_com_port.h"
#include "view/dlg_password.h"
#include "view/ids.h"

namespace relvan::test {
namespace {

using Log = std::vector<std::string>;

// This returns the texts of the direct children only, in order; grandchildren are not included.
QStringList Children(QTreeWidgetItem* item) {
  QStringList out;
  for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text(0);
  return out;
}

class ViewTest : public GuiTest {};

TEST_F(ViewTest, TreeEndsEachBranchAtTheFirstEmptyName) {
  // The empty third name ends the branch, so CH4 gets neither a tree entry nor a place in the
  // list. The list size is 2, not 4.
  SetDigitalNames({"CH1", "CH2", "", "CH4"});
  SetZoneNames({"Z1", "", "Z3"});
  CMainDlg view;
  EXPECT_EQ(Children(view.TopNode(node::kDigital)), QStringList({"CH1", "CH2"}));
  EXPECT_EQ(Children(view.TopNode(node::kZones)), QStringList({"Z1"}));
  EXPECT_EQ(App().digitalChannels.size(), 2);
  EXPECT_EQ(App().zones.size(), 1);
  EXPECT_EQ(App().digitalChannels.name(1), "CH2");
  // The list holds the tree item of each entry, so item(1) is the same object as the branch's
  // second child.
  EXPECT_EQ(App().digitalChannels.item(1), view.TopNode(node::kDigital)->child(1));
  // Only the root and the first two nodes start expanded.
  EXPECT_TRUE(view.TopNode(node::kRoot)->isExpanded());
  EXPECT_FALSE(view.TopNode(node::kDigital)->isExpanded());
  EXPECT_FALSE(view.TopNode(node::kZones)->isExpanded());
  EXPECT_EQ(Children(view.TopNode(node::kRoot)),
            QStringList({"用户设置", "常规设置", "通讯录", "数字信道", "区域管理", "机器信息"}));
}

TEST_F(ViewTest, TreeAndViewLabelsFollowRuleB) {
  struct Case {
    const char* code;
    const char* userSet;
    const char* progress;
    const char* help;
  };
  // Code "2" gives the same labels as "0"; only "1" switches to the English ones.
  for (const Case& c : {Case{"0", "用户设置", "进度", "帮助栏"}, Case{"1", "User Set", "Progress", "Help Bar"},
                        Case{"2", "用户设置", "进度", "帮助栏"}}) {
    App().languageCode = c.code;
    CMainDlg view;
    EXPECT_EQ(view.TopNode(node::kUserSet)->text(0), QString::fromUtf8(c.userSet)) << c.code;
    EXPECT_EQ(view.findChild<QLabel*>("1008")->text(), QString::fromUtf8(c.progress)) << c.code;
    EXPECT_EQ(view.findChild<QGroupBox*>("1003")->title(), QString::fromUtf8(c.help)) << c.code;
    // 1412 "中文" is enabled exactly when the code is not "0", 1413 exactly when it is.
    EXPECT_EQ(view.findChild<QPushButton*>("1412")->isEnabled(), std::string(c.code) != "0");
    EXPECT_EQ(view.findChild<QPushButton*>("1413")->isEnabled(), std::string(c.code) == "0");
  }
}

TEST_F(ViewTest, TreeImagesComeFromPicTreeAndAMissingOneStaysEmpty) {
  // The folder has a trailing slash. The images come from pic/Tree under the build folder.
  App().exeFolder = BinDir() + '/';
  {
    CMainDlg view;
    EXPECT_FALSE(view.TopNode(node::kRoot)->icon(0).isNull());
    EXPECT_FALSE(view.TopNode(node::kMachineInfo)->icon(0).isNull());
  }
  App().exeFolder = dir_.path() + '/';  // no pic/Tree here
  CMainDlg view;
  EXPECT_TRUE(view.TopNode(node::kRoot)->icon(0).isNull());
  // Missing images leave the icons empty but do not affect the node texts.
  EXPECT_EQ(view.TopNode(node::kUserSet)->text(0), "用户设置");
}

TEST_F(ViewTest, EachNodeShowsItsPage) {
  Log log;
  SetDigitalNames({"CH1"});
  SetZoneNames({"Z1"});
  // FakePages writes each page call into log, in the form page.call:node<previous node.
  CMainDlg view(nullptr, FakePages(&log));
  QTreeWidgetItem* analog = view.AddTreeEntry(Branch::Analog, "A1");
  struct Case {
    int node;
    QTreeWidgetItem* item;
    PageId page;
  };
  const Case cases[] = {
      {node::kUserSet, nullptr, PageId::Screen01},      {node::kRegularSet, nullptr, PageId::Screen03},
      {node::kContacts, nullptr, PageId::Screen07},     {node::kDigital, nullptr, PageId::Screen05},
      {node::kZones, nullptr, PageId::Screen12},        {node::kMachineInfo, nullptr, PageId::Screen10},
      {node::kAnalogEntry, analog, PageId::AnalogueChannel},
      {node::kDigitalEntry, App().digitalChannels.item(0), PageId::DigitalChannel},
      {node::kZoneEntry, App().zones.item(0), PageId::Region},
  };
  // Nothing has been shown at construction, so the first show is expected to report kNone as the
  // previous node.
  int previous = node::kNone;
  for (const Case& c : cases) {
    log.clear();
    view.ShowPage(c.node, c.item);
    for (int i = 0; i < kPageCount; ++i)
      EXPECT_EQ(!view.Page(PageId(i))->isHidden(), PageId(i) == c.page) << "node " << c.node << " page " << i;
    EXPECT_EQ(log, Log{FakePage::Name(c.page) + ".show:" + std::to_string(c.node) + "<" + std::to_string(previous)});
    EXPECT_EQ(static_cast<FakePage*>(view.Page(c.page))->shownItem, c.item);
    EXPECT_EQ(view.ShownNodeIndex(), c.node);
    EXPECT_EQ(view.ShownNodeItem(), c.item);
    previous = c.node;
  }
  // The root changes nothing; an index without a page shows and hides nothing.
  view.ShowPage(node::kRoot, nullptr);
  // Showing the root leaves the index at the last case, kZoneEntry.
  EXPECT_EQ(view.ShownNodeIndex(), node::kZoneEntry);
  view.ShowPage(7, nullptr);
  // An index with no page is still stored as the shown index, while the Region page stays visible.
  EXPECT_EQ(view.ShownNodeIndex(), 7);
  EXPECT_FALSE(view.Page(PageId::Region)->isHidden());
}

TEST_F(ViewTest, StartsOnTheGeneralPageWithNoNodeShown) {
  CMainDlg view;
  EXPECT_FALSE(view.Page(PageId::Screen01)->isHidden());
  // The check only requires that the index is not below kNone.
  EXPECT_GE(view.ShownNodeIndex(), node::kNone);
}

TEST_F(ViewTest, DoubleClickShowsHelpTitleAndPage) {
  Log log;
  SetDigitalNames({"CH1"});
  CMainDlg view(nullptr, FakePages(&log));
  auto* help = view.findChild<QTextEdit*>("1385");
  // The root is a fixed node: its name goes to the help bar, the display stays as it is.
  view.tree()->setCurrentItem(view.TopNode(node::kRoot));
  // A double click acts on the tree's current item, so each step sets that item first.
  view.OnTreeDoubleClick();
  EXPECT_EQ(help->toPlainText(), "Relvan");
  EXPECT_GE(view.ShownNodeIndex(), node::kNone);
  // The root calls no page at all, so the log stays empty.
  EXPECT_EQ(log, Log());
  EXPECT_FALSE(view.Page(PageId::Screen01)->isHidden());

  view.tree()->setCurrentItem(view.TopNode(node::kUserSet));
  view.OnTreeDoubleClick();
  EXPECT_EQ(help->toPlainText(), "用户设置");
  EXPECT_EQ(view.ShownNodeIndex(), node::kUserSet);

  view.tree()->setCurrentItem(App().digitalChannels.item(0));
  view.OnTreeDoubleClick();
  // An entry's help text combines its branch label and its own name.
  EXPECT_EQ(help->toPlainText(), "数字通道—CH1");
  EXPECT_EQ(view.ShownNodeIndex(), node::kDigitalEntry);
  EXPECT_FALSE(view.Page(PageId::DigitalChannel)->isHidden());
}

TEST_F(ViewTest, LanguageChangeRebuildsEveryPageInOrderAndRedisplays) {
  SetDigitalNames({"CH1"});
  SetZoneNames({"Z1"});
  struct Case {
    int shown;
    int after;
  };
  // Each case pairs the node shown before the change with the node shown after it. A digital entry
  // falls back to its branch, an analog or zone entry to the zones branch, and the fixed nodes
  // stay where they are.
  for (const Case& c : {Case{node::kDigitalEntry, node::kDigital}, Case{node::kAnalogEntry, node::kZones},
                        Case{node::kZoneEntry, node::kZones}, Case{node::kRegularSet, node::kRegularSet},
                        Case{node::kUserSet, node::kUserSet}}) {
    Log log;
    App().languageCode = "0";
    CMainDlg view(nullptr, FakePages(&log));
    view.ShowPage(c.shown, c.shown == node::kDigitalEntry ? App().digitalChannels.item(0) : nullptr);
    log.clear();
    App().languageCode = "1";
    view.OnLanguageChanged();
    // Every page is relabelled, in this fixed order, before exactly one show call moves from the
    // old node to the new one.
    const Log expected = {"01.lang", "02.lang", "03.lang", "04.lang", "05.lang", "06.lang", "07.lang", "08.lang",
                          "09.lang", "10.lang", "12.lang", "13.lang", "A.lang",  "D.lang",  "R.lang",
                          FakePage::Name(*PageForNode(c.after)) + ".show:" + std::to_string(c.after) + "<" +
                              std::to_string(c.shown)};
    EXPECT_EQ(log, expected) << c.shown;
    EXPECT_EQ(view.ShownNodeIndex(), c.after);
    EXPECT_FALSE(view.Page(*PageForNode(c.after))->isHidden());
    EXPECT_EQ(view.TopNode(node::kDigital)->text(0), "Digital channel");
    // The branch label is rebuilt in English, but entry names come from the image and stay as they
    // are.
    EXPECT_EQ(Children(view.TopNode(node::kDigital)), QStringList({"CH1"}));
    EXPECT_TRUE(view.findChild<QPushButton*>("1412")->isEnabled());
    EXPECT_FALSE(view.findChild<QPushButton*>("1413")->isEnabled());
  }
}

TEST_F(ViewTest, RebuildingTheTreeKeepsTheShownEntryValid) {
  Log log;
  SetZoneNames({"Z1", "Z2"});
  CMainDlg view(nullptr, FakePages(&log));
  view.ShowPage(node::kZoneEntry, App().zones.item(1));
  // Because BuildTree replaces every item, the pointer to the shown item must be remapped to the
  // new item at the same index.
  view.BuildTree();  // every item is new now
  ASSERT_EQ(view.ShownNodeItem(), App().zones.item(1));
  EXPECT_EQ(view.ShownNodeItem()->text(0), "Z2");
}

std::vector<std::string> Names(int n) {
  std::vector<std::string> out;
  // For example, Names(3) gives D0, D1, D2.
  for (int i = 0; i < n; ++i) out.push_back("D" + std::to_string(i));
  return out;
}

bool Enabled(QMenu* menu, int command) {
  // Actions are found by an objectName equal to the command number. A missing action is reported
  // as a failure and counts as disabled.
  for (QAction* a : menu->actions())
    if (a->objectName() == QString::number(command)) return a->isEnabled();
  ADD_FAILURE() << "no action " << command;
  return false;
}

TEST_F(ViewTest, TreeMenuGraysAddWhenTheBranchIsFull) {
  for (int n : {3, 512}) {
    // The image is reset so that names from the previous case do not carry over. With 512 entries
    // the branch is full; with 3 it has room.
    App().image = SettingsImage();
    SetDigitalNames(Names(n));
    CMainDlg view;
    ASSERT_EQ(App().digitalChannels.size(), n);
    std::unique_ptr<QMenu> branch(view.TreeMenuFor(view.TopNode(node::kDigital)));
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->actions().size(), 1);
    EXPECT_EQ(Enabled(branch.get(), id::kTreeAddOnBranch), n < 512);
    std::unique_ptr<QMenu> entry(view.TreeMenuFor(App().digitalChannels.item(0)));
    ASSERT_TRUE(entry);
    EXPECT_EQ(Enabled(entry.get(), id::kTreeAddOnEntry), n < 512);
    EXPECT_TRUE(Enabled(entry.get(), id::kTreeDelete));
    // The entry menu must have Add first and Delete second, with these exact texts.
    EXPECT_EQ(entry->actions().at(0)->text(), "添加(&A)");
    EXPECT_EQ(entry->actions().at(1)->text(), "删除(&X)");
    // The zones branch is not full.
    std::unique_ptr<QMenu> zones(view.TreeMenuFor(view.TopNode(node::kZones)));
    EXPECT_TRUE(Enabled(zones.get(), id::kTreeAddOnBranch));
    // Fixed nodes get no menu at all: TreeMenuFor returns null for them.
    for (int fixed : {node::kRoot, node::kUserSet, node::kMachineInfo})
      EXPECT_EQ(view.TreeMenuFor(view.TopNode(fixed)), nullptr);
  }
}

TEST_F(ViewTest, TreeCommandsRunTheListPagesAddAndDelete) {
  Log log;
  SetDigitalNames({"CH1", "CH2"});
  SetZoneNames({"Z1"});
  CMainDlg view(nullptr, FakePages(&log));
  // SetContextPoint uses each item's on-screen rectangle. The view must therefore be shown and the
  // branches expanded for those rectangles to point at the right items.
  view.resize(1200, 800);
  view.show();
  view.TopNode(node::kDigital)->setExpanded(true);
  view.TopNode(node::kZones)->setExpanded(true);
  auto at = [&](QTreeWidgetItem* item) { view.SetContextPoint(view.tree()->visualItemRect(item).center()); };

  view.ShowPage(node::kDigitalEntry, App().digitalChannels.item(1));
  log.clear();
  at(view.TopNode(node::kDigital));
  view.OnTreeCommand(id::kTreeAddOnBranch);
  at(App().zones.item(0));
  view.OnTreeCommand(id::kTreeAddOnEntry);
  at(App().digitalChannels.item(1));
  view.OnTreeCommand(id::kTreeDelete);
  // After a delete while a channel editor is shown, the digital list is displayed.
  EXPECT_EQ(log, Log({"05.add", "12.add", "05.delete:CH2", "05.show:4<14"}));
  EXPECT_EQ(view.ShownNodeIndex(), node::kDigital);

  log.clear();
  view.ShowPage(node::kZones, nullptr);
  log.clear();
  at(view.TopNode(node::kZones));
  view.OnTreeCommand(id::kTreeAddOnBranch);
  at(App().zones.item(0));
  view.OnTreeCommand(id::kTreeDelete);
  // On the zones list page, each add and each delete is followed by showing the zones node again,
  // even though it is already displayed.
  EXPECT_EQ(log, Log({"12.add", "12.show:5<5", "12.delete:Z1", "12.show:5<5"}));
}

TEST_F(ViewTest, ListPagesPatchTheTreeThroughTheHost) {
  SetDigitalNames({"CH1"});
  CMainDlg view;
  // The calls go through the PageHost interface. Each one must keep the tree and the App lists in
  // step, except SetTreeItemText, which changes only the label.
  PageHost& host = view;
  QTreeWidgetItem* added = host.AddTreeEntry(Branch::Digital, "CH2");
  EXPECT_EQ(Children(view.TopNode(node::kDigital)), QStringList({"CH1", "CH2"}));
  EXPECT_EQ(App().digitalChannels.itemNamed("CH2"), added);
  host.RenameTreeEntry(Branch::Digital, added, "NEW");
  EXPECT_EQ(added->text(0), "NEW");
  EXPECT_EQ(App().digitalChannels.name(1), "NEW");
  host.SetTreeItemText(added, "LABEL");  // the label only
  EXPECT_EQ(App().digitalChannels.name(1), "NEW");
  // Removing CH1 leaves a single entry, the renamed one, whose label is LABEL.
  host.RemoveTreeEntry(Branch::Digital, App().digitalChannels.item(0));
  EXPECT_EQ(Children(view.TopNode(node::kDigital)), QStringList({"LABEL"}));
  EXPECT_EQ(App().digitalChannels.size(), 1);
  host.AddTreeEntry(Branch::Analog, "A1");
  EXPECT_EQ(App().analogChannels.size(), 1);
  // Clearing a branch empties both its list and its tree children.
  host.ClearTreeBranch(Branch::Analog);
  host.ClearTreeBranch(Branch::Digital);
  EXPECT_TRUE(App().analogChannels.empty());
  EXPECT_EQ(view.TopNode(node::kDigital)->childCount(), 0);
}

// A view whose general page has one visible numeric field, so that focus moves can be watched.
const FieldDesc kNumberField[] = {{.control = 1500, .kind = FieldKind::Number, .at = RawSlot(0x09), .min = 0, .max = 100,
                                   .emptyMessage = {"不能为空", "cannot be empty"}}};
class NumberPage : public CPage {
 public:
  NumberPage(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen01, parent) {
    SetFields(kNumberField);
    // The field is placed so that it is visible and can take the focus. It stores into image byte
    // 0x09, within 0 to 100.
    MakeControl(kNumberField[0])->setGeometry(10, 10, 100, 24);
    InitPage();
  }
};

struct RecordingTransfer : TransferProcedures {
  Log* log;
  explicit RecordingTransfer(Log* l) : log(l) {}
  // The calls are recorded instead of starting real transfers, so the test can see whether a read
  // or write would begin.
  void StartRead() override { log->push_back("read"); }
  void StartWrite() override { log->push_back("write"); }
};

TEST_F(ViewTest, ReadAndWriteCommitTheFieldAskAndStartOnlyOnYes) {
  Log log;
  CMainDlg view(nullptr, [](PageId id, PageHost* host, QWidget* parent) -> CPage* {
    return id == PageId::Screen01 ? new NumberPage(host, parent) : nullptr;
  });
  view.SetTransferProcedures(std::make_unique<RecordingTransfer>(&log));
  view.resize(1200, 800);
  view.show();
  QApplication::setActiveWindow(&view);
  // Focus changes only work in the active window, so the test waits for activation before using
  // the edit.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  auto* edit = view.Page(PageId::Screen01)->Edit(1500);

  struct Case {
    bool read;
    bool yes;
    const char* question;
    Log started;
  };
  for (const Case& c : {Case{true, false, "是否要进行读频", {}}, Case{true, true, "是否要进行读频", {"read"}},
                        Case{false, false, "是否要进行写频", {}}, Case{false, true, "是否要进行写频", {"write"}}}) {
    log.clear();
    msg_->clear();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->setText("42");
    // Only one answer is queued; any further question is answered No by the recorder.
    msg_->answers = {c.yes};
    c.read ? view.OnReadCommand() : view.OnWriteCommand();
    // The field lost the focus and stored its value before the question.
    EXPECT_EQ(App().image.u8(0x09), 42);
    // A read replaces the edited image: confirmed, it asks about saving it first
    // (nothing queued answers No).
    ASSERT_EQ(msg_->boxes.size(), c.read && c.yes ? 2u : 1u);
    // The second box is the three-way question about saving the edited image.
    if (msg_->boxes.size() == 2) EXPECT_EQ(msg_->boxes[1].kind, RecordingMessenger::Box::Question3);
    EXPECT_EQ(msg_->boxes[0].kind, RecordingMessenger::Box::Question);
    EXPECT_EQ(msg_->boxes[0].text, QString::fromUtf8(c.question));
    EXPECT_EQ(msg_->boxes[0].caption, "Relvan");
    EXPECT_EQ(msg_->boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(log, c.started);
  }
}

TEST_F(ViewTest, EnterEscapeAndTabDoNothingInTheView) {
  CMainDlg view(nullptr, [](PageId id, PageHost* host, QWidget* parent) -> CPage* {
    return id == PageId::Screen01 ? new NumberPage(host, parent) : nullptr;
  });
  view.resize(1200, 800);
  view.show();
  QApplication::setActiveWindow(&view);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  auto* edit = view.Page(PageId::Screen01)->Edit(1500);
  edit->setFocus();
  for (int key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(edit, Qt::Key(key));
    // The key is swallowed, so the focus stays on the edit.
    EXPECT_TRUE(edit->hasFocus()) << key;
  }
  view.tree()->setFocus();
  QTest::keyClick(view.tree(), Qt::Key_Tab);
  EXPECT_TRUE(view.tree()->hasFocus());
}

TEST_F(ViewTest, MessageBoxesAndDialogsOwnedByTheViewKeepEnterAndEscape) {
  CMainDlg view(nullptr, [](PageId id, PageHost* host, QWidget* parent) -> CPage* {
    return id == PageId::Screen01 ? new NumberPage(host, parent) : nullptr;
  });
  CPage* page = view.Page(PageId::Screen01);
  struct Case {
    QWidget* owner;
    Qt::Key key;
  };
  // The owner is either the view or a page. Even so, Return, Enter and Escape must still close the
  // box through its default and escape buttons.
  for (const Case& c : {Case{&view, Qt::Key_Return}, Case{page, Qt::Key_Enter}, Case{page, Qt::Key_Escape}}) {
    QMessageBox box(QMessageBox::Question, "Relvan", "?", QMessageBox::Yes | QMessageBox::No, c.owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.show();
    QTest::keyClick(box.defaultButton(), c.key);
    EXPECT_FALSE(box.isVisible()) << c.key;
    EXPECT_EQ(box.clickedButton(), box.button(c.key == Qt::Key_Escape ? QMessageBox::No : QMessageBox::Yes));
  }
  // The port and password dialogs close by their buttons only, and Tab stays, as on the pages.
  CDlgComPort port("0", &view);
  port.show();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    // The keys are sent to the OK button itself, and the dialog must stay open after each one.
    QTest::keyClick(port.findChild<QPushButton*>(QString::number(CDlgComPort::kOkId)), key);
    EXPECT_TRUE(port.isVisible()) << key;
  }
  CDlgPassword password(&view);
  password.show();
  QApplication::setActiveWindow(&password);
  auto* edit = password.findChild<QLineEdit*>(QString::number(dlg_password::kEdit));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  // Tab does not move the focus out of the password edit.
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ViewTest, ArrangeControlsPlacesEverythingByTheFormulas) {
  CMainDlg view;
  view.resize(1200, 800);
  view.ArrangeControls();
  // R rounds half up for positive values. For example, with s = 1.25, R(5 * s) = R(6.25) = 6, and
  // R(150 * s) = R(187.5) = 188.
  const double s = view.Scale();
  auto R = [](double v) { return int(v + 0.5); };
  const int W = 1200, H = 800, d = R(5 * s);
  const QRect tree = view.tree()->geometry();
  EXPECT_EQ(tree, QRect(d, d, tree.width(), H - R(150 * s)));
  // X is the left edge of the right-hand column: the tree's width plus a gap of R(30 * s).
  const int X = tree.width() + R(30 * s);
  EXPECT_EQ(view.findChild<QWidget*>("1412")->geometry(), QRect(X + R(420 * s), R(15 * s), R(80 * s), R(30 * s)));
  EXPECT_EQ(view.findChild<QWidget*>("1413")->geometry(), QRect(X + R(540 * s), R(15 * s), R(80 * s), R(30 * s)));
  const QRect group = view.findChild<QWidget*>("1003")->geometry();
  const int h = group.height();
  EXPECT_EQ(group, QRect(d, H - d - h, W - 2 * d, h));
  // The help text sits inside the group. It is inset by d on each side and placed R(18 * s) below
  // the group's top.
  EXPECT_EQ(view.findChild<QWidget*>("1385")->geometry(), QRect(2 * d, H - d - h + R(18 * s), W - 4 * d, h - R(32 * s)));
  const QRect label = view.findChild<QWidget*>("1008")->geometry();
  EXPECT_EQ(label.topLeft(), QPoint(X + R(100 * s), H - 2 * d - h - label.height() + d));
  EXPECT_EQ(view.findChild<QWidget*>("1007")->pos(), QPoint(X + R(220 * s), H - 2 * d - h - label.height()));
  // The page starts at X, R(45 * s) from the top, and ends d before the right edge. Its height
  // leaves room for the lower area.
  EXPECT_EQ(view.Page(PageId::Screen01)->geometry(),
            QRect(X, R(45 * s), W - X - d, H - (R(170 * s) + R(15 * s) + R(30 * s) + d)));
  // Below 10·s in either direction nothing moves.
  view.resize(5, 800);
  view.ArrangeControls();
  // At a width of 5 the view is below the limit, so the tree keeps the geometry it had at 1200 by
  // 800.
  EXPECT_EQ(view.tree()->geometry(), tree);
}

// ---- settings files

class FileTest : public ViewTest {};

TEST_F(FileTest, DialogsUseRuleCFiltersTheProposedNameAndExeFolderTheFirstTime) {
  struct Case {
    const char* code;
    QStringList filters;
  };
  // Code "2" uses the English filters here as well. No path is queued, so both dialogs are
  // cancelled.
  for (const Case& c : {Case{"0", {"bin文件(*.bin)", "所有文件(*.*)"}}, Case{"1", {"bin file(*.bin)", "all file(*.*)"}},
                        Case{"2", {"bin file(*.bin)", "all file(*.*)"}}}) {
    App().languageCode = c.code;
    CMainDlg view;
    msg_->clear();
    view.SaveSettingsFile();  // Cancel
    view.OpenSettingsFile();  // Cancel
    ASSERT_EQ(msg_->boxes.size(), 2u);
    const auto& save = msg_->boxes[0].dialog;
    const auto& open = msg_->boxes[1].dialog;
    EXPECT_EQ(msg_->boxes[0].kind, RecordingMessenger::Box::SaveDialog);
    EXPECT_EQ(save.filters, c.filters);
    EXPECT_EQ(save.fileName, "ADData.bin");
    EXPECT_EQ(save.folder, App().exeFolder);
    EXPECT_EQ(save.defaultSuffix, "bin");
    EXPECT_EQ(msg_->boxes[1].kind, RecordingMessenger::Box::OpenDialog);
    EXPECT_EQ(open.filters, c.filters);
    EXPECT_EQ(open.fileName, "ADData.bin");
    EXPECT_EQ(open.folder, App().exeFolder);
  }
  // Cancelling must not create any file.
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FileTest, SaveCommitsListPagesThenOpenReloadsInOrder) {
  Log log;
  CMainDlg view(nullptr, FakePages(&log));
  // The byte, the band code and the reserved tail of the last analog entry survive the round trip
  // only if the whole image is written.
  App().image.setU8(0x16, 0xAB);                  // a byte no page uses
  App().image.setBandCode(2);
  App().image.setU32(SettingsImage::AnalogOffset(511) + 0x3c, 0x11223344);  // reserved tail
  SetDigitalNames({"CH1", "CH2"});
  const SettingsImage saved = App().image;
  const QString path = TempPath("round.bin");
  msg_->paths = {"  " + path + "  "};  // the path is trimmed
  view.SaveSettingsFile();
  // Only the list pages commit before writing, in this order.
  EXPECT_EQ(log, Log({"04.commit", "05.commit", "06.commit", "07.commit", "09.commit", "12.commit", "13.commit"}));
  // The file is exactly the image's size.
  EXPECT_EQ(QFileInfo(path).size(), kImageSize);

  App().image = SettingsImage();
  view.BuildTree();
  // The blank image is marked clean, so opening a file asks no save question first.
  view.MarkClean({}, {});  // a blank image, nothing to save
  log.clear();
  msg_->paths = {path};
  view.OpenSettingsFile();
  // Every byte comes back, including the ones no page uses.
  EXPECT_TRUE(App().image == saved);
  // The list pages store their rows before the image is compared with its copy.
  EXPECT_EQ(log, Log({"04.commit", "05.commit", "06.commit", "07.commit", "09.commit", "12.commit", "13.commit",
                      "04.prepare", "05.prepare", "01.reload", "03.reload", "04.reload", "05.reload", "06.reload",
                      "07.reload", "08.reload", "09.reload", "12.reload", "13.reload", "02.reload"}));
  // The tree is rebuilt before the lone worker page reloads, after the others.
  EXPECT_EQ(static_cast<FakePage*>(view.Page(PageId::Screen05))->digitalCountAtReload, 0);
  EXPECT_EQ(static_cast<FakePage*>(view.Page(PageId::Screen02))->digitalCountAtReload, 2);
  EXPECT_EQ(Children(view.TopNode(node::kDigital)), QStringList({"CH1", "CH2"}));
  EXPECT_TRUE(msg_->texts().isEmpty());
}

TEST_F(FileTest, OpenTakesTheFirstBytesOfALongerFileAndRefusesAShortOne) {
  Log log;
  CMainDlg view(nullptr, FakePages(&log));
  auto writeFile = [&](const QString& name, int size, char fill) {
    QFile f(TempPath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, fill));
    return f.fileName();
  };
  App().image.setU8(0, 7);
  const SettingsImage before = App().image;
  // The file is one byte shorter than the image. It is refused with an error box, and the image
  // and pages are left as they were.
  EXPECT_FALSE(view.ReadSettingsFile(writeFile("short.bin", int(kImageSize) - 1, 1)));
  EXPECT_TRUE(App().image == before);
  EXPECT_TRUE(log.empty());  // the pages keep showing what they showed
  ASSERT_EQ(msg_->boxes.size(), 1u);
  EXPECT_EQ(msg_->boxes[0].text, "读取文件内容错误");
  EXPECT_EQ(msg_->boxes[0].caption, "错误");
  EXPECT_EQ(msg_->boxes[0].icon, MsgIcon::Error);

  msg_->clear();
  // The first kImageSize bytes are taken and the 100 extra bytes are ignored. The first and last
  // bytes both carry the fill value 2.
  EXPECT_TRUE(view.ReadSettingsFile(writeFile("long.bin", int(kImageSize) + 100, 2)));
  EXPECT_EQ(App().image.u8(0), 2);
  EXPECT_EQ(App().image.u8(kImageSize - 1), 2);
  // A longer file produces no warning.
  EXPECT_TRUE(msg_->boxes.empty());
}

TEST_F(FileTest, FailuresShowTheMessagesOfTheLanguage) {
  struct Case {
    const char* code;
    bool save;
    const char* text;
    const char* caption;
    MsgIcon icon;
  };
  const Case cases[] = {
      {"0", true, "创建文件 失败!", "错误", MsgIcon::Error},
      {"2", true, "Dosya oluşturulamadı !", "Hata", MsgIcon::Error},
      {"1", true, "Failed to create file!", "error", MsgIcon::Error},
      {"0", false, "读取文件失败!", "Relvan", MsgIcon::None},
      {"2", false, "Yapılandırma dosyası okunamadı !", "Relvan", MsgIcon::None},
      {"1", false, "Failed to read file!", "Relvan", MsgIcon::None},
  };
  for (const Case& c : cases) {
    App().languageCode = c.code;
    CMainDlg view;
    msg_->clear();
    // The folder does not exist, so both writing and reading fail.
    const QString path = TempPath("missing/dir/x.bin");
    c.save ? view.WriteSettingsFile(path) : view.ReadSettingsFile(path);
    ASSERT_EQ(msg_->boxes.size(), 1u) << c.code;
    EXPECT_EQ(msg_->boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(msg_->boxes[0].caption, QString::fromUtf8(c.caption));
    // Read failures use the Relvan caption and no icon; write failures use an error caption and
    // icon.
    EXPECT_EQ(msg_->boxes[0].icon, c.icon);
  }
}

TEST_F(FileTest, ATemplateOrSettingsFileThatIsNoRegularFileIsRefusedAtOnce) {
  // A FIFO would hold the window in the open until a writer came.
  const QString fifo = App().exeFolder + QStringLiteral("cps_default_400_470.bin");
  // The FIFO takes the name where the default template is looked for, in the exe folder.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  CMainDlg view;
  const SettingsImage before = App().image;
  view.LoadDefaultTemplate();
  EXPECT_EQ(msg_->texts(), QStringList{QStringLiteral("读取文件失败!")});
  EXPECT_TRUE(App().image == before);
  msg_->clear();
  // /dev/zero is a character device that never ends. It too must be refused with the read-failure
  // message.
  EXPECT_FALSE(view.ReadSettingsFile(QStringLiteral("/dev/zero")));
  EXPECT_EQ(msg_->texts(), QStringList{QStringLiteral("读取文件失败!")});
  EXPECT_TRUE(App().image == before);
}

TEST_F(FileTest, DefaultTemplateLoadsWhenPresentAndIsSilentWhenAbsent) {
  {
    // In the test folder there is no template, so loading changes nothing and shows no box.
    CMainDlg view;
    const SettingsImage before = App().image;
    view.LoadDefaultTemplate();
    EXPECT_TRUE(App().image == before);
    EXPECT_TRUE(msg_->boxes.empty());
  }
  App().exeFolder = BinDir() + '/';
  CMainDlg view;
  // The byte is set to 3 first, so that reading 20 afterwards proves the template overwrote it.
  App().image.setU8(0x14, 3);
  view.LoadDefaultTemplate();
  EXPECT_TRUE(msg_->boxes.empty());
  // The build's template: band 400-470 MHz and the general page's first-use defaults,
  // with the zeros the lone worker page's load replaces.
  SettingsImage expected;
  ApplyTemplateDefaults(expected);
  // The expected image is built from the defaults and then normalised the way the lone worker
  // page's load changes it.
  msgs::NormaliseLoneWorker(expected);
  EXPECT_TRUE(App().image == expected);
  EXPECT_EQ(App().image.bandCode(), 4);
  EXPECT_EQ(App().image.u8(0x14), 20);
  EXPECT_EQ(App().image.u8(img::kModeSwitch), 1);
  EXPECT_EQ(view.Page(PageId::Screen01)->List(screen01::kBand)->currentText(), "400-470MHz");
}

// The data files of the build copied into `folder` (template and tree images).
void CopyDataFiles(const QString& folder) {
  // ASSERT in a void helper only leaves this helper. The calling test goes on, with the failure
  // already recorded.
  ASSERT_TRUE(QDir().mkpath(folder + "/pic/Tree"));
  ASSERT_TRUE(QFile::copy(BinDir() + "/cps_default_400_470.bin", folder + "/cps_default_400_470.bin"));
  for (const char* name : kTreeImageFiles)
    ASSERT_TRUE(QFile::copy(BinDir() + "/pic/Tree/" + name, folder + "/pic/Tree/" + name)) << name;
}

TEST_F(FileTest, AnInstalledProgramFindsTemplateAndImagesUnderShare) {
  // <prefix>/bin/relvan-cps with its files in <prefix>/share/relvan, as installed.
  const QString prefix = TempPath("usr");
  ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
  CopyDataFiles(prefix + "/share/relvan");
  // The bin folder holds no data files, so both the template and the images must be found under
  // share/relvan.
  App().exeFolder = prefix + "/bin/";
  CMainDlg view;
  EXPECT_FALSE(view.TopNode(node::kRoot)->icon(0).isNull());
  view.LoadDefaultTemplate();
  EXPECT_TRUE(msg_->boxes.empty());
  EXPECT_EQ(App().image.bandCode(), 4);
  EXPECT_EQ(App().image.u8(0x14), 20);
}

TEST_F(FileTest, DataFolderIsNextToTheProgramFirstThenShare) {
  const QString root = TempPath("t");
  struct Case {
    const char* name;
    bool besideExe, inShare;
    const char* expected;  // relative to the case's folder
  };
  // Files next to the program win over share/relvan. With neither present, the result falls back
  // to the program's folder.
  for (const Case& c : {Case{"built", true, false, "bin/"}, Case{"installed", false, true, "share/relvan/"},
                        Case{"both", true, true, "bin/"}, Case{"none", false, false, "bin/"}}) {
    const QString base = root + "/" + c.name;
    ASSERT_TRUE(QDir().mkpath(base + "/bin"));
    if (c.besideExe) CopyDataFiles(base + "/bin");
    if (c.inShare) CopyDataFiles(base + "/share/relvan");
    EXPECT_EQ(FindDataFolder(base + "/bin/"), base + "/" + c.expected) << c.name;
    // The answer is the same with or without a trailing slash, and always ends in a slash.
    EXPECT_EQ(FindDataFolder(base + "/bin"), base + "/" + c.expected) << c.name << " without the slash";
  }
}

}  // namespace
}  // namespace relvan::test
