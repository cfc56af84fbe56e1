#pragma once
// The identity region of the settings image (0x37f28..0x37ff5): unit name and
// terminal alias, terminal number, mobile country and network codes, call timing,
// further radio options and the shortcut key table. What the identity page does to
// the region apart from a user's edit lives here, so it is tested without a window.
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/conv_image_fields.h"
#include "model/settings_image.h"

namespace relvan {

namespace ident {
inline constexpr uint32_t kUnitName = idn::kUnitName, kTerminalAlias = idn::kTerminalAlias,
                          kTextWidth = idn::kNameWidth, kCommStandard = idn::kCommStandard,
                          kTerminalNumber = idn::kTerminalNumber, kNumberDisplay = idn::Off("number_display"),
                          kDialingRule = idn::kDialingRule, kPowerLevel = idn::kPowerLevel, kMcc = idn::kMcc,
                          kMnc = idn::kMnc, kEncryption = idn::kEncryption, kEncryptionType = idn::kEncryptionType,
                          kAvoidanceThreshold = idn::kAvoidanceThreshold, kNoTxWhenBusy = idn::kNoTxWhenBusy,
                          kScanAccessThreshold = idn::kScanAccessThreshold,
                          kOverridePermission = idn::kOverridePermission,
                          kRelayDispatching = idn::Off("relay_dispatching_system"),
                          kShortMessageFormat = idn::Off("short_message_format"),
                          kSendingFormat = idn::Off("short_message_sending_format"),
                          kForcedInsertion = idn::Off("transmit_forced_insertion_mode"),
                          kAnalogDelayedAccess = idn::Off("analog_delayed_access"),
                          kDelayedMode = idn::Off("delayed_mode"), kSingleCallTime = idn::kSingleCallTime,
                          kChannelHold = idn::kChannelHold, kTotalCallTime = idn::Off("total_call_time"),
                          kShortcutKeys = idn::kShortcutKeys;
static_assert(kTerminalNumber == 0x37f6c && kMcc == 0x37f7c && kSingleCallTime == 0x37f90 &&
              kTotalCallTime == 0x37f98 && kSendingFormat == 0x37f8c && kDelayedMode == 0x37f8f);

// The radio sends short messages in this format only (Unicode); every load sets it.
inline constexpr uint8_t kUnicodeSendingFormat = 7;
inline constexpr uint32_t kMaxSingleCallTime = 300;     // s
inline constexpr uint32_t kFirstUseSingleCallTime = 30;  // s
inline constexpr uint32_t kFirstUseChannelHold = 5000;   // ms
inline constexpr uint32_t kFirstUseTotalCallTime = 300000;  // ms

// Shortcut keys: 24 of the 30 records are used; 14 functions (0 none .. 13 alarm 3).
inline constexpr uint32_t kShortcutKeyCount = 24;
inline constexpr int kShortcutFunctions = 14;
}  // namespace ident

// A decimal edit of the region: image offset, width and the values it may hold. The
// bounds are those of the digits the field takes (terminal number 8, country code 3,
// network code 2) or the field's own range (call times).
struct IdentityNumber {
  std::string_view name;
  uint32_t offset;
  uint32_t min;
  uint32_t max;
  int digits;
};
namespace ident {
inline constexpr IdentityNumber kTerminalNumberField{"terminal_number", kTerminalNumber, 0, 99'999'999, 8};
inline constexpr IdentityNumber kMccField{"mobile_country_code", kMcc, 0, 999, 3};
inline constexpr IdentityNumber kMncField{"mobile_network_code", kMnc, 0, 99, 2};
inline constexpr IdentityNumber kSingleCallTimeField{"single_call_time", kSingleCallTime, 0, kMaxSingleCallTime, 3};
inline constexpr IdentityNumber kChannelHoldField{"channel_holding_time", kChannelHold, 0, 100'000, 6};
}  // namespace ident

enum class NumberCheck { Ok, Empty, NotDigits, OutOfRange };
// Checks a typed value (white space around it is ignored): only decimal digits, and
// within the field's bounds. `value` receives it when the check passes.
NumberCheck CheckIdentityNumber(const IdentityNumber& field, std::string_view text, uint32_t* value = nullptr);

// The first-use defaults of the identity page: unit name "Kadu", alias "T1", DMR,
// encryption off with soft encryption as its type, both thresholds at their first
// choice, override off, single call time 30 s, channel holding 5000 ms, total call
// time 300000 ms. Written once per run, before the page first loads.
void ApplyIdentityDefaults(SettingsImage& im);

// What every display of the identity page writes before it loads: the delayed mode
// byte becomes 1.
void PrepareIdentityForInit(SettingsImage& im);

// What a load of the identity page writes: the sending format becomes Unicode; a
// single call time above 300 s becomes 300. Only the load at page construction
// (`firstLoad`) turns a single call time of 0 into 30 s and sets the channel holding
// time to 5000 ms, so a radio's values read later are never replaced.
void NormaliseIdentityOnLoad(SettingsImage& im, bool firstLoad);

// Power level: the list shows "low" for 0 and "high" for 2 (a stored 1 also reads as
// "high"); selecting stores 0 or 2.
int PowerLevelIndex(uint8_t stored);
uint8_t PowerLevelStored(int index);

// Shortcut key k (0..23): byte 0 is its key number, byte 1 the short-press and byte
// 2 the long-press function.
struct ShortcutKey {
  uint8_t key;
  uint8_t shortPress;
  uint8_t longPress;
};
ShortcutKey ReadShortcutKey(const SettingsImage& im, uint32_t k);
// Stores a function of key k and its key number.
void SetShortcutFunction(SettingsImage& im, uint32_t k, bool longPress, uint8_t function);
// The digit keys 0..9, '*' and '#' have no short-press function.
bool HasShortPress(uint32_t k);

}  // namespace relvan
