/*
 * Tests backup naming, time arithmetic, saving, listing and pruning on real folders. A name is
 * built from a stamp, a port label, the read or write kind, band and version labels, and a
 * sequence suffix from 2 on, and ParseBackupFileName accepts only names in that exact form.
 * SaveBackup takes the next free sequence, ListBackups returns parsed entries newest first, and
 * PruneBackups works from that list against a given current stamp.
 */
#include "model/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/common/temp_dir.h"
#include "tests/common/file_bytes.h"
#include "tests/common/file_size_limit.h"

using namespace relvan;
using relvan::test::TempDir;
namespace fs = std::filesystem;

namespace {


// Fills the fields a file name needs; band and version are fixed, so only time, port, kind and
// sequence vary between tests.
BackupInfo Info(BackupStamp t, std::string port = "ttyUSB0", BackupKind kind = BackupKind::Read) {
  BackupInfo i;
  i.time = t;
  i.port = std::move(port);
  i.kind = kind;
  i.band = "400-470";
  i.version = "V2.03";
  return i;
}

// Creates or truncates the file with one byte; listing and pruning go by names, so the contents do
// not matter.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// `days` whole days before 2026-12-12 12:00:00.
BackupStamp DaysBefore(int days) {
  using namespace std::chrono;
  // Calendar arithmetic on sys_days rolls back across month and year ends; the time of day is
  // always noon.
  const sys_days d = sys_days{2026y / December / 12} - std::chrono::days{days};
  const year_month_day ymd{d};
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), 12, 0, 0};
}

}  // namespace

TEST(BackupName, FieldsAndLabels) {
  // The layout is date, six-digit time, port, kind, band and version, then the sequence only when
  // it is not 1.
  EXPECT_EQ(BackupFileName(Info({2026, 12, 12, 14, 30, 5})), "2026-12-12_143005_ttyUSB0_read_400-470_V2.03.bin");
  BackupInfo w = Info({2027, 1, 2, 3, 4, 5}, "COM10", BackupKind::Write);
  w.sequence = 3;
  EXPECT_EQ(BackupFileName(w), "2027-01-02_030405_COM10_write_400-470_V2.03_3.bin");

  // Port labels keep the last path part, turn '_', ' ' and ':' into '-' so nothing clashes with
  // the field separator, keep non-ASCII letters, and fall back to "unknown" when nothing is left.
  struct Case {
    std::string_view port, label;
  } ports[] = {
      {"/dev/ttyUSB0", "ttyUSB0"}, {"\\\\.\\COM3", "COM3"},       {"COM10", "COM10"},
      {"/tmp/my_radio", "my-radio"}, {"/tmp/a b:c", "a-b-c"},    {"", "unknown"},
      {"/dev/", "unknown"},         {"/tmp/电台", "电台"},
  };
  for (const Case& c : ports) EXPECT_EQ(BackupPortLabel(c.port), c.label) << c.port;

  using namespace std::string_view_literals;
  // Version text stops at the first NUL, is trimmed, and has spaces, '_' and '/' turned into '-';
  // a leading NUL or empty text gives "unknown".
  struct Version {
    std::string_view raw, label;
  } versions[] = {
      {"V2.03\0\0\0\0"sv, "V2.03"},
      {"RELVAN-SIM V1.00   "sv, "RELVAN-SIM-V1.00"},
      {"  V3_1/b\0junk"sv, "V3-1-b"},
      {"\0V9"sv, "unknown"},
      {""sv, "unknown"},
  };
  for (const Version& v : versions) EXPECT_EQ(BackupVersionLabel(v.raw), v.label) << v.raw;

  // A band index without a known range falls back to "band" plus the index, as 7 shows.
  EXPECT_EQ(BackupBandLabel(0), "136-174");
  EXPECT_EQ(BackupBandLabel(2), "350-400");
  EXPECT_EQ(BackupBandLabel(4), "400-470");
  EXPECT_EQ(BackupBandLabel(7), "band7");
}

TEST(BackupName, ParseReadsBackEveryField) {
  BackupInfo w = Info({2028, 2, 29, 23, 59, 59}, "ttyACM1", BackupKind::Write);
  w.band = "136-174";
  w.version = "RELVAN-SIM-V1.00";
  w.sequence = 12;
  // Round trip through the name; the leap day of a leap year parses.
  const auto p = ParseBackupFileName(BackupFileName(w));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->time, w.time);
  EXPECT_EQ(p->port, "ttyACM1");
  EXPECT_EQ(p->kind, BackupKind::Write);
  EXPECT_EQ(p->band, "136-174");
  EXPECT_EQ(p->version, "RELVAN-SIM-V1.00");
  EXPECT_EQ(p->sequence, 12);
  // A name with no suffix reads back as sequence 1.
  EXPECT_EQ(ParseBackupFileName("2026-12-12_143005_ttyUSB0_read_400-470_V2.03.bin")->sequence, 1);
}

