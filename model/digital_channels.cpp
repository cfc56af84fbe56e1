/*
 * Applies the digital channel table's rules to a SettingsImage: it fits and checks names, picks
 * the time slot a channel keeps, and adds, deletes and clears records 0..n-1. Delete and Clear
 * first have the zones and scan lists drop or renumber their digital members, then move or reset
 * the records. The local ResetRecord is the one place that empties a record. It rewrites the name,
 * both frequencies and the settings fields, and leaves the reserved bytes as they are.
 */
#include "model/digital_channels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/encodings.h"
#include "model/image_layout.h"
#include "model/scan_lists.h"
#include "model/text_codec.h"
#include "model/zones.h"

namespace relvan::digital {

namespace {

// These are resolved at compile time; a name missing from the table would make FindField return
// nullptr, and the dereference would stop compilation.
constexpr uint32_t kGroupNameAt = FindField(layout::group_contact::kFields, "name")->offset;
constexpr uint32_t kGroupNameWidth = FindField(layout::group_contact::kFields, "name")->width;

// The fields a removed or reset record loses (the reserved bytes are left alone).
void ResetRecord(DigitalChannelRecord rec, uint32_t frequencyWord) {
  std::memset(rec.bytes() + dch::kName, 0, dch::kNameWidth);
  rec.setRx(frequencyWord);
  rec.setTx(frequencyWord);
  // The ids from kRxOnly through kContactType, and later from kRxGroupList through kEncryptionKey,
  // are walked as ranges; contact and access mode between them get their own calls.
  for (uint32_t f = dch::kRxOnly; f <= dch::kContactType; ++f) rec.set(f, 0);
  rec.setContact(0);
  rec.set(dch::kAccessMode, 0);
  for (uint32_t f = dch::kRxGroupList; f <= dch::kEncryptionKey; ++f) rec.set(f, 0);
}

}  // namespace

void ResetRecord(SettingsImage& image, uint32_t r, uint32_t frequencyWord) {
  // An r at or beyond kCapacity is ignored and nothing changes.
  if (r < kCapacity) ResetRecord(DigitalChannelRecord(image, r), frequencyWord);
}

uint8_t TimeSlotAfterEdit(bool sameFrequencies, uint8_t heldSlot) {
  if (sameFrequencies) return 0;
  // Example: with different frequencies, held slot 0 gives 1, held 2 gives 2, and held 7 gives 1.
  return heldSlot == 2 ? 2 : 1;
}

uint8_t TimeSlotToStore(uint32_t rxWord, uint32_t txWord, int slotPosition) {
  if (rxWord == txWord) return 0;
  // Example: position -1 (no selection) gives 1, and position 1 gives 2.
  return uint8_t(std::max(slotPosition, 0) + 1);
}

std::string FitName(std::string_view utf8) {
  uint8_t field[dch::kNameWidth];
  // Writing into a scratch field and reading it back yields exactly what the record will hold.
  WriteTextField(field, dch::kNameWidth, Trim(utf8));
  return ReadTextField(field, dch::kNameWidth);
}

NameCheck CheckName(std::string_view fitted, std::string_view previous, const std::vector<std::string>& others) {
  if (fitted.empty()) return NameCheck::Empty;
  // Unchanged is tested before Duplicate, so keeping one's own name passes even if it also appears
  // in others.
  if (fitted == previous) return NameCheck::Unchanged;
  if (std::find(others.begin(), others.end(), fitted) != others.end()) return NameCheck::Duplicate;
  return NameCheck::Accepted;
}

std::optional<std::string> NextFreeName(const std::vector<std::string>& names, bool chinese) {
  for (uint32_t k = 1; k <= kCapacity; ++k) {
    char buf[40];
    std::snprintf(buf, sizeof buf, chinese ? "数字信道%03u" : "Digital %03u", k);
    // Example: with Digital 001 and Digital 003 taken, k = 2 is the first free number and gives
    // Digital 002.
    if (std::find(names.begin(), names.end(), buf) == names.end()) return std::string(buf);
  }
  return std::nullopt;
}

bool AddRecord(SettingsImage& image, uint32_t n, std::string_view name) {
  if (n >= kCapacity) return false;
  DigitalChannelRecord rec(image, n);
  if (n == 0) {
    ResetRecord(rec, kResetWord);
    rec.setName(name);
    rec.set(dch::kAccessMode, kFirstAccessMode);
    return true;
  }
  rec.setName(name);
  // Only the fields ResetRecord clears are copied, so record n keeps its own reserved bytes.
  const DigitalChannelRecord prev(image, n - 1);
  rec.setRx(prev.rx());
  rec.setTx(prev.tx());
  for (uint32_t f = dch::kRxOnly; f <= dch::kContactType; ++f) rec.set(f, prev.get(f));
  rec.setContact(prev.contact());
  rec.set(dch::kAccessMode, prev.get(dch::kAccessMode));
  for (uint32_t f = dch::kRxGroupList; f <= dch::kEncryptionKey; ++f) rec.set(f, prev.get(f));
  return true;
}

bool DeleteRecord(SettingsImage& image, uint32_t n, uint32_t d, uint32_t zoneCount) {
  n = std::min(n, kCapacity);
  if (d >= n) return false;
  zones::RemoveChannel(image, zones::kKindDigital, uint16_t(d), zoneCount);
  scan::RemoveChannel(image, scan::kKindDigital, uint16_t(d));
  // memmove is used because the ranges overlap; with n = 5 and d = 1, records 2..4 move to 1..3
  // and record 4 is then reset.
  if (d + 1 < n)
    std::memmove(image.at(SettingsImage::DigitalOffset(d)), image.at(SettingsImage::DigitalOffset(d + 1)),
                 size_t(n - 1 - d) * img::kDigitalStride);
  // The vacated last record gets frequency word 0, unlike Clear, which resets to kResetWord.
  ResetRecord(DigitalChannelRecord(image, n - 1), 0);
  return true;
}

void ClearRecords(SettingsImage& image, uint32_t n, uint32_t zoneCount) {
  n = std::min(n, kCapacity);
  zones::KeepFirstDigitalChannel(image, zoneCount);
  // Channel 1 stays; the members naming it stay in their scan lists.
  if (n > 1) scan::RemoveChannelsFrom(image, scan::kKindDigital, 1);
  // r runs from n-1 down to 1, so record 0 is never reset; with n of 0 or 1 nothing is.
  for (uint32_t r = n; r-- > 1;) ResetRecord(DigitalChannelRecord(image, r), kResetWord);
}

std::vector<std::string> GroupContactNames(const SettingsImage& image) {
  std::vector<std::string> names;
  // Entry 0 is skipped, and empty names are passed over rather than ending the list.
  for (uint32_t i = 1; i < img::kContactCapacity; ++i) {
    std::string name = image.text(img::kGroupContacts + img::kGroupContactStride * i + kGroupNameAt, kGroupNameWidth);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace relvan::digital
