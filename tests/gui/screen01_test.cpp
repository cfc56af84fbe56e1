// General settings page CDlgScreen01.
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/defaults.h"
#include "pages/general_settings_page.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using namespace screen01;

class Screen01Test : public GuiTest {
 protected:
  // The page is built with no parent and no host, so it stands alone without the main dialog.
  std::unique_ptr<CDlgScreen01> Make() { return std::make_unique<CDlgScreen01>(nullptr, nullptr); }
  // Emitting activated directly runs the page's selection handling without any widget interaction.
  static void Select(CPage& page, int control, int index) { emit page.List(control)->activated(index); }
};

TEST_F(Screen01Test, WithoutATemplateTheFirstUseDefaultsShow) {
  auto page = Make();
  EXPECT_EQ(page->List(kVocoder)->currentText(), "AMBE");
  EXPECT_EQ(page->List(kBand)->currentText(), "136-174MHz");  // the band byte is 0
  EXPECT_EQ(page->List(kModeSwitch)->currentText(), "同频中转模式");
  // The whole image is compared with a fresh image given only the general defaults. This shows
  // that building the page writes exactly those defaults and nothing else.
  SettingsImage expected;
  ApplyGeneralSettingsDefaults(expected);
  EXPECT_TRUE(App().image == expected);
  EXPECT_EQ(App().image.u8(0x14), 20);
  // The default time-zone byte 20 selects list position 20.
  EXPECT_EQ(page->List(kTimeZone)->currentText(), "东八区");
}

TEST_F(Screen01Test, FirstUseDefaultsAreWrittenOncePerRun) {
  auto first = Make();
  App().image.setU8(0x14, 5);
  App().image.setU8(img::kModeSwitch, 0);
  // The second page is built after the image was changed. Neither it nor a later InitPage on the
  // first page writes the defaults again. So the second page shows mode 0 as "本地模式".
  auto second = Make();
  first->InitPage();
  EXPECT_EQ(App().image.u8(0x14), 5);
  EXPECT_EQ(App().image.u8(img::kModeSwitch), 0);
  EXPECT_EQ(second->List(kModeSwitch)->currentText(), "本地模式");
}

TEST_F(Screen01Test, BandIsStoredAsItsCode) {
  auto page = Make();
  // The list position indexes this table: position 0 stores 0, 1 stores 2 and 2 stores 4. The loop
  // order 2, 0, 1 also covers moving back to lower choices.
  const int codes[] = {0, 2, 4};
  for (int index : {2, 0, 1}) {
    Select(*page, kBand, index);
    EXPECT_EQ(App().image.bandCode(), codes[index]);
  }
}

TEST_F(Screen01Test, OutOfRangeBytesShowTheFallbackAndStayAsTheyAre) {
  auto page = Make();
  // Each list has its own fallback. Time zone 30 shows 20, mode switch 2 shows no selection, and
  // vocoder 2, screen saver 6 and backlight 10 show 0. Time zone 23, mic gain 6 and scenario 2 are
  // valid positions and show as stored.
  const StoredChoice cases[] = {
      {kTimeZone, 0x14, 30, 20},  {kTimeZone, 0x14, 23, 23},     {kVocoder, 0x05, 2, 0},
      {kModeSwitch, img::kModeSwitch, 2, -1}, {kScreenSaver, 0x02, 6, 0}, {kAnalogMicGain, 0x0a, 6, 6},
      {kBacklight, 0x0e, 10, 0},  {kScenario, 0x15, 2, 2},
      // Band: 0, 2, 4 name the bands; 1 and 3 stand for the choice at that position.
      {kBand, img::kBandCode, 0, 0}, {kBand, img::kBandCode, 2, 1}, {kBand, img::kBandCode, 4, 2},
      {kBand, img::kBandCode, 1, 1}, {kBand, img::kBandCode, 3, -1}, {kBand, img::kBandCode, 255, -1},
  };
  ExpectListsShow(*page, cases);
}

