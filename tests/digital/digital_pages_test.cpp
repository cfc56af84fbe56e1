// The digital channel list page and single channel page inside the main view.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "model/digital_channels.h"
#include "model/image_file.h"
#include "model/zones.h"
#include "pages/digital_channel_page.h"
#include "pages/digital_channel_list_page.h"
#include "tests/gui/gui_fixture.h"
#include "view/ids.h"

namespace relvan::test {
namespace {

using namespace dchpage;

// Byte offset of zone z's record: the zone table start plus z record strides. ZoneOf writes the
// 32-byte name at +0, the member count at +32, and 4-byte member slots from +34.
uint32_t Zone(uint32_t z) { return img::kZones + img::kZoneStride * z; }

// Every test first writes records straight into App().image, then calls Open() so the pages load
// from that image. It then drives the pages through the main view it owns in view_. Helpers read
// the same channels back from four places: table rows, tree items, App().digitalChannels and the
// image records.
class DigitalPageTest : public GuiTest {
 protected:
  // The view is reset first, so no page of it still exists while the base fixture tears down.
  void TearDown() override {
    view_.reset();
    GuiTest::TearDown();
  }

  // Channels "CH1".."CHn": receive 400.00000 + i MHz... (0x40000000 + 0x100000 * i),
  // transmit 10 MHz above, colour code i, slot 1; group contacts 全呼, Fire, (empty), Police.
  void Channels(int n, uint8_t band = 4) {
    SettingsImage& im = App().image;
    // The band byte is written before any record. It picks the range the pages clamp typed
    // frequencies to, as the clamp test shows for bands 0, 2, 4 and 5.
    im.setBandCode(band);
    for (int i = 0; i < n; ++i) {
      // The record wraps the image at index i, and each setter writes into the image.
      DigitalChannelRecord r(im, uint32_t(i));
      r.setName("CH" + std::to_string(i + 1));
      // For i = 2 this gives 0x40200000, which the table shows as 402.000000. The eight hex digits
      // read as decimal digits, with three of them before the point.
      r.setRx(0x40000000 + 0x100000 * uint32_t(i));
      r.setTx(0x41000000 + 0x100000 * uint32_t(i));
      // CH1 gets code 0 and CH2 gets code 1. The tests rely on this when they expect colour code
      // index 1 for row 1.
      r.set(dch::kColorCode, uint8_t(i % 16));
      r.set(dch::kTimeSlot, 1);
    }
    // A group contact's name is 16 bytes, starting 16 bytes into its stride.
    auto group = [&](uint32_t i, const char* name) {
      im.setText(img::kGroupContacts + img::kGroupContactStride * i + 16, 16, name);
    };
    // Index 2 stays unnamed, so the contact lists hold three choices. The third of them is
    // "Police" from index 3.
    group(0, "全呼");
    group(1, "Fire");
    group(3, "Police");
  }
  // Writes a zone record directly. The count comes from the initializer list, and nothing bounds
  // it. Member i keeps its kind byte at +34+4i and its 16-bit index at +36+4i. For example, the
  // second member's kind is at +38 and its index at +40.
  void ZoneOf(uint32_t z, const char* name, std::initializer_list<zones::Member> members) {
    SettingsImage& im = App().image;
    im.setText(Zone(z), 32, name);
    im.setU16(Zone(z) + 32, uint16_t(members.size()));
    uint32_t i = 0;
    for (const auto& m : members) {
      im.setU8(Zone(z) + 34 + 4 * i, m.kind);
      im.setU16(Zone(z) + 36 + 4 * i, m.index);
      ++i;
    }
  }
  // Must run after the image is prepared, because the view and its pages are built from it here.
  // The digital branch is expanded so its channel items are shown in the tree.
  void Open() {
    view_ = std::make_unique<CMainDlg>();
    view_->resize(1300, 900);
    view_->show();
    view_->TopNode(node::kDigital)->setExpanded(true);
  }

  // qobject_cast gives nullptr if the page under that id is not of the expected class.
  CDlgScreen05* List() { return qobject_cast<CDlgScreen05*>(view_->Page(PageId::Screen05)); }
  CDigitalChannel* Single() { return qobject_cast<CDigitalChannel*>(view_->Page(PageId::DigitalChannel)); }
  QTableWidget* Table() { return List()->Table(); }
  // A cell without an item reads as an empty string instead of dereferencing null.
  QString Cell(int r, int c) { return Table()->item(r, c) ? Table()->item(r, c)->text() : QString(); }
  // The help pane is found by its object name "1385".
  QString Help() { return view_->findChild<QTextEdit*>("1385")->toPlainText(); }

  // setCurrentIndex alone never emits activated(), because Qt emits that signal only for user
  // interaction. It is emitted by hand so the page reacts as it would to a real choice.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void Click(CPage* page, int id) { qobject_cast<QPushButton*>(page->Control(id))->click(); }

