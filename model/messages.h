#pragma once
// The messages region (status messages, quick texts, inbox, outbox), the call logs and
// the lone worker / emergency region of the settings image. What their pages do to the
// image apart from drawing lives here, so it is tested without a window.
//
// Every count byte of these tables is read through the table's capacity: a file can hold
// any byte there, and a count beyond the table would read the next table's records.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan::msgs {

// ---- status messages and quick texts ----------------------------------------------------

enum class TextTable { Status, Quick };

inline constexpr uint32_t kTextCapacity = 128;   // records of each table
inline constexpr uint32_t kTextStride = 101;
inline constexpr uint32_t kTextWidth = 100;     // the text after the number byte
inline constexpr uint32_t kStatusNumberMax = 127;

uint32_t CountOffset(TextTable t);
uint32_t TextRecordOffset(TextTable t, uint32_t i);
// The stored count, capped at the table's 128 records.
uint32_t TextCount(const SettingsImage& im, TextTable t);

struct TextMessage {
  uint8_t number = 0;
  std::string text;  // UTF-8, trimmed
  bool operator==(const TextMessage&) const = default;
};
TextMessage ReadText(const SettingsImage& im, TextTable t, uint32_t i);
// The rows a load shows: records 0.. while below the (capped) count, up to the first
// empty text.
std::vector<TextMessage> LoadTexts(const SettingsImage& im, TextTable t);
// Stores a row into record i (i < 128): the number byte and the text, trimmed and cut to
// `width` bytes of the code page (100 for a commit), in a zeroed field. False for i >= 128.
bool StoreText(SettingsImage& im, TextTable t, uint32_t i, uint8_t number, std::string_view text,
               uint32_t width = kTextWidth);
// A committed number cell: the decimal number's low 8 bits (0 for a cell without digits).
uint8_t NumberFromCell(std::string_view cell);

// The number Add gives a new record when `rows` rows are shown: 0 for the first row or
// when no shown record holds 0, otherwise the smallest number from 1 that none holds.
uint8_t NextTextNumber(const SettingsImage& im, TextTable t, uint32_t rows);
// The text Add gives it ("预定义消息%1" / "消息%1", in every language).
std::string DefaultText(TextTable t, uint8_t number);
// Add with `rows` rows shown: the record `rows` gets the next number and the default text
// (the status table keeps 32 bytes of it, the quick text table 100), the count becomes
// rows + 1. Nothing happens (nullopt) when 128 rows are shown.
std::optional<TextMessage> AddText(SettingsImage& im, TextTable t, uint32_t rows);
// Delete of row `row` of `rows`: the later records move up by one, the freed last record
// is cleared (number and text), the count becomes rows - 1. False when row >= rows.
bool DeleteText(SettingsImage& im, TextTable t, uint32_t rows, uint32_t row);
// Clear: records 0..rows-1 are zeroed and the count becomes 0.
void ClearTexts(SettingsImage& im, TextTable t, uint32_t rows);

// The non-empty status message texts of all 128 records, in table order (the emergency
// status message choices; the stored byte is the position in this list).
std::vector<std::string> StatusMessageChoices(const SettingsImage& im);

// ---- inbox and outbox ---------------------------------------------------------------------

enum class Box { Inbox, Outbox };
inline constexpr uint32_t kBoxCapacity = img::kMessageCapacity;  // 50 records
inline constexpr uint32_t kBoxShown = 25;

struct BoxMessage {
  uint32_t type = 0;      // 0 status message, 1 short message
  uint32_t readFlag = 0;  // 0 read
  uint32_t callType = 0;  // 0 private call
  std::string caller, called, time, content;
};
// Rows shown: the count byte, capped at 25 (and so at the 50 records).
uint32_t BoxRows(const SettingsImage& im, Box b);
BoxMessage ReadBoxMessage(const SettingsImage& im, Box b, uint32_t i);

// ---- call logs -------------------------------------------------------------------------------

enum class CallList { Incoming, Outgoing, Missed };
inline constexpr uint32_t kCallCapacity = img::kCallLogCapacity;  // 50 records per list
uint32_t CallDisplayLimit(CallList l);  // 50, 50, 20
// Rows shown: the count byte, capped at the list's limit and at its 50 records.
uint32_t CallRows(const SettingsImage& im, CallList l);
struct CallRecord {
  uint32_t type = 0;  // 0 group call, 1 private call, 2 all call
  std::string caller, called, time;
};
CallRecord ReadCall(const SettingsImage& im, CallList l, uint32_t i);

// ---- lone worker and emergency ------------------------------------------------------------

namespace lone {
inline constexpr uint32_t kBase = img::kLoneWorker;
inline constexpr uint32_t kLoneWorker = kBase + 0x00, kLonePermission = kBase + 0x01, kLoneTime = kBase + 0x02,
                          kLoneAlarmTime = kBase + 0x03, kManDownPermission = kBase + 0x04,
                          kManDown = kBase + 0x05, kManDownAngle = kBase + 0x06,
                          kManDownAlarmTime = kBase + 0x07, kManDownTime = kBase + 0x08,
                          kAlarmType = kBase + 0x0c, kRevocable = kBase + 0x0d, kEmergencyType = kBase + 0x0e,
                          kNumberType = kBase + 0x0f, kNumberSelection = kBase + 0x10,
                          kEmergencyNumber = kBase + 0x14, kStatusMessage = kBase + 0x18,
                          kAutoCount = kBase + 0x19, kManualCount = kBase + 0x1a, kMessagePrompt = kBase + 0x1b,
                          kCallPrompt = kBase + 0x1c, kReply = kBase + 0x1d, kAlarmChannel = kBase + 0x1e,
                          kChannelFolder = kBase + 0x1f, kChannel = kBase + 0x20, kHotMicTime = kBase + 0x21,
                          kAlarmInterval = kBase + 0x22, kAlarmVolume = kBase + 0x23;
static_assert(kAlarmType == 0x24 && kEmergencyNumber == 0x2c && kHotMicTime == 0x39 && kAlarmVolume == 0x3b);
inline constexpr uint32_t kEmergencyNumberMax = 1'410'065'408;
}  // namespace lone

// What every load of the lone worker page writes: a 0 in the lone work time, lone work
// alarm time, man-down alarm time, man-down time, both emergency alarm counts and the
// alarm interval becomes 1; a 0 hot microphone time becomes 10. The angle may stay 0.
void NormaliseLoneWorker(SettingsImage& im);

enum class LoneCheck { Ok, Empty, OutOfRange };
// A typed value of a lone worker edit: empty (after trimming) is Empty; the leading
// decimal digits are read without wrapping (a text without leading digits counts as 0);
// outside min..max is OutOfRange.
LoneCheck CheckLoneNumber(std::string_view text, uint32_t min, uint32_t max, uint32_t* value = nullptr);

// The names of the channels of zone z for the alarm channel list, in member order: a
// member of kind 0 names an analog channel, kind 1 a digital channel; a member of another
// kind, or whose index is not below 512 and the current count of its kind, is left out.
std::vector<std::string> ZoneChannelNames(const SettingsImage& im, uint32_t z);

}  // namespace relvan::msgs
