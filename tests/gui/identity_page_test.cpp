// The identity page CDlgScreen03: its fields, the first-use defaults, the hidden
// options and shortcut keys, and the hidden encryption key editor.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <cstring>

#include "model/encryption_keys.h"
#include "model/identity.h"
#include "model/image_file.h"
#include "pages/identity_page.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using namespace screen03;

// Drives the identity page CDlgScreen03 and the main view against the shared App().image, checking
// both what the widgets show and the bytes the page writes. Each test builds a page with Make,
// works it through its edits, lists and buttons, and reads the result back from the image or the
// widgets; TypeInto, SendFocus and the recording messenger msg_ come from the GUI fixture. kKeys
// and kKeyStride locate the raw 82-byte key records, so KeyBytes can compare whole records. Cases
// in a table run in order on one page, so a refusal keeps what an earlier case stored.
constexpr uint32_t kKeys = 0x37ff6;
constexpr uint32_t kKeyStride = 82;

class IdentityPageTest : public GuiTest {
 protected:
  // Both constructor arguments are null; construction alone loads from App().image, which the
  // first test shows writes the first-use defaults.
  std::unique_ptr<CDlgScreen03> Make() { return std::make_unique<CDlgScreen03>(nullptr, nullptr); }
  // setCurrentIndex does not emit activated, so it is emitted by hand as a user's pick would; the
  // image writes the tests check follow it.
  static void Select(CPage& page, int control, int index) {
    page.List(control)->setCurrentIndex(index);
    emit page.List(control)->activated(index);
  }
  // A cell with no item reads as an empty string, so tests need not tell an absent item from empty
  // text.
  static QString Cell(const QTableWidget* t, int row, int col) {
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
  }
  // Keys named "<prefix><i>" with the index i and the value "<digit>" * 10.
  static void PutKeys(SettingsImage& im, const QString& prefix, int n, char digit) {
    // With prefix "K", n 3 and digit '1' this gives K0 = 1111111111, K1 = 2222222222 and K2 =
    // 3333333333, each with its row number as index.
    KeyTable t(im);
    for (int i = 0; i < n; ++i) {
      t.setIndex(uint32_t(i), uint8_t(i));
      t.setName(uint32_t(i), (prefix + QString::number(i)).toStdString());
      t.setValue(uint32_t(i), std::string(10, char(digit + i)));
    }
  }
  static std::string KeyBytes(const SettingsImage& im, uint32_t i) {
    // The record for key i starts at kKeys + 82 × i, so key 2 lies 164 bytes in; all 82 bytes are
    // copied, so whole records compare, bytes outside the named fields too.
    return std::string(reinterpret_cast<const char*>(im.at(kKeys + kKeyStride * i)), kKeyStride);
  }
};

TEST_F(IdentityPageTest, FirstUseDefaultsAreWrittenByTheLoadAtConstructionOnly) {
  auto page = Make();
  EXPECT_EQ(page->Edit(kUnitName)->text(), "Kadu");
  EXPECT_EQ(page->Edit(kAlias)->text(), "T1");
  EXPECT_EQ(page->Edit(kSingleCallTime)->text(), "30");
  EXPECT_EQ(page->Edit(kChannelHold)->text(), "5000");
  EXPECT_EQ(page->Edit(kTotalCallTime)->text(), "300000");
  // The construction load writes these bytes as well, not only the text fields.
  EXPECT_EQ(App().image.u8(0x37f85), 1);
  EXPECT_EQ(App().image.u8(0x37f8c), 7);
  EXPECT_EQ(App().image.u8(0x37f8f), 1);

  // A radio's values arrive (a read, a file): every later load keeps them, a second
  // page in the same run too.
  App().image.setText(0x37f28, 32, "Radio");
  // Zero is a value a radio may hold; the checks below show no later load treats it as empty and
  // puts a default back.
  App().image.setU32(0x37f90, 0);
  App().image.setU32(0x37f94, 800);
  App().image.setU32(0x37f98, 1);
  page->ReloadFromImage();
  page->PrepareShow({node::kRegularSet, nullptr, node::kUserSet});
  page->OnLanguageChanged();
  // A second page built after the first load is not a first use: it shows 800 rather than the 5000
  // default.
  auto second = Make();
  EXPECT_EQ(App().image.text(0x37f28, 32), "Radio");
  EXPECT_EQ(App().image.u32(0x37f90), 0u);
  EXPECT_EQ(App().image.u32(0x37f94), 800u);
  EXPECT_EQ(App().image.u32(0x37f98), 1u);
  EXPECT_EQ(page->Edit(kSingleCallTime)->text(), "0");
  EXPECT_EQ(second->Edit(kChannelHold)->text(), "800");
}