  QStringList TreeNames() {
    QStringList out;
    QTreeWidgetItem* node = view_->TopNode(node::kDigital);
    for (int i = 0; i < node->childCount(); ++i) out << node->child(i)->text(0);
    return out;
  }
  QStringList ListNames() {
    QStringList out;
    for (const auto& e : App().digitalChannels) out << e.name;
    return out;
  }
  QStringList RowNames() {
    QStringList out;
    for (int r = 0; r < Table()->rowCount(); ++r) out << Cell(r, 1);
    return out;
  }
  // Reads the names of the first CountLeadingDigital(image) records from the image itself, not
  // from any widget.
  QStringList RecordNames() {
    QStringList out;
    for (uint32_t i = 0; i < CountLeadingDigital(App().image); ++i)
      out << QString::fromStdString(DigitalChannelRecord(App().image, i).name());
    return out;
  }
  // Rows, tree items, DigitalChannelList and (after a commit) the records name the same channels.
  void ExpectInStep(const QStringList& names) {
    EXPECT_EQ(RowNames(), names);
    EXPECT_EQ(TreeNames(), names);
    EXPECT_EQ(ListNames(), names);
    // The first column numbers rows from 1, and it must stay gapless after every add or delete.
    for (int r = 0; r < Table()->rowCount(); ++r) EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
    // The list's items are the tree's items.
    for (int i = 0; i < App().digitalChannels.size(); ++i)
      EXPECT_EQ(App().digitalChannels.item(i), view_->TopNode(node::kDigital)->child(i));
  }
  // The item of channel `name` in the tree, as the context menu commands find it.
  void PointAt(const QString& name) {
    // The branch label names the top digital node itself, so it replaces the channel lookup.
    QTreeWidgetItem* item = App().digitalChannels.itemNamed(name);
    if (name == "数字信道") item = view_->TopNode(node::kDigital);
    // ASSERT_NE returns from this helper on failure, and the test body then goes on.
    ASSERT_NE(item, nullptr);
    view_->tree()->scrollToItem(item);
    // The context point is the centre of the item's rectangle. OnTreeCommand later resolves that
    // point back to an item.
    view_->SetContextPoint(view_->tree()->visualItemRect(item).center());
  }
  // Each call builds a fresh wrapper, so it always reads what the image holds at that moment.
  DigitalChannelRecord Rec(uint32_t i) { return DigitalChannelRecord(App().image, i); }

  std::unique_ptr<CMainDlg> view_;
};

// ---- the list ----------------------------------------------------------------------

TEST_F(DigitalPageTest, ListShowsEveryChannelWithItsColumns) {
  Channels(3);
  Rec(1).setContact(2);  // the third choice: Police (the empty contact 2 is skipped)
  Rec(2).setRx(0x41200000);
  Open();
  ExpectInStep({"CH1", "CH2", "CH3"});
  EXPECT_EQ(Table()->objectName(), "1071");
  // Row 1 has rx 0x40100000, which is shown as 401.000000 and followed by tx exactly 10 MHz
  // higher.
  EXPECT_EQ(Cell(1, 2), "401.000000");
  EXPECT_EQ(Cell(1, 3), "411.000000");
  EXPECT_EQ(Cell(1, 5), "1");
  EXPECT_EQ(Cell(1, 6), "第1时隙");
  EXPECT_EQ(Cell(1, 8), "组呼");
  EXPECT_EQ(Cell(1, 9), "Police");
  EXPECT_EQ(Cell(0, 9), "全呼");
  EXPECT_EQ(Cell(2, 6), "第1时隙");
  QStringList headers;
  // There are 13 columns. The five hidden ones (4, 7, 10, 11, 12) have empty headers.
  for (int c = 0; c < 13; ++c) headers << Table()->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, QStringList({"序号", "信道名", "接收频率(MHz)", "发射频率(MHz)", "", "色码", "时隙", "", "联系人类型",
                                  "联系人", "", "", ""}));
  for (int c : {4, 7, 10, 11, 12}) EXPECT_TRUE(Table()->isColumnHidden(c)) << c;
  EXPECT_EQ(Table()->columnWidth(0), 60);
  // No row is current: the form is empty and disabled, the slot list has its three choices.
  EXPECT_EQ(List()->CurrentRow(), -1);
  EXPECT_FALSE(List()->Edit(kName)->isEnabled());
  // With no row loaded, the slot list has three entries. Loading a channel whose frequencies
  // differ leaves two of them, as the next test expects.
  EXPECT_EQ(List()->List(kTimeSlot)->count(), 3);
  QComboBox* contacts = List()->List(kGroupContact);
  ASSERT_EQ(contacts->count(), 3);
  EXPECT_EQ(contacts->itemText(0), "全呼");
  EXPECT_EQ(contacts->itemText(2), "Police");

