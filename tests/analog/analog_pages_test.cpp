// The analog channel list page and single channel page inside the main view.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include "model/analog_channels.h"
#include "model/encodings.h"
#include "model/scan_lists.h"
#include "pages/analog_channel_page.h"
#include "pages/list_columns.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using namespace achpage;

class AnalogPageTest : public GuiTest {
 protected:
  void TearDown() override {
    view_.reset();
    GuiTest::TearDown();
  }
  // Channels "A1".."An": receive 400 + i MHz, transmit 410 + i MHz, tones off.
  void Channels(int n, uint8_t band = 4) {
    SettingsImage& im = App().image;
    im.setBandCode(band);
    for (int i = 0; i < n; ++i) {
      AnalogChannelRecord r(im, uint32_t(i));
      r.setName("A" + std::to_string(i + 1));
      r.setRx(0x40000000 + 0x100000 * uint32_t(i));
      r.setTx(0x41000000 + 0x100000 * uint32_t(i));
      r.setTone(ach::kRxTone, kToneOff);
      r.setTone(ach::kTxTone, kToneOff);
    }
  }
  void Open() {
    view_ = std::make_unique<CMainDlg>();
    view_->resize(1300, 900);
    view_->show();
  }
  CDlgScreen04* List() { return qobject_cast<CDlgScreen04*>(view_->Page(PageId::Screen04)); }
  CAnalogueChannel* Single() { return qobject_cast<CAnalogueChannel*>(view_->Page(PageId::AnalogueChannel)); }
  QString Cell(int r, int c) { return CellText(List()->Table(), r, c); }
  AnalogChannelRecord Rec(uint32_t i) { return AnalogChannelRecord(App().image, i); }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  static void ChooseText(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    Choose(box, i);
  }
  QStringList ListNames() {
    QStringList out;
    for (const auto& e : App().analogChannels) out << e.name;
    return out;
  }

  std::unique_ptr<CMainDlg> view_;
};

// Narrow is stored as 2 by the single channel page and as 1 by the list page: both show
// narrow, and neither a commit nor a save turns a narrow channel wide.
TEST_F(AnalogPageTest, NarrowChannelsStayNarrowThroughCommitAndSave) {
  Channels(3);
  Rec(0).setU32(ach::kBandwidth, 2);
  Rec(1).setU32(ach::kBandwidth, 1);
  Open();
  EXPECT_EQ(Cell(0, 5), "窄带(12.5KHz)");
  EXPECT_EQ(Cell(1, 5), "窄带(12.5KHz)");
  EXPECT_EQ(Cell(2, 5), "宽带(25KHz)");
  List()->SelectRow(0);
  EXPECT_EQ(List()->List(kBandwidth)->currentIndex(), 1);
  List()->SelectRow(1);
  ASSERT_TRUE(view_->WriteSettingsFile(TempPath("saved.bin")));
  EXPECT_EQ(Rec(0).u32(ach::kBandwidth), 2u);
  EXPECT_EQ(Rec(1).u32(ach::kBandwidth), 1u);

  // Made narrow on the list page: 1; on the single channel page: 2.
  List()->SelectRow(2);
  Choose(List()->List(kBandwidth), 1);
  List()->SelectRow(0);
  EXPECT_EQ(Rec(2).u32(ach::kBandwidth), 1u);
  Rec(2).setU32(ach::kBandwidth, 0);
  view_->ShowPage(node::kAnalogEntry, App().analogChannels.item(2));
  Choose(Single()->List(kBandwidth), 1);
  EXPECT_EQ(Rec(2).u32(ach::kBandwidth), 2u);
  Choose(Single()->List(kBandwidth), 0);
  EXPECT_EQ(Rec(2).u32(ach::kBandwidth), 0u);
}

