// The page framework: loading, storing, checks and messages of table-driven fields.
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

// Each entry pairs a Chinese text with an English one. The list fields built from this table hold
// three items, and they show the English text once languageCode is "1" (see
// LanguageChangeRelabelsAndKeepsValues).
constexpr Tr kAbc[] = {{"甲", "A"}, {"乙", "B"}, {"丙", "C"}};
// Field 1602 uses this table as its stored values, so list position i stores kTens[i]. Loading
// maps a stored byte back to its position: 20 shows index 1, while 1, which is not in the table,
// shows the fallback -1.
constexpr int kTens[] = {10, 20, 30};

// There is one descriptor per control. Field 1600 stores its list position directly. 1602 maps
// positions through kTens. 1603 is a two-byte number limited to 1..500. 1604 is an eight-byte
// text. 1605 keeps its default as the previous text. 1606 is built but hidden.
const FieldDesc kFields[] = {
    {.control = 1600, .kind = FieldKind::List, .at = RawSlot(0x20),
     .help = {{"列表", "List"}, {"请选择", "Please select"}}, .choices = kAbc, .label = 1601,
     .labelText = {"列表", "List"}},
    {.control = 1602, .kind = FieldKind::List, .at = RawSlot(0x21), .choices = kAbc, .stored = kTens, .fallback = -1},
    {.control = 1603, .kind = FieldKind::Number, .at = RawSlot(0x22, 2),
     .help = {{"数值", "Number"}, {"请输入", "Please enter"}}, .min = 1, .max = 500, .defaultText = "1",
     .emptyMessage = {"不能为空", "cannot be empty"}, .rangeMessage = {"超出范围", "out of range"}},
    {.control = 1604, .kind = FieldKind::Text, .at = RawSlot(0x30, 8)},
    {.control = 1605, .kind = FieldKind::Number, .at = RawSlot(0x24), .max = 9, .defaultText = "3",
     .defaultIsPrevious = true},
    {.control = 1606, .kind = FieldKind::List, .at = RawSlot(0x25), .choices = kAbc, .hidden = true},
};

class TestPage : public CPage {
 public:
  // The descriptors are registered first. Then each one gets its label and a control, stacked 30
  // pixels apart from y 10. InitPage runs only after every control exists.
  TestPage(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen01, parent) {
    SetFields(kFields);
    int y = 10;
    for (const FieldDesc& f : kFields) {
      MakeLabel(f);
      MakeControl(f)->setGeometry(10, y, 150, 24);
      y += 30;
    }
    InitPage();
  }
};

class PageTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The factory builds a TestPage only for Screen01 and returns nullptr for every other id.
    view_ = std::make_unique<CMainDlg>(nullptr, [](PageId id, PageHost* host, QWidget* parent) -> CPage* {
      return id == PageId::Screen01 ? new TestPage(host, parent) : nullptr;
    });
    // page_ is not owned by the fixture. It comes from view_ and is used only while view_ exists,
    // because TearDown resets view_.
    page_ = view_->Page(PageId::Screen01);
  }
  void TearDown() override {
    view_.reset();
    GuiTest::TearDown();
  }
  // The help pane is found by its object name, the control number 1385.
  QString Help() const { return view_->findChild<QTextEdit*>("1385")->toPlainText(); }

  std::unique_ptr<CMainDlg> view_;
  CPage* page_ = nullptr;
};

TEST_F(PageTest, ListsSelectTheStoredIndexOrTheFallbackWithoutRewriting) {
  // Each case gives the control, the image offset, the stored byte and the index expected on
  // screen. Field 1600 shows a valid index as it is and shows 0 for 3 or 255. Field 1602 shows the
  // kTens position, or -1 for a byte that is not in the table. The bytes themselves are left
  // unchanged.
  const StoredChoice cases[] = {{1600, 0x20, 2, 2},  {1600, 0x20, 3, 0},  {1600, 0x20, 255, 0},
                                {1602, 0x21, 20, 1}, {1602, 0x21, 30, 2}, {1602, 0x21, 1, -1}};
  ExpectListsShow(*page_, cases);
}

