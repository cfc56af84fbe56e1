// The pages without a tree node: lone worker and emergency (CDlgScreen02), messages
// (CDlgScreen06) and call logs (CDlgScreen08).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <cstring>

#include "model/messages.h"
#include "model/zones.h"
#include "pages/call_log_page.h"
#include "pages/inplace_list.h"
#include "pages/lone_worker_page.h"
#include "pages/messages_page.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using msgs::TextTable;

// Tests the three pages without a tree node, each built alone with null arguments or through the
// view, against App().image. Helpers turn a table cell or combo into text, and PutStatus stores a
// status text through msgs::StoreText. kStatusCount, kQuickCount and kInboxCount are count bytes
// the pages read; the outbox count sits right after the inbox one. The message tests also check
// that tables built only when first asked for commit the same bytes as built ones, and that Add,
// Delete and Clear keep rows, count bytes and records in step.
constexpr uint32_t kStatusCount = 0x1e096, kQuickCount = 0x1e097, kInboxCount = 0x1e098;

// A missing item reads as empty text.
QString Cell(const QTableWidget* t, int row, int col) {
  const QTableWidgetItem* it = t->item(row, col);
  return it ? it->text() : QString();
}
// Lists a combo's item texts in order, so a whole list compares in one assertion.
QStringList Items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}
// Stores a number and text in status record i; ASSERT_TRUE here ends only this helper on failure,
// not the calling test.
void PutStatus(uint32_t i, uint8_t number, const std::string& text) {
  ASSERT_TRUE(msgs::StoreText(App().image, TextTable::Status, i, number, text));
}

class LoneWorkerPageTest : public GuiTest {
 protected:
  std::unique_ptr<CDlgScreen02> Make() { return std::make_unique<CDlgScreen02>(nullptr, nullptr); }
  // Emits activated by hand, since setCurrentIndex does not.
  static void Select(CPage& page, int control, int index) {
    page.List(control)->setCurrentIndex(index);
    emit page.List(control)->activated(index);
  }
};

TEST_F(LoneWorkerPageTest, LoadNormalisesZerosAndShowsTheRegion) {
  // A cleared image has zeros outside the band; construction turns some into minimums (1 at 0x1a,
  // 10 at 0x39) and leaves 0x1e at 0.
  App().image.ClearKeepBand();
  App().image.setU32(0x2c, 1410065408);
  auto page = Make();
  EXPECT_EQ(App().image.u8(0x1a), 1);
  EXPECT_EQ(App().image.u8(0x39), 10);
  EXPECT_EQ(App().image.u8(0x1e), 0);
  EXPECT_EQ(page->Edit(screen02::kLoneTime)->text(), "1");
  EXPECT_EQ(page->Edit(screen02::kHotMicTime)->text(), "10");
  EXPECT_EQ(page->Edit(screen02::kAngle)->text(), "0");
  // 1410065408 is the emergency number's maximum, shown as stored.
  EXPECT_EQ(page->Edit(screen02::kEmergencyNumber)->text(), "1410065408");
  EXPECT_EQ(page->List(screen02::kAlarmType)->count(), 9);
  // With the alarm channel byte at 0 after the clear, both channel lists start disabled.
  EXPECT_FALSE(page->List(screen02::kChannelFolder)->isEnabled());
  EXPECT_FALSE(page->List(screen02::kChannel)->isEnabled());
  // A byte naming no choice: the lone worker list falls back to its first choice, the
  // others show nothing; neither rewrites the byte.
  App().image.setU8(0x18, 7);
  App().image.setU8(0x24, 30);
  page->ReloadFromImage();
  EXPECT_EQ(page->List(screen02::kLoneWorker)->currentIndex(), 0);
  EXPECT_EQ(page->List(screen02::kAlarmType)->currentIndex(), -1);
  EXPECT_EQ(App().image.u8(0x18), 7);
  EXPECT_EQ(App().image.u8(0x24), 30);
}

