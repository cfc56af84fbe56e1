/*
 * Reads and edits the messages, call log and lone worker regions of a settings image through fixed
 * byte offsets. The status and quick text tables sit back to back, each 128 records of a number
 * byte plus a 100-byte text field. Their count bytes open the messages region, and every count is
 * capped before use. Add, Delete and Clear take the number of rows shown and set the stored count
 * to match. Inbox, outbox and call records are only read.
 */
#include "model/messages.h"

#include <algorithm>
#include <cstring>

#include "model/digital_channels.h"
#include "model/text_codec.h"
#include "model/zones.h"

namespace relvan::msgs {

namespace {
constexpr uint32_t kStatusTable = 0x1e09a, kQuickTable = 0x2131a;
// Each table is 128 × 101 = 12928 (0x3280) bytes, so 0x1e09a + 0x3280 lands exactly on 0x2131a,
// and the inbox starts two bytes past the quick table's end.
static_assert(kStatusTable + kTextStride * kTextCapacity == kQuickTable);
static_assert(kQuickTable + kTextStride * kTextCapacity + 2 == img::kMessageInbox);

uint32_t BoxOffset(Box b, uint32_t i) {
  return (b == Box::Inbox ? img::kMessageInbox : img::kMessageOutbox) + img::kMessageStride * i;
}
uint32_t CallOffset(CallList l, uint32_t i) {
  return img::kCallLogs + img::kCallLogListStride * uint32_t(l) + img::kCallLogStride * i;
}
std::string Field(const SettingsImage& im, uint32_t off, uint32_t width) { return ReadTextField(im.at(off), width); }
}  // namespace

// Count bytes: status at +0, quick at +1; BoxRows reads the inbox at +2 and the outbox at +3.
uint32_t CountOffset(TextTable t) { return img::kMessages + (t == TextTable::Status ? 0 : 1); }

uint32_t TextRecordOffset(TextTable t, uint32_t i) {
  return (t == TextTable::Status ? kStatusTable : kQuickTable) + kTextStride * i;
}

uint32_t TextCount(const SettingsImage& im, TextTable t) { return std::min<uint32_t>(im.u8(CountOffset(t)), kTextCapacity); }

TextMessage ReadText(const SettingsImage& im, TextTable t, uint32_t i) {
  if (i >= kTextCapacity) return {};
  const uint32_t off = TextRecordOffset(t, i);
  return {im.u8(off), Field(im, off + 1, kTextWidth)};
}

std::vector<TextMessage> LoadTexts(const SettingsImage& im, TextTable t) {
  std::vector<TextMessage> rows;
  const uint32_t n = TextCount(im, t);
  for (uint32_t i = 0; i < n; ++i) {
    TextMessage m = ReadText(im, t, i);
    // Loading stops at the first empty text even when the count is larger.
    if (m.text.empty()) break;
    rows.push_back(std::move(m));
  }
  return rows;
}

bool StoreText(SettingsImage& im, TextTable t, uint32_t i, uint8_t number, std::string_view text, uint32_t width) {
  if (i >= kTextCapacity) return false;
  const uint32_t off = TextRecordOffset(t, i);
  im.setU8(off, number);
  // Zeroing first leaves no bytes of a longer old text, and capping width at 100 keeps the write
  // inside the record.
  std::memset(im.at(off + 1), 0, kTextWidth);
  WriteTextField(im.at(off + 1), std::min(width, kTextWidth), Trim(text));
  return true;
}

uint8_t NumberFromCell(std::string_view cell) {
  const std::string t = Trim(cell);
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    // Digits accumulate modulo 2^32 and only the low byte is kept, so "300" gives 44 and "12a"
    // gives 12.
    v = (v * 10 + uint64_t(c - '0')) & 0xffffffffu;
  }
  return uint8_t(v & 0xff);
}

uint8_t NextTextNumber(const SettingsImage& im, TextTable t, uint32_t rows) {
  rows = std::min(rows, kTextCapacity);
  if (rows == 0) return 0;
  bool held[256] = {};
  for (uint32_t i = 0; i < rows; ++i) held[im.u8(TextRecordOffset(t, i))] = true;
  // A free 0 is taken first, e.g. shown numbers {1,2} give 0, while {0,1,3} give 2.
  if (!held[0]) return 0;
  for (int n = 1; n < 256; ++n)
    if (!held[n]) return uint8_t(n);
  return 0;  // unreachable: at most 128 of 256 numbers are held
}

std::string DefaultText(TextTable t, uint8_t number) {
  return (t == TextTable::Status ? std::string("预定义消息") : std::string("消息")) + std::to_string(number);
}

std::optional<TextMessage> AddText(SettingsImage& im, TextTable t, uint32_t rows) {
  if (rows >= kTextCapacity) return std::nullopt;
  const uint8_t number = NextTextNumber(im, t, rows);
  const std::string text = DefaultText(t, number);
  // rows is the index of the new record, so the record just past the shown rows is overwritten;
  // the status table keeps only 32 bytes of the text.
  StoreText(im, t, rows, number, text, t == TextTable::Status ? 32 : kTextWidth);
  im.setU8(CountOffset(t), uint8_t(rows + 1));
  return ReadText(im, t, rows);
}