TEST_F(PageTest, SelectionStoresTheIndexOrItsMappedValue) {
  // The signal is emitted directly, so no widget interaction is involved. Field 1600 stores the
  // raw index 1, and field 1602 stores kTens[2] = 30.
  emit page_->List(1600)->activated(1);
  EXPECT_EQ(App().image.u8(0x20), 1);
  emit page_->List(1602)->activated(2);
  EXPECT_EQ(App().image.u8(0x21), 30);
  emit page_->List(1602)->activated(-1);  // no selection counts as the first choice
  EXPECT_EQ(App().image.u8(0x21), 10);
}

TEST_F(PageTest, NumberFieldsCheckEmptyAndRangeAndRestoreThePreviousText) {
  QLineEdit* edit = page_->Edit(1603);
  // The value 5 is loaded first so that every rejected case has a known text to restore.
  App().image.setU16(0x22, 5);
  page_->LoadFromImage();
  ASSERT_EQ(edit->text(), "5");
  struct Case {
    const char* typed;
    const char* message;  // nullptr: none
    uint16_t stored;
    const char* shown;
  };
  // An empty or blank field, or a value outside 1..500 (including one too long for any integer),
  // leaves 5 stored and "5" shown. Accepted input is stored by its leading number: " 12abc "
  // stores 12 and "+300" stores 300. In both cases the typed text stays as it was.
  const Case cases[] = {
      {"", "不能为空", 5, "5"},         {"   ", "不能为空", 5, "5"},
      {"501", "超出范围", 5, "5"},      {"0", "超出范围", 5, "5"},
      {"-7", "超出范围", 5, "5"},       {"99999999999999999999999", "超出范围", 5, "5"},
      {"250", nullptr, 250, "250"},     {" 12abc ", nullptr, 12, " 12abc "},
      {"+300", nullptr, 300, "+300"},
  };
  for (const Case& c : cases) {
    // The image and the text are reset on every pass, so each case starts from the same previous
    // value.
    App().image.setU16(0x22, 5);
    edit->setText("5");
    msg_->clear();
    TypeInto(edit, c.typed);
    EXPECT_EQ(App().image.u16(0x22), c.stored) << c.typed;
    EXPECT_EQ(edit->text(), c.shown) << c.typed;
    if (c.message) {
      // A rejection raises exactly one box. It has the caption "Relvan", no icon, and the page as
      // its owner.
      ASSERT_EQ(msg_->boxes.size(), 1u) << c.typed;
      EXPECT_EQ(msg_->boxes[0].text, QString::fromUtf8(c.message));
      EXPECT_EQ(msg_->boxes[0].caption, "Relvan");
      EXPECT_EQ(msg_->boxes[0].icon, MsgIcon::None);
      EXPECT_EQ(msg_->boxes[0].owner, page_);
    } else {
      EXPECT_TRUE(msg_->boxes.empty()) << c.typed;
    }
  }
}

TEST_F(PageTest, FocusPutsTheDefaultIntoAnEmptyFieldAndShowsHelp) {
  QLineEdit* edit = page_->Edit(1603);
  // Focus on an empty field fills in the defaultText "1". The previous text is recorded before
  // that default is inserted.
  edit->setText("");
  SendFocus(edit, QEvent::FocusIn);
  EXPECT_EQ(edit->text(), "1");
  EXPECT_EQ(page_->PreviousText(1603), "");  // the text read before the default
  // The help text is the title, a line of 138 dashes, and then the hint indented by four spaces.
  EXPECT_EQ(Help(), "数值\n" + QString(138, '-') + "\n    请输入");

  QLineEdit* other = page_->Edit(1605);
  other->setText("");
  SendFocus(other, QEvent::FocusIn);
  EXPECT_EQ(page_->PreviousText(1605), "3");  // this field keeps the default as previous text
}