  // Language code "1" switches to the English texts. OnLanguageChanged relabels headers, cells,
  // labels and buttons, and it widens column 2 to 190.
  App().languageCode = "1";
  view_->OnLanguageChanged();
  EXPECT_EQ(Table()->horizontalHeaderItem(1)->text(), "Channel Name");
  EXPECT_EQ(Table()->columnWidth(2), 190);
  EXPECT_EQ(Cell(0, 9), "All call");
  EXPECT_EQ(List()->Label(kRxLabel)->text(), "Receiving Frequency [MHz]");
  EXPECT_EQ(qobject_cast<QPushButton*>(List()->Control(kClear))->text(), "Clear");
}

TEST_F(DigitalPageTest, NoColumnHeaderIsCutOffInEitherLanguage) {
  Channels(1);
  Open();
  // English is checked first and Chinese second, so the final state is Chinese again. Each visible
  // column must be at least as wide as its header text in the header's own font.
  for (const char* code : {"1", "0"}) {
    App().languageCode = code;
    view_->OnLanguageChanged();
    QHeaderView* header = Table()->horizontalHeader();
    for (int c = 0; c < Table()->columnCount(); ++c) {
      if (Table()->isColumnHidden(c)) continue;
      const QString text = Table()->horizontalHeaderItem(c)->text();
      EXPECT_GE(Table()->columnWidth(c), header->fontMetrics().horizontalAdvance(text)) << code << " " << c;
    }
  }
  // Where the given width is enough it is kept.
  EXPECT_EQ(Table()->columnWidth(0), 60);
}

TEST_F(DigitalPageTest, ChoosingARowLoadsItAndStoresTheRowBefore) {
  Channels(3);
  Rec(2).set(dch::kColorCode, 99);  // names no choice: the first is shown
  Open();
  // Selecting a row loads its record into the form and enables the form.
  Table()->selectRow(1);
  ASSERT_EQ(List()->CurrentRow(), 1);
  EXPECT_EQ(List()->Edit(kName)->text(), "CH2");
  EXPECT_EQ(List()->Edit(kRx)->text(), "401.000000");
  EXPECT_EQ(List()->List(kColorCode)->currentIndex(), 1);
  // After a row is loaded, the slot list holds two choices, and slot 1 is the record's stored 1.
  EXPECT_EQ(List()->List(kTimeSlot)->count(), 2);
  EXPECT_EQ(List()->List(kTimeSlot)->currentText(), "第1时隙");
  EXPECT_TRUE(List()->Edit(kName)->isEnabled());

  // These three choices change only the form and the table row until the next commit.
  Choose(List()->List(kColorCode), 9);
  Choose(List()->List(kTimeSlot), 1);
  Choose(List()->List(kGroupContact), 1);
  EXPECT_EQ(Cell(1, 5), "9");  // the row shows the choice at once
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 1);  // the record takes it at the commit
  // A frequency typed into a box that still has the focus is handled before the switch.
  SendFocus(List()->Edit(kTx), QEvent::FocusIn);
  List()->Edit(kTx)->setText("420");
  // Switching rows commits row 1 first. The typed "420" counts even without a focus-out and is
  // stored as 0x42000000.
  Table()->selectRow(2);
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 9);
  EXPECT_EQ(Rec(1).get(dch::kTimeSlot), 2);
  EXPECT_EQ(Rec(1).contact(), 1u);
  EXPECT_EQ(Rec(1).tx(), 0x42000000u);
  EXPECT_EQ(Cell(1, 3), "420.000000");
  // Slot choice index 1 is stored as slot 2 and shown in the row as the second-slot text.
  EXPECT_EQ(Cell(1, 6), "第2时隙");
  // Row 2's code 99 matches no entry, so index 0 is shown.
  EXPECT_EQ(List()->List(kColorCode)->currentIndex(), 0);
  EXPECT_EQ(Rec(2).get(dch::kColorCode), 99);  // loading does not rewrite
}

TEST_F(DigitalPageTest, FrequencyIsClampedToTheImagesBandAndStored) {
  struct Case {
    uint8_t band;
    const char* typed;
    const char* text;
    uint32_t word;
  };
  // Worked cases. Band 0 raises 100 to 136.000000 and turns empty text into 174.000000. Band 2
  // raises 100 to 350.000000. Band 4 keeps 462.55, which becomes 0x46255000. Band 5 accepts 100 as
  // is.
  for (const Case& c : {Case{0, "100", "136.000000", 0x13600000}, Case{0, "", "174.000000", 0x17400000},
                        Case{2, "100", "350.000000", 0x35000000}, Case{4, "462.55", "462.550000", 0x46255000},
                        Case{5, "100", "100.000000", 0x10000000}}) {
    // Each case starts from a fresh image and a fresh view, which is reset at the end of the loop.
    ResetAppState();
    Channels(2, c.band);
    Open();
    Table()->selectRow(0);
    TypeInto(List()->Edit(kRx), c.typed);
    EXPECT_EQ(List()->Edit(kRx)->text(), c.text) << int(c.band) << " " << c.typed;
    EXPECT_EQ(Cell(0, 2), c.text);
    // On the list page a frequency reaches the record at once, unlike the combo choices, which
    // wait for the commit.
    EXPECT_EQ(Rec(0).rx(), c.word) << std::hex << c.word;
    view_.reset();
  }
}

// With a band byte that names no band nothing clamps; a value the word cannot hold
// (50 would be stored as 500 MHz) is refused on both pages: message, old text, old word.
TEST_F(DigitalPageTest, FrequencyOutsideWhatTheWordHoldsIsRefusedWithoutABand) {
  Channels(2, 7);
  Open();
  Table()->selectRow(0);
  TypeInto(List()->Edit(kRx), "50");
  // The message names the range the word can hold. The box then shows the old text again, and the
  // row keeps it too.
  EXPECT_EQ(msg_->texts(), QStringList({"频率超出范围(100-999.99999MHz)"}));
  EXPECT_EQ(List()->Edit(kRx)->text(), "400.000000");
  EXPECT_EQ(Cell(0, 2), "400.000000");
  Table()->selectRow(1);
  EXPECT_EQ(Rec(0).rx(), 0x40000000u) << "the commit stores the restored text";
  EXPECT_EQ(Rec(0).tx(), 0x41000000u);

  msg_->clear();
  // Showing the entry node for item 1 opens the single channel page on record 1.
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(1));
  TypeInto(Single()->Edit(kTx), "1000");
  EXPECT_EQ(msg_->texts(), QStringList({"频率超出范围(100-999.99999MHz)"}));
  EXPECT_EQ(Single()->Edit(kTx)->text(), "411.000000");
  EXPECT_EQ(Rec(1).tx(), 0x41100000u);
  // 999.99999 is the largest accepted value and is stored as 0x99999999. It raises no message, so
  // the count stays at one.
  TypeInto(Single()->Edit(kTx), "999.99999");
  EXPECT_EQ(Rec(1).tx(), 0x99999999u);
  EXPECT_EQ(msg_->texts().size(), 1);
}

