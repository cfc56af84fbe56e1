// The page framework's building blocks: in-place editing lists, the member picker and
// its dialog base, fields bound to the layout, repeated boxes, unbound fields, option
// list hooks and the one text type.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "pages/call_log_page.h"
#include "pages/inplace_list.h"
#include "pages/list_columns.h"
#include "pages/member_picker.h"
#include "pages/messages_page.h"
#include "pages/receive_groups_page.h"
#include "pages/scan_list_page.h"
#include "pages/zone_page.h"
#include "pages/page_scroll.h"
#include "pages/page_table.h"
#include "pages/picker_dialog.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

// ---- fields bound to the layout ----------------------------------------------------------

static_assert(Bind("general", "vocoder").offset == 0x05 && Bind("general", "vocoder").width == 1);
static_assert(Bind("band_and_mode", "band_code").offset == img::kBandCode);  // a block: image offset
static_assert(Bind("digital_channels", "contact").offset == dch::kContact);  // a table: record offset
static_assert(Bind("digital_channels", "contact").width == 4);
// A field inside a block adds its place in the block to the block's image offset, here 0x14 past
// the lone-worker block.
static_assert(Bind("lone_worker", "emergency_number").offset == img::kLoneWorker + 0x14);
// BindElement addresses a field within one array element, so long_press sits at offset 2 of each
// shortcut key entry.
static_assert(BindElement("identity", "shortcut_keys", "long_press").offset == 2);
// ArrayStart is image-absolute for a block array and record-relative for a table array, following
// the pattern of Bind above.
static_assert(ArrayStart("identity", "shortcut_keys") == img::kIdentity + 0x74);
static_assert(ArrayStart("zones", "channels") == 0x22);

// FieldsFit rejects a descriptor whose control kind does not suit the layout field it is bound to;
// each of these three arrays holds one such pairing, and all three are rejected at compile time.
constexpr FieldDesc kListOverText[] = {{.control = 1, .kind = FieldKind::List, .at = Bind("zones", "name")}};
constexpr FieldDesc kNumberOverBcd[] = {
    {.control = 1, .kind = FieldKind::Number, .at = Bind("digital_channels", "rx_frequency")}};
constexpr FieldDesc kTextOverNumber[] = {{.control = 1, .kind = FieldKind::Text, .at = Bind("general", "vocoder")}};
// A text, a number and an unbound field, each paired with a fitting kind, are accepted together.
constexpr FieldDesc kSound[] = {{.control = 1, .kind = FieldKind::Text, .at = Bind("zones", "name")},
                                {.control = 2, .kind = FieldKind::Number, .at = Bind("zones", "channel_count")},
                                UnboundField({.control = 3})};
static_assert(!FieldsFit(kListOverText) && !FieldsFit(kNumberOverBcd) && !FieldsFit(kTextOverNumber));
static_assert(FieldsFit(kSound));

// ---- the text type -----------------------------------------------------------------------

