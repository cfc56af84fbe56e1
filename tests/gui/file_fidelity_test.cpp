// Opening a settings file and saving it again changes only the bytes the pages' loads
// normalise.
#include <QFile>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

#include "model/image_file.h"
#include "model/messages.h"
#include "sim/full_image.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

SettingsImage RandomImage(uint32_t seed) {
  SettingsImage im;
  std::mt19937 gen(seed);
  for (uint32_t i = 0; i < SettingsImage::size(); ++i) im.setU8(i, uint8_t(gen()));
  return im;
}

class FileFidelityTest : public GuiTest {
 protected:
  SettingsImage OpenAndSave(const SettingsImage& in) {
    const QString from = TempPath("in.bin"), to = TempPath("out.bin");
    EXPECT_EQ(WriteImageFile(from.toStdString(), in), FileError::None);
    CMainDlg view;
    EXPECT_TRUE(view.ReadSettingsFile(from));
    EXPECT_TRUE(view.WriteSettingsFile(to));
    SettingsImage out;
    EXPECT_EQ(ReadImageFile(to.toStdString(), out), FileError::None);
    return out;
  }
};

// Whether the window shows a receive group name, judged from the field's bytes alone:
// the text runs to the first zero of its 32 bytes and is decoded double-byte (GBK), then
// trimmed of ASCII white space. A byte below 0x80 that is not white space always shows:
// alone, or as the second half of a double-byte character, which shows too; when the
// pair is not a character, its first byte is skipped and the second shows alone. Bytes
// that are all white space show nothing. Anything else depends on the code page's table.
enum class Shown { Name, Nothing, Unknown };
Shown ShownRxGroupName(const SettingsImage& im, uint32_t g) {
  const uint8_t* field = im.at(img::kRxGroups + img::kRxGroupStride * g);
  bool highBytes = false;
  for (uint32_t i = 0; i < 32 && field[i] != 0; ++i) {
    const uint8_t b = field[i];
    if (b >= 0x80) highBytes = true;
    else if (b != ' ' && (b < 0x09 || b > 0x0d)) return Shown::Name;
  }
  return highBytes ? Shown::Unknown : Shown::Nothing;
}

// The receive group in-use count after an open and a save with no edit: the count the
// file holds, lowered to the number of leading groups whose names show when that is
// lower; never raised.
uint8_t ExpectedRxGroupCount(const SettingsImage& in) {
  const uint8_t stored = in.u8(img::kRxGroupCount);
  uint8_t count = 0;
  while (count < stored && count < 8) {
    const Shown shown = ShownRxGroupName(in, count);
    if (shown == Shown::Nothing) break;
    if (shown == Shown::Unknown) {
      ADD_FAILURE() << "receive group " << int(count) << "'s name is only bytes of 0x80 and above; pick a fixture "
                    << "whose names can be judged without the code page's table";
      break;
    }
    ++count;
  }
  return count;
}

// The bytes an open followed by a save may change, and what they become:
//  - the lone worker page's load: a 0 lone work time, lone work alarm time, man-down
//    alarm time, man-down time, emergency alarm counts or alarm interval becomes 1, a 0
//    hot microphone time 10;
//  - the identity page's load: the sending format becomes 7 (Unicode), the delayed mode
//    1 (the page is prepared at start-up), a single call time above 300 s becomes 300;
//  - the scan list count word: the number of lists whose member count is not 0;
//  - the receive group commit: the in-use count drops to the number of leading groups
//    whose names show, when that is lower (ExpectedRxGroupCount);
//  - the messages page's commit before the save: the text field of the last row each
//    of its two tables loaded is written again (trimmed, zero-padded); its number stays.
// Every other byte must come back as it was.
void ExpectOnlyNormalisedBytesChanged(const SettingsImage& in, const SettingsImage& out) {
  std::vector<bool> ruled(SettingsImage::size(), false);
  auto expect = [&](uint32_t off, uint8_t value) {
    ruled[off] = true;
    EXPECT_EQ(out.u8(off), value) << std::hex << "0x" << off;
  };
  for (uint32_t off : {0x1au, 0x1bu, 0x1fu, 0x20u, 0x31u, 0x32u, 0x3au})
    expect(off, in.u8(off) == 0 ? 1 : in.u8(off));
  expect(0x39, in.u8(0x39) == 0 ? 10 : in.u8(0x39));

  expect(0x37f8c, 7);
  expect(0x37f8f, 1);
  const uint32_t callTime = std::min<uint32_t>(in.u32(0x37f90), 300);
  for (uint32_t i = 0; i < 4; ++i) expect(0x37f90 + i, uint8_t(callTime >> (8 * i)));

  uint32_t listsWithMembers = 0;
  for (uint32_t s = 0; s < img::kScanListCapacity; ++s)
    if (in.u8(img::kScanLists + img::kScanListStride * s + 1) != 0) ++listsWithMembers;
  for (uint32_t i = 0; i < 4; ++i) expect(0x37588 + i, uint8_t(listsWithMembers >> (8 * i)));

  expect(img::kRxGroupCount, ExpectedRxGroupCount(in));

  for (msgs::TextTable t : {msgs::TextTable::Status, msgs::TextTable::Quick}) {
    const size_t rows = msgs::LoadTexts(in, t).size();
    if (rows == 0) continue;
    const uint32_t record = msgs::TextRecordOffset(t, uint32_t(rows - 1));
    for (uint32_t i = 1; i <= msgs::kTextWidth; ++i) ruled[record + i] = true;
    EXPECT_EQ(msgs::ReadText(out, t, uint32_t(rows - 1)).number, msgs::ReadText(in, t, uint32_t(rows - 1)).number);
  }

  int others = 0;
  for (uint32_t off = 0; off < SettingsImage::size(); ++off) {
    if (ruled[off] || in.u8(off) == out.u8(off)) continue;
    if (++others <= 20)
      ADD_FAILURE() << std::hex << "byte 0x" << off << " changed from 0x" << int(in.u8(off)) << " to 0x"
                    << int(out.u8(off)) << " by no load rule";
  }
  EXPECT_EQ(others, 0);
}