TEST_F(DigitalPageTest, EqualFrequenciesStoreNoTimeSlot) {
  Channels(2);
  Rec(0).set(dch::kTimeSlot, 2);
  Open();
  Table()->selectRow(0);
  EXPECT_EQ(List()->List(kTimeSlot)->currentText(), "第2时隙");
  // A tx equal to the 400 MHz rx makes the slot list show slot 1, and the row shows the no-slot
  // text.
  TypeInto(List()->Edit(kTx), "400");
  EXPECT_EQ(List()->List(kTimeSlot)->currentText(), "第1时隙");
  EXPECT_EQ(Cell(0, 6), "无时隙");
  Choose(List()->List(kTimeSlot), 1);  // whatever is chosen
  Table()->selectRow(1);
  EXPECT_EQ(Rec(0).tx(), Rec(0).rx());
  // With equal frequencies the commit stores slot 0, whatever the slot list shows.
  EXPECT_EQ(Rec(0).get(dch::kTimeSlot), 0);
  EXPECT_EQ(Cell(0, 6), "无时隙");
  // Different again: the slot comes back as slot 1.
  Table()->selectRow(0);
  TypeInto(List()->Edit(kTx), "401");
  Table()->selectRow(1);
  // Once the frequencies differ again, the commit stores slot 1.
  EXPECT_EQ(Rec(0).get(dch::kTimeSlot), 1);
}

// ---- names ---------------------------------------------------------------------------------

TEST_F(DigitalPageTest, RenameOnTheListMovesTreeAndListAtOnce) {
  Channels(3);
  Open();
  Table()->selectRow(1);
  QLineEdit* name = List()->Edit(kName);
  // The typed name is trimmed to "Base". The tree and DigitalChannelList follow it at once, but
  // the record does not.
  TypeInto(name, "  Base  ");
  ExpectInStep({"CH1", "Base", "CH3"});
  EXPECT_EQ(Rec(1).name(), "CH2");  // the record at the next commit
  Table()->selectRow(0);
  EXPECT_EQ(Rec(1).name(), "Base");

  struct Refused {
    const char* typed;
    const char* message;
  };
  // A blank name (after trimming) and a duplicate name are refused. Each shows exactly one message
  // and puts "CH1" back into the box. Nothing else changes.
  for (const Refused& r : {Refused{"   ", "信道名不能为空"}, Refused{"CH3", "信道名称不能重复!"}}) {
    msg_->clear();
    TypeInto(name, r.typed);
    EXPECT_EQ(msg_->texts(), QStringList({r.message})) << r.typed;
    EXPECT_EQ(name->text(), "CH1");
    ExpectInStep({"CH1", "Base", "CH3"});
  }
  // A name longer than the record field is cut to what the record gives back.
  TypeInto(name, QString(40, 'x'));
  Table()->selectRow(2);
  ExpectInStep({QString(32, 'x'), "Base", "CH3"});
  EXPECT_EQ(RecordNames(), RowNames());
}

TEST_F(DigitalPageTest, RenameOnTheSingleChannelPageReachesEverything) {
  Channels(3);
  Open();
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(2));
  // RecordIndex is the record the page edits, here index 2 for the third tree item.
  ASSERT_EQ(Single()->RecordIndex(), 2);
  EXPECT_FALSE(Single()->isHidden());
  EXPECT_EQ(Single()->Edit(kName)->text(), "CH3");
  TypeInto(Single()->Edit(kName), "Relay");
  EXPECT_EQ(Rec(2).name(), "Relay");  // at once on this page
  ExpectInStep({"CH1", "CH2", "Relay"});
  msg_->clear();
  // The duplicate rule also applies on this page. The refused name never reaches the record.
  TypeInto(Single()->Edit(kName), "CH1");
  EXPECT_EQ(msg_->texts(), QStringList({"信道名称不能重复!"}));
  EXPECT_EQ(Rec(2).name(), "Relay");
  // The view still finds the channel under its new name.
  EXPECT_EQ(view_->ShownNodeItem(), App().digitalChannels.item(2));
}

TEST_F(DigitalPageTest, ANameTypedAcrossAMenuStillMeetsTheDuplicateRule) {
  Channels(3);
  Open();
  // Simulates a popup taking the focus and giving it back before the real focus-out. The name is
  // checked once, at the final FocusOut, and the expected list holds a single message.
  auto viaMenu = [](QLineEdit* edit, const QString& text) {
    SendFocus(edit, QEvent::FocusIn);
    edit->setText(text);
    // File menu opened and closed with Escape: the focus goes to it and comes back.
    SendFocus(edit, QEvent::FocusOut, Qt::PopupFocusReason);
    SendFocus(edit, QEvent::FocusIn, Qt::PopupFocusReason);
    SendFocus(edit, QEvent::FocusOut);
  };
  Table()->selectRow(0);
  viaMenu(List()->Edit(kName), "CH2");
  EXPECT_EQ(msg_->texts(), QStringList({"信道名称不能重复!"}));
  EXPECT_EQ(List()->Edit(kName)->text(), "CH1");
  ExpectInStep({"CH1", "CH2", "CH3"});

  msg_->clear();
  // The same sequence on the single channel page must leave both the record and the tree on "CH3".
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(2));
  viaMenu(Single()->Edit(kName), "CH1");
  EXPECT_EQ(msg_->texts(), QStringList({"信道名称不能重复!"}));
  EXPECT_EQ(Rec(2).name(), "CH3");
  EXPECT_EQ(TreeNames(), QStringList({"CH1", "CH2", "CH3"}));
}

// ---- Add, Delete, Clear ----------------------------------------------------------------------