TEST_F(IdentityPageTest, ARadiosValuesSurviveTheWindowsStartAndARead) {
  // The view builds its pages, loads the template, then a read replaces the image.
  CMainDlg view;
  // ClearKeepBand wipes what the view's construction loaded, as a read would, before the radio's
  // numbers go in.
  App().image.ClearKeepBand();
  App().image.setU32(0x37f90, 0);
  App().image.setU32(0x37f94, 1234);
  App().image.setU32(0x37f6c, 7654321);
  // Reloading every page must not put defaults back over the zero and 1234 just written.
  view.ReloadAllPages();
  view.ShowPage(node::kRegularSet, nullptr);
  CPage* page = view.Page(PageId::Screen03);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isHidden());
  EXPECT_EQ(App().image.u32(0x37f90), 0u);
  EXPECT_EQ(App().image.u32(0x37f94), 1234u);
  EXPECT_EQ(page->Edit(kTerminalNumber)->text(), "7654321");
}

TEST_F(IdentityPageTest, TypedNumbersAreCheckedBeforeTheyAreStored) {
  auto page = Make();
  struct Case {
    int control;
    const char* typed;
    uint32_t offset;
    uint32_t stored;       // the image afterwards
    const char* shown;     // the field afterwards
    const char* message;   // "" when none
  };
  // The terminal-number cases run in order: the first stores 99999999 and each refusal after it,
  // of letters, a sign or an empty field, leaves that value in both image and field; "07" is
  // stored as 7 yet stays shown as typed.
  const Case cases[] = {
      {kTerminalNumber, "99999999", 0x37f6c, 99999999, "99999999", ""},
      {kTerminalNumber, "12a4", 0x37f6c, 99999999, "99999999", "终端号码只能是最多8位的数字"},
      {kTerminalNumber, "-5", 0x37f6c, 99999999, "99999999", "终端号码只能是最多8位的数字"},
      {kTerminalNumber, "", 0x37f6c, 99999999, "99999999", "终端号码不能为空"},
      {kMcc, "460", 0x37f7c, 460, "460", ""},
      {kMnc, "07", 0x37f80, 7, "07", ""},
      {kSingleCallTime, "301", 0x37f90, 30, "30", "单次呼叫时长(s)最小值为0，最大值为300"},
      {kSingleCallTime, "300", 0x37f90, 300, "300", ""},
      {kChannelHold, "100001", 0x37f94, 5000, "5000", "信道保持时间(ms)最小值为0，最大值为100000"},
  };
  for (const Case& c : cases) {
    // Messages are cleared per case so each row's expected text is only what its own typing
    // produced.
    msg_->clear();
    TypeInto(page->Edit(c.control), QString::fromUtf8(c.typed));
    EXPECT_EQ(App().image.u32(c.offset), c.stored) << c.control << " " << c.typed;
    EXPECT_EQ(page->Edit(c.control)->text(), QString::fromUtf8(c.shown)) << c.control << " " << c.typed;
    EXPECT_EQ(msg_->texts().join("|"), QString::fromUtf8(c.message)) << c.control << " " << c.typed;
  }
  // Typing never gets past the digits a field takes.
  QLineEdit* number = page->Edit(kTerminalNumber);
  // The typing is framed by focus in and out as a user's would be; the stored value is checked
  // after the focus out.
  SendFocus(number, QEvent::FocusIn);
  number->clear();
  QTest::keyClicks(number, "123456789x");
  SendFocus(number, QEvent::FocusOut);
  // maxLength 8 drops the ninth digit and the x, so 12345678 is what gets stored.
  EXPECT_EQ(number->text(), "12345678");
  EXPECT_EQ(App().image.u32(0x37f6c), 12345678u);
}