TEST(TextType, EachRulePicksItsLanguage) {
  // A text with Chinese, English, an optional third text and a rule, the language code asked for,
  // and the text Pick must return.
  struct Case {
    Tr text;
    const char* code;
    std::string_view shown;
  };
  // Under rule A, code "0" shows Chinese, "2" shows the third text, "7" shows English, and "2"
  // without a third text falls back to English. The default rule shows English for "1" and Chinese
  // for "2". Rule C shows English for "2" and Chinese for "0". ZhOnly shows Chinese even for "1".
  const Case cases[] = {
      {{"中", "en", "tr", LangRule::A}, "0", "中"}, {{"中", "en", "tr", LangRule::A}, "2", "tr"},
      {{"中", "en", "tr", LangRule::A}, "7", "en"}, {{"中", "en", {}, LangRule::A}, "2", "en"},
      {{"中", "en"}, "1", "en"},                     {{"中", "en"}, "2", "中"},
      {{"中", "en", {}, LangRule::C}, "2", "en"},    {{"中", "en", {}, LangRule::C}, "0", "中"},
      {ZhOnly("中"), "1", "中"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.Pick(c.code), c.shown) << c.code << " " << c.text.en;
}

// ---- in-place editing lists --------------------------------------------------------------

enum class Kind { Status, Quick, Private, Group };

// Group returns after the switch, so the function returns on every path, including an enum value
// outside the four.
InPlaceRules RulesOf(Kind k) {
  switch (k) {
    case Kind::Status: return StatusMessageRules();
    case Kind::Quick: return QuickTextRules();
    case Kind::Private: return PrivateContactRules();
    case Kind::Group: break;
  }
  return GroupContactRules();
}

// Rows of each list; the last row of each is a blank one (column 0 empty).
std::vector<QStringList> RowsOf(Kind k) {
  // The quick list has no fully blank row; its second row leaves column 1 empty instead, and the
  // cell cases below depend on that.
  switch (k) {
    case Kind::Status: return {{"1", "5", "在路上"}, {"2", "6", "到达"}, {"", "", ""}};
    case Kind::Quick: return {{"1", "1", "收到"}, {"2", "", "空号"}};
    case Kind::Private: return {{"1", "个呼001", "2001"}, {"2", "个呼002", "2002"}, {"", "", ""}};
    case Kind::Group: break;
  }
  // The first group row is the all-call row that WhichCellsOpen expects never to open.
  return {{"1", "全呼", "全呼", "16777215"}, {"2", "组呼", "组呼001", "1001"}, {"3", "组呼", "组呼002", "1002"},
          {"", "", "", ""}};
}

class InPlaceListTest : public GuiTest {
 protected:
  // Each kind's list is built from its own rules, with the column count taken from the first row,
  // as every row of a kind has the same width. The resize gives the cells a real geometry for the
  // edit box and for the double-click test.
  std::unique_ptr<InPlaceList> Make(Kind k) {
    auto list = std::make_unique<InPlaceList>(RulesOf(k));
    const std::vector<QStringList> rows = RowsOf(k);
    list->setColumnCount(int(rows[0].size()));
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
      for (int c = 0; c < rows[size_t(r)].size(); ++c) SetCellText(list.get(), r, c, rows[size_t(r)][c]);
    list->resize(500, 300);
    return list;
  }
};

TEST_F(InPlaceListTest, WhichCellsOpen) {
  struct Case {
    Kind kind;
    int row, column;
    bool opens;
  };
  // Column 0 never opens, and neither does a row whose column 0 is empty. In the quick list only
  // column 2 opens, and not when column 1 is empty. Group column 1 never opens, and neither does
  // the all-call row. A row past the end returns false instead of failing.
  const Case cases[] = {
      {Kind::Status, 0, 0, false}, {Kind::Status, 0, 1, true},  {Kind::Status, 0, 2, true},
      {Kind::Status, 2, 1, false},  // column 0 empty
      {Kind::Quick, 0, 2, true},    {Kind::Quick, 0, 1, false},  {Kind::Quick, 1, 2, false},  // column 1 empty
      {Kind::Private, 0, 0, false}, {Kind::Private, 0, 1, true}, {Kind::Private, 1, 2, true},
      {Kind::Private, 2, 1, false},
      {Kind::Group, 0, 2, false},  // the all-call row never opens
      {Kind::Group, 0, 3, false},  {Kind::Group, 1, 1, false}, {Kind::Group, 1, 2, true},
      {Kind::Group, 2, 3, true},   {Kind::Group, 3, 2, false},
      {Kind::Group, 9, 2, false},  // no such row
  };
  for (const Case& c : cases) {
    auto list = Make(c.kind);
    EXPECT_EQ(list->OpenEditor(c.row, c.column), c.opens) << int(c.kind) << " " << c.row << "," << c.column;
    // isVisibleTo is used because the list is never shown: it checks that the box would be visible
    // once the list is.
    EXPECT_EQ(list->EditBox()->isVisibleTo(list.get()), c.opens);
    if (c.opens) {
      EXPECT_EQ(list->EditBox()->text(), CellText(list.get(), c.row, c.column));
      // The whole text starts selected, so typing replaces the cell's text.
      EXPECT_EQ(list->EditBox()->selectedText(), list->EditBox()->text());
    }
  }
}

TEST_F(InPlaceListTest, TextLimits) {
  struct Case {
    Kind kind;
    int row;
    int limit;
  };
  // The group case uses row 1 because row 0 never opens. 32767 is QLineEdit's default maxLength,
  // so the contact lists set no limit of their own.
  const Case cases[] = {{Kind::Status, 0, 30}, {Kind::Quick, 0, 30}, {Kind::Private, 0, 32767}, {Kind::Group, 1, 32767}};
  for (const auto& [kind, row, limit] : cases) {
    auto list = Make(kind);
    ASSERT_TRUE(list->OpenEditor(row, 2));
    EXPECT_EQ(list->EditBox()->maxLength(), limit) << int(kind);
  }
}

// A plain focus-out ends the edit. If the text passes the check, the cell is written and
// cellEdited fires once. If it fails, one message box appears, the cell keeps its old text and no
// signal fires. Either way the box hides and EditRow returns to -1.
TEST_F(InPlaceListTest, ChecksOnFocusLossAcceptOrRefuseKeepingTheCell) {
  const QString number = QString::fromUtf8("非法数值，此处只能输入数字，且最大为10位数字");
  const QString messageNumber = QString::fromUtf8("非法数值，此处只能输入数字，且最小值为0 最大值为127");
  struct Case {
    Kind kind;
    int row, column;
    QString typed;
    QString message;  // empty: accepted
    QString cell;     // the cell afterwards
  };
  // Status column 1 accepts only 0 to 127 written as the number prints, so "07" and an empty text
  // fail. A private number takes at most ten digits. A name may not repeat another row's name,
  // though it may equal its own. A group number is trimmed before its check, so inner spaces still
  // fail. The all-call row's name counts as a duplicate too.
  const Case cases[] = {
      {Kind::Status, 0, 1, "127", {}, "127"},
      {Kind::Status, 0, 1, "128", messageNumber, "5"},
      {Kind::Status, 0, 1, "07", messageNumber, "5"},  // not written as its value prints
      {Kind::Status, 0, 1, "-1", messageNumber, "5"},
      {Kind::Status, 0, 1, "", messageNumber, "5"},
      {Kind::Status, 0, 2, "任何文字 ", {}, "任何文字 "},  // other columns: no check, no trim
      {Kind::Quick, 0, 2, "新的", {}, "新的"},
      {Kind::Private, 0, 2, "1234567890", {}, "1234567890"},
      {Kind::Private, 0, 2, "12345678901", number, "2001"},
      {Kind::Private, 0, 2, "12a", number, "2001"},
      {Kind::Private, 0, 1, "个呼002", QString::fromUtf8("输入的个呼的名称不可以和其他个呼一样"), "个呼001"},
      {Kind::Private, 0, 1, "个呼001", {}, "个呼001"},  // its own name is no duplicate
      {Kind::Group, 1, 3, " 42 ", {}, "42"},            // trimmed first
      {Kind::Group, 1, 3, "4 2", number, "1001"},
      {Kind::Group, 1, 2, " 组呼002", QString::fromUtf8("输入的组呼的名称不可以和其他组呼一样"), "组呼001"},
      {Kind::Group, 1, 2, "全呼", QString::fromUtf8("输入的组呼的名称不可以和其他组呼一样"), "组呼001"},
  };
  App().languageCode = "1";  // the box messages are Chinese in every language
  for (const Case& c : cases) {
    // The recorder is shared across the loop, so it is cleared before each case.
    msg_->clear();
    auto list = Make(c.kind);
    int edits = 0;
    QObject::connect(list.get(), &InPlaceList::cellEdited, [&edits] { ++edits; });
    ASSERT_TRUE(list->OpenEditor(c.row, c.column));
    list->EditBox()->setText(c.typed);
    SendFocus(list->EditBox(), QEvent::FocusOut);
    const std::string what = std::to_string(int(c.kind)) + " " + c.typed.toStdString();
    EXPECT_EQ(CellText(list.get(), c.row, c.column), c.cell) << what;
    EXPECT_EQ(msg_->texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << what;
    EXPECT_EQ(edits, c.message.isEmpty() ? 1 : 0) << what;
    EXPECT_FALSE(list->EditBox()->isVisibleTo(list.get())) << what;
    EXPECT_EQ(list->EditRow(), -1);
  }
}

TEST_F(InPlaceListTest, APopupDoesNotEndTheEditAndASecondFocusLossChangesNothing) {
  auto list = Make(Kind::Private);
  ASSERT_TRUE(list->OpenEditor(1, 2));
  list->EditBox()->setText("99");
  // A focus-out caused by a popup keeps the edit open: the row stays set and the cell keeps
  // "2002".
  SendFocus(list->EditBox(), QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_EQ(list->EditRow(), 1);
  EXPECT_EQ(CellText(list.get(), 1, 2), "2002");
  SendFocus(list->EditBox(), QEvent::FocusOut);
  EXPECT_EQ(CellText(list.get(), 1, 2), "99");
  list->EditBox()->setText("x");
  SendFocus(list->EditBox(), QEvent::FocusOut);  // the box is closed: nothing is checked or written
  EXPECT_EQ(CellText(list.get(), 1, 2), "99");
  // "x" would fail the number check, yet no box appears because no edit is open.
  EXPECT_TRUE(msg_->boxes.empty());
}

TEST_F(InPlaceListTest, AfterAnEditTheMessageListsSelectTheRow) {
  for (Kind k : {Kind::Status, Kind::Quick}) {
    auto list = Make(k);
    ASSERT_TRUE(list->OpenEditor(0, 2));
    list->EditBox()->setText("新");
    // FinishEdit ends the edit directly, without a focus event.
    list->FinishEdit();
    EXPECT_EQ(list->currentRow(), 0) << int(k);
    EXPECT_TRUE(list->item(0, 0)->isSelected());
    // The status list clears the box after the edit, while the quick text list leaves the typed
    // text in it.
    EXPECT_EQ(list->EditBox()->text().isEmpty(), k == Kind::Status);
  }
}

TEST_F(InPlaceListTest, ADoubleClickOnACellOpensTheBoxOverIt) {
  auto list = Make(Kind::Group);
  // The list is shown so that visualRect and the synthetic mouse event act on real geometry.
  list->show();
  const QRect cell = list->visualRect(list->model()->index(2, 3));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(list->EditRow(), 2);
  EXPECT_EQ(list->EditColumn(), 3);
  EXPECT_EQ(list->EditBox()->geometry(), cell);
  // The box's object name carries the cell's text from before the edit.
  EXPECT_EQ(list->EditBox()->objectName(), "1001");
}

// ---- member picker -----------------------------------------------------------------------

constexpr ListColumn kAvailableColumns[] = {{{"类型", "Type"}, 80, 80}, {{"名称", "Name"}, 100, 100}};
constexpr ListColumn kMemberColumns[] = {
    {{"序号", "No."}, 50, 50}, {{"类型", "Type"}, 80, 80}, {{"名称", "Name"}, 100, 100}};

// Only the limit test and the keep-one message vary; the ids, texts and columns are fixed. %1 in
// the limit message takes the limit, so a limit of 3 shows "最多3个".
PickerSpec Spec(PickerLimit test, Tr keepOne) {
  return {.availableList = 1051, .memberList = 1255, .availableLabel = 1267, .memberLabel = 1268, .add = 1269,
          .addAll = 1270, .remove = 1271, .removeAll = 1272, .up = 1280, .down = 1281,
          .availableTitle = {"可用", "Available"}, .memberTitle = {"成员", "Members"}, .addText = {"增加", "Add"},
          .addAllText = {"全部增加", "Add all"}, .removeText = {"移除", "Remove"},
          .removeAllText = {"全部移除", "All remove"}, .upText = {"上", "Up"}, .downText = {"下", "Down"},
          .availableColumns = kAvailableColumns, .memberColumns = kMemberColumns, .limit = 3, .limitTest = test,
          .limitMessage = {"最多%1个", "at most %1"}, .keepOneMessage = keepOne};
}
// The channel-like spec checks the limit row by row and refuses to drop the last member. The
// group-like spec tests the limit once before a move, and its empty keep-one message lets every
// member go.
const PickerSpec kChannelLike = Spec(PickerLimit::EachRow, {"至少一个", "keep one"});
const PickerSpec kGroupLike = Spec(PickerLimit::BeforeMove, {});

// Codes 0x100 + i for analog channel i, 0x200 + i for digital channel i. Two channels
// share the name "A": they stay apart by their codes.
std::vector<PickerRow> Channels(std::initializer_list<uint32_t> codes) {
  // Codes from 0x200 get the digital type and the others analog; names are "A" for 0x100 and
  // 0x101, otherwise the decimal code, so 0x200 is named "512".
  std::vector<PickerRow> rows;
  for (uint32_t code : codes)
    rows.push_back({{code >= 0x200 ? "数字" : "模拟", code == 0x100 || code == 0x101 ? "A" : QString::number(code)},
                    code});
  return rows;
}

// Whole rows are selected through the selection model, so several rows can be picked without mouse
// events.
void Select(QTableWidget* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int r : rows)
    list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

using Codes = std::vector<uint32_t>;

class PickerTest : public GuiTest {};

TEST_F(PickerTest, MovesCarryCodesNotNames) {
  MemberPicker p(kChannelLike);
  p.SetRows(Channels({0x100, 0x101, 0x200}), Channels({}));
  Select(p.Available(), {1, 2});  // the second "A" and the digital channel
  // Selected rows are appended to the members in list order and leave the available list.
  p.Add();
  EXPECT_EQ(p.MemberCodes(), (Codes{0x101, 0x200}));
  EXPECT_EQ(p.AvailableCodes(), (Codes{0x100}));
  // Column 0 of the member list is a 1-based position, so the second member shows "2".
  EXPECT_EQ(CellText(p.Members(), 1, 0), "2");
  Select(p.Members(), {1});
  p.Up();
  EXPECT_EQ(p.MemberCodes(), (Codes{0x200, 0x101}));
  EXPECT_EQ(CellText(p.Members(), 0, 0), "1");  // numbers stay
  EXPECT_EQ(CellText(p.Members(), 0, 1), "数字");
  EXPECT_TRUE(p.Members()->item(0, 0)->isSelected());  // the selection moves with the row
  p.Up();                                               // at the top: nothing
  EXPECT_EQ(p.MemberCodes(), (Codes{0x200, 0x101}));
  Select(p.Members(), {0});
  p.Remove();
  EXPECT_EQ(p.MemberCodes(), (Codes{0x101}));
  // A removed row goes to the end of the available list, after 0x100.
  EXPECT_EQ(p.AvailableCodes(), (Codes{0x100, 0x200}));  // back at the end
  EXPECT_EQ(CellText(p.Members(), 0, 0), "1");           // renumbered
}

// With one member and a limit of 3, 0x200 and 0x201 fit. The third selected row is refused with
// one message, and both add buttons turn off once the list is full.
TEST_F(PickerTest, LimitPerRowStopsPartWayAndDisablesAdding) {
  MemberPicker p(kChannelLike);
  p.SetRows(Channels({0x200, 0x201, 0x202, 0x203}), Channels({0x100}));
  Select(p.Available(), {0, 1, 2});
  p.Add();
  EXPECT_EQ(p.MemberCodes(), (Codes{0x100, 0x200, 0x201}));
  EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8("最多3个")});
  // 1269 and 1270 are the add and add-all ids set in Spec.
  EXPECT_FALSE(p.Button(1269)->isEnabled());
  EXPECT_FALSE(p.Button(1270)->isEnabled());
  Select(p.Members(), {2});
  p.Remove();  // room again: adding comes back
  EXPECT_TRUE(p.Button(1269)->isEnabled());
}

// RemoveAll keeps the first member and moves the others to the available list in member order.
// Removing that last member is refused with the keep-one message. AddAll then fits both rows back,
// since 1 + 2 = 3.
TEST_F(PickerTest, KeepOneRefusesTheLastMemberAndRemoveAllKeepsTheFirst) {
  MemberPicker p(kChannelLike);
  p.SetRows(Channels({}), Channels({0x201, 0x200, 0x100}));
  p.RemoveAll();
  EXPECT_EQ(p.MemberCodes(), (Codes{0x201}));
  EXPECT_EQ(p.AvailableCodes(), (Codes{0x200, 0x100}));
  Select(p.Members(), {0});
  p.Remove();
  EXPECT_EQ(p.MemberCodes(), (Codes{0x201}));
  EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8("至少一个")});
  p.AddAll();  // one by one up to the limit
  EXPECT_EQ(p.MemberCodes(), (Codes{0x201, 0x200, 0x100}));
  EXPECT_EQ(p.AvailableCount(), 0);
  EXPECT_FALSE(p.Button(1269)->isEnabled());
}

