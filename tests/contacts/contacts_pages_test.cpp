// The contacts page and the receive group page inside the main view.
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "model/contacts.h"
#include "model/receive_groups.h"
#include "model/text_codec.h"
#include "pages/contacts_page.h"
#include "pages/digital_channel_list_page.h"
#include "pages/digital_channel_page.h"
#include "pages/inplace_list.h"
#include "pages/list_columns.h"
#include "pages/member_picker.h"
#include "pages/receive_groups_page.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using namespace screen07;
using contacts::Table;

// Shown by the edit box for a refused number; the cases below expect it both for eleven digits and
// for non-digits.
const QString kNumberRefused = QString::fromUtf8("非法数值，此处只能输入数字，且最大为10位数字");
// Shown when a group name matches another group row, the fixed all-call row included.
const QString kGroupTaken = QString::fromUtf8("输入的组呼的名称不可以和其他组呼一样");
const QString kPrivateTaken = QString::fromUtf8("输入的个呼的名称不可以和其他个呼一样");

// Tests write the settings image in App().image first and then call Open(), so the pages load what
// was written; msg_ records the message boxes shown.
class ContactsPageTest : public GuiTest {
 protected:
  void TearDown() override {
    view_.reset();
    GuiTest::TearDown();
  }
  // The all-call row, groups "G1".."Gn" (numbers 101..), privates "P0".. (numbers 200..).
  static void Contacts(uint32_t groups, uint32_t privates) {
    // Row 0 is the all-call record and the stored group count includes it, so Contacts(2, 2)
    // stores counts 3 and 2, with group rows 全呼, G1 (101) and G2 (102).
    SettingsImage& im = App().image;
    contacts::WriteAllCallRecord(im, "0");
    for (uint32_t i = 1; i <= groups; ++i)
      contacts::WriteRow(im, Table::Group, i, "组呼", "G" + std::to_string(i), std::to_string(100 + i));
    for (uint32_t i = 0; i < privates; ++i)
      contacts::WriteRow(im, Table::Private, i, "", "P" + std::to_string(i), std::to_string(200 + i));
    im.setU32(img::kGroupContactCount, groups + 1);
    im.setU32(img::kPrivateContactCount, privates);
  }
  static void Channel(uint32_t i, uint8_t type, uint32_t contact) {
    // A name is set because the channel table ends at the first unnamed record; type 0 calls the
    // group table, type 1 the private table.
    DigitalChannelRecord ch(App().image, i);
    ch.setName("CH" + std::to_string(i + 1));
    ch.setRx(0x40000000);
    ch.setTx(0x40000000);
    ch.set(dch::kContactType, type);
    ch.setContact(contact);
  }
  // Call this after writing the image; every expectation about loaded rows relies on the load that
  // happens here.
  void Open() {
    view_ = std::make_unique<CMainDlg>();
    view_->resize(1300, 900);
    view_->show();
    view_->ShowPage(node::kContacts, view_->TopNode(node::kContacts));
  }
  // qobject_cast gives nullptr when the page is absent or of another class, which the tests check
  // before using it.
  CDlgScreen07* Page() { return qobject_cast<CDlgScreen07*>(view_->Page(PageId::Screen07)); }
  CDlgScreen13* Groups() { return qobject_cast<CDlgScreen13*>(view_->Page(PageId::Screen13)); }
  InPlaceList* G() { return Page()->GroupList(); }
  InPlaceList* P() { return Page()->PrivateList(); }
  // The id must name a push button such as kGroupAdd; the cast gives nullptr otherwise.
  void Click(int id) { qobject_cast<QPushButton*>(Page()->Control(id))->click(); }
  static QStringList Column(QTableWidget* list, int column) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) out << CellText(list, r, column);
    return out;
  }
  // Types into the cell's edit box and lets it lose the focus; returns the messages shown.
  QStringList Edit(InPlaceList* list, int row, int column, const QString& text) {
    // Cleared first so the result holds only this edit's messages; the focus-out is what makes the
    // page check and store the text.
    msg_->clear();
    EXPECT_TRUE(list->OpenEditor(row, column)) << row << "," << column;
    list->EditBox()->setText(text);
    SendFocus(list->EditBox(), QEvent::FocusOut);
    return msg_->texts();
  }

  std::unique_ptr<CMainDlg> view_;
};

