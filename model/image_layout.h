#pragma once
// The layout of the whole settings image as data: one constexpr field table per
// record kind, and the list of sections (single blocks and record tables) that
// tile the 239,864 bytes in file order. Offsets in a field table are relative to
// the start of its record; a section gives the image offset of record 0.
//
// Field names are the stable names of `relvan-cli dump --json` and `diff --json`:
// rename nothing without bumping kLayoutVersion.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_table.h"
#include "model/settings_image.h"

namespace relvan {

inline constexpr int kLayoutVersion = 1;

// Record tables live in `layout` so that their names stay clear of the module tables.
namespace layout {

// ---- General settings, image 0x00..0x17 -------------------------------------------
namespace general {
inline constexpr std::array<Field, 23> kFields{{
    {"user_mode", 0x00, 1, Enc::U8},                    // 0 standard (the only choice)
    {"work_mode", 0x01, 1, Enc::U8},                    // 0 conventional (the only choice)
    {"screen_saver", 0x02, 1, Enc::U8},                 // 0 off, 1..5 = 5 s, 10 s, 20 s, 30 s, 1 min
    {"channel_broadcast", 0x03, 1, Enc::U8},            // 0 disabled (the only choice); files only
    {"bluetooth", 0x04, 1, Enc::U8},                    // 0 disabled (the only choice)
    {"vocoder", 0x05, 1, Enc::U8},                      // 0 AMBE, 1 NVOC
    {"user_recording_permission", 0x06, 1, Enc::U8},    // 0 disabled, 1 enabled; files only
    {"recording", 0x07, 1, Enc::U8},                    // 0 disabled, 1 enabled; only while permitted
    {"recording_strategy_after_tf_full", 0x08, 1, Enc::U8},  // 0 stop, 1 delete the oldest and go on
    {"tf_full_warning_threshold", 0x09, 1, Enc::U8},    // MB, 0..100
    {"analog_mic_gain", 0x0a, 1, Enc::U8},              // index of +3, +2, +1, 0, -1, -2, -3
    {"digital_mic_gain", 0x0b, 1, Enc::U8},             // as analog_mic_gain
    {"analog_spk_gain", 0x0c, 1, Enc::U8},              // index of 1..6
    {"digital_spk_gain", 0x0d, 1, Enc::U8},             // index of 1..6
    {"backlight_brightness", 0x0e, 1, Enc::U8},         // index of 10 %..100 % in steps of 10
    {"backlight_delay", 0x0f, 1, Enc::U8},              // 0 always on, 1..5 = 5 s..1 min; files only
    {"keyboard_light_delay", 0x10, 1, Enc::U8},         // 0 always on, 1..5 = 30 s..10 min; files only
    {"keyboard_lock", 0x11, 1, Enc::U8},                // 0 off, 1..5 = 5 s..1 min
    {"location_information", 0x12, 1, Enc::U8},         // 0 off, 1 GPS, 2 Beidou, 3 both
    {"positioning", 0x13, 1, Enc::U8},                  // 0 disabled, 1 enabled
    {"time_zone", 0x14, 1, Enc::U8},                    // 0 UTC+-12, 1..11 UTC-11..-1, 12 UTC, 13..23 UTC+1..+11
    {"scenario_mode", 0x15, 1, Enc::U8},                // 0 standard, 1 vibration, 2 silence
    {"reserved_16", 0x16, 2, Enc::Reserved},
}};
static_assert(FieldsCover(kFields, img::kGeneralSize));
}  // namespace general

// ---- Lone worker, man down and emergency, image 0x18..0x3f ------------------------------
namespace lone {
inline constexpr std::array<Field, 30> kFields{{
    {"lone_worker", 0x00, 1, Enc::U8},                  // 0 disabled, 1 enabled
    {"lone_worker_permission", 0x01, 1, Enc::U8},       // terminal user permission, 0/1
    {"lone_work_time", 0x02, 1, Enc::U8},               // 1..240; a stored 0 reads as 1
    {"lone_work_alarm_time", 0x03, 1, Enc::U8},         // s, 1..240; a stored 0 reads as 1
    {"man_down_permission", 0x04, 1, Enc::U8},          // terminal user permission, 0/1
    {"man_down", 0x05, 1, Enc::U8},                     // 0 disabled, 1 enabled
    {"man_down_angle", 0x06, 1, Enc::U8},               // degrees, 0..90
    {"man_down_alarm_time", 0x07, 1, Enc::U8},          // s, 1..240; a stored 0 reads as 1
    {"man_down_time", 0x08, 1, Enc::U8},                // 1..240; a stored 0 reads as 1
    {"reserved_09", 0x09, 3, Enc::Reserved},
    {"alarm_type", 0x0c, 1, Enc::U8},                   // 0..8: off, mute, vibrate, ring, flash, combinations
    {"emergency_revocable", 0x0d, 1, Enc::U8},          // 0 not revocable, 1 revocable
    {"emergency_alarm_type", 0x0e, 1, Enc::U8},         // 0..4
    {"emergency_number_type", 0x0f, 1, Enc::U8},        // 0 individual call, 1 group call
    {"emergency_number_selection", 0x10, 1, Enc::U8},   // 0 specified number, 1 current group
    {"reserved_11", 0x11, 3, Enc::Reserved},
    {"emergency_number", 0x14, 4, Enc::U32},            // 0..1,410,065,408
    {"emergency_status_message", 0x18, 1, Enc::U8},     // position among the non-empty status messages
    {"auto_emergency_alarm_count", 0x19, 1, Enc::U8},   // 1..50; a stored 0 reads as 1
    {"manual_emergency_alarm_count", 0x1a, 1, Enc::U8}, // 1..50; a stored 0 reads as 1
    {"emergency_message_prompt", 0x1b, 1, Enc::U8},     // at the receiver: 0 none, 1 prompt
    {"emergency_call_prompt", 0x1c, 1, Enc::U8},        // at the receiver: 0 none, 1 prompt
    {"emergency_alarm_reply", 0x1d, 1, Enc::U8},        // at the receiver: 0 disabled, 1 enabled
    {"alarm_channel", 0x1e, 1, Enc::U8},                // 0 default channel, 1 specified channel
    {"channel_folder", 0x1f, 1, Enc::U8},               // position of a zone
    {"channel", 0x20, 1, Enc::U8},                      // position among that zone's channels
    {"hot_mic_time", 0x21, 1, Enc::U8},                 // s, 10..120; a stored 0 reads as 10
    {"emergency_alarm_interval", 0x22, 1, Enc::U8},     // s, 1..100; a stored 0 reads as 1
    {"emergency_alarm_volume", 0x23, 1, Enc::U8},       // 0 100 %, 1 60 %, 2 30 %, 3 volume knob
    {"reserved_24", 0x24, 4, Enc::Reserved},
}};
static_assert(FieldsCover(kFields, img::kLoneWorkerSize));
}  // namespace lone

// ---- Channel entry of zones and scan lists ---------------------------------------------
// Zones store the kind in one byte followed by a byte the editors never write; scan lists
// store it as a 16-bit word.
namespace zone_channel {
inline constexpr std::array<Field, 3> kFields{{
    {"kind", 0x00, 1, Enc::U8},                         // 0 analog, 1 digital, 0xff empty
    {"reserved_1", 0x01, 1, Enc::Reserved},
    {"channel_index", 0x02, 2, Enc::U16},               // analog or digital record; 0x00ff empty
}};
static_assert(FieldsCover(kFields, 4));
}  // namespace zone_channel

namespace scan_member {
inline constexpr std::array<Field, 2> kFields{{
    {"kind", 0x00, 2, Enc::U16},                        // 0 analog, 1 digital, 0x00ff empty
    {"channel_index", 0x02, 2, Enc::U16},               // analog or digital record; 0x00ff empty
}};
static_assert(FieldsCover(kFields, 4));
}  // namespace scan_member

// ---- Zone record, 434 bytes ----------------------------------------------------------
namespace zone {
inline constexpr std::array<Field, 3> kFields{{
    {"name", 0x00, 32, Enc::Text},                      // first byte 0 = empty slot
    {"channel_count", 0x20, 2, Enc::U16},               // 0..100 (the editors allow 16)
    {"channels", 0x22, 400, Enc::Raw},                  // 100 zone entries
}};
static_assert(FieldsCover(kFields, img::kZoneStride));
}  // namespace zone

// ---- Contacts --------------------------------------------------------------------------
namespace group_contact {
inline constexpr std::array<Field, 3> kFields{{
    {"contact_type", 0x00, 16, Enc::Text},              // "组呼"/"Group Call"; record 0 "全呼"/"All call"
    {"name", 0x10, 16, Enc::Text},                      // first byte 0 ends the table
    {"number", 0x20, 20, Enc::Text},                    // ASCII digits, at most 10; record 0 "16777215"
}};
static_assert(FieldsCover(kFields, img::kGroupContactStride));
}  // namespace group_contact

namespace private_contact {
inline constexpr std::array<Field, 2> kFields{{
    {"name", 0x00, 16, Enc::Text},                      // first byte 0 ends the table
    {"number", 0x10, 20, Enc::Text},                    // ASCII digits, at most 10
}};
static_assert(FieldsCover(kFields, img::kPrivateContactStride));
}  // namespace private_contact

// ---- Receive group record, 66 bytes ------------------------------------------------------
namespace rx_group {
inline constexpr std::array<Field, 3> kFields{{
    {"name", 0x00, 32, Enc::Text},                      // first byte 0 = empty slot
    {"member_count", 0x20, 2, Enc::U16},                // 0..16
    {"members", 0x22, 32, Enc::Raw},                    // 16 member codes; stale beyond the count
}};
static_assert(FieldsCover(kFields, img::kRxGroupStride));

// Member code: 0 the all-call entry, 1..511 a group contact, 512 + i private contact i,
// 255 a name that matched no contact.
inline constexpr std::array<Field, 1> kMemberFields{{
    {"code", 0x00, 2, Enc::U16},
}};
}  // namespace rx_group

// ---- Messages, image 0x1e096..0x33aeb ------------------------------------------------------
namespace message_counts {
inline constexpr std::array<Field, 4> kFields{{
    {"status_messages", 0x00, 1, Enc::U8},              // 0..128
    {"quick_texts", 0x01, 1, Enc::U8},                  // 0..128
    {"inbox", 0x02, 1, Enc::U8},                        // from the device; at most 25 are shown
    {"outbox", 0x03, 1, Enc::U8},                       // from the device; at most 25 are shown
}};
static_assert(FieldsCover(kFields, 4));
}  // namespace message_counts

// Status message and quick text, 101 bytes.
namespace text_message {
inline constexpr uint32_t kStride = 101;
inline constexpr uint32_t kCapacity = 128;
inline constexpr uint32_t kStatus = 0x1e09a;
inline constexpr uint32_t kQuick = 0x2131a;
inline constexpr std::array<Field, 2> kFields{{
    {"number", 0x00, 1, Enc::U8},                       // status number 0..127, or serial number
    {"text", 0x01, 100, Enc::Text},
}};
static_assert(FieldsCover(kFields, kStride));
static_assert(kStatus + kStride * kCapacity == kQuick);
static_assert(kQuick + kStride * kCapacity + 2 == img::kMessageInbox);
}  // namespace text_message

// Inbox and outbox record, 628 bytes. The read fills 0x04..0x0f, 0x18..0x3f and the first
// 20 bytes of the sending time and of the content; the rest stays zero.
namespace message {
inline constexpr std::array<Field, 10> kFields{{
    {"reserved_00", 0x00, 4, Enc::Reserved},
    {"message_type", 0x04, 4, Enc::U32},                // 0 status message, 1 short message
    {"read_flag", 0x08, 4, Enc::U32},                   // 0 read, other = not read
    {"call_type", 0x0c, 4, Enc::U32},                   // 0 private call, other = group call
    {"reserved_10", 0x10, 8, Enc::Reserved},
    {"caller_number", 0x18, 20, Enc::Text},
    {"called_number", 0x2c, 20, Enc::Text},
    {"reserved_40", 0x40, 20, Enc::Reserved},
    {"sending_time", 0x54, 32, Enc::Text},
    {"content", 0x74, 512, Enc::Text},
}};
static_assert(FieldsCover(kFields, img::kMessageStride));
}  // namespace message

// ---- Call logs, image 0x33aec..0x37587 -------------------------------------------------------
namespace call_log_counts {
inline constexpr std::array<Field, 3> kFields{{
    {"incoming", 0x00, 1, Enc::U8},                     // at most 50 are shown
    {"outgoing", 0x01, 1, Enc::U8},                     // at most 50 are shown
    {"missed", 0x02, 1, Enc::U8},                       // at most 20 are shown
}};
static_assert(FieldsCover(kFields, 3));
}  // namespace call_log_counts

// Call record, 100 bytes; the read copies bytes 0x04..0x63 from the device.
namespace call_record {
inline constexpr std::array<Field, 6> kFields{{
    {"reserved_00", 0x00, 4, Enc::Reserved},
    {"call_type", 0x04, 4, Enc::U32},                   // 0 group call, 1 private call, 2 all call
    {"caller_number", 0x08, 20, Enc::Text},
    {"called_number", 0x1c, 20, Enc::Text},
    {"raw_30", 0x30, 20, Enc::Raw},                     // copied from the device, meaning unknown
    {"time", 0x44, 32, Enc::Text},
}};
static_assert(FieldsCover(kFields, img::kCallLogStride));
}  // namespace call_record

// ---- Scan list record, 410 bytes --------------------------------------------------------------
namespace scan_list {
inline constexpr std::array<Field, 11> kFields{{
    {"reserved_00", 0x00, 1, Enc::Reserved},
    {"member_count", 0x01, 1, Enc::U8},                 // 0..100; the device keeps 64
    {"dwell_time", 0x02, 1, Enc::U8},                   // s; an empty entry stores 2
    {"transmit_mode", 0x03, 1, Enc::U8},                // 0 current, 1 last active, 2 specified channel
    {"specified_channel_type", 0x04, 1, Enc::U8},       // 0 analog, 1 digital
    {"specified_channel", 0x05, 1, Enc::U8},            // position among the members of that type
    {"priority_channel_1", 0x06, 1, Enc::U8},           // position among all members
    {"priority_channel_2", 0x07, 1, Enc::U8},           // position among all members
    {"talkback", 0x08, 1, Enc::U8},                     // 0 disabled, 1 enabled
    {"reserved_09", 0x09, 1, Enc::Reserved},
    {"members", 0x0a, 400, Enc::Raw},                   // 100 scan members
}};
static_assert(FieldsCover(kFields, img::kScanListStride));
}  // namespace scan_list

// ---- Identity, call timing and shortcut keys, image 0x37f28..0x37ff5 ----------------------------
namespace identity {
inline constexpr std::array<Field, 26> kFields{{
    {"unit_name", 0x00, 32, Enc::Text},
    {"terminal_alias", 0x20, 32, Enc::Text},
    {"communication_standard", 0x40, 4, Enc::U32},      // 0 DMR, 1 PDT (the device counts from 1)
    {"terminal_number", 0x44, 4, Enc::U32},             // up to 8 decimal digits
    {"number_display", 0x48, 4, Enc::U32},              // 0 none, 1 name, 2 number; files only
    {"dialing_rule", 0x4c, 4, Enc::U32},                // 0 none, 1 CPSX, 2 DMR Flat, 3 CPS-P3
    {"power_level", 0x50, 1, Enc::U8},                  // 0 low, 2 high
    {"reserved_51", 0x51, 3, Enc::Reserved},
    {"mobile_country_code", 0x54, 4, Enc::U32},         // up to 3 digits
    {"mobile_network_code", 0x58, 4, Enc::U32},         // up to 2 digits
    {"encryption", 0x5c, 1, Enc::U8},                   // 0 disabled, 1 enabled
    {"encryption_type", 0x5d, 1, Enc::U8},              // 1 soft, 2 hardware
    {"avoidance_threshold", 0x5e, 1, Enc::U8},          // index of -80..-140 dBm in steps of 10
    {"no_transmission_when_busy", 0x5f, 1, Enc::U8},    // 0 disabled, 1 enabled
    {"scan_access_threshold", 0x60, 1, Enc::U8},        // index of -80..-120 dB in steps of 1
    {"override_permission", 0x61, 1, Enc::U8},          // 0 disabled, 1 enabled
    {"relay_dispatching_system", 0x62, 1, Enc::U8},     // 0 none, 1..4; files only
    {"short_message_format", 0x63, 1, Enc::U8},         // 0 mode message, 1 custom; files only
    {"short_message_sending_format", 0x64, 1, Enc::U8}, // the page sets 7 (Unicode) on every load
    {"transmit_forced_insertion_mode", 0x65, 1, Enc::U8},  // 0 PTT, 1 shortcut key; files only
    {"analog_delayed_access", 0x66, 1, Enc::U8},        // 0 enabled, 1 disabled; files only
    {"delayed_mode", 0x67, 1, Enc::U8},                 // the page sets 1 on every display
    {"single_call_time", 0x68, 4, Enc::U32},            // s, 0..300
    {"channel_holding_time", 0x6c, 4, Enc::U32},        // ms, 0..100,000
    {"total_call_time", 0x70, 4, Enc::U32},             // ms; files only
    {"shortcut_keys", 0x74, 90, Enc::Raw},              // 30 shortcut keys, 24 used
}};
static_assert(FieldsCover(kFields, img::kIdentitySize));
static_assert(img::kIdentity + 0x68 == 0x37f90 && img::kIdentity + 0x74 == 0x37f9c);

inline constexpr uint32_t kShortcutKeysUsed = 24;
// Key numbers 0..9 digits, 10..13 up/down/left/right, 14 confirm, 15 cancel, 16 call,
// 17 exit, 18 '*', 19 '#', 20, 21 side keys, 22 orange, 23 side key (mobile only).
// Functions 0..13: none, user message, status message, inbox, scenario mode, location,
// mode switching, roaming, unlock, remove thread, power switching, alarm 1..3.
inline constexpr std::array<Field, 3> kShortcutKeyFields{{
    {"key", 0x00, 1, Enc::U8},
    {"short_press", 0x01, 1, Enc::U8},                  // function; keys 0..9, '*', '#' have none
    {"long_press", 0x02, 1, Enc::U8},                   // function
}};
static_assert(FieldsCover(kShortcutKeyFields, 3));
}  // namespace identity

// ---- Encryption key table: PrivacyKeyEntry, 82 bytes ------------------------------------------------
namespace privacy_key {
inline constexpr std::array<Field, 4> kFields{{
    {"key_index", 0x00, 1, Enc::U8},                    // 0..127
    {"key_name", 0x01, 16, Enc::Text},                  // first byte 0 ends the table
    {"key_length", 0x11, 1, Enc::U8},                   // 0 = 10, 1 = 32, 2 = 64 characters
    {"key_value", 0x12, 64, Enc::Text},                 // ASCII hexadecimal digits, zero-padded
}};
static_assert(FieldsCover(kFields, img::kEncryptionKeyStride));
}  // namespace privacy_key

// Fields that hold secrets: the readable forms of a file (dump, diff) say only whether
// they are set or changed unless the user asks for the values.
inline constexpr std::array<const Field*, 1> kSecretFields{{&privacy_key::kFields[3]}};
static_assert(privacy_key::kFields[3].name == "key_value");

// ---- Small blocks --------------------------------------------------------------------------
namespace blocks {
inline constexpr std::array<Field, 1> kCount32{{{"count", 0, 4, Enc::U32}}};
inline constexpr std::array<Field, 1> kCount8{{{"count", 0, 1, Enc::U8}}};
inline constexpr std::array<Field, 1> kReserved1{{{"reserved", 0, 1, Enc::Reserved}}};
inline constexpr std::array<Field, 1> kReserved2{{{"reserved", 0, 2, Enc::Reserved}}};
inline constexpr std::array<Field, 2> kBandAndMode{{
    {"band_code", 0x00, 1, Enc::U8},                    // 0 136-174 MHz, 2 350-400 MHz, 4 400-470 MHz
    {"mode_switching", 0x01, 1, Enc::U8},               // 0 local, 1 same-frequency relay
}};
}  // namespace blocks

}  // namespace layout

// ---- Sections ---------------------------------------------------------------------------------

// A field of a record that holds an array of sub-records.
struct ArrayOf {
  std::string_view field;        // the Raw field of the record that holds the array
  uint32_t stride;               // bytes per element
  uint32_t capacity;             // elements in the field
  std::span<const Field> element;
  std::string_view countField;   // sibling field with the number of elements in use; empty: `used`
  uint32_t used;                 // elements in use when there is no count field
};

// Which records of a table are in use.
enum class InUse : uint8_t {
  All,         // every record
  FirstByte,   // the first byte of `key` is not zero (names: a zero first byte is an empty slot)
  CountByte,   // records below the byte at image offset `countAt`
};

struct Section {
  std::string_view name;
  uint32_t offset;          // image offset of record 0
  uint32_t records;         // 0: a single block; otherwise the number of records
  uint32_t stride;          // record stride (the block size for a single block)
  uint32_t end;             // image offset after the last byte the section owns
  std::span<const Field> fields;
  std::span<const ArrayOf> arrays = {};
  InUse inUse = InUse::All;
  std::string_view key = {};
  uint32_t countAt = 0;