TEST_F(IdentityPageTest, EmptyFieldsTakeTheirDefaultsOnFocus) {
  auto page = Make();
  struct Case {
    int control;
    const char* defaultText;
    uint32_t offset;
    uint32_t stored;
  };
  // The shown default is checked on focus in and the stored one after focus out.
  const Case cases[] = {{kTerminalNumber, "12345678", 0x37f6c, 12345678},
                        {kMcc, "123", 0x37f7c, 123},
                        {kMnc, "12", 0x37f80, 12},  // "123" cut to the field's two digits
                        {kSingleCallTime, "30", 0x37f90, 30}};
  for (const Case& c : cases) {
    page->Edit(c.control)->clear();
    SendFocus(page->Edit(c.control), QEvent::FocusIn);
    EXPECT_EQ(page->Edit(c.control)->text(), c.defaultText);
    SendFocus(page->Edit(c.control), QEvent::FocusOut);
    EXPECT_EQ(App().image.u32(c.offset), c.stored) << c.control;
  }
  // Emptying the unit name restores the text it had on focus, and says so.
  App().image.setText(0x37f28, 32, "消防一队");
  page->LoadFromImage();
  msg_->clear();
  TypeInto(page->Edit(kUnitName), "");
  EXPECT_EQ(page->Edit(kUnitName)->text(), "消防一队");
  EXPECT_EQ(msg_->texts(), QStringList{"单位名称不能为空"});
  // An empty unit name takes "PC设置", which is also the text a refusal restores.
  page->Edit(kUnitName)->clear();
  SendFocus(page->Edit(kUnitName), QEvent::FocusIn);
  EXPECT_EQ(page->Edit(kUnitName)->text(), "PC设置");
  // PreviousText holds the text the field had on focus, here the default just filled in, and is
  // what a refusal puts back.
  EXPECT_EQ(page->PreviousText(kUnitName), "PC设置");
  page->Edit(kUnitName)->clear();
  SendFocus(page->Edit(kUnitName), QEvent::FocusOut);
  EXPECT_EQ(page->Edit(kUnitName)->text(), "PC设置");
}

TEST_F(IdentityPageTest, ListsMapTheirStoredValues) {
  auto page = Make();
  // Power level: a stored 1 or 2 shows "high"; choosing "high" stores 2.
  const StoredChoice loads[] = {
      {kPowerLevel, 0x37f78, 1, 1}, {kPowerLevel, 0x37f78, 2, 1}, {kPowerLevel, 0x37f78, 5, 0},
      {kAvoidanceThreshold, 0x37f86, 6, 6}, {kAvoidanceThreshold, 0x37f86, 7, 0},
      {kScanAccessThreshold, 0x37f88, 40, 40}, {kScanAccessThreshold, 0x37f88, 41, 0},
      {kRelayDispatching, 0x37f8a, 4, 4},
  };
  // Each entry pairs a stored byte with the list position expected for it; bytes past a list's
  // choices (5, 7, 41) pair with position 0.
  ExpectListsShow(*page, loads);
  // Position 1 writes 2, not 1: the page maps positions to stored values instead of copying them.
  Select(*page, kPowerLevel, 1);
  EXPECT_EQ(App().image.u8(0x37f78), 2);
  Select(*page, kPowerLevel, 0);
  EXPECT_EQ(App().image.u8(0x37f78), 0);
  Select(*page, kCommStandard, 1);
  EXPECT_EQ(App().image.u32(0x37f68), 1u);
  Select(*page, kDialingRule, 3);
  EXPECT_EQ(App().image.u32(0x37f74), 3u);
  // Position 40 is the last choice that still shows its own stored value; 41 falls back to 0
  // above.
  EXPECT_EQ(page->List(kScanAccessThreshold)->itemText(40), "-120dB");

  // Encryption: the type list follows it, and stores its choice plus 1.
  Select(*page, kEncryption, 1);
  // Turning encryption on enables the type list; turning it off below disables it again and writes
  // 0 to the encryption byte.
  EXPECT_TRUE(page->List(kEncryptionType)->isEnabled());
  Select(*page, kEncryptionType, 1);
  EXPECT_EQ(App().image.u8(0x37f85), 2);
  // A reload reads the stored 2 back as position 1, so the +1 holds both ways.
  page->LoadFromImage();
  EXPECT_EQ(page->List(kEncryptionType)->currentIndex(), 1);
  Select(*page, kEncryption, 0);
  EXPECT_FALSE(page->List(kEncryptionType)->isEnabled());
  EXPECT_EQ(App().image.u8(0x37f84), 0);

  // A load clamps the single call time and sets the sending format.
  App().image.setU32(0x37f90, 1000);
  App().image.setU8(0x37f8c, 2);
  page->LoadFromImage();
  // 1000 is over the 300 maximum; the load shows 300 and writes it back, and turns the 2 at
  // 0x37f8c into 7.
  EXPECT_EQ(page->Edit(kSingleCallTime)->text(), "300");
  EXPECT_EQ(App().image.u32(0x37f90), 300u);
  EXPECT_EQ(App().image.u8(0x37f8c), 7);
}

