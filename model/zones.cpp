/*
 * Reads and edits the zone table of the settings image, the member lists of zones and scan lists,
 * and the zone side of channel deletes. Zones count as present while their names are non-empty
 * from record 0 on, so callers pass that count `n` and each function clamps it to kCapacity. Zone
 * member lists live in the zone record itself, while scan list members go through the scan::
 * functions. After a channel is removed, RemoveChannel and its siblings drop the zone entries that
 * pointed at it and shift the higher indices down, so the entries keep naming the same channels.
 */
#include "model/zones.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/field_table.h"
#include "model/image_layout.h"
#include "model/text_codec.h"

namespace relvan::zones {

namespace {

// Zone record: name, channel count (u16), 100 entries of kind (u8), a byte the editors
// never write, and the channel index (u16).
constexpr uint32_t kZoneName = FindField(layout::zone::kFields, "name")->offset;
constexpr uint32_t kZoneCount = FindField(layout::zone::kFields, "channel_count")->offset;
constexpr uint32_t kZoneEntries = FindField(layout::zone::kFields, "channels")->offset;
constexpr uint32_t kZoneKind = FindField(layout::zone_channel::kFields, "kind")->offset;
constexpr uint32_t kZoneIndex = FindField(layout::zone_channel::kFields, "channel_index")->offset;
static_assert(FindField(layout::zone::kFields, "name")->width == kNameWidth);
static_assert(FindField(layout::zone_channel::kFields, "kind")->width == 1);

constexpr uint32_t kEntrySize = 4;
// The entries reach exactly to the end of the record, so writing the last slot never touches the
// next zone.
static_assert(kZoneEntries + kMemberSlots * kEntrySize == img::kZoneStride);

// Takes an int so that negative indices from callers are rejected rather than wrapped to large
// unsigned values.
bool ValidZone(int z) { return z >= 0 && uint32_t(z) < kCapacity; }

// Entry i of zone record z (the scan list records are scan_lists' to read and write).
uint32_t EntryOffset(uint32_t z, uint32_t i) { return ZoneOffset(z) + kZoneEntries + kEntrySize * i; }

Member ReadEntry(const SettingsImage& image, uint32_t z, uint32_t i) {
  const uint32_t at = EntryOffset(z, i);
  return {image.u8(at + kZoneKind), image.u16(at + kZoneIndex)};
}

void WriteEntry(SettingsImage& image, uint32_t z, uint32_t i, Member m) {
  const uint32_t at = EntryOffset(z, i);
  image.setU8(at + kZoneKind, uint8_t(m.kind));
  image.setU16(at + kZoneIndex, m.index);
}

// Any kind other than digital reads the analog table, and `index` is not checked here; MemberName
// and AvailableChannels keep it below kChannelCapacity.
std::string ChannelName(const SettingsImage& image, uint16_t kind, uint32_t index) {
  return kind == kKindDigital ? image.text(SettingsImage::DigitalOffset(index), dch::kNameWidth)
                              : image.text(SettingsImage::AnalogOffset(index), ach::kNameWidth);
}

}  // namespace

// ---- zones ------------------------------------------------------------------------------

uint32_t CountZones(const SettingsImage& image) {
  // Counting stops at the first unnamed record: with zones 0, 1 and 3 named and zone 2 empty, the
  // count is 2.
  uint32_t z = 0;
  while (z < kCapacity && !image.text(ZoneOffset(z) + kZoneName, kNameWidth).empty()) ++z;
  return z;
}

std::string ZoneName(const SettingsImage& image, int z) {
  if (!ValidZone(z)) return {};
  return image.text(ZoneOffset(uint32_t(z)) + kZoneName, kNameWidth);
}

bool SetZoneName(SettingsImage& image, int z, std::string_view utf8) {
  if (!ValidZone(z)) return false;
  image.setText(ZoneOffset(uint32_t(z)) + kZoneName, kNameWidth, utf8);
  return true;
}

// The round trip through a field-sized buffer yields exactly what would be stored: trimmed,
// converted, cut at the width, and without a double-byte character split at the cut.
std::string FitName(std::string_view utf8) {
  uint8_t field[kNameWidth];
  WriteTextField(field, kNameWidth, Trim(utf8));
  return ReadTextField(field, kNameWidth);
}

// Empty is checked first, then equality with zone z's own name, so keeping a name reads as
// Unchanged rather than Duplicate; only the first n zones other than z are then compared.
NameCheck CheckName(const SettingsImage& image, uint32_t n, uint32_t z, std::string_view fitted) {
  if (fitted.empty()) return NameCheck::Empty;
  if (fitted == ZoneName(image, int(z))) return NameCheck::Unchanged;
  n = std::min(n, kCapacity);
  for (uint32_t other = 0; other < n; ++other)
    if (other != z && ZoneName(image, int(other)) == fitted) return NameCheck::Duplicate;
  return NameCheck::Accepted;
}

// Starts at k and counts up until no record in the whole table holds the name: with "Zone3" taken
// and k = 3, the result is "Zone4".
std::string DefaultName(const SettingsImage& image, uint32_t k, bool chinese) {
  // At most 32 records can hold a candidate, so one of the first 33 is free.
  for (uint32_t j = k;; ++j) {
    char buf[32];
    std::snprintf(buf, sizeof buf, chinese ? "区域%u" : "Zone%u", j);
    bool used = false;
    for (uint32_t z = 0; z < kCapacity && !used; ++z) used = ZoneName(image, int(z)) == buf;
    if (!used) return buf;
  }
}

// A new zone is refused while the last present zone has no members; that zone's index and name
// come back instead. The new record n is named from n + 1, so with n = 2 record 2 gets "Zone3"
// when it is free.
AddResult AddZone(SettingsImage& image, uint32_t n, bool chinese, uint32_t limit) {
  limit = std::min(limit, kCapacity);
  if (n >= limit) return {AddOutcome::Full, 0, {}};
  const MemberTarget last = MemberTarget::Zone(int(n) - 1);
  // The `n > 0` test runs first, so the target built for zone -1 when n is 0 is never read.
  if (n > 0 && StoredCount(image, last) == 0) return {AddOutcome::LastZoneEmpty, n - 1, ZoneName(image, int(n) - 1)};
  AddResult r{AddOutcome::Added, n, DefaultName(image, n + 1, chinese)};
  SetZoneName(image, int(n), r.name);
  return r;
}

bool ClearZone(SettingsImage& image, int z) {
  if (!ValidZone(z)) return false;
  // Zeroing the name as well makes CountZones stop at this record.
  std::memset(image.at(ZoneOffset(uint32_t(z))), 0, img::kZoneStride);
  return true;
}

std::optional<uint32_t> DeleteLastZone(SettingsImage& image, uint32_t n) {
  n = std::min(n, kCapacity);
  if (n == 0) return std::nullopt;
  ClearZone(image, int(n - 1));
  return n - 1;
}

// With n = 4 and z = 1, record 2 moves to 1 and record 3 to 2, then record 3 is cleared.
bool DeleteZone(SettingsImage& image, uint32_t n, uint32_t z) {
  if (n > kCapacity || z >= n) return false;
  // Record j + 1 exists only while j + 1 < n: the record behind the table is the
  // group contact count, and behind the last present zone there is nothing to move.
  for (uint32_t j = z; j + 1 < n; ++j)
    std::memmove(image.at(ZoneOffset(j)), image.at(ZoneOffset(j + 1)), img::kZoneStride);
  ClearZone(image, int(n - 1));
  return true;
}

// ---- member lists -------------------------------------------------------------------------

bool MemberTarget::exists() const {
  // A negative index is rejected before the cast to unsigned.
  if (index < 0) return false;
  return kind == Kind::Zone ? uint32_t(index) < kCapacity : uint32_t(index) < scan::kLists;
}

uint32_t MemberLimit(MemberTarget t) {
  return t.kind == MemberTarget::Kind::Zone ? kZoneMemberLimit : kScanMemberLimit;
}

uint32_t StoredCount(const SettingsImage& image, MemberTarget t) {
  if (!t.exists()) return 0;
  if (t.kind == MemberTarget::Kind::ScanList) return scan::StoredMemberCount(image, uint32_t(t.index));
  // This is the raw stored u16; readers cap it with kMemberSlots themselves.
  return image.u16(ZoneOffset(uint32_t(t.index)) + kZoneCount);
}

std::vector<Member> ReadMembers(const SettingsImage& image, MemberTarget t) {
  if (!t.exists()) return {};
  if (t.kind == MemberTarget::Kind::ScanList) return scan::Members(image, uint32_t(t.index));
  std::vector<Member> members;
  const uint32_t n = std::min(StoredCount(image, t), kMemberSlots);
  members.reserve(n);
  for (uint32_t i = 0; i < n; ++i) members.push_back(ReadEntry(image, uint32_t(t.index), i));
  return members;
}

bool WriteMembers(SettingsImage& image, MemberTarget t, std::span<const Member> members) {
  // The slot limit applies to scan lists too, before the call is handed to scan::SetMembers.
  if (!t.exists() || members.size() > kMemberSlots) return false;
  if (t.kind == MemberTarget::Kind::ScanList) {
    scan::SetMembers(image, uint32_t(t.index), std::vector<Member>(members.begin(), members.end()));
    return true;
  }
  const uint32_t z = uint32_t(t.index), m = uint32_t(members.size());
  for (uint32_t i = 0; i < m; ++i) WriteEntry(image, z, i, members[i]);
  // Slots past the new list are reset to empty entries, so stale members do not stay behind the
  // count.
  for (uint32_t i = m; i < kMemberSlots; ++i) WriteEntry(image, z, i, {kKindEmpty, kEmptyIndex});
  image.setU16(ZoneOffset(z) + kZoneCount, uint16_t(m));
  return true;
}

ChannelBounds BoundsFor(MemberTarget t, uint32_t analogCount, uint32_t digitalCount) {
  // Scan lists may name any channel slot, while zone members are bounded by the present channel
  // counts.
  if (t.kind == MemberTarget::Kind::ScanList) return {img::kChannelCapacity, img::kChannelCapacity};
  return {std::min(analogCount, img::kChannelCapacity), std::min(digitalCount, img::kChannelCapacity)};
}

std::string MemberName(const SettingsImage& image, Member m, ChannelBounds bounds) {
  if (m.kind == kKindAnalog && m.index < std::min(bounds.analog, img::kChannelCapacity))
    return ChannelName(image, kKindAnalog, m.index);
  if (m.kind == kKindDigital && m.index < std::min(bounds.digital, img::kChannelCapacity))
    return ChannelName(image, kKindDigital, m.index);
  return {};
}

std::vector<Member> AvailableChannels(const SettingsImage& image, std::span<const Member> members,
                                      ChannelBounds bounds) {
  std::vector<Member> out;
  // Analog channels come first, then digital; each kind stops at its first unnamed channel and
  // skips those already in `members`.
  for (const auto& [kind, bound] : {std::pair{kKindAnalog, bounds.analog}, std::pair{kKindDigital, bounds.digital}}) {
    const uint32_t end = std::min(bound, img::kChannelCapacity);
    for (uint32_t i = 0; i < end; ++i) {
      if (ChannelName(image, kind, i).empty()) break;
      const Member m{kind, uint16_t(i)};
      if (std::find(members.begin(), members.end(), m) == members.end()) out.push_back(m);
    }
  }
  return out;
}

// ---- what channel deletes do to zones ----------------------------------------------------

namespace {

uint32_t CappedCount(const SettingsImage& image, uint32_t z) {
  // Capping keeps a damaged count from reading entries past the end of the record.
  return std::min<uint32_t>(image.u16(ZoneOffset(z) + kZoneCount), kMemberSlots);
}

// Keeps the members 0..count-1 of zone z for which `keep` holds, in their order; the
// freed slots behind them become empty entries and the count shrinks.
template <typename Keep>
void KeepMembers(SettingsImage& image, uint32_t z, Keep keep) {
  const uint32_t count = CappedCount(image, z);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!keep(ReadEntry(image, z, i))) continue;
    // Moves the whole 4-byte entry, including the byte the editors never write, so kept entries
    // close up in their order.
    if (kept != i) std::memmove(image.at(EntryOffset(z, kept)), image.at(EntryOffset(z, i)), kEntrySize);
    ++kept;
  }
  for (uint32_t i = kept; i < count; ++i) WriteEntry(image, z, i, {kKindEmpty, kEmptyIndex});
  image.setU16(ZoneOffset(z) + kZoneCount, uint16_t(kept));
}

