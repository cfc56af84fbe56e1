// The scan list page inside the main view: loading the six lists, the commit, the
// configure buttons with the picker, the dependent lists.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include "model/scan_lists.h"
#include "pages/list_columns.h"
#include "pages/scan_list_page.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using namespace screen09;
using scan::Member;
// Short names for the two member kinds used in SetMembers calls.
constexpr uint16_t kA = scan::kKindAnalog, kD = scan::kKindDigital;

class ScanListPageTest : public GuiTest {
 protected:
  // Four digital channels D1 to D4 and two analog channels A1 and A2 get names; members with
  // higher indices have none.
  void SetUp() override {
    GuiTest::SetUp();
    SettingsImage& im = App().image;
    for (uint32_t i = 0; i < 4; ++i) DigitalChannelRecord(im, i).setName("D" + std::to_string(i + 1));
    AnalogChannelRecord(im, 0).setName("A1");
    AnalogChannelRecord(im, 1).setName("A2");
  }
  void TearDown() override {
    // Resets the static picker, so a later test never calls a lambda whose captured locals are
    // gone.
    CDlgScreen09::SetPicker({});
    view_.reset();
    GuiTest::TearDown();
  }
  void Open() {
    view_ = std::make_unique<CMainDlg>();
    view_->resize(1300, 900);
    view_->show();
  }
  CDlgScreen09* Page() { return qobject_cast<CDlgScreen09*>(view_->Page(PageId::Screen09)); }
  // The pointer to member selects which of a box's control ids to look up, such as &BoxIds::mode.
  QComboBox* List(int box, int BoxIds::*id) { return Page()->List(kBoxes[size_t(box)].*id); }
  QLineEdit* Dwell(int box) { return Page()->Edit(kBoxes[size_t(box)].dwell); }
  QStringList Rows(int box) {
    QStringList out;
    QTableWidget* t = Page()->MemberList(box);
    for (int r = 0; r < t->rowCount(); ++r)
      out << CellText(t, r, 0) + "|" + CellText(t, r, 1) + "|" + CellText(t, r, 2);
    return out;
  }
  static QStringList Choices(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated; emitting it by hand runs the page's handlers as a
    // user choice would.
    emit box->activated(index);
  }
  // From the list's base, byte 1 is the member count and bytes 2 to 7 are dwell, mode, specified
  // type, specified channel, priority 1 and priority 2.
  uint8_t Byte(int box, uint32_t offset) { return App().image.u8(scan::ListBase(uint32_t(box)) + offset); }

  std::unique_ptr<CMainDlg> view_;
};

TEST_F(ScanListPageTest, ReloadShowsEveryMemberAndTheSettings) {
  SettingsImage& im = App().image;
  // A named member shows its name. The unnamed digital index 200 shows as "#201", and the unknown
  // kind 7 with index 3 shows as "#4".
  scan::SetMembers(im, 0, {{kD, 1}, {kA, 0}, {kD, 200}, {kA, 1}, {7, 3}});
  im.setU8(scan::ListBase(0) + 2, 9);
  im.setU8(scan::ListBase(0) + 8, 1);
  im.setU8(scan::ListBase(3) + 1, 120);  // a count above 100 shows 100 rows
  Open();
  EXPECT_EQ(Rows(0), QStringList({"1|数字|D2", "2|模拟|A1", "3|数字|#201", "4|模拟|A2", "5|未知|#4"}))
      << "a member without a name keeps its row";
  EXPECT_EQ(Page()->MemberList(3)->rowCount(), 100);
  EXPECT_EQ(Dwell(0)->text(), "9");
  EXPECT_EQ(List(0, &BoxIds::talkback)->currentText(), "使能");
  EXPECT_EQ(List(0, &BoxIds::mode)->currentText(), "当前信道");
  // The priority choices are every member's text in member order.
  EXPECT_EQ(Choices(List(0, &BoxIds::priority1)), QStringList({"D2", "A1", "#201", "A2", "#4"}));
  EXPECT_EQ(qobject_cast<QGroupBox*>(Page()->Control(1292))->title(), "扫描列表3");
  EXPECT_FALSE(List(0, &BoxIds::mode)->isEnabled()) << "usable once the list was configured in this run";

  msg_->clear();
  // Language code "1" switches the page's texts to English.
  App().languageCode = "1";
  view_->OnLanguageChanged();
  EXPECT_EQ(qobject_cast<QGroupBox*>(Page()->Control(1302))->title(), "Scan List1");
  EXPECT_EQ(Rows(0).front(), "1|digital|D2");
  EXPECT_EQ(Page()->MemberList(0)->horizontalHeaderItem(1)->text(), "Channel Type");
}

