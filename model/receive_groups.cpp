/*
 * Reads and writes the receive groups in the settings image through contacts.h. LoadBox reads a
 * group's name and member codes for display. CommitNames stores the edited names and the in-use
 * count byte. Picker holds an editable copy of one group's members beside the group contacts not
 * in it. The picker's two lists change only in memory; nothing reaches the image until Accept,
 * which writes the member codes in member order. The in-use count byte gates both LoadBox and the
 * picker's member list.
 */
#include "model/receive_groups.h"

#include <algorithm>
#include <cstring>

#include "model/lang.h"
#include "model/text_codec.h"

namespace relvan::rxgroups {

using contacts::Table;

std::string_view MemberTypeText(std::string_view lang) { return RuleB(lang, "组呼", "Group call"); }

uint8_t InUseCount(const SettingsImage& image) { return image.u8(img::kRxGroupCount); }

// The name comes from a fixed field of kNameWidth bytes in the group's record; LoadBox treats an
// empty result as a group to leave blank.
std::string GroupName(const SettingsImage& image, uint32_t g) {
  return image.text(contacts::RxGroupOffset(g), kNameWidth);
}

Box LoadBox(const SettingsImage& image, uint32_t g, std::string_view lang) {
  Box box;
  const std::string name = GroupName(image, g);
  if (name.empty() || InUseCount(image) == 0) return box;
  box.name = name;
  for (uint16_t code : contacts::Members(image, g)) {
    std::string member;
    // Code 0 is shown as the all-call text without a lookup; codes from kPrivateCodeBase up are
    // not looked up and keep an empty name.
    if (code == 0) member = contacts::AllCallText(lang);
    else if (code < contacts::kPrivateCodeBase) member = contacts::Name(image, Table::Group, code);
    box.members.push_back({code, std::string(MemberTypeText(lang)), member});
  }
  return box;
}

void CommitNames(SettingsImage& image, const std::array<std::string, kGroups>& names, bool changed) {
  // The count the stored names give: the leading groups up to the first empty edit.
  uint8_t count = 0;
  while (count < kGroups && !Trim(names[count]).empty()) ++count;
  // Example: names "A", "B", "", "D"... give count 2; unchanged, a stored count of 5 becomes 2,
  // while a stored count of 1 stays 1.
  if (!changed) {
    if (count < InUseCount(image)) image.setU8(img::kRxGroupCount, count);
    return;
  }
  // g <= count also writes the first empty edit, which clears that field; with all eight named,
  // count is 8 and g < kGroups ends the loop.
  for (uint32_t g = 0; g <= count && g < kGroups; ++g) image.setText(contacts::RxGroupOffset(g), kNameWidth, Trim(names[g]));
  image.setU8(img::kRxGroupCount, count);
}

Picker::Picker(const SettingsImage& image, uint32_t g) : group_(g) {
  const uint32_t n = InUseCount(image) == 0 ? 0 : contacts::MemberCount(image, g);
  const std::vector<uint16_t> codes = contacts::Members(image, g);
  for (uint32_t k = 0; k < n; ++k) {
    // A private code, or a code whose group contact has no name, ends the list; members behind it
    // never reach the picker.
    if (codes[k] >= contacts::kPrivateCodeBase) break;
    std::string name = contacts::Name(image, Table::Group, codes[k]);
    if (name.empty()) break;
    members_.push_back({codes[k], std::move(name)});
  }
  // Scans group contacts from index 0 up to the first unnamed one, skipping those already in
  // members_, so each code sits in at most one list.
  for (uint32_t i = 0; i < contacts::kCapacity; ++i) {
    std::string name = contacts::Name(image, Table::Group, i);
    if (name.empty()) break;
    const bool member =
        std::any_of(members_.begin(), members_.end(), [i](const PickRow& r) { return r.code == i; });
    if (!member) available_.push_back({uint16_t(i), std::move(name)});
  }
}

namespace {

// Moves the rows at the given positions from `from` to the end of `to`, in list order.
void MoveRows(std::vector<PickRow>& from, std::vector<PickRow>& to, std::vector<size_t> rows) {
  // Sorting and dropping duplicates lets one pass pick rows in list order, and a position past the
  // end is never matched. Example: from A,B,C,D with rows {2,0,2} appends A,C and leaves B,D.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<PickRow> stay;
  size_t next = 0;
  for (size_t i = 0; i < from.size(); ++i) {
    if (next < rows.size() && rows[next] == i) {
      to.push_back(from[i]);
      ++next;
    } else {
      stay.push_back(from[i]);
    }
  }
  from = std::move(stay);
}

}  // namespace

bool Picker::Add(const std::vector<size_t>& selectedAvailable) {
  // Only the list as it stands is checked: several rows at once can pass 16, which
  // Accept then refuses.
  if (members_.size() >= kMaxMembers) return false;
  MoveRows(available_, members_, selectedAvailable);
  return true;
}

bool Picker::AddAll() {
  // Here the whole sum is checked, so AddAll never leaves more than 16 members.
  if (members_.size() + available_.size() > kMaxMembers) return false;
  members_.insert(members_.end(), available_.begin(), available_.end());
  available_.clear();
  return true;
}

void Picker::Remove(const std::vector<size_t>& selectedMembers) { MoveRows(members_, available_, selectedMembers); }

void Picker::RemoveAll() {
  available_.insert(available_.end(), members_.begin(), members_.end());
  members_.clear();
}

size_t Picker::Up(size_t row) {
  // Row 0 and rows past the end come back unchanged, so the caller can use the result as the new
  // selection.
  if (row == 0 || row >= members_.size()) return row;
  std::swap(members_[row], members_[row - 1]);
  return row - 1;
}

size_t Picker::Down(size_t row) {
  // Also covers an empty list and the last row.
  if (row + 1 >= members_.size()) return row;
  std::swap(members_[row], members_[row + 1]);
  return row + 1;
}

bool Picker::Accept(SettingsImage& image) const {
  // Add can leave more than kMaxMembers rows; such a list is refused here and the image is left as
  // it was.
  if (members_.size() > kMaxMembers) return false;
  std::vector<uint16_t> codes;
  for (const PickRow& r : members_) codes.push_back(r.code);
  contacts::SetMembers(image, group_, codes);
  return true;
}

std::string TooManyMembersText(std::string_view lang) {
  return std::string(RuleB(lang, "接收组里面不能超过 16 个通讯组", "Group list not more than 16"));
}

}  // namespace relvan::rxgroups