TEST_F(ContactsPageTest, ListsShowBothTablesWholeAndRowZeroIsTheFixedAllCallRow) {
  Contacts(40, 3);  // more than the page would add
  // Forty groups exceed the 15 rows Add stops at, yet the load shows all 41 rows.
  Open();
  ASSERT_NE(Page(), nullptr);
  EXPECT_TRUE(Page()->isVisible());
  EXPECT_EQ(G()->objectName(), "1251");
  EXPECT_EQ(G()->rowCount(), 41);
  EXPECT_EQ(P()->rowCount(), 3);
  EXPECT_EQ(CellText(G(), 0, kColNo), "1");
  EXPECT_EQ(CellText(G(), 40, kColNo), "41");
  EXPECT_EQ(CellText(G(), 40, kColGroupName), "G40");
  EXPECT_EQ(CellText(G(), 0, kColType), QString::fromUtf8("全呼"));
  EXPECT_EQ(CellText(G(), 0, kColGroupName), QString::fromUtf8("全呼"));
  EXPECT_EQ(CellText(G(), 0, kColGroupNumber), "16777215");
  EXPECT_EQ(Column(P(), kColPrivateName), (QStringList{"P0", "P1", "P2"}));
  // Full lists refuse adds without a message.
  Click(kGroupAdd);
  EXPECT_EQ(G()->rowCount(), 41);
  EXPECT_TRUE(msg_->texts().isEmpty());
  // No row is current after a load.
  EXPECT_EQ(Page()->CurrentGroupRow(), -1);
  EXPECT_EQ(Page()->CurrentPrivateRow(), -1);
}

TEST_F(ContactsPageTest, AllCallRecordIsWrittenInTheCodePageAtStart) {
  Open();
  // An image with no contacts gains the all-call record on load. Its name field starts 16 bytes
  // into record 0 and is compared here together with its terminating zero.
  const uint32_t r = contacts::RecordOffset(Table::Group, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(App().image.at(r + 16)), 5), std::string("\xC8\xAB\xBA\xF4\0", 5));
  EXPECT_EQ(G()->rowCount(), 1);
}

TEST_F(ContactsPageTest, TableEndsAtTheFirstEmptyName) {
  Contacts(5, 0);
  // A single space counts as an empty name, so row 3 ends the table and rows 3 and 4 are not
  // shown, although the stored count is 6.
  App().image.setText(contacts::RecordOffset(Table::Group, 3) + 16, 16, " ");
  Open();
  EXPECT_EQ(Column(G(), kColGroupName), (QStringList{QString::fromUtf8("全呼"), "G1", "G2"}));
}

TEST_F(ContactsPageTest, LoadingInEnglishWritesTheEnglishTypeTextsBack) {
  Contacts(2, 0);
  contacts::WriteRow(App().image, Table::Group, 0, "全呼", "全呼", "16777215");
  // Language code 1 at load shows row 0 in English and rewrites the groups' stored type texts in
  // English.
  App().languageCode = "1";
  Open();
  EXPECT_EQ(contacts::TypeText(App().image, 1), "Group Call");
  EXPECT_EQ(contacts::TypeText(App().image, 2), "Group Call");
  EXPECT_EQ(CellText(G(), 1, kColType), "Group Call");
  EXPECT_EQ(CellText(G(), 0, kColGroupName), "All call");
}