TEST_F(IdentityPageTest, VisibleAndHiddenControls) {
  auto page = Make();
  // These twelve show; the second list, with both tables and the key editor among it, stays
  // hidden.
  for (int id : {kUnitName, kAlias, kCommStandard, kTerminalNumber, kMcc, kMnc, kPowerLevel, kDialingRule,
                 kSingleCallTime, kLongPress, kGroupGeneral, kGroupTime})
    EXPECT_FALSE(page->Control(id)->isHidden()) << id;
  for (int id : {kNumberDisplay, kEncryption, kEncryptionType, kAvoidanceThreshold, kNoTxWhenBusy,
                 kScanAccessThreshold, kOverride, kRelayDispatching, kShortMessageFormat, kSendingFormat,
                 kForcedInsertion, kAnalogDelayedAccess, kDelayedMode, kChannelHold, kTotalCallTime, kShortcutList,
                 kShortPress, kKeyList, kKeyAdd, kKeyDelete, kKeyClear, kKeyIndex, kKeyName, kKeyValue, kKeyLength})
    EXPECT_TRUE(page->Control(id)->isHidden()) << id;
  // The long-press list shows no choice and cannot be used.
  EXPECT_FALSE(page->List(kLongPress)->isEnabled());
  // It stays at -1 and disabled until a shortcut row is chosen, as the shortcut test shows.
  EXPECT_EQ(page->List(kLongPress)->currentIndex(), -1);
  // These limits match the digit checks: 8 for the terminal number, 2 for MNC, 3 for a single call
  // time up to 300, 6 for a channel hold up to 100000.
  EXPECT_EQ(page->Edit(kUnitName)->maxLength(), 10);
  EXPECT_EQ(page->Edit(kTerminalNumber)->maxLength(), 8);
  EXPECT_EQ(page->Edit(kMnc)->maxLength(), 2);
  EXPECT_EQ(page->Edit(kSingleCallTime)->maxLength(), 3);
  EXPECT_EQ(page->Edit(kChannelHold)->maxLength(), 6);
}

TEST_F(IdentityPageTest, ALanguageChangeRelabelsAndKeepsEveryValue) {
  auto page = Make();
  PutKeys(App().image, "K", 2, '1');
  page->LoadKeyTable();
  TypeInto(page->Edit(kUnitName), "消防一队");
  TypeInto(page->Edit(kTerminalNumber), "4711");
  Select(*page, kPowerLevel, 1);
  Select(*page, kEncryption, 1);
  Select(*page, kEncryptionType, 1);
  page->SelectShortcut(20);
  Select(*page, kShortPress, 5);
  // A full copy of the image is kept so the language changes can be shown to write no byte.
  const SettingsImage before = App().image;

  // Code "1" switches labels to English and "0" back, as the assertions below read.
  App().languageCode = "1";
  page->OnLanguageChanged();
  EXPECT_EQ(static_cast<QGroupBox*>(page->Control(kGroupTime))->title(), "Time Parameters");
  EXPECT_EQ(page->List(kPowerLevel)->currentText(), "High");
  EXPECT_EQ(page->List(kEncryptionType)->currentText(), "Hardware Encryption");
  EXPECT_EQ(page->Edit(kUnitName)->text(), "消防一队");
  EXPECT_EQ(page->Edit(kTerminalNumber)->text(), "4711");
  // Shortcut row 20 and its short-press choice were picked before the change; both cells now read
  // in the new language.
  EXPECT_EQ(Cell(page->ShortcutList(), 20, 0), "Side button 1");
  EXPECT_EQ(Cell(page->ShortcutList(), 20, 1), "Location information");
  EXPECT_EQ(page->KeyList()->horizontalHeaderItem(kColValue)->text(), "Key Value");
  // The length label is rebuilt too, while CurrentKeyRow stays on row 0.
  EXPECT_EQ(Cell(page->KeyList(), 1, kColLength), "_10 characters");
  EXPECT_EQ(page->CurrentKeyRow(), 0);
  EXPECT_TRUE(App().image == before);

  App().languageCode = "0";
  page->OnLanguageChanged();
  EXPECT_EQ(page->List(kPowerLevel)->currentText(), "高");
  EXPECT_EQ(Cell(page->ShortcutList(), 20, 1), "位置信息");
  EXPECT_TRUE(App().image == before);
}