// The specified channel and the priority channels stay as stored whatever the transmit
// mode: a commit of a list whose mode is not "指定信道" must not zero them.
TEST_F(ScanListPageTest, CommitKeepsTheSpecifiedAndPriorityChannelsInEveryMode) {
  SettingsImage& im = App().image;
  scan::SetMembers(im, 0, {{kA, 0}, {kD, 0}, {kD, 2}});
  scan::SetMembers(im, 1, {{kD, 3}});
  scan::SetMembers(im, 4, {{kD, 1}});
  // Specified type 1 picks among the digital members D1 and D3, so channel 1 is D3. Priority 1 at
  // member position 2 is D3 as well.
  const uint8_t settings[] = {7, 1, 1, 1, 2, 0};  // dwell, mode, type, channel, priority 1, priority 2
  for (uint32_t i = 0; i < 6; ++i) im.setU8(scan::ListBase(0) + 2 + i, settings[i]);
  // List 1 has one member, so 9 matches no choice and the box shows no selection.
  im.setU8(scan::ListBase(1) + 7, 9);  // names no member: kept as well
  Open();
  EXPECT_EQ(List(0, &BoxIds::specifiedType)->currentText(), "数字信道");
  EXPECT_EQ(Choices(List(0, &BoxIds::specifiedChannel)), QStringList({"D1", "D3"}));
  EXPECT_EQ(List(0, &BoxIds::specifiedChannel)->currentText(), "D3");
  EXPECT_EQ(List(0, &BoxIds::priority1)->currentText(), "D3");
  EXPECT_FALSE(List(0, &BoxIds::specifiedType)->isEnabled());
  EXPECT_EQ(List(1, &BoxIds::priority2)->currentIndex(), -1);

  // An empty dwell box stores 2, and " 300 " is trimmed and stored as 300 & 0xFF = 44.
  Dwell(1)->setText("");
  Dwell(2)->setText(" 300 ");
  ASSERT_TRUE(view_->WriteSettingsFile(TempPath("saved.bin")));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Byte(0, 2 + i), settings[i]) << "byte " << 2 + i;
  EXPECT_EQ(Byte(1, 7), 9);
  EXPECT_EQ(Byte(1, 2), 2) << "an empty dwell box stores 2";
  EXPECT_EQ(Byte(2, 2), 44) << "the low byte of 300";
  // Lists 0, 1 and 4 have members, giving a count of 3.
  EXPECT_EQ(im.u32(img::kScanListCount), 3u) << "lists 1, 2 and 5 have members";
}