TEST_F(ContactsPageTest, InPlaceEditsAreCheckedAndAcceptedOnesReachTheImageAtOnce) {
  Contacts(2, 2);
  Open();
  // Set after Open, so only the edit handling runs under English.
  App().languageCode = "1";  // the edit box messages are Chinese in every language
  struct Case {
    bool group;
    int row, column;
    QString typed;
    QStringList messages;
    QString cell;          // afterwards
    std::string stored;    // the record's field afterwards
  };
  // The cases run in order on one image. A refused edit leaves the cell and the record as they
  // were, so later cases still see G1 and G2 in rows 1 and 2. Spaces around a number are trimmed
  // before the ten-digit check. After row 1 becomes ABCDEFGHIJKLMNOP, row 2's ABCDEFGHIJKLMNOPxyz
  // fits to the same 16 bytes and is refused.
  const Case cases[] = {
      {true, 1, kColGroupNumber, "12345678901", {kNumberRefused}, "101", "101"},
      {true, 1, kColGroupNumber, "12a", {kNumberRefused}, "101", "101"},
      {true, 1, kColGroupNumber, " 1234567890 ", {}, "1234567890", "1234567890"},
      {true, 1, kColGroupName, "G2", {kGroupTaken}, "G1", "G1"},
      {true, 1, kColGroupName, QString::fromUtf8("全呼"), {kGroupTaken}, "G1", "G1"},
      {true, 1, kColGroupName, "   ", {QString::fromUtf8("联系人名称不能为空")}, "G1", "G1"},
      {true, 1, kColGroupName, "ABCDEFGHIJKLMNOPQRST", {}, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      // Two names that differ only past the 16th byte are one name in the record.
      {true, 2, kColGroupName, "ABCDEFGHIJKLMNOPxyz", {kGroupTaken}, "G2", "G2"},
      {false, 0, kColPrivateNumber, "2x", {kNumberRefused}, "200", "200"},
      {false, 0, kColPrivateName, "P1", {kPrivateTaken}, "P0", "P0"},
      {false, 0, kColPrivateName, QString::fromUtf8("一二三四五六七八九"), {}, QString::fromUtf8("一二三四五六七八"),
       "一二三四五六七八"},
  };
  // In the last case, nine Chinese characters take 18 code-page bytes, so eight of them (16 bytes)
  // are kept.
  for (const Case& c : cases) {
    InPlaceList* list = c.group ? G() : P();
    const QStringList shown = Edit(list, c.row, c.column, c.typed);
    const std::string what = c.typed.toStdString();
    EXPECT_EQ(shown, c.messages) << what;
    EXPECT_EQ(CellText(list, c.row, c.column), c.cell) << what;
    const Table t = c.group ? Table::Group : Table::Private;
    // The name columns are compared with the record's name field, the other columns with its
    // number field.
    const bool nameColumn = c.column == (c.group ? kColGroupName : kColPrivateName);
    EXPECT_EQ(nameColumn ? contacts::Name(App().image, t, uint32_t(c.row)) : contacts::Number(App().image, t, uint32_t(c.row)),
              c.stored)
        << what;
  }
}

TEST_F(ContactsPageTest, RowZeroAndTheNumberColumnOfNoRowOpenForEditing) {
  Contacts(2, 1);
  Open();
  for (int column = 0; column < 4; ++column) EXPECT_FALSE(G()->OpenEditor(0, column)) << column;
  // Outside row 0, the No and Type columns stay closed, while the name columns open.
  EXPECT_FALSE(G()->OpenEditor(1, kColNo));
  EXPECT_FALSE(G()->OpenEditor(1, kColType));
  EXPECT_TRUE(G()->OpenEditor(1, kColGroupName));
  // The open editor is closed before the next OpenEditor call.
  G()->CancelEdit();
  EXPECT_FALSE(P()->OpenEditor(0, kColNo));
  EXPECT_TRUE(P()->OpenEditor(0, kColPrivateName));
  P()->CancelEdit();
}

TEST_F(ContactsPageTest, DeleteActsOnTheChosenRowOnly) {
  Contacts(3, 2);
  Open();
  // Copied so the whole image can be compared after the clicks.
  const SettingsImage before = App().image;
  // Nothing chosen after the load: Delete does nothing (it used to take the last row loaded).
  Click(kGroupDelete);
  Click(kPrivateDelete);
  EXPECT_TRUE(App().image == before);
  EXPECT_EQ(G()->rowCount(), 4);
  // Row 0 is refused.
  G()->selectRow(0);
  Click(kGroupDelete);
  EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8("第一个联系人不能删除")});
  EXPECT_EQ(G()->rowCount(), 4);
  // The last row: the row before it becomes current; nothing is written past the table.
  G()->selectRow(3);
  Click(kGroupDelete);
  EXPECT_EQ(Column(G(), kColGroupName), (QStringList{QString::fromUtf8("全呼"), "G1", "G2"}));
  EXPECT_EQ(Page()->CurrentGroupRow(), 2);
  // After CommitPending the image holds 3 rows, and record 3 is zero in all 52 bytes: 16 of type,
  // 16 of name and 20 of number.
  Page()->CommitPending();
  EXPECT_EQ(contacts::Rows(App().image, Table::Group), 3u);
  EXPECT_EQ(contacts::StoredCount(App().image, Table::Group), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(App().image.at(contacts::RecordOffset(Table::Group, 3))), 52),
            std::string(52, '\0'));
  // Only the all-call row left: "the last contact".
  G()->selectRow(1);
  // Two deletes at row 1 remove G1 and then G2. msg_ is cleared afterwards, so only the two
  // refusals remain.
  Click(kGroupDelete);
  G()->selectRow(1);
  Click(kGroupDelete);
  msg_->clear();
  Click(kGroupDelete);
  Click(kGroupClear);
  EXPECT_EQ(msg_->texts(), (QStringList{QString::fromUtf8("最后一个联系人不能删除"), QString::fromUtf8("最后一个联系人不能删除")}));
  // The private list has no fixed row: its last contact goes, and nothing is current.
  P()->selectRow(1);
  // Row 1 goes first and then row 0, which empties the private list.
  Click(kPrivateDelete);
  P()->selectRow(0);
  Click(kPrivateDelete);
  EXPECT_EQ(P()->rowCount(), 0);
  EXPECT_EQ(Page()->CurrentPrivateRow(), -1);
  EXPECT_EQ(contacts::StoredCount(App().image, Table::Private), 0u);
}

