#pragma once
// The eight receive groups without any window: what the receive group page shows, how
// it stores the names, and the member picker's two lists. Members are stored as member
// codes (contacts.h); every picker row carries its code, so a member always goes back
// to the contact it came from, whatever the names.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/contacts.h"

namespace relvan::rxgroups {

inline constexpr uint32_t kGroups = img::kRxGroupCapacity;  // 8
inline constexpr uint32_t kNameWidth = 32;
inline constexpr uint32_t kMaxMembers = contacts::kMaxMembers;  // 16

// "组呼", or "Group call" when the language code is "1": the type of every member row.
std::string_view MemberTypeText(std::string_view lang);

uint8_t InUseCount(const SettingsImage& image);
std::string GroupName(const SettingsImage& image, uint32_t g);

struct MemberRow {
  uint16_t code;
  std::string type;
  std::string name;
};

// What box g shows after a load. A group whose name is empty shows nothing; while the
// in-use count byte is 0 no group shows its name or members (every group makes this
// test, not only those past the count).
struct Box {
  std::string name;
  std::vector<MemberRow> members;
};
Box LoadBox(const SettingsImage& image, uint32_t g, std::string_view lang);

// Stores the names of the eight name edits. When `changed` (the user edited a name since
// the load), the in-use count becomes 8 and is then cut at the first empty name, whose
// field is cleared; the names behind it are not written. When nothing was changed no name
// is written and the count only ever goes down: to what that rule gives, if lower than
// the stored count. So a save or a write never raises the count the radio sent, and never
// clears a name that the load did not show.
void CommitNames(SettingsImage& image, const std::array<std::string, kGroups>& names, bool changed);

// ---- the member picker ---------------------------------------------------------------------

struct PickRow {
  uint16_t code;
  std::string name;
};

class Picker {
 public:
  // The members of group g (none while the in-use count is 0; the list stops at the first
  // member whose group contact has no name, and at a private member), and the group
  // contacts that are not members, from the all-call entry on, up to the first unnamed.
  Picker(const SettingsImage& image, uint32_t g);

  const std::vector<PickRow>& available() const { return available_; }
  const std::vector<PickRow>& members() const { return members_; }
  bool canAdd() const { return !available_.empty(); }
  bool canRemove() const { return !members_.empty(); }

  // Each returns false when it is refused with the "no more than 16" message. Rows given
  // by position in their list, in any order; they move in list order.
  bool Add(const std::vector<size_t>& selectedAvailable);  // refused while 16 members are there
  bool AddAll();                                            // refused when the sum passes 16
  void Remove(const std::vector<size_t>& selectedMembers);
  void RemoveAll();
  // Moves member row `row` one up or down; returns its new position (unchanged at an end).
  size_t Up(size_t row);
  size_t Down(size_t row);
  // Writes the members' codes and their number into group g; refused with more than 16.
  bool Accept(SettingsImage& image) const;

 private:
  uint32_t group_;
  std::vector<PickRow> available_;
  std::vector<PickRow> members_;
};

// "接收组里面不能超过 16 个通讯组" / "Group list not more than 16".
std::string TooManyMembersText(std::string_view lang);

}  // namespace relvan::rxgroups