bool DeleteText(SettingsImage& im, TextTable t, uint32_t rows, uint32_t row) {
  rows = std::min(rows, kTextCapacity);
  if (row >= rows) return false;
  // Whole records shift up, number and text together, e.g. deleting row 1 of 4 copies 2→1 and 3→2,
  // then clears 3.
  for (uint32_t i = row; i + 1 < rows; ++i)
    std::memcpy(im.at(TextRecordOffset(t, i)), im.at(TextRecordOffset(t, i + 1)), kTextStride);
  std::memset(im.at(TextRecordOffset(t, rows - 1)), 0, kTextStride);
  im.setU8(CountOffset(t), uint8_t(rows - 1));
  return true;
}

void ClearTexts(SettingsImage& im, TextTable t, uint32_t rows) {
  rows = std::min(rows, kTextCapacity);
  for (uint32_t i = 0; i < rows; ++i) std::memset(im.at(TextRecordOffset(t, i)), 0, kTextStride);
  im.setU8(CountOffset(t), 0);
}

std::vector<std::string> StatusMessageChoices(const SettingsImage& im) {
  std::vector<std::string> out;
  // All 128 records are scanned regardless of the count, so a list position can differ from the
  // record index once empty texts are skipped.
  for (uint32_t i = 0; i < kTextCapacity; ++i) {
    std::string s = Field(im, TextRecordOffset(TextTable::Status, i) + 1, kTextWidth);
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

uint32_t BoxRows(const SettingsImage& im, Box b) {
  const uint8_t count = im.u8(img::kMessages + (b == Box::Inbox ? 2 : 3));
  return std::min({uint32_t(count), kBoxShown, kBoxCapacity});
}

BoxMessage ReadBoxMessage(const SettingsImage& im, Box b, uint32_t i) {
  if (i >= kBoxCapacity) return {};
  const uint32_t off = BoxOffset(b, i);
  // Box record layout: three 32-bit words from byte 4, then caller at 24, called at 44, time at 84
  // and content at 116 (512 bytes); bytes 0–3, 16–23 and 64–83 are not read.
  return {im.u32(off + 4),          im.u32(off + 8),           im.u32(off + 12),
          Field(im, off + 24, 20),  Field(im, off + 44, 20),   Field(im, off + 84, 32),
          Field(im, off + 116, 512)};
}

uint32_t CallDisplayLimit(CallList l) { return l == CallList::Missed ? 20 : 50; }

uint32_t CallRows(const SettingsImage& im, CallList l) {
  return std::min({uint32_t(im.u8(img::kCallLogCounts + uint32_t(l))), CallDisplayLimit(l), kCallCapacity});
}

CallRecord ReadCall(const SettingsImage& im, CallList l, uint32_t i) {
  if (i >= kCallCapacity) return {};
  const uint32_t off = CallOffset(l, i);
  // Call record layout: type word at 4, caller at 8, called at 28, time at 68.
  return {im.u32(off + 4), Field(im, off + 8, 20), Field(im, off + 28, 20), Field(im, off + 68, 32)};
}

void NormaliseLoneWorker(SettingsImage& im) {
  for (uint32_t off : {lone::kLoneTime, lone::kLoneAlarmTime, lone::kManDownAlarmTime, lone::kManDownTime,
                       lone::kAutoCount, lone::kManualCount, lone::kAlarmInterval})
    if (im.u8(off) == 0) im.setU8(off, 1);
  if (im.u8(lone::kHotMicTime) == 0) im.setU8(lone::kHotMicTime, 10);
}

LoneCheck CheckLoneNumber(std::string_view text, uint32_t min, uint32_t max, uint32_t* value) {
  const std::string t = Trim(text);
  if (t.empty()) return LoneCheck::Empty;
  // Read wider than the field and stop counting once past its range, so no number of
  // digits wraps into it.
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    v = v * 10 + uint64_t(c - '0');
    // E.g. with max 60, "0061" reaches 61 on its last digit and fails; "abc" leaves 0 and fails
    // only when min > 0.
    if (v > max) return LoneCheck::OutOfRange;
  }
  if (v < min) return LoneCheck::OutOfRange;
  if (value) *value = uint32_t(v);
  return LoneCheck::Ok;
}

std::vector<std::string> ZoneChannelNames(const SettingsImage& im, uint32_t z) {
  std::vector<std::string> names;
  if (z >= img::kZoneCapacity) return names;
  // Members are checked against the current leading analog and digital counts, so members past
  // them are dropped.
  const uint32_t analog = CountLeadingAnalog(im), digitalCount = CountLeadingDigital(im);
  for (const zones::Member& m : zones::ReadMembers(im, zones::MemberTarget::Zone(int(z)))) {
    if (m.kind > 1 || m.index >= 512) continue;
    if (m.kind == 0) {
      if (m.index >= analog) continue;
      names.push_back(im.text(SettingsImage::AnalogOffset(m.index), 32));
    } else {
      if (m.index >= digitalCount) continue;
      names.push_back(im.text(SettingsImage::DigitalOffset(m.index), 32));
    }
  }
  return names;
}

}  // namespace relvan::msgs