TEST_F(ContactsPageTest, DeletesMoveChannelsAndReceiveGroupMembersAndTheChannelPagesFollow) {
  // Member codes from 512 on name private rows (the code minus 512); codes below 512 name group
  // rows.
  Contacts(3, 2);
  Channel(0, 0, 2);  // G2, deleted: calls all
  Channel(1, 0, 3);  // G3 -> row 2
  Channel(2, 1, 1);  // P1 -> row 0 after P0 goes
  App().image.setText(contacts::RxGroupOffset(0), 32, "Team");
  App().image.setU8(img::kRxGroupCount, 1);
  // Deleting G2 drops member 2, G3 moves from code 3 to 2, and P1 moves from 512+1 to 512, giving
  // {2, 512}.
  contacts::SetMembers(App().image, 0, {2, 3, 512 + 1});
  Open();
  ASSERT_NE(Groups(), nullptr);
  EXPECT_FALSE(Groups()->isVisible());

  G()->selectRow(2);
  Click(kGroupDelete);
  P()->selectRow(0);
  Click(kPrivateDelete);
  auto calls = [] {
    std::vector<std::pair<int, uint32_t>> out;
    for (uint32_t i = 0; i < 3; ++i) {
      DigitalChannelRecord ch(App().image, i);
      out.emplace_back(ch.get(dch::kContactType), ch.contact());
    }
    return out;
  };
  EXPECT_EQ(calls(), (std::vector<std::pair<int, uint32_t>>{{0, 0}, {0, 2}, {1, 0}}));
  EXPECT_EQ(contacts::Members(App().image, 0), (std::vector<uint16_t>{2, 512}));
  // The hidden receive group page shows the member by its new row.
  ASSERT_EQ(Groups()->MemberList(0)->rowCount(), 2);
  EXPECT_EQ(CellText(Groups()->MemberList(0), 0, 2), "G3");

  // A rename shows in the digital channel pages' group contact list at once.
  Edit(G(), 2, kColGroupName, "Dispatch");
  Click(kGroupAdd);
  auto* single = qobject_cast<CDigitalChannel*>(view_->Page(PageId::DigitalChannel));
  auto* list = qobject_cast<CDlgScreen05*>(view_->Page(PageId::Screen05));
  for (CPage* page : {static_cast<CPage*>(single), static_cast<CPage*>(list)}) {
    QComboBox* box = page->List(dchpage::kGroupContact);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("全呼"), "G1", "Dispatch", QString::fromUtf8("组呼001")}));
  }
}