TEST(BackupName, ParseRejectsWhatItDidNotWrite) {
  // Every field is checked: extension, field count, real calendar dates, an hour below 24, exact
  // digit widths, the kind word, a non-empty port without spaces, and a suffix of 2 or more
  // without leading zeros.
  for (std::string_view name : {
           "ADData.bin",
           "2026-12-12_143005_ttyUSB0_read_400-470_V2.03.txt",
           "2026-12-12_143005_ttyUSB0_read_400-470_V2.03",
           "2026-12-12_143005_ttyUSB0_read_400-470.bin",           // a field short
           "2026-12-12_143005_ttyUSB0_read_400-470_V2.03_2_9.bin",  // a field too many
           "2026-13-12_143005_ttyUSB0_read_400-470_V2.03.bin",      // month 13
           "2027-02-29_143005_ttyUSB0_read_400-470_V2.03.bin",      // not a leap year
           "2026-12-12_243005_ttyUSB0_read_400-470_V2.03.bin",      // hour 24
           "2026-12-12_14305_ttyUSB0_read_400-470_V2.03.bin",       // five digits of time
           "26-12-12_143005_ttyUSB0_read_400-470_V2.03.bin",
           "2026-12-12_143005_ttyUSB0_copy_400-470_V2.03.bin",      // neither read nor write
           "2026-12-12_143005__read_400-470_V2.03.bin",             // empty port
           "2026-12-12_143005_tty USB0_read_400-470_V2.03.bin",     // a space
           "2026-12-12_143005_ttyUSB0_read_400-470_V2.03_1.bin",    // "_1" is never written
           "2026-12-12_143005_ttyUSB0_read_400-470_V2.03_02.bin",
           "2026-12-12_143005_ttyUSB0_read_400-470_V2.03_x.bin",
       })
    EXPECT_FALSE(ParseBackupFileName(name)) << name;
}

TEST(BackupTime, SecondsBetweenCrossesMonthsAndLeapDays) {
  // The result is the second stamp minus the first in seconds, negative when the second is
  // earlier; the leap year adds a day, so the two spans across February differ by 86400.
  EXPECT_EQ(SecondsBetween({2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}), 1);
  EXPECT_EQ(SecondsBetween({2028, 2, 28, 0, 0, 0}, {2028, 3, 1, 0, 0, 0}), 2 * 86400);
  EXPECT_EQ(SecondsBetween({2027, 2, 28, 0, 0, 0}, {2027, 3, 1, 0, 0, 0}), 86400);
  EXPECT_EQ(SecondsBetween({2027, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 0, 0}), -365 * 86400);
}

TEST(BackupFiles, SaveKeepsTheBytesAndNumbersASecondOfTheSameSecond) {
  TempDir d;
  const std::string folder = d / "deep/backups";  // made on the way
  auto image = std::make_unique<SettingsImage>();
  // Every 97th byte is set, so the file check would catch a shifted or short write.
  for (uint32_t i = 0; i < kImageSize; i += 97) image->setU8(i, uint8_t(i * 7));
  const BackupInfo info = Info({2026, 12, 12, 14, 30, 5});

  const BackupResult first = SaveBackup(folder, info, *image);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(fs::path(first.path).filename(), "2026-12-12_143005_ttyUSB0_read_400-470_V2.03.bin");
  EXPECT_EQ(test::FileBytes(first.path), std::vector<uint8_t>(image->data(), image->data() + kImageSize));

  image->setU8(5, 0xEE);
  // Same info again: the name is taken, so this save gets suffix _2 and the first file stays
  // intact.
  const BackupResult second = SaveBackup(folder, info, *image);
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(fs::path(second.path).filename(), "2026-12-12_143005_ttyUSB0_read_400-470_V2.03_2.bin");
  EXPECT_EQ(test::FileBytes(second.path)[5], 0xEE);
  EXPECT_NE(test::FileBytes(first.path)[5], 0xEE) << "the first backup was overwritten";
  // Nothing else is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(BackupFiles, FailuresAreReportedWithThePath) {
  TempDir d;
  auto image = std::make_unique<SettingsImage>();
  // A file stands where the folder should be.
  Touch(d / "blocked");
  // The folder cannot be made below a regular file, and the error must name the path.
  const BackupResult blocked = SaveBackup(d / "blocked/backups", Info({2026, 12, 12, 1, 2, 3}), *image);
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.error.find("blocked"), std::string::npos) << blocked.error;

  // A full disk: the file size limit stops the write half-way.
  const BackupResult full = [&] {
    // The limit holds only inside the lambda, so the save fails mid-write; an empty list
    // afterwards means no file under a backup name was left.
    const test::FileSizeLimit limit(100000);
    return SaveBackup(d.path(), Info({2026, 12, 12, 1, 2, 3}), *image);
  }();
  EXPECT_FALSE(full.ok);
  EXPECT_NE(full.error.find("2026-12-12_010203_ttyUSB0_read"), std::string::npos) << full.error;
  EXPECT_TRUE(ListBackups(d.path()).empty()) << "a half-written backup was left";
}