TEST_F(DigitalPageTest, AddTakesTheSmallestFreeNumberAndCopiesTheLastChannel) {
  Channels(0);
  // Records 0 and 1 are named directly with numbers 001 and 003, so 002 is the smallest free
  // number.
  App().image.setText(SettingsImage::DigitalOffset(0), 32, "数字信道001");
  App().image.setText(SettingsImage::DigitalOffset(1), 32, "数字信道003");
  Rec(1).setRx(0x45000000);
  Rec(1).set(dch::kAccessMode, 1);
  Open();
  Table()->selectRow(1);
  Choose(List()->List(kColorCode), 7);  // stored before the new record copies it
  // Add commits the pending form and then appends a copy of the last record, record 1, named with
  // the free number. The current row stays on row 1.
  Click(List(), kAdd);
  ExpectInStep({"数字信道001", "数字信道003", "数字信道002"});
  EXPECT_EQ(Rec(2).name(), "数字信道002");
  EXPECT_EQ(Rec(2).rx(), 0x45000000u);
  EXPECT_EQ(Rec(2).get(dch::kColorCode), 7);
  EXPECT_EQ(Rec(2).get(dch::kAccessMode), 1);
  EXPECT_EQ(Cell(2, 2), "450.000000");
  EXPECT_EQ(List()->CurrentRow(), 1);

  // In English, numbering counts only names with the English prefix. Number 001 is therefore free
  // again, although "数字信道001" exists.
  App().languageCode = "1";
  Click(List(), kAdd);
  EXPECT_EQ(Cell(3, 1), "Digital 001");
}

TEST_F(DigitalPageTest, FirstChannelOfAnEmptyList) {
  Channels(0);
  Open();
  EXPECT_EQ(Table()->rowCount(), 0);
  // With no last channel to copy, the new record gets defaults: rx 0x13600000 (136.000000) and
  // access mode 2.
  Click(List(), kAdd);
  ExpectInStep({"数字信道001"});
  EXPECT_EQ(Rec(0).rx(), 0x13600000u);
  EXPECT_EQ(Rec(0).get(dch::kAccessMode), 2);
  EXPECT_TRUE(List()->Edit(kRx)->isEnabled());
  // The enabled form edits the new channel.
  TypeInto(List()->Edit(kName), "First");
  // CommitPending writes the form into the current record without any row switch.
  List()->CommitPending();
  EXPECT_EQ(Rec(0).name(), "First");
}

TEST_F(DigitalPageTest, AddStopsAt512) {
  // 511 channels plus one Add reaches the limit of 512. The new name uses number 001, because no
  // "CH" name carries the prefix.
  Channels(511);
  Open();
  Click(List(), kAdd);
  EXPECT_EQ(Table()->rowCount(), 512);
  EXPECT_EQ(App().digitalChannels.size(), 512);
  EXPECT_EQ(Cell(511, 1), "数字信道001");
  // A full copy of the image, so the refused Add can be checked byte for byte with operator==.
  const auto before = std::make_unique<SettingsImage>(App().image);
  Click(List(), kAdd);
  EXPECT_EQ(Table()->rowCount(), 512);
  EXPECT_EQ(TreeNames().size(), 512);
  EXPECT_TRUE(App().image == *before);
  // The tree offers no add either.
  PointAt("数字信道");
  // The branch command "add" is refused at 512 as well.
  view_->OnTreeCommand(id::kTreeAddOnBranch);
  EXPECT_EQ(App().digitalChannels.size(), 512);
}

TEST_F(DigitalPageTest, DeleteChannel3Of5KeepsZoneMembersOnTheirChannels) {
  Channels(5);
  const uint8_t D = zones::kKindDigital, A = zones::kKindAnalog;
  // Zone 1 points at CH1, CH3, CH5 and analog 2. Zone 2 points at CH5 and CH4.
  ZoneOf(0, "Zone1", {{D, 0}, {D, 2}, {D, 4}, {A, 2}});
  ZoneOf(1, "Zone2", {{D, 4}, {D, 3}});
  Open();
  ASSERT_EQ(App().zones.size(), 2);
  Table()->selectRow(2);
  // Deleting index 2 removes zone members on that channel. Higher digital indexes move down by
  // one, so each member still names the same channel, and analog members are untouched.
  Click(List(), kDelete);
  ExpectInStep({"CH1", "CH2", "CH4", "CH5"});
  EXPECT_EQ(RecordNames(), RowNames());
  auto memberNames = [&](uint32_t z) {
    QStringList out;
    for (const zones::Member& m : zones::ReadMembers(App().image, zones::MemberTarget::Zone(int(z))))
      out << (m.kind == D ? QString::fromStdString(Rec(m.index).name()) : QString("A%1").arg(m.index));
    return out;
  };
  EXPECT_EQ(memberNames(0), QStringList({"CH1", "CH5", "A2"}));
  EXPECT_EQ(memberNames(1), QStringList({"CH5", "CH4"}));
  // The row at the same position is current, loaded from its record.
  EXPECT_EQ(List()->CurrentRow(), 2);
  EXPECT_EQ(List()->Edit(kName)->text(), "CH4");
  Table()->selectRow(0);
  // Record 2 now holds CH4's data, including rx 0x40300000 from i = 3.
  EXPECT_EQ(Rec(2).name(), "CH4");
  EXPECT_EQ(Rec(2).rx(), 0x40300000u);
}

TEST_F(DigitalPageTest, DeletingTheLastRowMovesTheFormToTheNewLastRow) {
  Channels(3);
  Open();
  // The list page is shown through the view, so the delete runs with the list as the shown page.
  view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
  Table()->selectRow(2);
  Click(List(), kDelete);
  ExpectInStep({"CH1", "CH2"});
  ASSERT_EQ(List()->CurrentRow(), 1);
  EXPECT_EQ(List()->Edit(kName)->text(), "CH2");
  EXPECT_TRUE(List()->Edit(kName)->isEnabled());
  // An edit now lands on CH2; the deleted record stays empty.
  Choose(List()->List(kColorCode), 9);
  view_->CommitAllPending();
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 9);
  // The emptied last record reads as not present, and no edit reaches it.
  EXPECT_FALSE(Rec(2).present());
  EXPECT_EQ(RecordNames(), QStringList({"CH1", "CH2"}));
}