TEST_F(ContactsPageTest, AddNamesTheSmallestUnusedNumberAndSelectsTheNewRow) {
  // Starting from an empty image, so the load adds only the all-call row.
  Open();
  Click(kGroupAdd);
  Click(kGroupAdd);
  Click(kPrivateAdd);
  EXPECT_EQ(Column(G(), kColGroupName), (QStringList{QString::fromUtf8("全呼"), QString::fromUtf8("组呼001"),
                                                     QString::fromUtf8("组呼002")}));
  EXPECT_EQ(CellText(G(), 1, kColGroupNumber), "1001");
  EXPECT_EQ(CellText(P(), 0, kColPrivateName), QString::fromUtf8("个呼001"));
  EXPECT_EQ(CellText(P(), 0, kColPrivateNumber), "2001");
  EXPECT_EQ(Page()->CurrentGroupRow(), 2);
  G()->selectRow(1);
  Click(kGroupDelete);
  // With 组呼001 deleted, the smallest unused number is 001 again, and the new row goes last, at row
  // 2.
  Click(kGroupAdd);
  EXPECT_EQ(CellText(G(), 2, kColGroupName), QString::fromUtf8("组呼001"));
  for (int i = 0; i < 20; ++i) Click(kGroupAdd);
  // The twenty further adds stop at 15 rows, the all-call row included.
  EXPECT_EQ(G()->rowCount(), 15);
  EXPECT_EQ(contacts::StoredCount(App().image, Table::Group), 15u);
}

TEST_F(ContactsPageTest, ClearAsksFirstAndKeepsTheAllCallRow) {
  Contacts(3, 3);
  Channel(0, 1, 2);
  Open();
  // answers feed the question boxes in turn: false declines the first clear, then true and true
  // accept both clears.
  msg_->answers = {false};
  Click(kGroupClear);
  EXPECT_EQ(G()->rowCount(), 4);
  EXPECT_EQ(msg_->boxes.back().kind, RecordingMessenger::Box::Question);
  EXPECT_EQ(msg_->boxes.back().text, QString::fromUtf8("确定要删除全部组呼联系人吗？"));
  msg_->answers = {true, true};
  Click(kGroupClear);
  Click(kPrivateClear);
  EXPECT_EQ(G()->rowCount(), 1);
  EXPECT_EQ(P()->rowCount(), 0);
  EXPECT_EQ(contacts::StoredCount(App().image, Table::Group), 1u);
  EXPECT_EQ(contacts::StoredCount(App().image, Table::Private), 0u);
  // Channel 0 called private row 2; clearing the privates sets its contact type back to 0.
  EXPECT_EQ(DigitalChannelRecord(App().image, 0).get(dch::kContactType), 0);
  EXPECT_EQ(Page()->CurrentPrivateRow(), -1);
}

TEST_F(ContactsPageTest, CsvImportIsAllOrNothingAndExportReadsBack) {
  Contacts(2, 1);
  Open();
  const QString bad = TempPath("bad.csv");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kind,name,number\ngroup,New,1\ngroup,Other,12345678901\nprivate,Q,2\n");
  }
  const SettingsImage before = App().image;
  EXPECT_FALSE(Page()->ImportCsvFrom(bad));
  EXPECT_TRUE(App().image == before);
  EXPECT_EQ(G()->rowCount(), 3);
  ASSERT_EQ(msg_->texts().size(), 1);
  EXPECT_TRUE(msg_->texts()[0].contains(QString::fromUtf8("第 3 行"))) << msg_->texts()[0].toStdString();

  const QString out = TempPath("out.csv");
  // paths answers the save dialog that ExportCsv opens.
  msg_->paths = {out};
  Page()->ExportCsv();
  EXPECT_EQ(msg_->boxes.back().kind, RecordingMessenger::Box::SaveDialog);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The export writes CRLF lines and leaves out the all-call row.
  EXPECT_EQ(f.readAll(), QByteArray("kind,name,number\r\ngroup,G1,101\r\ngroup,G2,102\r\nprivate,P0,200\r\n"));

  const QString good = TempPath("good.csv");
  {
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // This file replaces both tables, leaving 全呼 and G2 among the groups and only Zhang among the
    // privates.
    g.write("kind,name,number\r\nprivate,Zhang,7\r\ngroup,G2,102\r\n");
  }
  msg_->clear();
  msg_->paths = {good};
  Page()->ImportCsv();
  EXPECT_EQ(Column(G(), kColGroupName), (QStringList{QString::fromUtf8("全呼"), "G2"}));
  EXPECT_EQ(Column(P(), kColPrivateName), (QStringList{"Zhang"}));
  EXPECT_EQ(msg_->texts().back(), QString::fromUtf8("已导入 1 个组呼联系人和 1 个个呼联系人"));
}