TEST(BackupFiles, ListIsNewestFirstAndIgnoresOtherFiles) {
  TempDir d;
  const BackupStamp t{2026, 12, 12, 14, 30, 5};
  BackupInfo again = Info(t);
  again.sequence = 2;
  Touch(d / BackupFileName(Info({2025, 1, 1, 0, 0, 0})));
  Touch(d / BackupFileName(Info(t)));
  Touch(d / BackupFileName(again));
  Touch(d / BackupFileName(Info({2026, 12, 12, 14, 30, 4}, "COM1", BackupKind::Write)));
  Touch(d / "ADData.bin");
  fs::create_directory(d / BackupFileName(Info({2030, 1, 1, 0, 0, 0})));  // a folder, not a backup

  // Four files parse as backups; ADData.bin and the folder with a backup name are skipped. Order
  // is by stamp, then by higher sequence first within the same second.
  const std::vector<BackupEntry> list = ListBackups(d.path());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].info.sequence, 2);
  EXPECT_EQ(list[1].info.time, t);
  EXPECT_EQ(list[1].info.sequence, 1);
  EXPECT_EQ(list[2].info.port, "COM1");
  EXPECT_EQ(list[2].info.kind, BackupKind::Write);
  EXPECT_EQ(list[3].info.time.year, 2025);
  EXPECT_TRUE(ListBackups(d / "missing").empty());

  // A read and a write of the same second: the file written last comes first, whatever
  // the names' order.
  TempDir same;
  const std::string read = same / BackupFileName(Info(t, "ttyUSB0", BackupKind::Read));
  const std::string write = same / BackupFileName(Info(t, "ttyUSB0", BackupKind::Write));
  Touch(read);
  Touch(write);
  // Equal stamps with different kinds fall back to modification time, newest first, so moving the
  // write's time past the read's flips the order.
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(write, now - std::chrono::seconds(1));
  fs::last_write_time(read, now);
  ASSERT_EQ(ListBackups(same.path()).size(), 2u);
  EXPECT_EQ(ListBackups(same.path())[0].path, read);
  fs::last_write_time(write, now + std::chrono::seconds(1));
  EXPECT_EQ(ListBackups(same.path())[0].path, write);
}

TEST(BackupFiles, PruneRemovesOnlyOldOnesBeyondTheNewestTwenty) {
  const BackupStamp now = DaysBefore(0);
  struct Case {
    const char* what;
    std::vector<int> ages;  // in days
    size_t removed;
  } cases[] = {
      {"nothing old", {0, 1, 2, 364}, 0},
      {"old ones among few backups are kept", std::vector<int>(20, 400), 0},
      {"exactly 365 days is not older", std::vector<int>(25, 365), 0},
      {"old ones beyond the newest twenty go", {}, 6},
  };
  // 5 new, one of exactly 365 days, 20 old: the 20 newest are the 5 new, the 365-day
  // one and 14 old ones; 6 old ones remain to go.
  for (int a : {0, 1, 2, 3, 4, 365}) cases[3].ages.push_back(a);
  // Ages 400 to 419 keep the old files distinct and ordered.
  for (int i = 0; i < 20; ++i) cases[3].ages.push_back(400 + i);

  for (const Case& c : cases) {
    TempDir d;
    for (size_t i = 0; i < c.ages.size(); ++i) {
      BackupInfo info = Info(DaysBefore(c.ages[i]));
      info.sequence = int(i) + 1;  // equal times stay distinct files
      Touch(d / BackupFileName(info));
    }
    // Files without a backup name must survive pruning.
    Touch(d / "2020-01-01_notes.bin");
    Touch(d / "ADData.bin");
    const std::vector<BackupEntry> before = ListBackups(d.path());
    EXPECT_EQ(PruneBackups(d.path(), now), c.removed) << c.what;
    const std::vector<BackupEntry> after = ListBackups(d.path());
    ASSERT_EQ(after.size(), before.size() - c.removed) << c.what;
    // What is left is the newest part of the list.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].path, before[i].path) << c.what;
    // Each removed entry was more than 365 days older than now, so the 365-day cases do not count
    // as old.
    for (size_t i = after.size(); i < before.size(); ++i)
      EXPECT_GT(SecondsBetween(before[i].info.time, now), 365 * 86400) << c.what;
    EXPECT_TRUE(fs::exists(d / "ADData.bin")) << c.what;
    EXPECT_TRUE(fs::exists(d / "2020-01-01_notes.bin")) << c.what;
  }
}

TEST(BackupSetting, ProfileValue) {
  struct Case {
    std::string_view value;
    bool on;
  } cases[] = {{"", true}, {"  ", true}, {"1", true}, {"0", false}, {" 0 ", false}, {"00", false},
               {"2", true}, {"-1", true}, {"no", false}, {"10abc", true}};
  // The cases fit reading a leading integer after spaces: zero turns backups off, any other number
  // turns them on, a blank value counts as on and text with no number as off.
  for (const Case& c : cases) EXPECT_EQ(BackupEnabledByProfile(c.value), c.on) << '"' << c.value << '"';
}
