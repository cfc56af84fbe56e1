// Opening a settings file and saving it again changes only the bytes the pages' loads
// normalise.
#include <QFile>
#include <cstring>
#include <cstdio>
#include <random>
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

// The bytes an open followed by a save may change, and what they become:
//  - the lone worker page's load: a 0 lone work time, lone work alarm time, man-down
//    alarm time, man-down time, emergency alarm counts or alarm interval becomes 1, a 0
//    hot microphone time 10;
//  - the identity page's load: the sending format becomes 7 (Unicode), the delayed mode
//    1 (the page is prepared at start-up), a single call time above 300 s becomes 300;
//  - the scan list count word: the number of lists whose member count is not 0;
//  - the receive group commit: the in-use count may drop to the leading named groups;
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

  // The receive group commit may lower the in-use count to the number of leading
  // named groups; it never raises it or sets anything else.
  uint8_t named = 0;
  while (named < 8 && !in.text(img::kRxGroups + img::kRxGroupStride * named, 32).empty()) ++named;
  ruled[img::kRxGroupCount] = true;
  const uint8_t rxBefore = in.u8(img::kRxGroupCount), rxAfter = out.u8(img::kRxGroupCount);
  EXPECT_TRUE(rxAfter == rxBefore || (rxAfter == named && named < rxBefore))
      << int(rxBefore) << " -> " << int(rxAfter) << " with " << int(named) << " named groups";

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