// The two hidden tables are built when first asked for; they then hold what the last
// load and language change would have put in them, and the key row the edits hold is
// the highlighted one.
TEST_F(IdentityPageTest, HiddenTablesBuiltLateShowTheLastLoad) {
  // Neither table exists after construction, a reload or a language change, yet the key edits
  // already show row 0 from the loaded records.
  auto page = Make();
  EXPECT_FALSE(page->Built(kShortcutList));
  EXPECT_FALSE(page->Built(kKeyList));
  PutKeys(App().image, "K", 3, '1');
  SetShortcutFunction(App().image, 20, true, 11);
  page->ReloadFromImage();
  App().languageCode = "1";
  page->OnLanguageChanged();
  EXPECT_FALSE(page->Built(kShortcutList));
  EXPECT_FALSE(page->Built(kKeyList));
  EXPECT_EQ(page->CurrentKeyRow(), 0);
  EXPECT_EQ(page->Edit(kKeyName)->text(), "K0");

  // Asking for KeyList builds it hidden, with the three rows, the English header from the earlier
  // change and row 0 current, matching the edits.
  QTableWidget* keys = page->KeyList();
  ASSERT_EQ(keys->rowCount(), 3);
  EXPECT_TRUE(keys->isHidden());
  EXPECT_EQ(keys->horizontalHeaderItem(kColValue)->text(), "Key Value");
  EXPECT_EQ(Cell(keys, 2, kColName), "K2");
  // The serial column counts from 1, so row 2 reads 3.
  EXPECT_EQ(Cell(keys, 2, kColSerial), "3");
  EXPECT_EQ(keys->currentRow(), 0);
  QTableWidget* shortcuts = page->ShortcutList();
  EXPECT_TRUE(shortcuts->isHidden());
  EXPECT_EQ(shortcuts->rowCount(), 24);
  EXPECT_EQ(Cell(shortcuts, 20, 0), "Side button 1");
  // Row 20's long-press cell shows the label of function 11, which SetShortcutFunction wrote
  // before the reload.
  EXPECT_EQ(Cell(shortcuts, 20, 2), page->List(kLongPress)->itemText(11));
  // Control returns the table just built, not a second one.
  EXPECT_EQ(page->Control(kKeyList), keys);

  // Built, they follow every later load as before.
  KeyTable(App().image).Delete(0);
  page->ReloadFromImage();
  // Key 0 was deleted in the image, so the reload leaves two rows with K1 moved up to the first.
  EXPECT_EQ(keys->rowCount(), 2);
  EXPECT_EQ(Cell(keys, 0, kColName), "K1");
  EXPECT_EQ(keys->currentRow(), 0);
  EXPECT_EQ(page->CurrentKeyRow(), 0);
}

