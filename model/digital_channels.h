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

#include "model/frequency.h"
#include "model/settings_image.h"

namespace relvan::digital {

inline constexpr uint32_t kCapacity = img::kChannelCapacity;
// 136.00000 MHz: the frequency of a first channel and of a record reset by Clear.
inline constexpr uint32_t kResetWord = 0x13600000;
// Access mode of a first channel: "不避让" (no avoidance).
inline constexpr uint8_t kFirstAccessMode = 2;

// ---- frequencies: the rules both channel tables share (model/frequency.h) ------------

using BandLimits = freq::Limits;
using FrequencyEdit = freq::Edit;
using freq::ClampToBand;
using freq::EditFrequency;
using freq::kEmptyBoxMHz;
using freq::LimitsOfBand;
using freq::ParseFrequency;
using freq::RoundTo5Decimals;
using freq::WordText;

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

// Deletes channel d of n: the zones and the scan lists drop their members for it and
// renumber the digital members above it, records d+1..n-1 move down, record n-1 is
// cleared. False when d is not below n.
bool DeleteRecord(SettingsImage& image, uint32_t n, uint32_t d, uint32_t zoneCount);

// Keeps channel 1 only: every zone keeps its analog members and its first digital member,
// which then names channel 1; the scan lists keep their analog members and the digital
// members that name channel 1; records 1..n-1 are reset (no name, 136 MHz, all else 0).
void ClearRecords(SettingsImage& image, uint32_t n, uint32_t zoneCount);

// Record r loses its channel: no name, both frequencies `frequencyWord`, every setting 0
// (the reserved bytes stay as they are).
void ResetRecord(SettingsImage& image, uint32_t r, uint32_t frequencyWord = kResetWord);

// ---- contacts -------------------------------------------------------------------------

// Names of group contacts 1..511 whose names are not empty, in table order (the choices
// after the all-call entry).
std::vector<std::string> GroupContactNames(const SettingsImage& image);

}  // namespace relvan::digital