// BeforeMove tests the whole move once. AddAll of 3 onto 2 members (5 > 3) is refused outright
// with one message. Add passes because 2 < 3 before the move, so five members result. RemoveAll
// then empties the list, since no member is kept back.
TEST_F(PickerTest, LimitBeforeMoveTestsOnceAndEveryMemberCanGo) {
  MemberPicker p(kGroupLike);
  p.SetRows(Channels({0x200, 0x201, 0x202}), Channels({0x100, 0x101}));
  p.AddAll();  // 2 + 3 > 3: refused whole
  EXPECT_EQ(p.MemberCount(), 2);
  EXPECT_EQ(msg_->texts().size(), 1);
  Select(p.Available(), {0, 1, 2});
  p.Add();  // 2 < 3: all selected rows move, past the limit
  EXPECT_EQ(p.MemberCodes(), (Codes{0x100, 0x101, 0x200, 0x201, 0x202}));
  EXPECT_FALSE(p.Button(1269)->isEnabled());
  p.RemoveAll();
  EXPECT_EQ(p.MemberCount(), 0);
  // 1271 is the remove id; with no members left it turns off, while adding comes back.
  EXPECT_FALSE(p.Button(1271)->isEnabled());
  EXPECT_TRUE(p.Button(1269)->isEnabled());
  Select(p.Available(), {0});
  p.Add();
  Select(p.Members(), {0});
  p.Remove();  // no member is kept back
  EXPECT_EQ(p.MemberCount(), 0);
  EXPECT_EQ(msg_->texts().size(), 1);
}

