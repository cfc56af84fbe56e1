#pragma once
// The rules of the analog channel table that need no window: its choices and what they
// store, the frequency boxes of the list page, channel names, and the table operations
// Add, Delete and Clear with their effect on the zones and the scan lists.
//
// Present channels are records 0..n-1 of the table (n <= 512). Records lie at a stride
// of 64 bytes but use 60: the last 4 bytes of record 511 are the first bytes of zone 0's
// name, so every operation here reads and writes bytes 0x00..0x3b of a record only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/frequency.h"
#include "model/settings_image.h"

namespace relvan::analog {

inline constexpr uint32_t kCapacity = img::kChannelCapacity;
// 136.00000 MHz: the frequency of a first channel and of a record reset by Clear.
inline constexpr uint32_t kResetWord = 0x13600000;

// ---- channel bandwidth (word 0x2c) ---------------------------------------------------

// 0 is wide. Narrow is stored as 2 by the single channel page and as 1 (its list
// position) by the list page; both read as narrow.
inline constexpr uint32_t kBandwidthWide = 0, kNarrowOfListPage = 1, kNarrowOfSinglePage = 2;
// The bandwidth choice a stored word shows: 0 wide, 1 narrow; -1 for a word that names
// neither (the list then shows its fallback).
int BandwidthPosition(uint32_t stored);
// The word a chosen position stores: wide 0; narrow keeps a stored narrow word as it is
// (so a save does not rewrite the other page's form), else `narrowWord`.
uint32_t BandwidthToStore(int position, uint32_t stored, uint32_t narrowWord);

// ---- tones ------------------------------------------------------------------------------

// The choice index of a stored ToneCode in ToneChoices(); -1 when no choice has it.
int TonePosition(uint16_t code);

// ---- frequency boxes of the list page ------------------------------------------------

// What the receive box's lose-focus handling does: both boxes get `text`, the record's
// receive word `word`.
struct ReceiveEdit {
  std::string text;
  uint32_t word;
};
// nullopt: refused (no band and a value the word cannot hold; freq::RangeMessage).
std::optional<ReceiveEdit> EditReceive(std::string_view rxText, uint8_t bandCode);

struct TransmitEdit {
  enum Kind { CopyReceive, Refused, Stored } kind;
  std::string text;           // CopyReceive: the receive text for the box; Stored: "%.6f"
  uint32_t word = 0;          // Stored: the record's transmit word
  bool differsFromReceive = false;  // Stored: the mismatch warning is due
};
// An empty transmit box beside a filled receive box takes the receive text and nothing
// else happens. Otherwise the transmit value (400.0 when both are empty) is clamped and
// rounded; it differs when its "%.6f" text is not that of the receive value.
TransmitEdit EditTransmit(std::string_view rxText, std::string_view txText, uint8_t bandCode);

// ---- names --------------------------------------------------------------------------

// "模拟信道%03d" (Chinese) or "Analog %03d", with the smallest k in 1..512 that no name
// in `names` uses; nullopt when all 512 are used.
std::optional<std::string> NextFreeName(const std::vector<std::string>& names, bool chinese);

// ---- table operations ---------------------------------------------------------------------

// Record n becomes a channel named `name`: a copy of the settings of record n-1, or for
// n = 0 the first-channel settings (136 MHz, tones off, all else 0). False (and nothing
// changes) when n is not below 512.
bool AddRecord(SettingsImage& image, uint32_t n, std::string_view name);

// Deletes channel d of n: zones 0..zoneCount-1 and the scan lists drop their members for
// it and renumber the analog members above it, records d+1..n-1 move down, record n-1
// is cleared. False when d is not below n.
bool DeleteRecord(SettingsImage& image, uint32_t n, uint32_t d, uint32_t zoneCount);

// Deletes every channel: no zone and no scan list keeps an analog member; records
// n-1..0 are reset (no name, 136 MHz, tones off, all else 0).
void ClearRecords(SettingsImage& image, uint32_t n, uint32_t zoneCount);

}  // namespace relvan::analog
