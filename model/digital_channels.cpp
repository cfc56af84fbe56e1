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

namespace relvan::digital {

namespace {

constexpr uint32_t kZoneCountAt = FindField(layout::zone::kFields, "channel_count")->offset;
constexpr uint32_t kZoneEntriesAt = FindField(layout::zone::kFields, "channels")->offset;
constexpr uint32_t kZoneNameWidth = FindField(layout::zone::kFields, "name")->width;
constexpr uint32_t kEntryKindAt = FindField(layout::zone_channel::kFields, "kind")->offset;
constexpr uint32_t kEntryIndexAt = FindField(layout::zone_channel::kFields, "channel_index")->offset;
constexpr uint32_t kEntrySize = 4;
static_assert(kZoneEntriesAt + kZoneMembers * kEntrySize == img::kZoneStride);

constexpr uint32_t kGroupNameAt = FindField(layout::group_contact::kFields, "name")->offset;
constexpr uint32_t kGroupNameWidth = FindField(layout::group_contact::kFields, "name")->width;

uint32_t ZoneBase(uint32_t z) { return img::kZones + img::kZoneStride * z; }
uint32_t EntryAt(uint32_t z, uint32_t i) { return ZoneBase(z) + kZoneEntriesAt + kEntrySize * i; }

uint32_t MemberCount(const SettingsImage& image, uint32_t z) {
  return std::min<uint32_t>(image.u16(ZoneBase(z) + kZoneCountAt), kZoneMembers);
}

// Keeps the members 0..count-1 of zone z for which `keep` holds, in their order; the
// freed slots behind them become empty entries and the count shrinks.
template <typename Keep>
void CompactZone(SettingsImage& image, uint32_t z, Keep keep) {
  const uint32_t count = MemberCount(image, z);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const ZoneMember m{image.u8(EntryAt(z, i) + kEntryKindAt), image.u16(EntryAt(z, i) + kEntryIndexAt)};
    if (!keep(m, kept)) continue;
    if (kept != i) std::memmove(image.at(EntryAt(z, kept)), image.at(EntryAt(z, i)), kEntrySize);
    ++kept;
  }
  for (uint32_t i = kept; i < count; ++i) {
    image.setU8(EntryAt(z, i) + kEntryKindAt, kKindEmpty);
    image.setU16(EntryAt(z, i) + kEntryIndexAt, kEmptyIndex);
  }
  image.setU16(ZoneBase(z) + kZoneCountAt, uint16_t(kept));
}

// The fields a removed or reset record loses (the reserved bytes are left alone).
void ResetRecord(DigitalChannelRecord rec, uint32_t frequencyWord) {
  std::memset(rec.bytes() + dch::kName, 0, dch::kNameWidth);
  rec.setRx(frequencyWord);
  rec.setTx(frequencyWord);
  for (uint32_t f = dch::kRxOnly; f <= dch::kContactType; ++f) rec.set(f, 0);
  rec.setContact(0);
  rec.set(dch::kAccessMode, 0);
  for (uint32_t f = dch::kRxGroupList; f <= dch::kEncryptionKey; ++f) rec.set(f, 0);
}

}  // namespace

void ResetRecord(SettingsImage& image, uint32_t r, uint32_t frequencyWord) {
  if (r < kCapacity) ResetRecord(DigitalChannelRecord(image, r), frequencyWord);
}

uint8_t TimeSlotAfterEdit(bool sameFrequencies, uint8_t heldSlot) {
  if (sameFrequencies) return 0;
  return heldSlot == 2 ? 2 : 1;
}

uint8_t TimeSlotToStore(uint32_t rxWord, uint32_t txWord, int slotPosition) {
  if (rxWord == txWord) return 0;
  return uint8_t(std::max(slotPosition, 0) + 1);
}

std::string FitName(std::string_view utf8) {
  uint8_t field[dch::kNameWidth];
  WriteTextField(field, dch::kNameWidth, Trim(utf8));
  return ReadTextField(field, dch::kNameWidth);
}

NameCheck CheckName(std::string_view fitted, std::string_view previous, const std::vector<std::string>& others) {
  if (fitted.empty()) return NameCheck::Empty;
  if (fitted == previous) return NameCheck::Unchanged;
  if (std::find(others.begin(), others.end(), fitted) != others.end()) return NameCheck::Duplicate;
  return NameCheck::Accepted;
}