  constexpr bool table() const { return records != 0; }
  constexpr uint32_t recordCount() const { return records == 0 ? 1 : records; }
  constexpr uint32_t recordOffset(uint32_t i) const { return offset + stride * i; }
};

namespace arrays {
inline constexpr std::array<ArrayOf, 1> kZone{{
    {"channels", 4, 100, layout::zone_channel::kFields, "channel_count", 0}}};
inline constexpr std::array<ArrayOf, 1> kRxGroup{{
    {"members", 2, 16, layout::rx_group::kMemberFields, "member_count", 0}}};
inline constexpr std::array<ArrayOf, 1> kScanList{{
    {"members", 4, 100, layout::scan_member::kFields, "member_count", 0}}};
inline constexpr std::array<ArrayOf, 1> kIdentity{{
    {"shortcut_keys", 3, 30, layout::identity::kShortcutKeyFields, "", layout::identity::kShortcutKeysUsed}}};
}  // namespace arrays

// The sections in file order; together they cover every byte of the image once.
// Analog record 511 is cut short: its reserved tail belongs to the first zone.
inline constexpr std::array<Section, 28> kSections{{
    {"general", img::kGeneral, 0, img::kGeneralSize, img::kGeneral + img::kGeneralSize, layout::general::kFields},
    {"lone_worker", img::kLoneWorker, 0, img::kLoneWorkerSize, img::kLoneWorker + img::kLoneWorkerSize,
     layout::lone::kFields},
    {"digital_channels", img::kDigitalChannels, img::kChannelCapacity, img::kDigitalStride, img::kAnalogChannels,
     dch::kFields, {}, InUse::FirstByte, "name"},
    {"analog_channels", img::kAnalogChannels, img::kChannelCapacity, img::kAnalogStride, img::kZones, ach::kFields,
     {}, InUse::FirstByte, "name"},
    {"zones", img::kZones, img::kZoneCapacity, img::kZoneStride, img::kGroupContactCount, layout::zone::kFields,
     arrays::kZone, InUse::FirstByte, "name"},
    {"group_contact_count", img::kGroupContactCount, 0, 4, img::kGroupContacts, layout::blocks::kCount32},
    {"group_contacts", img::kGroupContacts, img::kContactCapacity, img::kGroupContactStride,
     img::kPrivateContactCount, layout::group_contact::kFields, {}, InUse::FirstByte, "name"},
    {"private_contact_count", img::kPrivateContactCount, 0, 4, img::kPrivateContacts, layout::blocks::kCount32},
    {"private_contacts", img::kPrivateContacts, img::kContactCapacity, img::kPrivateContactStride,
     img::kRxGroupCount, layout::private_contact::kFields, {}, InUse::FirstByte, "name"},
    {"rx_group_count", img::kRxGroupCount, 0, 1, img::kRxGroupCount + 1, layout::blocks::kCount8},
    {"rx_group_reserved", img::kRxGroupCount + 1, 0, 1, img::kRxGroups, layout::blocks::kReserved1},
    {"rx_groups", img::kRxGroups, img::kRxGroupCapacity, img::kRxGroupStride, img::kMessages, layout::rx_group::kFields,
     arrays::kRxGroup, InUse::FirstByte, "name"},
    {"message_counts", img::kMessages, 0, 4, layout::text_message::kStatus, layout::message_counts::kFields},
    {"status_messages", layout::text_message::kStatus, layout::text_message::kCapacity,
     layout::text_message::kStride, layout::text_message::kQuick, layout::text_message::kFields, {},
     InUse::CountByte, {}, img::kMessages},
    {"quick_texts", layout::text_message::kQuick, layout::text_message::kCapacity, layout::text_message::kStride,
     img::kMessageInbox - 2, layout::text_message::kFields, {}, InUse::CountByte, {}, img::kMessages + 1},
    {"message_reserved", img::kMessageInbox - 2, 0, 2, img::kMessageInbox, layout::blocks::kReserved2},
    {"inbox", img::kMessageInbox, img::kMessageCapacity, img::kMessageStride, img::kMessageOutbox,
     layout::message::kFields, {}, InUse::CountByte, {}, img::kMessages + 2},
    {"outbox", img::kMessageOutbox, img::kMessageCapacity, img::kMessageStride, img::kCallLogCounts,
     layout::message::kFields, {}, InUse::CountByte, {}, img::kMessages + 3},
    {"call_log_counts", img::kCallLogCounts, 0, 3, img::kCallLogCounts + 3, layout::call_log_counts::kFields},
    {"call_log_reserved", img::kCallLogCounts + 3, 0, 1, img::kCallLogs, layout::blocks::kReserved1},
    {"incoming_calls", img::kCallLogs, img::kCallLogCapacity, img::kCallLogStride,
     img::kCallLogs + img::kCallLogListStride, layout::call_record::kFields, {}, InUse::CountByte, {},
     img::kCallLogCounts},
    {"outgoing_calls", img::kCallLogs + img::kCallLogListStride, img::kCallLogCapacity, img::kCallLogStride,
     img::kCallLogs + 2 * img::kCallLogListStride, layout::call_record::kFields, {}, InUse::CountByte, {},
     img::kCallLogCounts + 1},
    {"missed_calls", img::kCallLogs + 2 * img::kCallLogListStride, img::kCallLogCapacity, img::kCallLogStride,
     img::kScanListCount, layout::call_record::kFields, {}, InUse::CountByte, {}, img::kCallLogCounts + 2},
    {"scan_list_count", img::kScanListCount, 0, 4, img::kScanLists, layout::blocks::kCount32},
    {"scan_lists", img::kScanLists, img::kScanListCapacity, img::kScanListStride, img::kIdentity,
     layout::scan_list::kFields, arrays::kScanList},
    {"identity", img::kIdentity, 0, img::kIdentitySize, img::kEncryptionKeys, layout::identity::kFields,
     arrays::kIdentity},
    {"encryption_keys", img::kEncryptionKeys, 128, img::kEncryptionKeyStride, img::kBandCode,
     layout::privacy_key::kFields, {}, InUse::FirstByte, "key_name"},
    {"band_and_mode", img::kBandCode, 0, 2, kImageSize, layout::blocks::kBandAndMode},
}};

// ---- Compile-time checks of the section list ---------------------------------------------------

// Sorted, without gaps or overlaps, ending exactly at `size`.
constexpr bool FieldsTile(std::span<const Field> t, uint32_t size) {
  uint32_t end = 0;
  for (const Field& f : t) {
    if (f.width == 0 || f.offset != end) return false;
    end = f.offset + f.width;
  }
  return end == size;
}

constexpr const Field* FindIn(std::span<const Field> t, std::string_view name) {
  for (const Field& f : t)
    if (f.name == name) return &f;
  return nullptr;
}

constexpr bool SectionSound(const Section& s) {
  const uint32_t size = s.table() ? s.stride : s.end - s.offset;
  if (!FieldsTile(s.fields, size)) return false;
  // Only the last record may be cut short by the end of the section.
  if (s.offset + s.stride * (s.recordCount() - 1) >= s.end) return false;
  if (s.offset + s.stride * s.recordCount() < s.end) return false;
  if (s.inUse == InUse::FirstByte && FindIn(s.fields, s.key) == nullptr) return false;
  for (const ArrayOf& a : s.arrays) {
    const Field* f = FindIn(s.fields, a.field);
    if (f == nullptr || f->width != a.stride * a.capacity) return false;
    if (!FieldsTile(a.element, a.stride)) return false;
    if (!a.countField.empty() && FindIn(s.fields, a.countField) == nullptr) return false;
    if (a.countField.empty() && a.used > a.capacity) return false;
  }
  return true;
}

constexpr bool SectionsTile(std::span<const Section> sections) {
  uint32_t end = 0;
  for (const Section& s : sections) {
    if (s.offset != end || !SectionSound(s)) return false;
    end = s.end;
  }
  return end == kImageSize;
}

// Every region of the region map starts and ends on a section boundary.
constexpr bool RegionsOnSectionBoundaries(std::span<const Section> sections) {
  for (const Region& r : kRegions) {
    bool start = false, stop = false;
    for (const Section& s : sections) {
      start = start || s.offset == r.offset;
      stop = stop || s.end == r.offset + r.size;
    }
    if (!start || !stop) return false;
  }
  return true;
}

static_assert(SectionsTile(kSections), "the sections must tile the image, each one sound");
static_assert(RegionsOnSectionBoundaries(kSections));
constexpr const Section* FindSectionIn(std::span<const Section> sections, std::string_view name) {
  for (const Section& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}
static_assert(FindSectionIn(kSections, "encryption_keys")->recordOffset(127) == 0x3a8a4);
static_assert(FindSectionIn(kSections, "quick_texts")->offset == 0x2131a);

// ---- Reading through the tables -----------------------------------------------------------------

// A field's value rendered for people and for JSON. `Number` text is a valid JSON number;
// `Text` is decoded from the code page; `Hex` is used for bytes that have no other reading
// (reserved and raw fields as lower-case pairs, words that are no valid BCD or tone as 0x...).
struct FieldValue {
  enum class Kind { Number, Text, Hex } kind;
  std::string text;
  bool operator==(const FieldValue&) const = default;
};

// Decodes the field that starts at `p`. BcdFrequency gives MHz with five decimals
// ("462.55000"), ToneCode its choice text ("OFF", "67.0Hz", "D023N").
FieldValue DecodeField(const Field& f, const uint8_t* p);

// Unsigned value of a U8/U16/U32 field (others: 0).
uint32_t FieldNumber(const Field& f, const uint8_t* p);

// Records of a section in use in `im` (a single block counts as one).
bool RecordInUse(const SettingsImage& im, const Section& s, uint32_t record);
// Elements of an array in use in the record at image offset `recordOffset`, at most its capacity.
uint32_t ElementsInUse(const SettingsImage& im, const Section& s, const ArrayOf& a, uint32_t recordOffset);

// One leaf field of the image: a field of a record, or a field of an array element.
struct FieldRef {
  const Section* section;
  uint32_t record;              // 0 for a single block
  const Field* field;           // the record field (the array field for an element)
  std::optional<uint32_t> element;
  const Field* elementField;    // the element's field, or null
  uint32_t offset;              // image offset of the leaf's first byte
  uint32_t width;               // bytes of the leaf

  const Field& leaf() const { return elementField ? *elementField : *field; }
  // "zones[0].channels[2].kind", "general.vocoder"
  std::string path() const;
};

// Calls `fn(const FieldRef&)` for every leaf field of the image, in offset order:
// every byte of the image belongs to exactly one leaf.
template <typename Fn>
void ForEachLeaf(Fn&& fn) {
  for (const Section& s : kSections) {
    for (uint32_t r = 0; r < s.recordCount(); ++r) {
      const uint32_t base = s.recordOffset(r);
      for (const Field& f : s.fields) {
        if (base + f.offset + f.width > s.end) continue;  // cut off by the end of the section
        const ArrayOf* arr = nullptr;
        for (const ArrayOf& a : s.arrays)
          if (a.field == f.name) arr = &a;
        if (arr == nullptr) {
          fn(FieldRef{&s, r, &f, std::nullopt, nullptr, base + f.offset, f.width});
          continue;
        }
        for (uint32_t e = 0; e < arr->capacity; ++e)
          for (const Field& ef : arr->element)
            fn(FieldRef{&s, r, &f, e, &ef, base + f.offset + arr->stride * e + ef.offset, ef.width});
      }
    }
  }
}

const Section* FindSection(std::string_view name);

// Is `f` (a field of a table above) one of layout::kSecretFields?
constexpr bool IsSecretField(const Field& f) {
  for (const Field* s : layout::kSecretFields)
    if (s == &f) return true;
  return false;
}

// The fields whose bytes differ between two images, in offset order.
std::vector<FieldRef> DifferingFields(const SettingsImage& a, const SettingsImage& b);

}  // namespace relvan