// Gives every member of `kind` in zone z the index `renumber` returns for it.
template <typename Renumber>
void RenumberMembers(SettingsImage& image, uint32_t z, uint16_t kind, Renumber renumber) {
  const uint32_t count = CappedCount(image, z);
  for (uint32_t i = 0; i < count; ++i) {
    const Member m = ReadEntry(image, z, i);
    if (m.kind == kind) image.setU16(EntryOffset(z, i) + kZoneIndex, renumber(m.index));
  }
}

}  // namespace

void RemoveChannel(SettingsImage& image, uint16_t kind, uint16_t index, uint32_t zoneCount) {
  zoneCount = std::min(zoneCount, kCapacity);
  for (uint32_t z = 0; z < zoneCount; ++z) {
    // Dropping must come before renumbering: renumbering first would turn index + 1 into `index`,
    // and that member would then be dropped too. When digital 3 is deleted, digital 3 goes,
    // digital 5 becomes 4 and digital 2 stays.
    KeepMembers(image, z, [&](Member m) { return !(m.kind == kind && m.index == index); });
    RenumberMembers(image, z, kind, [&](uint16_t i) { return i > index ? uint16_t(i - 1) : i; });
  }
}

void RemoveChannelsOfKind(SettingsImage& image, uint16_t kind, uint32_t zoneCount) {
  zoneCount = std::min(zoneCount, kCapacity);
  // No renumbering is needed, since no member of that kind remains.
  for (uint32_t z = 0; z < zoneCount; ++z) KeepMembers(image, z, [&](Member m) { return m.kind != kind; });
}

void KeepFirstDigitalChannel(SettingsImage& image, uint32_t zoneCount) {
  zoneCount = std::min(zoneCount, kCapacity);
  for (uint32_t z = 0; z < zoneCount; ++z) {
    bool digitalKept = false;
    // Entries of any other kind, empty ones included, are dropped, together with every digital
    // member after the first.
    KeepMembers(image, z, [&](Member m) {
      if (m.kind == kKindAnalog) return true;
      if (m.kind != kKindDigital || digitalKept) return false;
      // The assignment sets the flag and returns true, so only the first digital member is kept.
      return digitalKept = true;
    });
    // The one digital member left now points at digital channel 0.
    RenumberMembers(image, z, kKindDigital, [](uint16_t) { return uint16_t(0); });
  }
}

}  // namespace relvan::zones

