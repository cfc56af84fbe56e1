// The password dialog (365) and the machine information page (332) on the
// offscreen platform; controls found by resource number.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/app_state.h"
#include "app/messenger.h"
#include "pages/machine_info_page.h"
#include "view/dlg_password.h"
#include "view/main_dlg.h"

namespace relvan {
namespace {

// Finds a child of type T whose object name is the decimal resource number, so id 1405 matches an
// object named "1405"; it yields null when none matches, and the callers dereference it without a
// check.
template <class T>
T* Find(QWidget& root, int id) {
  return root.findChild<T*>(QString::number(id));
}

class RwGuiTest : public ::testing::Test {
 protected:
  // Resetting the shared application state on both sides of each test stops a language code or
  // stored password set in one test from reaching the next.
  void SetUp() override { ResetAppState(); }
  void TearDown() override { ResetAppState(); }
  // Its texts() are compared with the message boxes a test expects the dialog to raise.
  RecordingMessenger msg_;
};

TEST_F(RwGuiTest, PasswordDialogTexts) {
  struct Case {
    const char* lang;
    const char* title;
    const char* label;
    const char* ok;
  };
  // Code "2" gets the same texts as "0"; only "1" switches to English.
  for (const Case& c : {Case{"0", "Dialog", "读写频密码", "确定"}, Case{"1", "Password", "Cps password", "OK"},
                        Case{"2", "Dialog", "读写频密码", "确定"}}) {
    App().languageCode = c.lang;
    CDlgPassword dlg;
    EXPECT_EQ(dlg.objectName(), "365");
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title)) << c.lang;
    EXPECT_EQ(Find<QLabel>(dlg, 1406)->text(), QString::fromUtf8(c.label)) << c.lang;
    EXPECT_EQ(Find<QPushButton>(dlg, 1)->text(), QString::fromUtf8(c.ok)) << c.lang;
    EXPECT_EQ(Find<QLineEdit>(dlg, 1405)->echoMode(), QLineEdit::Password);
    QLineEdit* edit = Find<QLineEdit>(dlg, 1405);
    // Polishing applies the style before the text is read back, so displayText shows one mask
    // character per typed character: three for "ab1".
    edit->ensurePolished();
    edit->setText("ab1");
    EXPECT_EQ(edit->displayText(), "***");
  }
}

TEST_F(RwGuiTest, PasswordDialogRefusesAnEmptyPasswordAndTrims) {
  CDlgPassword dlg;
  dlg.show();
  QLineEdit* edit = Find<QLineEdit>(dlg, 1405);
  // A text of spaces alone counts as empty: the click raises one message and the dialog stays open
  // with a rejected result.
  edit->setText("   ");
  QTest::mouseClick(Find<QPushButton>(dlg, 1), Qt::LeftButton);
  EXPECT_EQ(msg_.texts(), QStringList{QStringLiteral("不能为空！")});
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);

  // Only the outer spaces are trimmed, the inner one stays, and the accepted password is also
  // stored as the device password.
  edit->setText("  12 34  ");
  QTest::mouseClick(Find<QPushButton>(dlg, 1), Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.password(), "12 34");
  EXPECT_EQ(DevicePassword(), "12 34");
}

TEST_F(RwGuiTest, PasswordDialogSwallowsEnterAndEscape) {
  CDlgPassword dlg;
  dlg.show();
  QLineEdit* edit = Find<QLineEdit>(dlg, 1405);
  edit->setText("secret");
  // Each key goes both to the edit and to the dialog; none of them may close it or raise a
  // message.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(edit, key);
    QTest::keyClick(&dlg, key);
    EXPECT_TRUE(dlg.isVisible()) << key;
  }
  EXPECT_TRUE(msg_.texts().isEmpty());
  // The close box closes it without a password.
  dlg.close();
  // After close() the typed "secret" is not taken as the password.
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(dlg.password().isEmpty());
}