TEST_F(DigitalPageTest, TheLastChannelIsNeverDeleted) {
  Channels(1);
  Open();
  Table()->selectRow(0);
  Click(List(), kDelete);
  // Deleting the only channel shows one message and changes nothing.
  EXPECT_EQ(msg_->texts(), QStringList({"至少需要保存一个数字信道"}));
  ExpectInStep({"CH1"});
  EXPECT_EQ(RecordNames(), QStringList({"CH1"}));
}

TEST_F(DigitalPageTest, ClearAsksThenKeepsChannel1) {
  Channels(4);
  const uint8_t D = zones::kKindDigital, A = zones::kKindAnalog;
  ZoneOf(0, "Zone1", {{D, 3}, {A, 1}, {D, 2}});
  Open();
  // The answers queue replies to the question box. False declines, and all four channels stay.
  msg_->answers.push_back(false);
  Click(List(), kClear);
  ASSERT_EQ(msg_->boxes.size(), 1u);
  EXPECT_EQ(msg_->boxes[0].kind, RecordingMessenger::Box::Question);
  EXPECT_EQ(msg_->boxes[0].text, "确定要删除全部数字信道吗？");
  EXPECT_EQ(msg_->boxes[0].icon, MsgIcon::Question);
  ExpectInStep({"CH1", "CH2", "CH3", "CH4"});

  Table()->selectRow(2);
  // Confirming keeps only CH1. The emptied records read as not present, though their rx reads the
  // 136.000000 default.
  msg_->answers.push_back(true);
  Click(List(), kClear);
  ExpectInStep({"CH1"});
  EXPECT_EQ(Rec(0).rx(), 0x40000000u);
  EXPECT_EQ(Rec(3).rx(), 0x13600000u);
  EXPECT_FALSE(Rec(3).present());
  // No row is current after the clear, so the form is empty again.
  EXPECT_EQ(List()->CurrentRow(), -1);
  // The zone keeps one digital member, on index 0 and in first place, and keeps its analog member.
  EXPECT_EQ(zones::ReadMembers(App().image, zones::MemberTarget::Zone(0)),
            (std::vector<zones::Member>{{D, 0}, {A, 1}}));
}

// ---- commits the user does not see --------------------------------------------------------

TEST_F(DigitalPageTest, SavingWithoutLeavingTheRowKeepsTheEdits) {
  // Save through the view's command (which redisplays the page first) and through the
  // plain commit-then-write of the view.
  for (const bool viaCommand : {true, false}) {
    // Each pass starts from a fresh image and a fresh view, which is reset at the end of the pass.
    ResetAppState();
    Channels(3);
    Open();
    view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
    Table()->selectRow(1);
    Choose(List()->List(kColorCode), 12);
    QLineEdit* name = List()->Edit(kName);
    SendFocus(name, QEvent::FocusIn);  // still in the box when the user saves
    name->setText("Unsaved");
    const QString path = TempPath(viaCommand ? "a.bin" : "b.bin");
    if (viaCommand) {
      // The queued path answers the file dialog that SaveSettingsFile opens.
      msg_->paths.push_back(path);
      view_->SaveSettingsFile();
    } else {
      ASSERT_TRUE(view_->WriteSettingsFile(path));
    }
    auto saved = std::make_unique<SettingsImage>();
    // The written file is read back into a separate image, so only what reached the disk is
    // checked.
    ASSERT_EQ(ReadImageFile(QFile::encodeName(path).toStdString(), *saved), FileError::None);
    EXPECT_EQ(DigitalChannelRecord(*saved, 1).get(dch::kColorCode), 12) << viaCommand;
    EXPECT_EQ(DigitalChannelRecord(*saved, 1).name(), "Unsaved") << viaCommand;
    // The name still in the focused box was committed, so the tree follows it as well.
    EXPECT_EQ(TreeNames(), QStringList({"CH1", "Unsaved", "CH3"}));
    view_.reset();
  }
}

TEST_F(DigitalPageTest, LeavingThePageStoresTheRowAndTheSinglePageKeepsItsEdits) {
  Channels(3);
  Open();
  view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
  Table()->selectRow(1);
  Choose(List()->List(kColorCode), 4);
  // Leaving for another page commits the row and leaves the list with no current row.
  view_->ShowPage(node::kUserSet, view_->TopNode(node::kUserSet));
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 4);
  EXPECT_FALSE(List()->HasCurrentRow());

  // The single channel page edits the same record; a later save must not bring the
  // list's old form back over it.
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(1));
  // The single page loads the value the list committed.
  EXPECT_EQ(Single()->List(kColorCode)->currentIndex(), 4);
  Choose(Single()->List(kColorCode), 6);
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 6);
  // The list has no current row, so CommitAllPending cannot write its old colour code back over
  // the single page's 6.
  view_->CommitAllPending();
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 6);
}

