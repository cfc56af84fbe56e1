#pragma once
// Byte layouts of the radio's module images. Module contents are the device's
// wire format: every offset is from the first byte of the module. Numbers are
// 32-bit little-endian words unless the width says otherwise.
//
// Field kinds used in these tables:
//   Reserved  bytes neither conversion reads or writes ("not converted"): they keep
//             whatever the buffer last held (the last module read from the device).
//   Raw       "zero_*": written as zero bytes; otherwise a nested table or a byte copy.
//   U32/I32   "const_*": a constant the device expects (values in the Preset tables).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/field_table.h"

namespace relvan {

// Offset of a named field. A name missing from the table does not compile.
template <size_t N>
consteval uint32_t At(const std::array<Field, N>& t, std::string_view name) {
  return FindField(t, name)->offset;
}
template <size_t N>
consteval uint32_t WidthOf(const std::array<Field, N>& t, std::string_view name) {
  return FindField(t, name)->width;
}

// Fields sorted, without gap or overlap, exactly covering [begin, end).
template <size_t N>
constexpr bool FieldsSpan(const std::array<Field, N>& t, uint32_t begin, uint32_t end) {
  uint32_t pos = begin;
  for (const Field& f : t) {
    if (f.width == 0 || f.offset != pos) return false;
    pos = f.offset + f.width;
  }
  return pos == end;
}

// A value written whatever the settings image holds: a 4-byte field gets the word
// `value`, any other width zero bytes.
struct Preset {
  uint32_t offset;
  uint32_t width;
  uint32_t value;
};
template <size_t N>
consteval Preset Set(const std::array<Field, N>& t, std::string_view name, uint32_t value = 0) {
  const Field& f = *FindField(t, name);
  return {f.offset, f.width, value};
}
template <size_t N>
constexpr bool PresetsValid(const std::array<Preset, N>& p, uint32_t size) {
  for (const Preset& x : p) {
    if (x.offset + x.width > size) return false;
    if (x.width != 4 && x.value != 0) return false;
  }
  return true;
}

// ---- Module 0: device settings, receive groups, scan lists, channels, user block ----
namespace mod0 {
inline constexpr uint32_t kSize = 145832;  // 0x239a8
inline constexpr std::array<Field, 42> kFields{{
    {"not_converted_000", 0x000, 0x108, Enc::Reserved},
    {"unit_name", 0x108, 32, Enc::Text},
    {"terminal_alias", 0x128, 32, Enc::Text},
    {"comm_standard", 0x148, 4, Enc::U32},      // image value plus 1
    {"terminal_number", 0x14c, 4, Enc::U32},
    {"dialing_rule", 0x150, 4, Enc::U32},
    {"mcc", 0x154, 4, Enc::U32},
    {"mnc", 0x158, 4, Enc::U32},
    {"zero_15c", 0x15c, 4, Enc::U32},
    {"power_level", 0x160, 4, Enc::U32},
    {"zero_164", 0x164, 4, Enc::U32},
    {"const_168", 0x168, 4, Enc::U32},
    {"const_16c", 0x16c, 4, Enc::U32},
    {"const_170", 0x170, 4, Enc::U32},
    {"single_call_ms", 0x174, 4, Enc::U32},     // milliseconds; the image holds seconds
    {"const_178", 0x178, 4, Enc::U32},
    {"channel_hold", 0x17c, 4, Enc::U32},
    {"const_180", 0x180, 4, Enc::U32},
    {"const_184", 0x184, 4, Enc::U32},
    {"zero_188", 0x188, 0x32, Enc::Raw},
    {"not_converted_1ba", 0x1ba, 0x96, Enc::Reserved},
    {"const_250", 0x250, 4, Enc::U32},
    {"const_254", 0x254, 4, Enc::U32},
    {"const_258", 0x258, 4, Enc::U32},
    {"const_25c", 0x25c, 4, Enc::U32},
    {"zero_260", 0x260, 20, Enc::Raw},
    {"not_converted_274", 0x274, 4, Enc::Reserved},
    {"zero_278", 0x278, 4, Enc::U32},
    {"const_27c", 0x27c, 4, Enc::U32},
    {"rx_group_count", 0x280, 4, Enc::U32},
    {"rx_groups", 0x284, 16 * 104, Enc::Raw},   // ReceiveGroupEntry 0..15
    {"scan_list_count", 0x904, 4, Enc::U32},    // ValidScanListCount
    {"scan_lists", 0x908, 16 * 1000, Enc::Raw}, // ScanListEntry 0..15
    {"digital_count", 0x4788, 4, Enc::U32},
    {"digital_channels", 0x478c, 1000 * 68, Enc::Raw},  // DigitalChannelEntry 0..999
    {"analog_count", 0x1512c, 4, Enc::U32},
    {"analog_channels", 0x15130, 512 * 76, Enc::Raw},   // AnalogChannelEntry 0..511
    {"zero_1e930", 0x1e930, 4, Enc::U32},
    {"zero_1e934", 0x1e934, 128 * 132, Enc::Raw},       // 128 x (zero word + 128 zero bytes)
    {"zero_22b34", 0x22b34, 100, Enc::Raw},
    {"not_converted_22b98", 0x22b98, 0x12c, Enc::Reserved},
    {"user_block", 0x22cc4, 0xce4, Enc::Raw},           // mod0user
}};
static_assert(FieldsCover(kFields, kSize));

inline constexpr uint32_t kUnitName = At(kFields, "unit_name"), kTerminalAlias = At(kFields, "terminal_alias"),
                          kCommStandard = At(kFields, "comm_standard"),
                          kTerminalNumber = At(kFields, "terminal_number"),
                          kDialingRule = At(kFields, "dialing_rule"), kMcc = At(kFields, "mcc"),
                          kMnc = At(kFields, "mnc"), kPowerLevel = At(kFields, "power_level"),
                          kSingleCallMs = At(kFields, "single_call_ms"),
                          kChannelHold = At(kFields, "channel_hold"),
                          kRxGroupCount = At(kFields, "rx_group_count"), kRxGroups = At(kFields, "rx_groups"),
                          kScanListCount = At(kFields, "scan_list_count"),
                          kScanLists = At(kFields, "scan_lists"), kDigitalCount = At(kFields, "digital_count"),
                          kDigitalChannels = At(kFields, "digital_channels"),
                          kAnalogCount = At(kFields, "analog_count"),
                          kAnalogChannels = At(kFields, "analog_channels");
inline constexpr uint32_t kRxGroupEntries = 16, kScanListEntries = 16, kDigitalEntries = 1000,
                          kAnalogEntries = 512;

// The device's fixed values; their meaning is the device's own.
inline constexpr std::array<Preset, 19> kPresets{{
    Set(kFields, "zero_15c"),           Set(kFields, "zero_164"),
    Set(kFields, "const_168", 1),       Set(kFields, "const_16c", 300),
    Set(kFields, "const_170", 5000),    Set(kFields, "const_178", 300000),
    Set(kFields, "const_180", 2000),    Set(kFields, "const_184", 7),
    Set(kFields, "zero_188"),           Set(kFields, "const_250", 1),
    Set(kFields, "const_254", 350000000), Set(kFields, "const_258", 1),
    Set(kFields, "const_25c", 1000),    Set(kFields, "zero_260"),
    Set(kFields, "zero_278"),           Set(kFields, "const_27c", 1000),
    Set(kFields, "zero_1e930"),         Set(kFields, "zero_1e934"),
    Set(kFields, "zero_22b34"),
}};
static_assert(PresetsValid(kPresets, kSize));
}  // namespace mod0

// User settings block of module 0; offsets from the module start.
namespace mod0user {
inline constexpr std::array<Field, 21> kFields{{
    {"const_22cc4", 0x22cc4, 4, Enc::U32},
    {"encryption_type", 0x22cc8, 4, Enc::U32},
    {"avoidance_threshold", 0x22ccc, 4, Enc::I32},  // dBm: -80, -90 .. -140
    {"zero_22cd0", 0x22cd0, 12, Enc::Raw},
    {"encryption", 0x22cdc, 1, Enc::U8},
    {"zero_22cdd", 0x22cdd, 3, Enc::Raw},
    {"const_22ce0", 0x22ce0, 4, Enc::I32},
    {"const_22ce4", 0x22ce4, 4, Enc::U32},
    {"zero_22ce8", 0x22ce8, 20, Enc::Raw},
    {"zero_22cfc", 0x22cfc, 0xa4, Enc::Raw},
    {"zero_22da0", 0x22da0, 12, Enc::Raw},
    {"entries_22dac", 0x22dac, 16 * 68, Enc::Raw},  // 16 x kEntryFields
    {"zero_231ec", 0x231ec, 8, Enc::Raw},
    {"const_231f4", 0x231f4, 4, Enc::U32},
    {"no_tx_when_busy", 0x231f8, 1, Enc::U8},
    {"zero_231f9", 0x231f9, 1, Enc::U8},
    {"override_permission", 0x231fa, 1, Enc::U8},
    {"const_231fb", 0x231fb, 4, Enc::U32},          // unaligned
    {"zero_231ff", 0x231ff, 1, Enc::U8},
    {"scan_access_threshold", 0x23200, 4, Enc::I32},  // -80 .. -120
    {"zero_23204", 0x23204, 0x7a4, Enc::Raw},       // to the end of the module
}};
static_assert(FieldsSpan(kFields, At(mod0::kFields, "user_block"), mod0::kSize));

inline constexpr uint32_t kEncryptionType = At(kFields, "encryption_type"),
                          kAvoidanceThreshold = At(kFields, "avoidance_threshold"),
                          kEncryption = At(kFields, "encryption"), kNoTxWhenBusy = At(kFields, "no_tx_when_busy"),
                          kOverridePermission = At(kFields, "override_permission"),
                          kScanAccessThreshold = At(kFields, "scan_access_threshold"),
                          kEntries = At(kFields, "entries_22dac");
inline constexpr uint32_t kEntryCount = 16, kEntrySize = 68;

// Each of the 16 entries at 0x22dac: a 16-bit word, 32 bytes, a 16-bit word and four
// words written as zero; the last 16 bytes are not converted.
inline constexpr std::array<Field, 5> kEntryFields{{
    {"zero_00", 0x00, 2, Enc::U16},
    {"zero_02", 0x02, 32, Enc::Raw},
    {"zero_22", 0x22, 2, Enc::U16},
    {"zero_24", 0x24, 16, Enc::Raw},
    {"not_converted_34", 0x34, 16, Enc::Reserved},
}};
static_assert(FieldsCover(kEntryFields, kEntrySize));
inline constexpr uint32_t kEntryZeroBytes = At(kEntryFields, "not_converted_34");

inline constexpr std::array<Preset, 14> kPresets{{
    Set(kFields, "const_22cc4", 1),
    Set(kFields, "zero_22cd0"),
    Set(kFields, "zero_22cdd"),
    Set(kFields, "const_22ce0", static_cast<uint32_t>(-90)),
    Set(kFields, "const_22ce4", 3),
    Set(kFields, "zero_22ce8"),
    Set(kFields, "zero_22cfc"),
    Set(kFields, "zero_22da0"),
    Set(kFields, "zero_231ec"),
    Set(kFields, "const_231f4", 10),
    Set(kFields, "zero_231f9"),
    Set(kFields, "const_231fb", 0x1e0000),
    Set(kFields, "zero_231ff"),
    Set(kFields, "zero_23204"),
}};
static_assert(PresetsValid(kPresets, mod0::kSize));
}  // namespace mod0user

// ReceiveGroupEntry, 104 bytes; entry i at module 0 offset 0x284 + 104 i.
namespace rx_entry {
inline constexpr uint32_t kSize = 104;
inline constexpr std::array<Field, 5> kFields{{
    {"number", 0x00, 4, Enc::U32},         // i while i is below the group count, else 0
    {"name", 0x04, 32, Enc::Text},
    {"member_count", 0x24, 4, Enc::U32},
    {"members", 0x28, 16, Enc::Raw},       // the first eight 16-bit member codes
    {"not_converted_38", 0x38, 48, Enc::Reserved},
}};
static_assert(FieldsCover(kFields, kSize));
inline constexpr uint32_t kNumber = At(kFields, "number"), kName = At(kFields, "name"),
                          kMemberCount = At(kFields, "member_count"), kMembers = At(kFields, "members"),
                          kConvertedEnd = At(kFields, "not_converted_38");
inline constexpr uint32_t kWithRecords = 8;  // entries 8..15 have no image record
}  // namespace rx_entry

// ScanListEntry, 1000 bytes; entry i at module 0 offset 0x908 + 1000 i.
namespace scan_entry {
inline constexpr uint32_t kSize = 1000;
inline constexpr uint32_t kMemberSize = 12;
inline constexpr uint32_t kMemberSlots = 64;
inline constexpr std::array<Field, 9> kFields{{
    {"number", 0x000, 4, Enc::U32},
    {"name", 0x004, 32, Enc::Text},        // "扫描列表%d" with i + 1; the image holds no name
    {"member_count", 0x024, 4, Enc::U32},
    {"members", 0x028, 64 * 12, Enc::Raw}, // scan_member
    {"dwell_time", 0x328, 1, Enc::U8},     // seconds
    {"zero_329", 0x329, 2, Enc::Raw},
    {"not_converted_32b", 0x32b, 1, Enc::Reserved},
    {"const_32c", 0x32c, 4, Enc::U32},     // 1, also in cleared entries
    {"not_converted_330", 0x330, 0xb8, Enc::Reserved},
}};
static_assert(FieldsCover(kFields, kSize));
inline constexpr uint32_t kNumber = At(kFields, "number"), kName = At(kFields, "name"),
                          kNameWidth = WidthOf(kFields, "name"), kMemberCount = At(kFields, "member_count"),
                          kMembers = At(kFields, "members"), kDwellTime = At(kFields, "dwell_time"),
                          kZero329 = At(kFields, "zero_329"), kConst32c = At(kFields, "const_32c");
static_assert(WidthOf(kFields, "members") == kMemberSlots * kMemberSize);

// One member slot: channel kind and channel index as words; the last 4 bytes
// (a byte, a 16-bit word, a byte) are zero.
inline constexpr std::array<Field, 3> kMemberFields{{
    {"kind", 0x0, 4, Enc::U32},
    {"index", 0x4, 4, Enc::U32},
    {"zero_8", 0x8, 4, Enc::Raw},
}};
static_assert(FieldsCover(kMemberFields, kMemberSize));
inline constexpr uint32_t kMemberKind = At(kMemberFields, "kind"), kMemberIndex = At(kMemberFields, "index");
}  // namespace scan_entry

// DigitalChannelEntry, 68 bytes; entry i at module 0 offset 0x478c + 68 i.
namespace dch_entry {
inline constexpr uint32_t kSize = 68;
inline constexpr std::array<Field, 16> kFields{{
    {"number", 0x00, 4, Enc::U32},
    {"name", 0x04, 32, Enc::Text},
    {"tx_hz", 0x24, 4, Enc::U32},          // binary Hz; the image holds BcdFrequency
    {"rx_hz", 0x28, 4, Enc::U32},
    {"zero_2c", 0x2c, 4, Enc::U32},
    {"fixed_30", 0x30, 2, Enc::Raw},       // the bytes 0x00, 0x01
    {"zero_32", 0x32, 1, Enc::U8},
    {"access_mode", 0x33, 1, Enc::U8},
    {"zero_34", 0x34, 4, Enc::U32},
    {"zero_38", 0x38, 1, Enc::U8},
    {"color_code", 0x39, 1, Enc::U8},
    {"time_slot", 0x3a, 1, Enc::U8},
    {"call_type", 0x3b, 1, Enc::U8},       // 1 group call, 0 private call: the image's choice inverted
    {"contact", 0x3c, 4, Enc::U32},
    {"rx_group_list", 0x40, 1, Enc::U8},
    {"zero_41", 0x41, 3, Enc::Raw},
}};
static_assert(FieldsCover(kFields, kSize));
inline constexpr uint32_t kNumber = At(kFields, "number"), kName = At(kFields, "name"),
                          kTxHz = At(kFields, "tx_hz"), kRxHz = At(kFields, "rx_hz"),
                          kFixed30 = At(kFields, "fixed_30"), kAccessMode = At(kFields, "access_mode"),
                          kColorCode = At(kFields, "color_code"), kTimeSlot = At(kFields, "time_slot"),
                          kCallType = At(kFields, "call_type"), kContact = At(kFields, "contact"),
                          kRxGroupList = At(kFields, "rx_group_list");
}  // namespace dch_entry

// AnalogChannelEntry, 76 bytes; entry i at module 0 offset 0x15130 + 76 i.
// Tone type: 0 off (value 0), 1 CTCSS (value = ToneTable index 1..42),
// 2 DCS normal, 3 DCS inverted (value = 0x10000 + the octal digits read as decimal).
namespace ach_entry {
inline constexpr uint32_t kSize = 76;
inline constexpr std::array<Field, 13> kFields{{
    {"number", 0x00, 4, Enc::U32},
    {"name", 0x04, 32, Enc::Text},
    {"tx_hz", 0x24, 4, Enc::U32},
    {"rx_hz", 0x28, 4, Enc::U32},
    {"bandwidth", 0x2c, 4, Enc::U32},      // the image word unchanged
    {"tx_tone_value", 0x30, 4, Enc::U32},
    {"rx_tone_value", 0x34, 4, Enc::U32},
    {"noise_reduction", 0x38, 4, Enc::U32},
    {"zero_3c", 0x3c, 2, Enc::U16},
    {"tail_reversal", 0x3e, 1, Enc::U8},
    {"tx_tone_type", 0x3f, 1, Enc::U8},
    {"rx_tone_type", 0x40, 1, Enc::U8},
    {"zero_41", 0x41, 11, Enc::Raw},
}};
static_assert(FieldsCover(kFields, kSize));
inline constexpr uint32_t kName = At(kFields, "name"), kTxHz = At(kFields, "tx_hz"), kRxHz = At(kFields, "rx_hz"),
                          kBandwidth = At(kFields, "bandwidth"), kTxToneValue = At(kFields, "tx_tone_value"),
                          kRxToneValue = At(kFields, "rx_tone_value"),
                          kNoiseReduction = At(kFields, "noise_reduction"),
                          kTailReversal = At(kFields, "tail_reversal"), kTxToneType = At(kFields, "tx_tone_type"),
                          kRxToneType = At(kFields, "rx_tone_type");
}  // namespace ach_entry

static_assert(WidthOf(mod0::kFields, "rx_groups") == mod0::kRxGroupEntries * rx_entry::kSize);
static_assert(WidthOf(mod0::kFields, "scan_lists") == mod0::kScanListEntries * scan_entry::kSize);
static_assert(WidthOf(mod0::kFields, "digital_channels") == mod0::kDigitalEntries * dch_entry::kSize);
static_assert(WidthOf(mod0::kFields, "analog_channels") == mod0::kAnalogEntries * ach_entry::kSize);
static_assert(WidthOf(mod0user::kFields, "entries_22dac") == mod0user::kEntryCount * mod0user::kEntrySize);

// ---- Module 2: zones ----------------------------------------------------------
namespace mod2 {
inline constexpr uint32_t kSize = 55884;  // 0xda4c
inline constexpr std::array<Field, 5> kFields{{
    {"zero_00", 0x00, 0x40, Enc::Raw},
    {"zone_count", 0x40, 4, Enc::U32},
    {"zero_44", 0x44, 4, Enc::U32},
    {"table_word", 0x48, 4, Enc::U32},     // ZoneExtraWords: passed through unchanged
    {"zones", 0x4c, 64 * 872, Enc::Raw},   // ZoneEntry 0..63
}};
static_assert(FieldsCover(kFields, kSize));
inline constexpr uint32_t kZoneCount = At(kFields, "zone_count"), kTableWord = At(kFields, "table_word"),
                          kZones = At(kFields, "zones");
inline constexpr uint32_t kZoneEntries = 64;
}  // namespace mod2

// ZoneEntry, 872 bytes; entry i at module 2 offset 0x4c + 872 i.
namespace zone_entry {
inline constexpr uint32_t kSize = 872;
inline constexpr uint32_t kMemberSize = 8;
inline constexpr uint32_t kMemberSlots = 16;
inline constexpr std::array<Field, 10> kFields{{
    {"number", 0x00, 4, Enc::U32},
    {"name", 0x04, 32, Enc::Text},
    {"zero_24", 0x24, 12, Enc::Raw},
    {"const_30", 0x30, 4, Enc::U32},       // 1
    {"zero_34", 0x34, 8, Enc::Raw},
    {"member_count", 0x3c, 4, Enc::U32},
    {"zero_40", 0x40, 4, Enc::U32},
    {"extra_word", 0x44, 4, Enc::U32},     // this zone's word of ZoneExtraWords
    {"members", 0x48, 16 * 8, Enc::Raw},   // kind word, channel index word
    {"zero_c8", 0xc8, 0x2a0, Enc::Raw},
}};
static_assert(FieldsCover(kFields, kSize));
static_assert(WidthOf(kFields, "members") == kMemberSlots * kMemberSize);
inline constexpr std::array<Field, 2> kMemberFields{{
    {"kind", 0x0, 4, Enc::U32},    // 0 analog, 1 digital, 0xff empty
    {"index", 0x4, 4, Enc::U32},   // channel record index; 0xff empty
}};
static_assert(FieldsCover(kMemberFields, kMemberSize));
inline constexpr uint32_t kMemberKind = At(kMemberFields, "kind"), kMemberIndex = At(kMemberFields, "index");
inline constexpr uint32_t kNumber = At(kFields, "number"), kName = At(kFields, "name"),
                          kConst30 = At(kFields, "const_30"), kMemberCount = At(kFields, "member_count"),
                          kExtraWord = At(kFields, "extra_word"), kMembers = At(kFields, "members");
}  // namespace zone_entry
static_assert(WidthOf(mod2::kFields, "zones") == mod2::kZoneEntries * zone_entry::kSize);

// ---- Module 4: general settings and shortcut keys ------------------------------
// Every byte not listed is zero after a conversion.
namespace mod4 {
inline constexpr uint32_t kSize = 15432;  // 0x3c48
inline constexpr uint32_t kKeyEntries = 22;
inline constexpr uint32_t kKeySize = 16;
inline constexpr std::array<Field, 32> kFields{{
    {"work_mode", 0x044, 4, Enc::U32},         // image value plus 1
    {"power_level", 0x048, 4, Enc::U32},
    {"const_04c", 0x04c, 4, Enc::U32},
    {"scenario_mode", 0x078, 4, Enc::U32},
    {"backlight", 0x890, 4, Enc::U32},         // 10..100
    {"const_894", 0x894, 4, Enc::U32},
    {"const_898", 0x898, 4, Enc::U32},
    {"screen_saver_ms", 0x89c, 4, Enc::U32},
    {"keyboard_lock_ms", 0x8a0, 4, Enc::U32},
    {"const_8a4", 0x8a4, 4, Enc::U32},
    {"const_8a8", 0x8a8, 4, Enc::U32},
    {"const_8b0", 0x8b0, 4, Enc::U32},
    {"location_info", 0x8c0, 4, Enc::U32},
    {"time_zone", 0x8c4, 4, Enc::U32},
    {"vocoder", 0x8d8, 4, Enc::U32},
    {"const_8dc", 0x8dc, 4, Enc::U32},
    {"positioning", 0x8e0, 4, Enc::U32},
    {"const_8e8", 0x8e8, 4, Enc::U32},
    {"const_8ec", 0x8ec, 4, Enc::U32},
    {"const_8f0", 0x8f0, 4, Enc::U32},
    {"bluetooth", 0x8f4, 4, Enc::U32},
    {"const_900", 0x900, 4, Enc::U32},
    {"user_word", 0x91c, 4, Enc::U32},         // UserWord, passed through unchanged
    {"key_count", 0x9d8, 4, Enc::U32},
    {"keys", 0x9dc, 22 * 16, Enc::Raw},        // KeyEntry 0..21
    {"key_count_2", 0x2d60, 4, Enc::U32},
    {"keys_2", 0x2d64, 22 * 16, Enc::Raw},     // second copy, never read back
    {"analog_mic_gain", 0x3458, 2, Enc::U16},  // signed, 3 .. -3
    {"digital_mic_gain", 0x345a, 2, Enc::U16},
    {"analog_speaker_gain", 0x345c, 2, Enc::U16},   // 1..6
    {"digital_speaker_gain", 0x345e, 2, Enc::U16},
    {"mode_switch", 0x3b5c, 4, Enc::U32},
}};
static_assert(FieldsFit(kFields, kSize));
static_assert(WidthOf(kFields, "keys") == kKeyEntries * kKeySize);
static_assert(WidthOf(kFields, "keys_2") == kKeyEntries * kKeySize);
inline constexpr uint32_t kWorkMode = At(kFields, "work_mode"), kPowerLevel = At(kFields, "power_level"),
                          kScenarioMode = At(kFields, "scenario_mode"), kBacklight = At(kFields, "backlight"),
                          kScreenSaverMs = At(kFields, "screen_saver_ms"),
                          kKeyboardLockMs = At(kFields, "keyboard_lock_ms"),
                          kLocationInfo = At(kFields, "location_info"), kTimeZone = At(kFields, "time_zone"),
                          kVocoder = At(kFields, "vocoder"), kPositioning = At(kFields, "positioning"),
                          kBluetooth = At(kFields, "bluetooth"), kUserWord = At(kFields, "user_word"),
                          kKeyCount = At(kFields, "key_count"), kKeys = At(kFields, "keys"),
                          kKeys2 = At(kFields, "keys_2"), kAnalogMicGain = At(kFields, "analog_mic_gain"),
                          kDigitalMicGain = At(kFields, "digital_mic_gain"),
                          kAnalogSpeakerGain = At(kFields, "analog_speaker_gain"),
                          kDigitalSpeakerGain = At(kFields, "digital_speaker_gain"),
                          kModeSwitch = At(kFields, "mode_switch");

inline constexpr std::array<Preset, 13> kPresets{{
    Set(kFields, "const_04c", 1),    Set(kFields, "const_894", 5000), Set(kFields, "const_898", 30000),
    Set(kFields, "const_8a4", 2),    Set(kFields, "const_8a8", 60),   Set(kFields, "const_8b0", 2),
    Set(kFields, "const_8dc", 4),    Set(kFields, "const_8e8", 2),    Set(kFields, "const_8ec", 30),
    Set(kFields, "const_8f0", 30),   Set(kFields, "const_900", 3),    Set(kFields, "key_count", kKeyEntries),
    Set(kFields, "key_count_2", kKeyEntries),
}};
static_assert(PresetsValid(kPresets, kSize));

// Screen saver and keyboard lock: image code 0..5 -> milliseconds.
inline constexpr std::array<uint32_t, 6> kTimeCodeMs{0, 5000, 10000, 20000, 30000, 60000};
// Microphone gains: image code 0..6 -> the device's signed level.
inline constexpr std::array<int16_t, 7> kGainLevels{3, 2, 1, 0, -1, -2, -3};
// Key character of the key records' byte 0 (0..21).
inline constexpr std::string_view kKeyChars = "0123456789WSADEQCZ*#XY";
static_assert(kKeyChars.size() == kKeyEntries);
}  // namespace mod4

// KeyEntry, 16 bytes, from the 3-byte key record k of the image.
namespace key_entry {
inline constexpr std::array<Field, 4> kFields{{
    {"char_code", 0x0, 4, Enc::U32},   // mod4::kKeyChars[record byte 0]; 0 when byte 0 > 21
    {"short_press", 0x4, 4, Enc::U32}, // record byte 1
    {"long_press", 0x8, 4, Enc::U32},  // record byte 2
    {"zero_c", 0xc, 4, Enc::U32},
}};
static_assert(FieldsCover(kFields, mod4::kKeySize));
inline constexpr uint32_t kCharCode = At(kFields, "char_code"), kShortPress = At(kFields, "short_press"),
                          kLongPress = At(kFields, "long_press");
}  // namespace key_entry

// ---- Module 6: contacts ---------------------------------------------------------
namespace mod6 {
inline constexpr uint32_t kSize = 97772;  // 0x17dec
inline constexpr uint32_t kPrivateEntries = 500, kGroupEntries = 1024, kEntrySize = 64;
inline constexpr std::array<Field, 5> kFields{{
    {"zero_00", 0x00, 0xe4, Enc::Raw},
    {"private_count", 0xe4, 4, Enc::U32},
    {"private", 0xe8, 500 * 64, Enc::Raw},    // ContactEntry 0..499
    {"group_count", 0x7de8, 4, Enc::U32},
    {"group", 0x7dec, 1024 * 64, Enc::Raw},   // ContactEntry 0..1023
}};
static_assert(FieldsCover(kFields, kSize));
static_assert(WidthOf(kFields, "private") == kPrivateEntries * kEntrySize);
static_assert(WidthOf(kFields, "group") == kGroupEntries * kEntrySize);
inline constexpr uint32_t kPrivateCount = At(kFields, "private_count"), kPrivate = At(kFields, "private"),
                          kGroupCount = At(kFields, "group_count"), kGroup = At(kFields, "group");
}  // namespace mod6

// ContactEntry, 64 bytes.
namespace contact_entry {
inline constexpr std::array<Field, 6> kFields{{
    {"number", 0x00, 4, Enc::U32},
    {"type", 0x04, 4, Enc::U32},           // 0 private, 1 group
    {"name", 0x08, 16, Enc::Text},
    {"zero_18", 0x18, 16, Enc::Raw},
    {"digits", 0x28, 20, Enc::Text},       // contact number, ASCII digits
    {"zero_3c", 0x3c, 4, Enc::U32},
}};
static_assert(FieldsCover(kFields, mod6::kEntrySize));
inline constexpr uint32_t kNumber = At(kFields, "number"), kType = At(kFields, "type"),
                          kName = At(kFields, "name"), kNameWidth = WidthOf(kFields, "name"),
                          kDigits = At(kFields, "digits"), kDigitsWidth = WidthOf(kFields, "digits");
}  // namespace contact_entry

// ---- Module 7: nothing converted; all zero before a write -------------------------
namespace mod7 {
inline constexpr uint32_t kSize = 10820;  // 0x2a44
}

// ---- Module 9: messages (read only) ---------------------------------------------
namespace mod9 {
inline constexpr uint32_t kSize = 94276;  // 0x17044
inline constexpr uint32_t kEntries = 50, kEntrySize = 628;
inline constexpr std::array<Field, 4> kFields{{
    {"count_1", 0x40, 4, Enc::U32},
    {"table_1", 0x44, 50 * 628, Enc::Raw},
    {"count_2", 0x7aec, 4, Enc::U32},
    {"table_2", 0x7af0, 50 * 628, Enc::Raw},
}};
static_assert(FieldsFit(kFields, kSize));
inline constexpr uint32_t kCount1 = At(kFields, "count_1"), kTable1 = At(kFields, "table_1"),
                          kCount2 = At(kFields, "count_2"), kTable2 = At(kFields, "table_2");
// The byte ranges of an entry that are read; each lands at the same offset of the
// image message record, so only the first 20 bytes of the time and content travel.
inline constexpr std::array<Field, 4> kEntryRead{{
    {"type_read_call", 0x04, 12, Enc::Raw},
    {"numbers", 0x18, 40, Enc::Raw},
    {"sent_time_head", 0x54, 20, Enc::Raw},
    {"content_head", 0x74, 20, Enc::Raw},
}};
static_assert(FieldsFit(kEntryRead, kEntrySize));
}  // namespace mod9

// ---- Module 11: call logs (read only) --------------------------------------------
namespace mod11 {
inline constexpr uint32_t kSize = 125280;  // 0x1e960
inline constexpr uint32_t kEntries = 50, kEntrySize = 100;
inline constexpr std::array<Field, 6> kFields{{
    {"count_1", 0x68, 4, Enc::U32},
    {"list_1", 0x6c, 50 * 100, Enc::Raw},
    {"count_2", 0x141c, 4, Enc::U32},
    {"list_2", 0x1420, 50 * 100, Enc::Raw},
    {"count_3", 0x27d0, 4, Enc::U32},
    {"list_3", 0x27d4, 50 * 100, Enc::Raw},
}};
static_assert(FieldsFit(kFields, kSize));
inline constexpr std::array<uint32_t, 3> kCounts{At(kFields, "count_1"), At(kFields, "count_2"),
                                                 At(kFields, "count_3")};
inline constexpr std::array<uint32_t, 3> kLists{At(kFields, "list_1"), At(kFields, "list_2"),
                                                At(kFields, "list_3")};
// Bytes 0x04..0x63 of an entry are read, into the same bytes of the image record.
inline constexpr uint32_t kReadBegin = 0x04, kReadEnd = 0x64;
}  // namespace mod11

}  // namespace relvan
