/*
 * Reads and rewrites the member entries of the six scan list records. Each record is a count byte
 * and 100 four-byte slots, each slot holding a kind and a channel index, with field offsets taken
 * at compile time from the layout table. Members and SetMembers are the only paths to the slots.
 * Filter builds the channel-delete operations on them, and every delete ends by recounting the
 * lists that have members into the count word.
 */
#include "model/scan_lists.h"

#include <algorithm>

#include "model/image_layout.h"
#include "model/text_codec.h"

namespace relvan::scan {

namespace {

// The static_asserts tie the layout table to these accessors: the 100 slots must fill the record
// exactly to its stride, the count is read as one byte and the kind as a 16-bit word.
constexpr uint32_t kCountAt = FindField(layout::scan_list::kFields, "member_count")->offset;
constexpr uint32_t kMembersAt = FindField(layout::scan_list::kFields, "members")->offset;
constexpr uint32_t kKindAt = FindField(layout::scan_member::kFields, "kind")->offset;
constexpr uint32_t kIndexAt = FindField(layout::scan_member::kFields, "channel_index")->offset;
constexpr uint32_t kMemberSize = 4;
static_assert(kMembersAt + kMemberSlots * kMemberSize == img::kScanListStride);
static_assert(FindField(layout::scan_list::kFields, "member_count")->width == 1);
static_assert(FindField(layout::scan_member::kFields, "kind")->width == 2);

uint32_t MemberAt(uint32_t list, uint32_t k) { return ListBase(list) + kMembersAt + kMemberSize * k; }

// Keeps the members for which `keep` holds, renumbered by `renumber`; writes the list
// back only when something changed, so an untouched list keeps its bytes.
template <typename Keep, typename Renumber>
void Filter(SettingsImage& image, uint32_t list, Keep keep, Renumber renumber) {
  const std::vector<Member> before = Members(image, list);
  std::vector<Member> after;
  for (const Member& m : before)
    if (keep(m)) after.push_back(renumber(m));
  // Comparing whole lists leaves an untouched list byte for byte as loaded, including slots behind
  // its count that SetMembers would reset to empty.
  if (after != before) SetMembers(image, list, after);
}

}  // namespace

uint8_t StoredMemberCount(const SettingsImage& image, uint32_t list) { return image.u8(ListBase(list) + kCountAt); }

std::vector<Member> Members(const SettingsImage& image, uint32_t list) {
  // The count byte can hold up to 255; since the slots end exactly at the stride, a slot index of
  // 100 or more would fall in the next list's record.
  const uint32_t count = std::min<uint32_t>(StoredMemberCount(image, list), kMemberSlots);
  std::vector<Member> members;
  members.reserve(count);
  for (uint32_t k = 0; k < count; ++k)
    members.push_back({image.u16(MemberAt(list, k) + kKindAt), image.u16(MemberAt(list, k) + kIndexAt)});
  return members;
}

void SetMembers(SettingsImage& image, uint32_t list, const std::vector<Member>& members) {
  const uint32_t count = std::min<uint32_t>(uint32_t(members.size()), kMemberSlots);
  for (uint32_t k = 0; k < kMemberSlots; ++k) {
    // Every slot is written, so slots past the new count hold 0x00FF/0x00FF, and a longer vector
    // is cut to 100.
    const Member m = k < count ? members[k] : Member{kKindEmpty, kEmptyIndex};
    image.setU16(MemberAt(list, k) + kKindAt, m.kind);
    image.setU16(MemberAt(list, k) + kIndexAt, m.index);
  }
  image.setU8(ListBase(list) + kCountAt, uint8_t(count));
}

uint32_t CountListsWithMembers(const SettingsImage& image) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < kLists; ++i)
    if (StoredMemberCount(image, i) != 0) ++n;
  return n;
}

void RecountListsWithMembers(SettingsImage& image) { image.setU32(img::kScanListCount, CountListsWithMembers(image)); }

uint32_t LastListWithMembers(const SettingsImage& image) {
  // Example: members only in lists 0 and 3 give 4 here, while CountListsWithMembers gives 2.
  for (uint32_t i = kLists; i > 0; --i)
    if (StoredMemberCount(image, i - 1) != 0) return i;
  return 0;
}

uint8_t DwellFromText(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return 2;
  size_t i = 0;
  bool negative = false;
  // One sign is taken: for "-1", v is 1, 0u - 1 is 0xFFFFFFFF and the stored byte is 255. Text
  // without leading digits, such as "abc", stores 0.
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  uint32_t v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + uint32_t(t[i] - '0');  // wraps: only the low byte counts
  return uint8_t(negative ? 0u - v : v);
}

void RemoveChannel(SettingsImage& image, uint16_t kind, uint16_t index) {
  for (uint32_t list = 0; list < kLists; ++list)
    Filter(
        image, list, [&](const Member& m) { return !(m.kind == kind && m.index == index); },
        [&](Member m) {
          // Example: deleting digital channel 3 from [(1,2),(1,3),(0,5),(1,7)] gives
          // [(1,2),(0,5),(1,6)]; the analog member keeps its index.
          if (m.kind == kind && m.index > index) --m.index;
          return m;
        });
  RecountListsWithMembers(image);
}

void RemoveChannelsFrom(SettingsImage& image, uint16_t kind, uint16_t first) {
  for (uint32_t list = 0; list < kLists; ++list)
    Filter(
        image, list, [&](const Member& m) { return !(m.kind == kind && m.index >= first); },
        [](Member m) { return m; });
  RecountListsWithMembers(image);
}

}  // namespace relvan::scan
