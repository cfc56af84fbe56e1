#pragma once
// The six scan lists of the settings image (image 0x3758c, 410 bytes each) and the count
// word before them (0x37588): members as channel entries (kind and record index), the
// lists that have members, and what a channel delete or clear does to the members.
//
// This is the one place that reads and writes the member entries of a scan list record;
// the zone editors' member lists (model/zones.h) come here for scan lists.
//
// Members are taken as stored: a member whose channel has no name (a radio may send
// such members) is kept and written back like any other.
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan::scan {

inline constexpr uint32_t kLists = img::kScanListCapacity;  // 6
inline constexpr uint32_t kMemberSlots = 100;
inline constexpr uint16_t kKindAnalog = 0, kKindDigital = 1, kKindEmpty = 0x00FF;
inline constexpr uint16_t kEmptyIndex = 0x00FF;

struct Member {
  uint16_t kind;   // 0 analog, 1 digital, 0x00FF empty
  uint16_t index;  // record index in that channel table
  bool operator==(const Member&) const = default;
};

// Offset of scan list `list` (0..5) in the image.
constexpr uint32_t ListBase(uint32_t list) { return img::kScanLists + img::kScanListStride * list; }

// The stored member count byte (it may exceed 100 in a file).
uint8_t StoredMemberCount(const SettingsImage& image, uint32_t list);
// Members 0..count-1, the count taken as 100 when it is larger.
std::vector<Member> Members(const SettingsImage& image, uint32_t list);
// Writes `members` (at most 100) as the list's members and count; the slots behind
// them up to 100 become empty entries.
void SetMembers(SettingsImage& image, uint32_t list, const std::vector<Member>& members);

// Number of lists (of 6) whose member count byte is not 0: the count word's value.
uint32_t CountListsWithMembers(const SettingsImage& image);
// Stores CountListsWithMembers into the count word at 0x37588.
void RecountListsWithMembers(SettingsImage& image);
// The number (1..6) of the last list whose member count byte is not 0, 0 when none has
// members. A settings file carries no ValidScanListCount: this is the count the lists
// of a file are written with (the window after File > Open and the start-up template,
// and relvan-cli), so that every list with members reaches the radio.
uint32_t LastListWithMembers(const SettingsImage& image);

// The dwell time byte a commit stores for the dwell box's text: 2 when the trimmed text
// is empty, otherwise the low byte of its leading decimal number ("300" stores 44).
uint8_t DwellFromText(std::string_view text);

// Channel `index` of `kind` is deleted and the records above it move down by one: every
// member naming it leaves its list (the members behind move up, the freed slots become
// empty, the count shrinks) and the members of that kind naming a higher index name
// index - 1. Matched by kind and index, never by name. Recounts the count word.
void RemoveChannel(SettingsImage& image, uint16_t kind, uint16_t index);
// The channels of `kind` from index `first` on are gone: their members leave the lists.
// Recounts the count word.
void RemoveChannelsFrom(SettingsImage& image, uint16_t kind, uint16_t first);

}  // namespace relvan::scan
