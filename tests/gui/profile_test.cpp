// DeviroZered.ini: reading, defaults written back, the per-user fallback.
#include <QFile>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/profile.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

// GuiTest supplies dir_, WriteIni, IniText and the app state used here.
class ProfileTest : public GuiTest {};

TEST_F(ProfileTest, MissingValuesStartInChineseAndWriteBothZeros) {
  LoadStartupSettings();  // no file at all
  EXPECT_EQ(App().languageCode, "0");
  EXPECT_EQ(App().diagnosticLogEnabled, 0);
  // Both defaults are written under [ProductInfo] in this order, with \n line ends.
  EXPECT_EQ(IniText(), "[ProductInfo]\nLanguageType=0\nWriteLog=0\n");

  WriteIni("[ProductInfo]\nLanguageType=\nWriteLog=1\n");  // present but empty
  LoadStartupSettings();
  EXPECT_EQ(App().languageCode, "0");
  EXPECT_EQ(App().diagnosticLogEnabled, 1);
  // Only the empty LanguageType is filled in; the existing WriteLog=1 is kept.
  EXPECT_EQ(IniText(), "[ProductInfo]\nLanguageType=0\nWriteLog=1\n");
}

TEST_F(ProfileTest, WriteLogCountsByItsLeadingDigitsAndIsNotRewritten) {
  struct Case {
    const char* value;
    int enabled;
  };
  // The value is read as a leading integer. Surrounding spaces are skipped and the sign is kept.
  // "0x10" reads as 0 because only the leading 0 counts. The 11-digit value clamps to 2147483647.
  for (const Case& c : {Case{"abc", 0}, Case{"12abc", 12}, Case{"  7  ", 7}, Case{"-3", -3}, Case{"0x10", 0},
                        Case{"99999999999", 2147483647}}) {
    const QByteArray text = QByteArray("[ProductInfo]\r\nLanguageType=1\r\nWriteLog=") + c.value + "\r\n";
    WriteIni(text);
    // Seeding 55 shows that the parsed result is assigned even when it is 0.
    App().diagnosticLogEnabled = 55;
    LoadStartupSettings();
    EXPECT_EQ(App().diagnosticLogEnabled, c.enabled) << c.value;
    // The file stays byte for byte the same, \r\n endings included, because a WriteLog that is
    // present is not rewritten.
    EXPECT_EQ(IniText(), text) << c.value;
  }
}

TEST_F(ProfileTest, ValuesAreTrimmedCutAndFoundWithoutRegardToCase) {
  // The section and key are matched without regard to case. The key in [other] and the comment
  // line are ignored. The spaces around "1" and the quotes around "2" are removed.
  WriteIni("; comment\n[other]\nLanguageType=9\n[productinfo]\n  languagetype =   1   \nWriteLog=\"2\"\n");
  LoadStartupSettings();
  EXPECT_EQ(App().languageCode, "1");
  EXPECT_EQ(App().diagnosticLogEnabled, 2);
  WriteIni("[ProductInfo]\nLanguageType=" + QByteArray(300, 'x') + " \n");
  // 300 characters plus a trailing space read back as only 199 characters.
  EXPECT_EQ(ReadProfileText("ProductInfo", "LanguageType", {}).size(), 199);
  // The default text is trimmed as well.
  EXPECT_EQ(ReadProfileText("ProductInfo", "Missing", " def "), "def");
}

TEST_F(ProfileTest, WritingKeepsTheRestOfTheFile) {
  WriteIni("; keep me\r\n[Other]\r\nA=1\r\n\r\n[ProductInfo]\r\nWriteLog=abc\r\n\r\n[Tail]\r\nB=2\r\n");
  // A missing key is appended at the end of its section, before the blank line and [Tail], using
  // the file's \r\n endings.
  EXPECT_TRUE(WriteProfileText("ProductInfo", "LanguageType", "1"));
  EXPECT_EQ(IniText(),
            "; keep me\r\n[Other]\r\nA=1\r\n\r\n[ProductInfo]\r\nWriteLog=abc\r\nLanguageType=1\r\n\r\n[Tail]\r\nB=2\r\n");
  // A write spelled in different case replaces the existing key in place, so only one LanguageType
  // remains.
  EXPECT_TRUE(WriteProfileText("productinfo", "LANGUAGETYPE", "0"));
  EXPECT_EQ(ReadProfileText("ProductInfo", "LanguageType", {}), "0");
  EXPECT_EQ(IniText().toLower().count("languagetype"), 1);
}