// Record 511's reserved tail is zone 0's name: deleting or clearing analog channels must
// leave it, or the tree loses every zone at the next load.
TEST_F(AnalogPageTest, DeleteAndClearKeepZone0AndDropScanListMembers) {
  Channels(512);
  App().image.setText(img::kZones, 32, "区域A");
  scan::SetMembers(App().image, 0, {{scan::kKindAnalog, 0}, {scan::kKindDigital, 0}, {scan::kKindAnalog, 5}});
  Open();
  ASSERT_EQ(App().analogChannels.size(), 512);
  List()->SelectRow(0);
  List()->DeleteChannel();
  EXPECT_EQ(List()->RowCount(), 511);
  EXPECT_EQ(ListNames().front(), "A2");
  EXPECT_EQ(List()->CurrentRow(), 0) << "the row at the same position is selected";
  EXPECT_EQ(App().image.text(img::kZones, 32), "区域A");
  EXPECT_EQ(scan::Members(App().image, 0),
            (std::vector<scan::Member>{{scan::kKindDigital, 0}, {scan::kKindAnalog, 4}}));
  view_->ReloadAllPages();
  EXPECT_EQ(view_->TopNode(node::kZones)->childCount(), 1);

  msg_->answers.push_back(true);
  List()->ClearChannels();
  EXPECT_EQ(msg_->texts(), QStringList({"确定要删除全部模拟信道吗？"}));
  EXPECT_EQ(List()->RowCount(), 0);
  EXPECT_TRUE(App().analogChannels.empty());
  EXPECT_EQ(App().image.text(img::kZones, 32), "区域A");
  EXPECT_EQ(scan::Members(App().image, 0), (std::vector<scan::Member>{{scan::kKindDigital, 0}}));

  // Add starts again at 136 MHz; delete of the only channel needs no message.
  msg_->clear();
  List()->AddChannel();
  EXPECT_EQ(ListNames(), QStringList({"模拟信道001"}));
  EXPECT_EQ(Rec(0).rx(), 0x13600000u);
  List()->DeleteChannel();
  EXPECT_TRUE(App().analogChannels.empty());
  EXPECT_TRUE(msg_->texts().isEmpty());
}

TEST_F(AnalogPageTest, FrequencyBoxesOfTheListPage) {
  Channels(2, 0);
  Open();
  List()->SelectRow(0);
  const uint32_t tx = Rec(0).tx();
  TypeInto(List()->Edit(kRx), "150");
  EXPECT_EQ(List()->Edit(kRx)->text(), "150.000000");
  EXPECT_EQ(List()->Edit(kTx)->text(), "150.000000");
  EXPECT_EQ(Rec(0).rx(), 0x15000000u);
  EXPECT_EQ(Rec(0).tx(), tx) << "the transmit word waits for the commit";
  EXPECT_EQ(Cell(0, 2), "150.000000");

  TypeInto(List()->Edit(kTx), "151");
  EXPECT_EQ(msg_->texts(), QStringList({"修改频率不一样"}));
  EXPECT_EQ(Rec(0).tx(), 0x15100000u) << "a warning only";
  EXPECT_EQ(Cell(0, 3), "151.000000");

  msg_->clear();
  TypeInto(List()->Edit(kTx), "");
  EXPECT_EQ(List()->Edit(kTx)->text(), "150.000000") << "an empty transmit box takes the receive text";
  EXPECT_TRUE(msg_->texts().isEmpty());

  // Without a band a frequency the word cannot hold is refused.
  App().image.setBandCode(7);
  TypeInto(List()->Edit(kRx), "50");
  EXPECT_EQ(msg_->texts(), QStringList({"频率超出范围(100-999.99999MHz)"}));
  EXPECT_EQ(List()->Edit(kRx)->text(), "150.000000");
  EXPECT_EQ(Rec(0).rx(), 0x15000000u);
}