TEST_F(Screen01Test, ListsHoldTheirChoicesInOrder) {
  auto page = Make();
  auto items = [&](int control) {
    QStringList out;
    for (int i = 0; i < page->List(control)->count(); ++i) out << page->List(control)->itemText(i);
    return out;
  };
  EXPECT_EQ(items(kVocoder), QStringList({"AMBE", "NVOC"}));
  EXPECT_EQ(items(kBand), QStringList({"136-174MHz", "350-400MHz", "400-470MHz"}));
  // Gains run from +3 down to -3, so index 0 is the highest.
  EXPECT_EQ(items(kAnalogMicGain), QStringList({"3", "2", "1", "0", "-1", "-2", "-3"}));
  EXPECT_EQ(items(kDigitalSpkGain), QStringList({"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(items(kBacklight).size(), 10);
  EXPECT_EQ(items(kBacklight).last(), "100");
  const QStringList zones = items(kTimeZone);
  ASSERT_EQ(zones.size(), 24);
  EXPECT_EQ(zones[0], "东西十二区");
  EXPECT_EQ(zones[1], "西十一区");
  EXPECT_EQ(zones[11], "西一区");
  EXPECT_EQ(zones[12], "中时区");
  EXPECT_EQ(zones[13], "东一区");
  EXPECT_EQ(zones[23], "东十一区");
}

TEST_F(Screen01Test, VisibleAndHiddenControls) {
  auto page = Make();
  for (int id : {kVocoder, kBand, kModeSwitch, kVocoderLabel, kBandLabel, kModeSwitchLabel, kGroupGeneral})
    EXPECT_FALSE(page->Control(id)->isHidden()) << id;
  // All of these stay hidden. Only the three general lists, their labels and the group box are
  // visible.
  for (int id : {kUserMode, kWorkMode, kScreenSaver, kChannelBroadcast, kBluetooth, kRecordPermission, kRecording,
                 kRecordStrategy, kThreshold, kAnalogMicGain, kDigitalMicGain, kAnalogSpkGain, kDigitalSpkGain,
                 kBacklight, kBacklightDelay, kKeyLightDelay, kKeyLock, kLocation, kPositioning, kTimeZone, kScenario,
                 kLanguage, kLanguageLabel, kReadPermission, kWritePermission})
    EXPECT_TRUE(page->Control(id)->isHidden()) << id;
  // User mode is also disabled, and the threshold accepts at most three characters.
  EXPECT_FALSE(page->List(kUserMode)->isEnabled());
  EXPECT_EQ(page->Edit(kThreshold)->maxLength(), 3);
}

TEST_F(Screen01Test, LanguageChangeRelabelsAndKeepsEverySelection) {
  auto page = Make();
  // The selections are made before the language switch. The English texts that follow must keep
  // these positions.
  Select(*page, kVocoder, 1);
  Select(*page, kBand, 1);
  Select(*page, kModeSwitch, 0);
  App().languageCode = "1";
  page->OnLanguageChanged();
  EXPECT_EQ(page->List(kVocoder)->currentText(), "NVOC");
  EXPECT_EQ(page->List(kBand)->currentText(), "350-400MHz");
  EXPECT_EQ(page->List(kModeSwitch)->currentText(), "Local Mode");
  EXPECT_EQ(page->Label(kVocoderLabel)->text(), "Sound Code");
  EXPECT_EQ(page->Label(kModeSwitchLabel)->text(), "Mode Switching");
  EXPECT_EQ(static_cast<QGroupBox*>(page->Control(kGroupGeneral))->title(), "General Set");
  EXPECT_EQ(page->List(kTimeZone)->itemText(20), "Eastern Zone 8");
  // Switching back to code "0" gives the Chinese texts again with the same selection.
  App().languageCode = "0";
  page->OnLanguageChanged();
  EXPECT_EQ(page->List(kModeSwitch)->currentText(), "本地模式");
  EXPECT_EQ(page->Label(kBandLabel)->text(), "频段");
}

TEST_F(Screen01Test, LocationDrivesPositioning) {
  auto page = Make();
  // Location 2 is stored at 0x12. It also sets positioning at 0x13 to 1 and enables that list.
  // Location 0 resets positioning to 0 and disables it.
  Select(*page, kLocation, 2);
  EXPECT_EQ(App().image.u8(0x12), 2);
  EXPECT_EQ(App().image.u8(0x13), 1);
  EXPECT_TRUE(page->List(kPositioning)->isEnabled());
  EXPECT_EQ(page->List(kPositioning)->currentIndex(), 1);
  Select(*page, kLocation, 0);
  EXPECT_EQ(App().image.u8(0x12), 0);
  EXPECT_EQ(App().image.u8(0x13), 0);
  EXPECT_FALSE(page->List(kPositioning)->isEnabled());
  EXPECT_EQ(page->List(kPositioning)->currentIndex(), 0);
}

TEST_F(Screen01Test, RecordingFollowsItsPermission) {
  auto page = Make();
  struct Case {
    uint8_t permission, recording;
    int shown;
    bool enabled;
  };
  // Permission 0 or the unknown 9 disables the recording list. A recording byte of 7 is out of
  // range and shows index 0. No load rewrites the stored recording byte.
  for (const Case& c : {Case{0, 1, 0, false}, Case{1, 1, 1, true}, Case{1, 7, 0, true}, Case{9, 1, 0, false}}) {
    App().image.setU8(0x06, c.permission);
    App().image.setU8(0x07, c.recording);
    page->LoadFromImage();
    EXPECT_EQ(page->List(kRecording)->currentIndex(), c.shown) << int(c.permission) << int(c.recording);
    EXPECT_EQ(page->List(kRecording)->isEnabled(), c.enabled);
    EXPECT_EQ(App().image.u8(0x07), c.recording);
  }
  App().image.setU8(0x07, 1);
  // Revoking the permission clears the shown selection to -1 and disables the list, but the stored
  // byte is left at 1.
  Select(*page, kRecordPermission, 0);
  EXPECT_EQ(App().image.u8(0x06), 0);
  EXPECT_EQ(App().image.u8(0x07), 1);  // not changed
  EXPECT_EQ(page->List(kRecording)->currentIndex(), -1);
  EXPECT_FALSE(page->List(kRecording)->isEnabled());
  Select(*page, kRecordPermission, 1);
  EXPECT_TRUE(page->List(kRecording)->isEnabled());
}

TEST_F(Screen01Test, ThresholdField) {
  RecordingMessenger& msg = *msg_;
  auto page = Make();
  QLineEdit* edit = page->Edit(kThreshold);
  App().image.setU8(0x09, 40);
  page->LoadFromImage();
  EXPECT_EQ(edit->text(), "40");
  struct Case {
    const char* code;
    const char* typed;
    const char* message;
    uint8_t stored;
  };
  // The message follows languageCode. A rejected value keeps 40 stored and "40" shown, while the
  // bounds 0 and 100 are both accepted.
  const Case cases[] = {
      {"0", "", "TF存储满预警阈值不能为空", 40},
      {"1", "", "The TF storage full warning threshold cannot be empty", 40},
      {"0", "101", "TF存储满预警阈值最小值为0，最大值为100", 40},
      {"1", "101",
       "The minimum value of the full warning threshold for TF storage is 0 and the maximum value is 100", 40},
      {"0", "0", nullptr, 0},
      {"0", "100", nullptr, 100},
  };
  for (const Case& c : cases) {
    App().languageCode = c.code;
    App().image.setU8(0x09, 40);
    edit->setText("40");
    msg.clear();
    TypeInto(edit, c.typed);
    EXPECT_EQ(App().image.u8(0x09), c.stored) << c.typed;
    EXPECT_EQ(msg.texts(), c.message ? QStringList({QString::fromUtf8(c.message)}) : QStringList()) << c.typed;
    if (c.message) {
      EXPECT_EQ(edit->text(), "40");
    }
  }
  // An empty threshold gets the default "1" when it takes focus.
  edit->setText("");
  SendFocus(edit, QEvent::FocusIn);
  EXPECT_EQ(edit->text(), "1");
}

}  // namespace
}  // namespace relvan::test
