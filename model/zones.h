#pragma once
// The zone table without a window: zone names, the member lists of zones and scan
// lists as (kind, index) pairs, the table operations behind the zone page, the channel
// picker and the zone channel editor, and what a channel delete or clear does to the
// zones. This is the one place that reads and writes the entries of a zone record.
//
// A member is kept as the pair the image holds. Rows in the editors carry that pair, so
// a member that has no name here (an analog channel read from a radio, whose record the
// image does not list) is shown, kept and written back as it was. Nothing is ever
// matched back by name.
//
// Every write is range-checked: it touches one zone record (or one scan list record)
// and nothing else, and is refused without any change when the target does not exist.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/scan_lists.h"
#include "model/settings_image.h"

namespace relvan::zones {

inline constexpr uint32_t kCapacity = img::kZoneCapacity;  // zone records in the image
// This configuration allows one zone: Add is refused once one exists.
inline constexpr uint32_t kMaxZones = 1;
inline constexpr uint32_t kNameWidth = 32;
inline constexpr int kNameChars = 10;           // characters a name edit accepts
inline constexpr uint32_t kMemberSlots = scan::kMemberSlots;  // entries of a zone record, as of a scan list
inline constexpr uint32_t kZoneMemberLimit = 16;   // members Add lets a zone have
inline constexpr uint32_t kScanMemberLimit = 100;  // members Add lets a scan list have

// One member: the channel kind and its record index, as stored; the same pair as a scan
// list member. An empty slot: kind 0xFF in a zone entry (one byte), 0x00FF in a scan list
// entry (a word).
using scan::kEmptyIndex;
using scan::kKindAnalog;
using scan::kKindDigital;
using scan::kKindEmpty;
using scan::Member;

// Image offset of zone record z (z < 32).
constexpr uint32_t ZoneOffset(uint32_t z) { return img::kZones + img::kZoneStride * z; }

// ---- zones ------------------------------------------------------------------------------

// Number of leading zone records with a name (what the tree lists after a load).
uint32_t CountZones(const SettingsImage& image);
// The name of zone z; empty for z outside 0..31.
std::string ZoneName(const SettingsImage& image, int z);
// The name field of zone z (zeroed first) takes the first 32 bytes of `utf8` in the code
// page. False, and nothing written, for z outside 0..31.
bool SetZoneName(SettingsImage& image, int z, std::string_view utf8);
// The name a typed (trimmed) text becomes in a 32-byte name field: what the record gives
// back, so the edit, the tree and the record show the same name.
std::string FitName(std::string_view utf8);

enum class NameCheck { Empty, Unchanged, Duplicate, Accepted };
// A typed name for zone z of the n present zones: `fitted` is FitName of the text.
// Unchanged: it is zone z's stored name. Duplicate: another present zone has it.
NameCheck CheckName(const SettingsImage& image, uint32_t n, uint32_t z, std::string_view fitted);

// "区域%d" (Chinese) or "Zone%d" with the smallest j >= k that no zone record uses.
std::string DefaultName(const SettingsImage& image, uint32_t k, bool chinese);

enum class AddOutcome {
  Added,
  Full,           // the configuration's zones are all there
  LastZoneEmpty,  // the last zone has no channel yet
};
struct AddResult {
  AddOutcome outcome;
  uint32_t zone = 0;  // Added: the new zone's record; LastZoneEmpty: the last zone
  std::string name;   // Added: the new zone's name; LastZoneEmpty: the last zone's name
};
// Adds zone n behind the n present zones, named DefaultName(n + 1). Only the name field
// is written: the record's channels are what a delete left there (none).
AddResult AddZone(SettingsImage& image, uint32_t n, bool chinese, uint32_t limit = kMaxZones);

// Clears zone record z: name, channel count and all 100 entries become zero.
bool ClearZone(SettingsImage& image, int z);
// Deletes the last of the n present zones. The removed record, nullopt when n is 0.
std::optional<uint32_t> DeleteLastZone(SettingsImage& image, uint32_t n);
// Deletes zone z of the n present zones: zones z+1..n-1 move down by one record, record
// n-1 is cleared. False, and nothing changes, unless z < n <= 32.
bool DeleteZone(SettingsImage& image, uint32_t n, uint32_t z);

// ---- member lists -------------------------------------------------------------------------

// Where a member list lives: a zone record or a scan list record.
struct MemberTarget {
  enum class Kind { Zone, ScanList };
  Kind kind;
  int index;  // zone 0..31 or scan list 0..5
  static MemberTarget Zone(int z) { return {Kind::Zone, z}; }
  static MemberTarget ScanList(int k) { return {Kind::ScanList, k}; }
  bool exists() const;
};

// Members Add lets this target have: 16 for a zone, 100 for a scan list.
uint32_t MemberLimit(MemberTarget t);
// The stored member count (not capped); 0 when the target does not exist.
uint32_t StoredCount(const SettingsImage& image, MemberTarget t);
// Entries 0..min(count, 100)-1 as stored; empty when the target does not exist.
std::vector<Member> ReadMembers(const SettingsImage& image, MemberTarget t);
// Writes the members into entries 0..m-1 (a zone's reserved byte per entry is left as it
// is), the empty form into entries m..99, and m into the count. False, and nothing
// written, when the target does not exist or m is above 100.
bool WriteMembers(SettingsImage& image, MemberTarget t, std::span<const Member> members);

// The channels a member list can name: the sizes of AnalogChannelList and
// DigitalChannelList for a zone; the whole tables (up to the first empty name) for a
// scan list.
struct ChannelBounds {
  uint32_t analog;
  uint32_t digital;
};
ChannelBounds BoundsFor(MemberTarget t, uint32_t analogCount, uint32_t digitalCount);

// The trimmed name of the channel a member denotes; empty when the member denotes no
// channel within the bounds (another kind, an index at or above the bound or 512) or the
// channel's name is empty.
std::string MemberName(const SettingsImage& image, Member m, ChannelBounds bounds);

// The channels that are not members: analog records first, then digital, each up to its
// bound, 512, or the first record with an empty name.
std::vector<Member> AvailableChannels(const SettingsImage& image, std::span<const Member> members,
                                      ChannelBounds bounds);

// ---- what channel deletes do to zones ----------------------------------------------------
// In zones 0..zoneCount-1 the members that go leave their zone: the members behind move
// up, each entry whole (its reserved byte with it), only the slots they free become
// empty entries (the slots past the old count stay as they are) and the count shrinks.
// Matched by kind and index, never by name.

// Channel `index` of `kind` is deleted: every member naming it goes (a zone may list a
// channel twice), and the members of that kind naming a higher index name index - 1.
void RemoveChannel(SettingsImage& image, uint16_t kind, uint16_t index, uint32_t zoneCount);
// Every channel of `kind` is gone: its members leave the zones.
void RemoveChannelsOfKind(SettingsImage& image, uint16_t kind, uint32_t zoneCount);
// The digital channels are cleared but the first: in each zone the analog members stay,
// the first digital member stays and names channel 0, every other member goes.
void KeepFirstDigitalChannel(SettingsImage& image, uint32_t zoneCount);

}  // namespace relvan::zones

