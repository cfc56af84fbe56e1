// DeviroZered.ini as bytes: one value changes, nothing else; bounded, regular-only reads.
#include "model/profile_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/common/temp_dir.h"

namespace relvan {
namespace {

// Each case pairs the text before with the exact text expected after one SetProfileValue call, so
// any byte changed outside the target value fails. The cases show names matched without regard to
// case and a missing key placed after the section's last non-empty line. They also show a missing
// section appended with the file's own line ending.
TEST(ProfileText, SettingAValueChangesOnlyThatValue) {
  // GBK text (中文 = D6 D0 CE C4) and a stray 0xFF in other sections must survive.
  const std::string gbk = "\xD6\xD0\xCE\xC4";
  // before and after are std::string so that cases can splice in the GBK bytes with +.
  struct Case {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"existing key, CR LF, other sections in GBK",
       "[Names]\r\nA=" + gbk + "\xFF\r\n[ProductInfo]\r\nLanguageType=0\r\nWriteLog=1\r\n",
       "ProductInfo", "LanguageType", "1",
       "[Names]\r\nA=" + gbk + "\xFF\r\n[ProductInfo]\r\nLanguageType=1\r\nWriteLog=1\r\n"},
      {"blanks and spelling before the '=' stay", "[productinfo]\n  languagetype =   1   \n", "ProductInfo",
       "LanguageType", "0", "[productinfo]\n  languagetype =0\n"},
      {"missing key goes behind the section's last line", "[ProductInfo]\r\nWriteLog=abc\r\n\r\n[Tail]\r\nB=2\r\n",
       "ProductInfo", "LanguageType", "1", "[ProductInfo]\r\nWriteLog=abc\r\nLanguageType=1\r\n\r\n[Tail]\r\nB=2\r\n"},
      {"missing key after a last line without an ending", "[ProductInfo]\nWriteLog=0", "ProductInfo",
       "LanguageType", "0", "[ProductInfo]\nWriteLog=0\nLanguageType=0"},
      {"missing section is appended with the file's line ending", "; " + gbk + "\r\n[Other]\r\nX=1",
       "ProductInfo", "WriteLog", "0", "; " + gbk + "\r\n[Other]\r\nX=1\r\n[ProductInfo]\r\nWriteLog=0\r\n"},
      {"empty file", "", "ProductInfo", "LanguageType", "0", "[ProductInfo]\nLanguageType=0\n"},
      {"a comment is not the key", "[ProductInfo]\n;LanguageType=5\n", "ProductInfo", "LanguageType", "1",
       "[ProductInfo]\n;LanguageType=5\nLanguageType=1\n"},
      {"the first of two equal sections", "[ProductInfo]\nA=1\n[X]\n[PRODUCTINFO]\nB=2\n", "ProductInfo", "C", "3",
       "[ProductInfo]\nA=1\nC=3\n[X]\n[PRODUCTINFO]\nB=2\n"},
      {"a key of the second equal section is the one changed", "[ProductInfo]\nA=1\n[productinfo]\nB=2\n",
       "ProductInfo", "B", "9", "[ProductInfo]\nA=1\n[productinfo]\nB=9\n"},
      {"a value never adds a line", "[P]\nK=1\n", "P", "K", "2\r\n[Evil]", "[P]\nK=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = SetProfileValue(c.before, c.section, c.key, c.value);
    EXPECT_EQ(out, c.after);
    // A stored value is cut at its first CR or LF: for "2\r\n[Evil]", find_first_of gives 1 and
    // the expected value is "2". With neither present, npos makes substr keep the whole value.
    std::string expectedValue = c.value;
    expectedValue = expectedValue.substr(0, expectedValue.find_first_of("\r\n"));
    // In the case with two equal sections, B exists only in the second block, so the lookup must
    // search past the first matching section.
    EXPECT_EQ(FindProfileValue(out, c.section, c.key), expectedValue);
  }
}

// LanguageType also sits in a comment and under another section, and neither may match. Blanks
// around the key and value are trimmed and the quotes around 2 removed. An empty value comes back
// as "" rather than nullopt, and nullopt means the section or key is absent.
TEST(ProfileText, FindingAValue) {
  const std::string text =
      "; LanguageType=7\n[other]\nLanguageType=9\n[productinfo]\n  languagetype =   1   \nWriteLog=\"2\"\n"
      "Long=" + std::string(300, 'x') + " \n[P2]\nK=\n";
  EXPECT_EQ(FindProfileValue(text, "ProductInfo", "LanguageType"), "1");
  EXPECT_EQ(FindProfileValue(text, "PRODUCTINFO", "writelog"), "2");
  // Long holds 300 x's and a trailing blank, and only 199 x's come back, so values are capped at
  // 199 characters.
  EXPECT_EQ(FindProfileValue(text, "ProductInfo", "Long"), std::string(199, 'x'));
  EXPECT_EQ(FindProfileValue(text, "P2", "K"), "");
  EXPECT_EQ(FindProfileValue(text, "ProductInfo", "Missing"), std::nullopt);
  EXPECT_EQ(FindProfileValue(text, "Missing", "LanguageType"), std::nullopt);
}

TEST(ProfileText, ReadsOnlyRegularFilesAndAtMostTheLimit) {
  test::TempDir dir;
  const std::string regular = dir / "a.ini";
  // Each ofstream is a temporary, so it is flushed and closed at the end of its statement, before
  // any read.
  std::ofstream(regular, std::ios::binary) << "[P]\nK=1\n";
  const std::string big = dir / "big.ini";
  // big.ini is kProfileFileLimit plus eight bytes long; its case expects TooLarge together with
  // exactly the first kProfileFileLimit bytes.
  std::ofstream(big, std::ios::binary) << "[P]\nK=2\n" << std::string(kProfileFileLimit, ';');
  const std::string fifo = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = dir / "zero.ini";
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string folder = dir / "folder.ini";
  std::filesystem::create_directory(folder);
  // A regular file whose reading fails, even for root.
  const std::string failing = dir / "failing.ini";
  // This link expects Unreadable rather than NotRegular, so the type check follows links to their
  // target. /proc/self/mem stats as a regular file.
  std::filesystem::create_symlink("/proc/self/mem", failing);

  struct Case {
    std::string path;
    SmallFileStatus status;
    std::string content;
  } cases[] = {
      {regular, SmallFileStatus::Ok, "[P]\nK=1\n"},
      {dir / "none.ini", SmallFileStatus::Missing, ""},
      {big, SmallFileStatus::TooLarge, ("[P]\nK=2\n" + std::string(kProfileFileLimit, ';')).substr(0, kProfileFileLimit)},
      {fifo, SmallFileStatus::NotRegular, ""},
      {zero, SmallFileStatus::NotRegular, ""},
      {folder, SmallFileStatus::NotRegular, ""},
      {failing, SmallFileStatus::Unreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const SmallFile f = ReadSmallFile(c.path);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.content, c.content);
    // Every status other than Ok and Missing must carry a non-empty reason.
    if (c.status != SmallFileStatus::Ok && c.status != SmallFileStatus::Missing) {
      EXPECT_FALSE(SmallFileReason(f).empty());
    }
  }
  // Root ignores permission bits, so the mode-0 check is meaningful only for other users.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(regular.c_str(), 0), 0);
    EXPECT_EQ(ReadSmallFile(regular).status, SmallFileStatus::Unreadable);
  }
}

}  // namespace
}  // namespace relvan