TEST_F(IdentityPageTest, ShortcutFunctionsGoToTheChosenKey) {
  auto page = Make();
  // Asking for the list builds it with 24 rows; no row is chosen yet, so the short-press list
  // starts disabled.
  EXPECT_EQ(page->ShortcutList()->rowCount(), 24);
  EXPECT_EQ(Cell(page->ShortcutList(), 23, 0), "侧键(仅车台)");
  EXPECT_FALSE(page->List(kShortPress)->isEnabled());
  // A digit key has no short press.
  page->SelectShortcut(3);
  EXPECT_FALSE(page->List(kShortPress)->isEnabled());
  EXPECT_TRUE(page->List(kLongPress)->isEnabled());
  Select(*page, kLongPress, 11);
  // Bytes sit at 0x37f9c + 3 × row: row 3 starts at +9 and its long press lands at +11; row 13
  // starts at +39, with its short press at +40 and long press at +41.
  EXPECT_EQ(App().image.u8(0x37f9c + 9), 3);
  EXPECT_EQ(App().image.u8(0x37f9c + 11), 11);
  EXPECT_EQ(Cell(page->ShortcutList(), 3, 1), "");
  EXPECT_EQ(Cell(page->ShortcutList(), 3, 2), "报警1");
  // Choosing the row in the list does the same.
  page->ShortcutList()->selectRow(13);
  // Row 13 takes a short press, unlike a digit key, so selecting it enables the list.
  EXPECT_TRUE(page->List(kShortPress)->isEnabled());
  Select(*page, kShortPress, 6);
  EXPECT_EQ(App().image.u8(0x37f9c + 39), 13);
  EXPECT_EQ(App().image.u8(0x37f9c + 40), 6);
  EXPECT_EQ(App().image.u8(0x37f9c + 41), 0);
}

// ---- the encryption key editor ------------------------------------------------------------

TEST_F(IdentityPageTest, AddMakesKeysWithFreeIndexesAndTheirOwnValues) {
  auto page = Make();
  // Each click adds a row and makes it current; each Add makes a value of its own, so two made
  // together still differ.
  auto* add = static_cast<QPushButton*>(page->Control(kKeyAdd));
  add->click();
  add->click();
  ASSERT_EQ(page->KeyList()->rowCount(), 2);
  EXPECT_EQ(Cell(page->KeyList(), 0, kColIndex), "0");
  EXPECT_EQ(Cell(page->KeyList(), 0, kColName), "Privacy Key0");
  EXPECT_EQ(Cell(page->KeyList(), 1, kColSerial), "2");
  // The length label is in the default language, since no language change ran in this test.
  EXPECT_EQ(Cell(page->KeyList(), 1, kColLength), "10字符");
  EXPECT_EQ(page->CurrentKeyRow(), 1);
  const PrivacyKey a = KeyTable(App().image).entry(0), b = KeyTable(App().image).entry(1);
  EXPECT_EQ(a.value.size(), 10u);
  EXPECT_NE(a.value, b.value);  // two keys made at once
  EXPECT_EQ(page->Edit(kKeyValue)->text().toStdString(), b.value);

  // With 1..127 in use the free index is 0, never 128.
  App().image = SettingsImage();
  KeyTable t(App().image);
  for (uint32_t i = 0; i < 127; ++i) {
    t.setIndex(i, uint8_t(i + 1));
    t.setName(i, "K" + std::to_string(i + 1));
  }
  page->LoadKeyTable();
  add->click();
  ASSERT_EQ(page->KeyList()->rowCount(), 128);
  EXPECT_EQ(Cell(page->KeyList(), 127, kColIndex), "0");
  // The raw index byte of slot 127, at kKeys + 82 × 127, is 0.
  EXPECT_EQ(App().image.u8(kKeys + kKeyStride * 127), 0);
  // A full list ignores Add.
  const SettingsImage full = App().image;
  add->click();
  EXPECT_EQ(page->KeyList()->rowCount(), 128);
  // 128 rows is the limit: a further click changes neither the table nor any byte.
  EXPECT_TRUE(App().image == full);
}

