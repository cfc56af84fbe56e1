/*
 * Tests reading and editing the message areas of a settings image through the msgs functions. The
 * status and quick text tables each hold 128 records, each a number byte followed by a 100-byte
 * text, and a count byte says how many are shown. Every count read is capped at 128, and deletes,
 * clears and adds must stay inside their own table. Further tests cover the box and call log
 * records with their display limits, the lone worker values and the channel names of a zone.
 */
#include "model/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/zones.h"

namespace relvan::msgs {
namespace {

// Fails the test if StoreText refuses. It returns void because the gtest ASSERT macros can only be
// used in void functions.
void PutText(SettingsImage& im, TextTable t, uint32_t i, uint8_t number, const std::string& text) {
  ASSERT_TRUE(StoreText(im, t, i, number, text));
}

// Fills all 128 status records and puts recognisable text just past the table's end.
SettingsImage FullStatusTableWithNeighbours() {
  SettingsImage im;
  // Record i gets number i and the text s<i> or q<i>, so a row shifted in from the other table or
  // from another position shows by its text.
  for (uint32_t i = 0; i < kTextCapacity; ++i) StoreText(im, TextTable::Status, i, uint8_t(i), "s" + std::to_string(i));
  for (uint32_t i = 0; i < kTextCapacity; ++i) StoreText(im, TextTable::Quick, i, uint8_t(i), "q" + std::to_string(i));
  // Where a 129th quick text would sit: two spare bytes and the first inbox record.
  const uint32_t past = TextRecordOffset(TextTable::Quick, kTextCapacity);
  // INBOX marks the bytes after the quick table, so a delete or clear that writes past its 128th
  // record changes them.
  std::memcpy(im.at(past + 1), "INBOX", 5);
  return im;
}

TEST(TextMessageTables, CountsBeyondTheTableAreCappedAt128) {
  for (TextTable t : {TextTable::Status, TextTable::Quick}) {
    for (int count : {128, 129, 200, 255}) {
      SettingsImage im = FullStatusTableWithNeighbours();
      // Any count byte from 128 to 255 reads as 128 rows. Each row still carries its own table's
      // prefix, so the status table never runs on into the quick texts.
      im.setU8(CountOffset(t), uint8_t(count));
      EXPECT_EQ(TextCount(im, t), 128u) << count;
      const auto rows = LoadTexts(im, t);
      ASSERT_EQ(rows.size(), 128u) << count;
      const char prefix = t == TextTable::Status ? 's' : 'q';
      for (uint32_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].text, std::string(1, prefix) + std::to_string(i)) << "count " << count << " row " << i;
    }
  }
}

TEST(TextMessageTables, DeleteAndClearWithAnOversizedCountStayInsideTheirTable) {
  SettingsImage im = FullStatusTableWithNeighbours();
  const SettingsImage before = im;
  // A status count of 200 must not pull the quick texts into the status table.
  ASSERT_TRUE(DeleteText(im, TextTable::Status, 200, 0));
  EXPECT_EQ(ReadText(im, TextTable::Status, 126).text, "s127");
  EXPECT_EQ(ReadText(im, TextTable::Status, 127), TextMessage{});
  EXPECT_EQ(im.u8(CountOffset(TextTable::Status)), 127);
  for (uint32_t i = 0; i < kTextCapacity; ++i)
    EXPECT_EQ(ReadText(im, TextTable::Quick, i), ReadText(before, TextTable::Quick, i)) << i;

  SettingsImage cleared = before;
  // Clearing with a count of 255 empties only the 128 quick records and zeroes their count. The
  // status records are still there, but their count byte of 0 lists none.
  ClearTexts(cleared, TextTable::Quick, 255);
  EXPECT_EQ(cleared.u8(CountOffset(TextTable::Quick)), 0);
  EXPECT_TRUE(LoadTexts(cleared, TextTable::Status).empty());  // status count byte was 0
  EXPECT_EQ(ReadText(cleared, TextTable::Status, 127).text, "s127");
  EXPECT_EQ(0, std::memcmp(cleared.at(img::kMessageInbox - 2), before.at(img::kMessageInbox - 2), 16))
      << "the bytes past the quick text table are untouched";

  // A row past the capped count is refused.
  SettingsImage refused = before;
  // Row 128 equals the capped count, so it names no record.
  EXPECT_FALSE(DeleteText(refused, TextTable::Status, 200, 128));
  EXPECT_TRUE(refused == before);
}

TEST(TextMessageTables, LoadStopsAtTheFirstEmptyTextAndReadsAFullFieldWhole) {
  SettingsImage im;
  PutText(im, TextTable::Status, 0, 5, "  first  ");
  PutText(im, TextTable::Status, 2, 7, "after the gap");
  im.setU8(CountOffset(TextTable::Status), 3);
  auto rows = LoadTexts(im, TextTable::Status);
  // The text is trimmed to "first". The empty row 1 ends the load, even though the count says 3
  // and row 2 holds text.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (TextMessage{5, "first"}));

  // 100 bytes with no terminating zero, followed by the next record's number byte.
  std::memset(im.at(TextRecordOffset(TextTable::Quick, 0) + 1), 'x', kTextWidth);
  im.setU8(TextRecordOffset(TextTable::Quick, 1), 'y');
  im.setU8(CountOffset(TextTable::Quick), 1);
  rows = LoadTexts(im, TextTable::Quick);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, std::string(100, 'x'));
}