TEST_F(AnalogPageTest, TonesAreStoredByTheirTextAndUnknownCodesKept) {
  Channels(2);
  Rec(1).setTone(ach::kRxTone, 0x1234);  // no choice has it
  Open();
  view_->ShowPage(node::kAnalogEntry, App().analogChannels.item(0));
  ChooseText(Single()->List(kTxTone), "D754N");
  EXPECT_EQ(Rec(0).tone(ach::kTxTone), 0x8754);
  ChooseText(Single()->List(kRxTone), "100.0Hz");
  EXPECT_EQ(Rec(0).tone(ach::kRxTone), 0x1000);
  ChooseText(Single()->List(kRxTone), "D023I");
  EXPECT_EQ(Rec(0).tone(ach::kRxTone), 0xC023);
  ChooseText(Single()->List(kRxTone), "OFF");
  EXPECT_EQ(Rec(0).tone(ach::kRxTone), 0xFFFF);

  view_->ShowPage(node::kAnalogEntry, App().analogChannels.item(1));
  EXPECT_EQ(Single()->List(kRxTone)->currentIndex(), -1);
  List()->SelectRow(1);
  List()->SelectRow(0);
  EXPECT_EQ(Rec(1).tone(ach::kRxTone), 0x1234) << "a commit keeps a code no choice stands for";
}

TEST_F(AnalogPageTest, RenameMovesTheListAndTheEntryAndRefusesDuplicates) {
  Channels(2);
  Open();
  List()->SelectRow(0);
  TypeInto(List()->Edit(kName), "A2");
  EXPECT_EQ(msg_->texts(), QStringList({"信道名称不能重复!"}));
  EXPECT_EQ(List()->Edit(kName)->text(), "A1");
  TypeInto(List()->Edit(kName), "Alpha");
  EXPECT_EQ(ListNames(), QStringList({"Alpha", "A2"}));
  EXPECT_EQ(Cell(0, 1), "Alpha");
  List()->SelectRow(1);
  EXPECT_EQ(Rec(0).name(), "Alpha");
}

// The single channel page edits the record of the analog tree item: showing it stores
// the list page's row and lets go of it, and every change lands at once, the name in the
// tree list and the list page's row too.
TEST_F(AnalogPageTest, SingleChannelPageEditsTheItemsRecordAtOnce) {
  Channels(3);
  Open();
  List()->SelectRow(1);
  Choose(List()->List(kNoise), 5);
  EXPECT_EQ(Rec(1).u32(ach::kNoiseReduction), 0u) << "the list page stores at the commit";
  view_->ShowPage(node::kAnalogEntry, App().analogChannels.item(2));
  EXPECT_EQ(Rec(1).u32(ach::kNoiseReduction), 5u);
  EXPECT_EQ(List()->CurrentRow(), -1);

  CAnalogueChannel* page = Single();
  ASSERT_EQ(page->RecordIndex(), 2);
  EXPECT_EQ(page->Edit(kName)->text(), "A3");
  EXPECT_EQ(page->Edit(kRx)->text(), "402.000000");
  EXPECT_EQ(page->findChild<QGroupBox*>("1410")->title(), "发送");

  TypeInto(page->Edit(kName), "Relay");
  EXPECT_EQ(Rec(2).name(), "Relay");
  EXPECT_EQ(ListNames(), QStringList({"A1", "A2", "Relay"}));
  EXPECT_EQ(Cell(2, 1), "Relay");
  TypeInto(page->Edit(kName), "A1");
  EXPECT_EQ(msg_->texts(), QStringList({"信道名称不能重复!"}));
  EXPECT_EQ(page->Edit(kName)->text(), "Relay");
  EXPECT_EQ(Rec(2).name(), "Relay");

  msg_->clear();
  TypeInto(page->Edit(kTx), "405");
  EXPECT_EQ(Rec(2).tx(), 0x40500000u);
  EXPECT_TRUE(msg_->texts().isEmpty()) << "the single channel page does not warn of differing frequencies";
}

}  // namespace
}  // namespace relvan::test