TEST_F(IdentityPageTest, KeyEditsAreCheckedAndStored) {
  auto page = Make();
  PutKeys(App().image, "K", 3, '1');
  page->LoadKeyTable();
  // Row 1 holds index 1, name K1 and value 2222222222, which the refusals below put back.
  page->SelectKeyRow(1);
  struct Case {
    int control;
    const char* typed;
    const char* message;
    const char* shownAfter;
  };
  // The cases run in order on row 1: index 2 clashes with row 2 and K0 with row 0; 127 is accepted
  // as the top of 0 to 127; a value with a G or an empty one is refused, ten lowercase hex digits
  // pass.
  const Case cases[] = {
      {kKeyIndex, "128", "非法数值，秘钥索引最小为0，最大为127", "1"},
      {kKeyIndex, "2", "秘钥索引不能重复!", "1"},
      {kKeyIndex, "", "秘钥索引不能为空", "1"},
      {kKeyIndex, "127", "", "127"},
      {kKeyName, "K0", "秘钥名不能重复!", "K1"},
      {kKeyName, "Ops", "", "Ops"},
      {kKeyValue, "12AG", "密钥不能包含非法字符！", "2222222222"},
      {kKeyValue, "", "秘钥值不能为空", "2222222222"},
      {kKeyValue, "0123abcdef", "", "0123abcdef"},
  };
  for (const Case& c : cases) {
    msg_->clear();
    TypeInto(page->Edit(c.control), QString::fromUtf8(c.typed));
    EXPECT_EQ(msg_->texts().join("|"), QString::fromUtf8(c.message)) << c.control << " " << c.typed;
    EXPECT_EQ(page->Edit(c.control)->text(), QString::fromUtf8(c.shownAfter)) << c.control << " " << c.typed;
  }
  // Accepted edits reached record 1 and its table row.
  const PrivacyKey k = KeyTable(App().image).entry(1);
  EXPECT_EQ(k.index, 127);
  EXPECT_EQ(k.name, "Ops");
  EXPECT_EQ(k.value, "0123abcdef");
  EXPECT_EQ(Cell(page->KeyList(), 1, kColIndex), "127");
  EXPECT_EQ(Cell(page->KeyList(), 1, kColValue), "0123abcdef");

  // A new length gives a fresh value of that length, stored with the row.
  Select(*page, kKeyLength, 2);
  const QString fresh = page->Edit(kKeyValue)->text();
  // Length choice 2 gives a 64-character value and the label to match; the edit's limit follows on
  // focus.
  EXPECT_EQ(fresh.size(), 64);
  EXPECT_EQ(Cell(page->KeyList(), 1, kColLength), "64字符");
  SendFocus(page->Edit(kKeyValue), QEvent::FocusIn);
  EXPECT_EQ(page->Edit(kKeyValue)->maxLength(), 64);
  SendFocus(page->Edit(kKeyValue), QEvent::FocusOut);
  // Leaving the row stores the new length code with the fresh value.
  page->SelectKeyRow(2);
  EXPECT_EQ(KeyTable(App().image).entry(1).lengthCode, 2);
  EXPECT_EQ(KeyTable(App().image).entry(1).value, fresh.toStdString());

  // The 10-character limit of a short key never cuts a longer value a file holds.
  KeyTable(App().image).setValue(0, std::string(40, 'B'));
  page->LoadKeyTable();
  SendFocus(page->Edit(kKeyValue), QEvent::FocusIn);
  // The 40 B's show in full although this key's length allows 10, and leaving row 0 stores them
  // unchanged.
  EXPECT_EQ(page->Edit(kKeyValue)->text(), QString(40, 'B'));
  SendFocus(page->Edit(kKeyValue), QEvent::FocusOut);
  page->SelectKeyRow(1);
  EXPECT_EQ(KeyTable(App().image).entry(0).value, std::string(40, 'B'));
}