TEST_F(PageTest, APopupTakesNoFocusFromTheField) {
  QLineEdit* edit = page_->Edit(1603);
  SendFocus(edit, QEvent::FocusIn);
  edit->setText("");
  // A focus-out caused by a popup runs no check: no message appears and the empty text stays.
  SendFocus(edit, QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_TRUE(msg_->boxes.empty());
  EXPECT_EQ(edit->text(), "");
}

TEST_F(PageTest, AFocusBackFromAPopupKeepsThePreviousText) {
  // Closing a menu while a field is edited gives the focus back with the popup reason;
  // the checks must still compare with the text the field had before the edit.
  struct Case {
    const char* typed;
    const char* message;
  };
  // Both inputs fail in the final real focus-out. The field is restored to "7" even though a popup
  // round trip happened in between.
  for (const Case& c : {Case{"", "不能为空"}, Case{"999", "超出范围"}}) {
    msg_->clear();
    QLineEdit* edit = page_->Edit(1603);
    edit->setText("7");
    SendFocus(edit, QEvent::FocusIn);
    edit->setText(c.typed);
    SendFocus(edit, QEvent::FocusOut, Qt::PopupFocusReason);
    SendFocus(edit, QEvent::FocusIn, Qt::PopupFocusReason);
    EXPECT_EQ(page_->PreviousText(1603), "7");
    SendFocus(edit, QEvent::FocusOut);
    EXPECT_EQ(msg_->texts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
    EXPECT_EQ(edit->text(), "7") << c.typed;
  }
}

TEST_F(PageTest, ListsShowHelpWhenTheyDropDownNotOnFocus) {
  // The cast reaches the droppedDown signal. This relies on List(1600) being a PageList.
  auto* box = static_cast<PageList*>(page_->List(1600));
  SendFocus(box, QEvent::FocusIn);
  EXPECT_EQ(Help(), "");
  emit box->droppedDown();
  EXPECT_EQ(Help(), "列表\n" + QString(138, '-') + "\n    请选择");
}

TEST_F(PageTest, APressOnTheBackgroundCommitsTheFieldBeingEdited) {
  // The dialog must be shown and active; otherwise the mouse click below cannot take focus away
  // from the field.
  view_->resize(1200, 800);
  view_->ShowPage(node::kUserSet, nullptr);
  view_->show();
  QApplication::setActiveWindow(view_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
  QLineEdit* edit = page_->Edit(1603);
  App().image.setU16(0x22, 8);
  page_->LoadFromImage();
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  edit->setText("");
  // TestPage places its controls within x 10..160 and y 10..184. A click near the bottom-right
  // corner therefore lands on the page background.
  QTest::mouseClick(page_, Qt::LeftButton, {}, QPoint(page_->width() - 20, page_->height() - 20));
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_EQ(msg_->texts(), QStringList({"不能为空"}));
  EXPECT_EQ(edit->text(), "8");

  edit->setFocus();
  edit->setText("77");
  // A right-button press also commits the edit, so the typed 77 reaches the image.
  QTest::mouseClick(page_, Qt::RightButton, {}, QPoint(page_->width() - 20, page_->height() - 20));
  EXPECT_EQ(App().image.u16(0x22), 77);
}

TEST_F(PageTest, TextFieldsGoThroughTheCodePage) {
  QLineEdit* edit = page_->Edit(1604);
  // The three typed characters take six bytes in the image. Loading from the image gives back the
  // same text.
  TypeInto(edit, "信道一");
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(App().image.at(0x30)), 6), QByteArray("\xd0\xc5\xb5\xc0\xd2\xbb"));
  edit->clear();
  page_->LoadFromImage();
  EXPECT_EQ(edit->text(), "信道一");
}

TEST_F(PageTest, LanguageChangeRelabelsAndKeepsValues) {
  // Index 2 is stored and loaded before the language switch, so the test can check that the switch
  // keeps it.
  App().image.setU8(0x20, 2);
  page_->LoadFromImage();
  App().languageCode = "1";
  view_->OnLanguageChanged();
  EXPECT_EQ(page_->Label(1601)->text(), "List");
  EXPECT_EQ(page_->List(1600)->itemText(0), "A");
  EXPECT_EQ(page_->List(1600)->currentIndex(), 2);
  App().languageCode = "2";  // rule B: Chinese
  view_->OnLanguageChanged();
  EXPECT_EQ(page_->Label(1601)->text(), "列表");
}

TEST_F(PageTest, HiddenFieldsExistByNumberButStayHidden) {
  // A hidden field is still created. It is named by its control number and filled with all three
  // choices.
  ASSERT_NE(page_->List(1606), nullptr);
  EXPECT_TRUE(page_->List(1606)->isHidden());
  EXPECT_EQ(page_->List(1606)->objectName(), "1606");
  EXPECT_EQ(page_->List(1606)->count(), 3);
}

}  // namespace
}  // namespace relvan::test