TEST_F(ContactsPageTest, SaveCommitsTheCurrentRows) {
  Contacts(2, 1);
  Open();
  G()->selectRow(1);
  // SetCellText bypasses the editor, so nothing is stored until CommitAllPending reads the current
  // rows; the spaces around 555 are trimmed then.
  SetCellText(G(), 1, kColGroupNumber, " 555 ");  // as a later edit would leave it
  P()->selectRow(0);
  SetCellText(P(), 0, kColPrivateNumber, "777");
  view_->CommitAllPending();
  EXPECT_EQ(contacts::Number(App().image, Table::Group, 1), "555");
  EXPECT_EQ(contacts::Number(App().image, Table::Private, 0), "777");
}

// ---- receive groups -------------------------------------------------------------------------

TEST_F(ContactsPageTest, ReceiveGroupPageLoadsCommitsAndConfiguresMembersByCode) {
  Contacts(3, 0);
  // The rows now read 全呼, G1, G2, G1 (number 9), so member code 3 is the second G1.
  contacts::WriteRow(App().image, Table::Group, 3, "组呼", "G1", "9");  // a second "G1"
  App().image.setText(contacts::RxGroupOffset(0), 32, "Team");
  App().image.setText(contacts::RxGroupOffset(1), 32, "Stale");
  // The count says one group although slot 1 has a name.
  App().image.setU8(img::kRxGroupCount, 1);
  contacts::SetMembers(App().image, 0, {3});
  Open();
  CDlgScreen13* page = Groups();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->NameEdit(0)->objectName(), "1257");
  EXPECT_EQ(page->NameEdit(0)->text(), "Team");
  EXPECT_EQ(page->NameEdit(1)->text(), "Stale");  // shown: the load tests the count against 0 only
  EXPECT_EQ(CellText(page->MemberList(0), 0, 2), "G1");

  // A save with nothing changed keeps the count the radio sent.
  view_->CommitAllPending();
  EXPECT_EQ(App().image.u8(img::kRxGroupCount), 1);

  // The picker: the member is the second "G1" (code 3); the first "G1" stays available.
  int runs = 0;
  // runPicker stands in for running the dialog: it receives the dialog, drives it and returns its
  // result, while runs counts the calls.
  page->runPicker = [&](CDlgSetRcvGroup& d) {
    ++runs;
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("配置接收组_Team"));
    MemberPicker* p = d.Picker();
    EXPECT_EQ(p->MemberCodes(), (std::vector<uint32_t>{3}));
    // Code 3 is already a member and is not offered, leaving rows 0, 1 and 2; row 1 of the
    // available list is code 1.
    EXPECT_EQ(p->AvailableCodes(), (std::vector<uint32_t>{0, 1, 2}));
    p->Available()->selectRow(1);  // the first "G1"
    p->Add();
    d.Ok();
    return d.result();
  };
  page->ConfigureMembers(0);
  EXPECT_EQ(runs, 1);
  // The added member goes after the existing one.
  EXPECT_EQ(contacts::Members(App().image, 0), (std::vector<uint16_t>{3, 1}));
  EXPECT_EQ(page->MemberList(0)->rowCount(), 2);

  // An empty name: a message, no picker.
  page->NameEdit(2)->setText("  ");
  msg_->clear();
  page->ConfigureMembers(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8("接收组名称不能为空！")});
}

TEST_F(ContactsPageTest, ReceiveGroupNameBehindAnEmptyOneIsRefusedOnFocus) {
  App().image.setText(contacts::RxGroupOffset(0), 32, "One");
  App().image.setU8(img::kRxGroupCount, 1);
  Open();
  CDlgScreen13* page = Groups();
  // Slot 4 sits behind the empty slots 1 to 3, so gaining focus refuses it and clears its text.
  page->NameEdit(4)->setText("Five");
  SendFocus(page->NameEdit(4), QEvent::FocusIn);
  EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8("前面的接收组不能为空！")});
  EXPECT_EQ(page->NameEdit(4)->text(), "");
  // A changed name is stored with the count the names give.
  page->NameEdit(1)->setText("Two");
  view_->CommitAllPending();
  EXPECT_EQ(App().image.u8(img::kRxGroupCount), 2);
  EXPECT_EQ(rxgroups::GroupName(App().image, 1), "Two");
}

}  // namespace
}  // namespace relvan::test