TEST_F(PickerTest, EveryButtonReportsAMove) {
  MemberPicker p(kChannelLike);
  p.SetRows(Channels({0x200}), Channels({0x100}));
  int moves = 0;
  QObject::connect(&p, &MemberPicker::moved, [&moves] { ++moves; });
  // Six clicks counted as six signals: each button emits moved once per click.
  for (int id : {1269, 1270, 1271, 1272, 1280, 1281}) p.Button(id)->click();
  EXPECT_EQ(moves, 6);
}

class TestPicker : public PickerDialog {
 public:
  // Commit counts its calls and returns a fixed answer, so the test can see whether a refused
  // commit keeps the dialog open.
  explicit TestPicker(bool agree) : PickerDialog({.ok = 1273, .cancel = 1274}, nullptr), agree_(agree) {}
  int commits = 0;

 protected:
  bool Commit() override {
    ++commits;
    return agree_;
  }

 private:
  bool agree_;
};

TEST_F(PickerTest, DialogKeepsThePageKeysAndClosesByItsButtonsOnly) {
  for (bool agree : {false, true}) {
    TestPicker d(agree);
    d.show();
    // Return and Escape neither close the dialog nor call Commit.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) QTest::keyClick(&d, Qt::Key(key));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.commits, 0);
    d.OkButton()->click();
    EXPECT_EQ(d.commits, 1);
    EXPECT_EQ(d.isVisible(), !agree);  // a refused commit keeps it open
    // A refused commit leaves the result at Rejected, QDialog's starting value.
    EXPECT_EQ(d.result(), agree ? QDialog::Accepted : QDialog::Rejected);
  }
}