TEST_F(LoneWorkerPageTest, EditsRefuseWhatIsOutsideTheirRangeWithTheirOwnMessage) {
  auto page = Make();
  // stored says whether the typing reaches the image; message is read only for refusals, so
  // accepted cases leave it null.
  const struct { int control; uint32_t offset; int width; const char* typed; bool stored; uint32_t value;
                 const char* message; } cases[] = {
      {screen02::kEmergencyNumber, 0x2c, 4, "4294967296", false, 0,
       "紧急报警号码最小值为0，最大值为1410065408"},
      {screen02::kEmergencyNumber, 0x2c, 4, "4294967297", false, 0, "紧急报警号码最小值为0，最大值为1410065408"},
      {screen02::kEmergencyNumber, 0x2c, 4, "1410065408", true, 1410065408, nullptr},
      {screen02::kAlarmInterval, 0x3a, 1, "100", true, 100, nullptr},
      {screen02::kAlarmInterval, 0x3a, 1, "101", false, 0, "紧急报警时间间隔最小值为1，最大值为100"},
      {screen02::kHotMicTime, 0x39, 1, "9", false, 0, "热麦时间最小值为10，最大值为120"},
      {screen02::kHotMicTime, 0x39, 1, "10", true, 10, nullptr},
      {screen02::kLoneAlarmTime, 0x1b, 1, "abc", false, 0, "单独工作报警时间最小值为1，最大值为240"},
      {screen02::kAutoCount, 0x31, 1, "", false, 0, "自动紧急报警次数不能为空"},
  };
  // 4294967296 is 2^32 and 4294967297 one more; both are refused with the range message and leave
  // 12345 in place rather than wrapping into 32 bits.
  for (const auto& c : cases) {
    // A known value first, so that a refusal is seen to keep it.
    if (c.width == 4) App().image.setU32(c.offset, 12345);
    else App().image.setU8(c.offset, 77);
    // Reloading shows the known value so a refusal can be checked to restore the edit's text.
    page->LoadFromImage();
    const QString shown = page->Edit(c.control)->text();
    msg_->clear();
    TypeInto(page->Edit(c.control), c.typed);
    // Reads one or four bytes as the case's width says.
    const uint32_t now = c.width == 4 ? App().image.u32(c.offset) : App().image.u8(c.offset);
    if (c.stored) {
      EXPECT_EQ(now, c.value) << c.typed;
      EXPECT_TRUE(msg_->texts().isEmpty()) << c.typed;
    } else {
      EXPECT_EQ(now, c.width == 4 ? 12345u : 77u) << c.typed;
      EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
      EXPECT_EQ(page->Edit(c.control)->text(), shown) << c.typed;
    }
  }
}

TEST_F(LoneWorkerPageTest, StatusMessageChoicesSkipEmptyTextsAndStoreThePosition) {
  App().image.ClearKeepBand();
  // Records 0 and 2 stay empty after the clear, so the list should hold two texts.
  PutStatus(1, 4, "help");
  PutStatus(3, 5, "fire");
  auto page = Make();
  EXPECT_EQ(Items(page->List(screen02::kStatusMessage)), (QStringList{"help", "fire"}));
  // 9 is written first so storing position 0 shows as a change.
  App().image.setU8(0x30, 9);
  Select(*page, screen02::kStatusMessage, 0);
  // The byte takes the list position, 0 or 1, not the record index 1 or 3 nor the numbers 4 and 5.
  EXPECT_EQ(App().image.u8(0x30), 0);
  Select(*page, screen02::kStatusMessage, 1);
  EXPECT_EQ(App().image.u8(0x30), 1);
}