TEST_F(DigitalPageTest, LanguageChangeKeepsTheRowAndAReloadDropsIt) {
  Channels(3);
  Open();
  view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
  Table()->selectRow(2);
  Choose(List()->List(kColorCode), 11);
  App().languageCode = "1";
  view_->OnLanguageChanged();
  // The language change committed the row: the record already holds 11.
  EXPECT_EQ(Rec(2).get(dch::kColorCode), 11);
  EXPECT_EQ(Cell(2, 5), "11");

  // A file opened while a row is being edited: the old form never reaches the new image.
  const QString path = TempPath("other.bin");
  auto other = std::make_unique<SettingsImage>(App().image);
  DigitalChannelRecord(*other, 1).set(dch::kColorCode, 2);
  DigitalChannelRecord(*other, 1).setName("Other");
  ASSERT_EQ(WriteImageFile(QFile::encodeName(path).toStdString(), *other), FileError::None);
  // Row 1 gets an uncommitted choice of 14 just before the other file is read.
  Table()->selectRow(1);
  Choose(List()->List(kColorCode), 14);
  ASSERT_TRUE(view_->ReadSettingsFile(path));
  // After the read, the list has no pending form, so this commit leaves the loaded value 2 in
  // place.
  view_->CommitAllPending();
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 2);
  ExpectInStep({"CH1", "Other", "CH3"});
  EXPECT_FALSE(List()->HasCurrentRow());
}

TEST_F(DigitalPageTest, OpeningAFileRefreshesTheGroupContactChoicesOfTheShownList) {
  Channels(2);
  DigitalChannelRecord(App().image, 1).setContact(1);  // "Fire"
  Open();
  view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
  ASSERT_EQ(Cell(1, 9), "Fire");

  auto other = std::make_unique<SettingsImage>(App().image);
  // Contact index 1 is renamed in the other image, which record 1 points at through its "Fire"
  // choice.
  other->setText(img::kGroupContacts + img::kGroupContactStride * 1 + 16, 16, "Rescue");
  const QString path = TempPath("contacts.bin");
  ASSERT_EQ(WriteImageFile(QFile::encodeName(path).toStdString(), *other), FileError::None);
  ASSERT_TRUE(view_->ReadSettingsFile(path));
  // Reading the file rebuilds the contact names in the table cells and in the form's combo.
  EXPECT_EQ(Cell(1, 9), "Rescue");
  EXPECT_EQ(List()->List(kGroupContact)->itemText(1), "Rescue");
  Table()->selectRow(1);
  EXPECT_EQ(List()->List(kGroupContact)->currentText(), "Rescue");
}

TEST_F(DigitalPageTest, HiddenBytesOutsideTheFormSurviveACommit) {
  Channels(2);
  // These fields are not on the form. They are set to 3 to show that a commit leaves their bytes
  // alone.
  for (uint32_t f : {dch::kRxOnly, dch::kRxGroupList, dch::kAutoScan, dch::kScanList, dch::kEncryption,
                     dch::kEncryptionKey})
    Rec(0).set(f, 3);
  Rec(0).set(dch::kAccessMode, 1);
  Open();
  Table()->selectRow(0);
  // Selecting row 1 commits row 0's form over its record.
  Table()->selectRow(1);
  for (uint32_t f : {dch::kRxOnly, dch::kRxGroupList, dch::kAutoScan, dch::kScanList, dch::kEncryption,
                     dch::kEncryptionKey})
    EXPECT_EQ(Rec(0).get(f), 3) << f;
  EXPECT_EQ(Rec(0).get(dch::kAccessMode), 1);
  // The list page keeps access-mode and tx-slot combos hidden. The single page has no tx-slot
  // control at all, so List() returns nullptr for it.
  EXPECT_TRUE(List()->List(kAccessMode)->isHidden());
  EXPECT_TRUE(List()->List(kTxTimeSlot)->isHidden());
  EXPECT_FALSE(List()->List(kTxTimeSlot)->isEnabled());
  EXPECT_EQ(List()->List(kTxTimeSlot)->itemText(0), "无");
  EXPECT_EQ(Single()->List(kTxTimeSlot), nullptr);
}

// ---- the tree's context menu ---------------------------------------------------------------

TEST_F(DigitalPageTest, TreeCommandsAddAndDeleteChannels) {
  Channels(3);
  // The zone points at CH3 and then CH2.
  ZoneOf(0, "Zone1", {{zones::kKindDigital, 2}, {zones::kKindDigital, 1}});
  Open();
  PointAt("数字信道");
  // Both add commands append at the end and take the next free numbers, 001 and then 002.
  view_->OnTreeCommand(id::kTreeAddOnBranch);
  PointAt("CH1");
  view_->OnTreeCommand(id::kTreeAddOnEntry);
  ExpectInStep({"CH1", "CH2", "CH3", "数字信道001", "数字信道002"});
  EXPECT_EQ(RecordNames(), RowNames());

  // Delete CH2 while the single channel page shows CH3: the list page comes back.
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(2));
  PointAt("CH2");
  // Deleting CH2 while CH3's single page is shown sends the view back to the list page. The zone
  // loses CH2, and CH3 moves from index 2 to index 1.
  view_->OnTreeCommand(id::kTreeDelete);
  ExpectInStep({"CH1", "CH3", "数字信道001", "数字信道002"});
  EXPECT_EQ(RecordNames(), RowNames());
  EXPECT_EQ(view_->ShownNodeIndex(), node::kDigital);
  EXPECT_EQ(zones::ReadMembers(App().image, zones::MemberTarget::Zone(0)),
            (std::vector<zones::Member>{{zones::kKindDigital, 1}}));
}

// ---- the single channel page ----------------------------------------------------------------

TEST_F(DigitalPageTest, SingleChannelPageNeverWritesIntoAnEmptiedRecord) {
  Channels(3);
  Open();
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(2));
  // A file with two channels is opened while the page shows channel 3.
  const QString path = TempPath("two.bin");
  auto two = std::make_unique<SettingsImage>(App().image);
  // In the file, channel 3 is emptied, so only two channels are left.
  DigitalChannelRecord(*two, 2).clear();
  ASSERT_EQ(WriteImageFile(QFile::encodeName(path).toStdString(), *two), FileError::None);
  ASSERT_TRUE(view_->ReadSettingsFile(path));
  // The page had shown channel 3, which no longer exists. None of these edits may change the
  // image: it must still equal the file's image byte for byte.
  TypeInto(Single()->Edit(kName), "Ghost");
  TypeInto(Single()->Edit(kRx), "420");
  Choose(Single()->List(kColorCode), 5);
  EXPECT_TRUE(App().image == *two);
  EXPECT_EQ(TreeNames(), QStringList({"CH1", "CH2"}));
}