TEST_F(IdentityPageTest, DeleteMovesTheFollowingKeyUpAndClearAsksFirst) {
  auto page = Make();
  PutKeys(App().image, "K", 3, '1');
  // Key 2 gets length code 1 so its moved record can be told apart byte for byte.
  KeyTable(App().image).setLengthCode(2, 1);
  page->LoadKeyTable();
  const std::string third = KeyBytes(App().image, 2);
  page->SelectKeyRow(1);
  // Deleting row 1 copies record 2 into slot 1 and zeroes slot 2; serials renumber and row 1, now
  // K2, stays current.
  static_cast<QPushButton*>(page->Control(kKeyDelete))->click();
  ASSERT_EQ(page->KeyList()->rowCount(), 2);
  EXPECT_EQ(KeyBytes(App().image, 1), third);
  EXPECT_EQ(KeyBytes(App().image, 2), std::string(kKeyStride, '\0'));
  EXPECT_EQ(Cell(page->KeyList(), 1, kColSerial), "2");
  EXPECT_EQ(Cell(page->KeyList(), 1, kColName), "K2");
  EXPECT_EQ(page->CurrentKeyRow(), 1);
  EXPECT_EQ(page->Edit(kKeyName)->text(), "K2");
  // Deleting the last row makes the one before it current.
  static_cast<QPushButton*>(page->Control(kKeyDelete))->click();
  EXPECT_EQ(page->CurrentKeyRow(), 0);
  EXPECT_EQ(page->Edit(kKeyName)->text(), "K0");

  // Clear asks a question first; the queued answers give the user's No, then Yes.
  auto* clear = static_cast<QPushButton*>(page->Control(kKeyClear));
  msg_->answers.push_back(false);
  clear->click();
  ASSERT_EQ(msg_->boxes.size(), 1u);
  EXPECT_EQ(msg_->boxes[0].kind, RecordingMessenger::Box::Question);
  EXPECT_EQ(msg_->boxes[0].text, "确定要删除全部加密数据吗？");
  EXPECT_EQ(msg_->boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(page->KeyList()->rowCount(), 1);
  msg_->answers.push_back(true);
  clear->click();
  // Yes empties table and image: no current row, empty edits and a zeroed first record.
  EXPECT_EQ(page->KeyList()->rowCount(), 0);
  EXPECT_EQ(page->CurrentKeyRow(), -1);
  EXPECT_EQ(page->Edit(kKeyName)->text(), "");
  EXPECT_EQ(KeyBytes(App().image, 0), std::string(kKeyStride, '\0'));
}

TEST_F(IdentityPageTest, OpeningAFileNeverWritesTheOldFilesKeyIntoIt) {
  CMainDlg view;
  auto* page = static_cast<CDlgScreen03*>(view.Page(PageId::Screen03));
  ASSERT_NE(page, nullptr);
  // File A is shown, its key 0 being edited (a new length chosen, not yet stored).
  PutKeys(App().image, "A", 2, '1');
  view.ShowPage(node::kRegularSet, nullptr);
  ASSERT_EQ(page->CurrentKeyRow(), 0);
  // Length 1 is chosen for A's key 0 but not stored, so the editor holds a pending change when B
  // opens.
  Select(*page, kKeyLength, 1);
  // File B is opened.
  auto b = std::make_unique<SettingsImage>();
  PutKeys(*b, "B", 2, '5');
  const QString path = TempPath("b.bin");
  ASSERT_EQ(WriteImageFile(path.toStdString(), *b), FileError::None);
  // Reading B must drop A's pending edit; the editor now shows B's row 0.
  ASSERT_TRUE(view.ReadSettingsFile(path));
  EXPECT_EQ(page->CurrentKeyRow(), 0);
  EXPECT_EQ(page->Edit(kKeyName)->text(), "B0");
  // Choosing another row stores key 0 from what the editor shows: B's own key.
  page->SelectKeyRow(1);
  page->SelectKeyRow(0);
  // Switching away and back stores row 0 from the editor; both records equal B's byte for byte,
  // and no message box appeared.
  EXPECT_EQ(KeyBytes(App().image, 0), KeyBytes(*b, 0));
  EXPECT_EQ(KeyBytes(App().image, 1), KeyBytes(*b, 1));
  EXPECT_TRUE(msg_->boxes.empty());
}

TEST_F(IdentityPageTest, AKeyValueNeverReachesTheHelpBar) {
  CMainDlg view;
  // Key 0's value is 7777777777 from digit '7'; the checks look for exactly that text.
  PutKeys(App().image, "K", 1, '7');
  view.ShowPage(node::kRegularSet, nullptr);
  CPage* page = view.Page(PageId::Screen03);
  auto* help = view.findChild<QTextEdit*>("1385");
  ASSERT_NE(help, nullptr);
  SendFocus(page->Edit(kKeyValue), QEvent::FocusIn);
  // Focus on the value edit fills the help bar with the field's label, but the value shows neither
  // there nor in the window title.
  EXPECT_TRUE(help->toPlainText().startsWith("秘钥值")) << help->toPlainText().toStdString();
  EXPECT_FALSE(help->toPlainText().contains("7777777777"));
  SendFocus(page->Edit(kKeyValue), QEvent::FocusOut);
  EXPECT_FALSE(view.window()->windowTitle().contains("7777777777"));
}

}  // namespace
}  // namespace relvan::test