// ---- repeated boxes, unbound fields, option list hooks --------------------------------------

constexpr Tr kThree[] = {{"甲", "A"}, {"乙", "B"}, {"丙", "C"}};
// One box: a list over the first byte, a number over the next two bytes.
constexpr FieldDesc kBox[] = {
    {.control = 10, .kind = FieldKind::List, .at = RawSlot(0), .choices = kThree, .label = 11},
    {.control = 12, .kind = FieldKind::Number, .at = RawSlot(1, 2), .max = 1000},
};
// One list is unbound and shows its fallback choice 2; the other is bound to raw slot 0x40, and
// the page's focus hook refills it.
constexpr FieldDesc kPlain[] = {
    UnboundField({.control = 1700, .choices = kThree, .fallback = 2}),
    {.control = 1701, .kind = FieldKind::List, .at = RawSlot(0x40), .choices = kThree},
};
// Box b starts at 0x20 + 5·b, at 0x20, 0x25 and 0x2A; each box uses its list byte and the two
// bytes of its number.
constexpr uint32_t kBoxBase = 0x20, kBoxStride = 5;

class BoxPage : public CPage {
 public:
  BoxPage(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen01, parent) {
    SetFields(kPlain);
    for (const FieldDesc& f : kPlain) MakeControl(f);
    // Each box field gets the id 2000 + 100·box + its own control id, so box 1's list 10 becomes
    // 2110 and its label 11 becomes 2111.
    boxes = AddBoxes({.fields = kBox, .count = 3, .firstBase = kBoxBase, .stride = kBoxStride,
                      .number = [](int box, int n) { return 2000 + 100 * box + n; }});
    for (const auto& box : boxes)
      for (const FieldDesc* f : box) MakeControl(*f);
    // InitPage runs after every plain and box control has been made.
    InitPage();
  }
  std::vector<std::vector<const FieldDesc*>> boxes;
  int focusRefills = 0;