TEST_F(LoneWorkerPageTest, ChannelListsFollowTheAlarmChannelAndRefillOnFocus) {
  App().image.ClearKeepBand();
  App().image.setText(SettingsImage::DigitalOffset(0), 32, "D0");
  App().image.setText(SettingsImage::AnalogOffset(0), 32, "A0");
  ASSERT_TRUE(zones::SetZoneName(App().image, 0, "North"));
  // Zone 0 gets three members, but only two channel names, A0 and D0, appear in its list.
  const zones::Member members[] = {{0, 0}, {1, 0}, {1, 9}};
  ASSERT_TRUE(zones::WriteMembers(App().image, zones::MemberTarget::Zone(0), members));
  // Alarm channel 1 enables the lists, with zone 0 and channel position 1 preselected.
  App().image.setU8(0x36, 1);
  App().image.setU8(0x37, 0);
  App().image.setU8(0x38, 1);
  auto page = Make();
  QComboBox* folder = page->List(screen02::kChannelFolder);
  QComboBox* channel = page->List(screen02::kChannel);
  EXPECT_TRUE(folder->isEnabled());
  EXPECT_EQ(Items(folder), QStringList{"North"});
  EXPECT_EQ(Items(channel), (QStringList{"A0", "D0"}));
  EXPECT_EQ(channel->currentIndex(), 1);

  // A zone added elsewhere shows up when the folder list gets the focus.
  ASSERT_TRUE(zones::SetZoneName(App().image, 1, "South"));
  // Focus refills the folder list from the image and keeps position 0.
  SendFocus(folder, QEvent::FocusIn);
  EXPECT_EQ(Items(folder), (QStringList{"North", "South"}));
  EXPECT_EQ(folder->currentIndex(), 0);

  // Alarm channel 0 stores 0, disables the folder list and leaves both lists with no choice.
  Select(*page, screen02::kAlarmChannel, 0);
  EXPECT_EQ(App().image.u8(0x36), 0);
  EXPECT_FALSE(folder->isEnabled());
  EXPECT_EQ(folder->currentIndex(), -1);
  EXPECT_EQ(channel->currentIndex(), -1);
  Select(*page, screen02::kAlarmChannel, 1);
  EXPECT_TRUE(channel->isEnabled());

  // The channel list fills for the zone the folder list shows.
  Select(*page, screen02::kChannelFolder, 1);
  // South has no members, so refilling the channel list on focus leaves it empty.
  EXPECT_EQ(App().image.u8(0x37), 1);
  SendFocus(channel, QEvent::FocusIn);
  EXPECT_TRUE(Items(channel).isEmpty());
}

class MessagesPageTest : public GuiTest {
 protected:
  std::unique_ptr<CDlgScreen06> Make() { return std::make_unique<CDlgScreen06>(nullptr, nullptr); }
};

TEST_F(MessagesPageTest, InboxShowsAtMost25RowsAndNamesItsCodes) {
  App().image.ClearKeepBand();
  // Count 40 exceeds the 25-row limit, as does the outbox's 255.
  App().image.setU8(kInboxCount, 40);
  // Row 0's record has values at +4, +8 and +12, number text at +24 and message text at +116; row
  // 1's record starts 628 bytes on.
  const uint32_t r0 = img::kMessageInbox;
  App().image.setU32(r0 + 4, 2);
  App().image.setU32(r0 + 8, 5);
  App().image.setU32(r0 + 12, 0);
  App().image.setText(r0 + 24, 20, "100");
  App().image.setText(r0 + 116, 512, "hello");
  App().image.setU32(r0 + 628 + 4, 1);
  App().image.setU32(r0 + 628 + 12, 3);
  App().image.setU8(kInboxCount + 1, 255);  // outbox: a count no radio sends
  auto page = Make();
  auto* inbox = qobject_cast<QTableWidget*>(page->Control(screen06::kInbox));
  auto* outbox = qobject_cast<QTableWidget*>(page->Control(screen06::kOutbox));
  ASSERT_EQ(inbox->rowCount(), 25);
  EXPECT_EQ(outbox->rowCount(), 25);
  EXPECT_EQ(Cell(inbox, 0, 0), "1");
  // Row 0's value 2 at +4 has no name and leaves cell 1 empty, while row 1's value 1 shows a
  // label.
  EXPECT_EQ(Cell(inbox, 0, 1), "");
  EXPECT_EQ(Cell(inbox, 0, 2), "未读");
  EXPECT_EQ(Cell(inbox, 0, 3), "个呼");
  EXPECT_EQ(Cell(inbox, 0, 4), "100");
  EXPECT_EQ(Cell(inbox, 0, 7), "hello");
  EXPECT_EQ(Cell(inbox, 1, 1), "短消息");
  EXPECT_EQ(Cell(inbox, 1, 2), "已读");
  EXPECT_EQ(Cell(inbox, 1, 3), "组呼");
  App().languageCode = "1";
  page->OnLanguageChanged();
  EXPECT_EQ(Cell(inbox, 1, 1), "Short message");
  // After the change the two tables' first headers differ, each having its own.
  EXPECT_EQ(inbox->horizontalHeaderItem(0)->text(), "Sequence Number");
  EXPECT_EQ(outbox->horizontalHeaderItem(0)->text(), "Serial Number");
}

