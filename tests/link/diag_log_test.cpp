/*
 * Exercises the diagnostic log with a manual clock and temporary folders. Each record gets a time
 * prefix and CR LF line ends, and it goes into a per-day file under year, month and day folders
 * that are created when needed. A write that keeps failing is dropped after a fixed number of
 * attempts, and RotateLogPath sends records on to numbered files once the day file is full. The
 * last tests drive a scripted exchange through the harness and look for the send and handler
 * records it leaves in the day file.
 */
#include "link/diag_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/exchange.h"
#include "link_harness.h"
#include "tests/common/temp_dir.h"

namespace relvan {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// 2026-12-10 23:59:59.999 UTC.
constexpr int64_t kLastMsOfDay = 1796947199999;

// Reads the whole file in binary mode, so CR LF ends and code-page bytes come back unchanged.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes one byte so the file exists, then resizes it, so any size, zero included, is reached
// without writing the bytes.
void MakeFileOfSize(const std::string& path, uint64_t size) {
  std::ofstream(path, std::ios::binary).put('x');
  fs::resize_file(path, size);
}

// Builds the path the log uses for a day: root, COMMlog, then year, month and day folders. The day
// defaults to the one kLastMsOfDay falls on.
std::string DayFile(const std::string& root, const char* day = "10日") {
  return root + "/COMMlog/2026年/12月/" + day + "/commInfo.txt";
}

TEST(DiagLog, RecordFormatAndFolderChain) {
  TempDir dir;
  // Ten hours before the last millisecond, plus 5 ms: 23:59:59.999 minus 10 h is 13:59:59.999, and
  // 5 ms later gives 14:00:00.004.
  ManualClock clock(kLastMsOfDay - 3600000 * 10 + 5);  // 14:00:00.004
  DiagLog log(dir / "RereRir", clock);
  log.Write("first");
  log.Write("中文 second");
  // Time prefix, the message in the code page, CR LF line ends.
  const std::string expected = "2026-12-10 14:00:00.004,first\r\n2026-12-10 14:00:00.004," +
                               std::string("\xD6\xD0\xCE\xC4") + " second\r\n";
  // Both records share one file and one time stamp because the clock does not move between the
  // writes.
  EXPECT_EQ(Slurp(DayFile(dir / "RereRir")), expected);
}

TEST(DiagLog, RootUnderFoldersThatDoNotExistYet) {
  // The default root lies under the per-user data folder, which a fresh account lacks.
  TempDir dir;
  ManualClock clock(kLastMsOfDay);
  const std::string root = dir / "share/Relvan/RereRir";
  // None of the folders below the temporary one exist yet, so the log must create the whole chain
  // before its first write.
  DiagLog log(root, clock);
  log.Write("x");
  EXPECT_EQ(Slurp(DayFile(root)), "2026-12-10 23:59:59.999,x\r\n");
}

TEST(DiagLog, MidnightStartsTheNextDayFolder) {
  TempDir dir;
  ManualClock clock(kLastMsOfDay);
  DiagLog log(dir.path(), clock);
  log.Write("before");
  // One millisecond later the clock is past midnight, so the next record opens the 11日 folder and
  // the earlier file keeps only its own record.
  clock.Advance(1);
  log.Write("after");
  EXPECT_EQ(Slurp(DayFile(dir.path(), "10日")), "2026-12-10 23:59:59.999,before\r\n");
  EXPECT_EQ(Slurp(dir.path() + "/COMMlog/2026年/12月/11日/commInfo.txt"), "2026-12-11 00:00:00.000,after\r\n");
}

TEST(DiagLog, HeaderOnlyInANewFileAndLineBreaksInMessages) {
  TempDir dir;
  // 999 ms before the last millisecond is 23:59:59.000.
  ManualClock clock(kLastMsOfDay - 999);
  DiagLog log(dir.path(), clock);
  // Records written this way carry no time prefix. The header goes in only because the file is
  // new, and each LF in the message becomes CR LF.
  log.WriteDiagnosticLog("a\nb", "stem", "Sub", false, "HEAD");
  log.WriteDiagnosticLog("AT 0\r\n", "stem", "Sub", false, "HEAD");
  // The second call adds no header because the file exists. Its trailing CR LF turns into CR CR
  // LF, and the record's own CR LF follows.
  EXPECT_EQ(Slurp(dir.path() + "/Sub/2026年/12月/10日/stem.txt"), "HEAD\r\na\r\nb\r\nAT 0\r\r\n\r\n");
}

TEST(DiagLog, RecordThatCannotBeWrittenIsDroppedAfterSixteenAttempts) {
  TempDir dir;
  ManualClock clock(kLastMsOfDay - 999);
  DiagLog log(dir.path(), clock);
  // With a folder at the day file's path, every attempt to open the file for appending fails.
  fs::create_directories(DayFile(dir.path()));  // a folder where the file should be
  const auto start = std::chrono::steady_clock::now();
  log.Write("lost");
  const auto waited = std::chrono::steady_clock::now() - start;
  // Sixteen attempts leave fifteen 7 ms gaps, so Write blocks for at least 105 ms before it drops
  // the record.
  EXPECT_GE(waited, std::chrono::milliseconds(15 * 7));  // 16 attempts, 7 ms apart
  EXPECT_TRUE(fs::is_directory(DayFile(dir.path())));
  EXPECT_TRUE(fs::is_empty(DayFile(dir.path())));
}

TEST(RotateLogPath, AtAndAroundTheLimit) {
  struct Case {
    const char* what;
    int64_t daySize;                  // -1: no day file
    std::vector<int64_t> numbered;    // sizes of -0001, -0002, ... (-1: missing)
    std::string expectedSuffix;       // of the path returned
    bool dayMovedTo0001;
  } cases[] = {
      {"no file yet", -1, {}, ".txt", false},
      {"below the limit", 2094999, {}, ".txt", false},
      {"exactly at the limit: full, not moved", 2095000, {}, "-0001.txt", false},
      {"one byte above: moved", 2095001, {}, "-0001.txt", true},
      {"-0001 present and not full", 10, {500}, "-0001.txt", false},
      {"-0001 full, -0002 missing", -1, {2095001}, "-0002.txt", false},
      {"-0001 and -0002 full, -0003 at the limit", -1, {2095001, 2095001, 2095000}, "-0003.txt", false},
      {"move refused: -0001 exists", 2095001, {2095001}, "-0002.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string day = dir / "commInfo.txt";
    if (c.daySize >= 0) MakeFileOfSize(day, uint64_t(c.daySize));
    for (size_t i = 0; i < c.numbered.size(); ++i) {
      char name[64];
      // %04zu pads to four digits, so index 0 names commInfo-0001.txt.
      std::snprintf(name, sizeof name, "commInfo-%04zu.txt", i + 1);
      if (c.numbered[i] >= 0) MakeFileOfSize(dir / name, uint64_t(c.numbered[i]));
    }
    // The cases show the rule. A day file of 2095000 bytes or more sends records to numbered
    // files, and a numbered file is skipped only when it is above that size. Once -0001 exists,
    // records go there even if the day file is small. The day file is renamed to -0001 only when
    // it is above the limit and -0001 is absent.
    const std::string got = RotateLogPath(day);
    EXPECT_EQ(got, dir / ("commInfo" + c.expectedSuffix));
    if (c.dayMovedTo0001) {
      EXPECT_FALSE(fs::exists(day));
      EXPECT_EQ(fs::file_size(dir / "commInfo-0001.txt"), uint64_t(c.daySize));
    } else if (c.daySize >= 0) {
      // A day file that is not moved keeps its size.
      EXPECT_EQ(fs::file_size(day), uint64_t(c.daySize));
    }
  }
}

TEST(RotateLogPath, RecordsAfterAMoveGoToTheNextNumber) {
  TempDir dir;
  ManualClock clock(kLastMsOfDay - 999);
  DiagLog log(dir.path(), clock);
  const std::string day = DayFile(dir.path());
  log.Write("x");
  // One byte past the limit, so the next Write renames the file to -0001 and appends its record
  // there.
  fs::resize_file(day, 2095001);
  log.Write("moves the day file");  // appended to the moved file
  const std::string first = dir.path() + "/COMMlog/2026年/12月/10日/commInfo-0001.txt";
  EXPECT_FALSE(fs::exists(day));
  // The moved file grew, so the record was appended to it and not written to a new day file.
  EXPECT_GT(fs::file_size(first), 2095001u);
  log.Write("next");
  // -0001 is now above the limit, so the third record starts -0002. The clock never moved, hence
  // 23:59:59.000.
  EXPECT_EQ(Slurp(dir.path() + "/COMMlog/2026年/12月/10日/commInfo-0002.txt"), "2026-12-10 23:59:59.000,next\r\n");
}

// The records the exchange writes, through a text command and a read request with its reply.
TEST(DiagLog, ExchangeRecords) {
  TempDir dir;
  // 59999 ms before the last millisecond, plus 250 ms, gives 23:59:00.250.
  test::Harness h("1", dir.path(), kLastMsOfDay - 59999 + 250);  // 23:59:00.250
  test::ScriptProcedure p;
  p.start = [](Exchange& ex) {
    ex.SendText(kAt0, [&ex] {
      ex.setPacketInfo({0, 2, 7});
      ex.setRetryCount(1);
      ex.ComSendADReadData(BuildShortCommand("PX", 0, 11));
    });
  };
  h.Start(p);
  // The port settles 100 ms after Start, and the text command pauses another 100 ms before the
  // procedure's next step sends PX.
  h.Run(200);  // AT 0 at .350, PX at .450
  h.Feed({0x7E, 0xFF, 0x02, 'P', 'X', 0x7E});
  h.Poll();  // handled as soon as it arrives, at .450
  const std::string text = Slurp(DayFile(dir.path()));
  EXPECT_NE(text.find("2026-12-10 23:59:00.350,AT 0\r\r\n\r\n"), std::string::npos) << text;
  // "：" is A3 BA in the code page; the frame's text ends at its first zero byte.
  EXPECT_NE(text.find("2026-12-10 23:59:00.450, 450 ,ComSendADReadData\xA3\xBA" "2/7,16,~\x02PX\r\n"),
            std::string::npos)
      << text;
  // The handler's record carries a second, shorter time form, the 6-byte reply length, its text
  // and the hex of every byte.
  EXPECT_NE(text.find("2026-12-10 23:59:00.450,12-10 23:59:00 450 ,HandleADReadData\xA3\xBA"
                      "6,~\x02PX~, HEX: 7E FF 02 50 58 7E\r\n"),
            std::string::npos)
      << text;
}

TEST(DiagLog, WriteRecordsCarryTheHexFormOfEveryByte) {
  TempDir dir;
  test::Harness h("1", dir.path(), kLastMsOfDay - 59999);
  test::ScriptProcedure p;
  p.start = [](Exchange& ex) {
    ex.setPacketInfo({7, 3, 9});
    ex.setRetryCount(1);
    ex.ComSendADWriteData(BuildDataHeader("DW", 7, 1, 1, 0, 1, Bytes{0xFF}));
  };
  h.Start(p);
  h.Run(150);
  h.Feed({0xFF, 0x80, 0x7E});
  h.Run(100);
  const std::string text = Slurp(DayFile(dir.path()));
  // The same frame is rebuilt here to get its length and hex text for the expected send record.
  const Bytes frame = BuildDataHeader("DW", 7, 1, 1, 0, 1, Bytes{0xFF});
  EXPECT_NE(text.find("ComSendADWriteData\xA3\xBA" "3/9," + std::to_string(frame.size()) + ",~\x02" "DW\x07," +
                      HexText(frame) + "\r\n"),
            std::string::npos)
      << text;
  // The address and the chunk byte 0xFF show as FF, never sign-extended.
  EXPECT_NE(text.find(", HEX: 7E FF 02 44 57 07 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 FF "),
            std::string::npos);
  // The write handler's record has no hex part.
  EXPECT_NE(text.find("HandleADWriteData\xA3\xBA" "3,"), std::string::npos) << text;
  // These reply bytes reached the write handler, but its record has no hex part, so they never
  // appear in hex form.
  EXPECT_EQ(text.find("HEX: FF 80 7E"), std::string::npos);
}

}  // namespace
}  // namespace relvan