TEST(TextMessageTables, AddTakesTheSmallestFreeNumberAndStopsAt128) {
  SettingsImage im;
  EXPECT_EQ(NextTextNumber(im, TextTable::Status, 0), 0);
  PutText(im, TextTable::Status, 0, 0, "a");
  PutText(im, TextTable::Status, 1, 1, "b");
  PutText(im, TextTable::Status, 2, 3, "c");
  im.setU8(CountOffset(TextTable::Status), 3);
  // Numbers 0, 1 and 3 are in use, so the new record takes 2. Its text is a fixed default label
  // ending in that number, and the count goes from 3 to 4.
  const auto added = AddText(im, TextTable::Status, 3);
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, (TextMessage{2, "预定义消息2"}));
  EXPECT_EQ(im.u8(CountOffset(TextTable::Status)), 4);

  // No shown record holds 0: the new one gets 0 even though 1 is free too.
  SettingsImage q;
  PutText(q, TextTable::Quick, 0, 4, "x");
  EXPECT_EQ(AddText(q, TextTable::Quick, 1), (TextMessage{0, "消息0"}));

  SettingsImage full = FullStatusTableWithNeighbours();
  full.setU8(CountOffset(TextTable::Status), 128);
  const SettingsImage before = full;
  EXPECT_FALSE(AddText(full, TextTable::Status, 128));
  EXPECT_TRUE(full == before);
}