TEST_F(DigitalPageTest, OpeningAFileRedisplaysTheChannelBeingEdited) {
  Channels(3);
  Open();
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(1));
  const QString path = TempPath("changed.bin");
  auto changed = std::make_unique<SettingsImage>(App().image);
  DigitalChannelRecord(*changed, 1).setRx(0x46255000);
  DigitalChannelRecord(*changed, 1).set(dch::kColorCode, 9);
  ASSERT_EQ(WriteImageFile(QFile::encodeName(path).toStdString(), *changed), FileError::None);
  // After the read the view stays on the entry page and reloads record 1 from the new image.
  ASSERT_TRUE(view_->ReadSettingsFile(path));
  EXPECT_EQ(view_->ShownNodeIndex(), node::kDigitalEntry);
  EXPECT_EQ(Single()->Edit(kRx)->text(), "462.550000");
  EXPECT_EQ(Single()->List(kColorCode)->currentIndex(), 9);
  // An edit now lands in the record the editor shows.
  Choose(Single()->List(kColorCode), 4);
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 4);
  EXPECT_EQ(Rec(1).rx(), 0x46255000u);
}

TEST_F(DigitalPageTest, SingleChannelPageStoresEveryChangeAtOnce) {
  // Band 0 is used, so 500 is lowered to 174.000000, as in the clamp table. Record 1 starts at rx
  // 150, tx 160 and slot 2.
  Channels(3, 0);
  Rec(1).setRx(0x15000000);
  Rec(1).setTx(0x16000000);
  Rec(1).set(dch::kTimeSlot, 2);
  Open();
  view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(1));
  CDigitalChannel* page = Single();
  EXPECT_EQ(page->Edit(kRx)->text(), "150.000000");
  EXPECT_EQ(page->List(kTimeSlot)->currentText(), "第2时隙");
  EXPECT_EQ(page->findChild<QGroupBox*>("1409")->title(), "接收");

  // The help's first line joins the current value with the field's label.
  SendFocus(page->Edit(kRx), QEvent::FocusIn);
  EXPECT_EQ(Help().section("\n", 0, 0).trimmed(), "150.000000-接收频率");
  EXPECT_TRUE(Help().contains("请输入信道150.000000接收频率"));
  page->Edit(kRx)->setText("500");
  SendFocus(page->Edit(kRx), QEvent::FocusOut);
  EXPECT_EQ(page->Edit(kRx)->text(), "174.000000");
  EXPECT_EQ(Rec(1).rx(), 0x17400000u);
  // rx 174 and tx 160 still differ, so slot 2 is kept.
  EXPECT_EQ(Rec(1).get(dch::kTimeSlot), 2);

  // On this page each change is stored at once. Equal frequencies therefore store slot 0
  // immediately.
  TypeInto(page->Edit(kTx), "174");
  EXPECT_EQ(Rec(1).tx(), 0x17400000u);
  EXPECT_EQ(Rec(1).get(dch::kTimeSlot), 0);
  Choose(page->List(kTimeSlot), 1);
  EXPECT_EQ(Rec(1).get(dch::kTimeSlot), 0);  // equal frequencies: no slot whatever is chosen
  // Differing frequencies bring slot 1 back. Choice index 1 then stores slot 2.
  TypeInto(page->Edit(kTx), "173");
  EXPECT_EQ(Rec(1).get(dch::kTimeSlot), 1);
  Choose(page->List(kTimeSlot), 1);
  EXPECT_EQ(Rec(1).get(dch::kTimeSlot), 2);

  Choose(page->List(kColorCode), 15);
  EXPECT_EQ(Rec(1).get(dch::kColorCode), 15);
  // The contact is stored as the choice index, so index 2 stores 2.
  Choose(page->List(kGroupContact), 2);
  EXPECT_EQ(Rec(1).contact(), 2u);
  // Contact type choice 0 resets the stored contact and the group choice to 0. The group list
  // stays enabled.
  Choose(page->List(kContactType), 0);
  EXPECT_EQ(Rec(1).contact(), 0u);
  EXPECT_EQ(page->List(kGroupContact)->currentIndex(), 0);
  EXPECT_TRUE(page->List(kGroupContact)->isEnabled());
  // The list page shows the stored values when it is shown again.
  view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
  EXPECT_EQ(Cell(1, 2), "174.000000");
  EXPECT_EQ(Cell(1, 5), "15");
}

TEST_F(DigitalPageTest, HelpOfTheListPage) {
  Channels(1);
  Open();
  Table()->selectRow(0);
  // On the list page the tx help has no current value in front of its label.
  SendFocus(List()->Edit(kTx), QEvent::FocusIn);
  EXPECT_EQ(Help().section("\n", 0, 0).trimmed(), "发射频率");
  EXPECT_TRUE(Help().contains("请输入发射频率"));
  SendFocus(List()->Edit(kTx), QEvent::FocusOut);
  // The group contact combo is a PageList, and its droppedDown signal shows the contact help.
  emit qobject_cast<PageList*>(List()->List(kGroupContact))->droppedDown();
  EXPECT_TRUE(Help().contains("请选择组呼联系人"));
}

}  // namespace
}  // namespace relvan::test
