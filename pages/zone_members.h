#pragma once
// How the zone page, the channel picker and the zone channel editor show the members
// of a zone or scan list. A member is its (kind, index) pair; a picker row carries it as
// its code, so the members are read back by code, never by name. A member that names no
// channel here (an analog channel read from a radio) shows its type and channel number,
// "模拟 #13" for analog record 12, and is kept as it is.
#include <QString>
#include <span>
#include <vector>

#include "model/zones.h"
#include "pages/member_picker.h"

class QLineEdit;

namespace relvan {

struct MemberText {
  QString type;  // "模拟" / "analog", "数字" / "digital", "未知" / "unknown"
  QString name;
};
MemberText DescribeMember(const SettingsImage& image, zones::Member m, zones::ChannelBounds bounds, bool english);

uint32_t MemberCode(zones::Member m);
zones::Member MemberOfCode(uint32_t code);

// Picker rows (type, name) of these members; type texts in English for code "1".
std::vector<PickerRow> PickerRows(const SettingsImage& image, std::span<const zones::Member> members,
                                  zones::ChannelBounds bounds);
std::vector<zones::Member> MembersOfCodes(const std::vector<uint32_t>& codes);

// Puts a zone's name into a name edit. Typing stops at 10 characters, but a longer name
// from a file is shown whole, so that leaving the edit does not cut it.
void SetZoneNameText(QLineEdit* edit, const QString& name);

// The channels a zone's members are named from: the sizes of AnalogChannelList and
// DigitalChannelList.
zones::ChannelBounds ListBounds(zones::MemberTarget target);

}  // namespace relvan