TEST_F(MessagesPageTest, AStatusCountOf200ShowsTheStatusTableOnly) {
  App().image.ClearKeepBand();
  // All 128 status records hold text; the count byte of 200 is more than the table can have.
  for (uint32_t i = 0; i < 128; ++i) PutStatus(i, uint8_t(i), "s" + std::to_string(i));
  ASSERT_TRUE(msgs::StoreText(App().image, TextTable::Quick, 0, 0, "quick"));
  App().image.setU8(kStatusCount, 200);
  App().image.setU8(kQuickCount, 0);
  auto page = Make();
  InPlaceList* status = page->StatusList();
  ASSERT_EQ(status->rowCount(), 128);
  EXPECT_EQ(Cell(status, 127, 2), "s127");
  // The current row is the last one shown, 127.
  EXPECT_EQ(page->CurrentStatusRow(), 127);
  // Quick count 0 shows no rows although record 0 holds text.
  EXPECT_EQ(page->QuickList()->rowCount(), 0);
  // A commit writes the current row into its own record, not past the table.
  const SettingsImage before = App().image;
  page->CommitPending();
  EXPECT_TRUE(App().image == before);
  // Add does nothing with 128 rows.
  page->Add(TextTable::Status);
  EXPECT_EQ(status->rowCount(), 128);
  EXPECT_TRUE(App().image == before);
}