 protected:
  void OnListFocus(const FieldDesc& f, QComboBox* box) override {
    // Only list 1701 is refilled; other lists keep their choices.
    if (f.control != 1701) return;
    ++focusRefills;
    box->clear();
    box->addItems({"x", "y"});
  }
};

class BoxPageTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    for (int b = 0; b < 3; ++b) {
      // The image is filled before the view builds the page, so the page loads these values: box
      // b's list byte is b and its number is 100 + b.
      App().image.setU8(kBoxBase + kBoxStride * b, uint8_t(b));
      App().image.setU16(kBoxBase + kBoxStride * b + 1, uint16_t(100 + b));
    }
    view_ = std::make_unique<CMainDlg>(nullptr, [](PageId id, PageHost* host, QWidget* parent) -> CPage* {
      return id == PageId::Screen01 ? new BoxPage(host, parent) : nullptr;
    });
    page_ = static_cast<BoxPage*>(view_->Page(PageId::Screen01));
  }
  void TearDown() override {
    // The view and its pages are destroyed before the base fixture resets the process state.
    view_.reset();
    GuiTest::TearDown();
  }
  std::unique_ptr<CMainDlg> view_;
  BoxPage* page_ = nullptr;
};

TEST_F(BoxPageTest, EachBoxLoadsAndStoresAtItsOwnBase) {
  ASSERT_EQ(page_->boxes.size(), 3u);
  EXPECT_EQ(page_->boxes[1][0]->label, 2111);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(page_->List(2000 + 100 * b + 10)->currentIndex(), b);
    EXPECT_EQ(page_->Edit(2000 + 100 * b + 12)->text(), QString::number(100 + b));
  }
  const SettingsImage before = App().image;
  QComboBox* list = page_->List(2110);
  list->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, so the signal is sent by hand to make the page store
  // the choice.
  emit list->activated(2);
  TypeInto(page_->Edit(2212), "777");
  EXPECT_EQ(App().image.u8(kBoxBase + kBoxStride), 2);
  EXPECT_EQ(App().image.u16(kBoxBase + 2 * kBoxStride + 1), 777);
  int changed = 0;
  for (uint32_t i = 0; i < SettingsImage::size(); ++i) changed += before.u8(i) != App().image.u8(i);
  // Box 1's byte goes from 1 to 2. Box 2's number goes from 102 (0x0066) to 777 (0x0309), changing
  // both of its bytes.
  EXPECT_EQ(changed, 3);  // one byte of box 1, two of box 2
}

