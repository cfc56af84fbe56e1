/*
 * Checks Progress output in three settings: plain lines when not on a terminal, one bar redrawn in
 * place on a terminal, and one line shared by several ports. It also checks how FitColumns counts
 * columns.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/progress.h"

namespace relvan::cli {
namespace {

TEST(Progress, PlainLinesAtEachTenthAndForEveryMessage) {
  std::ostringstream err;
  Progress p(err, false, {"/dev/ttyUSB0"});
  p.Status(0, "reading");
  p.Range(0, 40);
  for (int i = 0; i <= 40; ++i) p.Pos(0, i);
  p.Message(0, "done!");
  p.Finish();
  std::string want;
  // Range 40 with positions 0..40 crosses each tenth once, giving 11 lines from 0% to 100%.
  for (int t = 0; t <= 10; ++t) want += "/dev/ttyUSB0: " + std::to_string(t * 10) + "% reading\n";
  EXPECT_EQ(err.str(), want + "/dev/ttyUSB0: done!\n");
}

TEST(Progress, OneLineRedrawnInPlaceOnATerminal) {
  std::ostringstream err;
  Progress p(err, true, {"p"});
  p.Range(0, 4);
  p.Status(0, "s");
  p.Pos(0, 2);
  p.Pos(0, 2);  // nothing new to draw
  p.Message(0, "m");
  p.Finish();
  const std::string bar0 = "[........................] 0% ";
  const std::string bar0s = "[........................] 0% s";
  const std::string bar50 = "[############............] 50% s";
  // Each redraw ends with "\r\x1b[K". Position 2 of 4 fills 12 of the 24 cells. A message is
  // written as its own line, and the bar is then redrawn.
  EXPECT_EQ(err.str(), bar0 + "\r\x1b[K" + bar0s + "\r\x1b[K" + bar50 + "\r\x1b[K" + "p: m\n" + bar50 + "\r\x1b[K");
}

TEST(Progress, SeveralPortsShareTheLine) {
  std::ostringstream err;
  Progress p(err, true, {"a", "b"});
  p.Range(0, 10);
  p.Range(1, 10);
  p.Pos(1, 5);
  // Skipping the three bytes of the last "\x1b[K" leaves only the most recently drawn line.
  EXPECT_EQ(err.str().substr(err.str().rfind('\x1b') + 3), "a 0%  b 50%");
}

TEST(Progress, FitColumnsCountsWideCharactersTwice) {
  EXPECT_EQ(FitColumns("abc", 2), "ab");
  // Each wide character takes two columns, so 5 columns hold two of them, and the third would need
  // 6.
  EXPECT_EQ(FitColumns("读取模块", 5), "读取");
  EXPECT_EQ(FitColumns("a读", 2), "a");
  EXPECT_EQ(FitColumns("", 4), "");
}

}  // namespace
}  // namespace relvan::cli