// The two tables are built when first asked for. A commit before that (every save and
// write, and the check for unsaved changes at start-up) writes exactly what a built
// table's commit writes, and builds nothing.
TEST_F(MessagesPageTest, ATableNotBuiltYetCommitsAsABuiltOneDoes) {
  // Each case fills the image in its own way; fill runs again on the image the test restores.
  const struct {
    const char* name;
    std::function<void(SettingsImage&)> fill;
  } cases[] = {
      {"rows with bytes after their texts",
       [](SettingsImage& im) {
         ASSERT_TRUE(msgs::StoreText(im, TextTable::Status, 0, 3, "one"));
         ASSERT_TRUE(msgs::StoreText(im, TextTable::Status, 1, 250, "two"));
         // A byte written past a text's end inside its record, which a commit may rewrite.
         im.setU8(msgs::TextRecordOffset(TextTable::Status, 1) + 1 + 10, 'x');
         ASSERT_TRUE(msgs::StoreText(im, TextTable::Quick, 0, 0, "quick"));
         im.setU8(msgs::TextRecordOffset(TextTable::Quick, 0) + 1 + 50, 'y');
         im.setU8(kStatusCount, 2);
         im.setU8(kQuickCount, 1);
       }},
      {"a status count of 200",
       [](SettingsImage& im) {
         for (uint32_t i = 0; i < 128; ++i) ASSERT_TRUE(msgs::StoreText(im, TextTable::Status, i, uint8_t(i), "s"));
         im.setU8(msgs::TextRecordOffset(TextTable::Status, 127) + 1 + 99, 'z');
         im.setU8(kStatusCount, 200);
       }},
      {"counts past the shown rows",
       [](SettingsImage& im) {
         ASSERT_TRUE(msgs::StoreText(im, TextTable::Quick, 0, 9, "a"));
         im.setU8(msgs::TextRecordOffset(TextTable::Quick, 0) + 1 + 3, 'w');
         im.setU8(kQuickCount, 5);
       }},
      {"empty tables", [](SettingsImage& im) { im.setU8(kStatusCount, 0), im.setU8(kQuickCount, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App().image.ClearKeepBand();
    c.fill(App().image);
    const SettingsImage start = App().image;

    // Reference run: building both tables first, then committing, gives the expected image.
    auto built = Make();
    built->StatusList();
    built->QuickList();
    built->CommitPending();
    const SettingsImage expected = App().image;

    // Same start, but this page only reloads and commits; its tables must stay unbuilt and the
    // bytes match.
    App().image = start;
    auto late = Make();
    late->ReloadFromImage();
    late->CommitPending();
    EXPECT_FALSE(late->Built(screen06::kStatusList));
    EXPECT_FALSE(late->Built(screen06::kQuickList));
    EXPECT_TRUE(App().image == expected);
    EXPECT_EQ(late->CurrentStatusRow(), built->CurrentStatusRow());
    EXPECT_EQ(late->CurrentQuickRow(), built->CurrentQuickRow());
    // Built now, the table shows the rows and the row the next commit writes.
    EXPECT_EQ(late->StatusList()->rowCount(), built->StatusList()->rowCount());
    EXPECT_EQ(late->CurrentStatusRow(), built->CurrentStatusRow());
  }
  // The commits change bytes here: the test compares more than two untouched images.
  App().image.ClearKeepBand();
  cases[0].fill(App().image);
  const SettingsImage start = App().image;
  Make()->CommitPending();
  EXPECT_FALSE(App().image == start);
}

TEST_F(MessagesPageTest, AddDeleteAndClearKeepRowsAndRecordsTogether) {
  App().image.ClearKeepBand();
  PutStatus(0, 0, "zero");
  PutStatus(1, 1, "one");
  PutStatus(2, 3, "three");
  App().image.setU8(kStatusCount, 3);
  auto page = Make();
  InPlaceList* status = page->StatusList();
  // Numbers 0, 1 and 3 are taken, so Add gives the new row number 2, serial 4 and a default text
  // built from that number.
  page->Add(TextTable::Status);
  ASSERT_EQ(status->rowCount(), 4);
  EXPECT_EQ(Cell(status, 3, 0), "4");
  EXPECT_EQ(Cell(status, 3, 1), "2");
  EXPECT_EQ(Cell(status, 3, 2), "预定义消息2");
  EXPECT_EQ(page->CurrentStatusRow(), 3);
  EXPECT_EQ(App().image.u8(kStatusCount), 4);

  // An edit in place reaches the image through the next commit.
  ASSERT_TRUE(status->OpenEditor(3, 2));
  status->EditBox()->setText("  smoke  ");
  status->FinishEdit();
  // The edited text is trimmed on commit: "  smoke  " is stored as smoke.
  page->CommitPending();
  EXPECT_EQ(msgs::ReadText(App().image, TextTable::Status, 3).text, "smoke");

  // Delete the first row: the rest move up, the last record is cleared and the lone
  // worker page never offers the stale copy.
  status->selectRow(0);
  ASSERT_EQ(page->CurrentStatusRow(), 0);
  page->Delete(TextTable::Status);
  ASSERT_EQ(status->rowCount(), 3);
  EXPECT_EQ(Cell(status, 0, 0), "1");
  EXPECT_EQ(Cell(status, 0, 2), "one");
  // The cell may still hold the untrimmed edit, so it is trimmed before comparing.
  EXPECT_EQ(Cell(status, 2, 2).trimmed(), "smoke");
  EXPECT_EQ(page->CurrentStatusRow(), 0);
  EXPECT_EQ(App().image.u8(kStatusCount), 3);
  EXPECT_EQ(msgs::ReadText(App().image, TextTable::Status, 3), msgs::TextMessage{});
  // A page built after the delete reads its choices fresh from the image.
  CDlgScreen02 lone(nullptr, nullptr);
  EXPECT_EQ(Items(lone.List(screen02::kStatusMessage)), (QStringList{"one", "three", "smoke"}));

  // Deleting the last row selects the one before it.
  status->selectRow(2);
  page->Delete(TextTable::Status);
  EXPECT_EQ(page->CurrentStatusRow(), 1);

  // Clear asks first; No keeps everything.
  msg_->answers = {false};
  page->Clear(TextTable::Status);
  EXPECT_EQ(status->rowCount(), 2);
  ASSERT_EQ(msg_->boxes.size(), 1u);
  EXPECT_EQ(msg_->boxes[0].text, "确定要删除全部数据吗？");
  EXPECT_EQ(msg_->boxes[0].icon, MsgIcon::Question);
  msg_->answers = {true};
  page->Clear(TextTable::Status);
  EXPECT_EQ(status->rowCount(), 0);
  EXPECT_EQ(page->CurrentStatusRow(), -1);
  EXPECT_EQ(App().image.u8(kStatusCount), 0);
  EXPECT_TRUE(msgs::StatusMessageChoices(App().image).empty());
  page->Delete(TextTable::Status);  // nothing left: nothing happens
  EXPECT_EQ(page->CurrentStatusRow(), -1);
}

TEST_F(MessagesPageTest, QuickTextAddCommitsTheCurrentRowFirst) {
  App().image.ClearKeepBand();
  ASSERT_TRUE(msgs::StoreText(App().image, TextTable::Quick, 0, 0, "hi"));
  App().image.setU8(kQuickCount, 1);
  auto page = Make();
  InPlaceList* quick = page->QuickList();
  // Column 0 of this quick row is empty, unlike the status table's serial.
  EXPECT_EQ(Cell(quick, 0, 0), "");
  ASSERT_TRUE(quick->OpenEditor(0, 2));
  quick->EditBox()->setText("on my way");
  quick->FinishEdit();
  // Add commits the open row's edit before adding record 1 with number 1 and its default text.
  page->Add(TextTable::Quick);
  EXPECT_EQ(msgs::ReadText(App().image, TextTable::Quick, 0).text, "on my way");
  EXPECT_EQ(msgs::ReadText(App().image, TextTable::Quick, 1), (msgs::TextMessage{1, "消息1"}));
  EXPECT_EQ(page->CurrentQuickRow(), 1);
}

class CallLogPageTest : public GuiTest {};

TEST_F(CallLogPageTest, ListsShowTheirCountsUpToTheirLimits) {
  App().image.ClearKeepBand();
  // Counts 30, 0 and 30 go to incoming, outgoing and missed; rows come from these counts, not from
  // the data present.
  App().image.setU8(img::kCallLogCounts + 0, 30);
  App().image.setU8(img::kCallLogCounts + 1, 0);
  App().image.setU8(img::kCallLogCounts + 2, 30);
  const uint32_t in0 = img::kCallLogs;
  App().image.setU32(in0 + 4, 3);
  App().image.setText(in0 + 8, 20, "11");
  App().image.setText(in0 + 28, 20, "22");
  App().image.setText(in0 + 68, 32, "09:00");
  App().image.setU32(in0 + 100 + 4, 2);
  // Outgoing data with a zero count shows no rows.
  App().image.setText(img::kCallLogs + img::kCallLogListStride + 8, 20, "data without a count");
  CDlgScreen08 page(nullptr, nullptr);
  auto* incoming = qobject_cast<QTableWidget*>(page.Control(screen08::kIncoming));
  auto* outgoing = qobject_cast<QTableWidget*>(page.Control(screen08::kOutgoing));
  auto* missed = qobject_cast<QTableWidget*>(page.Control(screen08::kMissed));
  EXPECT_EQ(incoming->rowCount(), 30);
  EXPECT_EQ(outgoing->rowCount(), 0);
  // Missed is capped at 20 rows, and incoming at 50 once its count reads 255.
  EXPECT_EQ(missed->rowCount(), 20);
  // Incoming records are 100 bytes apart; row 0's value 3 at +4 leaves cell 1 empty, while rows 1
  // and 2 show labels.
  EXPECT_EQ(Cell(incoming, 0, 1), "");
  EXPECT_EQ(Cell(incoming, 0, 2), "11");
  EXPECT_EQ(Cell(incoming, 0, 3), "22");
  EXPECT_EQ(Cell(incoming, 0, 4), "09:00");
  EXPECT_EQ(Cell(incoming, 1, 1), "全呼");
  EXPECT_EQ(Cell(incoming, 2, 1), "组呼");
  App().image.setU8(img::kCallLogCounts + 0, 255);
  page.ReloadFromImage();
  EXPECT_EQ(incoming->rowCount(), 50);
}

class NodelessPagesTest : public GuiTest {};

TEST_F(NodelessPagesTest, TheViewCreatesReloadsAndCommitsThem) {
  CMainDlg view;
  // All three pages exist in the view although none has a tree node.
  for (PageId id : {PageId::Screen02, PageId::Screen06, PageId::Screen08}) ASSERT_NE(view.Page(id), nullptr);
  App().image.setU8(0x39, 0);
  App().image.setU8(img::kCallLogCounts + 2, 3);
  // ReloadAllPages reaches the nodeless pages: 0 at 0x39 becomes 10 again and the missed table
  // shows 3 rows.
  view.ReloadAllPages();
  EXPECT_EQ(App().image.u8(0x39), 10);
  EXPECT_EQ(qobject_cast<QTableWidget*>(view.Page(PageId::Screen08)->Control(screen08::kMissed))->rowCount(), 3);
  auto* messages = static_cast<CDlgScreen06*>(view.Page(PageId::Screen06));
  messages->Add(TextTable::Quick);
  InPlaceList* quick = messages->QuickList();
  const int row = messages->CurrentQuickRow();
  ASSERT_GE(row, 0);
  ASSERT_TRUE(quick->OpenEditor(row, 2));
  quick->EditBox()->setText("committed");
  quick->FinishEdit();
  // CommitAllPending carries the quick edit into the record at the new row.
  view.CommitAllPending();
  EXPECT_EQ(msgs::ReadText(App().image, TextTable::Quick, uint32_t(row)).text, "committed");
}

}  // namespace
}  // namespace relvan::test
