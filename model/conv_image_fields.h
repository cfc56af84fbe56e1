/*
 * Gathers, as compile-time constants, the offsets and widths of the image fields that the module
 * conversions read and write, each looked up by field name in the layout tables. Static assertions
 * check that image and module agree wherever the conversions copy bytes straight across. Each
 * namespace covers one kind of image record, and a conversion step adds that record's base to
 * these record-relative offsets, while gen and idn offsets are used as they stand.
 */
#pragma once
// Image offsets of the fields that travel to and from the radio, taken by name from
// the image field tables of image_layout.h (a name missing there does not compile).
// General and identity offsets are image offsets; the others are record-relative.
#include <cstdint>

#include "model/image_layout.h"
#include "model/module_layout.h"

namespace relvan {

namespace gen {
inline constexpr uint32_t kWorkMode = At(layout::general::kFields, "work_mode"),
                          kScreenSaver = At(layout::general::kFields, "screen_saver"),
                          kBluetooth = At(layout::general::kFields, "bluetooth"),
                          kVocoder = At(layout::general::kFields, "vocoder"),
                          kRecording = At(layout::general::kFields, "recording"),
                          kAnalogMicGain = At(layout::general::kFields, "analog_mic_gain"),
                          kDigitalMicGain = At(layout::general::kFields, "digital_mic_gain"),
                          kAnalogSpeakerGain = At(layout::general::kFields, "analog_spk_gain"),
                          kDigitalSpeakerGain = At(layout::general::kFields, "digital_spk_gain"),
                          kBacklight = At(layout::general::kFields, "backlight_brightness"),
                          kKeyboardLock = At(layout::general::kFields, "keyboard_lock"),
                          kLocationInfo = At(layout::general::kFields, "location_information"),
                          kPositioning = At(layout::general::kFields, "positioning"),
                          kTimeZone = At(layout::general::kFields, "time_zone"),
                          kScenarioMode = At(layout::general::kFields, "scenario_mode");
// The conversions pass gen offsets, which are field offsets within the general block, straight to
// the image accessors, and that holds only while the general block starts at image offset 0.
static_assert(img::kGeneral == 0);
}  // namespace gen

namespace idn {
// Because it is consteval, every lookup runs at compile time, so a misspelt field name stops the
// build; the identity block base is added to turn the field offset into an image offset.
consteval uint32_t Off(std::string_view name) { return img::kIdentity + At(layout::identity::kFields, name); }
// kNameWidth is the unit name's width and is also used to copy the terminal alias, which the
// assertion below keeps valid.
inline constexpr uint32_t kUnitName = Off("unit_name"), kTerminalAlias = Off("terminal_alias"),
                          kNameWidth = WidthOf(layout::identity::kFields, "unit_name"),
                          kCommStandard = Off("communication_standard"), kTerminalNumber = Off("terminal_number"),
                          kDialingRule = Off("dialing_rule"), kPowerLevel = Off("power_level"),
                          kMcc = Off("mobile_country_code"), kMnc = Off("mobile_network_code"),
                          kEncryption = Off("encryption"), kEncryptionType = Off("encryption_type"),
                          kAvoidanceThreshold = Off("avoidance_threshold"),
                          kNoTxWhenBusy = Off("no_transmission_when_busy"),
                          kScanAccessThreshold = Off("scan_access_threshold"),
                          kOverridePermission = Off("override_permission"),
                          kSingleCallTime = Off("single_call_time"), kChannelHold = Off("channel_holding_time"),
                          kShortcutKeys = Off("shortcut_keys");
// A shortcut key record is three bytes: the key index, then the short-press byte, then the
// long-press byte, in the order the conversions read and write them.
inline constexpr uint32_t kKeyRecordSize = 3;
static_assert(WidthOf(layout::identity::kFields, "terminal_alias") == kNameWidth);
static_assert(FieldsCover(layout::identity::kShortcutKeyFields, kKeyRecordSize));
// The identity's shortcut area must hold one record per module key entry, because the conversions
// touch a record for every module key entry.
static_assert(WidthOf(layout::identity::kFields, "shortcut_keys") >= mod4::kKeyEntries * kKeyRecordSize);
}  // namespace idn

namespace rxg_rec {
// In a receive group record the member count is a 16-bit word, and the member codes follow at
// kMembers.
inline constexpr uint32_t kName = At(layout::rx_group::kFields, "name"),
                          kNameWidth = WidthOf(layout::rx_group::kFields, "name"),
                          kMemberCount = At(layout::rx_group::kFields, "member_count"),
                          kMembers = At(layout::rx_group::kFields, "members");
}  // namespace rxg_rec

namespace scan_rec {
// A scan list member takes kMemberSize bytes: a 16-bit kind and a 16-bit channel index. The list's
// count and dwell time are single bytes.
inline constexpr uint32_t kMemberCount = At(layout::scan_list::kFields, "member_count"),
                          kDwellTime = At(layout::scan_list::kFields, "dwell_time"),
                          kMembers = At(layout::scan_list::kFields, "members"),
                          kMemberSize = 4, kMemberKind = At(layout::scan_member::kFields, "kind"),
                          kMemberIndex = At(layout::scan_member::kFields, "channel_index");
// Every module member slot must fit inside the image's members field, because the conversions copy
// all slots whatever the count says.
static_assert(WidthOf(layout::scan_list::kFields, "members") >= scan_entry::kMemberSlots * kMemberSize);
}  // namespace scan_rec

namespace zone_rec {
// Unlike a scan member, a zone member keeps its kind in one byte beside a 16-bit channel index, in
// the same four-byte slot.
inline constexpr uint32_t kName = At(layout::zone::kFields, "name"),
                          kNameWidth = WidthOf(layout::zone::kFields, "name"),
                          kMemberCount = At(layout::zone::kFields, "channel_count"),
                          kMembers = At(layout::zone::kFields, "channels"), kMemberSize = 4,
                          kMemberKind = At(layout::zone_channel::kFields, "kind"),
                          kMemberIndex = At(layout::zone_channel::kFields, "channel_index");
static_assert(WidthOf(layout::zone::kFields, "channels") >= zone_entry::kMemberSlots * kMemberSize);
}  // namespace zone_rec

namespace grp_rec {
// Group contact records carry a type text as well as the name and number; private records have
// only the name and number.
inline constexpr uint32_t kTypeText = At(layout::group_contact::kFields, "contact_type"),
                          kTypeWidth = WidthOf(layout::group_contact::kFields, "contact_type"),
                          kName = At(layout::group_contact::kFields, "name"),
                          kDigits = At(layout::group_contact::kFields, "number");
}  // namespace grp_rec
namespace prv_rec {
inline constexpr uint32_t kName = At(layout::private_contact::kFields, "name"),
                          kDigits = At(layout::private_contact::kFields, "number");
}  // namespace prv_rec

// Both sides carry names and numbers in fields of the same widths, so they are copied as bytes.
static_assert(WidthOf(layout::group_contact::kFields, "name") == contact_entry::kNameWidth &&
              WidthOf(layout::private_contact::kFields, "name") == contact_entry::kNameWidth);
static_assert(WidthOf(layout::group_contact::kFields, "number") == contact_entry::kDigitsWidth &&
              WidthOf(layout::private_contact::kFields, "number") == contact_entry::kDigitsWidth);
// Receive group, zone and unit names are copied as raw bytes between module and image, so each
// pair of widths must match.
static_assert(rxg_rec::kNameWidth == WidthOf(rx_entry::kFields, "name"));
static_assert(zone_rec::kNameWidth == WidthOf(zone_entry::kFields, "name"));
static_assert(idn::kNameWidth == WidthOf(mod0::kFields, "unit_name"));
// Message and call-log entries are copied at the same offsets in both layouts, which needs equal
// strides.
static_assert(img::kMessageStride == mod9::kEntrySize && img::kCallLogStride == mod11::kEntrySize);

}  // namespace relvan