TEST_F(ProfileTest, WritingKeepsEveryOtherByteOfTheFile) {
  // Text of other programs in GBK (中文) and bytes that are not text at all.
  const QByteArray before = "[Names]\r\nA=\xD6\xD0\xCE\xC4\xFF\r\n[ProductInfo]\r\nLanguageType=0\r\nWriteLog=0\r\n";
  WriteIni(before);
  EXPECT_TRUE(WriteProfileText("ProductInfo", "LanguageType", "1"));
  QByteArray expected = before;
  // Only the one value changes. The GBK text and the 0xFF byte of the other section stay as they
  // were.
  expected.replace("LanguageType=0", "LanguageType=1");
  EXPECT_EQ(IniText(), expected);
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverWrittenAndReportedOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to an endless device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a file whose reading fails", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); }},
      {"a file longer than 64 KiB",
       [](const std::string& p) {
         // 70000 semicolons push the file past 64 KiB after WriteLog=3.
         std::ofstream(p, std::ios::binary) << "[ProductInfo]\nWriteLog=3\n" << std::string(70000, ';') << "\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // State and path are reset for each case, and any old entry is removed so that make creates a
    // fresh one.
    ResetAppState();
    App().iniPath = dir_.filePath(QStringLiteral("DeviroZered.ini"));
    const std::string path = App().iniPath.toStdString();
    std::filesystem::remove(path);
    c.make(path);
    const auto status = std::filesystem::symlink_status(path);
    // The size is recorded only for a regular file. The FIFO and the links are checked by their
    // type alone.
    const auto size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path) : 0;

    LoadStartupSettings();  // would write both defaults back
    // An unreadable file leaves the language at its default "0".
    EXPECT_EQ(App().languageCode, "0");
    EXPECT_FALSE(WriteProfileText("ProductInfo", "LanguageType", "1"));

    // An unchanged type and size show that no write replaced or touched the entry.
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), status.type());
    if (std::filesystem::is_regular_file(status)) {
      EXPECT_EQ(std::filesystem::file_size(path), size);
    }
    // The first call returns the report, naming the path, and clears it. A later failure of the
    // same kind is not reported again.
    const QString problem = TakeProfileProblem();
    EXPECT_TRUE(problem.contains(App().iniPath)) << problem.toStdString();
    EXPECT_TRUE(TakeProfileProblem().isEmpty());
    EXPECT_FALSE(WriteProfileText("ProductInfo", "LanguageType", "0"));
    EXPECT_TRUE(TakeProfileProblem().isEmpty());  // once per run
  }
  // Of the long file, the keys in its first 64 KiB still count.
  EXPECT_EQ(ReadProfileText("ProductInfo", "WriteLog", {}), "3");
}

TEST_F(ProfileTest, FallsBackToThePerUserFolderWhenTheExecutableFolderIsNotWritable) {
  // A writable folder keeps the file beside it. A missing folder sends the path to a per-user
  // Relvan folder outside dir_.
  EXPECT_EQ(ChooseIniPath(dir_.path() + '/'), dir_.path() + "/DeviroZered.ini");
  const QString fallback = ChooseIniPath(dir_.path() + "/no/such/folder/");
  EXPECT_TRUE(fallback.endsWith("/Relvan/DeviroZered.ini")) << fallback.toStdString();
  EXPECT_FALSE(fallback.startsWith(dir_.path()));
}

}  // namespace
}  // namespace relvan::test