TEST_F(BoxPageTest, AnUnboundListShowsItsFallbackAndStoresNothing) {
  QComboBox* list = page_->List(1700);
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(list->currentIndex(), 2);
  const SettingsImage before = App().image;
  list->setCurrentIndex(0);
  emit list->activated(0);
  // The whole image is compared byte for byte, so a write anywhere would fail the test.
  EXPECT_TRUE(std::equal(before.data(), before.data() + SettingsImage::size(), App().image.data()));
}

TEST_F(BoxPageTest, AListGettingTheFocusRunsTheHook) {
  QComboBox* list = page_->List(1701);
  SendFocus(list, QEvent::FocusIn);
  EXPECT_EQ(page_->focusRefills, 1);
  EXPECT_EQ(list->count(), 2);
}

TEST_F(BoxPageTest, TheWheelOverAListOnAScrollingPageScrollsThePage) {
  QComboBox* list = page_->List(1701);
  list->setCurrentIndex(1);
  auto wheelOnList = [list] {
    // One notch downward: an angle delta of -120 on the vertical axis.
    QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
  };
  // The bar and the content widget are children of the page, which deletes them.
  auto* bar = new QScrollBar(Qt::Vertical, page_);
  auto* content = new QWidget(page_);
  PageScroller scroller(page_, content, bar, ZoneScroll());
  wheelOnList();
  EXPECT_EQ(list->currentIndex(), 1);
  // The list keeps choice 1 while the page scroller ends at position 20.
  EXPECT_EQ(scroller.state().pos, 20);
}

// ---- controls built later ------------------------------------------------------------------