TEST_F(FileFidelityTest, AFullFileFromTheRadioChangesOnlyNormalisedBytes) {
  const SettingsImage in = sim::FullSettingsImage();
  ASSERT_EQ(msgs::LoadTexts(in, msgs::TextTable::Status).size(), 128u);
  ASSERT_GT(msgs::BoxRows(in, msgs::Box::Inbox), 0u) << "the radio's messages reach the file";
  ExpectOnlyNormalisedBytesChanged(in, OpenAndSave(in));
}

TEST_F(FileFidelityTest, FilesOfRandomBytesChangeOnlyNormalisedBytes) {
  for (uint32_t seed : {7u, 8u, 2026u}) {
    SCOPED_TRACE(seed);
    const SettingsImage in = RandomImage(seed);
    ExpectOnlyNormalisedBytesChanged(in, OpenAndSave(in));
  }
}

// The receive group count on its own, with names planted byte by byte.
TEST_F(FileFidelityTest, TheReceiveGroupCountOnlyDropsToTheLeadingShownNames) {
  struct Case {
    const char* what;
    uint8_t stored;
    std::vector<std::string> names;  // raw field bytes of the leading groups
    uint8_t after;
  };
  const Case cases[] = {
      {"hidden by a zero count", 0, {"A", "B", "C", "D", "E", "F", "G", "H"}, 0},
      {"stale names behind the count", 3, {"A", "B", "C", "D", "E", "F", "G", "H"}, 3},
      {"a gap lowers it", 8, {"A", "B", "", "D", "E", "F", "G", "H"}, 2},
      {"white space is no name", 5, {"A", " \t\r\n", "C", "D", "E"}, 1},
      {"a count past the table", 200, {"A", "B", "C", "D", "E", "F", "G", "H"}, 8},
      {"a count past the table, a gap", 255, {"A", "B", "C"}, 3},
      {"double-byte names", 3, {"\xd7\xe9" "1", "x\xd7\xe9", "\xd7\xe9" "3"}, 3},
      // An ideographic space (0xa1 0xa1) ends the first name: the load keeps it, so
      // the name is the one the load showed and nothing is rewritten.
      {"an ideographic space at the end", 1, {"AB\xa1\xa1", "C"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsImage in;
    in.setBandCode(4);
    in.setU8(img::kRxGroupCount, c.stored);
    for (size_t g = 0; g < c.names.size(); ++g)
      std::memcpy(in.at(img::kRxGroups + img::kRxGroupStride * uint32_t(g)), c.names[g].data(), c.names[g].size());
    ASSERT_EQ(ExpectedRxGroupCount(in), c.after);
    const SettingsImage out = OpenAndSave(in);
    EXPECT_EQ(out.u8(img::kRxGroupCount), c.after);
    ExpectOnlyNormalisedBytesChanged(in, out);
  }
}

// Zeros everywhere the loads look: every zero rule fires.
TEST_F(FileFidelityTest, AnEmptyFileGetsEveryZeroRule) {
  SettingsImage in;
  in.setBandCode(4);
  const SettingsImage out = OpenAndSave(in);
  ExpectOnlyNormalisedBytesChanged(in, out);
  EXPECT_EQ(out.u8(0x1a), 1);
  EXPECT_EQ(out.u8(0x39), 10);
  EXPECT_EQ(out.u8(0x1e), 0);
}

}  // namespace
}  // namespace relvan::test