class Screen10Test : public RwGuiTest {
 protected:
  void SetUp() override {
    RwGuiTest::SetUp();
    view_ = std::make_unique<CMainDlg>();
    // dynamic_cast gives null when the view has no page of this type, and the assert then ends the
    // test before any use of page_.
    page_ = dynamic_cast<CDlgScreen10*>(view_->Page(PageId::Screen10));
    ASSERT_NE(page_, nullptr) << "the view creates the page";
  }
  QString Text(int id) { return Find<QLineEdit>(*page_, id)->text(); }
  std::unique_ptr<CMainDlg> view_;
  CDlgScreen10* page_ = nullptr;
};

TEST_F(Screen10Test, EmptyBeforeAnyTransferAndReadOnly) {
  // All four value fields start empty and read-only before any read from the device.
  for (int id : {1070, 1071, 1072, 1073}) {
    EXPECT_TRUE(Text(id).isEmpty()) << id;
    EXPECT_TRUE(Find<QLineEdit>(*page_, id)->isReadOnly()) << id;
  }
  EXPECT_EQ(Find<QGroupBox>(*page_, 1398)->title(), QStringLiteral("对讲机信息"));
  EXPECT_EQ(Find<QLabel>(*page_, 1395)->text(), QStringLiteral("SN码"));
  // The tree node "机器信息" shows it.
  view_->ShowPage(node::kMachineInfo, nullptr);
  // The node identifier brings up this page from the main view.
  EXPECT_FALSE(page_->isHidden());
}

TEST_F(Screen10Test, ShowBand) {
  struct Case {
    const char* code;
    const char* shown;
  };
  for (const Case& c : {Case{"0", "136-174MHz"}, Case{"2", "350-400MHz"}, Case{"4", "400-470MHz"},
                        Case{" 4 ", "400-470MHz"}, Case{"9", "9"}}) {
    page_->ShowBand(QString::fromLatin1(c.code));
    EXPECT_EQ(Text(1070), QString::fromLatin1(c.shown)) << c.code;
  }
}

TEST_F(Screen10Test, VersionsStopAtAZeroByte) {
  // The length argument keeps the zero byte inside the 9-byte value; the shown text stops before
  // it.
  page_->ShowVersions("3", std::string("V1.0\0junk", 9));
  EXPECT_EQ(Text(1072), "3");
  EXPECT_EQ(Text(1073), "V1.0");
  page_->ShowVersions("\xB5", "\xE9t\xE9");  // each byte one character
  // The single byte 0xB5 becomes the character U+00B5, so bytes are read as Latin-1, not UTF-8.
  EXPECT_EQ(Text(1072), QString(QChar(0xB5)));
  EXPECT_EQ(Text(1073), QString::fromLatin1("\xE9t\xE9"));
}

TEST_F(Screen10Test, LanguageChangeAndReloadKeepTheValues) {
  page_->ShowBand("2");
  page_->ShowVersions("1", "SOFT");
  App().languageCode = "1";
  // The language change renames the group box and every label while the shown values stay.
  view_->OnLanguageChanged();
  EXPECT_EQ(Find<QGroupBox>(*page_, 1398)->title(), "Walkie-talkie information");
  const std::pair<int, const char*> labels[] = {
      {1394, "Frequency band"}, {1395, "SN number"}, {1396, "Hardware version"}, {1397, "Software version"}};
  for (auto [id, text] : labels) EXPECT_EQ(Find<QLabel>(*page_, id)->text(), text) << id;
  // Reloading every page must show the same band and versions again.
  view_->ReloadAllPages();
  EXPECT_EQ(Text(1070), "350-400MHz");
  EXPECT_EQ(Text(1072), "1");
  EXPECT_EQ(Text(1073), "SOFT");
  App().languageCode = "0";
  view_->OnLanguageChanged();
  EXPECT_EQ(Find<QLabel>(*page_, 1394)->text(), QStringLiteral("频段"));
  // Switching back to Chinese still keeps the band text.
  EXPECT_EQ(Text(1070), "350-400MHz");
}

}  // namespace
}  // namespace relvan