TEST(TextMessageTables, StatusAddKeeps32BytesOfItsTextAndCommitsKeep100) {
  SettingsImage im;
  const std::string longText(120, 'z');
  // The last argument caps how many bytes of the text are kept. Without it the whole 100-byte
  // field is used, and the rest of the 120 characters is dropped.
  ASSERT_TRUE(StoreText(im, TextTable::Status, 0, 1, longText, 32));
  EXPECT_EQ(ReadText(im, TextTable::Status, 0).text, std::string(32, 'z'));
  ASSERT_TRUE(StoreText(im, TextTable::Status, 0, 1, longText));
  EXPECT_EQ(ReadText(im, TextTable::Status, 0).text, std::string(100, 'z'));
  EXPECT_EQ(im.u8(TextRecordOffset(TextTable::Status, 1)), 0) << "the next record's number byte is untouched";
  ASSERT_TRUE(StoreText(im, TextTable::Status, 0, 1, "short"));
  EXPECT_EQ(ReadText(im, TextTable::Status, 0).text, "short") << "the field is zeroed before the text goes in";
  EXPECT_FALSE(StoreText(im, TextTable::Status, 128, 1, "x"));

  const struct { const char* cell; uint8_t number; } cases[] = {
      {"127", 127}, {" 12 ", 12}, {"300", 44}, {"", 0}, {"7a", 7}, {"abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(NumberFromCell(c.cell), c.number) << c.cell;
}

TEST(TextMessageTables, DeleteClearsTheFreedRecordSoNoStaleTextReturns) {
  SettingsImage im;
  PutText(im, TextTable::Status, 0, 0, "alpha");
  PutText(im, TextTable::Status, 1, 1, "beta");
  PutText(im, TextTable::Status, 2, 2, "gamma");
  im.setU8(CountOffset(TextTable::Status), 3);
  ASSERT_TRUE(DeleteText(im, TextTable::Status, 3, 0));
  EXPECT_EQ(LoadTexts(im, TextTable::Status), (std::vector<TextMessage>{{1, "beta"}, {2, "gamma"}}));
  EXPECT_EQ(StatusMessageChoices(im), (std::vector<std::string>{"beta", "gamma"}));
  EXPECT_EQ(ReadText(im, TextTable::Status, 2), TextMessage{});
  ASSERT_TRUE(DeleteText(im, TextTable::Status, 2, 1));
  ASSERT_TRUE(DeleteText(im, TextTable::Status, 1, 0));
  EXPECT_TRUE(StatusMessageChoices(im).empty());
  EXPECT_EQ(im.u8(CountOffset(TextTable::Status)), 0);
}

TEST(TextMessageTables, StatusChoicesSkipEmptyTextsAcrossTheWholeTable) {
  SettingsImage im;
  PutText(im, TextTable::Status, 1, 9, "second");
  PutText(im, TextTable::Status, 127, 9, "last");
  PutText(im, TextTable::Quick, 0, 0, "not a status message");
  // The count byte is 0 here, yet both texts appear. The choices scan all 128 status records, skip
  // the empty ones and ignore the quick table.
  EXPECT_EQ(StatusMessageChoices(im), (std::vector<std::string>{"second", "last"}));
}

TEST(MessageBoxesAndCallLogs, CountBytesAreCappedByDisplayLimitAndCapacity) {
  const struct { Box box; uint8_t count; uint32_t rows; } boxes[] = {
      {Box::Inbox, 0, 0}, {Box::Inbox, 24, 24}, {Box::Inbox, 40, 25}, {Box::Outbox, 255, 25}, {Box::Outbox, 3, 3}};
  for (const auto& c : boxes) {
    SettingsImage im;
    im.setU8(img::kMessages + (c.box == Box::Inbox ? 2 : 3), c.count);
    EXPECT_EQ(BoxRows(im, c.box), c.rows) << int(c.count);
  }
  const struct { CallList list; uint8_t count; uint32_t rows; } calls[] = {
      {CallList::Incoming, 30, 30}, {CallList::Missed, 30, 20}, {CallList::Incoming, 255, 50},
      {CallList::Outgoing, 51, 50}, {CallList::Missed, 0, 0}};
  for (const auto& c : calls) {
    SettingsImage im;
    im.setU8(img::kCallLogCounts + uint32_t(c.list), c.count);
    EXPECT_EQ(CallRows(im, c.list), c.rows) << int(c.list) << " " << int(c.count);
  }
}

TEST(MessageBoxesAndCallLogs, RecordsReadTheirOwnFields) {
  SettingsImage im;
  // In outbox record 1 the type is at +4 and the read flag at +8. The caller and called numbers
  // take 20 bytes each at +24 and +44, the time takes 32 bytes at +84, and the content takes 512
  // bytes from +116.
  const uint32_t out1 = img::kMessageOutbox + img::kMessageStride;
  im.setU32(out1 + 4, 1);
  im.setU32(out1 + 8, 5);
  im.setU32(out1 + 12, 0);
  im.setText(out1 + 24, 20, "1001");
  im.setText(out1 + 44, 20, "2002");
  im.setText(out1 + 84, 32, "2026-12-12 10:00");
  std::memset(im.at(out1 + 116), 'm', 512);  // content fills its field, no terminator
  const BoxMessage m = ReadBoxMessage(im, Box::Outbox, 1);
  EXPECT_EQ(m.type, 1u);
  EXPECT_EQ(m.readFlag, 5u);
  EXPECT_EQ(m.caller, "1001");
  EXPECT_EQ(m.called, "2002");
  EXPECT_EQ(m.time, "2026-12-12 10:00");
  EXPECT_EQ(m.content, std::string(512, 'm'));
  EXPECT_EQ(ReadBoxMessage(im, Box::Inbox, 1).caller, "");

  // Missed calls are the list two list strides from kCallLogs. Within a record the type is at +4,
  // the numbers at +8 and +28 and the time at +68.
  const uint32_t missed2 = img::kCallLogs + 2 * img::kCallLogListStride + 2 * img::kCallLogStride;
  im.setU32(missed2 + 4, 3);
  im.setText(missed2 + 8, 20, "77");
  im.setText(missed2 + 28, 20, "88");
  im.setText(missed2 + 68, 32, "noon");
  const CallRecord c = ReadCall(im, CallList::Missed, 2);
  EXPECT_EQ(c.type, 3u);
  EXPECT_EQ(c.caller, "77");
  EXPECT_EQ(c.called, "88");
  EXPECT_EQ(c.time, "noon");
  EXPECT_EQ(ReadCall(im, CallList::Outgoing, 2).caller, "");
}

TEST(LoneWorker, LoadNormalisesZeroBytes) {
  SettingsImage im;
  NormaliseLoneWorker(im);
  // A zero at each listed byte becomes 1, and a zero at 0x39 becomes 10. The bytes at 0x1e and
  // 0x18 are left at 0, and bytes that are already non-zero are kept.
  for (uint32_t off : {0x1au, 0x1bu, 0x1fu, 0x20u, 0x31u, 0x32u, 0x3au}) EXPECT_EQ(im.u8(off), 1) << std::hex << off;
  EXPECT_EQ(im.u8(0x39), 10);
  EXPECT_EQ(im.u8(0x1e), 0) << "the angle may stay 0";
  EXPECT_EQ(im.u8(0x18), 0);
  // Values already set stay.
  im.setU8(0x1a, 240);
  im.setU8(0x39, 9);
  NormaliseLoneWorker(im);
  EXPECT_EQ(im.u8(0x1a), 240);
  EXPECT_EQ(im.u8(0x39), 9);
}

TEST(LoneWorker, TypedNumbersAreReadWithoutWrapping) {
  const uint32_t emax = lone::kEmergencyNumberMax;
  // CheckLoneNumber reads the leading digits without 32-bit wrapping and then checks min and max.
  // A text with no digits reads as 0, so abc fails against a minimum of 1, while 12s passes as 12
  // and blanks alone are Empty. The pair at 1410065408 shows that the emergency bound is
  // inclusive.
  const struct { const char* text; uint32_t min, max; LoneCheck check; uint32_t value; } cases[] = {
      {"4294967296", 0, emax, LoneCheck::OutOfRange, 0},   // 2^32 would wrap to 0 in 32 bits
      {"4294967297", 0, emax, LoneCheck::OutOfRange, 0},   // ... and this to 1
      {"99999999999999999999999", 0, emax, LoneCheck::OutOfRange, 0},
      {"1410065408", 0, emax, LoneCheck::Ok, 1410065408},
      {"1410065409", 0, emax, LoneCheck::OutOfRange, 0},
      {"0", 0, emax, LoneCheck::Ok, 0},
      {"0000000001", 0, emax, LoneCheck::Ok, 1},
      {"", 0, emax, LoneCheck::Empty, 0},
      {"   ", 1, 240, LoneCheck::Empty, 0},
      {"100", 1, 100, LoneCheck::Ok, 100},
      {"101", 1, 100, LoneCheck::OutOfRange, 0},
      {"9", 10, 120, LoneCheck::OutOfRange, 0},
      {"10", 10, 120, LoneCheck::Ok, 10},
      {"abc", 1, 240, LoneCheck::OutOfRange, 0},  // no leading digits counts as 0
      {"12s", 1, 240, LoneCheck::Ok, 12},
  };
  for (const auto& c : cases) {
    uint32_t v = 12345;
    EXPECT_EQ(CheckLoneNumber(c.text, c.min, c.max, &v), c.check) << c.text;
    if (c.check == LoneCheck::Ok) EXPECT_EQ(v, c.value) << c.text;
    else EXPECT_EQ(v, 12345u) << c.text << ": nothing is handed out on a refusal";
  }
}

TEST(LoneWorker, ZoneChannelNamesLeaveOutMembersThatNameNoChannel) {
  SettingsImage im;
  im.setText(SettingsImage::AnalogOffset(0), 32, "A0");
  im.setText(SettingsImage::AnalogOffset(1), 32, "A1");
  im.setText(SettingsImage::DigitalOffset(0), 32, "D0");
  im.setText(SettingsImage::DigitalOffset(5), 32, "D5");  // behind the gap: not counted
  im.setText(zones::ZoneOffset(0), 32, "Z");
  // Names come back in member order, D0 then A1 then A0, not sorted. Members that resolve to no
  // named, counted channel, such as {0, 600}, are left out.
  const zones::Member members[] = {{1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 5}, {0, 600}, {0, 0}};
  ASSERT_TRUE(zones::WriteMembers(im, zones::MemberTarget::Zone(0), members));
  EXPECT_EQ(ZoneChannelNames(im, 0), (std::vector<std::string>{"D0", "A1", "A0"}));
  EXPECT_TRUE(ZoneChannelNames(im, 1).empty());
  EXPECT_TRUE(ZoneChannelNames(im, 40).empty());
}

}  // namespace
}  // namespace relvan::msgs