class LaterPage : public CPage {
 public:
  LaterPage(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen01, parent) {
    RegisterLater(3001, [this] { Build(3001); });
    RegisterLater(3002, [this] { Build(3002); }, false);
  }
  std::vector<int> built;

 private:
  // The order of builds is recorded, and each built table is registered under its id.
  void Build(int id) {
    built.push_back(id);
    Register(id, new QTableWidget(this));
  }
};

class LaterControlTest : public GuiTest {};

// Nothing is built at construction, and an unregistered id yields nullptr. Asking for 3002 builds
// it once and names it "3002", and asking again returns the same widget. Showing the page builds
// 3001 next. A later hide and show builds nothing more.
TEST_F(LaterControlTest, AControlBuiltLaterComesOnceWhenAskedForOrWhenThePageShows) {
  LaterPage page(nullptr, nullptr);
  EXPECT_FALSE(page.Built(3001));
  EXPECT_EQ(page.Control(3003), nullptr);
  QWidget* second = page.Control(3002);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->objectName(), "3002");
  EXPECT_EQ(page.Control(3002), second);
  EXPECT_EQ(page.built, std::vector<int>{3002});
  page.show();
  EXPECT_EQ(page.built, (std::vector<int>{3002, 3001}));
  EXPECT_TRUE(page.Built(3001));
  page.hide();
  page.show();
  EXPECT_EQ(page.built.size(), 2u);
}

// The lists of the real pages wait while they would be empty and are all there once the
// page shows; a zone box without a zone keeps waiting (it is not shown).
TEST_F(LaterControlTest, RealPagesBuildTheirWaitingListsWhenShown) {
  CMainDlg view;
  view.resize(1200, 800);
  view.show();
  struct Case {
    PageId page;
    int list;
  };
  // With an empty image, each of these lists stays unbuilt until its page is shown, and is built
  // and visible afterwards.
  const Case cases[] = {{PageId::Screen06, screen06::kInbox},
                        {PageId::Screen08, screen08::kMissed},
                        {PageId::Screen09, screen09::kBoxes[5].members},
                        {PageId::Screen13, screen13::kBoxes[7].members}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.page));
    CPage* page = view.Page(c.page);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Built(c.list)) << "an empty image leaves the list waiting";
    page->setVisible(true);
    EXPECT_TRUE(page->Built(c.list));
    EXPECT_TRUE(page->Control(c.list)->isVisible());
    page->setVisible(false);
  }
  auto* zones = qobject_cast<CDlgScreen12*>(view.Page(PageId::Screen12));
  ASSERT_NE(zones, nullptr);
  zones->setVisible(true);
  // Zone box 2 stays unbuilt even with the zone page visible, while ChannelList(2) returns a table
  // with three columns.
  EXPECT_FALSE(zones->Built(CDlgScreen12::IdsOfBox(2).list));
  EXPECT_EQ(zones->ChannelList(2)->columnCount(), 3);
}

// ---- the page table ------------------------------------------------------------------------

TEST(PageTable, StepsFollowTheRanks) {
  using P = PageId;
  // Commit visits seven pages in this order. ReloadOrder(true) holds only Screen02, and
  // ReloadOrder(false) holds the other ten pages listed. Screen04 and Screen05 are the pages
  // prepared before a reload.
  EXPECT_EQ(CommitOrder(), (std::vector<P>{P::Screen04, P::Screen05, P::Screen06, P::Screen07, P::Screen09,
                                           P::Screen12, P::Screen13}));
  EXPECT_EQ(ReloadOrder(false), (std::vector<P>{P::Screen01, P::Screen03, P::Screen04, P::Screen05, P::Screen06,
                                                P::Screen07, P::Screen08, P::Screen09, P::Screen12, P::Screen13}));
  EXPECT_EQ(ReloadOrder(true), (std::vector<P>{P::Screen02}));
  EXPECT_EQ(PagesPreparingForReload(), (std::vector<P>{P::Screen04, P::Screen05}));
  for (const PageRow& row : PageTable()) {
    // Rows with a negative node have no tree node and are skipped. Each other row's node maps back
    // to its page, and the root node maps to none.
    if (row.node >= 0) {
      EXPECT_EQ(PageForNode(row.node), row.id);
    }
  }
  EXPECT_EQ(PageForNode(node::kRoot), std::nullopt);
}

}  // namespace
}  // namespace relvan::test