TEST_F(ScanListPageTest, TransmitModeAndSpecifiedTypeDriveTheDependentLists) {
  SettingsImage& im = App().image;
  scan::SetMembers(im, 0, {{kA, 1}, {kD, 0}, {kA, 0}});
  // Mode 2 with specified channel position 1; the specified type stays 0, which shows the analog
  // members A2 and A1.
  im.setU8(scan::ListBase(0) + 3, 2);
  im.setU8(scan::ListBase(0) + 5, 1);
  Open();
  QComboBox* type = List(0, &BoxIds::specifiedType);
  QComboBox* channel = List(0, &BoxIds::specifiedChannel);
  EXPECT_TRUE(type->isEnabled()) << "mode 2 enables the specified channel lists";
  EXPECT_TRUE(List(0, &BoxIds::priority1)->isEnabled());
  EXPECT_EQ(Choices(channel), QStringList({"A2", "A1"}));
  EXPECT_EQ(channel->currentText(), "A1");

  // Choosing the digital type stores 1 at once and rebuilds the channel choices from the digital
  // members. The stored position 1 is beyond them, so nothing is selected.
  Choose(type, 1);
  EXPECT_EQ(Byte(0, 4), 1);
  EXPECT_EQ(Choices(channel), QStringList({"D1"}));
  EXPECT_EQ(channel->currentIndex(), -1) << "position 1 names no digital member";
  Choose(channel, 0);
  EXPECT_EQ(Byte(0, 5), 0);

  // Mode 0 disables and deselects the dependent lists, but the stored type byte keeps its value.
  Choose(List(0, &BoxIds::mode), 0);
  EXPECT_EQ(Byte(0, 3), 0);
  EXPECT_FALSE(type->isEnabled());
  EXPECT_FALSE(channel->isEnabled());
  EXPECT_EQ(type->currentIndex(), -1);
  EXPECT_EQ(Byte(0, 4), 1) << "clearing a selection stores nothing";
}

TEST_F(ScanListPageTest, ConfigureRunsThePickerInOrder) {
  std::vector<int> opened;
  bool accept = true;
  // The stub records the 0-based list it was opened for and, when accepting, writes two members
  // into that list.
  CDlgScreen09::SetPicker([&](int list, QWidget*) {
    opened.push_back(list);
    if (accept) scan::SetMembers(App().image, uint32_t(list), {{kD, uint16_t(list)}, {kA, 1}});
    return accept;
  });
  Open();
  // The page has no tree node; shown here so that the focus can land on its buttons.
  Page()->show();
  // The window must be active for the focus check below to see the focus move.
  QApplication::setActiveWindow(view_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
  QPushButton* third = qobject_cast<QPushButton*>(Page()->Control(1291));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->text(), "配置扫描信道");
  // Configuring list 3 before lists 1 and 2 brings up a warning and does not open the picker.
  third->click();
  EXPECT_EQ(msg_->texts(), QStringList({"请按顺序配置扫描信道！"}));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(QApplication::focusWidget(), Page()->Control(1288)) << "the focus goes to list 2's button";

  // The emptied dwell box shows that configuring commits the page: byte 2 becomes 2.
  Dwell(0)->setText("");
  // OnConfigure takes 1-based numbers; the picker receives 0-based list indices.
  Page()->OnConfigure(1);
  Page()->OnConfigure(2);
  EXPECT_EQ(opened, (std::vector<int>{0, 1}));
  EXPECT_EQ(App().validScanListCount, 2);
  EXPECT_EQ(App().lastScanListNumber, 2);
  EXPECT_EQ(Rows(1), QStringList({"1|数字|D2", "2|模拟|A2"}));
  EXPECT_EQ(Byte(0, 2), 2) << "the page was committed";
  EXPECT_EQ(App().image.u32(img::kScanListCount), 2u);
  EXPECT_TRUE(List(0, &BoxIds::mode)->isEnabled());
  EXPECT_TRUE(List(1, &BoxIds::priority2)->isEnabled());
  EXPECT_FALSE(List(2, &BoxIds::mode)->isEnabled());

  // Configuring an earlier list again moves lastScanListNumber back but leaves validScanListCount
  // at 2.
  Page()->OnConfigure(1);
  EXPECT_EQ(App().validScanListCount, 2) << "it never shrinks here";
  EXPECT_EQ(App().lastScanListNumber, 1);

  accept = false;
  // A copy of the image to show that a cancelled picker changes nothing.
  const SettingsImage before = App().image;
  // With two lists valid, list 3 may now be configured, so the picker opens for index 2 and
  // declines.
  Page()->OnConfigure(3);
  EXPECT_EQ(opened.back(), 2);
  EXPECT_TRUE(App().image == before) << "a cancelled picker changes nothing";
  EXPECT_EQ(App().validScanListCount, 2);
}

}  // namespace
}  // namespace relvan::test