std::optional<std::string> NextFreeName(const std::vector<std::string>& names, bool chinese) {
  for (uint32_t k = 1; k <= kCapacity; ++k) {
    char buf[40];
    std::snprintf(buf, sizeof buf, chinese ? "数字信道%03u" : "Digital %03u", k);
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
  DropZoneMembers(image, kKindDigital, uint16_t(d), zoneCount);
  scan::RemoveChannel(image, scan::kKindDigital, uint16_t(d));
  if (d + 1 < n)
    std::memmove(image.at(SettingsImage::DigitalOffset(d)), image.at(SettingsImage::DigitalOffset(d + 1)),
                 size_t(n - 1 - d) * img::kDigitalStride);
  ResetRecord(DigitalChannelRecord(image, n - 1), 0);
  return true;
}

void ClearRecords(SettingsImage& image, uint32_t n, uint32_t zoneCount) {
  n = std::min(n, kCapacity);
  zoneCount = std::min(zoneCount, img::kZoneCapacity);
  for (uint32_t z = 0; z < zoneCount; ++z) {
    bool digitalKept = false;
    CompactZone(image, z, [&](const ZoneMember& m, uint32_t) {
      if (m.kind == kKindAnalog) return true;
      if (m.kind != kKindDigital || digitalKept) return false;
      return digitalKept = true;
    });
    const uint32_t count = MemberCount(image, z);
    for (uint32_t i = 0; i < count; ++i)
      if (image.u8(EntryAt(z, i) + kEntryKindAt) == kKindDigital) image.setU16(EntryAt(z, i) + kEntryIndexAt, 0);
  }
  // Channel 1 stays; the members naming it stay in their scan lists.
  if (n > 1) scan::RemoveChannelsFrom(image, scan::kKindDigital, 1);
  for (uint32_t r = n; r-- > 1;) ResetRecord(DigitalChannelRecord(image, r), kResetWord);
}

void DropZoneMembers(SettingsImage& image, uint8_t kind, uint16_t index, uint32_t zoneCount) {
  zoneCount = std::min(zoneCount, img::kZoneCapacity);
  for (uint32_t z = 0; z < zoneCount; ++z) {
    // Every member naming the channel goes (a zone may list a channel twice); the members
    // of its kind above it then name the same channels after the records move down.
    CompactZone(image, z, [&](const ZoneMember& m, uint32_t) { return !(m.kind == kind && m.index == index); });
    const uint32_t count = MemberCount(image, z);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t at = EntryAt(z, i);
      if (image.u8(at + kEntryKindAt) == kind && image.u16(at + kEntryIndexAt) > index)
        image.setU16(at + kEntryIndexAt, uint16_t(image.u16(at + kEntryIndexAt) - 1));
    }
  }
}

void DropZoneMembersOfKind(SettingsImage& image, uint8_t kind, uint32_t zoneCount) {
  zoneCount = std::min(zoneCount, img::kZoneCapacity);
  for (uint32_t z = 0; z < zoneCount; ++z)
    CompactZone(image, z, [&](const ZoneMember& m, uint32_t) { return m.kind != kind; });
}

uint32_t CountLeadingZones(const SettingsImage& image) {
  uint32_t z = 0;
  while (z < img::kZoneCapacity && !image.text(ZoneBase(z), kZoneNameWidth).empty()) ++z;
  return z;
}

std::vector<ZoneMember> ZoneMembers(const SettingsImage& image, uint32_t z) {
  std::vector<ZoneMember> members;
  const uint32_t count = MemberCount(image, z);
  for (uint32_t i = 0; i < count; ++i)
    members.push_back({image.u8(EntryAt(z, i) + kEntryKindAt), image.u16(EntryAt(z, i) + kEntryIndexAt)});
  return members;
}

std::vector<std::string> GroupContactNames(const SettingsImage& image) {
  std::vector<std::string> names;
  for (uint32_t i = 1; i < img::kContactCapacity; ++i) {
    std::string name = image.text(img::kGroupContacts + img::kGroupContactStride * i + kGroupNameAt, kGroupNameWidth);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace relvan::digital
