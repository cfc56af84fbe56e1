#pragma once
// Field tables of the settings image regions that travel to and from the radio
// (general settings, identity and keys, receive groups, scan lists, zones,
// contacts). Offsets inside a record are from the record start; the general and
// identity tables use image offsets.
#include <array>
#include <cstdint>

#include "model/module_layout.h"
#include "model/settings_image.h"

namespace relvan {

// General settings, image 0x00..0x17: one byte each, the index of the page's choice.
namespace gen {
inline constexpr std::array<Field, 23> kFields{{
    {"user_mode", 0x00, 1, Enc::U8},
    {"work_mode", 0x01, 1, Enc::U8},
    {"screen_saver", 0x02, 1, Enc::U8},          // off, 5 s, 10 s, 20 s, 30 s, 1 min
    {"channel_broadcast", 0x03, 1, Enc::U8},
    {"bluetooth", 0x04, 1, Enc::U8},
    {"vocoder", 0x05, 1, Enc::U8},               // 0 AMBE, 1 NVOC
    {"recording_permission", 0x06, 1, Enc::U8},
    {"recording", 0x07, 1, Enc::U8},             // cleared by every conversion to modules
    {"tf_full_strategy", 0x08, 1, Enc::U8},
    {"tf_warn_threshold", 0x09, 1, Enc::U8},     // Mbytes 0..100
    {"analog_mic_gain", 0x0a, 1, Enc::U8},       // index of 3, 2, 1, 0, -1, -2, -3
    {"digital_mic_gain", 0x0b, 1, Enc::U8},
    {"analog_speaker_gain", 0x0c, 1, Enc::U8},   // index of 1..6
    {"digital_speaker_gain", 0x0d, 1, Enc::U8},
    {"backlight", 0x0e, 1, Enc::U8},             // index of 10, 20 .. 100
    {"backlight_delay", 0x0f, 1, Enc::U8},
    {"keyboard_light_delay", 0x10, 1, Enc::U8},
    {"keyboard_lock", 0x11, 1, Enc::U8},         // off, 5 s, 10 s, 20 s, 30 s, 1 min
    {"location_info", 0x12, 1, Enc::U8},
    {"positioning", 0x13, 1, Enc::U8},
    {"time_zone", 0x14, 1, Enc::U8},
    {"scenario_mode", 0x15, 1, Enc::U8},
    {"reserved_16", 0x16, 2, Enc::Reserved},
}};
static_assert(FieldsCover(kFields, img::kGeneralSize));
inline constexpr uint32_t kWorkMode = At(kFields, "work_mode"), kScreenSaver = At(kFields, "screen_saver"),
                          kBluetooth = At(kFields, "bluetooth"), kVocoder = At(kFields, "vocoder"),
                          kRecording = At(kFields, "recording"), kAnalogMicGain = At(kFields, "analog_mic_gain"),
                          kDigitalMicGain = At(kFields, "digital_mic_gain"),
                          kAnalogSpeakerGain = At(kFields, "analog_speaker_gain"),
                          kDigitalSpeakerGain = At(kFields, "digital_speaker_gain"),
                          kBacklight = At(kFields, "backlight"), kKeyboardLock = At(kFields, "keyboard_lock"),
                          kLocationInfo = At(kFields, "location_info"), kPositioning = At(kFields, "positioning"),
                          kTimeZone = At(kFields, "time_zone"), kScenarioMode = At(kFields, "scenario_mode");
}  // namespace gen

// Identity, call timing and shortcut keys, image 0x37f28..0x37ff5.
namespace idn {
inline constexpr std::array<Field, 26> kFields{{
    {"unit_name", 0x37f28, 32, Enc::Text},
    {"terminal_alias", 0x37f48, 32, Enc::Text},
    {"comm_standard", 0x37f68, 4, Enc::U32},       // 0 DMR, 1 PDT
    {"terminal_number", 0x37f6c, 4, Enc::U32},
    {"number_display", 0x37f70, 4, Enc::U32},
    {"dialing_rule", 0x37f74, 4, Enc::U32},
    {"power_level", 0x37f78, 1, Enc::U8},          // 0 low, 2 high
    {"reserved_37f79", 0x37f79, 3, Enc::Reserved},
    {"mcc", 0x37f7c, 4, Enc::U32},
    {"mnc", 0x37f80, 4, Enc::U32},
    {"encryption", 0x37f84, 1, Enc::U8},
    {"encryption_type", 0x37f85, 1, Enc::U8},
    {"avoidance_threshold", 0x37f86, 1, Enc::U8},  // index of -80, -90 .. -140 dBm
    {"no_tx_when_busy", 0x37f87, 1, Enc::U8},
    {"scan_access_threshold", 0x37f88, 1, Enc::U8},  // index of -80, -81 .. -120 dB
    {"override_permission", 0x37f89, 1, Enc::U8},
    {"relay_dispatch", 0x37f8a, 1, Enc::U8},
    {"sms_format", 0x37f8b, 1, Enc::U8},
    {"sms_send_format", 0x37f8c, 1, Enc::U8},
    {"forced_insertion", 0x37f8d, 1, Enc::U8},
    {"analog_delayed_access", 0x37f8e, 1, Enc::U8},
    {"delayed_mode", 0x37f8f, 1, Enc::U8},
    {"single_call_time", 0x37f90, 4, Enc::U32},    // seconds
    {"channel_hold", 0x37f94, 4, Enc::U32},        // milliseconds
    {"total_call_time", 0x37f98, 4, Enc::U32},
    {"shortcut_keys", 0x37f9c, 90, Enc::Raw},      // 30 x 3 bytes: key number, short press, long press
}};
static_assert(FieldsTile(kFields, img::kIdentity, img::kIdentity + img::kIdentitySize));
inline constexpr uint32_t kUnitName = At(kFields, "unit_name"), kTerminalAlias = At(kFields, "terminal_alias"),
                          kNameWidth = WidthOf(kFields, "unit_name"),
                          kCommStandard = At(kFields, "comm_standard"),
                          kTerminalNumber = At(kFields, "terminal_number"),
                          kDialingRule = At(kFields, "dialing_rule"), kPowerLevel = At(kFields, "power_level"),
                          kMcc = At(kFields, "mcc"), kMnc = At(kFields, "mnc"), kEncryption = At(kFields, "encryption"),
                          kEncryptionType = At(kFields, "encryption_type"),
                          kAvoidanceThreshold = At(kFields, "avoidance_threshold"),
                          kNoTxWhenBusy = At(kFields, "no_tx_when_busy"),
                          kScanAccessThreshold = At(kFields, "scan_access_threshold"),
                          kOverridePermission = At(kFields, "override_permission"),
                          kSingleCallTime = At(kFields, "single_call_time"),
                          kChannelHold = At(kFields, "channel_hold"), kShortcutKeys = At(kFields, "shortcut_keys");
inline constexpr uint32_t kKeyRecordSize = 3;
static_assert(WidthOf(kFields, "unit_name") == WidthOf(kFields, "terminal_alias"));
}  // namespace idn

// Receive group record, 66 bytes.
namespace rxg_rec {
inline constexpr std::array<Field, 3> kFields{{
    {"name", 0x00, 32, Enc::Text},
    {"member_count", 0x20, 2, Enc::U16},   // 0..16
    {"members", 0x22, 32, Enc::Raw},       // 16 x 16-bit member code
}};
static_assert(FieldsCover(kFields, img::kRxGroupStride));
inline constexpr uint32_t kName = At(kFields, "name"), kNameWidth = WidthOf(kFields, "name"),
                          kMemberCount = At(kFields, "member_count"), kMembers = At(kFields, "members");
}  // namespace rxg_rec

// ScanListRecord, 410 bytes.
namespace scan_rec {
inline constexpr uint32_t kMemberSlots = 100, kMemberSize = 4;
inline constexpr std::array<Field, 11> kFields{{
    {"reserved_00", 0x00, 1, Enc::Reserved},
    {"member_count", 0x01, 1, Enc::U8},    // 0..100
    {"dwell_time", 0x02, 1, Enc::U8},      // seconds
    {"tx_mode", 0x03, 1, Enc::U8},
    {"specified_type", 0x04, 1, Enc::U8},
    {"specified_channel", 0x05, 1, Enc::U8},
    {"priority_1", 0x06, 1, Enc::U8},
    {"priority_2", 0x07, 1, Enc::U8},
    {"talkback", 0x08, 1, Enc::U8},
    {"reserved_09", 0x09, 1, Enc::Reserved},
    {"members", 0x0a, 100 * 4, Enc::Raw},  // kind (16 bits), channel index (16 bits)
}};
static_assert(FieldsCover(kFields, img::kScanListStride));
inline constexpr uint32_t kMemberCount = At(kFields, "member_count"), kDwellTime = At(kFields, "dwell_time"),
                          kMembers = At(kFields, "members");
}  // namespace scan_rec

// Zone record, 434 bytes.
namespace zone_rec {
inline constexpr uint32_t kMemberSlots = 100, kMemberSize = 4;
inline constexpr std::array<Field, 3> kFields{{
    {"name", 0x00, 32, Enc::Text},
    {"member_count", 0x20, 2, Enc::U16},
    {"members", 0x22, 100 * 4, Enc::Raw},  // kind (byte), not written (byte), channel index (16 bits)
}};
static_assert(FieldsCover(kFields, img::kZoneStride));
inline constexpr uint32_t kName = At(kFields, "name"), kNameWidth = WidthOf(kFields, "name"),
                          kMemberCount = At(kFields, "member_count"), kMembers = At(kFields, "members");
}  // namespace zone_rec

// Group contact record, 52 bytes, and private contact record, 36 bytes.
namespace grp_rec {
inline constexpr std::array<Field, 3> kFields{{
    {"type_text", 0, 16, Enc::Text},       // "组呼" / "Group Call"; "全呼" / "All call" for record 0
    {"name", 16, 16, Enc::Text},
    {"digits", 32, 20, Enc::Text},
}};
static_assert(FieldsCover(kFields, img::kGroupContactStride));
inline constexpr uint32_t kTypeText = At(kFields, "type_text"), kTypeWidth = WidthOf(kFields, "type_text"),
                          kName = At(kFields, "name"), kDigits = At(kFields, "digits");
}  // namespace grp_rec
namespace prv_rec {
inline constexpr std::array<Field, 2> kFields{{
    {"name", 0, 16, Enc::Text},
    {"digits", 16, 20, Enc::Text},
}};
static_assert(FieldsCover(kFields, img::kPrivateContactStride));
inline constexpr uint32_t kName = At(kFields, "name"), kDigits = At(kFields, "digits");
}  // namespace prv_rec

// Both sides carry contact names and numbers in fields of the same widths.
static_assert(WidthOf(grp_rec::kFields, "name") == contact_entry::kNameWidth &&
              WidthOf(prv_rec::kFields, "name") == contact_entry::kNameWidth);
static_assert(WidthOf(grp_rec::kFields, "digits") == contact_entry::kDigitsWidth &&
              WidthOf(prv_rec::kFields, "digits") == contact_entry::kDigitsWidth);
static_assert(rxg_rec::kNameWidth == WidthOf(rx_entry::kFields, "name"));
static_assert(zone_rec::kNameWidth == WidthOf(zone_entry::kFields, "name"));
static_assert(idn::kNameWidth == WidthOf(mod0::kFields, "unit_name"));
static_assert(img::kMessageStride == mod9::kEntrySize && img::kCallLogStride == mod11::kEntrySize);

}  // namespace relvan
