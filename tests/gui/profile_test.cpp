// DeviroZered.ini: reading, defaults written back, the per-user fallback.
#include <QFile>

#include "app/profile.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

class ProfileTest : public GuiTest {};

TEST_F(ProfileTest, MissingValuesStartInChineseAndWriteBothZeros) {
  LoadStartupSettings();  // no file at all
  EXPECT_EQ(App().languageCode, "0");
  EXPECT_EQ(App().diagnosticLogEnabled, 0);
  EXPECT_EQ(IniText(), "[ProductInfo]\nLanguageType=0\nWriteLog=0\n");

  WriteIni("[ProductInfo]\nLanguageType=\nWriteLog=1\n");  // present but empty
  LoadStartupSettings();
  EXPECT_EQ(App().languageCode, "0");
  EXPECT_EQ(App().diagnosticLogEnabled, 1);
  EXPECT_EQ(IniText(), "[ProductInfo]\nLanguageType=0\nWriteLog=1\n");
}

TEST_F(ProfileTest, WriteLogCountsByItsLeadingDigitsAndIsNotRewritten) {
  struct Case {
    const char* value;
    int enabled;
  };
  for (const Case& c : {Case{"abc", 0}, Case{"12abc", 12}, Case{"  7  ", 7}, Case{"-3", -3}, Case{"0x10", 0},
                        Case{"99999999999", 2147483647}}) {
    const QByteArray text = QByteArray("[ProductInfo]\r\nLanguageType=1\r\nWriteLog=") + c.value + "\r\n";
    WriteIni(text);
    App().diagnosticLogEnabled = 55;
    LoadStartupSettings();
    EXPECT_EQ(App().diagnosticLogEnabled, c.enabled) << c.value;
    EXPECT_EQ(IniText(), text) << c.value;
  }
}

TEST_F(ProfileTest, ValuesAreTrimmedCutAndFoundWithoutRegardToCase) {
  WriteIni("; comment\n[other]\nLanguageType=9\n[productinfo]\n  languagetype =   1   \nWriteLog=\"2\"\n");
  LoadStartupSettings();
  EXPECT_EQ(App().languageCode, "1");
  EXPECT_EQ(App().diagnosticLogEnabled, 2);
  WriteIni("[ProductInfo]\nLanguageType=" + QByteArray(300, 'x') + " \n");
  EXPECT_EQ(ReadProfileText("ProductInfo", "LanguageType", {}).size(), 199);
  EXPECT_EQ(ReadProfileText("ProductInfo", "Missing", " def "), "def");
}

TEST_F(ProfileTest, WritingKeepsTheRestOfTheFile) {
  WriteIni("; keep me\r\n[Other]\r\nA=1\r\n\r\n[ProductInfo]\r\nWriteLog=abc\r\n\r\n[Tail]\r\nB=2\r\n");
  EXPECT_TRUE(WriteProfileText("ProductInfo", "LanguageType", "1"));
  EXPECT_EQ(IniText(),
            "; keep me\r\n[Other]\r\nA=1\r\n\r\n[ProductInfo]\r\nWriteLog=abc\r\nLanguageType=1\r\n\r\n[Tail]\r\nB=2\r\n");
  EXPECT_TRUE(WriteProfileText("productinfo", "LANGUAGETYPE", "0"));
  EXPECT_EQ(ReadProfileText("ProductInfo", "LanguageType", {}), "0");
  EXPECT_EQ(IniText().toLower().count("languagetype"), 1);
}

TEST_F(ProfileTest, FallsBackToThePerUserFolderWhenTheExecutableFolderIsNotWritable) {
  EXPECT_EQ(ChooseIniPath(dir_.path() + '/'), dir_.path() + "/DeviroZered.ini");
  const QString fallback = ChooseIniPath(dir_.path() + "/no/such/folder/");
  EXPECT_TRUE(fallback.endsWith("/Relvan/DeviroZered.ini")) << fallback.toStdString();
  EXPECT_FALSE(fallback.startsWith(dir_.path()));
}

}  // namespace
}  // namespace relvan::test
