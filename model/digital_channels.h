#pragma once
// The rules of the digital channel table that need no window: frequencies typed by the
// user, the BcdFrequency word and list text, channel names, and the table operations
// Add, Delete and Clear with their effect on the zones. The two digital channel pages
// are thin layers over these; the command-line tool can use them too.
//
// Present channels are records 0..n-1 of the table (n <= 512); every function takes n
// from its caller, who keeps it equal to the number of leading named records.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan::digital {

inline constexpr uint32_t kCapacity = img::kChannelCapacity;
// 136.00000 MHz: the frequency of a first channel and of a record reset by Clear.
inline constexpr uint32_t kResetWord = 0x13600000;
// A frequency box left empty stands for this frequency.
inline constexpr double kEmptyBoxMHz = 400.0;
// Access mode of a first channel: "不避让" (no avoidance).
inline constexpr uint8_t kFirstAccessMode = 2;

// ---- frequencies ------------------------------------------------------------------

struct BandLimits {
  double lowMHz;
  double highMHz;
};
// BandCode 0: 136-174 MHz, 2: 350-400 MHz, 4: 400-470 MHz; any other code has no limits.
std::optional<BandLimits> LimitsOfBand(uint8_t bandCode);
double ClampToBand(double mhz, uint8_t bandCode);

// The number a frequency box holds: the leading decimal number of the text (optional
// sign, digits, point, digits, exponent); 0 without one. Hexadecimal, "inf" and "nan"
// are not numbers here, so every result is finite.
double ParseFrequency(std::string_view text);
// Integer part of mhz * 100000 + 0.5, divided by 100000.
double RoundTo5Decimals(double mhz);

// The outcome of editing one frequency box while the other box holds `otherText`.
struct FrequencyEdit {
  std::string text;   // "%.6f" of the edited value: the box's new text
  uint32_t word;      // its BcdFrequency word
  bool sameAsOther;   // both boxes give the same "%.6f" text: no time slot
};
// The edited box's trimmed text (empty: 400.0) is clamped to the band and brought to
// 5 decimals; the other box's number (no default) only to 5 decimals.
FrequencyEdit EditFrequency(std::string_view editedText, std::string_view otherText, uint8_t bandCode);

// The text a list cell and a form box show for a stored word: its hexadecimal digits with
// a point after the third and a "0" appended (0x13600000 -> "136.000000").
std::string WordText(uint32_t word);

// ---- time slot (byte 0x2a: 0 none, 1 slot 1, 2 slot 2) -------------------------------

// The slot after a frequency edit: 0 when both frequencies are equal; otherwise the
// slot held before, or slot 1 when it held none (or a value that names no slot).
uint8_t TimeSlotAfterEdit(bool sameFrequencies, uint8_t heldSlot);
// What a commit stores from the slot list position (first slot = 0, -1 = no selection).
uint8_t TimeSlotToStore(uint32_t rxWord, uint32_t txWord, int slotPosition);

// ---- names ------------------------------------------------------------------------

// The name a channel gets for a typed (trimmed) name: what its 32-byte record field
// gives back, i.e. cut at a character boundary and without characters the code page
// cannot hold. The list, the tree and the record then show the same name.
std::string FitName(std::string_view utf8);

enum class NameCheck { Empty, Unchanged, Duplicate, Accepted };
// `fitted` is FitName of the typed text; `others` are the names of the other channels.
NameCheck CheckName(std::string_view fitted, std::string_view previous, const std::vector<std::string>& others);

// "数字信道%03d" (Chinese) or "Digital %03d", with the smallest k in 1..512 that no name
// in `names` uses; nullopt when all 512 are used.
std::optional<std::string> NextFreeName(const std::vector<std::string>& names, bool chinese);

// ---- table operations -----------------------------------------------------------------

// Record n becomes a channel named `name`: a copy of the settings of record n-1, or for
// n = 0 the first-channel settings (136 MHz, access mode "不避让", all else 0).
// False (and nothing changes) when n is not below 512.
bool AddRecord(SettingsImage& image, uint32_t n, std::string_view name);

// Deletes channel d of n: the zones drop their members for it and renumber the digital
// members above it, records d+1..n-1 move down, record n-1 is cleared. False when d is
// not below n.
bool DeleteRecord(SettingsImage& image, uint32_t n, uint32_t d, uint32_t zoneCount);

// Keeps channel 1 only: every zone keeps its analog members and its first digital member,
// which then names channel 1; records 1..n-1 are reset (no name, 136 MHz, all else 0).
void ClearRecords(SettingsImage& image, uint32_t n, uint32_t zoneCount);

// ---- zones --------------------------------------------------------------------------

inline constexpr uint8_t kKindAnalog = 0, kKindDigital = 1, kKindEmpty = 0xFF;
inline constexpr uint16_t kEmptyIndex = 0x00FF;
inline constexpr uint32_t kZoneMembers = 100;

struct ZoneMember {
  uint8_t kind;
  uint16_t index;
  bool operator==(const ZoneMember&) const = default;
};
// Number of leading zone records with a name.
uint32_t CountLeadingZones(const SettingsImage& image);
// The members 0..count-1 of zone z (count capped at 100).
std::vector<ZoneMember> ZoneMembers(const SettingsImage& image, uint32_t z);

// ---- contacts -------------------------------------------------------------------------

// Names of group contacts 1..511 whose names are not empty, in table order (the choices
// after the all-call entry).
std::vector<std::string> GroupContactNames(const SettingsImage& image);

}  // namespace relvan::digital
